#include "framework/nodes/KivLayerJsonPreload.h"

#include <algorithm>

#include "engine/base/AsyncLockstep.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scheduler.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/skeleton/Json.h"
#include "framework/bridge/KivUtils.h"
#include "framework/graphics/KivSkeletonData.h"
#include "framework/graphics/KivSkeletonDataCache.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivLayerJson1x.h"
#include "framework/nodes/KivLayerJson2x.h"

using engine::skeleton::Json;

namespace {

// How often the skeletons of one result are loaded again when the main thread finds one
// evicted from the cache between the worker's store and the callback.
constexpr int kMaxSkeletonPasses = 3;

engine::Scheduler* scheduler() { return engine::Director::getInstance()->getScheduler(); }

void addExistingPicture(const std::string& path, PreloadJsonResourceInfo* info) {
    if (!path.empty() && engine::FileUtils::getInstance()->isFileExist(path)) info->textureFiles.insert(path);
}

// The "Path" of a newer-generation file reference, or "".
std::string filePath2x(Json* node, const char* key) {
    const char* path = KivLayerJson2x::parseJsonFilePath(node ? node->getItem(key) : nullptr);
    return path ? path : "";
}

void scanNode2x(Json* node, PreloadJsonResourceInfo* info) {
    if (!node || !node->isObject()) return;
    const int type = KivLayerJson2x::getJsonNodeType(node);
    if ((type == JSON_NODE_SPRITE || type == JSON_NODE_SKELETON) &&
        (node->getBool("EditorOnly", false) || node->getBool("LayoutOnly", false))) {
        return;
    }
    switch (type) {
        case JSON_NODE_LAYER:
        case JSON_NODE_SPRITE:
        case JSON_NODE_IMAGEVIEW:
            addExistingPicture(filePath2x(node, "FileData"), info);
            break;
        case JSON_NODE_BUTTON:
            addExistingPicture(filePath2x(node, "NormalFileData"), info);
            addExistingPicture(filePath2x(node, "PressedFileData"), info);
            addExistingPicture(filePath2x(node, "DisabledFileData"), info);
            break;
        case JSON_NODE_BMFONT: {
            const std::string font = filePath2x(node, "LabelBMFontFile_CNB");
            if (!font.empty()) addExistingPicture(KivUtils::replace(font.c_str(), ".fnt", ".png"), info);
            break;
        }
        case JSON_NODE_SKELETON: {
            const std::string json = filePath2x(node, "JsonFile");
            if (!json.empty()) {
                const std::string atlas = KivUtils::replace(json.c_str(), ".json", ".atlas");
                KivLayerJsonPreload::parseAtlasFile(atlas, info);
                info->skeletonFiles.emplace(json, atlas);
            }
            break;
        }
        case JSON_NODE_LAYERJSON: {
            const std::string nested = filePath2x(node, "FileData");
            if (!nested.empty()) info->layoutFiles.insert(nested);
            break;
        }
        default:
            break;
    }
    Json* children = node->getItem("Children");
    if (children && children->isArray()) {
        for (Json* child = children->getChild(); child; child = child->getNext()) scanNode2x(child, info);
    }
}

void releaseHeld(PreloadJsonResourceInfo* info) {
    for (engine::Texture2D* t : info->textures) t->release();
    info->textures.clear();
    for (KivSkeletonData* d : info->skeletons) d->release();
    info->skeletons.clear();
}

}  // namespace

// ---------------------------------------------------------------- singleton and threads

KivLayerJsonPreload* KivLayerJsonPreload::getInstance() {
    // Never destroyed: the workers run until the process ends.
    static KivLayerJsonPreload* instance = new KivLayerJsonPreload();
    return instance;
}

KivLayerJsonPreload::KivLayerJsonPreload() {
    // Made here, on the main thread, so that its hooks are never installed by a worker.
    KivSkeletonDataCache::getInstance();
    engine::TextureCache::getInstance();
    for (int i = 0; i < 2; ++i) threads.emplace_back([this] { parseJsonThreadRun(); });
}

KivLayerJsonPreload::~KivLayerJsonPreload() {
    // Not reached: the singleton lives as long as the process. Detached rather than left
    // joinable, which would end the process.
    for (std::thread& t : threads) t.detach();
}

