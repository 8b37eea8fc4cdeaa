// The sound layer of KivUtils: the effect registry, the music track and the
// two persistent mute switches, on the engine's audio player.
#include <algorithm>
#include <cstdarg>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "framework/bridge/KivUtils.h"

using engine::AudioEngine;

std::vector<std::string> KivUtils::s_effectKeyVector;
std::vector<std::string> KivUtils::s_effectVector;
int KivUtils::s_bgMusicMute = -1;
int KivUtils::s_effectMute = -1;
std::string KivUtils::s_currentBGMusic;
int KivUtils::s_bgMusicEffectId = -1;
bool KivUtils::s_bgMusicIsPlaying = false;
float KivUtils::s_bgMusicVolume = 1.0f;
bool KivUtils::s_volume0Mute = true;

namespace {
AudioEngine* audio() { return AudioEngine::getInstance(); }
}  // namespace

// ---- registry ----

std::string KivUtils::getEffectKeyByFileName(const std::string& path) {
    // The key is the text between the last slash and the last dot: "sounds/click.mp3" gives start
    // 7 and end 12, so "click". Only the last dot counts, so "a.b.mp3" gives "a.b".
    size_t slash = path.rfind('/');
    size_t start = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = path.rfind('.');
    size_t end = dot == std::string::npos ? path.size() : dot;
    // The last dot can belong to a folder name: in "a.b/click" the dot is at 1 but the name starts
    // at 4, so everything after the slash is the key.
    if (end < start) return path.substr(start);
    return path.substr(start, end - start);
}

void KivUtils::addEffect(const char* key, const char* path) {
    if (!key || !path) return;
    // A missing file is logged and left out of the registry, so its key later resolves to -1 and
    // plays nothing.
    if (!engine::FileUtils::getInstance()->isFileExist(path)) {
        KIVLOG("WARNING addEffect: Not found sound file: %s", path);
        return;
    }
    // Both vectors grow together, so one index names a key and its path. A repeated key is not
    // refused here: it adds a second pair, and lookups by key return the earlier one.
    s_effectKeyVector.push_back(key);
    s_effectVector.push_back(path);
    audio()->preload(path);
}

void KivUtils::addEffect(const char* path) {
    if (!path) return;
    addEffect(getEffectKeyByFileName(path).c_str(), path);
}

void KivUtils::addEffectOnce(const char* path) {
    if (!path) return;
    std::string key = getEffectKeyByFileName(path);
    // The key, not the path, decides whether the effect is already there: once "ui/click.mp3" is
    // registered, "fx/click.mp3" is skipped, as both reduce to "click".
    if (getEffectIndexByKey(key.c_str()) < 0) addEffect(key.c_str(), path);
}

// Linear search giving the first match, or -1 for a null or unknown key. An index holds only until
// clearAllEffectExcept erases an earlier pair and shifts the rest down.
int KivUtils::getEffectIndexByKey(const char* key) {
    if (!key) return -1;
    auto it = std::find(s_effectKeyVector.begin(), s_effectKeyVector.end(), key);
    return it == s_effectKeyVector.end() ? -1 : static_cast<int>(it - s_effectKeyVector.begin());
}

std::string KivUtils::getEffectFileNameByKey(const char* key) {
    int i = getEffectIndexByKey(key);
    return i < 0 ? std::string() : s_effectVector[static_cast<size_t>(i)];
}

// Uncaches the sound but leaves its registry entry, so the key still resolves to the path and can
// be played again.
void KivUtils::releaseEffect(const char* path) {
    if (path) audio()->uncache(path);
}

void KivUtils::releaseEffectByKey(const char* key) {
    int i = getEffectIndexByKey(key);
    if (i >= 0) audio()->uncache(s_effectVector[static_cast<size_t>(i)]);
}

