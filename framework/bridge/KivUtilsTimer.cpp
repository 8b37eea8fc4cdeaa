#include "framework/bridge/KivUtilsTimer.h"

#include <cstring>
#include <memory>
#include <string>

#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "framework/bridge/KivUtils.h"

namespace {
const char* const kOnTimerKey = "_utilsTimerResult";
}  // namespace

KivUtilsTimer::KivUtilsTimer() = default;
KivUtilsTimer::~KivUtilsTimer() = default;

KivUtilsTimer* KivUtilsTimer::getInstance() {
    if (!KivUtils::s_utilsTimer) KivUtils::s_utilsTimer = new KivUtilsTimer();
    return KivUtils::s_utilsTimer;
}

void KivUtilsTimer::start() {
    engine::Director::getInstance()->getScheduler()->schedule([this](float dt) { onTimer(dt); }, this, 0.0f, 0, 0.0f,
                                                              false, kOnTimerKey);
}

void KivUtilsTimer::onTimer(float) {
    // Take the result and a copy of the callback first: the callback may replace
    // or clear the slot, and a result arriving during the call waits for its own frame.
    std::unique_ptr<char[]> data(KivUtils::s_javaResultData);
    KivUtils::s_javaResultData = nullptr;
    if (!data || !KivUtils::s_pendingActionCallback) return;
    KivUtils::ActionCallback callback = KivUtils::s_pendingActionCallback;
    callback(KivUtils::s_javaResultParam, data.get());
}

void KivUtilsTimer::execute(float delay, const std::function<void(float)>& fn) {
    if (!fn) return;
    ++KivUtils::s_utilsTimerCount;
    std::string key = "_utilsTimer";
    KivUtils::stringAddInt(key, KivUtils::s_utilsTimerCount, 1);
    engine::Director::getInstance()->getScheduler()->schedule(fn, this, 0.0f, 0, delay, false, key);
}

void KivUtilsTimer::delayExecute(float delay, const std::function<void(float)>& fn) {
    getInstance()->execute(delay, fn);
}