// ---------------------------------------------------------------- queuing (main thread)

void KivLayerJsonPreload::asyncPreload(const char* fileName, void* userData, const KivPreloadCallback& callback) {
    queueLayout(fileName ? fileName : "", userData, callback, {});
}

void KivLayerJsonPreload::queueLayout(const std::string& fileName, void* userData,
                                      const KivPreloadCallback& callback, const std::vector<std::string>& chain) {
    KivEvents::dispatch(KivEvents::PRELOAD_START, userData);
    auto* request = new PreloadInfo();
    request->fileName = fileName;
    request->userData = userData;
    request->callback = callback;
    request->chain = chain;
    asyncPreload(request);
}

void KivLayerJsonPreload::asyncPreloadSpine(const char* jsonFileName, const char* atlasFileName, void* userData,
                                            const KivPreloadCallback& callback) {
    KivEvents::dispatch(KivEvents::PRELOAD_START, userData);
    auto* request = new PreloadInfo();
    request->fileName = jsonFileName ? jsonFileName : "";
    request->atlasFileName = atlasFileName ? atlasFileName : "";
    request->userData = userData;
    request->callback = callback;
    asyncPreload(request);
}

void KivLayerJsonPreload::addSkeletonDataAsync(const char* jsonPath, const char* atlasPath, void* userData,
                                               const KivSkeletonPreloadCallback& callback) {
    const std::string atlas = atlasPath ? atlasPath : "";
    KivPreloadCallback wrapped;
    if (callback) {
        wrapped = [callback, atlas](const std::string& json, void* data) { callback(json, atlas, data); };
    }
    getInstance()->asyncPreloadSpine(jsonPath, atlas.c_str(), userData, wrapped);
}

void KivLayerJsonPreload::asyncPreload(PreloadInfo* request) {
    request->sequence = ++nextSequence;
    engine::AsyncLockstep::queued();
    {
        std::lock_guard<std::mutex> lock(requestMutex);
        requestQueue.push_back(request);
    }
    {
        std::lock_guard<std::mutex> lock(waitMutex);
        ++wakeups;
    }
    waitCondition.notify_one();
    ++taskCount;
    // Also when a new director came since the last check was scheduled.
    if (!scheduler()->isScheduled(CHECK_TIMER_KEY, this)) {
        scheduler()->schedule([this](float dt) { onCheckPreloadTimer(dt); }, this, 0.0f, false, CHECK_TIMER_KEY);
    }
}

// ---------------------------------------------------------------- workers

PreloadInfo* KivLayerJsonPreload::takeRequest() {
    for (;;) {
        {
            // The count is raised after the request is queued, so a claimed wake-up always
            // finds a request; checking and sleeping under one lock loses none.
            std::unique_lock<std::mutex> lock(waitMutex);
            waitCondition.wait(lock, [this] { return wakeups > 0; });
            --wakeups;
        }
        std::lock_guard<std::mutex> lock(requestMutex);
        if (!requestQueue.empty()) {
            PreloadInfo* request = requestQueue.front();
            requestQueue.pop_front();
            return request;
        }
    }
}

void KivLayerJsonPreload::pushResult(PreloadJsonResourceInfo* info) {
    std::lock_guard<std::mutex> lock(resultMutex);
    resultQueue.push_back(info);
}

PreloadJsonResourceInfo* KivLayerJsonPreload::takeResult() {
    std::lock_guard<std::mutex> lock(resultMutex);
    if (resultQueue.empty()) return nullptr;
    // The two workers finish in any order; the earliest request goes first.
    auto earliest = std::min_element(resultQueue.begin(), resultQueue.end(),
                                     [](const PreloadJsonResourceInfo* a, const PreloadJsonResourceInfo* b) {
                                         return a->order < b->order;
                                     });
    PreloadJsonResourceInfo* info = *earliest;
    resultQueue.erase(earliest);
    return info;
}