void KivUtils::clearAllEffectExcept(const std::vector<std::string>& keep) {
    // Key and path of one registration share an index; both go together, so
    // the vectors stay aligned whatever key a path was registered under.
    size_t i = 0;
    while (i < s_effectVector.size()) {
        const std::string& path = s_effectVector[i];
        if (std::find(keep.begin(), keep.end(), path) != keep.end()) {
            ++i;
            continue;
        }
        // The path is a reference into the vector, so it must be used before the erase. The index
        // then stays put because the next pair slides into its place: with a, b, c and only b
        // kept, a goes at 0, b is passed at 0 and c goes at 1.
        audio()->uncache(path);
        s_effectVector.erase(s_effectVector.begin() + static_cast<std::ptrdiff_t>(i));
        s_effectKeyVector.erase(s_effectKeyVector.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// The argument list must end with a null pointer of pointer type, since the loop reads each
// argument as a const char* until it meets one. A null first argument keeps nothing.
void KivUtils::clearAllEffectExcept(const char* path, ...) {
    std::vector<std::string> keep;
    if (path) {
        keep.push_back(path);
        va_list args;
        va_start(args, path);
        for (const char* p = va_arg(args, const char*); p; p = va_arg(args, const char*)) keep.push_back(p);
        va_end(args);
    }
    clearAllEffectExcept(keep);
}

void KivUtils::clearEffect() { clearAllEffectExcept(std::vector<std::string>()); }

void KivUtils::clearAllEffect() { clearAllEffectExcept(std::vector<std::string>()); }

// ---- effects ----

int KivUtils::playEffect(const char* key, bool loop, float volume) {
    return playEffectByIndex(getEffectIndexByKey(key), loop, volume);
}

int KivUtils::playEffectByIndex(int index, bool loop, float volume) {
    if (getIsEffectMute()) audio()->setFactor(0.0f);
    return playEffectForceByIndex(index, loop, volume);
}

int KivUtils::playEffectForce(const char* key, bool loop, float volume) {
    return playEffectForceByIndex(getEffectIndexByKey(key), loop, volume);
}

int KivUtils::playEffectForceByIndex(int index, bool loop, float volume) {
    // An unknown key arrives here as -1, so this range check is what turns it into
    // INVALID_AUDIO_ID for the play calls by key as well.
    if (index < 0 || static_cast<size_t>(index) >= s_effectVector.size()) return AudioEngine::INVALID_AUDIO_ID;
    return audio()->play(s_effectVector[static_cast<size_t>(index)], loop, volume, false);
}

void KivUtils::stopEffect(int id) { audio()->stop(id); }

void KivUtils::pauseEffect(int id) { audio()->pause(id); }

void KivUtils::resumeEffect(int id) { audio()->resume(id); }

// Effects and music share one player, so the group calls pass the music's id as the exception to
// leave the track untouched.
void KivUtils::stopAllEffect() { audio()->stopAllExcept(s_bgMusicEffectId); }

void KivUtils::pauseAllEffect() { audio()->pauseAllExcept(s_bgMusicEffectId); }

void KivUtils::resumeAllEffect() { audio()->resumeAllExcept(s_bgMusicEffectId); }

void KivUtils::stopAllEffectExcept(const std::vector<int>& ids) {
    // Works on a copy so that the music id can be added without changing the caller's list.
    std::vector<int> keep(ids);
    keep.push_back(s_bgMusicEffectId);
    audio()->stopAllExcept(keep);
}

void KivUtils::stopAllEffectExcept(int id, ...) {
    std::vector<int> keep{id};
    va_list args;
    va_start(args, id);
    // Zero ends the list, so an id of 0 can be kept only as the first argument.
    for (int next = va_arg(args, int); next != 0; next = va_arg(args, int)) keep.push_back(next);
    va_end(args);
    stopAllEffectExcept(keep);
}

bool KivUtils::isEffectPlaying(int id) {
    int s = audio()->getState(id);
    return s == AudioEngine::STATE_STARTING || s == AudioEngine::STATE_PLAYING;
}

bool KivUtils::isEffectPaused(int id) { return audio()->getState(id) == AudioEngine::STATE_PAUSED; }

// Every state but unknown counts, so a sound that is still starting is included.
bool KivUtils::isEffectPlayingOrPaused(int id) { return audio()->getState(id) != AudioEngine::STATE_UNKNOWN; }

// ---- background music ----

namespace {

// A track is minutes of sound: once it stops it is not kept decoded (the loading
// screen decodes the next scene's ahead, as a device's player streams it).
void releaseMusic(const std::string& path) {
    if (!path.empty()) audio()->uncache(path);
}

}  // namespace

int KivUtils::playBackgroundMusic(const char* path, float volume) {
    if (!path) return AudioEngine::INVALID_AUDIO_ID;
    // Asking for the track that is already live returns its id without restarting it, and the
    // volume argument is then ignored. A paused track counts as live too.
    if (s_currentBGMusic == path && s_bgMusicEffectId != AudioEngine::INVALID_AUDIO_ID &&
        audio()->getState(s_bgMusicEffectId) != AudioEngine::STATE_UNKNOWN) {
        return s_bgMusicEffectId;
    }
    // The old path is copied before being overwritten, as it is needed after the stop to release
    // the old track.
    const std::string previous = s_currentBGMusic;
    s_currentBGMusic = path;
    s_bgMusicIsPlaying = true;
    s_bgMusicVolume = volume;
    bool muted = getIsBGMusicMute();
    if (s_bgMusicEffectId != AudioEngine::INVALID_AUDIO_ID) audio()->stop(s_bgMusicEffectId);
    // Restarting the same path keeps its cached data, which the play below can use; only a
    // different previous track is uncached.
    if (previous != path) releaseMusic(previous);
    // A muted track is still started, at volume 0, so that unmuting can bring it back by setting
    // the volume alone.
    s_bgMusicEffectId = audio()->play(path, true, muted ? 0.0f : volume, true);
    return s_bgMusicEffectId;
}

void KivUtils::stopBackgroundMusic() {
    if (s_bgMusicEffectId != AudioEngine::INVALID_AUDIO_ID) audio()->stop(s_bgMusicEffectId);
    s_bgMusicEffectId = AudioEngine::INVALID_AUDIO_ID;
    s_bgMusicIsPlaying = false;
    // The path is needed for the release, so it is cleared last. With it empty, the next
    // playBackgroundMusic cannot match the old track.
    releaseMusic(s_currentBGMusic);
    s_currentBGMusic.clear();
}

void KivUtils::setBackgroundMusicVolume(float volume) {
    // Stored before the mute check, so a volume set while muted takes effect on unmuting: setting
    // 0.4 changes nothing audible now, and setIsBGMusicMute(false) then applies 0.4.
    s_bgMusicVolume = volume;
    if (getIsBGMusicMute()) return;
    if (s_bgMusicEffectId != AudioEngine::INVALID_AUDIO_ID) audio()->setVolume(s_bgMusicEffectId, volume, true);
}

float KivUtils::getBackgroundMusicVolume() { return s_bgMusicVolume; }

// The playing flag stays true during a pause, so a mute change still reaches the paused track's
// volume.
void KivUtils::pauseBackgroundMusic() {
    if (s_bgMusicEffectId != AudioEngine::INVALID_AUDIO_ID) audio()->pause(s_bgMusicEffectId);
}

void KivUtils::resumeBackgroundMusic() {
    if (s_bgMusicEffectId != AudioEngine::INVALID_AUDIO_ID) audio()->resume(s_bgMusicEffectId);
}

int KivUtils::getBackgroundMusicId() { return s_bgMusicEffectId; }

// ---- mute and global sound ----

bool KivUtils::getIsBGMusicMute() {
    // -1 means not read yet: the stored setting is fetched on first use and cached from then on,
    // with 0 (not muted) as the default.
    if (s_bgMusicMute == -1) s_bgMusicMute = engine::UserDefault::getInstance()->getIntegerForKey("isBGMusicMute", 0);
    return s_bgMusicMute == 1;
}

bool KivUtils::getIsEffectMute() {
    if (s_effectMute == -1) s_effectMute = engine::UserDefault::getInstance()->getIntegerForKey("isEffectMute", 0);
    return s_effectMute == 1;
}

void KivUtils::setIsBGMusicMute(bool mute) {
    int m = mute ? 1 : 0;
    // Before the first read the cached value is -1, which equals neither 0 nor 1, so an early call
    // always writes the setting through.
    if (m == s_bgMusicMute) return;
    s_bgMusicMute = m;
    engine::UserDefault* ud = engine::UserDefault::getInstance();
    ud->setIntegerForKey("isBGMusicMute", m);
    ud->flush();
    if (s_bgMusicIsPlaying && s_bgMusicEffectId != AudioEngine::INVALID_AUDIO_ID)
        audio()->setVolume(s_bgMusicEffectId, mute ? 0.0f : s_bgMusicVolume, true);
}

void KivUtils::setIsEffectMute(bool mute) {
    int m = mute ? 1 : 0;
    if (m == s_effectMute) return;
    s_effectMute = m;
    engine::UserDefault* ud = engine::UserDefault::getInstance();
    ud->setIntegerForKey("isEffectMute", m);
    ud->flush();
    // The music's id is passed as the exception because the track follows its own switch.
    audio()->setAllVolume(mute ? 0.0f : 1.0f, s_bgMusicEffectId);
}

void KivUtils::setVolume0ToMute(bool on) { s_volume0Mute = on; }

// Silences by volume only, so sounds keep running. Passing the invalid id exempts nothing, which
// brings the music down too.
void KivUtils::pauseGameSound() { audio()->setAllVolume(0.0f, AudioEngine::INVALID_AUDIO_ID); }

void KivUtils::resumeGameSound() {
    // Music and effects are restored separately, each only if its own switch is off, so a muted
    // group stays silent after the resume.
    if (!getIsBGMusicMute() && s_bgMusicEffectId != AudioEngine::INVALID_AUDIO_ID)
        audio()->setVolume(s_bgMusicEffectId, s_bgMusicVolume, true);
    if (!getIsEffectMute()) audio()->setAllVolume(1.0f, s_bgMusicEffectId);
}

// Unlike pauseAllEffect this has no exception, so the music is paused along with the effects.
void KivUtils::pauseSound3x() { audio()->pauseAll(); }

void KivUtils::resumeSound() { audio()->resumeAll(); }
