/*
 * Keeps a locked map from key to texture and answers atlas page requests from it through a hook.
 * The hook runs on the thread building the atlas; if that thread has a lookup scope open, each
 * texture found is retained into the scope's list and released when the scope closes.
 */
#include "framework/graphics/KivSlotAttachmentTexture.h"

#include <map>
#include <mutex>

#include "engine/renderer/Texture2D.h"
#include "engine/skeleton/Atlas.h"

namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, engine::Texture2D*> textures;
};

Registry& registry() {
    static Registry r;
    return r;
}

// The innermost lookup scope of this thread, or null.
thread_local std::vector<engine::Texture2D*>* t_heldLookups = nullptr;

engine::Ref* lookupPageTexture(const std::string& pagePath, int& outWidth, int& outHeight) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.textures.find(pagePath);
    if (it == r.textures.end() || !it->second) return nullptr;
    engine::Texture2D* texture = it->second;
    // The retain happens under the registry lock, so the key cannot be removed between finding the
    // texture and retaining it. A texture found twice is listed twice, which keeps retains and
    // releases equal.
    if (t_heldLookups) {
        texture->retain();
        t_heldLookups->push_back(texture);
    }
    outWidth = texture->getPixelsWide();
    outHeight = texture->getPixelsHigh();
    return texture;
}

}  // namespace

void _addSlotAttachmentTexture(const std::string& key, engine::Texture2D* texture) {
    installSlotAttachmentTextureHook();
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.textures.emplace(key, texture);
}

engine::Texture2D* _getSlotAttachmentTexture(const std::string& key) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.textures.find(key);
    return it == r.textures.end() ? nullptr : it->second;
}

void _removeSlotAttachmentTexture(const std::string& key) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.textures.erase(key);
}

void _clearSlotAttachmentTexture() {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.textures.clear();
}

void installSlotAttachmentTextureHook() {
    static std::once_flag once;
    std::call_once(once, [] { engine::skeleton::Atlas::setPageTextureHook(lookupPageTexture); });
}

// Scopes nest: the previous list is remembered and lookups go to the innermost one.
KivSlotTextureLookupScope::KivSlotTextureLookupScope() : _outer(t_heldLookups) { t_heldLookups = &_held; }

KivSlotTextureLookupScope::~KivSlotTextureLookupScope() {
    // The outer list is restored first, so the thread's pointer never refers to a destroyed
    // vector.
    t_heldLookups = _outer;
    for (engine::Texture2D* texture : _held) texture->release();
}
