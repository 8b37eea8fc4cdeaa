// Effect volume fades: per-frame steps on the bridge's timer object.
#include <memory>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "framework/bridge/KivUtils.h"
#include "framework/bridge/KivUtilsTimer.h"

using engine::AudioEngine;

// Fades a sound's volume in linear steps driven by the scheduler. setEffectVolumeFadeTo packs a
// request into a shared record, names it with a key built from this counter and schedules stepFade
// on the one timer object. When the duration is used up, stepFade sets the exact target, stops the
// sound if asked, calls done and unschedules itself by that key. breakEffectVolumeFade removes the
// step early, so neither the stop nor done happens.
int KivUtils::s_effectFadeCount = 0;

namespace {

struct EffectFade {
    std::string key;
    int id = AudioEngine::INVALID_AUDIO_ID;
    float duration = 0.0f;
    float target = 0.0f;
    bool stopAtEnd = false;
    std::function<void()> done;
    bool started = false;  // the start volume has been read
    float startVolume = 0.0f;
    float elapsed = 0.0f;  // seconds since the first step
};

void stepFade(EffectFade& fade, float dt) {
    AudioEngine* audio = AudioEngine::getInstance();
    if (!fade.started) {
        // The first step only reads where the sound is; its dt is not counted.
        fade.started = true;
        fade.startVolume = audio->getVolume(fade.id);
    } else {
        fade.elapsed += dt;
    }
    // A duration of zero or less fails this test on the first step, so the target is set at once
    // and nothing is divided by zero.
    if (fade.elapsed < fade.duration) {
        // From volume 1.0 to 0.0 over 2 s, 0.5 s gives 1.0 + 0.25 * -1.0 = 0.75.
        audio->setVolume(fade.id, fade.startVolume + fade.elapsed / fade.duration * (fade.target - fade.startVolume),
                         false);
        return;
    }
    audio->setVolume(fade.id, fade.target, false);
    // Without the first test, an invalid id would match the music id whenever that is invalid too.
    if (fade.id != AudioEngine::INVALID_AUDIO_ID && fade.id == KivUtils::s_bgMusicEffectId) {
        KivUtils::s_bgMusicVolume = fade.target;
        if (fade.stopAtEnd) KivUtils::stopBackgroundMusic();
    } else if (fade.stopAtEnd) {
        audio->stop(fade.id);
    }
    if (fade.done) fade.done();
    engine::Director::getInstance()->getScheduler()->unschedule(fade.key, KivUtils::s_utilsTimer);
}

}  // namespace

std::string KivUtils::setEffectVolumeFadeTo(int id, float duration, float target, float delay, bool stopAtEnd,
                                            const std::function<void()>& done) {
    ++s_effectFadeCount;
    auto fade = std::make_shared<EffectFade>();
    fade->key = "_effectTimer";
    stringAddInt(fade->key, s_effectFadeCount, 1);
    fade->id = id;
    fade->duration = duration;
    fade->target = target;
    fade->stopAtEnd = stopAtEnd;
    fade->done = done;
    // The timer object may not exist yet when no start() ran.
    KivUtilsTimer* timer = KivUtilsTimer::getInstance();
    // The lambda shares ownership of the record, which keeps it alive between steps. The start
    // volume is read after the delay, not now.
    engine::Director::getInstance()->getScheduler()->schedule([fade](float dt) { stepFade(*fade, dt); }, timer, 0.0f,
                                                              engine::Scheduler::REPEAT_FOREVER, delay, false,
                                                              fade->key);
    return fade->key;
}

std::string KivUtils::stopEffectFadeOut(int id, float duration, float delay, const std::function<void()>& done) {
    return setEffectVolumeFadeTo(id, duration, 0.0f, delay, true, done);
}

void KivUtils::breakEffectVolumeFade(const std::string& key) {
    if (!s_utilsTimer) return;
    engine::Director::getInstance()->getScheduler()->unschedule(key, s_utilsTimer);
}
