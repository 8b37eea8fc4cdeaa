#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {
class Image;
}  // namespace engine

// Decoded pictures by path, decoded ahead on a worker thread while the loading screen shows,
// so that dressing a character later only copies pixels: the outfit pictures a scene's
// characters are dressed with. Holds at most its byte budget of pixels (a picture that would
// pass it is not kept); cleared once the characters it was filled for are dressed, and when
// the scene it was filled for goes away.
//
// Each queued picture is a job of AsyncLockstep until its decode ends or it is dropped.
// Threads: the public operations run on the main thread; the worker touches only the queue
// and the pictures it hands over, under the one mutex.
class KivPictureCache {
public:
    static constexpr size_t DEFAULT_BUDGET_BYTES = 16u << 20;

    // Made on first use, kept for the life of the process; its worker starts with the first prefetch.
    static KivPictureCache* getInstance();

    // Queues the pictures (paths as FileUtils takes them) for decoding; those held, queued or
    // missing are skipped.
    void prefetch(const std::vector<std::string>& paths);
    // The decoded picture of `path`, retained for the caller; waits when its decode is under
    // way. Null when it was not asked for, failed, did not fit the budget or was not decoded
    // yet (taken off the queue: the caller decodes it itself).
    engine::Image* acquire(const std::string& path);
    // Drops every picture held and every picture still queued. The pixels only the cache
    // holds are freed on the worker, so that giving back many megabytes never costs the
    // frame that asked for it.
    void clear();

    void setBudget(size_t bytes);
    size_t getBudget() const;
    size_t getHeldBytes() const;
    size_t getHeldCount() const;

    ~KivPictureCache();

private:
    KivPictureCache() = default;
    KivPictureCache(const KivPictureCache&) = delete;
    KivPictureCache& operator=(const KivPictureCache&) = delete;

    enum class State { QUEUED, DECODING, HELD, DROPPED };
    struct Entry {
        State state = State::QUEUED;
        std::string fullPath;
        bool premultiply = true;
        engine::Image* image = nullptr;  // HELD only
    };

    void workerLoop();
    // clear() without the pictures (their references are dealt with by the caller); under the mutex.
    void clearLocked();

    mutable std::mutex _mutex;  // guards everything below
    std::condition_variable _work;     // a picture queued or to free, or quitting
    std::condition_variable _decoded;  // a decode finished
    std::map<std::string, Entry> _entries;
    std::deque<std::string> _queue;
    std::vector<engine::Image*> _toRelease;  // the worker frees them
    size_t _budget = DEFAULT_BUDGET_BYTES;
    size_t _heldBytes = 0;
    // Counts clear(): a decode that began before one is thrown away.
    unsigned _generation = 0;
    bool _quit = false;
    std::thread _worker;
};
