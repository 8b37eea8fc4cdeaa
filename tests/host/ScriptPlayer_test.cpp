/*
 * Plays script texts through ScriptPlayer and checks what reaches the input. The tests on
 * FakeInput read its log of finger, key and frame calls, so durations show up as frame counts at
 * 60 a second. The tests on EngineInput run against a live scene and watch touch listeners, node
 * clicks and error texts. A text is parsed first and then played, and play() returns false at the
 * first step that fails, with an error that names the script and the line.
 */
#include "host/ScriptPlayer.h"

#include <gtest/gtest.h>

#include "EngineTest.h"
#include "FakeInput.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/Touch.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/Sequence.h"
#include "framework/nodes/KivLayer.h"
#include "host/EngineInput.h"

namespace {

using host::InputScript;
using host::ScriptPlayer;
using hosttest::FakeInput;

// Uses EXPECT_TRUE because a fatal assertion needs a function that returns void. A bad text is
// recorded as a failure, and whatever steps holds is still returned.
std::vector<InputScript::Step> parse(const std::string& text) {
    std::vector<InputScript::Step> steps;
    std::string error;
    EXPECT_TRUE(InputScript::parse(text, "s.txt", steps, error)) << error;
    return steps;
}

TEST(ScriptPlayer, PlaysStepsAsFingersKeysAndFrames) {
    FakeInput input;
    ScriptPlayer player(input, "/tmp/shots", "s.txt");
    std::string error;
    ASSERT_TRUE(player.play(parse("wait 0.1\ntap 10 20\ndrag 0 0 30 0 0.05\nkey back\nbackground 0.05\n"), error))
        << error;
    // At 60 frames a second the 0.1 s wait is 6 frames and the 0.05 s in the background 3. The
    // drag's 0.05 s is also 3 frames, so it makes three moves of a third of the way each: 10, 20,
    // 30. A tap holds the finger down for 2 frames, and each finger lift, key and return to the
    // foreground is followed by one frame before the next step.
    EXPECT_EQ(input.log, (std::vector<std::string>{
                             "frames 6", "began 0:10,20", "frames 2", "ended 0:10,20", "frames 1", "began 0:0,0",
                             "frames 1", "moved 0:10,0",  "frames 1", "moved 0:20,0",  "frames 1", "moved 0:30,0",
                             "frames 1", "ended 0:30,0",  "frames 1", "key 6",         "frames 1", "background",
                             "frames 3", "foreground",    "frames 1",
                         }));
}

TEST(ScriptPlayer, APinchMovesTwoFingersApartAboutTheCentre) {
    FakeInput input;
    ScriptPlayer player(input, "/tmp/shots", "s.txt");
    std::string error;
    // The 20 and 60 are distances between the fingers, so each finger is half of that from the
    // centre: x is 90 and 110 at the start, 70 and 130 at the end. 0.0334 s is about two frames,
    // which gives one middle move at distance 40.
    ASSERT_TRUE(player.play(parse("pinch 100 100 20 60 0.0334\n"), error)) << error;
    ASSERT_GE(input.log.size(), 6u);
    EXPECT_EQ(input.log[0], "began 0:90,100 1:110,100");
    EXPECT_EQ(input.log[2], "moved 0:80,100 1:120,100");
    EXPECT_EQ(input.log[4], "moved 0:70,100 1:130,100");
    EXPECT_EQ(input.log[6], "ended 0:70,100 1:130,100");
}

TEST(ScriptPlayer, AFailingStepStopsTheScriptAndNamesItsLine) {
    FakeInput input;
    ScriptPlayer player(input, "/tmp/shots", "s.txt");
    std::string error;
    EXPECT_FALSE(player.play(parse("wait 0.1\nexpect-scene P014\ntap 1 1\n"), error));
    EXPECT_EQ(error, "s.txt:2: expected scene 'P014', the running scene is 'demo'");
    EXPECT_EQ(input.log, (std::vector<std::string>{"frames 6"})) << "the tap after it is not played";

    // The same player goes on after a failed script. Line numbers begin at 1 again because each
    // text is parsed by itself, and a picture that failed is not listed in screenshots().
    input.screenshotError = "no frame capture";
    EXPECT_FALSE(player.play(parse("screenshot shot\n"), error));
    EXPECT_EQ(error, "s.txt:1: screenshot shot.png: no frame capture");
    EXPECT_TRUE(player.screenshots().empty());

    input.hasEnded = true;
    EXPECT_FALSE(player.play(parse("wait 1\n"), error));
    EXPECT_EQ(error, "s.txt:1: the app has ended");
}

TEST(ScriptPlayer, WaitSceneStepsFramesUntilTheNameOrTheLimit) {
    FakeInput input;
    ScriptPlayer player(input, "/tmp/shots", "s.txt");
    std::string error;
    ASSERT_TRUE(player.play(parse("wait-scene demo\n"), error)) << error;
    EXPECT_TRUE(input.log.empty()) << "no frame when the scene already runs";

    EXPECT_FALSE(player.play(parse("wait 0.1\nwait-scene P014 0.1\n"), error));
    EXPECT_EQ(error, "s.txt:2: wait-scene 'P014': not running after 0.1 s (the running scene is 'demo')");
    // The log adds neighbouring frame calls together, so the 6 frames of the wait and the 6 of the
    // limit make one entry of 12.
    EXPECT_EQ(input.log, (std::vector<std::string>{"frames 12"})) << "0.1 s of waiting, then 0.1 s of limit";

    // Without the clear, the next 600 frames would be added to the 12 already in the last entry.
    input.log.clear();
    EXPECT_FALSE(player.play(parse("wait-scene P014\n"), error));
    EXPECT_EQ(input.log, (std::vector<std::string>{"frames 600"})) << "10 s without SECONDS";
}

TEST(ScriptPlayer, ScreenshotsGoIntoTheFolder) {
    FakeInput input;
    ScriptPlayer player(input, "/tmp/pemberlo-shots", "s.txt");
    std::string error;
    ASSERT_TRUE(player.play(parse("screenshot a\nscreenshot b.png\n"), error)) << error;
    // The ending .png is added only where the step leaves it out, so both names end up with
    // exactly one.
    EXPECT_EQ(player.screenshots(),
              (std::vector<std::string>{"/tmp/pemberlo-shots/a.png", "/tmp/pemberlo-shots/b.png"}));
}

// The same steps on the real engine: fingers reach listeners in world coordinates.
class ScriptOnEngineTest : public enginetest::EngineTest {};

TEST_F(ScriptOnEngineTest, ATapReachesATouchListenerAtItsDesignPoint) {
    std::vector<engine::Vec2> began, ended;
    auto* l = engine::EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](engine::Touch* t, engine::Event*) {
        began.push_back(t->getLocation());
        return true;
    };
    l->onTouchEnded = [&](engine::Touch* t, engine::Event*) { ended.push_back(t->getLocation()); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(l, -1);

    host::EngineInput input;
    ScriptPlayer player(input, writablePath() + "shots", "s.txt");
    std::string error;
    // expect-scene compares against the running scene's name, so the scene is given one before the
    // script plays.
    scene()->setName("test_scene");
    ASSERT_TRUE(player.play(parse("tap 300 200\nexpect-scene test_scene\n"), error)) << error;
    ASSERT_EQ(began.size(), 1u);
    EXPECT_NEAR(began[0].x, 300, 0.01);
    EXPECT_NEAR(began[0].y, 200, 0.01);
    ASSERT_EQ(ended.size(), 1u);
}

// The running scene holds two layers "bar" (at 100, 100) and "baz" (at 100, 400),
// each with a 100 x 100 layer "item" at (200, 0) in it, and a hidden layer "later".
class NodeStepsTest : public enginetest::EngineTest {
protected:
    // Positions add up from parent to child: bar at (100, 100) and its item at (200, 0) put that
    // item's centre at (350, 150), and the item in baz has its centre at (350, 450). The two items
    // share a name on purpose, so a bare "item" is ambiguous and a path is needed to choose one.
    void SetUp() override {
        EngineTest::SetUp();
        bar = addLayer(scene(), "bar", engine::Vec2(100, 100), 400);
        barItem = addLayer(bar, "item", engine::Vec2(200, 0), 100);
        baz = addLayer(scene(), "baz", engine::Vec2(100, 400), 400);
        bazItem = addLayer(baz, "item", engine::Vec2(200, 0), 100);
        later = addLayer(scene(), "later", engine::Vec2(900, 500), 100);
        later->setVisible(false);
        stepFrames(1);
    }
    // The height is fixed at 100 and only the width varies. No reference is retained here, so the
    // returned pointer is good only as long as the parent keeps the layer.
    static KivLayer* addLayer(engine::Node* parent, const char* name, const engine::Vec2& at, float width) {
        KivLayer* l = KivLayer::create();
        l->setName(name);
        l->setContentSize(engine::Size(width, 100));
        l->setPosition(at);
        parent->addChild(l);
        return l;
    }
    // Each call makes a new player, so only the input and the scene carry over from one script to
    // the next.
    bool play(const std::string& text, std::string& error) {
        ScriptPlayer player(input, writablePath() + "shots", "s.txt");
        return player.play(parse(text), error);
    }

