/*
 * Checks volume fades by stepping frames of 1/60 s and reading the volume back from the audio
 * engine. A fade is scheduled on the shared timer object under a returned key, takes its start
 * volume at its first step, then follows elapsed time to the target, where it may stop the sound
 * and calls `done`. Most tests therefore step one frame for the start plus the frames of the fade,
 * often with one or two to spare for rounding. Fades of the music track must also keep the stored
 * music settings in line.
 */
#include <gtest/gtest.h>

#include <string>

#include "BridgeTestSupport.h"
#include "Mp3Fixture.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "framework/bridge/KivUtilsTimer.h"

using engine::AudioEngine;

namespace {

// Fades on the silent sink: sound time and scheduler steps both advance with the frames.
class KivUtilsFadeTest : public bridgetest::BridgeTest {
protected:
    void SetUp() override {
        BridgeTest::SetUp();
        // The counter is static and numbers the keys, so without this reset "_effectTimer1" would
        // depend on which tests ran before.
        KivUtils::s_effectFadeCount = 0;
        testsupport::ToneSpec spec;
        // Shorter than the one-second fades, which lets a test have a sound end while its fade is
        // still running.
        spec.seconds = 0.5;
        tonePath = writablePath() + "tone.mp3";
        ASSERT_TRUE(testsupport::writeSineMp3(tonePath, spec));
    }
    void TearDown() override {
        KivUtils::s_effectFadeCount = 0;
        BridgeTest::TearDown();
    }
    static AudioEngine* audio() { return AudioEngine::getInstance(); }
    // A looping effect, so it outlasts every fade.
    int playLooping(float volume) { return audio()->play(tonePath, true, volume); }
    // The scheduler finds an entry by key and target together, and fades use the shared timer
    // object as their target.
    static bool isScheduled(const std::string& key) {
        return engine::Director::getInstance()->getScheduler()->isScheduled(key, KivUtils::s_utilsTimer);
    }

