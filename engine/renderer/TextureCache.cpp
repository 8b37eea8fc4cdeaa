/*
 * Shares one Texture2D per key, loaded at once by addImage() or in the background by
 * addImageAsync(). A background request waits in _toDecode for a worker, stays in _decoding until
 * it and all earlier ones are decoded, then moves to _done, from where pollAsyncLoads(), run by a
 * frame hook, makes the texture and calls back. The map owns one reference to each texture, and
 * returned pointers are borrowed, so callers retain what they keep. _mutex guards the map and
 * _asyncMutex the requests; no method holds both at once.
 */
#include "engine/renderer/TextureCache.h"

#include <algorithm>
#include <cstdio>

#include "engine/base/AsyncLockstep.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/renderer/Texture2D.h"

namespace engine {

namespace {
TextureCache* g_cache = nullptr;
std::mutex g_instanceMutex;
}  // namespace

TextureCache* TextureCache::getInstance() {
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    if (!g_cache) {
        // Stays set for the life of the process, so a cache made again after destroyInstance()
        // does not add the hooks twice. They look at g_cache on each call and do nothing while it
        // is null.
        static bool hooked = false;
        if (!hooked) {
            hooked = true;
            // The director keeps these across resets.
            Director::addFrameHook([](float) {
                if (g_cache) g_cache->pollAsyncLoads();
            });
            Director::addPurgeHook([] {
                if (g_cache) g_cache->removeUnusedTextures();
            });
        }
        g_cache = new TextureCache();
    }
    return g_cache;
}

void TextureCache::destroyInstance() {
    TextureCache* c;
    {
        std::lock_guard<std::mutex> lock(g_instanceMutex);
        c = g_cache;
        g_cache = nullptr;
    }
    // Deleted outside the lock, since the destructor waits for the workers and that can take as
    // long as decoding a picture.
    delete c;
}

TextureCache::TextureCache() = default;

TextureCache::~TextureCache() {
    // The workers must be gone before any request is freed, as they write to the one they are
    // decoding.
    stopWorkers();
    for (Request* r : _decoding) {
        // A request no worker took still owes the finished() that matches its queued(). _toDecode
        // holds the same pointers as _decoding, so it is not freed separately. Callbacks of
        // dropped requests are not called.
        if (!r->decoded) AsyncLockstep::finished();
        safeRelease(r->image);
        delete r;
    }
    for (Request* r : _done) {
        safeRelease(r->image);
        safeRelease(r->hit);
        delete r;
    }
    removeAllTextures();
}

std::string TextureCache::keyFor(const std::string& path) const {
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    // A name that matches no file is its own key.
    return full.empty() ? path : full;
}

Texture2D* TextureCache::addImage(const std::string& path) {
    if (path.empty()) return nullptr;
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty()) {
        Log::print(LOG_ERROR, "TextureCache", "%s: file not found", path.c_str());
        return nullptr;
    }
    {
        std::lock_guard<std::mutex> lock(_mutex);
        auto it = _textures.find(full);
        if (it != _textures.end()) return it->second;
    }
    // The file is read and decoded without the lock, so other threads can use the cache meanwhile.
    // The price is that two threads may decode the same file; the second lookup below then keeps
    // the first result.
    auto* image = new Image();
    bool ok = image->initWithImageFile(full);
    Texture2D* texture = nullptr;
    if (ok) {
        texture = new Texture2D();
        if (!texture->initWithImage(image)) {
            texture->release();
            texture = nullptr;
        }
    }
    image->release();
    if (!texture) return nullptr;
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _textures.find(full);
    if (it != _textures.end()) {
        // Another thread loaded it meanwhile.
        texture->release();
        return it->second;
    }
    texture->setPath(full);
    // The reference from `new` passes to the map here, so there is no release.
    _textures[full] = texture;
    return texture;
}

// The key is used exactly as given, not resolved to a file. If it is already taken, the cached
// texture is returned and the image is ignored.
Texture2D* TextureCache::addImage(Image* image, const std::string& key) {
    if (!image || key.empty()) return nullptr;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        auto it = _textures.find(key);
        if (it != _textures.end()) return it->second;
    }
    auto* texture = new Texture2D();
    if (!texture->initWithImage(image)) {
        texture->release();
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _textures.find(key);
    if (it != _textures.end()) {
        texture->release();
        return it->second;
    }
    texture->setPath(key);
    _textures[key] = texture;
    return texture;
}