    host::EngineInput input;
    KivLayer *bar = nullptr, *barItem = nullptr, *baz = nullptr, *bazItem = nullptr, *later = nullptr;
};

TEST_F(NodeStepsTest, TapNodeClicksTheNodeItsPathNames) {
    std::vector<std::string> clicks;
    // Each handler records the parent's name, so one list shows both which item was hit and in
    // what order.
    barItem->setOnClick([&](engine::Node*, KivTouchEvent*) { clicks.push_back("bar"); });
    bazItem->setOnClick([&](engine::Node*, KivTouchEvent*) { clicks.push_back("baz"); });
    std::string error;
    ASSERT_TRUE(play("tap-node baz/item\ntap-node bar/item\nexpect-node bar/item\n", error)) << error;
    EXPECT_EQ(clicks, (std::vector<std::string>{"baz", "bar"}));
}

TEST_F(NodeStepsTest, TapNodeAtFractionsOfTheBoxTapsThere) {
    std::vector<engine::Vec2> taps;
    auto* l = engine::EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](engine::Touch* t, engine::Event*) {
        taps.push_back(t->getLocation());
        return true;
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(l, -1);
    std::string error;
    // bar/item's box: (300, 100) to (400, 200).
    ASSERT_TRUE(play("tap-node bar/item 0.9 0.1\ntap-node bar/item 0 1\n", error)) << error;
    ASSERT_EQ(taps.size(), 2u);
    // Fractions are measured from the box's corner at (300, 100): 300 + 0.9 x 100 = 390 and 100 +
    // 0.1 x 100 = 110. The fractions 0 and 1 land exactly on the edges, at (300, 200).
    EXPECT_NEAR(taps[0].x, 390, 0.5f);
    EXPECT_NEAR(taps[0].y, 110, 0.5f);
    EXPECT_NEAR(taps[1].x, 300, 0.5f);
    EXPECT_NEAR(taps[1].y, 200, 0.5f);
    // The handler writes into the local vector, so the listener is removed before that vector goes
    // out of scope.
    engine::Director::getInstance()->getEventDispatcher()->removeEventListener(l);
}

TEST_F(NodeStepsTest, DragNodeGoesToANodeOrByAnOffset) {
    std::vector<engine::Vec2> began, ended;
    int moves = 0;
    auto* l = engine::EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](engine::Touch* t, engine::Event*) {
        began.push_back(t->getLocation());
        return true;
    };
    l->onTouchMoved = [&](engine::Touch*, engine::Event*) { ++moves; };
    l->onTouchEnded = [&](engine::Touch* t, engine::Event*) { ended.push_back(t->getLocation()); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(l, -1);
    later->setVisible(true);
    std::string error;
    ASSERT_TRUE(play("drag-node bar/item later 0.1\ndrag-node baz 10 -20\n", error)) << error;
    // The first drag runs between centres, from (350, 150) to later's (900 + 50, 500 + 50). The
    // second starts at the centre of baz, which is 400 wide, so at (300, 450), and the offset (10,
    // -20) ends it at (310, 430). One move is sent per frame, 60 a second.
    ASSERT_EQ(began.size(), 2u);
    ASSERT_EQ(ended.size(), 2u);
    EXPECT_NEAR(began[0].x, 350, 0.01);
    EXPECT_NEAR(began[0].y, 150, 0.01);
    EXPECT_NEAR(ended[0].x, 950, 0.01);
    EXPECT_NEAR(ended[0].y, 550, 0.01);
    EXPECT_NEAR(began[1].x, 300, 0.01);
    EXPECT_NEAR(ended[1].x, 310, 0.01);
    EXPECT_NEAR(ended[1].y, 430, 0.01);
    EXPECT_EQ(moves, 6 + 18) << "0.1 s, then 0.3 s by default";
}

TEST_F(NodeStepsTest, WaitsEndOnceTheNodeShowsOrTheSceneRuns) {
    // Both delays start together: later shows at 0.5 s and the scene is replaced at 0.7 s. That
    // leaves 0.2 s in which expect-node still finds the old scene, so the gap must stay wider than
    // the few frames the steps before it take. Each wait counts its own limit from the moment its
    // step begins.
    later->runAction(engine::Sequence::create(engine::DelayTime::create(0.5f), engine::Show::create()));
    scene()->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.7f),
        engine::CallFunc::create([] {
            // The scene is created only when the callback runs, so no pointer to it has to be kept
            // alive through the delay.
            engine::Scene* next = engine::Scene::create();
            next->setName("next");
            engine::Director::getInstance()->replaceScene(next);
        })));
    std::string error;
    ASSERT_TRUE(play("wait-node later 1\nexpect-node later\nwait-scene next 1\nexpect-scene next\n", error))
        << error;
}

