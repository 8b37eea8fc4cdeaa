#pragma once
#include <functional>
#include <map>
#include <mutex>
#include <string>

class KivSkeletonData;

// The process-wide map from skeleton JSON path (exactly as passed, compared byte by byte) to
// its parsed data. The map owns one reference of each entry; nodes over an entry retain it, so
// a reference count of 1 means the cache alone holds it. Lookups hand the pointer out without
// a reference. Safe to use from the preloader's workers: the lock guards the map only, never
// a file read.
class KivSkeletonDataCache {
public:
    // Made on first use (from any thread) and kept for the life of the process.
    static KivSkeletonDataCache* getInstance();

    // The cached data of the JSON path, else loads the atlas and the skeleton and stores them.
    // The atlas path is not part of the key. Null, with one log line, when loading fails.
    KivSkeletonData* addSkeletonData(const char* jsonPath, const char* atlasPath);
    KivSkeletonData* getSkeletonData(const char* jsonPath);
    // Loads the skeleton in the background (through the layout preloader); `callback`, when
    // set, runs on the main thread with (JSON path, atlas path, user data) once it is cached.
    void addSkeletonDataAsync(const char* jsonPath, const char* atlasPath, void* userData,
                              const std::function<void(const std::string&, const std::string&, void*)>& callback);
    // Drops the cache's reference and the entry; nodes still holding the data keep it alive.
    void removeSkeletonData(const char* jsonPath);
    // Drops every entry that no node holds.
    void removeUnusedSkeletonData();
    void removeAllSkeletonData();

    virtual ~KivSkeletonDataCache();

private:
    KivSkeletonDataCache() = default;
    KivSkeletonDataCache(const KivSkeletonDataCache&) = delete;
    KivSkeletonDataCache& operator=(const KivSkeletonDataCache&) = delete;

    std::mutex _mutex;
    std::map<std::string, KivSkeletonData*> _entries;
};