    std::string tonePath;
};

TEST_F(KivUtilsFadeTest, FadeOutFollowsElapsedTimeThenStopsAndCallsDone) {
    const int id = playLooping(0.8f);
    ASSERT_GE(id, 0);
    int done = 0;
    // After the id come the duration (1 s), the target volume (0), the delay (none), whether to
    // stop the sound at the end, and the function to call then.
    const std::string key = KivUtils::setEffectVolumeFadeTo(id, 1.0f, 0.0f, 0.0f, true, [&done] { ++done; });
    EXPECT_EQ(key, "_effectTimer1");
    EXPECT_TRUE(isScheduled(key));

    stepFrames(1);  // the first step reads the start volume; its frame is not counted
    // Frames after the first step -> own volume.
    struct Row {
        int frames;
        float volume;
    } rows[] = {{0, 0.8f}, {15, 0.6f}, {15, 0.4f}, {15, 0.2f}, {14, 0.8f / 60.0f}};
    // The volume falls in a straight line over 60 frames: after 15 it is 0.8 * 45/60 = 0.6, and
    // after 15 + 15 + 15 + 14 = 59 a sixtieth of the start is left. Up to there the sound must
    // still be playing.
    for (const Row& r : rows) {
        stepFrames(r.frames);
        EXPECT_NEAR(audio()->getVolume(id), r.volume, 1e-3f) << "after " << r.frames << " more frames";
        EXPECT_EQ(audio()->getState(id), AudioEngine::STATE_PLAYING);
    }
    EXPECT_EQ(done, 0);

    // The 60th frame completes the second, give or take rounding in the summed frame times; the
    // extra frame covers that.
    stepFrames(2);
    EXPECT_EQ(audio()->getState(id), AudioEngine::STATE_UNKNOWN);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(isScheduled(key));
    stepFrames(10);
    EXPECT_EQ(done, 1);
}

TEST_F(KivUtilsFadeTest, KeysCountEveryFadeOfTheProcess) {
    const int id = playLooping(1.0f);
    EXPECT_EQ(KivUtils::setEffectVolumeFadeTo(id, 1.0f, 0.5f, 0.0f, false, nullptr), "_effectTimer1");
    // Both functions draw on the same counter, and a second fade of the same sound gets a key of
    // its own.
    EXPECT_EQ(KivUtils::stopEffectFadeOut(id, 1.0f, 0.0f, nullptr), "_effectTimer2");
    EXPECT_EQ(KivUtils::s_effectFadeCount, 2);
}

TEST_F(KivUtilsFadeTest, FadeUpKeepsTheSoundAndVolumesGoThroughTheFactor) {
    const int id = playLooping(0.2f);
    audio()->setFactor(0.5f);
    bool done = false;
    KivUtils::setEffectVolumeFadeTo(id, 0.5f, 1.0f, 0.0f, false, [&done] { done = true; });
    stepFrames(1 + 15);
    // Half of the 30 frames have passed, so the sound's own volume is halfway from 0.2 to 1.0. The
    // audible volume is that times the factor: 0.6 * 0.5 = 0.3.
    EXPECT_NEAR(audio()->getVolume(id), 0.6f, 1e-3f);
    EXPECT_NEAR(audio()->getAudibleVolume(id), 0.3f, 1e-3f);
    stepFrames(17);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(audio()->getVolume(id), 1.0f);
    EXPECT_FLOAT_EQ(audio()->getAudibleVolume(id), 0.5f);
    EXPECT_EQ(audio()->getState(id), AudioEngine::STATE_PLAYING);
}

TEST_F(KivUtilsFadeTest, ZeroDurationJumpsToTheTargetAtTheFirstStepAfterTheDelay) {
    const int id = playLooping(1.0f);
    bool done = false;
    KivUtils::setEffectVolumeFadeTo(id, 0.0f, 0.3f, 0.5f, false, [&done] { done = true; });
    // 29 frames are about 0.483 s, just inside the 0.5 s delay; two more reach about 0.517 s.
    stepFrames(29);
    EXPECT_FLOAT_EQ(audio()->getVolume(id), 1.0f);
    EXPECT_FALSE(done);
    stepFrames(2);
    EXPECT_FLOAT_EQ(audio()->getVolume(id), 0.3f);
    EXPECT_TRUE(done);
    EXPECT_EQ(audio()->getState(id), AudioEngine::STATE_PLAYING);
}

TEST_F(KivUtilsFadeTest, DelayedFadeOutStartsFromTheVolumeAtItsFirstStep) {
    const int id = playLooping(1.0f);
    KivUtils::stopEffectFadeOut(id, 0.5f, 0.25f, nullptr);
    stepFrames(10);
    audio()->setVolume(id, 0.6f);  // changed during the delay
    stepFrames(5 + 15);            // first step at 0.25 s, then half the fade
    // Half of 0.6. Had the start volume been taken when the fade was requested, this would be half
    // of 1.0.
    EXPECT_NEAR(audio()->getVolume(id), 0.3f, 1e-3f);
    stepFrames(17);
    EXPECT_EQ(audio()->getState(id), AudioEngine::STATE_UNKNOWN);
}

TEST_F(KivUtilsFadeTest, BreakLeavesTheVolumeWhereItIsAndSkipsDone) {
    const int id = playLooping(0.8f);
    bool done = false;
    const std::string key = KivUtils::stopEffectFadeOut(id, 1.0f, 0.0f, [&done] { done = true; });
    // One frame for the start and half of the 60, so the fade from 0.8 is broken at 0.4.
    stepFrames(1 + 30);
    KivUtils::breakEffectVolumeFade("_effectTimer99");  // not scheduled: nothing changes
    EXPECT_TRUE(isScheduled(key));
    KivUtils::breakEffectVolumeFade(key);
    EXPECT_FALSE(isScheduled(key));
    const float left = audio()->getVolume(id);
    EXPECT_NEAR(left, 0.4f, 1e-3f);
    // Longer than the rest of the fade would have taken, so a fade still running would have
    // reached 0 and stopped the sound.
    stepFrames(90);
    EXPECT_FLOAT_EQ(audio()->getVolume(id), left);
    EXPECT_EQ(audio()->getState(id), AudioEngine::STATE_PLAYING);
    EXPECT_FALSE(done);
}

TEST_F(KivUtilsFadeTest, FadeOfAFinishedSoundRunsToItsEnd) {
    const int id = audio()->play(tonePath, false, 1.0f);
    bool done = false;
    KivUtils::stopEffectFadeOut(id, 1.0f, 0.0f, [&done] { done = true; });
    // 40 frames are about 0.67 s: past the end of the tone, but short of the one-second fade.
    stepFrames(40);  // the half-second tone has ended
    EXPECT_EQ(audio()->getState(id), AudioEngine::STATE_UNKNOWN);
    EXPECT_FALSE(done);
    stepFrames(22);
    // `done` belongs to the fade, not to the sound, so it is called even though the id is no
    // longer known to the engine.
    EXPECT_TRUE(done);
}

TEST_F(KivUtilsFadeTest, MusicFadeKeepsItsVolumeForUnmuting) {
    const int music = KivUtils::playBackgroundMusic(tonePath.c_str(), 1.0f);
    ASSERT_GE(music, 0);
    KivUtils::setEffectVolumeFadeTo(music, 0.5f, 0.5f, 0.0f, false, nullptr);
    stepFrames(1 + 32);
    // A fade of the music track also updates the stored music volume. Unmuting below has to bring
    // back 0.5, not the 1.0 the track started with.
    EXPECT_FLOAT_EQ(KivUtils::getBackgroundMusicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(audio()->getVolume(music), 0.5f);
    EXPECT_EQ(audio()->getState(music), AudioEngine::STATE_PLAYING);

    KivUtils::setIsBGMusicMute(true);
    EXPECT_FLOAT_EQ(audio()->getAudibleVolume(music), 0.0f);
    KivUtils::setIsBGMusicMute(false);
    EXPECT_FLOAT_EQ(audio()->getAudibleVolume(music), 0.5f);
}

TEST_F(KivUtilsFadeTest, MusicFadeOutStopsTheTrack) {
    const int music = KivUtils::playBackgroundMusic(tonePath.c_str(), 1.0f);
    KivUtils::stopEffectFadeOut(music, 0.25f, 0.0f, nullptr);
    stepFrames(1 + 17);
    // Ending the music by a fade also resets the track id, the playing flag and the stored volume,
    // not just the sound in the engine.
    EXPECT_EQ(KivUtils::getBackgroundMusicId(), AudioEngine::INVALID_AUDIO_ID);
    EXPECT_FALSE(KivUtils::s_bgMusicIsPlaying);
    EXPECT_FLOAT_EQ(KivUtils::getBackgroundMusicVolume(), 0.0f);
    EXPECT_EQ(audio()->getState(music), AudioEngine::STATE_UNKNOWN);
}

TEST_F(KivUtilsFadeTest, FadeOfNoSoundLeavesTheMusicSettingsAlone) {
    // With no music track its id is -1 too; a fade of a failed play is not the music's.
    ASSERT_EQ(KivUtils::getBackgroundMusicId(), AudioEngine::INVALID_AUDIO_ID);
    // Differs from the fade's target of 0.2, so a fade wrongly taken for the music's would show.
    KivUtils::s_bgMusicVolume = 0.7f;
    bool done = false;
    KivUtils::setEffectVolumeFadeTo(AudioEngine::INVALID_AUDIO_ID, 0.0f, 0.2f, 0.0f, true, [&done] { done = true; });
    stepFrames(2);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(KivUtils::getBackgroundMusicVolume(), 0.7f);
}

TEST_F(KivUtilsFadeTest, FadeBeforeStartCreatesTheTimerObject) {
    // As at launch before KivUtils::start: no timer object yet.
    if (KivUtils::s_utilsTimer) {
        // Gives up the reference and clears the pointer, so that the fade below has to create the
        // timer object itself.
        KivUtils::s_utilsTimer->release();
        KivUtils::s_utilsTimer = nullptr;
    }
    const int id = playLooping(1.0f);
    const std::string key = KivUtils::setEffectVolumeFadeTo(id, 0.0f, 0.25f, 0.0f, false, nullptr);
    ASSERT_NE(KivUtils::s_utilsTimer, nullptr);
    EXPECT_TRUE(isScheduled(key));
    stepFrames(1);
    EXPECT_FLOAT_EQ(audio()->getVolume(id), 0.25f);
    // start() later keeps the same object.
    KivUtilsTimer* timer = KivUtils::s_utilsTimer;
    KivUtils::start();
    EXPECT_EQ(KivUtils::s_utilsTimer, timer);
}

TEST_F(KivUtilsFadeTest, DoneMayStartTheNextFade) {
    const int id = playLooping(1.0f);
    std::string second;
    // `done` schedules a new fade on the same timer object while the scheduler is still running
    // the step of the first.
    KivUtils::setEffectVolumeFadeTo(id, 0.0f, 0.5f, 0.0f, false, [&second, id] {
        second = KivUtils::setEffectVolumeFadeTo(id, 0.0f, 0.1f, 0.0f, false, nullptr);
    });
    stepFrames(1);
    EXPECT_EQ(second, "_effectTimer2");
    // The second fade already has its key, but its first step comes with the next frame, so the
    // volume is still the first fade's target.
    EXPECT_FLOAT_EQ(audio()->getVolume(id), 0.5f);
    stepFrames(1);
    EXPECT_FLOAT_EQ(audio()->getVolume(id), 0.1f);
}

}  // namespace
