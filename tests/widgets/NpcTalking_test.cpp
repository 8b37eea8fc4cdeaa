/*
 * Plays the two-turn dialogue overlay with the real asset pack and checks its timeline, skipping,
 * the home button, preparation over several frames, the backdrop and the caches it leaves behind.
 * In most tests useVariant() picks the dialogue, showDialogue() opens it and starts the clock, and
 * runTo() steps frames while the Recorder notes sounds and animation changes, whose times are then
 * compared with the table row. The fixture holds one reference to the overlay, so its state can be
 * read after it has left the scene. A loop must release that reference and null the pointer before
 * it shows the next dialogue.
 */
#include "widgets/NpcTalking.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "ErrorLines.h"
#include "GLTest.h"
#include "app/Common.h"
#include "app/Loading.h"
#include "app/PBase.h"
#include "app/PLoader.h"
#include "config/AnimeTemplate.h"
#include "config/ModelConfig.h"
#include "config/tables/SoundTemplate.h"
#include "engine/2d/RenderTexture.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TextureCache.h"
#include "engine/skeleton/Animation.h"
#include "engine/skeleton/TrackEntry.h"
#include "framework/bridge/KivUtils.h"
#include "framework/graphics/KivPictureCache.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/graphics/KivSkeletonDataCache.h"
#include "framework/nodes/KivButton.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivSprite.h"
#include "tests/app/AppTestSupport.h"
#include "tests/widgets/ItemBarTestSupport.h"
#include "widgets/Model.h"

namespace {

using engine::Node;
using engine::Vec2;


// Stand-ins for the main map and the guest dress-up scene.
Node* createPlainScene(void*) {
    return Node::create();
}
PLoader s_mainMap(GAME_P014, &createPlainScene, nullptr);
PLoader s_guestDressUp(GAME_P002, &createPlainScene, nullptr);

// A room scene built the way the rooms are: the scene base and a layout.
class RoomScene : public PBase {
public:
    static RoomScene* create(int number) {
        auto* room = new RoomScene();
        // Set before init() and the layout, so that getGameNumber() answers with the right room
        // while both run.
        room->number = number;
        // Handed to the pool before init(), so a room whose init() fails is freed without further
        // code.
        room->autorelease();
        if (!room->init()) return nullptr;
        room->initSceneJson("game/json/loading.json");
        return room;
    }
    int getGameNumber() override { return number; }
    int number = 1;
};

// ---------------------------------------------------------------- recording

// What the dialogue did, frame by frame: sound requests (a key's first record
// or a new sound id), and every change of the animation a track last started.
class Recorder {
public:
    // One thing that happened, with its time in seconds since the showing; `what` is "sound <key>"
    // or "<track name> <animation>".
    struct Event {
        float t;
        std::string what;
    };

    void watch(const std::string& name, KivSkeletonAnimation* skeleton, int track) {
        // A missing skeleton is left out, so its events do not exist and first() answers -1 for
        // them.
        if (skeleton != nullptr) _tracks.push_back({name, skeleton, track, ""});
    }
    void poll(float t) {
        for (const auto& entry : Common::sound.getParams()) {
            auto it = _ids.find(entry.first);
            const int id = entry.second->audioId;
            // A key seen for the first time counts even with id -1; after that an event needs an
            // id that is neither -1 nor the one of the last poll. Ids 7, 7, 9 over three polls
            // give two events.
            if (it == _ids.end() || (id != -1 && id != it->second)) events.push_back({t, "sound " + entry.first});
            // Stored even when it is -1, so the same id coming back later counts as a new sound.
            _ids[entry.first] = id;
        }
        for (Track& track : _tracks) {
            const std::string name = track.skeleton->getAnimationName(track.track);
            // Compares names, so an animation started again under the same name between two polls
            // leaves no event.
            if (name != track.last) events.push_back({t, track.name + " " + name});
            track.last = name;
        }
    }
    // Time of the first event `what`, -1 when none.
    float first(const std::string& what) const {
        // Events are added in the order of time, so the first match is the earliest.
        for (const Event& e : events)
            if (e.what == what) return e.t;
        return -1;
    }
    int count(const std::string& what) const {
        return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const Event& e) { return e.what == what; }));
    }
    // The whole record as text, one event a line, for the messages of failed checks.
    std::string dump() const {
        std::string text;
        for (const Event& e : events) text += std::to_string(e.t) + " " + e.what + "\n";
        return text;
    }

    std::vector<Event> events;

private:
    struct Track {
        std::string name;
        // Not retained: the skeleton must live as long as poll() is called. showDialogue() starts
        // a new recorder for each overlay, which drops the old pointers.
        KivSkeletonAnimation* skeleton;
        int track;
        // The name at the last poll; it starts empty, so the animation already running at time 0
        // is recorded as well.
        std::string last;
    };
    std::vector<Track> _tracks;
    std::map<std::string, int> _ids;
};

// Each step of the timeline may start a frame late (an action run from a callback counts
// no time on its first frame).
constexpr float kTolerance = 5.5f / 60.0f;