TEST_F(NodeStepsTest, ANodeStepThatCannotBeDoneNamesItsLine) {
    struct Row {
        const char* script;
        const char* error;
    };
    // Each row holds a script and its complete error text. A path that breaks off names both the
    // part that is missing and the parent that was found, and a wait that runs out adds in
    // brackets why its node did not count as visible.
    const Row rows[] = {
        {"tap-node item\n", "s.txt:1: tap-node: 'item' names 2 nodes: give a path such as 'bar/item'"},
        {"wait 0.1\ntap-node bar/nothing\n", "s.txt:2: tap-node: no node 'nothing' in 'bar'"},
        {"tap-node later\n", "s.txt:1: tap-node: 'later' is hidden"},
        {"drag-node later bar\n", "s.txt:1: drag-node: 'later' is hidden"},
        {"drag-node bar nowhere\n", "s.txt:1: drag-node to no node 'nowhere'"},
        {"expect-node later\n", "s.txt:1: expect-node: 'later' is hidden"},
        {"expect-node ghost\n", "s.txt:1: expect-node: no node 'ghost'"},
        {"wait-node later 0.2\n", "s.txt:1: wait-node 'later': not visible after 0.2 s ('later' is hidden)"},
        {"wait-node ghost 0.1\n", "s.txt:1: wait-node 'ghost': not visible after 0.1 s (no node 'ghost')"},
    };
    // The rows share one scene, so later has to stay hidden throughout: several of them rely on
    // it.
    for (const Row& r : rows) {
        std::string error;
        EXPECT_FALSE(play(r.script, error)) << r.script;
        EXPECT_EQ(error, r.error) << r.script;
    }
}

TEST_F(ScriptOnEngineTest, AScreenshotWithoutARendererFailsClearly) {
    host::EngineInput input;
    ScriptPlayer player(input, writablePath() + "shots", "s.txt");
    std::string error;
    EXPECT_FALSE(player.play(parse("screenshot first\n"), error));
    // Only the first 50 characters are compared, up to the "t" that begins the detailed reason, so
    // the wording after it is left open.
    EXPECT_EQ(error.compare(0, 50, "s.txt:1: screenshot first.png: no frame capture: t"), 0) << error;
}

}  // namespace
