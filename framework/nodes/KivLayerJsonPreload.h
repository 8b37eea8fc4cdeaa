#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Ref.h"
#include "framework/bridge/KivEvents.h"

namespace engine {
class Texture2D;
namespace skeleton {
class Json;
}  // namespace skeleton
}  // namespace engine

class KivSkeletonData;
struct PreloadJsonResourceInfo;

// Called on the main thread with the request's file name (a skeleton's JSON file) and user data.
using KivPreloadCallback = std::function<void(const std::string& fileName, void* userData)>;
// The skeleton cache's background entry: (JSON path, atlas path, user data).
using KivSkeletonPreloadCallback =
    std::function<void(const std::string& jsonPath, const std::string& atlasPath, void* userData)>;

// One preload request; owned by the preloader from queuing until its callback has run.
struct PreloadInfo {
    std::string fileName;       // the layout, or the skeleton JSON file
    std::string atlasFileName;  // the skeleton's atlas; empty for a layout
    void* userData = nullptr;   // handed to the callback and sent with both notifications
    KivPreloadCallback callback;
    // Set only on the internal second-phase request (the skeletons of a result).
    PreloadJsonResourceInfo* resourceInfo = nullptr;
    // Keys (KivLayerJson::readChainKey) of the layouts that led to this one, itself last once
    // a worker has read it; a nested layout already in it is not queued again.
    std::vector<std::string> chain;
    // Numbers the requests in the order they were queued (main thread).
    uint64_t sequence = 0;
};

// What one request needs. Filled by the worker that holds the request; taken over by the
// main thread from the result queue; freed after the callback.
struct PreloadJsonResourceInfo {
    PreloadInfo* preloadInfo = nullptr;
    // The sequence of the request that produced this result; results are taken lowest first.
    uint64_t order = 0;
    std::set<std::string> textureFiles;                // pictures to load, each existing
    std::map<std::string, std::string> skeletonFiles;  // skeleton JSON path -> atlas path
    std::set<std::string> layoutFiles;                 // nested layouts, preloaded as requests of their own
    bool skeletonsLoaded = false;

    // Second phase: the skeletons the next worker pass loads, and the JSON paths it stored.
    std::map<std::string, std::string> skeletonsToLoad;
    std::set<std::string> skeletonsStored;
    int skeletonPasses = 0;
    // Main thread: held from their arrival until the callback has run, so nothing can
    // release them from the caches in between.
    std::vector<engine::Texture2D*> textures;
    std::vector<KivSkeletonData*> skeletons;
};

// Preloads the layouts and skeletons of a scene before it is shown: two worker threads scan
// the files for pictures, atlases, skeletons and nested layouts; the main thread has the
// texture cache load the pictures in the background; a worker then parses the skeletons into
// the skeleton data cache; last the requester's callback runs on the main thread. Each
// request is announced by "AsyncPreloadStartNotification" when queued and closed by
// "AsyncPreloadCompleteNotification" after its callback, both with its user data.
//
// Threads: the public operations, the per-frame check and the picture callbacks run on the
// main thread; the workers touch only the request they hold and the two queues. The request
// queue, the result queue and the workers' sleep each have their own mutex; no two are held
// together. The singleton and its workers live until the process ends.
class KivLayerJsonPreload : public engine::Ref {
public:
    static constexpr const char* START_NOTIFICATION = KivEvents::NAMES[KivEvents::PRELOAD_START];
    static constexpr const char* COMPLETE_NOTIFICATION = KivEvents::NAMES[KivEvents::PRELOAD_COMPLETE];
    // Scheduler keys of the per-frame check and of the one-shot "pictures done" call.
    static constexpr const char* CHECK_TIMER_KEY = "KivLayerJsonPreload::onCheckPreloadTimer";
    static constexpr const char* IMAGES_DONE_KEY = "KivLayerJsonPreload::onAsyncLoadImageAllCompleted";

    // Made on the first call (from the main thread), which starts the two workers.
    static KivLayerJsonPreload* getInstance();

