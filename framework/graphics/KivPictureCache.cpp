/*
 * Decodes pictures on one worker thread and hands them out by path. prefetch adds an entry and a
 * queue item, the worker turns the entry from QUEUED to DECODING and then to HELD or DROPPED, and
 * acquire reads the result or takes an unstarted entry back. Entries, queue, byte count and
 * generation change only under _mutex, which the worker lets go while it decodes or frees pixels.
 * Each queued item is matched by exactly one AsyncLockstep::finished, from the worker or from
 * clearLocked.
 */
#include "framework/graphics/KivPictureCache.h"

#include "engine/base/AsyncLockstep.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"

KivPictureCache* KivPictureCache::getInstance() {
    static KivPictureCache instance;
    return &instance;
}

KivPictureCache::~KivPictureCache() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Set under the mutex, so the worker cannot miss it between testing its wait condition and
        // going to sleep.
        _quit = true;
    }
    _work.notify_all();
    if (_worker.joinable()) _worker.join();
    clear();
}

void KivPictureCache::prefetch(const std::vector<std::string>& paths) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // Read here and stored with each entry, so a picture is decoded with the setting in force when
    // it was asked for, even if the setting changes before the worker gets to it.
    const bool premultiply = engine::Image::isPNGPremultipliedAlphaEnabled();
    bool queued = false;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        for (const std::string& path : paths) {
            // A DROPPED entry counts as present too, so a picture that failed or did not fit is
            // not tried again until clear.
            if (path.empty() || _entries.count(path)) continue;
            std::string full = files->fullPathForFilename(path);
            if (full.empty()) continue;
            Entry& entry = _entries[path];
            entry.fullPath = std::move(full);
            entry.premultiply = premultiply;
            _queue.push_back(path);
            engine::AsyncLockstep::queued();
            queued = true;
        }
        if (queued && !_worker.joinable()) _worker = std::thread([this] { workerLoop(); });
    }
    if (queued) _work.notify_one();
}

engine::Image* KivPictureCache::acquire(const std::string& path) {
    std::unique_lock<std::mutex> lock(_mutex);
    auto it = _entries.find(path);
    if (it == _entries.end()) return nullptr;
    if (it->second.state == State::DECODING) {
        const unsigned generation = _generation;
        _decoded.wait(lock, [&] {
            // A clear ends the wait even if the same path has been queued again since; without the
            // generation test the caller would go on waiting for the newer request.
            if (_generation != generation) return true;
            it = _entries.find(path);
            return it == _entries.end() || it->second.state != State::DECODING;
        });
        it = _entries.find(path);
        if (it == _entries.end()) return nullptr;
    }
    switch (it->second.state) {
        case State::HELD:
            // The cache keeps its own reference, so the picture stays held and can be acquired
            // again.
            it->second.image->retain();
            return it->second.image;
        case State::QUEUED:
            // Not started: decoding it here is as quick as waiting for it.
            _entries.erase(it);
            return nullptr;
        case State::DECODING:
        case State::DROPPED:
            break;
    }
    return nullptr;
}

void KivPictureCache::clear() {
    std::vector<engine::Image*> now;
    bool handedOver = false;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        for (auto& entry : _entries) {
            engine::Image* image = entry.second.image;
            if (!image) continue;
            // Only the cache's own pictures go to the worker; one a caller still holds just
            // loses the cache's reference here.
            if (_worker.joinable() && !_quit && image->getReferenceCount() == 1) {
                _toRelease.push_back(image);
                handedOver = true;
            } else {
                now.push_back(image);
            }
        }
        clearLocked();
    }
    if (handedOver) _work.notify_one();
    for (engine::Image* image : now) image->release();
}

void KivPictureCache::clearLocked() {
    _entries.clear();
    // Counts off only items still queued. A picture being decoded has already left _queue, and the
    // worker counts that one itself.
    for (size_t i = 0; i < _queue.size(); ++i) engine::AsyncLockstep::finished();
    _queue.clear();
    _heldBytes = 0;
    ++_generation;
    _decoded.notify_all();
}

void KivPictureCache::setBudget(size_t bytes) {
    std::lock_guard<std::mutex> lock(_mutex);
    // A smaller budget evicts nothing; it is applied when the next decode ends.
    _budget = bytes;
}

size_t KivPictureCache::getBudget() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _budget;
}

size_t KivPictureCache::getHeldBytes() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _heldBytes;
}

size_t KivPictureCache::getHeldCount() const {
    std::lock_guard<std::mutex> lock(_mutex);
    size_t count = 0;
    for (const auto& entry : _entries) count += entry.second.state == State::HELD ? 1 : 0;
    return count;
}

void KivPictureCache::workerLoop() {
    std::unique_lock<std::mutex> lock(_mutex);
    while (true) {
        _work.wait(lock, [this] { return _quit || !_queue.empty() || !_toRelease.empty(); });
        // Pictures to free come before the quit test, so the worker does not leave with any still
        // in _toRelease.
        if (!_toRelease.empty()) {
            std::vector<engine::Image*> freed;
            freed.swap(_toRelease);
            lock.unlock();
            for (engine::Image* image : freed) image->release();
            lock.lock();
            continue;
        }
        if (_quit) return;
        const std::string path = _queue.front();
        _queue.pop_front();
        auto it = _entries.find(path);
        // A path can be in the queue twice, when acquire took its entry back and prefetch asked
        // again. The first item decodes it and the second ends here.
        if (it == _entries.end() || it->second.state != State::QUEUED) {
            engine::AsyncLockstep::finished();  // taken back by acquire
            continue;
        }
        it->second.state = State::DECODING;
        const std::string full = it->second.fullPath;
        const bool premultiply = it->second.premultiply;
        const unsigned generation = _generation;
        lock.unlock();
        auto* image = new engine::Image();
        const bool decoded = image->initWithImageFile(full, premultiply);
        lock.lock();
        it = _entries.find(path);
        if (_generation != generation || it == _entries.end() || it->second.state != State::DECODING) {
            // Cleared meanwhile (the entry may be a newer request of the same picture).
            image->release();
        } else if (decoded && _heldBytes + image->getDataLen() <= _budget) {
            it->second.state = State::HELD;
            it->second.image = image;
            _heldBytes += image->getDataLen();
        } else {
            it->second.state = State::DROPPED;
            image->release();
        }
        engine::AsyncLockstep::finished();
        _decoded.notify_all();
    }
}
