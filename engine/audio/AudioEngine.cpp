/*
 * Turns play requests into voices and mixes them on demand for an audio sink. play() resolves the
 * path, takes the decoded sound from the cache and adds a voice under a new id; render() mixes the
 * unfinished voices. A finished voice counts as gone for queries by id, but is erased only by the
 * next tick(), which also delivers preload results. _mutex guards the voices and the factor,
 * _pathMutex the remembered paths and _callbackMutex the waiting callbacks.
 */
#include "engine/audio/AudioEngine.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/audio/SdlAudioSink.h"
#include "engine/audio/SilentAudioSink.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

const char* const kTag = "AudioEngine";

float clamp01(float v) {
    if (!(v > 0.0f)) return 0.0f;  // NaN too
    return v > 1.0f ? 1.0f : v;
}

}  // namespace

std::atomic<AudioEngine*> AudioEngine::s_instance{nullptr};
// Kept outside the instance, so a kind chosen before creation, or before destroyInstance(),
// applies to the next engine.
std::optional<AudioEngine::SinkKind> AudioEngine::s_requestedKind;
// Shared by successive engines, so an old id does not name a new sound. Wider than int, so it can
// step past INT_MAX without overflow.
long long AudioEngine::s_nextId = 0;

AudioEngine* AudioEngine::getInstance() {
    AudioEngine* e = s_instance.load();
    if (!e) {
        e = new AudioEngine();
        s_instance.store(e);
    }
    return e;
}

void AudioEngine::destroyInstance() {
    // Cleared before the delete, so frameTick() finds no engine while the destructor runs.
    AudioEngine* e = s_instance.exchange(nullptr);
    delete e;
}

void AudioEngine::frameTick(float dt) {
    // Not getInstance(): a frame must not create an engine and open a sink as a side effect.
    AudioEngine* e = s_instance.load();
    if (e) e->tick(dt);
}

void AudioEngine::setSinkKind(SinkKind kind) {
    s_requestedKind = kind;
    AudioEngine* e = s_instance.load();
    if (e && e->getSinkKind() != kind) e->openSink(kind);
}

AudioEngine::SinkKind AudioEngine::sinkKindFromEnvironment(SinkKind fallback) {
    const char* v = std::getenv("PEMBERLO_AUDIO");
    if (!v) return fallback;
    if (std::strcmp(v, "sdl") == 0) return SinkKind::Sdl;
    if (std::strcmp(v, "silent") == 0) return SinkKind::Silent;
    return fallback;
}

AudioEngine::AudioEngine() : _cache(std::make_unique<AudioCache>()) {
    // A kind set by setSinkKind() wins over the environment, and that over silence.
    openSink(s_requestedKind ? *s_requestedKind : sinkKindFromEnvironment(SinkKind::Silent));
}

AudioEngine::~AudioEngine() {
    // The device stops pulling before the voices go; the worker stops before the callbacks go.
    if (_sink) _sink->close();
    _sink.reset();
    _cache.reset();
}

// The voices are not touched, so sounds go on from their position in the new sink. The old sink
// closes before the new one opens. A device that fails to open falls through to the silent sink,
// so _sink is non-null afterwards, as getSinkKind() needs.
void AudioEngine::openSink(SinkKind kind) {
    if (_sink) _sink->close();
    _sink.reset();
    _silent = nullptr;
    if (kind == SinkKind::Sdl) {
        auto sdl = std::make_unique<SdlAudioSink>();
        if (sdl->open(this)) {
            _sink = std::move(sdl);
            return;
        }
        Log::print(LOG_WARN, kTag, "no sound device (%s): sound is silent", sdl->lastError().c_str());
    }
    auto silent = std::make_unique<SilentAudioSink>();
    silent->open(this);
    // Points to the sink that _sink owns; null while a device plays, which tick() and
    // getLastMixedBuffer() test.
    _silent = silent.get();
    _sink = std::move(silent);
}

AudioEngine::SinkKind AudioEngine::getSinkKind() const { return _sink->kind(); }

std::string AudioEngine::resolve(const std::string& path) const {
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (!full.empty()) {
        std::lock_guard<std::mutex> lock(_pathMutex);
        // Remembered so that uncache() finds the file this path gave, even if a later lookup gives
        // another.
        _resolved[path] = full;
    }
    return full;
}

// Call with _mutex held, and use the pointer only until it is released.
AudioEngine::Voice* AudioEngine::findLive(int id) {
    auto it = _voices.find(id);
    return it == _voices.end() || it->second.mix.finished ? nullptr : &it->second;
}

const AudioEngine::Voice* AudioEngine::findLive(int id) const {
    auto it = _voices.find(id);
    return it == _voices.end() || it->second.mix.finished ? nullptr : &it->second;
}

