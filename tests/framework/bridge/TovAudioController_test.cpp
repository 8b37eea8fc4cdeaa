#include <gtest/gtest.h>

#include "engine/2d/Scene.h"
#include <sys/stat.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "BridgeTestSupport.h"
#include "Mp3Fixture.h"
#include "config/ConfigLanguageSetting.h"
#include "config/tables/SoundTemplate.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "framework/bridge/TovAudioControllerT.h"

using engine::AudioEngine;
using Controller = TovAudioControllerT<SoundTemplate>;
using Table = ConfigDataTemplate<SoundTemplate>;

namespace {

constexpr int kFramesPerTick = 6;  // 0.1 s at 60 frames per second

struct RowSpec {
    const char* key;
    std::string files;  // base names joined by ':', turned into fixture paths
    const char* pickMode = "NoRepetitionRandom";
    float duration = 0;
    float delay = 0;
    bool loop = false;
    const char* exclusions = "";
    float volume = 1.0f;
};

// A fresh engine, KivUtils reset, and a small sound table whose files are sine
// MP3s in the writable folder: a, b, c (1 s), short1, short2 (0.3 s), long (2 s).
class TovAudioControllerTest : public bridgetest::BridgeTest {
protected:
    void SetUp() override {
        BridgeTest::SetUp();
        ConfigLanguageSetting::release();
        ConfigLanguageSetting::setSystemLanguageSource([] { return 0; });
        ::mkdir((writablePath() + "sound").c_str(), 0755);
        tone("a", 1.0);
        tone("b", 1.0);
        tone("c", 1.0);
        tone("short1", 0.3);
        tone("short2", 0.3);
        tone("long", 2.0);
        fillTable(defaultRows());
    }

    void TearDown() override {
        Table::Release();
        Table::lastLoadLanguage = "None";
        ConfigLanguageSetting::release();
        ConfigLanguageSetting::setSystemLanguageSource(nullptr);
        BridgeTest::TearDown();
    }

    std::vector<RowSpec> defaultRows() const {
        return {
            {"T:order", "a:b:c", "Order"},
            {"T:norep3", "a:b:c"},
            {"T:norep2", "a:b"},
            {"T:norep1", "a"},
            {"T:random", "a:b:c", "Random"},
            {"T:self", "short1:short2", "Order", 0, 0, false, "T:self"},
            {"T:guarded", "a", "Order", 0, 0, false, "T:timedshort,T:never"},
            {"T:delayed", "a", "Order", 0, 0.3f},
            {"T:timed", "long", "Order", 0.7f},
            {"T:timedshort", "short1", "Order", 0.7f},
            {"T:delaytimed", "long", "Order", 0.3f, 0.2f},
            {"T:loop", "short1", "Order", 0, 0, true, "", 0.4f},
            {"T:long", "long", "Order"},
            {"T:empty", ""},
            {":", ""},
            {"T:nofile", "nothere"},
            {"G:a", "a:b"},
            {"G:b", "b:b"},
            {"G0:c", "c"},
        };
    }

    // Replaces the table's rows (the table counts as built for the current language).
    void fillTable(const std::vector<RowSpec>& rows) {
        Table::lastLoadLanguage = "None";
        ASSERT_TRUE(Table::beginBuild(ConfigLanguageSetting::instance()->getCurLanguageName()));
        for (const RowSpec& spec : rows) {
            auto* row = new SoundTemplate();
            row->key = spec.key;
            row->type = "SFX";
            std::vector<std::string> names;
            Controller::split(spec.files, ":", names);
            for (const std::string& name : names) {
                if (name.empty()) continue;
                if (!row->files.empty()) row->files += ":";
                row->files += path(name);
            }
            row->pickMode = spec.pickMode;
            row->duration = spec.duration;
            row->delay = spec.delay;
            row->loop = spec.loop;
            row->exclusions = spec.exclusions;
            row->volume = spec.volume;
            Table::insert(row, row->key);
        }
    }

