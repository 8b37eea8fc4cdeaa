/*
 * Makes GL textures in two stages: initWithData() records the size and keeps a copy of the pixels
 * as pending, and upload() creates the GL name from them, at once on the GL thread or at the first
 * getName() there. Filter changes made on other threads wait in the same way, behind
 * _paramsPending. Each name is stored with the id of the context that made it, and is passed to GL
 * for deletion only while that context is current.
 */
#include "engine/renderer/Texture2D.h"

#include <cstdio>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/platform/GLContext.h"
#include "engine/platform/Image.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/GLTime.h"

namespace engine {

namespace {
// The context id travels with the name because a later context can hand out the same number for a
// different texture.
struct DeferredDelete {
    unsigned int name;
    uint64_t contextId;
};
std::mutex g_deferredMutex;
std::vector<DeferredDelete> g_deferred;

GLenum glFormat(Texture2D::PixelFormat f) { return f == Texture2D::PixelFormat::RGB888 ? GL_RGB : GL_RGBA; }
size_t bytesPerPixel(Texture2D::PixelFormat f) { return f == Texture2D::PixelFormat::RGB888 ? 3 : 4; }
}  // namespace

// GL's own default minifying filter needs mipmaps, and a texture without them would sample as
// black, so linear filters are set from the start.
Texture2D::Texture2D() : _params{GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE} {}

Texture2D::~Texture2D() { deleteName(); }

// Clearing _name makes a second call harmless. On the GL thread, a name from a context that is no
// longer current is simply forgotten.
void Texture2D::deleteName() {
    if (!_name) return;
    if (GLContext::isGLThread()) {
        if (GLContext::currentId() == _contextId) GLStateCache::deleteTexture(_name);
    } else {
        std::lock_guard<std::mutex> lock(g_deferredMutex);
        g_deferred.push_back({_name, _contextId});
    }
    _name = 0;
}

void Texture2D::drainDeferredDeletes() {
    if (!GLContext::isGLThread()) return;
    std::vector<DeferredDelete> list;
    {
        std::lock_guard<std::mutex> lock(g_deferredMutex);
        // Swapping the list out keeps the lock short: other threads can go on releasing textures
        // while the GL calls run.
        list.swap(g_deferred);
    }
    uint64_t current = GLContext::currentId();
    for (const DeferredDelete& d : list)
        if (d.contextId == current) GLStateCache::deleteTexture(d.name);
}

bool Texture2D::initWithImage(Image* image) { return initWithImage(image, PixelFormat::RGBA8888); }

bool Texture2D::initWithImage(Image* image, PixelFormat format) {
    if (!image || !image->getData() || image->getWidth() <= 0 || image->getHeight() <= 0) {
        Log::print(LOG_ERROR, "Texture2D", "cannot make a texture of an empty image");
        return false;
    }
    if (format == PixelFormat::AUTO) format = PixelFormat::RGBA8888;
    const int w = image->getWidth(), h = image->getHeight();
    bool ok;
    if (format == PixelFormat::RGB888) {
        std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
        const unsigned char* src = image->getData();
        // Copies three of every four bytes, dropping alpha: pixel 2 is read from bytes 8 to 10 and
        // written to bytes 6 to 8.
        for (size_t p = 0, n = static_cast<size_t>(w) * h; p < n; ++p) std::memcpy(&rgb[p * 3], &src[p * 4], 3);
        ok = initWithData(rgb.data(), rgb.size(), format, w, h, Size(static_cast<float>(w), static_cast<float>(h)));
    } else {
        ok = initWithData(image->getData(), image->getDataLen(), format, w, h,
                          Size(static_cast<float>(w), static_cast<float>(h)));
    }
    // Must follow initWithData(), which resets the flag to false.
    _premultiplied = image->hasPremultipliedAlpha();
    return ok;
}

bool Texture2D::initWithData(const void* data, size_t dataLen, PixelFormat format, int pixelsWide, int pixelsHigh,
                             const Size& contentSize) {
    if (pixelsWide <= 0 || pixelsHigh <= 0) return false;
    if (format == PixelFormat::AUTO) format = PixelFormat::RGBA8888;
    // Rows are tightly packed: 3 x 2 pixels of RGB888 need 18 bytes. The cast comes first so that
    // the product is computed in size_t.
    size_t need = static_cast<size_t>(pixelsWide) * pixelsHigh * bytesPerPixel(format);
    if (data && dataLen < need) {
        Log::print(LOG_ERROR, "Texture2D", "pixel data too short (%zu < %zu)", dataLen, need);
        return false;
    }
    deleteName();
    _pixelsWide = pixelsWide;
    _pixelsHigh = pixelsHigh;
    _contentSize = contentSize;
    _format = format;
    _premultiplied = false;
    {
        std::lock_guard<std::mutex> lock(_pendingMutex);
        if (data) {
            const auto* bytes = static_cast<const unsigned char*>(data);
            // The caller may free its buffer on return. Bytes beyond `need` are ignored.
            _pendingPixels.assign(bytes, bytes + need);
        } else {
            // No pixels with _hasPending set is a valid state: upload() then passes null and GL
            // only reserves the storage.
            _pendingPixels.clear();
        }
        _hasPending = true;
    }
    if (GLContext::isGLThread()) upload();
    return true;
}

void Texture2D::upload() const {
    std::vector<unsigned char> pixels;
    {
        std::lock_guard<std::mutex> lock(_pendingMutex);
        // Pixels and flag are taken in one locked step, so a set of pixels is uploaded once; the
        // GL calls then run without the lock.
        if (!_hasPending) return;
        pixels.swap(_pendingPixels);
        _hasPending = false;
    }
    GLTime::Scope timing;
    GLuint name = 0;
    glGenTextures(1, &name);
    _name = name;
    _hasMipmaps = false;
    _contextId = GLContext::currentId();
    GLStateCache::bindTexture2D(_name);
    // GL assumes rows aligned to 4 bytes by default and would step 12 bytes for a 9-byte row of
    // three RGB pixels, skewing the picture.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLenum f = glFormat(_format);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(f), _pixelsWide, _pixelsHigh, 0, f, GL_UNSIGNED_BYTE,
                 pixels.empty() ? nullptr : pixels.data());
    // Comes after glTexImage2D because a mipmap filter builds its levels from the base picture.
    applyTexParams();
}