class NpcTalkingTest : public apptest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The dialogue's backdrop is a render texture whose pixels are read back, which takes a GL
        // context even without a window.
        ASSERT_NE(enginetest::headlessContext(1363, 768), nullptr) << "no headless GL context";
        _pack = generatedPack();
        ASSERT_FALSE(_pack.empty()) << "no asset pack";
        engine::FileUtils::getInstance()->purgeCachedEntries();
        Common::sound.clearAllExcept(std::vector<std::string>{});
        // A static flag that outlives the test; the home button sets it, so it is reset both here
        // and in TearDown.
        Loading::s_isLoading = false;

        host = KivLayer::create();
        scene()->addChild(host);
        layout = KivLayerJson::create("game/json/loading.json");
        ASSERT_NE(layout, nullptr);
        // With the anchor in force and set to the middle, the position below is the centre of the
        // layout, at (681.5, 384).
        layout->setIgnoreAnchorPointForPosition(false);
        layout->setAnchorPoint(Vec2(0.5f, 0.5f));
        layout->setPosition(Vec2(1363 / 2.0f, 768 / 2.0f));
        host->addChild(layout);
        // Cleared after the layout has loaded, so that errorLines() speaks of the dialogue alone.
        engine::Log::clearCaptured();
    }
    void TearDown() override {
        // Gives back the reference from showDialogue(), also when a failed ASSERT ended the test
        // early. Tests that release it themselves set the pointer to null.
        if (overlay != nullptr) overlay->release();
        Loading::s_isLoading = false;
        Common::sound.clearAllExcept(std::vector<std::string>{});
        engine::TextureCache::getInstance()->removeAllTextures();
        if (engine::Renderer* renderer = engine::Director::getInstance()->getRenderer()) renderer->clean();
        AppTest::TearDown();
    }

    // Makes the next showing of the room play `variant`.
    static void useVariant(int game, int variant) {
        // The index switches between 1 and 2, so one step at most is needed. `variant` must be one
        // of the two, or the loop does not end.
        const std::string prefix = NpcTalking::convertGameNoToString(GameNumber(game));
        while (NpcTalking::getTalkIndex(prefix) != variant) NpcTalking::setNextTalkIndex(prefix);
    }
    static AnimeTemplate rowOf(const std::string& key) { return ConfigDataTemplate<AnimeTemplate>::copyOf(key); }

    // Shows the room's dialogue (kept alive by the test) and starts the clock.
    NpcTalking* showDialogue(int game) {
        // Replaces the pointer without releasing it: an overlay shown before must have been
        // released by then.
        overlay = NpcTalking::show(layout, GameNumber(game), [this] {
            ++callbacks;
            callbackAt = seconds();
        });
        if (overlay == nullptr) return nullptr;
        // The overlay takes itself off its parent at the end, and the tests still read its fields
        // and skeletons afterwards.
        overlay->retain();
        _shownFrame = _frames;
        // A new recorder, so that events and sound ids of an earlier dialogue are forgotten.
        recorder = Recorder();
        recorder.watch("L0", overlay->leftModel->skeleton, 0);
        recorder.watch("L1", overlay->leftModel->skeleton, 1);
        recorder.watch("R0", overlay->rightModel->skeleton, 0);
        recorder.watch("R1", overlay->rightModel->skeleton, 1);
        recorder.watch("B1", overlay->firstTurnBubble, 0);
        recorder.watch("B2", overlay->secondTurnBubble, 0);
        // Polled at time 0, where sound records left from before appear as new events. That is why
        // the loops over all dialogues clear the sounds before each showing.
        recorder.poll(0);
        return overlay;
    }
    // Counted in frames of 1/60 s since the showing, so it does not depend on how fast the test
    // runs: 66 frames are 1.1 s.
    float seconds() const { return static_cast<float>(_frames - _shownFrame) / 60.0f; }
    // Frames until `t` seconds after the showing, recording each.
    void runTo(float t) {
        // Half a frame of slack keeps rounding from adding a frame: for t = 1.1 frame 66 still
        // runs and frame 67 does not. A time already past runs none.
        while (seconds() + 0.5f / 60.0f < t) {
            frame();
            recorder.poll(seconds());
        }
    }
    void tapNode(Node* node) {
        // A node's position is given in its parent's space, so the parent converts it; the node
        // must have a parent.
        const Vec2 world = node->getParent()->convertToWorldSpace(node->getPosition());
        tap(world);
        // Polled at once, so that a sound the click asks for gets the time of the tap and not of a
        // later frame.
        recorder.poll(seconds());
    }
    static std::vector<std::string> errorLines() { return enginetest::errorLines(); }
    static std::string joined(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines) text += line + "\n";
        return text;
    }

    std::string _pack;
    KivLayer* host = nullptr;
    KivLayerJson* layout = nullptr;
    NpcTalking* overlay = nullptr;
    Recorder recorder;
    int callbacks = 0;
    // -1 until the callback has run.
    float callbackAt = -1;
    int64_t _shownFrame = 0;
};

struct Dialogue {
    int game;
    int variant;
};
std::vector<Dialogue> allDialogues() {
    std::vector<Dialogue> all;
    // Twelve rooms with two variants each, 24 dialogues, with both variants of a room next to each
    // other.
    for (int game = 1; game <= 12; ++game)
        for (int variant = 1; variant <= 2; ++variant) all.push_back({game, variant});
    return all;
}
// Room 3 with variant 2 gives "p003_2", the key that getConfigKey() returns once useVariant() has
// picked that variant.
std::string keyOf(const Dialogue& d) {
    return NpcTalking::convertGameNoToString(GameNumber(d.game)) + "_" + std::to_string(d.variant);
}
bool isAnimal(const std::string& modelKey) {
    const ModelConfig* row = ConfigDataTemplate<ModelConfig>::find(modelKey);
    // A key without a row counts as a person.
    return row != nullptr && row->IsAnimal;
}

