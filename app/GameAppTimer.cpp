/*
 * Runs the two delayed session messages: each public call puts a one-shot timer on the engine's
 * scheduler, and both timers end in sendSessionData.
 */
#include "app/GameAppTimer.h"

#include <string>

#include "app/GameApp.h"
#include "config/CommonTemplate.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "framework/bridge/KivUtils.h"

GameAppTimer::~GameAppTimer() {
    engine::Director* d = engine::Director::getInstance();
    if (d && d->getScheduler()) {
        // The scheduled lambdas hold this object's address, so a timer still pending must not
        // outlive it.
        d->getScheduler()->unschedule(START_KEY, this);
        d->getScheduler()->unschedule(RESUME_KEY, this);
    }
}

void GameAppTimer::sessionStart() { schedule(&GameAppTimer::onSessionStartTimer, START_KEY); }

void GameAppTimer::sessionResume() { schedule(&GameAppTimer::onSessionResumeTimer, RESUME_KEY); }

void GameAppTimer::schedule(void (GameAppTimer::*callback)(float), const char* key) {
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    // Interval 0 and repeat 0 give a single call after the delay. Separate keys let a start and a
    // resume timer exist side by side on the same target.
    scheduler->schedule([this, callback](float dt) { (this->*callback)(dt); }, this, 0.0f, 0, DELAY_SECONDS,
                        false, key);
}

void GameAppTimer::onSessionStartTimer(float) { sendSessionData(); }

void GameAppTimer::onSessionResumeTimer(float) { sendSessionData(); }

void GameAppTimer::sendSessionData() {
    // This store gets neither the more-games data nor the rating check.
    if (KivUtils::getPlatformStoreName() == "Huawei_InTouch") return;
    const std::string appId = CommonTemplate::valueOf("Google:THIS_APP_ID");
    KivUtils::updateMoreGameData("", true, appId.c_str());
    const std::string link = "market://details?id=" + KivUtils::getFullPackageName(GameApp::BASE_PACKAGE_ID);
    // The bridge reads the null title as "".
    KivUtils::checkRatingOnStartup(nullptr, "", link.c_str(), false);
}
