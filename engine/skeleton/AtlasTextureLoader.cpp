/*
 * Connects atlas pages to the texture cache. After install, reading an atlas can call load to find
 * or create a page's texture, then applyPageOptions to turn the page's filter and wrap settings
 * into GL parameters. Uninstalling clears both callbacks.
 */
#include "engine/skeleton/AtlasTextureLoader.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/skeleton/Atlas.h"

namespace engine {
namespace skeleton {

void AtlasTextureLoader::install() {
    TextureCache::getInstance();
    Atlas::setDefaultPageTextureLoader(&AtlasTextureLoader::load);
    Atlas::setPageTextureSetup(&AtlasTextureLoader::applyPageOptions);
}

void AtlasTextureLoader::uninstall() {
    Atlas::setDefaultPageTextureLoader(nullptr);
    Atlas::setPageTextureSetup(nullptr);
}

namespace {

// Clearing the lowest set bit leaves zero only for a power of two: 256 & 255 is 0, while 300 & 299
// is 296. The n > 0 test keeps zero out, which would otherwise pass.
bool isPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

bool isMipMap(AtlasFilter f) { return f != AtlasFilter::Nearest && f != AtlasFilter::Linear; }

// Without mipmaps each mode falls back to the filter it uses within a level, so
// MipMapNearestLinear becomes GL_NEAREST and MipMapLinearNearest becomes GL_LINEAR.
unsigned int glFilter(AtlasFilter f, bool mipmaps) {
    switch (f) {
        case AtlasFilter::Nearest: return GL_NEAREST;
        case AtlasFilter::Linear: return GL_LINEAR;
        case AtlasFilter::MipMap:
        case AtlasFilter::MipMapLinearLinear: return mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR;
        case AtlasFilter::MipMapNearestNearest: return mipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST;
        case AtlasFilter::MipMapLinearNearest: return mipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR;
        case AtlasFilter::MipMapNearestLinear: return mipmaps ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST;
    }
    return GL_LINEAR;
}

}  // namespace

void AtlasTextureLoader::applyPageOptions(const AtlasPage& page) {
    // The cast also gives null when the page has no texture at all, so both cases end here.
    auto* texture = dynamic_cast<Texture2D*>(page.texture);
    if (!texture) return;
    // Both sides must pass. A 512 x 300 page asking for MipMap and Repeat fails on 300, so it is
    // logged and ends up with GL_LINEAR and clamped edges.
    const bool pot = isPowerOfTwo(texture->getPixelsWide()) && isPowerOfTwo(texture->getPixelsHigh());
    const bool wantsMipmaps = isMipMap(page.minFilter);
    const bool wantsRepeat = page.uWrap == AtlasWrap::Repeat || page.vWrap == AtlasWrap::Repeat;
    if (!pot && (wantsMipmaps || wantsRepeat)) {
        Log::print(LOG_WARN, "Skeleton", "atlas page %s is %d x %d, not powers of two: drawn %s", page.path.c_str(),
                   texture->getPixelsWide(), texture->getPixelsHigh(),
                   wantsMipmaps && wantsRepeat ? "without mipmaps and clamped" : wantsMipmaps ? "without mipmaps" : "clamped");
    }
    Texture2D::TexParams params;
    // Passing pot rather than wantsMipmaps is enough, since plain Nearest and Linear ignore the
    // flag.
    params.minFilter = glFilter(page.minFilter, pot);
    // Magnifying has no mipmaps: nearest stays nearest, the rest is linear.
    params.magFilter = page.magFilter == AtlasFilter::Nearest || page.magFilter == AtlasFilter::MipMapNearestNearest ||
                               page.magFilter == AtlasFilter::MipMapNearestLinear
                           ? GL_NEAREST
                           : GL_LINEAR;
    // Each axis is decided separately, so a page can repeat across and clamp down. The size test
    // still covers both sides, even when only one axis repeats.
    params.wrapS = page.uWrap == AtlasWrap::Repeat && pot ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    params.wrapT = page.vWrap == AtlasWrap::Repeat && pot ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    texture->setTexParameters(params);
}

// The two sizes are written only on success; on null they keep whatever the caller had in them.
Ref* AtlasTextureLoader::load(const std::string& pagePath, int& outWidth, int& outHeight) {
    if (pagePath.empty()) return nullptr;
    TextureCache* cache = TextureCache::getInstance();
    // A key first: pictures added from memory have no file, and asking for one would log a miss.
    Texture2D* texture = cache->getTextureForKey(pagePath);
    if (!texture) {
        // The page path is the atlas's folder + the page name the atlas file gives: it
        // must name a picture inside the search paths ("" and a log line otherwise).
        std::string full = FileUtils::getInstance()->resolveAssetReference(std::string(), pagePath);
        // An empty result means the path was refused, so it must not reach addImage.
        if (full.empty()) return nullptr;
        texture = cache->addImage(full);
    }
    if (!texture) return nullptr;
    outWidth = texture->getPixelsWide();
    outHeight = texture->getPixelsHigh();
    return texture;
}

}  // namespace skeleton
}  // namespace engine
