#pragma once
#include <string>

#include "engine/base/Random.h"
#include "EngineTest.h"
#include "engine/core/Director.h"
#include "engine/platform/GLView.h"
#include "framework/bridge/KivUtils.h"
#include "host/JavaPart.h"
#include "host/RecordingJavaPart.h"

namespace bridgetest {

// Back to the state at load of every KivUtils static the tests touch (the
// timer object itself lives for the process, as in the app).
inline void resetKivUtils() {
    KivUtils::clearActionCallback();
    KivUtils::s_lastActionCallbackType = -1;
    KivUtils::s_javaResultParam = 0;
    KivUtils::s_javaResultCode = 0;
    KivUtils::s_started = false;
    KivUtils::s_utilsTimerCount = 0;
    KivUtils::permissionListCache.clear();
    KivUtils::s_canClickLastTimeMap.clear();
    KivUtils::s_effectKeyVector.clear();
    KivUtils::s_effectVector.clear();
    KivUtils::s_bgMusicMute = -1;
    KivUtils::s_effectMute = -1;
    KivUtils::s_currentBGMusic.clear();
    KivUtils::s_bgMusicEffectId = -1;
    KivUtils::s_bgMusicIsPlaying = false;
    KivUtils::s_bgMusicVolume = 1.0f;
    KivUtils::s_platformStoreName.clear();
    KivUtils::s_pemberloChannel.clear();
    engine::Random::releaseSeed();
}

// A fresh engine with the recording Java part installed and KivUtils reset.
class BridgeTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        resetKivUtils();
        // As a test run of the host asks: randomize() keeps the seed.
        engine::Random::fixSeed(1);
        host::JavaPart::install(&java);
        KivUtils::registerNativeCallback();
    }
    void TearDown() override {
        host::JavaPart::install(nullptr);
        resetKivUtils();
        EngineTest::TearDown();
    }

    // Sets the view's frame so that a design of `design` shows with SHOW_ALL.
    static void setView(const engine::Size& frame, const engine::Size& design) {
        engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
        view->setDesignResolutionSize(design.width, design.height, engine::ResolutionPolicy::SHOW_ALL);
        view->setFrameSize(frame.width, frame.height);
    }

    // One bridge result as the Java part sends it, on this (the main) thread.
    static void javaResult(int param, const std::string& data, int code) {
        KivJavaString text{data};
        Java_kiv_utils_KivUtils_cppcallback(nullptr, nullptr, param, &text, code);
    }

    host::RecordingJavaPart java;
};

}  // namespace bridgetest