void KivLayerJsonPreload::parseJsonThreadRun() {
    for (;;) {
        PreloadInfo* request = takeRequest();
        PreloadJsonResourceInfo* result = request->resourceInfo;
        if (result) {
            loadSkeletons(result);
            result->skeletonsLoaded = true;
            result->order = request->sequence;
            delete request;
        } else {
            result = new PreloadJsonResourceInfo();
            result->preloadInfo = request;
            result->order = request->sequence;
            // A file that cannot be read or scanned still gives its (partial) result, so the
            // request completes and the worker goes on.
            try {
                if (!request->atlasFileName.empty()) {
                    parseSpineJson(result);
                } else {
                    parseJson(result);
                }
            } catch (...) {
            }
        }
        pushResult(result);
        engine::AsyncLockstep::finished();
    }
}

void KivLayerJsonPreload::parseSpineJson(PreloadJsonResourceInfo* info) {
    const PreloadInfo* request = info->preloadInfo;
    parseAtlasFile(request->atlasFileName, info);
    info->skeletonFiles.emplace(request->fileName, request->atlasFileName);
}

void KivLayerJsonPreload::parseJson(PreloadJsonResourceInfo* info) {
    PreloadInfo* request = info->preloadInfo;
    request->chain.push_back(KivLayerJson::readChainKey(request->fileName.c_str()));
    bool flag = false;
    Json* json = KivLayerJson::readJsonFromFile(request->fileName.c_str(), flag);
    if (!json) return;
    if (KivLayerJson::isJson1x(json)) {
        KivLayerJson1x::parseJsonPreloadRoot(json, request->fileName.c_str(), info);
    } else {
        parseJson2xPreloadRoot(json, request->fileName.c_str(), info);
    }
    KivLayerJson::disposeJson(json, flag);

    // A layout naming itself, or one that led here, would be preloaded for ever.
    for (auto it = info->layoutFiles.begin(); it != info->layoutFiles.end();) {
        const std::string key = KivLayerJson::readChainKey(it->c_str());
        if (std::find(request->chain.begin(), request->chain.end(), key) != request->chain.end()) {
            it = info->layoutFiles.erase(it);
        } else {
            ++it;
        }
    }
}

void KivLayerJsonPreload::loadSkeletons(PreloadJsonResourceInfo* info) {
    KivSkeletonDataCache* cache = KivSkeletonDataCache::getInstance();
    for (const auto& entry : info->skeletonsToLoad) {
        try {
            // The data's pointer is not touched here: the main thread may drop unused
            // entries at any time, so it looks the path up itself.
            if (cache->addSkeletonData(entry.first.c_str(), entry.second.c_str())) {
                info->skeletonsStored.insert(entry.first);
            }
        } catch (...) {
        }
    }
    info->skeletonsToLoad.clear();
}

// ---------------------------------------------------------------- scans

bool KivLayerJsonPreload::parseAtlasFile(const std::string& atlasPath, PreloadJsonResourceInfo* info) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (atlasPath.empty() || !files->isFileExist(atlasPath)) return true;
    const std::string text = files->getStringFromFile(atlasPath);
    const std::string folder = KivUtils::getFilePath(atlasPath.c_str());
    bool previousEmpty = false;
    bool first = true;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!first && previousEmpty && !line.empty()) addExistingPicture(folder + line, info);
        previousEmpty = line.empty();
        first = false;
        start = end + 1;
    }
    return true;
}

void KivLayerJsonPreload::parseJson2xPreloadRoot(Json* root, const char* fileName, PreloadJsonResourceInfo* info) {
    if (!info || !KivLayerJson::acceptJsonDepth(root, fileName)) return;
    Json* outer = root ? root->getItem("Content") : nullptr;
    Json* content = outer ? outer->getItem("Content") : nullptr;
    if (!content) return;
    scanNode2x(content->getItem("ObjectData"), info);

    Json* animation = content->getItem("Animation");
    Json* timelines = animation ? animation->getItem("Timelines") : nullptr;
    if (!timelines || !timelines->isArray()) return;
    for (Json* timeline = timelines->getChild(); timeline; timeline = timeline->getNext()) {
        if (std::string(timeline->getString("Property", "")) != "FileData") continue;
        Json* frames = timeline->getItem("Frames");
        if (!frames || !frames->isArray()) continue;
        for (Json* frame = frames->getChild(); frame; frame = frame->getNext()) {
            addExistingPicture(filePath2x(frame, "TextureFile"), info);
        }
    }
}

// ---------------------------------------------------------------- main thread

