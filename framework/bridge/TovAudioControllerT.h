#pragma once
#include <cstdarg>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "framework/bridge/ConParam.h"
#include "framework/bridge/KivUtils.h"

// The table template and the sound row type belong to the configuration
// layer, above this one: they are only named here and used where the
// controller is instantiated (TovAudioControllerT<SoundTemplate>).
template <class T>
class ConfigDataTemplate;
struct SoundTemplate;

// Whether `key` is a row of the sound table (builds the table; inserts nothing).
template <class T = SoundTemplate>
bool isSoundKeyDefined(const std::string& key) {
    return ConfigDataTemplate<T>::contains(key);
}

// Plays sound keys of a table of rows T (files joined by ':', pick mode,
// duration, delay, loop, exclusions, volume) through the KivUtils effect
// registry, with per-key play state and a 0.1 s tick that starts delayed
// sounds and cuts off timed ones. Main thread only.
//
// Rows are read during a call only; a record keeps copies, so a table rebuild
// (language change) never leaves the controller holding a freed row.
template <class T>
class TovAudioControllerT : public engine::Ref {
public:
    using ParamMap = std::map<std::string, std::unique_ptr<ConParam>>;

    TovAudioControllerT() = default;
    ~TovAudioControllerT() override;
    TovAudioControllerT(const TovAudioControllerT&) = delete;
    TovAudioControllerT& operator=(const TovAudioControllerT&) = delete;

    // Plays the key with its row's timing; -1 for a key not in the table.
    int play(const std::string& key);
    // Plays the key with explicit timing (seconds; 0 = none). A null row means
    // the key's own row. Returns the started sound's id; for a delayed play the
    // key's previous id (-1 when none); -1 when refused or nothing can play.
    int play(const std::string& key, float duration, float delay, bool loop, const T* row, float volume);

    // preloadOne of every key of `group` ("Common", "P008").
    void preload(const std::string& group);
    // Creates the key's record and registers its files, once per key; a key
    // not in the table is left alone.
    void preloadOne(const std::string& key);
    // The file to play for the key now, advancing its pick; "" for a key not in
    // the table (null row) or a row without files.
    std::string getSoundFilePath(const std::string& key, const T* row);
    // The key's record, created with default values when it has none.
    ConParam* getFreeConParam(const std::string& key);

    // Appends the pieces of `text` between occurrences of `separator`; empty
    // pieces count ("a::b" gives a, "", b; "" gives one empty piece).
    static void split(const std::string& text, const std::string& separator, std::vector<std::string>& out);

    // Stops every sound but those of the listed keys and the music; unlisted
    // keys lose any pending delay or time limit. The list ends with a null
    // pointer; a null first argument lists no key.
    void stopAllExcept(const char* key, ...);
    void stopAllExcept(const std::vector<std::string>& keys);
    // Stops the key's sound and ends its play (a pending delay or time limit with it); a key
    // never played is left alone.
    void stop(const std::string& key);
    // Forgets every unlisted key, unregisters every effect file not used by a
    // listed key, and forgets all file uses and picks. Same list convention.
    void clearAllExcept(const std::vector<std::string>& keys);
    void clearAllExcept(const char* key, ...);

    // A timed key counts as playing until the tick cuts it off; any other key
    // while the player reports its last sound starting or playing.
    bool isPlaying(const std::string& key);

    // The scheduled step; dt in seconds since the last tick.
    void tick(float dt);

    // Read access to the state.
    const ParamMap& getParams() const { return _params; }
    // The key's record or null (creates nothing).
    const ConParam* findConParam(const std::string& key) const;
    const std::map<std::string, int>& getFileUses() const { return _fileUses; }
    const std::map<std::string, int>& getLastPicks() const { return _lastPick; }
    bool isTickScheduled() const { return _tickScheduled; }

    // Scheduler key of the tick (the controller is the target).
    static constexpr const char* kTickKey = "TovAudioControllerTick";
    static constexpr float kTickInterval = 0.1f;  // seconds

private:
    void scheduleTick();
    std::string pickFile(const std::string& key, const std::vector<std::string>& files, const std::string& pickMode);
    static std::vector<std::string> collectKeys(const char* first, va_list args);
    static bool listed(const std::vector<std::string>& keys, const std::string& key);

    ParamMap _params;                      // per-key state
    std::map<std::string, int> _fileUses;  // path -> occurrences in preloaded keys' file lists
    std::map<std::string, int> _lastPick;  // key -> index of the file last chosen
    bool _tickScheduled = false;
    // Retained, so the tick can be unscheduled even after the director is gone.
    engine::Scheduler* _scheduler = nullptr;
};

// ---- implementation ----