// ---------------------------------------------------------------- variants

TEST_F(NpcTalkingTest, RoomPrefixesAndKeys) {
    const struct {
        int game;
        const char* prefix;
    } cases[] = {{1, "p001"}, {9, "p009"}, {12, "p012"}};
    for (const auto& c : cases) {
        EXPECT_EQ(NpcTalking::convertGameNoToString(GameNumber(c.game)), c.prefix);
        const std::string key = NpcTalking::getConfigKey(GameNumber(c.game));
        // Read after the key was built: both must report the current variant, and neither may
        // advance it.
        const int variant = NpcTalking::getTalkIndex(c.prefix);
        EXPECT_EQ(key, std::string(c.prefix) + "_" + std::to_string(variant));
        // Asking again does not move the variant.
        EXPECT_EQ(NpcTalking::getConfigKey(GameNumber(c.game)), key);
    }
}

TEST_F(NpcTalkingTest, VariantsAlternatePerRoomAfterARandomFirst) {
    // The variants are kept in static state that outlasts a test, so this one uses prefixes that
    // the other tests here do not touch.
    const int first = NpcTalking::getTalkIndex("p041");
    EXPECT_TRUE(first == 1 || first == 2) << first;
    const int other = NpcTalking::getTalkIndex("p042");
    NpcTalking::setNextTalkIndex("p041");
    // 3 - first swaps the two variants: 1 becomes 2 and 2 becomes 1.
    EXPECT_EQ(NpcTalking::getTalkIndex("p041"), 3 - first);
    NpcTalking::setNextTalkIndex("p041");
    EXPECT_EQ(NpcTalking::getTalkIndex("p041"), first);
    EXPECT_EQ(NpcTalking::getTalkIndex("p042"), other) << "rooms keep their own variant";
    // A prefix never asked for starts at 1 when advanced.
    NpcTalking::setNextTalkIndex("p043");
    EXPECT_EQ(NpcTalking::getTalkIndex("p043"), 1);
}

TEST_F(NpcTalkingTest, EveryShowingAdvancesTheRoomsVariantWhenItLeaves) {
    useVariant(3, 2);
    ASSERT_NE(showDialogue(3), nullptr);
    EXPECT_EQ(overlay->configKey, "p003_2");
    EXPECT_EQ(NpcTalking::getConfigKey(GAME_P003), "p003_2") << "the same key while the dialogue runs";
    // The buttons take clicks from 1 s on; the overlay then leaves about 0.6 s after the click, so
    // it is gone by 2.0 s.
    runTo(1.1f);
    tapNode(overlay->skipButton);
    runTo(2.0f);
    EXPECT_EQ(overlay->getParent(), nullptr);
    EXPECT_EQ(NpcTalking::getConfigKey(GAME_P003), "p003_1");
}

// ---------------------------------------------------------------- all dialogues