    std::string path(const std::string& name) const { return writablePath() + "sound/" + name + ".mp3"; }
    void tone(const std::string& name, double seconds) {
        testsupport::ToneSpec spec;
        spec.seconds = seconds;
        ASSERT_TRUE(testsupport::writeSineMp3(path(name), spec));
    }

    static AudioEngine* audio() { return AudioEngine::getInstance(); }
    static bool live(int id) { return audio()->getState(id) != AudioEngine::STATE_UNKNOWN; }

    // The base name the key's last play chose.
    std::string chosen(const std::string& key) const {
        const ConParam* record = sound.findConParam(key);
        return record ? record->effectKey : "<no record>";
    }
    std::vector<std::string> playMany(const std::string& key, int plays) {
        std::vector<std::string> out;
        for (int i = 0; i < plays; ++i) {
            EXPECT_GE(sound.play(key), 0) << key << " play " << i;
            out.push_back(chosen(key));
        }
        return out;
    }

    // Steps frames until `done` holds; the number of frames stepped, -1 after `limit`.
    int framesUntil(const std::function<bool()>& done, int limit) {
        for (int f = 1; f <= limit; ++f) {
            stepFrames(1);
            if (done()) return f;
        }
        return -1;
    }

    Controller sound;
};

// ---- picking a file ----

TEST_F(TovAudioControllerTest, OrderCyclesThroughTheFilesInListOrder) {
    EXPECT_EQ(playMany("T:order", 5), (std::vector<std::string>{"a", "b", "c", "a", "b"}));
    EXPECT_EQ(sound.getLastPicks().at("T:order"), 1);
}

TEST_F(TovAudioControllerTest, RandomPickModes) {
    struct Case {
        const char* key;
        bool repeatsAllowed;
        std::set<std::string> files;
    } cases[] = {
        {"T:norep3", false, {"a", "b", "c"}},
        {"T:norep2", false, {"a", "b"}},
        {"T:norep1", true, {"a"}},
        {"T:random", true, {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        engine::Random::seed(11);
        const std::vector<std::string> picks = playMany(c.key, 30);
        EXPECT_EQ(std::set<std::string>(picks.begin(), picks.end()), c.files);
        bool repeated = false;
        for (size_t i = 1; i < picks.size(); ++i) repeated = repeated || picks[i] == picks[i - 1];
        EXPECT_EQ(repeated, c.repeatsAllowed);
    }
    // Only the modes that need it keep a last pick.
    EXPECT_EQ(sound.getLastPicks().count("T:norep3"), 1u);
    EXPECT_EQ(sound.getLastPicks().count("T:random"), 0u);
}

TEST_F(TovAudioControllerTest, NoRepetitionRandomFollowsTheSeededGenerator) {
    engine::Random::seed(5);
    const std::vector<std::string> first = playMany("T:norep3", 12);
    Controller other;
    engine::Random::seed(5);
    std::vector<std::string> second;
    for (int i = 0; i < 12; ++i) second.push_back(other.getSoundFilePath("T:norep3", nullptr));
    for (std::string& p : second) p = KivUtils::getEffectKeyByFileName(p);
    EXPECT_EQ(first, second);
}

TEST_F(TovAudioControllerTest, RandomPicksDifferFromLaunchToLaunchUnlessTheSeedIsFixed) {
    // Each launch starts from the host's seed; the controller's first play randomizes.
    auto launch = []() {
        engine::Random::seed(1);
        Controller controller;
        std::vector<std::string> picks;
        for (int i = 0; i < 30; ++i) {
            controller.play("T:norep3");
            const ConParam* record = controller.findConParam("T:norep3");
            picks.push_back(record ? record->effectKey : "<no record>");
        }
        for (int i = 0; i < 10; ++i) picks.push_back(controller.getSoundFilePath("T:random", nullptr));
        return picks;
    };
    const std::vector<std::string> fixedFirst = launch();
    EXPECT_EQ(launch(), fixedFirst);

    engine::Random::releaseSeed();
    const std::vector<std::string> first = launch();
    EXPECT_NE(launch(), first);
}

TEST_F(TovAudioControllerTest, SplitKeepsEmptyPieces) {
    struct Case {
        const char* text;
        const char* separator;
        std::vector<std::string> pieces;
    } cases[] = {
        {"a::b", ":", {"a", "", "b"}},
        {"", ":", {""}},
        {"a", ":", {"a"}},
        {"x,y,", ",", {"x", "y", ""}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> out{"kept"};
        Controller::split(c.text, c.separator, out);
        std::vector<std::string> expected{"kept"};
        expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
        EXPECT_EQ(out, expected) << c.text;
    }
}

// ---- exclusions ----

TEST_F(TovAudioControllerTest, SelfExclusionRefusesWhileSoundingWithoutAdvancingThePick) {
    const int id = sound.play("T:self");
    ASSERT_GE(id, 0);
    EXPECT_EQ(chosen("T:self"), "short1");
    stepFrames(3);
    EXPECT_EQ(sound.play("T:self"), -1);
    KivUtils::pauseEffect(id);  // paused still counts as sounding
    EXPECT_EQ(sound.play("T:self"), -1);
    EXPECT_EQ(sound.findConParam("T:self")->audioId, id);
    KivUtils::resumeEffect(id);

    step(0.5f);  // the 0.3 s file has ended
    ASSERT_FALSE(live(id));
    const int again = sound.play("T:self");
    EXPECT_GT(again, id);
    EXPECT_EQ(chosen("T:self"), "short2");  // the refused plays did not move the order
}

TEST_F(TovAudioControllerTest, TimedKeyBlocksUntilCutOffAndKeysWithoutRecordNeverBlock) {
    EXPECT_GE(sound.play("T:guarded"), 0);  // neither listed key has a record yet

    const int timed = sound.play("T:timedshort");  // 0.3 s file, 0.7 s limit
    ASSERT_GE(timed, 0);
    step(0.5f);
    ASSERT_FALSE(live(timed));
    EXPECT_EQ(sound.findConParam("T:timedshort")->state, ConParam::kStateTimed);
    EXPECT_EQ(sound.play("T:guarded"), -1);

    step(0.5f);  // past the limit: the tick has set the key done
    EXPECT_EQ(sound.findConParam("T:timedshort")->state, ConParam::kStateDone);
    EXPECT_GE(sound.play("T:guarded"), 0);
}

// ---- delay and duration, in 0.1 s ticks ----

TEST_F(TovAudioControllerTest, TickIsScheduledOnTheFirstPlayAndRemovedWithTheController) {
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    auto* own = new Controller();
    own->preload("G");
    EXPECT_FALSE(own->isTickScheduled());
    EXPECT_FALSE(scheduler->isScheduled(Controller::kTickKey, own));
    own->play("T:norep1");
    EXPECT_TRUE(own->isTickScheduled());
    EXPECT_TRUE(scheduler->isScheduled(Controller::kTickKey, own));
    own->release();
    EXPECT_FALSE(scheduler->isScheduled(Controller::kTickKey, own));
    stepFrames(kFramesPerTick * 2);
}

// The game's controller is a static that outlives the director it first ran under.
TEST_F(TovAudioControllerTest, TheTickFollowsANewDirector) {
    auto* own = new Controller();
    own->preload("G");
    own->play("T:norep1");
    ASSERT_TRUE(own->isTickScheduled());

    engine::Director::reset();
    engine::Director* d = engine::Director::getInstance();
    d->setOpenGLView(enginetest::createTestView("second director", 1363, 768));
    d->runWithScene(engine::Scene::create());
    stepFrames(1);

    EXPECT_EQ(own->play("T:delayed", 0, 0.3f, false, nullptr, 1.0f), -1);
    const ConParam* record = own->findConParam("T:delayed");
    ASSERT_NE(record, nullptr);
    EXPECT_GT(framesUntil([&] { return record->audioId >= 0; }, 60), 0) << "the delayed play never started";
    EXPECT_TRUE(d->getScheduler()->isScheduled(Controller::kTickKey, own));
    own->release();
    EXPECT_FALSE(d->getScheduler()->isScheduled(Controller::kTickKey, own));
}

TEST_F(TovAudioControllerTest, DelayedPlayStartsWithinOneTickAfterTheDelay) {
    EXPECT_EQ(sound.play("T:delayed", 0, 0.3f, false, nullptr, 1.0f), -1);  // never played before
    const ConParam* record = sound.findConParam("T:delayed");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->state, ConParam::kStateDelayed);
    EXPECT_EQ(audio()->getLiveCount(), 0);

    const int frames = framesUntil([&] { return record->audioId >= 0; }, 60);
    EXPECT_GE(frames, 3 * kFramesPerTick);
    EXPECT_LE(frames, 4 * kFramesPerTick);
    EXPECT_TRUE(live(record->audioId));
    EXPECT_EQ(record->state, ConParam::kStateDone);
    EXPECT_NEAR(audio()->getCurrentTime(record->audioId), 1.0f / 60.0f, 1e-4f);  // mixed from its start frame

    // A second delayed play answers with the previous id and keeps that sound.
    const int previous = record->audioId;
    EXPECT_EQ(sound.play("T:delayed"), previous);
    EXPECT_TRUE(live(previous));
}

TEST_F(TovAudioControllerTest, TimedPlayIsCutOffWithinOneTickAfterItsDuration) {
    const int id = sound.play("T:timed");  // 2 s file, 0.7 s limit
    ASSERT_GE(id, 0);
    EXPECT_EQ(sound.findConParam("T:timed")->state, ConParam::kStateTimed);
    float soundedFor = 0;
    const int frames = framesUntil(
        [&] {
            if (!live(id)) return true;
            soundedFor = audio()->getCurrentTime(id);
            return false;
        },
        120);
    EXPECT_GE(frames, 7 * kFramesPerTick);
    EXPECT_LE(frames, 8 * kFramesPerTick);
    EXPECT_GE(soundedFor, 0.68f);
    EXPECT_LE(soundedFor, 0.8f);
    EXPECT_EQ(sound.findConParam("T:timed")->state, ConParam::kStateDone);
    EXPECT_FALSE(sound.isPlaying("T:timed"));
}

TEST_F(TovAudioControllerTest, TimedKeyCountsAsPlayingUntilTheTickCutsItOff) {
    const int id = sound.play("T:timedshort");  // the 0.3 s file ends before the 0.7 s limit
    step(0.5f);
    EXPECT_FALSE(live(id));
    EXPECT_TRUE(sound.isPlaying("T:timedshort"));
    step(0.4f);
    EXPECT_FALSE(sound.isPlaying("T:timedshort"));
}

TEST_F(TovAudioControllerTest, DelayThenDurationCountFromTheStart) {
    EXPECT_EQ(sound.play("T:delaytimed"), -1);  // 0.2 s delay, then 0.3 s limit
    const ConParam* record = sound.findConParam("T:delaytimed");
    const int started = framesUntil([&] { return record->audioId >= 0; }, 60);
    EXPECT_GE(started, 2 * kFramesPerTick);
    EXPECT_LE(started, 3 * kFramesPerTick);
    EXPECT_EQ(record->state, ConParam::kStateTimed);
    const int id = record->audioId;
    const int sounded = framesUntil([&] { return !live(id); }, 60);
    EXPECT_GE(sounded, 3 * kFramesPerTick);
    EXPECT_LE(sounded, 4 * kFramesPerTick);
    EXPECT_EQ(record->state, ConParam::kStateDone);
}

// ---- loop and volume ----

TEST_F(TovAudioControllerTest, LoopAndVolumeComeFromTheRowOrTheExplicitPlay) {
    const int looped = sound.play("T:loop");  // 0.3 s file, looping, volume 0.4
    ASSERT_GE(looped, 0);
    EXPECT_TRUE(audio()->isLoop(looped));
    EXPECT_FLOAT_EQ(audio()->getVolume(looped), 0.4f);
    step(1.0f);
    EXPECT_TRUE(live(looped));
    EXPECT_TRUE(sound.isPlaying("T:loop"));

    const int once = sound.play("T:loop", 0, 0, false, nullptr, 0.8f);
    ASSERT_GE(once, 0);
    EXPECT_FALSE(audio()->isLoop(once));
    EXPECT_FLOAT_EQ(audio()->getVolume(once), 0.8f);
    step(0.5f);
    EXPECT_FALSE(live(once));
    EXPECT_TRUE(live(looped));  // a new play does not stop the key's earlier sound
}

// ---- groups, stopping and forgetting ----

TEST_F(TovAudioControllerTest, PreloadRegistersEachFileOnceAndCountsItsUses) {
    sound.preload("G");
    EXPECT_NE(sound.findConParam("G:a"), nullptr);
    EXPECT_NE(sound.findConParam("G:b"), nullptr);
    EXPECT_EQ(sound.findConParam("G0:c"), nullptr);
    EXPECT_EQ(sound.getFileUses(), (std::map<std::string, int>{{path("a"), 1}, {path("b"), 3}}));
    EXPECT_EQ(KivUtils::s_effectVector, (std::vector<std::string>{path("a"), path("b")}));

    sound.preload("G:");
    sound.preloadOne("G:a");
    EXPECT_EQ(sound.getFileUses().at(path("b")), 3);
    EXPECT_EQ(KivUtils::s_effectVector.size(), 2u);

    const ConParam* fresh = sound.findConParam("G:a");
    EXPECT_EQ(fresh->audioId, -1);
    EXPECT_EQ(fresh->effectKey, "none");
    EXPECT_EQ(fresh->state, ConParam::kStatePlain);
    EXPECT_TRUE(fresh->loop);
    EXPECT_FLOAT_EQ(fresh->volume, 1.0f);
}

TEST_F(TovAudioControllerTest, StopAllExceptKeepsListedKeysAndMusicAndCancelsPendingPlays) {
    const int music = KivUtils::playBackgroundMusic(path("long").c_str());
    const int kept = sound.play("T:long");
    const int other = sound.play("T:norep1");
    sound.play("T:delayed");                            // pending, unlisted
    sound.play("T:delaytimed");                         // pending, listed
    sound.stopAllExcept("T:long", "T:delaytimed", nullptr);

    EXPECT_TRUE(live(music));
    EXPECT_TRUE(live(kept));
    EXPECT_FALSE(live(other));
    EXPECT_EQ(sound.findConParam("T:delayed")->state, ConParam::kStateDone);
    EXPECT_EQ(sound.findConParam("T:delaytimed")->state, ConParam::kStateDelayed);

    step(0.5f);
    EXPECT_EQ(sound.findConParam("T:delayed")->audioId, -1);
    EXPECT_GE(sound.findConParam("T:delaytimed")->audioId, 0);

    sound.stopAllExcept(nullptr);
    EXPECT_TRUE(live(music));
    EXPECT_FALSE(live(kept));
    EXPECT_EQ(audio()->getLiveCount(), 1);
}

TEST_F(TovAudioControllerTest, StopEndsOneKeyAndItsPendingPlayOnly) {
    const int stopped = sound.play("T:long");
    const int other = sound.play("T:norep1");
    sound.play("T:delayed");
    sound.stop("T:long");
    sound.stop("T:delayed");
    sound.stop("T:never");  // no record: nothing made
    EXPECT_FALSE(live(stopped));
    EXPECT_TRUE(live(other));
    EXPECT_EQ(sound.findConParam("T:long")->state, ConParam::kStateDone);
    EXPECT_EQ(sound.findConParam("T:never"), nullptr);
    step(0.5f);
    EXPECT_EQ(sound.findConParam("T:delayed")->audioId, -1) << "a stopped delay never plays";
}

TEST_F(TovAudioControllerTest, ClearAllExceptNothingForgetsEverything) {
    sound.preload("G");
    sound.play("T:order");
    sound.clearAllExcept(nullptr);
    EXPECT_TRUE(sound.getParams().empty());
    EXPECT_TRUE(sound.getFileUses().empty());
    EXPECT_TRUE(sound.getLastPicks().empty());
    EXPECT_TRUE(KivUtils::s_effectVector.empty());

    EXPECT_GE(sound.play("T:order"), 0);  // registers its files again, order restarts
    EXPECT_EQ(chosen("T:order"), "a");
    EXPECT_EQ(KivUtils::s_effectVector.size(), 3u);
}

TEST_F(TovAudioControllerTest, ClearAllExceptKeepsListedRecordsAndFilesButForgetsTheirCounts) {
    sound.preload("G");
    sound.play("T:order");
    const int c = sound.play("G0:c");
    sound.clearAllExcept(std::vector<std::string>{"G:a", "T:order", "T:not-in-table"});

    EXPECT_EQ(sound.getParams().size(), 2u);
    EXPECT_NE(sound.findConParam("G:a"), nullptr);
    EXPECT_NE(sound.findConParam("T:order"), nullptr);
    EXPECT_EQ(KivUtils::s_effectVector, (std::vector<std::string>{path("a"), path("b"), path("c")}));
    EXPECT_TRUE(live(c));  // c.mp3 belongs to the kept "T:order"
    EXPECT_TRUE(sound.getFileUses().empty());
    EXPECT_TRUE(sound.getLastPicks().empty());

    sound.preloadOne("G:a");  // the record exists: nothing is counted again
    EXPECT_TRUE(sound.getFileUses().empty());
    EXPECT_EQ(playMany("T:order", 2), (std::vector<std::string>{"a", "b"}));
}

// ---- keys and rows that cannot play ----

TEST_F(TovAudioControllerTest, MissingKeyGivesNothingAndInsertsNothing) {
    const size_t rows = Table::mapdata.size();
    EXPECT_FALSE(isSoundKeyDefined("T:nope"));
    EXPECT_TRUE(isSoundKeyDefined("T:order"));
    EXPECT_EQ(sound.play("T:nope"), -1);
    EXPECT_EQ(sound.play("T:nope", 0.5f, 0.2f, true, nullptr, 1.0f), -1);
    sound.preloadOne("T:nope");
    EXPECT_EQ(sound.getSoundFilePath("T:nope", nullptr), "");
    sound.clearAllExcept("T:nope", nullptr);
    sound.stopAllExcept("T:nope", nullptr);
    EXPECT_FALSE(sound.isPlaying("T:nope"));

    EXPECT_TRUE(sound.getParams().empty());
    EXPECT_TRUE(KivUtils::s_effectVector.empty());
    EXPECT_EQ(Table::mapdata.size(), rows);
    EXPECT_EQ(Table::mapdata.count("T:nope"), 0u);
}

TEST_F(TovAudioControllerTest, RowsWithoutAPlayableFile) {
    for (const char* key : {"T:empty", ":"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(sound.play(key), -1);
        EXPECT_EQ(sound.play(key, 0, 0.2f, false, nullptr, 1.0f), -1);
        EXPECT_EQ(sound.getSoundFilePath(key, nullptr), "");
        EXPECT_EQ(sound.findConParam(key), nullptr);
    }
    step(0.5f);

    // A listed file that does not exist: logged when registered, plays give -1.
    EXPECT_EQ(sound.play("T:nofile"), -1);
    EXPECT_TRUE(engine::Log::capturedContains("Not found sound file"));
    EXPECT_EQ(sound.findConParam("T:nofile")->audioId, -1);
    EXPECT_EQ(sound.findConParam("T:nofile")->state, ConParam::kStateDone);
    EXPECT_TRUE(KivUtils::s_effectVector.empty());
}

TEST_F(TovAudioControllerTest, PendingPlaySurvivesATableRebuild) {
    EXPECT_EQ(sound.play("T:delayed"), -1);
    ASSERT_EQ(chosen("T:delayed"), "a");
    std::vector<RowSpec> rows = defaultRows();
    for (RowSpec& r : rows)
        if (std::string(r.key) == "T:delayed") r.files = "c";
    fillTable(rows);  // every row of the old build is freed

    step(0.5f);
    const ConParam* record = sound.findConParam("T:delayed");
    EXPECT_GE(record->audioId, 0);
    EXPECT_EQ(record->effectKey, "a");  // the file chosen when it was asked for
    EXPECT_EQ(sound.getSoundFilePath("T:delayed", nullptr), path("c"));
}

}  // namespace