template <class T>
TovAudioControllerT<T>::~TovAudioControllerT() {
    if (_scheduler) {
        _scheduler->unschedule(kTickKey, this);
        _scheduler->release();
        _scheduler = nullptr;
    }
}

template <class T>
void TovAudioControllerT<T>::scheduleTick() {
    // A controller outlives directors (the game's is a static): the tick moves
    // to the scheduler of the director that runs now.
    engine::Scheduler* current = engine::Director::getInstance()->getScheduler();
    if (_tickScheduled && current == _scheduler) return;
    if (!_tickScheduled) KivUtils::randomize();
    _tickScheduled = true;
    if (_scheduler) {
        _scheduler->unschedule(kTickKey, this);
        _scheduler->release();
    }
    _scheduler = current;
    _scheduler->retain();
    _scheduler->schedule([this](float dt) { tick(dt); }, this, kTickInterval, engine::Scheduler::REPEAT_FOREVER, 0.0f,
                         false, kTickKey);
}

template <class T>
int TovAudioControllerT<T>::play(const std::string& key) {
    const T* row = ConfigDataTemplate<T>::find(key);
    if (!row) return -1;
    return play(key, row->duration, row->delay, row->loop, row, row->volume);
}

template <class T>
int TovAudioControllerT<T>::play(const std::string& key, float duration, float delay, bool loop, const T* row,
                                 float volume) {
    scheduleTick();
    if (!row) {
        row = ConfigDataTemplate<T>::find(key);
        if (!row) return -1;
    }
    // Copied before anything else reads the table.
    const std::vector<std::string> files = row->fileList();
    const std::string pickMode = row->pickMode;
    const std::vector<std::string> exclusions = row->exclusionList();
    row = nullptr;

    if (files.empty()) return -1;
    for (const std::string& other : exclusions) {
        auto it = _params.find(other);
        if (it == _params.end()) continue;
        if (it->second->state == ConParam::kStateTimed) return -1;
        if (KivUtils::isEffectPlayingOrPaused(it->second->audioId)) return -1;
    }

    preloadOne(key);
    const std::string path = pickFile(key, files, pickMode);

    ConParam* record = getFreeConParam(key);
    if (delay > 0)
        record->state = ConParam::kStateDelayed;
    else if (duration > 0)
        record->state = ConParam::kStateTimed;
    else
        record->state = ConParam::kStatePlain;
    record->effectKey = KivUtils::getEffectKeyByFileName(path);
    record->paused = false;
    record->loop = loop;
    record->duration = duration;
    record->delay = delay;
    record->volume = volume;

    if (record->state == ConParam::kStateDelayed) return record->audioId;
    record->audioId = KivUtils::playEffect(record->effectKey.c_str(), loop, volume);
    if (record->state == ConParam::kStatePlain) record->state = ConParam::kStateDone;
    return record->audioId;
}

template <class T>
void TovAudioControllerT<T>::preload(const std::string& group) {
    std::vector<std::string> keys;
    for (const T* row : *ConfigDataTemplate<T>::Lis(group))
        if (row) keys.push_back(row->key);
    for (const std::string& key : keys) preloadOne(key);
}

template <class T>
void TovAudioControllerT<T>::preloadOne(const std::string& key) {
    if (_params.count(key)) return;
    const T* row = ConfigDataTemplate<T>::find(key);
    if (!row) return;
    const std::vector<std::string> files = row->fileList();
    getFreeConParam(key);
    for (const std::string& path : files) {
        auto it = _fileUses.find(path);
        if (it == _fileUses.end()) {
            KivUtils::addEffect(path.c_str());
            it = _fileUses.emplace(path, 0).first;
        }
        ++it->second;
    }
}

template <class T>
std::string TovAudioControllerT<T>::getSoundFilePath(const std::string& key, const T* row) {
    if (!row) row = ConfigDataTemplate<T>::find(key);
    if (!row) return std::string();
    const std::vector<std::string> files = row->fileList();
    const std::string pickMode = row->pickMode;
    return pickFile(key, files, pickMode);
}

template <class T>
std::string TovAudioControllerT<T>::pickFile(const std::string& key, const std::vector<std::string>& files,
                                             const std::string& pickMode) {
    const int n = static_cast<int>(files.size());
    if (n == 0) return std::string();
    const int randomPick = engine::Random::randomInt(0, n - 1);

    if (pickMode == "Order") {
        auto it = _lastPick.find(key);
        if (it == _lastPick.end()) {
            _lastPick.emplace(key, 0);
            return files[0];
        }
        // A pick stored for a longer file list restarts at the first file.
        if (++it->second >= n || it->second < 0) it->second = 0;
        return files[static_cast<size_t>(it->second)];
    }

    if (pickMode == "NoRepetitionRandom") {
        auto it = _lastPick.find(key);
        if (it == _lastPick.end()) {
            _lastPick.emplace(key, randomPick);
            return files[static_cast<size_t>(randomPick)];
        }
        if (n < 2) return files[static_cast<size_t>(randomPick)];
        std::vector<int> candidates;
        for (int i = 0; i < n; ++i)
            if (i != it->second) candidates.push_back(i);
        const int choice = candidates[static_cast<size_t>(
            engine::Random::randomInt(0, static_cast<int>(candidates.size()) - 1))];
        it->second = choice;
        return files[static_cast<size_t>(choice)];
    }

    return files[static_cast<size_t>(randomPick)];
}