void KivLayerJsonPreload::onCheckPreloadTimer(float /*dt*/) {
    if (loadingTextures) return;
    PreloadJsonResourceInfo* result = takeResult();
    if (!result) return;

    for (const std::string& file : result->layoutFiles) {
        queueLayout(file, nullptr, KivPreloadCallback(), result->preloadInfo->chain);
    }
    result->layoutFiles.clear();

    if (result->skeletonsLoaded) {
        if (holdSkeletons(result) || result->skeletonPasses >= kMaxSkeletonPasses) {
            doCallback(result);
        } else {
            queueSecondPhase(result);
        }
    } else {
        loadedTextureCount = 0;
        loadingTextures = true;
        currentResourceInfo = result;
        const uint64_t batch = ++imageBatch;
        if (result->textureFiles.empty()) {
            onAsyncLoadImageCallback(nullptr);
        } else {
            engine::TextureCache* cache = engine::TextureCache::getInstance();
            // The cache answers on a later poll, never from inside this loop.
            for (const std::string& file : result->textureFiles) {
                cache->addImageAsync(
                    file,
                    [this, batch](engine::Texture2D* texture) {
                        if (imageBatch == batch) onAsyncLoadImageCallback(texture);
                    },
                    [this, batch](const std::string& path) {
                        if (imageBatch == batch) onAsyncLoadImageFailCallback(path);
                    });
            }
        }
    }

    if (taskCount > 0) --taskCount;
    if (taskCount == 0) scheduler()->unschedule(CHECK_TIMER_KEY, this);
}

void KivLayerJsonPreload::onAsyncLoadImageCallback(engine::Texture2D* texture) {
    if (!currentResourceInfo) return;
    if (texture) {
        // Kept until the callback: the skeleton pass needs its pages in the cache.
        texture->retain();
        currentResourceInfo->textures.push_back(texture);
    }
    pictureFinished();
}

void KivLayerJsonPreload::onAsyncLoadImageFailCallback(const std::string& /*path*/) {
    if (currentResourceInfo) pictureFinished();
}

void KivLayerJsonPreload::pictureFinished() {
    ++loadedTextureCount;
    if (static_cast<size_t>(loadedTextureCount) >= currentResourceInfo->textureFiles.size()) {
        scheduler()->schedule([this](float dt) { onAsyncLoadImageAllCompleted(dt); }, this, 0.0f, 0, 0.0f, false,
                              IMAGES_DONE_KEY);
    }
}

void KivLayerJsonPreload::onAsyncLoadImageAllCompleted(float /*dt*/) {
    PreloadJsonResourceInfo* info = currentResourceInfo;
    if (!info) return;
    loadingTextures = false;
    currentResourceInfo = nullptr;
    ++imageBatch;
    if (!info->skeletonFiles.empty()) {
        info->skeletonsToLoad = info->skeletonFiles;
        queueSecondPhase(info);
    } else {
        doCallback(info);
    }
}

void KivLayerJsonPreload::queueSecondPhase(PreloadJsonResourceInfo* info) {
    info->skeletonsLoaded = false;
    ++info->skeletonPasses;
    auto* request = new PreloadInfo();
    request->resourceInfo = info;
    asyncPreload(request);
}

bool KivLayerJsonPreload::holdSkeletons(PreloadJsonResourceInfo* info) {
    KivSkeletonDataCache* cache = KivSkeletonDataCache::getInstance();
    for (const std::string& json : info->skeletonsStored) {
        KivSkeletonData* data = cache->getSkeletonData(json.c_str());
        if (!data) {
            // Dropped from the cache after the worker stored it: load it again.
            info->skeletonsToLoad.emplace(json, info->skeletonFiles[json]);
            continue;
        }
        data->retain();
        info->skeletons.push_back(data);
    }
    info->skeletonsStored.clear();
    return info->skeletonsToLoad.empty();
}

void KivLayerJsonPreload::doCallback(PreloadJsonResourceInfo* info) {
    PreloadInfo* request = info->preloadInfo;
    if (request->callback) request->callback(request->fileName, request->userData);
    KivEvents::dispatch(KivEvents::PRELOAD_COMPLETE, request->userData);
    freeInfo(info);
}

void KivLayerJsonPreload::freeInfo(PreloadJsonResourceInfo* info) {
    releaseHeld(info);
    delete info->preloadInfo;
    delete info;
}
