#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

#include "BridgeTestSupport.h"
#include "Mp3Fixture.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"

using engine::AudioEngine;

namespace {

class KivUtilsSoundTest : public bridgetest::BridgeTest {
protected:
    void SetUp() override {
        BridgeTest::SetUp();
        ::mkdir((writablePath() + "a").c_str(), 0755);
        ::mkdir((writablePath() + "b").c_str(), 0755);
        ax = tone("a/x.mp3", 0.5);
        bx = tone("b/x.mp3", 0.5);
        click = tone("a/click.mp3", 0.5);
        pop = tone("b/pop.mp3", 0.5);
        music1 = tone("a/music1.mp3", 1.0);
        music2 = tone("b/music2.mp3", 1.0);
    }
    std::string tone(const std::string& name, double seconds) {
        testsupport::ToneSpec spec;
        spec.seconds = seconds;
        std::string path = writablePath() + name;
        EXPECT_TRUE(testsupport::writeSineMp3(path, spec));
        return path;
    }
    static AudioEngine* audio() { return AudioEngine::getInstance(); }
    static float audible(int id) { return audio()->getAudibleVolume(id); }

public:
    std::string ax, bx, click, pop, music1, music2;
};

// ---- registry ----

TEST_F(KivUtilsSoundTest, KeyIsTheBaseNameWithoutExtension) {
    struct Row {
        const char* path;
        const char* key;
    } rows[] = {
        {"sound/common/button.mp3", "button"}, {"a.b/c", "c"}, {"noext", "noext"}, {"x", "x"},
        {"dir/.hidden", ""},                   {"a/b.c.mp3", "b.c"},
    };
    for (const Row& r : rows) EXPECT_EQ(KivUtils::getEffectKeyByFileName(r.path), r.key) << r.path;
}

TEST_F(KivUtilsSoundTest, RegistryKeepsDuplicatesAndLooksUpTheFirst) {
    KivUtils::addEffect(ax.c_str());
    KivUtils::addEffect(bx.c_str());
    EXPECT_EQ(KivUtils::s_effectKeyVector, (std::vector<std::string>{"x", "x"}));
    EXPECT_EQ(KivUtils::getEffectIndexByKey("x"), 0);
    EXPECT_EQ(KivUtils::getEffectFileNameByKey("x"), ax);
    EXPECT_EQ(KivUtils::getEffectFileNameByKey("none"), "");

    KivUtils::clearEffect();
    KivUtils::addEffect(ax.c_str());
    KivUtils::addEffectOnce(bx.c_str());
    EXPECT_EQ(KivUtils::s_effectVector, std::vector<std::string>{ax});

    int id = KivUtils::playEffect("x", false, 1.0f);
    EXPECT_GE(id, 0);
    EXPECT_TRUE(KivUtils::isEffectPlaying(id));
    EXPECT_EQ(KivUtils::playEffect("none", false, 1.0f), -1);
    EXPECT_EQ(KivUtils::playEffectByIndex(5), -1);
    EXPECT_EQ(KivUtils::playEffectForceByIndex(-1), -1);
}

TEST_F(KivUtilsSoundTest, MissingFileIsLoggedAndNotRegistered) {
    std::string missing = writablePath() + "a/missing.mp3";
    KivUtils::addEffect(missing.c_str());
    EXPECT_TRUE(KivUtils::s_effectVector.empty());
    EXPECT_TRUE(engine::Log::capturedContains("WARNING addEffect: Not found sound file: " + missing));
    EXPECT_EQ(KivUtils::playEffect("missing"), -1);
}

TEST_F(KivUtilsSoundTest, ClearAllEffectExceptKeepsTheVectorsAligned) {
    struct Row {
        const char* name;
        std::function<void(KivUtilsSoundTest&)> clear;
        std::vector<std::string> keys;
        std::vector<std::string> pathsOf;  // by key name, for readability
    } rows[] = {
        {"keep one of two", [](KivUtilsSoundTest& t) { KivUtils::clearAllEffectExcept({t.pop}); }, {"pop"}, {"pop"}},
        {"variable list", [](KivUtilsSoundTest& t) {
             KivUtils::clearAllEffectExcept(t.click.c_str(), t.pop.c_str(), static_cast<const char*>(nullptr));
         },
         {"click", "pop"}, {"click", "pop"}},
        {"null first", [](KivUtilsSoundTest&) { KivUtils::clearAllEffectExcept(static_cast<const char*>(nullptr)); },
         {}, {}},
        {"clear all", [](KivUtilsSoundTest&) { KivUtils::clearAllEffect(); }, {}, {}},
    };
    for (const Row& r : rows) {
        KivUtils::clearEffect();
        // A key that is not its path's own key: the vectors must still stay aligned.
        KivUtils::addEffect("tap", click.c_str());
        KivUtils::addEffect(ax.c_str());
        KivUtils::addEffect(pop.c_str());
        r.clear(*this);
        EXPECT_EQ(KivUtils::s_effectKeyVector.size(), KivUtils::s_effectVector.size()) << r.name;
        std::vector<std::string> pathKeys;
        for (const std::string& p : KivUtils::s_effectVector) pathKeys.push_back(KivUtils::getEffectKeyByFileName(p));
        EXPECT_EQ(pathKeys, r.pathsOf) << r.name;
        for (size_t i = 0; i < KivUtils::s_effectKeyVector.size(); ++i) {
            // The surviving "click" entry keeps its own key "tap".
            std::string expectedKey = pathKeys[i] == "click" ? "tap" : pathKeys[i];
            EXPECT_EQ(KivUtils::s_effectKeyVector[i], expectedKey) << r.name;
        }
    }
}

TEST_F(KivUtilsSoundTest, ClearingUncachesAndStopsTheFilesSounds) {
    KivUtils::addEffect(ax.c_str());
    KivUtils::addEffect(pop.c_str());
    int x = KivUtils::playEffect("x", true);
    int p = KivUtils::playEffect("pop", true);
    KivUtils::clearAllEffectExcept({pop});
    EXPECT_FALSE(KivUtils::isEffectPlayingOrPaused(x));
    EXPECT_TRUE(KivUtils::isEffectPlayingOrPaused(p));
    // Releasing does not change the registry.
    KivUtils::releaseEffectByKey("pop");
    EXPECT_FALSE(KivUtils::isEffectPlayingOrPaused(p));
    EXPECT_EQ(KivUtils::s_effectVector, std::vector<std::string>{pop});
}

// ---- effects ----

TEST_F(KivUtilsSoundTest, StopPauseAndStopAllButSome) {
    KivUtils::addEffect(ax.c_str());
    int music = KivUtils::playBackgroundMusic(music1.c_str(), 1.0f);
    int a = KivUtils::playEffect("x", true);
    int b = KivUtils::playEffect("x", true);
    int c = KivUtils::playEffect("x", true);
    stepFrames(1);

    KivUtils::pauseEffect(a);
    EXPECT_TRUE(KivUtils::isEffectPaused(a));
    EXPECT_TRUE(KivUtils::isEffectPlayingOrPaused(a));
    EXPECT_FALSE(KivUtils::isEffectPlaying(a));
    KivUtils::resumeEffect(a);
    EXPECT_TRUE(KivUtils::isEffectPlaying(a));

    KivUtils::pauseAllEffect();
    EXPECT_TRUE(KivUtils::isEffectPaused(b));
    EXPECT_TRUE(KivUtils::isEffectPlaying(music));
    KivUtils::resumeAllEffect();
    EXPECT_TRUE(KivUtils::isEffectPlaying(b));

    KivUtils::stopAllEffectExcept(a, c, 0);
    EXPECT_TRUE(KivUtils::isEffectPlaying(a));
    EXPECT_FALSE(KivUtils::isEffectPlayingOrPaused(b));
    EXPECT_TRUE(KivUtils::isEffectPlaying(c));
    EXPECT_TRUE(KivUtils::isEffectPlaying(music));

    KivUtils::stopAllEffect();
    EXPECT_FALSE(KivUtils::isEffectPlayingOrPaused(a));
    EXPECT_TRUE(KivUtils::isEffectPlaying(music));
    KivUtils::stopEffect(music);
    EXPECT_FALSE(KivUtils::isEffectPlayingOrPaused(music));
    EXPECT_FALSE(KivUtils::isEffectPlayingOrPaused(12345));
}

TEST_F(KivUtilsSoundTest, VariableStopListEndsAtTheFirstZeroAfterTheFirstId) {
    KivUtils::addEffect(ax.c_str());
    int a = KivUtils::playEffect("x", true);
    int b = KivUtils::playEffect("x", true);  // b > a >= 0
    KivUtils::stopAllEffectExcept(b, 0, a);  // a comes after the end marker
    EXPECT_FALSE(KivUtils::isEffectPlayingOrPaused(a));
    EXPECT_TRUE(KivUtils::isEffectPlaying(b));
    KivUtils::stopAllEffectExcept(0, 0);
    EXPECT_FALSE(KivUtils::isEffectPlayingOrPaused(b));
}

// ---- music ----

TEST_F(KivUtilsSoundTest, MusicIsNotRestartedForTheSamePath) {
    int id = KivUtils::playBackgroundMusic(music1.c_str(), 0.8f);
    ASSERT_GE(id, 0);
    EXPECT_FLOAT_EQ(audible(id), 0.8f);
    EXPECT_TRUE(audio()->isLoop(id));
    step(0.2f);
    EXPECT_EQ(KivUtils::playBackgroundMusic(music1.c_str(), 0.3f), id);
    EXPECT_FLOAT_EQ(audible(id), 0.8f);  // the volume is ignored
    EXPECT_GT(audio()->getCurrentTime(id), 0.15f);

    // A paused track stays paused.
    KivUtils::pauseBackgroundMusic();
    EXPECT_EQ(KivUtils::playBackgroundMusic(music1.c_str(), 1.0f), id);
    EXPECT_TRUE(KivUtils::isEffectPaused(id));
    KivUtils::resumeBackgroundMusic();

    int other = KivUtils::playBackgroundMusic(music2.c_str(), 0.5f);
    EXPECT_NE(other, id);
    EXPECT_FALSE(KivUtils::isEffectPlayingOrPaused(id));
    EXPECT_EQ(KivUtils::getBackgroundMusicId(), other);
    EXPECT_FLOAT_EQ(KivUtils::getBackgroundMusicVolume(), 0.5f);

    KivUtils::setBackgroundMusicVolume(0.25f);
    EXPECT_FLOAT_EQ(audible(other), 0.25f);

    KivUtils::stopBackgroundMusic();
    EXPECT_FALSE(KivUtils::isEffectPlayingOrPaused(other));
    EXPECT_EQ(KivUtils::getBackgroundMusicId(), -1);
    EXPECT_EQ(KivUtils::s_currentBGMusic, "");
    EXPECT_FALSE(KivUtils::s_bgMusicIsPlaying);
    // After a stop the same path starts anew.
    EXPECT_GT(KivUtils::playBackgroundMusic(music2.c_str(), 1.0f), other);
}

// A track that stops, or gives way to another, is not kept decoded; the running one is.
TEST_F(KivUtilsSoundTest, AStoppedOrReplacedTrackIsNotKeptDecoded) {
    auto decoded = [](const std::string& path) { return audio()->getDurationForPath(path) > 0.0f; };
    const int first = KivUtils::playBackgroundMusic(music1.c_str(), 1.0f);
    ASSERT_GE(first, 0);
    EXPECT_TRUE(decoded(music1));
    EXPECT_EQ(KivUtils::playBackgroundMusic(music1.c_str(), 1.0f), first);
    EXPECT_TRUE(decoded(music1)) << "the same track asked again keeps playing";

    const int second = KivUtils::playBackgroundMusic(music2.c_str(), 1.0f);
    EXPECT_FALSE(decoded(music1));
    EXPECT_TRUE(decoded(music2));
    EXPECT_TRUE(KivUtils::isEffectPlayingOrPaused(second));

    KivUtils::stopBackgroundMusic();
    EXPECT_FALSE(decoded(music2));
    // Asked again, it is decoded again.
    EXPECT_GE(KivUtils::playBackgroundMusic(music2.c_str(), 1.0f), 0);
    EXPECT_TRUE(decoded(music2));
}

// ---- mute and volumes ----

TEST_F(KivUtilsSoundTest, MuteSwitchesPersistAndAreWrittenOnce) {
    EXPECT_FALSE(KivUtils::getIsBGMusicMute());
    EXPECT_FALSE(KivUtils::getIsEffectMute());
    KivUtils::setIsBGMusicMute(true);
    KivUtils::setIsEffectMute(true);
    // Next launch: read back from the settings file.
    KivUtils::s_bgMusicMute = -1;
    KivUtils::s_effectMute = -1;
    engine::UserDefault::destroyInstance();
    EXPECT_TRUE(KivUtils::getIsBGMusicMute());
    EXPECT_TRUE(KivUtils::getIsEffectMute());
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("isBGMusicMute", 0), 1);

