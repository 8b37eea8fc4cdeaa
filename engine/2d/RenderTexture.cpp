/*
 * Draws nodes into a texture through a framebuffer object, shows the result with a sprite and
 * reads it back as an image or a file. begin() and end() bracket the drawing: queued mode adds
 * commands to a render group that call onBegin(), onClear() and onEnd() when the renderer reaches
 * them, while immediate mode calls these at once and renders a detached queue in end(). onBegin()
 * saves the GL state that onEnd() puts back, so the two must run as a pair. Reading goes through
 * readImage(), which first flushes drawing still marked by _pendingDraw. _contextId records which
 * GL context the framebuffer name belongs to.
 */
#include "engine/2d/RenderTexture.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <vector>

#include "engine/2d/Sprite.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLContext.h"
#include "engine/platform/Image.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/GLTime.h"
#include "engine/renderer/Renderer.h"

namespace engine {

namespace {
// One unit is one pixel with y up: in a 256 x 128 target, (256, 128) is the top right corner.
Mat4 pixelProjection(int w, int h) {
    return Mat4::orthographic(0, static_cast<float>(w), 0, static_cast<float>(h), -1024, 1024);
}
// In the target's own queue, binding (and clearing) sorts before and unbinding
// after every command drawn between begin and end, whatever its global z.
constexpr float kBeforeAll = std::numeric_limits<float>::lowest();
constexpr float kAfterAll = std::numeric_limits<float>::max();
}  // namespace

RenderTexture* RenderTexture::create(int width, int height, Texture2D::PixelFormat format,
                                     unsigned int depthStencilFormat) {
    auto* rt = new RenderTexture();
    if (rt->initWithWidthAndHeight(width, height, format, depthStencilFormat)) {
        rt->autorelease();
        return rt;
    }
    rt->release();
    return nullptr;
}

RenderTexture::RenderTexture() = default;

RenderTexture::~RenderTexture() {
    safeRelease(_sprite);
    // The framebuffer goes first, while the texture attached to it is still held.
    deleteGLObjects();
    safeRelease(_texture);
}

void RenderTexture::deleteGLObjects() {
    // GL names mean something only in the context that made them. After a context change the same
    // number may belong to another object, so the names are forgotten here and not deleted.
    if (!GLContext::isGLThread() || GLContext::currentId() != _contextId) {
        _fbo = _depthStencil = 0;
        return;
    }
    GLTime::Scope timing;
    if (_fbo) {
        GLuint f = _fbo;
        glDeleteFramebuffers(1, &f);
    }
    if (_depthStencil) {
        GLuint r = _depthStencil;
        glDeleteRenderbuffers(1, &r);
    }
    _fbo = _depthStencil = 0;
}

bool RenderTexture::initWithWidthAndHeight(int width, int height, Texture2D::PixelFormat format,
                                           unsigned int depthStencilFormat) {
    if (width <= 0 || height <= 0) {
        Log::print(LOG_ERROR, "RenderTexture", "size %d x %d is not drawable", width, height);
        return false;
    }
    if (!GLContext::isGLThread()) {
        Log::print(LOG_ERROR, "RenderTexture", "needs the GL thread");
        return false;
    }
    if (!Node::init()) return false;
    // Must come before _contextId is overwritten below: deleteGLObjects() compares it with the
    // current context to decide whether the old names can be deleted.
    deleteGLObjects();
    safeRelease(_texture);
    safeRelease(_sprite);
    _width = width;
    _height = height;
    _depthStencilFormat = depthStencilFormat;
    _contextId = GLContext::currentId();

    _texture = new Texture2D();
    if (format == Texture2D::PixelFormat::AUTO) format = Texture2D::PixelFormat::RGBA8888;
    // From here on a failure leaves what was made so far in the members; create() then releases
    // the object and the destructor frees them.
    if (!_texture->initWithData(nullptr, 0, format, width, height,
                                Size(static_cast<float>(width), static_cast<float>(height)))) {
        return false;
    }
    // Drawing premultiplied pictures into it leaves premultiplied pixels.
    _texture->setPremultipliedAlpha(true);

    {
        GLTime::Scope timing;
        if (depthStencilFormat) {
            GLuint rb = 0;
            glGenRenderbuffers(1, &rb);
            _depthStencil = rb;
            glBindRenderbuffer(GL_RENDERBUFFER, rb);
            glRenderbufferStorage(GL_RENDERBUFFER, depthStencilFormat, width, height);
            glBindRenderbuffer(GL_RENDERBUFFER, 0);
        }
        if (!attachFramebuffer()) return false;
    }

    Sprite* sprite = Sprite::createWithTexture(_texture);
    if (!sprite) return false;
    sprite->setFlippedY(true);
    setSprite(sprite);
    _queueRenderMode = true;

    // A new target starts transparent (the driver clears it here).
    GLTime::Scope timing;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    // The scissor box limits glClear, so a clip left on would keep part of the new texture from
    // being cleared. The scissor test, the clear colour and the binding are put back afterwards,
    // so a target can be created in the middle of other drawing.
    GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    GLfloat clearColor[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return true;
}

bool RenderTexture::attachFramebuffer() {
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    _fbo = fbo;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _texture->getName(), 0);
    if (_depthStencil) {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depthStencil);
        // A packed format serves both attachment points from one renderbuffer; a depth-only format
        // such as GL_DEPTH_COMPONENT16 has no stencil part to attach.
        if (_depthStencilFormat == GL_DEPTH24_STENCIL8_OES)
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depthStencil);
    }
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // Restored before the status is judged, so the failure path also leaves the caller's
    // framebuffer bound.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::print(LOG_ERROR, "RenderTexture", "framebuffer incomplete (0x%04x)", status);
        return false;
    }
    return true;
}