// Own volume 0.8 with factor 0.5 gives 0.4; an absolute voice stays at 0.8.
void AudioEngine::applyGain(Voice& v) { v.mix.gain = v.absolute ? v.ownVolume : v.ownVolume * v.appliedFactor; }

int AudioEngine::play(const std::string& path, bool loop, float volume, bool absolute) {
    std::string full = resolve(path);
    if (full.empty()) {
        Log::print(LOG_ERROR, kTag, "cannot play %s: file not found", path.c_str());
        return INVALID_AUDIO_ID;
    }
    std::string error;
    // Done before _mutex is taken, since a decode or a wait under it would hold up render().
    std::shared_ptr<const PcmBuffer> pcm = _cache->get(full, &error);
    if (!pcm) {
        Log::print(LOG_ERROR, kTag, "cannot play %s: %s", path.c_str(), error.c_str());
        return INVALID_AUDIO_ID;
    }
    std::lock_guard<std::mutex> lock(_mutex);
    if (s_nextId > INT_MAX) {
        Log::print(LOG_ERROR, kTag, "cannot play %s: out of audio ids", path.c_str());
        return INVALID_AUDIO_ID;
    }
    int id = static_cast<int>(s_nextId++);
    Voice& v = _voices[id];
    v.mix.pcm = std::move(pcm);
    v.mix.loop = loop;
    v.fullPath = full;
    v.ownVolume = clamp01(volume);
    v.absolute = absolute;
    // A copy, so a later setFactor() does not change this voice.
    v.appliedFactor = _factor;
    applyGain(v);
    return id;
}

void AudioEngine::stop(int id) {
    std::lock_guard<std::mutex> lock(_mutex);
    _voices.erase(id);
}

void AudioEngine::pause(int id) {
    std::lock_guard<std::mutex> lock(_mutex);
    // mix.paused goes to the mixer with the voice; paused is what getState() and render() read.
    if (Voice* v = findLive(id)) v->paused = v->mix.paused = true;
}

void AudioEngine::resume(int id) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (Voice* v = findLive(id)) v->paused = v->mix.paused = false;
}

int AudioEngine::getState(int id) const {
    std::lock_guard<std::mutex> lock(_mutex);
    const Voice* v = findLive(id);
    if (!v) return STATE_UNKNOWN;
    if (v->paused) return STATE_PAUSED;
    // A voice counts as starting until render() has picked it up unpaused.
    return v->started ? STATE_PLAYING : STATE_STARTING;
}

float AudioEngine::getVolume(int id) const {
    std::lock_guard<std::mutex> lock(_mutex);
    const Voice* v = findLive(id);
    return v ? v->ownVolume : 0.0f;
}

void AudioEngine::setVolume(int id, float volume, bool absolute) {
    std::lock_guard<std::mutex> lock(_mutex);
    Voice* v = findLive(id);
    if (!v) return;
    v->ownVolume = clamp01(volume);
    v->absolute = absolute;
    v->appliedFactor = _factor;
    applyGain(*v);
}

float AudioEngine::getAudibleVolume(int id) const {
    std::lock_guard<std::mutex> lock(_mutex);
    const Voice* v = findLive(id);
    return v ? v->mix.gain : 0.0f;
}

// Makes the other voices relative to the new factor, absolute ones included: own volume 0.5 and
// factor 0.4 give 0.2. The voice exceptId keeps its gain.
void AudioEngine::setAllVolume(float factor, int exceptId) {
    std::lock_guard<std::mutex> lock(_mutex);
    _factor = clamp01(factor);
    for (auto& kv : _voices) {
        if (kv.first == exceptId || kv.second.mix.finished) continue;
        kv.second.absolute = false;
        kv.second.appliedFactor = _factor;
        applyGain(kv.second);
    }
}

// Voices already playing keep their gain; play() and setVolume() use the new factor from here on.
void AudioEngine::setFactor(float factor) {
    std::lock_guard<std::mutex> lock(_mutex);
    _factor = clamp01(factor);
}

float AudioEngine::getFactor() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _factor;
}

// `pred` runs with _mutex held, so it must not call engine methods that lock it. erase() returns
// the next voice, so only the other branch steps on.
template <typename Pred>
void AudioEngine::stopWhere(Pred pred) {
    std::lock_guard<std::mutex> lock(_mutex);
    for (auto it = _voices.begin(); it != _voices.end();) {
        if (pred(it->first, it->second)) {
            it = _voices.erase(it);
        } else {
            ++it;
        }
    }
}

void AudioEngine::stopAll() {
    stopWhere([](int, const Voice&) { return true; });
}

void AudioEngine::stopAllExcept(int id) {
    stopWhere([id](int vid, const Voice&) { return vid != id; });
}

void AudioEngine::stopAllExcept(const std::vector<int>& ids) {
    stopWhere([&ids](int vid, const Voice&) { return std::find(ids.begin(), ids.end(), vid) == ids.end(); });
}

