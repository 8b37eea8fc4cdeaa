#pragma once
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/audio/AudioCache.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSink.h"

namespace engine {

class SilentAudioSink;

// The audio player for effects and music (music is a looped sound).
//
// Ids: every successful `play` returns a new id >= 0, larger than all before
// it and never reused in the process (not even by a new player); -1 (INVALID_AUDIO_ID) when the file cannot be played,
// with a log line. Operations on an unknown id are ignored.
//
// States (`getState`): -1 unknown id (never played, stopped, or ended by
// itself), 0 starting (played, no sound mixed yet), 1 playing, 2 paused.
// A sound that ends by itself reads -1 from the mix in which it ran out.
//
// Volumes: each sound has its own volume (clamped to 0..1) and the player one
// effect factor (0..1, 1 at start). A sound's audible volume is fixed when it
// is started or set: own × the factor of that moment, or own alone when it
// was started or last set with the absolute flag.
//  - setVolume(id, v, absolute): own = v; audible = v, or v × current factor.
//  - setAllVolume(factor, exceptId): factor stored, then every live sound but
//    exceptId gets audible = own × factor and loses its absolute flag.
//  - setFactor(factor): only stores the factor; live sounds keep their audible
//    volume, sounds started (or set without absolute) afterwards use it.
//
// Pausing: pause/pauseAll/pauseAllExcept act on starting and playing sounds;
// resume/resumeAll/resumeAllExcept on paused ones (resumeAll also resumes a
// sound that was paused on its own before pauseAll). A paused sound keeps its
// place and its volume.
//
// Time: with the silent sink, sound time advances only in frameTick, by exactly
// the frame's dt (fractions of a sample carried); with the SDL sink the device
// pulls sound on its own thread and frameTick only reaps ended sounds and runs
// preload callbacks. Files are MP3, resolved through FileUtils' search paths,
// decoded once and cached at 44100 Hz (resampled when they differ); the mix
// is 44100 Hz stereo float clipped to [-1, 1].
//
// Threads: the game calls it from the main thread; the SDL audio thread pulls
// under the player's lock.
class AudioEngine : public AudioSink::Source {
public:
    static constexpr int INVALID_AUDIO_ID = -1;
    enum State { STATE_UNKNOWN = -1, STATE_STARTING = 0, STATE_PLAYING = 1, STATE_PAUSED = 2 };
    using SinkKind = AudioSink::Kind;

    // Created on first use with the sink chosen by setSinkKind, or else by the
    // environment (PEMBERLO_AUDIO=sdl|silent), or else silent. An SDL sink that
    // cannot open falls back to silent with a log line.
    static AudioEngine* getInstance();
    // Stops every sound and frees all decoded data; pending preload callbacks are dropped.
    static void destroyInstance();
    // Called by the director once per frame (dt in seconds); does nothing when no player exists.
    static void frameTick(float dt);

    // Chooses the sink of the next player created (a live player switches at
    // once); wins over PEMBERLO_AUDIO, so a window host passes
    // sinkKindFromEnvironment(SinkKind::Sdl) to let the variable silence it.
    static void setSinkKind(SinkKind kind);
    // PEMBERLO_AUDIO's choice ("sdl" or "silent"), or `fallback` when unset or unknown.
    static SinkKind sinkKindFromEnvironment(SinkKind fallback);
    // The sink in use (silent after a failed SDL open).
    SinkKind getSinkKind() const;

    // Starts `path` (volume clamped to 0..1); returns its id or -1.
    int play(const std::string& path, bool loop = false, float volume = 1.0f, bool absolute = false);
    void stop(int id);
    void pause(int id);
    void resume(int id);
    int getState(int id) const;

    // Own volume (0 for an unknown id).
    float getVolume(int id) const;
    void setVolume(int id, float volume, bool absolute = false);
    // The gain the mixer applies now (0 for an unknown id).
    float getAudibleVolume(int id) const;
    void setAllVolume(float factor, int exceptId = INVALID_AUDIO_ID);
    void setFactor(float factor);
    float getFactor() const;

    void stopAll();
    void stopAllExcept(int id);
    void stopAllExcept(const std::vector<int>& ids);
    void pauseAll();
    void resumeAll();
    void pauseAllExcept(int id);
    void resumeAllExcept(int id);

    // Decodes `path` ahead of its first play on a worker thread; `callback(ok)`
    // runs on the main thread in a later frameTick (also when already cached).
    void preload(const std::string& path, std::function<void(bool)> callback = nullptr);
    // Stops every sound of the file and frees its decoded data.
    void uncache(const std::string& path);
    // Stops every sound and frees all decoded data.
    void uncacheAll();

    // Seconds; -1 for an unknown id.
    float getDuration(int id) const;
    // Seconds once the file is decoded, else -1.
    float getDurationForPath(const std::string& path) const;
    // Seconds into the sound (within one pass for a looping sound); -1 for an unknown id.
    float getCurrentTime(int id) const;
    bool isLoop(int id) const;
    // Sounds that are starting, playing or paused.
    int getLiveCount() const;

    // The frames the silent sink mixed in the last frameTick that mixed any
    // (interleaved stereo); empty with the SDL sink.
    std::vector<float> getLastMixedBuffer() const;

    // Mixes the next `frames` frames into `out` and advances the sounds (the sinks call it).
    void render(float* out, size_t frames) override;

private:
    struct Voice {
        MixVoice mix;
        std::string fullPath;
        float ownVolume = 1.0f;
        bool absolute = false;
        float appliedFactor = 1.0f;  // the factor when the audible volume was last fixed
        bool paused = false;
        bool started = false;        // some of it has been mixed
    };

    AudioEngine();
    ~AudioEngine() override;
    void openSink(SinkKind kind);
    void tick(float dt);
    std::string resolve(const std::string& path) const;
    // Live voice or null; call with the lock held.
    Voice* findLive(int id);
    const Voice* findLive(int id) const;
    static void applyGain(Voice& v);
    template <typename Pred>
    void stopWhere(Pred pred);

    mutable std::mutex _mutex;  // voices, factor, ids (the SDL thread renders under it)
    std::map<int, Voice> _voices;
    std::vector<MixVoice*> _mixList;  // reused by render
    float _factor = 1.0f;

    // Requested path -> full path, so uncache finds a file even once it is gone from disk.
    mutable std::mutex _pathMutex;
    mutable std::unordered_map<std::string, std::string> _resolved;

    std::mutex _callbackMutex;
    std::vector<std::pair<std::function<void(bool)>, bool>> _callbacks;  // run by frameTick

    std::unique_ptr<AudioCache> _cache;
    std::unique_ptr<AudioSink> _sink;
    SilentAudioSink* _silent = nullptr;  // _sink when it is the silent one

    static std::atomic<AudioEngine*> s_instance;
    // Process-wide, so an id kept across a player's destruction never names a new sound.
    static long long s_nextId;
    static std::optional<SinkKind> s_requestedKind;
};

}  // namespace engine