void RenderTexture::setSprite(Sprite* sprite) {
    assignRetained(_sprite, sprite);
    if (_sprite) {
        // The sprite is not a child, so the displayed values have to be handed to it here and in
        // the overrides at the end. 255 and white act as a parent that changes nothing.
        _sprite->updateDisplayedOpacity(_cascadeOpacityEnabled ? _displayedOpacity : 255);
        _sprite->updateDisplayedColor(_cascadeColorEnabled ? _displayedColor : Color3B::WHITE);
    }
}

// ---- begin / end ----

void RenderTexture::begin() {
    if (_begun) {
        Log::assertion("RenderTexture::begin", "begin() twice without end()");
        return;
    }
    // Without a framebuffer _begun stays false, so a following queueClear() returns early and does
    // not clear whatever else is bound.
    if (!_fbo) return;
    _begun = true;
    Director* d = Director::getInstance();
    Renderer* renderer = d->getRenderer();
    // What is visited from here on is placed in texture pixels.
    d->pushMatrix(MatrixStack::PROJECTION);
    d->loadMatrix(MatrixStack::PROJECTION, pixelProjection(_width, _height));
    d->pushMatrix(MatrixStack::MODELVIEW);
    d->loadIdentityMatrix(MatrixStack::MODELVIEW);

    if (_queueRenderMode && renderer) {
        // The group goes into the current queue and marks the place where the target is drawn.
        // pushGroup() then directs what follows, starting with the bind command, into the group's
        // own queue, so these steps cannot be reordered.
        _groupCommand.init(_globalZOrder, renderer);
        renderer->addCommand(&_groupCommand);
        renderer->pushGroup(_groupCommand.getRenderQueueID());
        _beginCommand.init(kBeforeAll);
        auto keep = keepAlive();
        _beginCommand.func = [this, keep] { onBegin(); };
        renderer->addCommand(&_beginCommand);
        _beginCommand.func = nullptr;  // the renderer has its copy; ours would keep this node alive
    } else {
        onBegin();
        // Commands of nodes visited before end() collect in this detached queue. Its id, when not
        // negative, also tells end() that the pass was begun in immediate mode.
        _detachedQueue = renderer ? renderer->pushDetachedGroup() : -1;
    }
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    // Has to follow begin(): the clear acts on whatever framebuffer is bound when it runs, and
    // queueClear() ignores calls outside a pass.
    queueClear(GL_COLOR_BUFFER_BIT, r, g, b, a, 1.0f, 0);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depth) {
    begin();
    queueClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, r, g, b, a, depth, 0);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depth, int stencil) {
    begin();
    queueClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, r, g, b, a, depth, stencil);
}

