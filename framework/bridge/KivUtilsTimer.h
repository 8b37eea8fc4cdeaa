#pragma once
#include <functional>

#include "engine/base/Ref.h"

// The bridge's scheduler target: deferred Java results, KivUtils::delayExecute
// and the effect volume fades run under it. One object for the process
// (KivUtils::s_utilsTimer), made with one reference and never released; as
// no node, it is never paused.
class KivUtilsTimer : public engine::Ref {
public:
    KivUtilsTimer();
    ~KivUtilsTimer() override;

    // The process's timer, created on first use.
    static KivUtilsTimer* getInstance();

    // Schedules onTimer once for the next frame (two calls in a frame: one run).
    void start();
    // Delivers the waiting bridge result to the pending callback.
    void onTimer(float dt);
    // Runs `fn` once after `delay` seconds, under the key "_utilsTimer<count>".
    void execute(float delay, const std::function<void(float)>& fn);

    // `execute` on the process's timer.
    static void delayExecute(float delay, const std::function<void(float)>& fn);
};