    // Setting the value it has writes nothing.
    engine::UserDefault::getInstance()->setIntegerForKey("isEffectMute", 7);
    KivUtils::setIsEffectMute(true);
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("isEffectMute", 0), 7);
}

TEST_F(KivUtilsSoundTest, VolumeCases) {
    KivUtils::addEffect(ax.c_str());
    struct Row {
        const char* name;
        bool musicMuted, effectsMuted;          // switches at the start
        std::function<void()> act;              // after music and one effect started
        float music, effect, factor;            // audible music, audible old effect, factor
        float newEffect;                        // audible of an effect played afterwards
    } rows[] = {
        {"all on", false, false, [] {}, 0.8f, 0.5f, 1.0f, 0.5f},
        {"mute music while playing", false, false, [] { KivUtils::setIsBGMusicMute(true); }, 0.0f, 0.5f, 1.0f, 0.5f},
        {"mute then unmute music", false, false,
         [] {
             KivUtils::setIsBGMusicMute(true);
             KivUtils::setIsBGMusicMute(false);
         },
         0.8f, 0.5f, 1.0f, 0.5f},
        {"music muted before the start", true, false, [] {}, 0.0f, 0.5f, 1.0f, 0.5f},
        {"mute effects", false, false, [] { KivUtils::setIsEffectMute(true); }, 0.8f, 0.0f, 0.0f, 0.0f},
        {"effects muted in settings", false, true, [] {}, 0.8f, 0.0f, 0.0f, 0.0f},
        {"unmute effects", false, true, [] { KivUtils::setIsEffectMute(false); }, 0.8f, 0.5f, 1.0f, 0.5f},
        {"game sound paused", false, false, [] { KivUtils::pauseGameSound(); }, 0.0f, 0.0f, 0.0f, 0.0f},
        {"game sound back", false, false,
         [] {
             KivUtils::pauseGameSound();
             KivUtils::resumeGameSound();
         },
         0.8f, 0.5f, 1.0f, 0.5f},
        {"game sound back, effects muted", false, false,
         [] {
             KivUtils::pauseGameSound();
             KivUtils::setIsEffectMute(true);
             KivUtils::resumeGameSound();
         },
         0.8f, 0.0f, 0.0f, 0.0f},
        {"game sound back, music muted", true, false,
         [] {
             KivUtils::pauseGameSound();
             KivUtils::resumeGameSound();
         },
         0.0f, 0.5f, 1.0f, 0.5f},
    };
    for (const Row& r : rows) {
        KivUtils::stopBackgroundMusic();
        audio()->stopAll();
        audio()->setAllVolume(1.0f);
        KivUtils::s_bgMusicMute = r.musicMuted ? 1 : 0;
        KivUtils::s_effectMute = r.effectsMuted ? 1 : 0;
        int music = KivUtils::playBackgroundMusic(music1.c_str(), 0.8f);
        int effect = KivUtils::playEffect("x", true, 0.5f);
        r.act();
        EXPECT_FLOAT_EQ(audible(music), r.music) << r.name;
        EXPECT_FLOAT_EQ(audible(effect), r.effect) << r.name;
        EXPECT_FLOAT_EQ(audio()->getFactor(), r.factor) << r.name;
        int fresh = KivUtils::playEffect("x", true, 0.5f);
        EXPECT_FLOAT_EQ(audible(fresh), r.newEffect) << r.name;
        EXPECT_TRUE(KivUtils::isEffectPlaying(music)) << r.name;  // silenced, never paused
    }
}

