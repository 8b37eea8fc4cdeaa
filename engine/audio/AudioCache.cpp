/*
 * Decodes audio files by path and shares the results between threads. get() puts a Pending entry
 * in _entries, decodes without the lock, then publishes the result and wakes the waiters;
 * preload() queues a job that the worker takes through the same get(). _mutex guards the entries,
 * the jobs and the stop flag. A queued job is reported to AsyncLockstep once as queued and once as
 * finished, whether it is run or dropped.
 */
#include "engine/audio/AudioCache.h"

#include "engine/audio/AudioMixer.h"
#include "engine/base/AsyncLockstep.h"
#include "engine/audio/Mp3Decoder.h"
#include "engine/platform/FileUtils.h"

namespace engine {

AudioCache::~AudioCache() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
        // A job the worker has already taken is no longer in _jobs; workerLoop() reports that one.
        for (size_t i = 0; i < _jobs.size(); ++i) AsyncLockstep::finished();
        _jobs.clear();
    }
    _jobReady.notify_all();
    if (_worker.joinable()) _worker.join();
}

std::shared_ptr<const PcmBuffer> AudioCache::get(const std::string& fullPath, std::string* error) {
    std::shared_ptr<Entry> entry;
    bool mine = false;
    {
        std::unique_lock<std::mutex> lock(_mutex);
        auto it = _entries.find(fullPath);
        if (it == _entries.end()) {
            entry = std::make_shared<Entry>();
            // Entered before the lock is released, so a second caller finds it and waits instead
            // of decoding again.
            _entries.emplace(fullPath, entry);
            mine = true;
        } else {
            entry = it->second;
            // One condition serves all files, so a waiter checks its own entry after each wake-up.
            _decoded.wait(lock, [&] { return entry->state != Entry::State::Pending; });
        }
    }
    if (mine) {
        // Read and decode without the lock; others asking for this file wait on the entry.
        std::vector<unsigned char> data = FileUtils::getInstance()->getDataFromFile(fullPath);
        auto pcm = std::make_shared<PcmBuffer>();
        std::string why;
        bool ok = !data.empty() && Mp3Decoder::decode(data.data(), data.size(), AudioMixer::kOutputRate, *pcm, why);
        if (data.empty()) why = "cannot read the file";
        {
            std::lock_guard<std::mutex> lock(_mutex);
            entry->state = ok ? Entry::State::Ready : Entry::State::Failed;
            if (ok) entry->pcm = std::move(pcm);
            entry->error = why;
        }
        _decoded.notify_all();
    }
    std::lock_guard<std::mutex> lock(_mutex);
    if (entry->state == Entry::State::Ready) return entry->pcm;
    if (error) *error = entry->error;
    return nullptr;
}

void AudioCache::preload(const std::string& fullPath, std::function<void(bool)> done) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_stopping) return;
        _jobs.push_back(Job{fullPath, std::move(done)});
        // Counted under the lock, so the worker cannot report the job finished first.
        AsyncLockstep::queued();
        if (!_worker.joinable()) _worker = std::thread(&AudioCache::workerLoop, this);
    }
    _jobReady.notify_one();
}

void AudioCache::workerLoop() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(_mutex);
            _jobReady.wait(lock, [&] { return _stopping || !_jobs.empty(); });
            if (_stopping) return;
            job = std::move(_jobs.front());
            _jobs.pop_front();
        }
        // Called without the lock, which get() takes itself.
        bool ok = get(job.fullPath) != nullptr;
        if (job.done) job.done(ok);
        AsyncLockstep::finished();
    }
}

std::shared_ptr<const PcmBuffer> AudioCache::peek(const std::string& fullPath) const {
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _entries.find(fullPath);
    if (it == _entries.end() || it->second->state != Entry::State::Ready) return nullptr;
    return it->second->pcm;
}

void AudioCache::remove(const std::string& fullPath) {
    std::lock_guard<std::mutex> lock(_mutex);
    // Holders of the buffer keep it through their shared_ptr; the next get() decodes afresh.
    _entries.erase(fullPath);
}

void AudioCache::clear() {
    std::lock_guard<std::mutex> lock(_mutex);
    _entries.clear();
}

}  // namespace engine
