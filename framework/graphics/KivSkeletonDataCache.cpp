/*
 * Finds parsed skeletons by JSON path and loads them on a miss. A load runs in stages: look up,
 * build the atlas, parse the JSON through a loader tied to that atlas, wrap the three objects,
 * then insert the wrapper. The mutex is held for the lookup and again for the insert but not in
 * between, so two threads may parse the same path and the insert decides whose result stays. The
 * removal methods give back the map's reference, and the data itself goes when its last holder
 * lets go.
 */
#include "framework/graphics/KivSkeletonDataCache.h"

#include <vector>

#include "engine/base/Log.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/AtlasAttachmentLoader.h"
#include "engine/skeleton/AtlasTextureLoader.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonJson.h"
#include "framework/graphics/KivSkeletonData.h"
#include "framework/graphics/KivSlotAttachmentTexture.h"
#include "framework/nodes/KivLayerJsonPreload.h"

// The function-local static makes concurrent first calls wait for one initialisation, so both
// hooks are in place before a caller can build an atlas through the cache.
KivSkeletonDataCache* KivSkeletonDataCache::getInstance() {
    // Never destroyed: workers may still use it while the process ends.
    static KivSkeletonDataCache* instance = [] {
        // Pages come from the slot-picture registry first, then from the texture cache.
        installSlotAttachmentTextureHook();
        engine::skeleton::AtlasTextureLoader::install();
        return new KivSkeletonDataCache();
    }();
    return instance;
}

KivSkeletonDataCache::~KivSkeletonDataCache() {
    // This call locks the mutex itself, and std::mutex is not recursive, so it has to return
    // before the lock below is taken.
    removeUnusedSkeletonData();
    std::lock_guard<std::mutex> lock(_mutex);
    _entries.clear();
}

KivSkeletonData* KivSkeletonDataCache::addSkeletonData(const char* jsonPath, const char* atlasPath) {
    const std::string json = jsonPath ? jsonPath : "";
    const std::string atlasFile = atlasPath ? atlasPath : "";
    // A hit ignores atlasPath: after adding a.json with x.atlas, a call for a.json with y.atlas
    // returns the data built on x.atlas.
    if (KivSkeletonData* cached = getSkeletonData(json.c_str())) return cached;

    using namespace engine::skeleton;
    Atlas* atlas = nullptr;
    {
        // Page textures taken from the slot-picture registry stay alive until the atlas holds them.
        KivSlotTextureLookupScope scope;
        atlas = Atlas::createFromFile(atlasFile);
    }
    if (!atlas) {
        KIVLOG("%s: no atlas made for %s %s", "addSkeletonData", json.c_str(), atlasFile.c_str());
        return nullptr;
    }
    auto* loader = new AtlasAttachmentLoader(atlas);
    SkeletonData* skeletonData = nullptr;
    {
        SkeletonJson reader(loader);
        skeletonData = reader.readSkeletonDataFile(json);
        // The message belongs to the reader, so it is logged before the reader goes out of scope.
        if (!reader.getError().empty()) {
            KIVLOG("%s: %s (%s %s)", "addSkeletonData", reader.getError().c_str(), json.c_str(), atlasFile.c_str());
        }
    }
    if (!skeletonData) {
        atlas->release();
        loader->release();
        KIVLOG("%s: no skeleton data made for %s %s", "addSkeletonData", json.c_str(), atlasFile.c_str());
        return nullptr;
    }
    auto* data = new KivSkeletonData(skeletonData, atlas, loader);

    KivSkeletonData* kept = nullptr;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // emplace leaves an existing entry alone and reports it through second == false, so a
        // pointer already handed out for this path stays the one in the map.
        auto inserted = _entries.emplace(json, data);
        if (inserted.second) return data;
        // Another thread stored this path while we parsed: keep its data, drop ours.
        kept = inserted.first->second;
    }
    // Drops the only reference to our copy, which releases its skeleton data, atlas and loader.
    // The lock is already gone, so other lookups do not wait for that.
    data->release();
    return kept;
}

void KivSkeletonDataCache::addSkeletonDataAsync(
    const char* jsonPath, const char* atlasPath, void* userData,
    const std::function<void(const std::string&, const std::string&, void*)>& callback) {
    KivLayerJsonPreload::addSkeletonDataAsync(jsonPath, atlasPath, userData, callback);
}

KivSkeletonData* KivSkeletonDataCache::getSkeletonData(const char* jsonPath) {
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _entries.find(jsonPath ? jsonPath : "");
    return it == _entries.end() ? nullptr : it->second;
}

void KivSkeletonDataCache::removeSkeletonData(const char* jsonPath) {
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _entries.find(jsonPath ? jsonPath : "");
    if (it == _entries.end()) return;
    // With one node holding the data the count goes from 2 to 1 and the node keeps working. The
    // path is then unknown to the map, so the next add parses it again into a second object.
    it->second->release();
    _entries.erase(it);
}

void KivSkeletonDataCache::removeUnusedSkeletonData() {
    std::lock_guard<std::mutex> lock(_mutex);
    std::vector<std::string> unused;
    for (auto& entry : _entries) {
        if (entry.second->getReferenceCount() == 1) {
            entry.second->release();
            // Keys are collected and erased afterwards, because erasing the current element would
            // invalidate the iterator this loop runs on.
            unused.push_back(entry.first);
        }
    }
    for (const std::string& key : unused) _entries.erase(key);
}

void KivSkeletonDataCache::removeAllSkeletonData() {
    std::lock_guard<std::mutex> lock(_mutex);
    for (auto& entry : _entries) entry.second->release();
    _entries.clear();
}