template <class T>
ConParam* TovAudioControllerT<T>::getFreeConParam(const std::string& key) {
    std::unique_ptr<ConParam>& slot = _params[key];
    if (!slot) slot = std::make_unique<ConParam>();
    return slot.get();
}

template <class T>
const ConParam* TovAudioControllerT<T>::findConParam(const std::string& key) const {
    auto it = _params.find(key);
    return it == _params.end() ? nullptr : it->second.get();
}

template <class T>
void TovAudioControllerT<T>::split(const std::string& text, const std::string& separator,
                                   std::vector<std::string>& out) {
    if (separator.empty()) {
        out.push_back(text);
        return;
    }
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
        out.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    out.push_back(text.substr(start));
}

template <class T>
std::vector<std::string> TovAudioControllerT<T>::collectKeys(const char* first, va_list args) {
    std::vector<std::string> keys;
    if (!first) return keys;
    keys.push_back(first);
    for (const char* k = va_arg(args, const char*); k; k = va_arg(args, const char*)) keys.push_back(k);
    return keys;
}

template <class T>
bool TovAudioControllerT<T>::listed(const std::vector<std::string>& keys, const std::string& key) {
    for (const std::string& k : keys)
        if (k == key) return true;
    return false;
}

template <class T>
void TovAudioControllerT<T>::stopAllExcept(const char* key, ...) {
    va_list args;
    va_start(args, key);
    const std::vector<std::string> keys = collectKeys(key, args);
    va_end(args);
    stopAllExcept(keys);
}

template <class T>
void TovAudioControllerT<T>::stopAllExcept(const std::vector<std::string>& keys) {
    std::vector<int> kept;
    for (auto& entry : _params) {
        ConParam* record = entry.second.get();
        if (listed(keys, entry.first)) {
            kept.push_back(record->audioId);
        } else {
            record->paused = false;
            record->state = ConParam::kStateDone;
        }
    }
    KivUtils::stopAllEffectExcept(kept);
}

template <class T>
void TovAudioControllerT<T>::stop(const std::string& key) {
    auto it = _params.find(key);
    if (it == _params.end()) return;
    ConParam* record = it->second.get();
    record->paused = false;
    record->state = ConParam::kStateDone;
    KivUtils::stopEffect(record->audioId);
}

template <class T>
void TovAudioControllerT<T>::clearAllExcept(const char* key, ...) {
    va_list args;
    va_start(args, key);
    const std::vector<std::string> keys = collectKeys(key, args);
    va_end(args);
    clearAllExcept(keys);
}

template <class T>
void TovAudioControllerT<T>::clearAllExcept(const std::vector<std::string>& keys) {
    std::vector<std::string> keep;
    for (const std::string& key : keys) {
        const T* row = ConfigDataTemplate<T>::find(key);
        if (!row) continue;
        for (const std::string& path : row->fileList()) keep.push_back(path);
    }
    for (auto it = _params.begin(); it != _params.end();) {
        if (listed(keys, it->first))
            ++it;
        else
            it = _params.erase(it);
    }
    KivUtils::clearAllEffectExcept(keep);
    _fileUses.clear();
    _lastPick.clear();
}

template <class T>
bool TovAudioControllerT<T>::isPlaying(const std::string& key) {
    const ConParam* record = findConParam(key);
    if (!record) return false;
    if (record->state == ConParam::kStateTimed) return !record->paused;
    return KivUtils::isEffectPlaying(record->audioId);
}

template <class T>
void TovAudioControllerT<T>::tick(float dt) {
    for (auto& entry : _params) {
        ConParam* record = entry.second.get();
        if (record->paused) continue;
        if (record->state == ConParam::kStateDelayed) {
            record->delay -= dt;
            if (record->delay <= 0) {
                record->audioId = KivUtils::playEffect(record->effectKey.c_str(), record->loop, record->volume);
                record->state = record->duration <= 0 ? ConParam::kStateDone : ConParam::kStateTimed;
            }
        } else if (record->state == ConParam::kStateTimed) {
            record->duration -= dt;
            if (record->duration < 0) {
                KivUtils::stopEffect(record->audioId);
                record->state = ConParam::kStateDone;
            }
        }
    }
}