TEST_F(NpcTalkingTest, EveryDialoguePlaysBothTurnsToItsEnd) {
    for (const Dialogue& d : allDialogues()) {
        const std::string key = keyOf(d);
        SCOPED_TRACE(key);
        const AnimeTemplate row = rowOf(key);
        // Makes sure the row belongs to the key before its times and names serve as expected
        // values.
        ASSERT_EQ(row.Key, key);
        Common::sound.clearAllExcept(std::vector<std::string>{});
        engine::Log::clearCaptured();
        callbacks = 0;
        useVariant(d.game, d.variant);
        ASSERT_NE(showDialogue(d.game), nullptr) << joined(errorLines());
        ASSERT_EQ(overlay->configKey, key);
        EXPECT_EQ(overlay->leftModel->modelKey, row.Model1);
        EXPECT_EQ(overlay->rightModel->modelKey, row.Model2);

        const float d1 = row.Time1;
        const float d2 = row.Time2;
        const float t1 = 1.2f;
        // The first turn lasts d1 from 1.2 s and the second starts 0.9 s after it. The automatic
        // end begins 1.0 s after the second turn and the callback follows 0.6 s later. With d1 = 2
        // and d2 = 3 the turns start at 1.2 and 4.1 s, the end at 8.1 s and the callback runs at
        // 8.7 s.
        const float t2 = 2.1f + d1;
        // Stops 0.1 s after the callback is due, slightly more than the tolerance of about 0.092
        // s, so a callback that is late but allowed is still seen.
        runTo(3.8f + d1 + d2);

        const bool animal1 = isAnimal(row.Model1);
        const bool animal2 = isAnimal(row.Model2);
        // An event that did not happen has the time -1, which lies outside the tolerance of any
        // start, so these checks also prove that the events took place.
        EXPECT_NEAR(recorder.first("L0 " + row.Anime1), t1, kTolerance) << recorder.dump();
        EXPECT_NEAR(recorder.first("sound " + row.Sound1), t1, kTolerance) << recorder.dump();
        EXPECT_NEAR(recorder.first("R0 " + row.Anime2), t2, kTolerance) << recorder.dump();
        EXPECT_NEAR(recorder.first("sound " + row.Sound2), t2, kTolerance) << recorder.dump();
        // Persons talk and show a bubble for exactly their turn; animals do neither.
        const struct {
            bool animal;
            const char* mouth;
            const char* bubble;
            float start;
            float length;
            KivSkeletonAnimation* node;
            std::string icon;
        } turns[] = {{animal1, "L1", "B1", t1, d1, overlay->firstTurnBubble, row.Icon1},
                     {animal2, "R1", "B2", t2, d2, overlay->secondTurnBubble, row.Icon2}};
        for (const auto& turn : turns) {
            const std::string bubble = turn.bubble;
            if (turn.animal) {
                EXPECT_EQ(recorder.first(std::string(turn.mouth) + " aniTalk"), -1);
                EXPECT_EQ(recorder.first(bubble + " aniStart"), -1);
                // An animal's bubble node exists all the same, but stays empty.
                EXPECT_EQ(turn.node->getChildrenCount(), 0) << "no icon";
                continue;
            }
            EXPECT_NEAR(recorder.first(std::string(turn.mouth) + " aniTalk"), turn.start, kTolerance);
            EXPECT_NEAR(recorder.first(bubble + " aniStart"), turn.start, kTolerance) << recorder.dump();
            // The length is read from the skeleton, so a changed pop animation moves the expected
            // time of "aniIdle" with it.
            const float b = turn.node->getAnimation("aniStart")->getDuration();
            EXPECT_NEAR(recorder.first(bubble + " aniIdle"), turn.start + b, kTolerance) << recorder.dump();
            EXPECT_NEAR(recorder.first(bubble + " aniEnd"), turn.start + turn.length, kTolerance) << recorder.dump();
            // The icon of the row stands upright in the bubble and has faded with it.
            auto* icon = static_cast<KivSprite*>(turn.node->getUserData());
            // The bubble node carries its icon as user data; the lines below use it without a
            // further check.
            ASSERT_NE(icon, nullptr);
            EXPECT_EQ(icon->getParent(), turn.node);
            EXPECT_NE(std::string(icon->getSpriteFileName()).find(turn.icon), std::string::npos)
                << icon->getSpriteFileName();
            const bool mirrored = turn.node->getScaleX() < 0;
            // The place is given in the bubble's own space, so it differs between a mirrored
            // bubble and a plain one.
            EXPECT_EQ(icon->getPosition(), mirrored ? Vec2(-81, 71) : Vec2(-78, 76));
            // Two negative scales give a positive product: in a mirrored bubble the icon is
            // mirrored back and appears the right way round.
            EXPECT_GT(icon->getScaleX() * turn.node->getScaleX(), 0.0f);
            EXPECT_EQ(icon->getOpacity(), 0);
        }
        for (Model* model : {overlay->leftModel, overlay->rightModel})
            EXPECT_EQ(model->skeleton->getCurrent(1), nullptr) << "the mouth rests after its turn";
        // One pop for each person: two persons make 2, a person and an animal 1.
        const int pops = (animal1 ? 0 : 1) + (animal2 ? 0 : 1);
        // Both turns use the same sound key, so the second pop is counted through its new sound
        // id.
        EXPECT_EQ(recorder.count("sound Common:010"), pops) << recorder.dump();
        EXPECT_EQ(recorder.first("sound Common:button"), -1) << "the automatic end is silent";
        EXPECT_EQ(callbacks, 1);
        EXPECT_NEAR(callbackAt, 3.7f + d1 + d2, kTolerance);
        EXPECT_EQ(overlay->getParent(), nullptr);
        EXPECT_EQ(errorLines(), std::vector<std::string>{}) << "nothing of the dialogue is missing";
        overlay->release();
        // Keeps TearDown from releasing the same reference again.
        overlay = nullptr;
    }
}

TEST_F(NpcTalkingTest, EveryDialogueSkippedInItsFirstTurnEndsAtOnce) {
    for (const Dialogue& d : allDialogues()) {
        const std::string key = keyOf(d);
        SCOPED_TRACE(key);
        const AnimeTemplate row = rowOf(key);
        Common::sound.clearAllExcept(std::vector<std::string>{});
        engine::Log::clearCaptured();
        callbacks = 0;
        useVariant(d.game, d.variant);
        ASSERT_NE(showDialogue(d.game), nullptr) << joined(errorLines());

        // The middle of the first turn, while the voice is playing: with Time1 = 4 this is 3.2 s.
        const float click = 1.2f + row.Time1 / 2;
        runTo(click);
        tapNode(overlay->skipButton);
        EXPECT_TRUE(overlay->isSkipping);
        EXPECT_NEAR(recorder.first("sound Common:button"), click, kTolerance) << recorder.dump();
        // The record of the voice stays after the skip, so its state and its sound can still be
        // asked for.
        const ConParam* voice = Common::sound.findConParam(row.Sound1);
        ASSERT_NE(voice, nullptr);
        EXPECT_EQ(voice->state, ConParam::kStateDone);
        EXPECT_FALSE(KivUtils::isEffectPlaying(voice->audioId)) << "the voice stops with the skip";

        // Runs on past the moment when the second turn would have begun. With Time1 = 4 and Time2
        // = 3 this is 8.7 s, and that turn was due at 6.1 s.
        runTo(click + 2.5f + row.Time2);
        EXPECT_EQ(recorder.first("sound " + row.Sound2), -1) << "the second turn never starts";
        EXPECT_EQ(recorder.first("R0 " + row.Anime2), -1);
        EXPECT_EQ(callbacks, 1);
        // A skip takes the same 0.6 s to the callback as the automatic end.
        EXPECT_NEAR(callbackAt, click + 0.6f, kTolerance);
        EXPECT_EQ(overlay->getParent(), nullptr);
        EXPECT_EQ(errorLines(), std::vector<std::string>{});
        overlay->release();
        overlay = nullptr;
    }
}