void RenderTexture::queueClear(unsigned int flags, float r, float g, float b, float a, float depth, int stencil) {
    if (!_begun) return;
    Renderer* renderer = Director::getInstance()->getRenderer();
    if (_queueRenderMode && renderer) {
        // Same key as the bind command, so the clear relies on equal keys keeping the order in
        // which they were added.
        _clearCommand.init(kBeforeAll);
        auto keep = keepAlive();
        _clearCommand.func = [this, keep, flags, r, g, b, a, depth, stencil] {
            onClear(flags, r, g, b, a, depth, stencil);
        };
        renderer->addCommand(&_clearCommand);
        _clearCommand.func = nullptr;  // the renderer has its copy; ours would keep this node alive
    } else {
        onClear(flags, r, g, b, a, depth, stencil);
    }
}

void RenderTexture::end() {
    if (!_begun) {
        Log::assertion("RenderTexture::end", "end() without begin()");
        return;
    }
    _begun = false;
    Director* d = Director::getInstance();
    Renderer* renderer = d->getRenderer();
    // _detachedQueue is tested as well, so a pass begun in immediate mode also ends that way if
    // queued mode was switched on in between.
    if (_queueRenderMode && renderer && _detachedQueue < 0) {
        _endCommand.init(kAfterAll);
        auto keep = keepAlive();
        _endCommand.func = [this, keep] { onEnd(); };
        // Added before popGroup() so that it lands in the target's own queue; after it, the unbind
        // would go to the surrounding queue.
        renderer->addCommand(&_endCommand);
        _endCommand.func = nullptr;  // the renderer has its copy; ours would keep this node alive
        renderer->popGroup();
        // Stays set until onEnd() has run, which tells flushIfPending() that the texture does not
        // show this pass yet.
        _pendingDraw = true;
    } else {
        if (renderer && _detachedQueue >= 0) {
            // Runs while the target is still bound; onEnd() below brings back the previous
            // framebuffer, so it has to come after.
            renderer->renderQueue(_detachedQueue);
            renderer->popGroup();
        }
        _detachedQueue = -1;
        onEnd();
    }
    // Drops the pair that begin() pushed for visiting. In immediate mode onEnd() has already
    // popped the pair from onBegin(), which lay above it on the stacks.
    d->popMatrix(MatrixStack::MODELVIEW);
    d->popMatrix(MatrixStack::PROJECTION);
}

void RenderTexture::clear(float r, float g, float b, float a) {
    beginWithClear(r, g, b, a);
    end();
}

void RenderTexture::clearDepth(float depth) {
    begin();
    // Only the buffers named in the flags are cleared, so the zero colour here is a filler and the
    // picture is kept.
    queueClear(GL_DEPTH_BUFFER_BIT, 0, 0, 0, 0, depth, 0);
    end();
}

void RenderTexture::clearStencil(int stencil) {
    begin();
    queueClear(GL_STENCIL_BUFFER_BIT, 0, 0, 0, 0, 1.0f, stencil);
    end();
}

void RenderTexture::onBegin() {
    GLint fb = 0;
    // The previous binding is read and not taken to be 0: it may be another target, and on some
    // platforms the screen itself has a framebuffer with a different name.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fb);
    _savedFramebuffer = fb;
    glGetIntegerv(GL_VIEWPORT, _savedViewport);
    _savedScissorEnabled = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    if (_savedScissorEnabled) {
        glGetIntegerv(GL_SCISSOR_BOX, _savedScissorBox);
        // A clip of the screen does not apply to an offscreen target.
        glDisable(GL_SCISSOR_TEST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glViewport(0, 0, _width, _height);
    Director* d = Director::getInstance();
    // In queued mode this runs after end() has popped the matrices set by begin(), so they are set
    // again for commands that read the stacks while rendering.
    d->pushMatrix(MatrixStack::PROJECTION);
    d->loadMatrix(MatrixStack::PROJECTION, pixelProjection(_width, _height));
    d->pushMatrix(MatrixStack::MODELVIEW);
    d->loadIdentityMatrix(MatrixStack::MODELVIEW);
}

void RenderTexture::onClear(unsigned int flags, float r, float g, float b, float a, float depth, int stencil) {
    GLfloat oldColor[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, oldColor);
    glClearColor(r, g, b, a);
    glClearDepthf(depth);
    glClearStencil(stencil);
    // glClear obeys the write masks: with the depth mask left off by an earlier draw, the depth
    // buffer would keep its old contents.
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClear(flags);
    glClearColor(oldColor[0], oldColor[1], oldColor[2], oldColor[3]);
}

void RenderTexture::onEnd() {
    Director* d = Director::getInstance();
    d->popMatrix(MatrixStack::MODELVIEW);
    d->popMatrix(MatrixStack::PROJECTION);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(_savedFramebuffer));
    glViewport(_savedViewport[0], _savedViewport[1], _savedViewport[2], _savedViewport[3]);
    // The box is read only when the test was on at onBegin(); otherwise _savedScissorBox holds
    // zeros or the values of an earlier pass.
    if (_savedScissorEnabled) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(_savedScissorBox[0], _savedScissorBox[1], _savedScissorBox[2], _savedScissorBox[3]);
    }
    _pendingDraw = false;
}