void AudioEngine::pauseAll() { pauseAllExcept(INVALID_AUDIO_ID); }

void AudioEngine::resumeAll() { resumeAllExcept(INVALID_AUDIO_ID); }

void AudioEngine::pauseAllExcept(int id) {
    std::lock_guard<std::mutex> lock(_mutex);
    for (auto& kv : _voices) {
        if (kv.first != id) kv.second.paused = kv.second.mix.paused = true;
    }
}

void AudioEngine::resumeAllExcept(int id) {
    std::lock_guard<std::mutex> lock(_mutex);
    for (auto& kv : _voices) {
        if (kv.first != id) kv.second.paused = kv.second.mix.paused = false;
    }
}

// The callback is not run here, even for a missing file: deliver() queues it, from this thread or
// the worker, and tick() runs it. Capturing `this` holds because the destructor joins the worker
// before the members go.
void AudioEngine::preload(const std::string& path, std::function<void(bool)> callback) {
    auto deliver = [this, cb = std::move(callback)](bool ok) {
        std::lock_guard<std::mutex> lock(_callbackMutex);
        _callbacks.emplace_back(cb, ok);
    };
    std::string full = resolve(path);
    if (full.empty()) {
        Log::print(LOG_ERROR, kTag, "cannot preload %s: file not found", path.c_str());
        deliver(false);
        return;
    }
    _cache->preload(full, [path, deliver](bool ok) {
        if (!ok) Log::print(LOG_ERROR, kTag, "cannot preload %s: not a playable MP3", path.c_str());
        deliver(ok);
    });
}

void AudioEngine::uncache(const std::string& path) {
    std::string full;
    {
        std::lock_guard<std::mutex> lock(_pathMutex);
        auto it = _resolved.find(path);
        if (it != _resolved.end()) full = it->second;
    }
    // A path that play() or preload() has not resolved yet is looked up now.
    if (full.empty()) full = FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty()) return;
    // Compares full paths, so sounds started under another name for this file stop too.
    stopWhere([&full](int, const Voice& v) { return v.fullPath == full; });
    _cache->remove(full);
}

void AudioEngine::uncacheAll() {
    stopAll();
    _cache->clear();
}

float AudioEngine::getDuration(int id) const {
    std::lock_guard<std::mutex> lock(_mutex);
    const Voice* v = findLive(id);
    return v ? static_cast<float>(v->mix.pcm->durationSeconds()) : -1.0f;
}

float AudioEngine::getDurationForPath(const std::string& path) const {
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty()) return -1.0f;
    // Only peeks, so a file not decoded yet gives -1 instead of a wait.
    auto pcm = _cache->peek(full);
    return pcm ? static_cast<float>(pcm->durationSeconds()) : -1.0f;
}

float AudioEngine::getCurrentTime(int id) const {
    std::lock_guard<std::mutex> lock(_mutex);
    const Voice* v = findLive(id);
    return v ? static_cast<float>(static_cast<double>(v->mix.position) / AudioMixer::kOutputRate) : -1.0f;
}

bool AudioEngine::isLoop(int id) const {
    std::lock_guard<std::mutex> lock(_mutex);
    const Voice* v = findLive(id);
    return v && v->mix.loop;
}

int AudioEngine::getLiveCount() const {
    std::lock_guard<std::mutex> lock(_mutex);
    int n = 0;
    // Paused voices count; finished ones awaiting tick() do not.
    for (const auto& kv : _voices) n += kv.second.mix.finished ? 0 : 1;
    return n;
}

std::vector<float> AudioEngine::getLastMixedBuffer() const {
    return _silent ? _silent->lastBuffer() : std::vector<float>();
}

void AudioEngine::render(float* out, size_t frames) {
    // Held through the mix: _mixList points into _voices, and a stop() meanwhile would erase a
    // voice in use.
    std::lock_guard<std::mutex> lock(_mutex);
    _mixList.clear();
    for (auto& kv : _voices) {
        Voice& v = kv.second;
        if (v.mix.finished) continue;
        _mixList.push_back(&v.mix);
        if (!v.paused) v.started = true;
    }
    AudioMixer::mix(_mixList.data(), _mixList.size(), out, frames);
}

void AudioEngine::tick(float dt) {
    if (_silent) _silent->advance(static_cast<double>(dt));
    // Ended sounds are dropped here, on the main thread, not in the device's callback.
    stopWhere([](int, const Voice& v) { return v.mix.finished; });

    std::vector<std::pair<std::function<void(bool)>, bool>> ready;
    {
        std::lock_guard<std::mutex> lock(_callbackMutex);
        // Swapped out so that callbacks run without the lock; one that calls preload() again can
        // queue its result, which waits for the next tick().
        ready.swap(_callbacks);
    }
    for (auto& cb : ready) {
        if (cb.first) cb.first(cb.second);
    }
}

}  // namespace engine