// ---------------------------------------------------------------- the buttons and the end

TEST_F(NpcTalkingTest, ButtonsTakeClicksFromOneSecond) {
    useVariant(1, 1);
    ASSERT_NE(showDialogue(1), nullptr);
    EXPECT_EQ(overlay->leftModel->getOpacity(), 0);
    EXPECT_EQ(overlay->skipButton->getOpacity(), 0);
    runTo(0.25f);
    EXPECT_EQ(overlay->leftModel->getOpacity(), 255) << "the speakers fade in first";
    EXPECT_EQ(overlay->rightModel->getOpacity(), 255);
    EXPECT_EQ(overlay->skipButton->getOpacity(), 0);
    // A tenth of a second before the buttons take clicks; skip and home are both tried.
    runTo(0.9f);
    tapNode(overlay->skipButton);
    EXPECT_FALSE(overlay->isSkipping) << "a click before the buttons are shown is ignored";
    tapNode(overlay->homeButton);
    EXPECT_FALSE(Loading::s_isLoading);
    runTo(1.05f);
    EXPECT_EQ(overlay->skipButton->getOpacity(), 255);
    // Between 1.0 and 1.2 s: the first turn never starts.
    tapNode(overlay->skipButton);
    EXPECT_TRUE(overlay->isSkipping);
    // Passes both the start of the first turn at 1.2 s, which must not happen, and the callback at
    // about 1.65 s.
    runTo(3.0f);
    EXPECT_EQ(recorder.first("sound " + rowOf("p001_1").Sound1), -1) << recorder.dump();
    EXPECT_EQ(callbacks, 1);
    EXPECT_NEAR(callbackAt, 1.05f + 0.6f, kTolerance);
}

TEST_F(NpcTalkingTest, FurtherSkipsAndTheAutomaticEndAfterASkipDoNothing) {
    useVariant(5, 1);
    ASSERT_NE(showDialogue(5), nullptr);
    const AnimeTemplate row = rowOf("p005_1");
    // The second turn ends at 2.1 s plus both turn times, and the automatic end begins 1.0 s
    // later.
    const float autoEnd = 3.1f + row.Time1 + row.Time2;
    // A click while the automatic end runs.
    runTo(autoEnd + 0.05f);
    // The automatic end sets the same flag as a click, which is what shuts out later skips.
    EXPECT_TRUE(overlay->isSkipping);
    tapNode(overlay->skipButton);
    EXPECT_EQ(recorder.first("sound Common:button"), -1) << "the overlay takes no click once the end began";
    // Called directly, because taps no longer reach the button: once with a sender and once
    // without. If either ran the end again, the callback would run twice.
    overlay->skipTalking(overlay->skipButton, nullptr);
    overlay->skipTalking(nullptr, nullptr);
    runTo(autoEnd + 2.0f);
    EXPECT_EQ(callbacks, 1);
    EXPECT_NEAR(callbackAt, autoEnd + 0.6f, kTolerance);
}

TEST_F(NpcTalkingTest, HomeLeavesForTheMainMapWithoutRunningTheCallback) {
    useVariant(2, 1);
    ASSERT_NE(showDialogue(2), nullptr);
    const AnimeTemplate row = rowOf("p002_1");
    const float autoEnd = 3.1f + row.Time1 + row.Time2;
    // Just before the automatic end: it must not start play in the scene being left.
    runTo(autoEnd - 0.05f);
    tapNode(overlay->homeButton);
    EXPECT_NE(recorder.first("sound Common:button"), -1);
    EXPECT_TRUE(Loading::s_isLoading) << "the main map is on its way";
    EXPECT_FALSE(overlay->isEnabled());
    // Had the automatic end gone on, its callback would have run at autoEnd + 0.6 s.
    runTo(autoEnd + 0.75f);
    EXPECT_EQ(callbacks, 0);
    // The scene change takes the overlay off the screen; its exit advances the variant.
    EXPECT_TRUE(stepUntil([&] { return !overlay->isRunning(); }, 3.0f));
    EXPECT_EQ(callbacks, 0);
    // Another game number of the same room: it shares the prefix "p002" and with it the variant.
    EXPECT_EQ(NpcTalking::getConfigKey(GAME_P002_SELECT), "p002_2");
}

TEST_F(NpcTalkingTest, TheOverlaySwallowsTouchesOnTheScene) {
    KivSprite* below = KivSprite::create("game/01_common/ui/skip.png", true);
    ASSERT_NE(below, nullptr);
    below->setPosition(Vec2(681, 384));
    int clicks = 0;
    below->setOnClick([&clicks](Node*, KivTouchEvent*) { ++clicks; });
    host->addChild(below, 5);
    // Tapped once without the overlay, to show that the sprite does take clicks; without this the
    // unchanged count at the end would prove nothing.
    tap(Vec2(681, 384));
    ASSERT_EQ(clicks, 1);
    useVariant(4, 1);
    ASSERT_NE(showDialogue(4), nullptr);
    // Once before the dialogue's own buttons take clicks and once after.
    for (float t : {0.5f, 2.0f}) {
        runTo(t);
        tap(Vec2(681, 384));
    }
    EXPECT_EQ(clicks, 1);
}