std::shared_ptr<void> RenderTexture::keepAlive() {
    // Queued commands hold the target until the renderer drops them (run or not).
    retain();
    // Copies of a callback share one control block, so the single retain() is matched by a single
    // release() when the last copy is destroyed. The custom deleter matters: the default one would
    // delete a reference-counted node outright.
    return std::shared_ptr<void>(this, [](void* p) { static_cast<RenderTexture*>(p)->release(); });
}

void RenderTexture::flushIfPending() {
    Renderer* renderer = Director::getInstance()->getRenderer();
    // Asks the renderer for a whole render, not just this target's group. It is skipped while the
    // renderer is already running, as it would re-enter it; a read made then gets what has been
    // drawn so far.
    if (_pendingDraw && renderer && !renderer->isRendering()) renderer->render();
}

// ---- reading ----

bool RenderTexture::readImage(Image* image) {
    if (!_texture || !_fbo || !image || !image->getData()) return false;
    if (!GLContext::isGLThread()) return false;
    // Without this, a pass that was ended but not yet rendered would be missing from the pixels.
    flushIfPending();
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    // Rows are written without padding whatever alignment was set before; with an alignment of 8,
    // a 3-pixel row of 12 bytes would take up 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The size comes from the image, not the target, and the image's buffer must hold 4 bytes per
    // pixel: 100 x 50 needs 20000 bytes.
    glReadPixels(0, 0, image->getWidth(), image->getHeight(), GL_RGBA, GL_UNSIGNED_BYTE, image->getData());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return true;
}

Image* RenderTexture::newImage(bool flipImage) {
    if (!_texture || !_fbo || !GLContext::isGLThread()) return nullptr;
    // The zeroed bytes only give the image a buffer of the right size for readImage() to fill. The
    // cast comes first so that the product is not worked out in int, which 30000 x 30000 x 4 would
    // overflow.
    std::vector<unsigned char> pixels(static_cast<size_t>(_width) * _height * 4);
    auto* image = new Image();
    if (!image->initWithRawData(pixels.data(), pixels.size(), _width, _height, true) || !readImage(image)) {
        image->release();
        return nullptr;
    }
    if (flipImage) image->flipVertically();
    return image;
}