void Texture2D::applyTexParams() const {
    if (!_name) return;
    GLStateCache::bindTexture2D(_name);
    const unsigned int min = _params.minFilter;
    // Filters other than these two read mipmaps. They are built once for each GL name; upload()
    // clears the flag for a new one.
    if (!_hasMipmaps && min != GL_NEAREST && min != GL_LINEAR) {
        glGenerateMipmap(GL_TEXTURE_2D);
        _hasMipmaps = true;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(_params.minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(_params.magFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(_params.wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(_params.wrapT));
}

// Off the GL thread this returns the name as it stands, which is 0 until the first upload.
unsigned int Texture2D::getName() const {
    if (GLContext::isGLThread()) {
        bool pending;
        {
            std::lock_guard<std::mutex> lock(_pendingMutex);
            pending = _hasPending;
        }
        // The flag is copied and the lock released first, because upload() takes the same mutex
        // and it is not recursive.
        if (pending) upload();
        bool paramsPending;
        {
            std::lock_guard<std::mutex> lock(_pendingMutex);
            paramsPending = _paramsPending;
            _paramsPending = false;
        }
        if (paramsPending) applyTexParams();
    }
    return _name;
}

void Texture2D::setAntiAliasTexParameters() {
    _antialias = true;
    setTexParameters({GL_LINEAR, GL_LINEAR, _params.wrapS, _params.wrapT});
}

void Texture2D::setAliasTexParameters() {
    _antialias = false;
    setTexParameters({GL_NEAREST, GL_NEAREST, _params.wrapS, _params.wrapT});
}

void Texture2D::setTexParameters(const TexParams& params) {
    {
        std::lock_guard<std::mutex> lock(_pendingMutex);
        _params = params;
        _antialias = params.magFilter != GL_NEAREST;
        if (!GLContext::isGLThread()) {
            // Without a name there is nothing to mark: upload() applies _params to the new texture
            // anyway.
            _paramsPending = _name != 0;
            return;
        }
    }
    if (_name) applyTexParams();
}

Texture2D::TexParams Texture2D::getTexParameters() const {
    std::lock_guard<std::mutex> lock(_pendingMutex);
    return _params;
}

bool Texture2D::kiv_replaceTextureFromImage(Image* image) {
    if (!image || !image->getData()) return false;
    if (!GLContext::isGLThread()) {
        Log::print(LOG_ERROR, "Texture2D", "kiv_replaceTextureFromImage off the main thread");
        return false;
    }
    getName();  // finish a pending upload first, so it cannot overwrite the new picture
    if (_name && GLContext::currentId() == _contextId) GLStateCache::deleteTexture(_name);
    _name = 0;
    GLuint name = 0;
    glGenTextures(1, &name);
    _name = name;
    _contextId = GLContext::currentId();
    _params = {GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE};
    _antialias = true;
    _hasMipmaps = false;
    GLStateCache::bindTexture2D(_name);
    // Setting the parameters before the picture works here because linear filters build no
    // mipmaps.
    applyTexParams();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image->getWidth(), image->getHeight(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image->getData());
    return true;
}

bool Texture2D::updateWithData(const void* data, int x, int y, int w, int h) {
    if (!data || w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > _pixelsWide || y + h > _pixelsHigh) return false;
    // getName() also finishes a pending upload, so the storage exists before part of it is
    // overwritten.
    if (!GLContext::isGLThread() || !getName()) return false;
    GLTime::Scope timing;
    GLStateCache::bindTexture2D(_name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, data);
    return true;
}

std::string Texture2D::getDescription() const {
    char buf[160];
    // Reads _name directly, so describing a texture never triggers its upload; a pending one shows
    // 0.
    std::snprintf(buf, sizeof buf, "<Texture2D | Name = %u | Dimensions = %d x %d | Premultiplied = %s>", _name,
                  _pixelsWide, _pixelsHigh, _premultiplied ? "yes" : "no");
    return buf;
}

}  // namespace engine