// ---------------------------------------------------------------- the room of the bubble game

TEST_F(NpcTalkingTest, TheSecondSpeakerOfTheBubbleGameRestsInItsPopIdle) {
    const struct {
        int variant;
        const char* atStart;  // the right speaker's track 0 before its turn
        // True when the speaker goes to "aniPopidle" after its turn; otherwise it goes to the
        // DefaultAnime of its row.
        bool restsInPopIdle;  // after its turn animation
    } cases[] = {{1, nullptr, true}, {2, "aniPopidle", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variant);
        useVariant(6, c.variant);
        ASSERT_NE(showDialogue(6), nullptr);
        Model* right = overlay->rightModel;
        const std::string configuredIdle = ConfigDataTemplate<ModelConfig>::copyOf(right->modelKey).DefaultAnime;
        // Null means that the start is not checked for this variant.
        if (c.atStart != nullptr) {
            EXPECT_STREQ(right->skeleton->getAnimationName(0), c.atStart);
        }
        EXPECT_EQ(right->idleAnimationName, c.restsInPopIdle ? "aniPopidle" : configuredIdle);
        const AnimeTemplate row = rowOf(overlay->configKey);
        // 0.9 s after the second turn and just before the automatic end, when the turn's animation
        // must have given way to the idle one.
        runTo(2.1f + row.Time1 + row.Time2 + 0.9f);
        EXPECT_STREQ(right->skeleton->getAnimationName(0), right->idleAnimationName.c_str()) << recorder.dump();
        overlay->release();
        overlay = nullptr;
    }
}

// ---------------------------------------------------------------- failures

TEST_F(NpcTalkingTest, ARoomWithoutDialogueShowsNothingAndStillStartsPlay) {
    const struct {
        int game;
        // Rooms 13 and 0 have no dialogue; room 4 has one, but gets no layout to show it over.
        bool withLayout;
    } cases[] = {{13, true}, {0, true}, {4, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.game);
        callbacks = 0;
        // Both places an overlay could be added to are counted together; the sum must stay the
        // same after a showing that failed.
        const size_t children = scene()->getChildrenCount() + host->getChildrenCount();
        NpcTalking* shown = NpcTalking::show(c.withLayout ? layout : nullptr, GameNumber(c.game), [this] { ++callbacks; });
        EXPECT_EQ(shown, nullptr);
        EXPECT_EQ(scene()->getChildrenCount() + host->getChildrenCount(), children);
        EXPECT_EQ(callbacks, 0) << "not inside the call";
        // The callback comes in a later frame, so play begins although there was nothing to show.
        stepFor(0.1f);
        EXPECT_EQ(callbacks, 1);
    }
}

// ---------------------------------------------------------------- prepared over frames

TEST_F(NpcTalkingTest, APreparedDialogueBuildsAPartAFrameAndOpensAsItself) {
    useVariant(8, 1);
    NpcTalking* prepared = NpcTalking::prepare(GAME_P008);
    ASSERT_NE(prepared, nullptr);
    EXPECT_EQ(prepared->getBuiltParts(), 0) << "nothing in the frame it is asked in";
    // Two frames more than there are parts, to show that the count stops at PART_COUNT.
    for (int part = 1; part <= NpcTalking::PART_COUNT + 2; ++part) {
        frame();
        EXPECT_EQ(prepared->getBuiltParts(), std::min(part, NpcTalking::PART_COUNT));
    }
    EXPECT_EQ(prepared->getParent(), nullptr) << "unseen until shown";
    EXPECT_EQ(KivPictureCache::getInstance()->getHeldCount(), 0u) << "the speakers are dressed";
    // Kept to prove that show() opens the very parts that were built here and does not build them
    // anew.
    KivLayerJson* builtLayout = prepared->dialogueLayout;
    Model* builtLeft = prepared->leftModel;

    // Shown without showDialogue(), which has no way to pass a prepared overlay. The pointer and
    // its reference are kept in the same way, so that TearDown can release them.
    overlay = NpcTalking::show(layout, GAME_P008, [this] { ++callbacks; }, prepared);
    ASSERT_EQ(overlay, prepared);
    overlay->retain();
    EXPECT_EQ(overlay->getParent(), host);
    EXPECT_EQ(overlay->dialogueLayout, builtLayout);
    EXPECT_EQ(overlay->leftModel, builtLeft);
    EXPECT_NE(overlay->backdropTexture, nullptr);
    EXPECT_EQ(overlay->configKey, "p008_1");
    // The recorder and its clock were not started, so the time is stepped plainly: a click at 1.1
    // s, and the callback due 0.6 s later.
    stepFor(1.1f);
    tap(overlay->skipButton->getParent()->convertToWorldSpace(overlay->skipButton->getPosition()));
    stepFor(0.7f);
    EXPECT_EQ(callbacks, 1);
}