// Callbacks never run inside this call: a cached texture and a missing file also go through _done
// and are answered at a later poll. Callers asking for a key already in flight share its request,
// so three calls for one file cost one decode but count as three in _pending.
void TextureCache::addImageAsync(const std::string& path, SuccessCallback success, FailureCallback failure) {
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    std::string key = full.empty() ? path : full;
    // Looked up before _asyncMutex is taken, so the two locks are never nested.
    Texture2D* cached = full.empty() ? nullptr : getTextureForKey(full);

    std::lock_guard<std::mutex> lock(_asyncMutex);
    ++_pending;
    if (!cached) {
        auto it = _inFlight.find(key);
        if (it != _inFlight.end()) {
            it->second->waiters.push_back({std::move(success), std::move(failure)});
            return;
        }
    }
    auto* r = new Request();
    r->key = key;
    r->fullPath = full;
    // The setting is read when the picture is asked for, so changing it later does not affect
    // requests already queued.
    r->premultiply = Image::isPNGPremultipliedAlphaEnabled();
    r->waiters.push_back({std::move(success), std::move(failure)});
    if (cached) {
        // Keeps the texture alive until delivery, even if it is removed from the cache before
        // then.
        cached->retain();
        r->hit = cached;
        _done.push_back(r);
        return;
    }
    _inFlight[key] = r;
    if (full.empty()) {
        // Nothing to decode: fails at the next delivery.
        _done.push_back(r);
        return;
    }
    _toDecode.push_back(r);
    _decoding.push_back(r);
    // Called while the lock is held, so no worker can take the request and report finished()
    // first.
    AsyncLockstep::queued();
    startWorkers();
    _cv.notify_one();
}

// Called with _asyncMutex held. The threads start with the first picture to decode and are then
// reused.
void TextureCache::startWorkers() {
    if (!_workers.empty()) return;
    _quit = false;
    // A room's pictures are decoded a few at a time; the main thread and the
    // other loaders keep a core.
    const unsigned cores = std::thread::hardware_concurrency();
    // Eight cores give 7, capped to 3 workers; two cores give 1. An unknown count is reported as 0
    // and also gives 1.
    const unsigned count = std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 3u);
    for (unsigned i = 0; i < count; ++i) _workers.emplace_back([this] { workerLoop(); });
}

void TextureCache::stopWorkers() {
    {
        std::lock_guard<std::mutex> lock(_asyncMutex);
        // Set under the lock so that a worker about to wait cannot miss the wake-up. The join is
        // done without it, because a worker needs the lock to finish its current picture.
        _quit = true;
    }
    _cv.notify_all();
    for (std::thread& worker : _workers) worker.join();
    _workers.clear();
}

void TextureCache::workerLoop() {
    while (true) {
        Request* r;
        {
            std::unique_lock<std::mutex> lock(_asyncMutex);
            _cv.wait(lock, [this] { return _quit || !_toDecode.empty(); });
            // Quitting comes before remaining work; the destructor frees what is still queued.
            if (_quit) return;
            r = _toDecode.front();
            _toDecode.pop_front();
        }
        auto* image = new Image();
        if (!image->initWithImageFile(r->fullPath, r->premultiply)) {
            image->release();
            image = nullptr;
        }
        {
            std::lock_guard<std::mutex> lock(_asyncMutex);
            r->image = image;
            // Set for a failed decode too, with a null image, so that it does not hold up the
            // requests behind it. If A and B were asked in that order and B is ready first,
            // nothing moves; when A is ready, both move, A first.
            r->decoded = true;
            // A picture decoded before one asked earlier waits for it.
            while (!_decoding.empty() && _decoding.front()->decoded) {
                _done.push_back(_decoding.front());
                _decoding.pop_front();
            }
        }
        AsyncLockstep::finished();
    }
}

