#include "engine/skeleton/AtlasTextureLoader.h"

#include "engine/platform/FileUtils.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/skeleton/Atlas.h"

namespace engine {
namespace skeleton {

void AtlasTextureLoader::install() {
    TextureCache::getInstance();
    Atlas::setDefaultPageTextureLoader(&AtlasTextureLoader::load);
}

void AtlasTextureLoader::uninstall() { Atlas::setDefaultPageTextureLoader(nullptr); }

Ref* AtlasTextureLoader::load(const std::string& pagePath, int& outWidth, int& outHeight) {
    if (pagePath.empty()) return nullptr;
    TextureCache* cache = TextureCache::getInstance();
    // A key first: pictures added from memory have no file, and asking for one would log a miss.
    Texture2D* texture = cache->getTextureForKey(pagePath);
    if (!texture) {
        // The page path is the atlas's folder + the page name the atlas file gives: it
        // must name a picture inside the search paths ("" and a log line otherwise).
        std::string full = FileUtils::getInstance()->resolveAssetReference(std::string(), pagePath);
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