    // A layout file of either generation; also a missing or broken one, which completes at once.
    void asyncPreload(const char* fileName, void* userData, const KivPreloadCallback& callback);
    // One skeleton: its atlas pages, then its data into the skeleton cache.
    void asyncPreloadSpine(const char* jsonFileName, const char* atlasFileName, void* userData,
                           const KivPreloadCallback& callback);
    // Body of KivSkeletonDataCache::addSkeletonDataAsync: preloads the skeleton and calls
    // `callback` (when not empty) with (JSON path, atlas path, user data).
    static void addSkeletonDataAsync(const char* jsonPath, const char* atlasPath, void* userData,
                                     const KivSkeletonPreloadCallback& callback);

    // Requests queued whose result the main thread has not taken yet (the pictures of the
    // last one may still be loading when it reads 0).
    unsigned int getTaskCount() const { return taskCount; }

    // ---- scans (any thread; they hold no state) ----
    // Adds the atlas's page pictures (a non-empty line after an empty one, never the first
    // line; joined to the atlas's folder) that exist. Always true.
    static bool parseAtlasFile(const std::string& atlasPath, PreloadJsonResourceInfo* info);
    // Pictures, skeletons and nested layouts of a newer-generation layout.
    static void parseJson2xPreloadRoot(engine::skeleton::Json* root, const char* fileName,
                                       PreloadJsonResourceInfo* info);
    // Phase one of a request on the calling thread: a layout (parseJson) or a skeleton
    // (parseSpineJson, when the request has an atlas). A layout's own chain key is appended
    // to its chain, and nested layouts already in the chain are left out.
    static void parseJson(PreloadJsonResourceInfo* info);
    static void parseSpineJson(PreloadJsonResourceInfo* info);

    // ---- internal steps (public for the engine's callbacks) ----
    // Queues a request; main thread.
    void asyncPreload(PreloadInfo* request);
    // A worker's loop; never returns.
    void parseJsonThreadRun();
    // Per-frame check on the main thread: takes at most one result.
    void onCheckPreloadTimer(float dt);
    void onAsyncLoadImageCallback(engine::Texture2D* texture);
    void onAsyncLoadImageFailCallback(const std::string& path);
    void onAsyncLoadImageAllCompleted(float dt);
    // Calls the request's callback, sends the complete notification, frees request and info.
    void doCallback(PreloadJsonResourceInfo* info);

private:
    KivLayerJsonPreload();
    ~KivLayerJsonPreload() override;
    KivLayerJsonPreload(const KivLayerJsonPreload&) = delete;
    KivLayerJsonPreload& operator=(const KivLayerJsonPreload&) = delete;

    void queueLayout(const std::string& fileName, void* userData, const KivPreloadCallback& callback,
                     const std::vector<std::string>& chain);
    PreloadInfo* takeRequest();
    void pushResult(PreloadJsonResourceInfo* info);
    PreloadJsonResourceInfo* takeResult();
    // Second phase on a worker: the skeletons into the cache.
    static void loadSkeletons(PreloadJsonResourceInfo* info);
    // Main thread: retains the stored skeleton data; false when some went missing meanwhile.
    static bool holdSkeletons(PreloadJsonResourceInfo* info);
    void queueSecondPhase(PreloadJsonResourceInfo* info);
    // One picture of the current result has loaded or failed.
    void pictureFinished();
    static void freeInfo(PreloadJsonResourceInfo* info);

    std::deque<PreloadInfo*> requestQueue;              // guarded by requestMutex
    std::deque<PreloadJsonResourceInfo*> resultQueue;  // guarded by resultMutex
    std::mutex requestMutex;
    std::mutex resultMutex;
    std::mutex waitMutex;
    std::condition_variable waitCondition;
    size_t wakeups = 0;  // requests announced to the workers and not yet claimed; guarded by waitMutex
    std::vector<std::thread> threads;

    // Main thread only.
    uint64_t nextSequence = 0;
    unsigned int taskCount = 0;
    bool loadingTextures = false;
    int loadedTextureCount = 0;
    PreloadJsonResourceInfo* currentResourceInfo = nullptr;
    // Numbers the picture loads of each result; a callback of an earlier one is ignored.
    uint64_t imageBatch = 0;
};