TEST_F(KivUtilsSoundTest, ForcePlayUsesTheLastFactor) {
    KivUtils::addEffect(ax.c_str());
    KivUtils::s_effectMute = 1;
    // No mute step has run yet in this process: audible.
    EXPECT_FLOAT_EQ(audible(KivUtils::playEffectForce("x", false, 1.0f)), 1.0f);
    KivUtils::playEffect("x");
    EXPECT_FLOAT_EQ(audible(KivUtils::playEffectForce("x", false, 1.0f)), 0.0f);
}

TEST_F(KivUtilsSoundTest, BackgroundPauseAndResumeTouchNoVolume) {
    KivUtils::addEffect(ax.c_str());
    int music = KivUtils::playBackgroundMusic(music1.c_str(), 0.6f);
    int effect = KivUtils::playEffect("x", true, 0.5f);
    KivUtils::pauseSound3x();
    EXPECT_TRUE(KivUtils::isEffectPaused(music));
    EXPECT_TRUE(KivUtils::isEffectPaused(effect));
    KivUtils::resumeSound();
    EXPECT_TRUE(KivUtils::isEffectPlaying(music));
    EXPECT_TRUE(KivUtils::isEffectPlaying(effect));
    EXPECT_FLOAT_EQ(audible(music), 0.6f);
    EXPECT_FLOAT_EQ(audible(effect), 0.5f);
    KivUtils::setVolume0ToMute(false);
    EXPECT_FALSE(KivUtils::s_volume0Mute);
}

}  // namespace
