#pragma once
#include "engine/base/Ref.h"

// The two one-shot timers that talk to the Java part 2 s after a start or
// after a long absence. Held by value in GameApp; main thread.
class GameAppTimer : public engine::Ref {
public:
    static constexpr float DELAY_SECONDS = 2.0f;
    static constexpr const char* START_KEY = "onSessionStartTimer";
    static constexpr const char* RESUME_KEY = "onSessionResumeTimer";

    ~GameAppTimer() override;

    void sessionStart();
    void sessionResume();
    void onSessionStartTimer(float dt);
    void onSessionResumeTimer(float dt);

private:
    void schedule(void (GameAppTimer::*callback)(float), const char* key);
    // What both timers send: the more-games data and the start-up rating check.
    void sendSessionData();
};