void TextureCache::pollAsyncLoads() {
    Texture2D::drainDeferredDeletes();
    std::vector<Request*> done;
    {
        std::lock_guard<std::mutex> lock(_asyncMutex);
        if (_done.empty()) return;
        // The whole list is taken, so requests finished or added during the callbacks are
        // delivered by a later call.
        done.swap(_done);
        // Requests made from the callbacks below join a new entry.
        for (Request* r : done) {
            auto it = _inFlight.find(r->key);
            // The entry may belong to another request: after a cache hit was queued, the texture
            // can be removed and the same key asked again. Erasing by key alone would let a
            // further call start a second decode.
            if (it != _inFlight.end() && it->second == r) _inFlight.erase(it);
        }
    }
    for (Request* r : done) {
        // Whichever way the texture is found below, this loop holds one reference to it until the
        // release after the callbacks.
        Texture2D* texture = r->hit;
        if (!texture && r->image) {
            // addImage() may have loaded the same key during decoding. That texture is then used
            // and the decoded picture dropped.
            texture = getTextureForKey(r->key);
            if (texture) {
                texture->retain();
            } else {
                texture = new Texture2D();
                if (texture->initWithImage(r->image)) {
                    texture->setPath(r->key);
                    std::lock_guard<std::mutex> lock(_mutex);
                    // This second reference is the map's, so a callback that removes the texture
                    // from the cache does not destroy it while it is in use here.
                    texture->retain();
                    _textures[r->key] = texture;
                } else {
                    texture->release();
                    texture = nullptr;
                }
            }
        }
        safeRelease(r->image);
        {
            std::lock_guard<std::mutex> lock(_asyncMutex);
            // Lowered before the callbacks, so one that asks for the pending count no longer finds
            // its own request in it.
            _pending -= r->waiters.size();
        }
        for (Waiter& w : r->waiters) {
            if (texture) {
                if (w.success) w.success(texture);
            } else if (w.failure) {
                w.failure(r->fullPath.empty() ? r->key : r->fullPath);
            }
        }
        if (!texture) Log::print(LOG_WARN, "TextureCache", "background load of %s failed", r->key.c_str());
        safeRelease(texture);
        delete r;
    }
}

size_t TextureCache::getPendingAsyncCount() const {
    std::lock_guard<std::mutex> lock(_asyncMutex);
    return _pending;
}

// Tries the key as given first, which spares a file lookup for exact keys, and then the full path
// it resolves to.
Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    if (key.empty()) return nullptr;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        auto it = _textures.find(key);
        if (it != _textures.end()) return it->second;
    }
    std::string full = FileUtils::getInstance()->fullPathForFilename(key);
    if (full.empty() || full == key) return nullptr;
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _textures.find(full);
    return it == _textures.end() ? nullptr : it->second;
}

// Searches every entry. For a texture added from an image the result is its key, which need not be
// a file.
std::string TextureCache::getTextureFilePath(Texture2D* texture) const {
    std::lock_guard<std::mutex> lock(_mutex);
    for (auto& kv : _textures)
        if (kv.second == texture) return kv.first;
    return "";
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return;
    std::vector<Texture2D*> drop;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        for (auto it = _textures.begin(); it != _textures.end();) {
            if (it->second == texture) {
                drop.push_back(it->second);
                it = _textures.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Released after unlocking, since the last release runs the texture's destructor. Holders of
    // their own reference keep the texture, but the next load of that key makes a new one.
    for (Texture2D* t : drop) t->release();
}

void TextureCache::removeTextureForKey(const std::string& key) {
    Texture2D* drop = nullptr;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        auto it = _textures.find(key);
        if (it == _textures.end()) {
            std::string full = FileUtils::getInstance()->fullPathForFilename(key);
            if (!full.empty()) it = _textures.find(full);
        }
        if (it != _textures.end()) {
            drop = it->second;
            _textures.erase(it);
        }
    }
    safeRelease(drop);
}

void TextureCache::removeUnusedTextures() {
    std::vector<Texture2D*> drop;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        for (auto it = _textures.begin(); it != _textures.end();) {
            // A count of 1 is the map's own reference. A texture also held by a sprite, or by a
            // request waiting for delivery, has at least 2 and stays.
            if (it->second->getReferenceCount() == 1) {
                drop.push_back(it->second);
                it = _textures.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (Texture2D* t : drop) t->release();
}

void TextureCache::removeAllTextures() {
    std::unordered_map<std::string, Texture2D*> old;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Emptied in one step, so other threads see either the full cache or an empty one.
        old.swap(_textures);
    }
    for (auto& kv : old) kv.second->release();
}

size_t TextureCache::getTextureCount() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _textures.size();
}

std::string TextureCache::getCachedTextureInfo() const {
    std::lock_guard<std::mutex> lock(_mutex);
    std::string out;
    size_t bytes = 0;
    for (auto& kv : _textures) {
        Texture2D* t = kv.second;
        // Counts four bytes a pixel whatever the format, and no mipmaps: 512 x 512 is listed as
        // 1024 KB.
        size_t b = static_cast<size_t>(t->getPixelsWide()) * t->getPixelsHigh() * 4;
        bytes += b;
        char line[512];
        std::snprintf(line, sizeof line, "\"%s\" rc=%u %dx%d %zu KB\n", kv.first.c_str(), t->getReferenceCount(),
                      t->getPixelsWide(), t->getPixelsHigh(), b / 1024);
        out += line;
    }
    char total[96];
    std::snprintf(total, sizeof total, "%zu textures, %zu KB\n", _textures.size(), bytes / 1024);
    return out + total;
}

}  // namespace engine