TEST_F(NpcTalkingTest, APreparedDialogueIsFinishedOrReplacedWhenItOpens) {
    const struct {
        const char* name;
        int preparedFor;
        int framesBefore;
        bool variantChanged;
        // True when show() must open the prepared overlay itself; false when it must build another
        // one and drop the prepared one.
        bool usedAsIs;
    } cases[] = {
        {"shown before its frames built it", 8, 1, false, true},
        {"prepared for another room", 9, 5, false, false},
        {"the room's variant changed since", 8, 5, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        useVariant(8, 2);
        NpcTalking* prepared = NpcTalking::prepare(GameNumber(c.preparedFor));
        ASSERT_NE(prepared, nullptr);
        for (int i = 0; i < c.framesBefore; ++i) frame();
        // Moves room 8 from variant 2 to 1, so the dialogue prepared as "p008_2" no longer fits
        // the key "p008_1".
        if (c.variantChanged) NpcTalking::setNextTalkIndex("p008");
        const std::string key = NpcTalking::getConfigKey(GAME_P008);
        // Watches the overlay without keeping it alive; a reference held here would hide whether
        // it was dropped.
        engine::WeakPtr<NpcTalking> watch(prepared);

        NpcTalking* shown = NpcTalking::show(layout, GAME_P008, nullptr, prepared);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown == watch.get(), c.usedAsIs);
        EXPECT_EQ(shown->configKey, key);
        // Also holds in the first case, where one frame had built a single part: show() has to
        // build the rest at once.
        EXPECT_EQ(shown->getBuiltParts(), NpcTalking::PART_COUNT);
        EXPECT_NE(shown->rightModel, nullptr);
        // An overlay that was not used goes away by the end of the next frame, so its absence is
        // checked after one.
        frame();
        EXPECT_EQ(watch.get() != nullptr, c.usedAsIs) << "one not shown is dropped";
        shown->removeFromParent();
        frame();
    }
}

TEST_F(NpcTalkingTest, ARoomBuildsItsPreloadedDialogueWhileItFadesIn) {
    useVariant(9, 1);
    PBase::preloadNPCTalkingSkeletonResource(GAME_P009);
    // Waits until the preload is done, so that the room finds it when it enters the scene below.
    ASSERT_TRUE(waitForWorkers());
    RoomScene* room = RoomScene::create(GAME_P009);
    ASSERT_NE(room, nullptr);
    scene()->addChild(room);
    NpcTalking* prepared = room->getPreparedNpcTalking();
    ASSERT_NE(prepared, nullptr) << "asked as the room enters";
    for (int i = 0; i < NpcTalking::PART_COUNT; ++i) frame();
    EXPECT_EQ(prepared->getBuiltParts(), NpcTalking::PART_COUNT);
    room->showNpcTalking(nullptr);
    // Showing hands the overlay over: the room no longer holds it as prepared, and it has become a
    // child of the room.
    EXPECT_EQ(room->getPreparedNpcTalking(), nullptr);
    EXPECT_EQ(prepared->getParent(), room);
    EXPECT_EQ(prepared->configKey, "p009_1");

    // Only once a preload: the next entry of the room builds its dialogue as it opens.
    RoomScene* again = RoomScene::create(GAME_P009);
    ASSERT_NE(again, nullptr);
    scene()->addChild(again);
    EXPECT_EQ(again->getPreparedNpcTalking(), nullptr);
    again->removeFromParent();
    room->removeFromParent();
    frame();
}

TEST_F(NpcTalkingTest, ARoomLeftBeforeItsDialogueShowsDropsIt) {
    PBase::preloadNPCTalkingSkeletonResource(GAME_P009);
    ASSERT_TRUE(waitForWorkers());
    RoomScene* room = RoomScene::create(GAME_P009);
    ASSERT_NE(room, nullptr);
    scene()->addChild(room);
    engine::WeakPtr<NpcTalking> prepared(room->getPreparedNpcTalking());
    ASSERT_NE(prepared.get(), nullptr);
    // One frame builds the first part, so the room is left with a dialogue that is half made.
    frame();
    room->removeFromParent();
    // Checked before another frame runs: leaving the room must free the overlay at once.
    EXPECT_EQ(prepared.get(), nullptr);
    // If a building step were still scheduled for the freed overlay, it would run in these frames.
    frame();
    frame();
}

// ---------------------------------------------------------------- the backdrop

TEST_F(NpcTalkingTest, TheBackdropIsABlurredStillOfTheScene) {
    // A sharp-edged opaque square alone on a transparent scene.
    for (Node* child : layout->getChildren()) child->setVisible(false);
    engine::Image white;
    white.initWithColor(64, 64, 255, 255, 255, 255);
    ASSERT_TRUE(white.saveToFile(writablePath() + "sharp_square.png", false));
    KivSprite* square = KivSprite::create("sharp_square.png", true);
    ASSERT_NE(square, nullptr);
    square->setPosition(Vec2(681, 384));
    layout->addChild(square);
    useVariant(7, 1);
    ASSERT_NE(showDialogue(7), nullptr);
    ASSERT_NE(overlay->backdropTexture, nullptr);
    EXPECT_EQ(overlay->snapshotTexture, nullptr) << "the unblurred picture is not kept";
    EXPECT_EQ(overlay->backdropTexture->getParent(), overlay);
    // The caller owns the new image: it is released below, after its pixels have been counted.
    engine::Image* image = overlay->backdropTexture->newImage(true);
    ASSERT_NE(image, nullptr);
    const unsigned char* data = image->getData();
    const int w = image->getWidth();
    const int h = image->getHeight();
    int opaque = 0;
    int partial = 0;
    for (int i = 0; i < w * h; ++i) {
        // Four bytes a pixel with the alpha last: pixel 10 has its alpha in byte 43.
        const unsigned char a = data[i * 4 + 3];
        if (a == 255) {
            ++opaque;
        } else if (a > 0) {
            ++partial;
        }
    }
    image->release();
    EXPECT_GT(opaque, 0) << "the scene is in the picture";
    // The blur turns the square's hard edge into alphas between 0 and 255, while its middle stays
    // at 255.
    EXPECT_GT(partial, 0) << "its edges are soft";
}

