#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Image;
class Texture2D;

// The textures by key: a picture's full path, or the key an image was added
// under. Holds one reference of each texture.
//
// Background loads decode on worker threads (several pictures at once) and
// upload on the main thread; decoded pictures are delivered in the order they
// were asked for. For every request exactly one of its two callbacks runs, on
// the main thread, from pollAsyncLoads() (the director calls it every frame):
// also on a cache hit and for several requests of one file in flight (the file
// is decoded once). The synchronous calls may be made from worker threads too: the map
// is locked, and a texture made there uploads when the main thread first uses it.
class TextureCache {
public:
    using SuccessCallback = std::function<void(Texture2D*)>;
    using FailureCallback = std::function<void(const std::string& path)>;

    static TextureCache* getInstance();
    // Stops the worker and drops every texture; requests not yet delivered get no callback.
    static void destroyInstance();

    // Get or load by path (search paths, or an absolute path such as one in the
    // writable folder). Null when the file is missing or not a picture.
    Texture2D* addImage(const std::string& path);
    // The texture of an image under `key` (an existing entry of that key is returned as it is).
    Texture2D* addImage(Image* image, const std::string& key);
    void addImageAsync(const std::string& path, SuccessCallback success, FailureCallback failure = nullptr);

    Texture2D* getTextureForKey(const std::string& key) const;
    std::string getTextureFilePath(Texture2D* texture) const;
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    // Drops textures nothing but the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();
    size_t getTextureCount() const;
    std::string getCachedTextureInfo() const;

    // Delivers finished background loads (main thread).
    void pollAsyncLoads();
    // Requests whose callback has not run yet.
    size_t getPendingAsyncCount() const;

private:
    TextureCache();
    ~TextureCache();

    struct Waiter {
        SuccessCallback success;
        FailureCallback failure;
    };
    struct Request {
        std::string key;       // full path, or the path as asked when not found
        std::string fullPath;  // empty when the file was not found
        bool premultiply = true;
        std::vector<Waiter> waiters;
        Image* image = nullptr;  // decoded by the worker; null on failure
        Texture2D* hit = nullptr;  // cache hit, retained until delivered
        bool decoded = false;      // the worker is done with it
    };

    std::string keyFor(const std::string& path) const;
    void workerLoop();
    void startWorkers();
    void stopWorkers();

    mutable std::mutex _mutex;  // guards _textures
    std::unordered_map<std::string, Texture2D*> _textures;

    mutable std::mutex _asyncMutex;  // guards the request queues
    std::condition_variable _cv;
    std::deque<Request*> _toDecode;  // not yet taken by a worker
    std::deque<Request*> _decoding;  // every decode not yet delivered, in the order asked
    std::vector<Request*> _done;
    std::unordered_map<std::string, Request*> _inFlight;  // by key, until delivered
    size_t _pending = 0;
    bool _quit = false;
    std::vector<std::thread> _workers;
};

}  // namespace engine
