#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "engine/audio/PcmBuffer.h"

namespace engine {

// Decoded sounds by full file path, each file decoded once (a failed decode is
// remembered too, until removed). Thread-safe; preloads decode on one worker
// thread that the cache owns.
class AudioCache {
public:
    AudioCache() = default;
    // Joins the worker; preloads not yet started are dropped without their callback.
    ~AudioCache();
    AudioCache(const AudioCache&) = delete;
    AudioCache& operator=(const AudioCache&) = delete;

    // The decoded sound: decodes it on the calling thread when nobody has, or
    // waits for a decode in flight. Null (and the reason in `error`) when the
    // file cannot be decoded.
    std::shared_ptr<const PcmBuffer> get(const std::string& fullPath, std::string* error = nullptr);
    // Decodes on the worker; `done(ok)` then runs on the worker thread.
    void preload(const std::string& fullPath, std::function<void(bool)> done);
    // The decoded sound when it is ready; never decodes or waits.
    std::shared_ptr<const PcmBuffer> peek(const std::string& fullPath) const;
    // Forgets a file (a decode in flight still finishes for its waiters).
    void remove(const std::string& fullPath);
    void clear();

private:
    struct Entry {
        enum class State { Pending, Ready, Failed };
        State state = State::Pending;
        std::shared_ptr<const PcmBuffer> pcm;
        std::string error;
    };
    struct Job {
        std::string fullPath;
        std::function<void(bool)> done;
    };
    void workerLoop();

    mutable std::mutex _mutex;
    std::condition_variable _decoded;  // an entry left Pending
    std::condition_variable _jobReady;
    std::unordered_map<std::string, std::shared_ptr<Entry>> _entries;
    std::deque<Job> _jobs;
    bool _stopping = false;
    std::thread _worker;  // started by the first preload
};

}  // namespace engine