TEST_F(NpcTalkingTest, OnceGoneItsSpeakersSkeletonsLeaveTheCache) {
    useVariant(10, 1);
    ASSERT_NE(showDialogue(10), nullptr);
    // Built while the overlay still exists, since its left speaker is gone when the cache is asked
    // later.
    const std::string json = ConfigDataTemplate<ModelConfig>::copyOf(overlay->leftModel->modelKey).Skeleton + ".json";
    ASSERT_NE(KivSkeletonDataCache::getInstance()->getSkeletonData(json.c_str()), nullptr);
    runTo(1.1f);
    tapNode(overlay->skipButton);
    runTo(2.0f);
    ASSERT_EQ(overlay->getParent(), nullptr);
    // The test holds the last reference, so the overlay is destroyed here and the delay before the
    // cache is emptied starts now: the skeleton is still there after 0.05 s and gone after 0.15 s.
    overlay->release();
    overlay = nullptr;
    stepFor(0.05f);
    EXPECT_NE(KivSkeletonDataCache::getInstance()->getSkeletonData(json.c_str()), nullptr) << "not at once";
    stepFor(0.1f);
    EXPECT_EQ(KivSkeletonDataCache::getInstance()->getSkeletonData(json.c_str()), nullptr);
}

// ---------------------------------------------------------------- the scene base

TEST_F(NpcTalkingTest, TheSceneShowsItsDialogueAndStartsPlayWhenItEnds) {
    RoomScene* room = RoomScene::create(GAME_P009);
    ASSERT_NE(room, nullptr);
    ASSERT_NE(room->sceneJson, nullptr);
    scene()->addChild(room);
    useVariant(9, 2);
    int done = 0;
    bool moreGamesBeforeDone = false;
    room->showNpcTalking([&] {
        ++done;
        // Read inside the callback, where the line must still be missing; the check at the end
        // finds it. Together they fix the order: play starts first, then the more-games button.
        moreGamesBeforeDone = engine::Log::capturedContains("................showMinigameMoregame");
    });
    NpcTalking* shown = nullptr;
    // The room keeps the shown overlay as a child, so it is found by its type.
    for (Node* child : room->getChildren())
        if (auto* talk = dynamic_cast<NpcTalking*>(child)) shown = talk;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getLocalZOrder(), NpcTalking::OVERLAY_Z);
    EXPECT_EQ(shown->configKey, "p009_2");
    EXPECT_EQ(shown->gameNumber, GAME_P009);
    stepFor(1.1f);
    tap(shown->skipButton->getParent()->convertToWorldSpace(shown->skipButton->getPosition()));
    stepFor(0.7f);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(moreGamesBeforeDone);
    EXPECT_TRUE(engine::Log::capturedContains("................showMinigameMoregame")) << "then the more-games button";
}

TEST_F(NpcTalkingTest, TheScenePreloadsTheSpeakersOfTheDialogueItWillShow) {
    // Set before the preload, so that the speakers loaded are those of the variant shown later.
    useVariant(8, 2);
    PBase::preloadNPCTalkingSkeletonResource(GAME_P008);
    const AnimeTemplate row = rowOf("p008_2");
    const std::string key = NpcTalking::getConfigKey(GAME_P008);
    EXPECT_EQ(key, "p008_2");
    // The preloader hands both skeletons to the cache.
    const auto cached = [](const std::string& modelKey) {
        const std::string json = ConfigDataTemplate<ModelConfig>::copyOf(modelKey).Skeleton + ".json";
        return KivSkeletonDataCache::getInstance()->getSkeletonData(json.c_str()) != nullptr;
    };
    // The preloader works on its own threads: give them real time.
    bool both = false;
    // Each round runs a frame and sleeps 2 ms, so the wait lasts a minute or more before it gives
    // up; it ends as soon as both skeletons are cached.
    for (int i = 0; i < 30000 && !both; ++i) {
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        both = cached(row.Model1) && cached(row.Model2);
    }
    EXPECT_TRUE(both);
    // And the speakers' outfit pictures to the picture cache, which gives them back once
    // the speakers are dressed.
    ASSERT_TRUE(waitForWorkers());
    // Shows that pictures were held at all; otherwise the zeros after the showing would say
    // nothing.
    EXPECT_GT(KivPictureCache::getInstance()->getHeldCount(), 0u);
    ASSERT_NE(showDialogue(8), nullptr);
    EXPECT_EQ(overlay->configKey, key);
    EXPECT_EQ(KivPictureCache::getInstance()->getHeldCount(), 0u);
    EXPECT_EQ(KivPictureCache::getInstance()->getHeldBytes(), 0u);
}

}  // namespace