bool RenderTexture::saveToFile(const std::string& filename, Format format, bool isRGBA,
                               const std::function<void(RenderTexture*, const std::string&)>& callback) {
    if (filename.empty()) return false;
    // Only inside the writable folder: ".." or an absolute path elsewhere is refused.
    const std::string folder = FileUtils::getInstance()->getWritablePath();
    std::string path = FileUtils::resolveInside(folder, filename);
    // An ending slash or the folder itself names a directory, which cannot be written as a
    // picture.
    if (path.empty() || path.back() == '/' || path == FileUtils::normalizePath(folder)) {
        Log::print(LOG_ERROR, "RenderTexture", "refused to save %s: not a file inside the writable folder",
                   filename.c_str());
        return false;
    }
    // The extension decides the encoder; make it match the format asked for.
    std::string lower = path;
    // Taken as unsigned char because tolower is undefined for most negative values, which the
    // non-ASCII bytes of a name are where char is signed.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    bool jpgName = lower.size() > 4 && (lower.compare(lower.size() - 4, 4, ".jpg") == 0 ||
                                        (lower.size() > 5 && lower.compare(lower.size() - 5, 5, ".jpeg") == 0));
    bool pngName = lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".png") == 0;
    // Appends and does not replace: "shot" saved as PNG becomes "shot.png", and "shot.png" saved
    // as JPG becomes "shot.png.jpg".
    if (format == Format::JPG && !jpgName) path += ".jpg";
    if (format == Format::PNG && !pngName) path += ".png";

    Image* image = newImage(true);
    // JPG has no alpha channel, so isRGBA makes no difference for it.
    bool ok = image && image->saveToFile(path, format == Format::JPG || !isRGBA);
    safeRelease(image);
    if (!ok) Log::print(LOG_ERROR, "RenderTexture", "could not save %s", path.c_str());
    // Also called when saving failed, with the path as extended above, so the return value is what
    // tells success. The refusals above return without calling it.
    if (callback) callback(this, path);
    return ok;
}

bool RenderTexture::saveToFile(const std::string& filename, Image::Format format, bool isRGBA,
                               const std::function<void(RenderTexture*, const std::string&)>& callback) {
    // A format other than JPG is saved as PNG.
    return saveToFile(filename, format == Image::Format::JPG ? Format::JPG : Format::PNG, isRGBA, callback);
}

bool RenderTexture::saveToFile(const std::string& filename, bool isRGBA) {
    std::string lower = filename;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // The name must be longer than its extension: "a.JPG" counts as JPG, while ".jpg" alone counts
    // as PNG and is saved as ".jpg.png".
    bool jpg = (lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".jpg") == 0) ||
               (lower.size() > 5 && lower.compare(lower.size() - 5, 5, ".jpeg") == 0);
    return saveToFile(filename, jpg ? Format::JPG : Format::PNG, isRGBA);
}

void RenderTexture::kiv_renderTextureChanged() {
    if (!_texture || !GLContext::isGLThread()) return;
    // Deleted only in the context that made it; elsewhere the number could name a different
    // framebuffer.
    if (_fbo && GLContext::currentId() == _contextId) {
        GLuint f = _fbo;
        glDeleteFramebuffers(1, &f);
    }
    _fbo = 0;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    _fbo = fbo;
    // Recorded together with the new name, so that deleteGLObjects() later accepts it as belonging
    // to this context. The name itself may differ from before, so a value kept from
    // getFramebuffer() has to be fetched again.
    _contextId = GLContext::currentId();
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _texture->getName(), 0);
    // The depth and stencil buffer stays with the target.
    if (_depthStencil) {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depthStencil);
        if (_depthStencilFormat == GL_DEPTH24_STENCIL8_OES)
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depthStencil);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

// ---- as a node ----

void RenderTexture::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (_sprite) _sprite->visit(renderer, transform, flags);
}

void RenderTexture::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The base call comes first because the sprite is then given the _displayedOpacity that it
    // updates.
    Node::updateDisplayedOpacity(parentOpacity);
    if (_sprite) _sprite->updateDisplayedOpacity(_cascadeOpacityEnabled ? _displayedOpacity : 255);
}

void RenderTexture::updateDisplayedColor(const Color3B& parentColor) {
    Node::updateDisplayedColor(parentColor);
    if (_sprite) _sprite->updateDisplayedColor(_cascadeColorEnabled ? _displayedColor : Color3B::WHITE);
}

void RenderTexture::setCascadeOpacityEnabled(bool enabled) {
    Node::setCascadeOpacityEnabled(enabled);
    // The flag decides between the node's own value and 255, so switching it has to reach the
    // sprite at once and not wait for the next opacity change.
    if (_sprite) _sprite->updateDisplayedOpacity(_cascadeOpacityEnabled ? _displayedOpacity : 255);
}

void RenderTexture::setCascadeColorEnabled(bool enabled) {
    Node::setCascadeColorEnabled(enabled);
    if (_sprite) _sprite->updateDisplayedColor(_cascadeColorEnabled ? _displayedColor : Color3B::WHITE);
}

}  // namespace engine
