/*
 * Checks the scene driver against a small known layout: node lookup, gestures, keys, the clock,
 * waits and the readers of what the app left. Each test makes its own driver on the scene that the
 * fixture prepares, acts through it, and compares what listeners, callbacks or the fixed clock
 * recorded. Expected failures are caught with gtest's EXPECT_NONFATAL_FAILURE, which matches part
 * of the message, so a test passes only if the driver complains in the expected words. Most
 * positions are literal world coordinates and depend on the layout file.
 */
#include "SceneDriver.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/Sequence.h"
#include "engine/2d/Scene.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/Touch.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "framework/nodes/KivBase.h"
#include "framework/nodes/KivLayerJson.h"

namespace {

using engine::Node;
using engine::Vec2;
using enginetest::SceneDriver;

// The running scene holds the layout driver_scene.json (two panels "bar" and "baz"
// with an "item_3" each, a hidden panel, a target panel and the nested layout
// "nested" with "knob" and another "item_1") and a plain node "plain" with a child "dot".
class SceneDriverTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The search paths belong to the shared FileUtils instance, so they are kept here and put
        // back in TearDown; otherwise the fixture folder would stay on the path for later tests.
        _searchPaths = engine::FileUtils::getInstance()->getSearchPaths();
        engine::FileUtils::getInstance()->addSearchPath(std::string(PEMBERLO_SOURCE_DIR) +
                                                        "/tests/support/driver/fixtures/");
        layout = KivLayerJson::create("driver_scene.json");
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with a null
        // layout.
        ASSERT_NE(layout, nullptr);
        scene()->addChild(layout);
        Node* plain = Node::create();
        plain->setName("plain");
        plain->setPosition(Vec2(50, 600));
        Node* dot = Node::create();
        dot->setName("dot");
        dot->setContentSize(engine::Size(20, 20));
        plain->addChild(dot);
        scene()->addChild(plain);
        stepFrames(1);
    }
    void TearDown() override {
        engine::FileUtils::getInstance()->setSearchPaths(_searchPaths);
        EngineTest::TearDown();
    }

    // Looks only among the direct children of one panel, which gives an expected node without
    // using the finder under test. `layer` must name a panel of the layout.
    Node* sub(const char* layer, const char* name) { return layout->getSubLayer(layer)->getChildByName(name); }

    KivLayerJson* layout = nullptr;

private:
    std::vector<std::string> _searchPaths;
};

// Runs a table of paths through lookUp. A bare name works at any depth as long as it is unique;
// "item_1" fails because both "bar" and "nested" hold one, and a path settles which is meant.
TEST_F(SceneDriverTest, FindsNodesByNameAndPathAndSaysWhyNot) {
    SceneDriver driver;
    KivLayerJson* nested = layout->getSubLayerJson("nested");
    ASSERT_NE(nested, nullptr);
    struct Case {
        const char* path;
        Node* expected;
        // The whole expected reason, or "" when the node is found.
        const char* error;
    };
    const std::vector<Case> cases = {
        {"bar", layout->getSubNode("bar"), ""},
        {"bar/item_3", sub("bar", "item_3"), ""},
        {"baz/item_3", sub("baz", "item_3"), ""},
        {"bar/item_1", sub("bar", "item_1"), ""},
        {"knob", nested->getSubNode("knob"), ""},
        {"nested/knob", nested->getSubNode("knob"), ""},
        {"nested/item_1", nested->getSubNode("item_1"), ""},
        {"plain/dot", scene()->getChildByName("plain")->getChildByName("dot"), ""},
        {"dot", scene()->getChildByName("plain")->getChildByName("dot"), ""},
        {"item_3", nullptr, "'item_3' names 2 nodes: give a path such as 'bar/item_3'"},
        {"item_1", nullptr, "'item_1' names 2 nodes: give a path such as 'bar/item_1'"},
        {"missing", nullptr, "no node 'missing'"},
        {"bar/missing", nullptr, "no node 'missing' in 'bar'"},
        {"baz/knob", nullptr, "no node 'knob' in 'baz'"},
        {"bar//item_3", nullptr, "'bar//item_3' is not a node name or a path of names"},
        {"", nullptr, "'' is not a node name or a path of names"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A row must hold a node or an error. This stops a row whose expected node came back null
        // from the layout before it is compared as if "not found" were intended.
        ASSERT_TRUE(c.expected || *c.error);
        std::string why;
        EXPECT_EQ(driver.lookUp(c.path, &why), c.expected);
        EXPECT_EQ(why, c.error);
        EXPECT_EQ(driver.exists(c.path), c.expected != nullptr);
    }
    // find() turns the same reason into a test failure; the text here is only its beginning,
    // without the suggested path.
    EXPECT_NONFATAL_FAILURE(driver.find("item_3"), "scene driver: 'item_3' names 2 nodes");
}

TEST_F(SceneDriverTest, ANameInATableOnlyIsFoundToo) {
    // Game code may register a node under a name it does not carry.
    Node* extra = Node::create();
    // The node has no name of its own: its parent is "baz", while the name "star" is registered
    // with the layout. Hence "baz/star" finds it and "bar/star" does not.
    layout->getSubLayer("baz")->addChild(extra);
    layout->addSubNode("star", extra);
    SceneDriver driver;
    EXPECT_EQ(driver.lookUp("star"), extra);
    EXPECT_EQ(driver.lookUp("baz/star"), extra);
    EXPECT_EQ(driver.lookUp("bar/star"), nullptr);
}

TEST_F(SceneDriverTest, ReadsWorldPlaceSizeVisibilityAndState) {
    SceneDriver driver;
    host::NodeFinder::State s = driver.state("bar/item_3");
    EXPECT_FLOAT_EQ(s.box.size.width, 100);
    EXPECT_FLOAT_EQ(s.box.size.height, 100);
    // The last term of each sum is half of the 100 unit box, so the box itself starts at (300,
    // 100).
    EXPECT_NEAR(s.centre.x, 100 + 200 + 50, 0.01);
    EXPECT_NEAR(s.centre.y, 100 + 50, 0.01);
    EXPECT_TRUE(s.visible);
    EXPECT_TRUE(s.enabled);

    // Only the parent is scaled, so a width of 200 shows that the scale of ancestors is included.
    layout->getSubLayer("bar")->setScale(2.0f);
    s = driver.state("bar/item_3");
    EXPECT_FLOAT_EQ(s.box.size.width, 200) << "the size is the size in the world";

    EXPECT_FALSE(driver.state("hidden").visible);
    EXPECT_FALSE(driver.isVisible("hidden"));
    // The item's own flag is untouched; only its panel is hidden.
    layout->getSubLayer("baz")->setVisible(false);
    EXPECT_FALSE(driver.isVisible("baz/item_3")) << "a hidden parent hides the node";

    KivBase::convertToKivBase(layout->getSubNode("target"))->setEnabled(false);
    EXPECT_FALSE(driver.state("target").enabled);
}

// ---------------------------------------------------------------- fingers

TEST_F(SceneDriverTest, TapsReachTheClickCallbackOfTheNodeTapped) {
    std::vector<std::string> clicks;
    // Makes a callback that records `what`. The inner lambda copies that pointer, since the
    // parameter is gone once onClick returns, but refers to `clicks`, which outlives the taps
    // below.
    auto onClick = [&](const char* what) {
        return [&clicks, what](Node*, KivTouchEvent*) { clicks.push_back(what); };
    };
    KivBase* bar3 = KivBase::convertToKivBase(sub("bar", "item_3"));
    KivBase* baz3 = KivBase::convertToKivBase(sub("baz", "item_3"));
    bar3->setOnClick(onClick("bar3"));
    bar3->setOnDoubleClick(onClick("bar3 double"));
    baz3->setOnClick(onClick("baz3"));

    SceneDriver driver;
    EXPECT_TRUE(driver.tap("bar/item_3"));
    EXPECT_TRUE(driver.tap("baz/item_3"));
    EXPECT_EQ(clicks, (std::vector<std::string>{"bar3", "baz3"}));

    clicks.clear();
    // Puts a second between the earlier tap on this node and the double tap, so that the two are
    // not taken together.
    driver.step(1.0f);
    EXPECT_TRUE(driver.doubleTap("bar/item_3"));
    // The first tap of the pair still reports a plain click; the second reports the double click
    // instead of another plain one.
    EXPECT_EQ(clicks, (std::vector<std::string>{"bar3", "bar3 double"}));

    clicks.clear();
    bar3->setEnabled(false);
    EXPECT_TRUE(driver.tap("bar/item_3")) << "a disabled node is tapped; it does not answer";
    EXPECT_TRUE(clicks.empty());
}

TEST_F(SceneDriverTest, AHiddenOrMissingNodeIsNotTapped) {
    // Counts every finger that goes down, to show that a refused gesture sends no touch.
    int touches = 0;
    auto* l = engine::EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](engine::Touch*, engine::Event*) {
        ++touches;
        return true;
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(l, -1);
    SceneDriver driver;
    bool ok = true;
    // `ok` starts as true, so the false checked next must come from the call. The macro still runs
    // the statement in this scope, which is why it can assign a local.
    EXPECT_NONFATAL_FAILURE(ok = driver.tap("hidden"), "tap: 'hidden' is hidden");
    EXPECT_FALSE(ok);
    EXPECT_NONFATAL_FAILURE(ok = driver.drag("nope", "target"), "drag: no node 'nope'");
    // Here the start is found and only the target is missing, so the zero count below also covers
    // a drag given up halfway through its checks.
    EXPECT_NONFATAL_FAILURE(ok = driver.drag("knob", "nope"), "drag to no node 'nope'");
    EXPECT_EQ(touches, 0);
    // The stored message lacks the "scene driver: " prefix, which is added only to the reported
    // failure.
    EXPECT_EQ(driver.lastError(), "drag to no node 'nope'");
}

// The points of one-finger touches in the order they arrived, split by phase.
struct Finger {
    std::vector<Vec2> began, moved, ended;
};

// The callbacks hold a reference to `f`, so it must stay alive for as long as touches are sent.
// Returning true from onTouchBegan claims the touch; without that no moves or end would follow.
Finger* listenOneByOne(Finger& f) {
    auto* l = engine::EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&f](engine::Touch* t, engine::Event*) {
        f.began.push_back(t->getLocation());
        return true;
    };
    l->onTouchMoved = [&f](engine::Touch* t, engine::Event*) { f.moved.push_back(t->getLocation()); };
    l->onTouchEnded = [&f](engine::Touch* t, engine::Event*) { f.ended.push_back(t->getLocation()); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(l, -1);
    return &f;
}

// Allows 0.01 units for float rounding on the way from node to touch and back.
void expectNear(const Vec2& a, const Vec2& b) {
    EXPECT_NEAR(a.x, b.x, 0.01);
    EXPECT_NEAR(a.y, b.y, 0.01);
}

TEST_F(SceneDriverTest, DragsGoFromNodeToNodeOrByAnOffsetOverTheTimeGiven) {
    Finger f;
    listenOneByOne(f);
    SceneDriver driver;
    const Vec2 knob = driver.centreOf("knob"), target = driver.centreOf("target");
    EXPECT_NEAR(knob.x, 700 + 40, 0.01);
    EXPECT_NEAR(knob.y, 300 + 40, 0.01);

    ASSERT_TRUE(driver.drag("knob", "target", 0.1f));
    ASSERT_EQ(f.began.size(), 1u);
    expectNear(f.began[0], knob);
    // 0.1 s at 60 frames a second is 6 frames.
    EXPECT_EQ(f.moved.size(), 6u) << "a move a frame for 0.1 s";
    ASSERT_EQ(f.ended.size(), 1u);
    expectNear(f.ended[0], target);

    // Assigns over the same object, so the listener's reference stays valid and records the second
    // drag from empty lists.
    f = Finger();
    ASSERT_TRUE(driver.dragBy("bar/item_1", Vec2(30, -20)));
    ASSERT_EQ(f.ended.size(), 1u);
    // The item's centre is (150, 150), so the finger lifts at (180, 130).
    expectNear(f.ended[0], Vec2(150 + 30, 150 - 20));
    // 0.3 s makes 18 frames with a move each.
    EXPECT_EQ(f.moved.size(), 18u) << "0.3 s by default";
}

TEST_F(SceneDriverTest, PinchAndRotateUseTwoFingersAboutTheNode) {
    // One inner list per callback. Both fingers go down in the same call, so one entry with two
    // points is expected rather than two entries.
    std::vector<std::vector<Vec2>> began, ended;
    auto* l = engine::EventListenerTouchAllAtOnce::create();
    auto points = [](const std::vector<engine::Touch*>& touches) {
        std::vector<Vec2> v;
        for (engine::Touch* t : touches) v.push_back(t->getLocation());
        return v;
    };
    l->onTouchesBegan = [&](const std::vector<engine::Touch*>& t, engine::Event*) { began.push_back(points(t)); };
    l->onTouchesEnded = [&](const std::vector<engine::Touch*>& t, engine::Event*) { ended.push_back(points(t)); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(l, -1);
    SceneDriver driver;

    ASSERT_TRUE(driver.pinch("target", 40, 100, 0.1f));
    ASSERT_EQ(began.size(), 1u);
    ASSERT_EQ(began[0].size(), 2u);
    // Fingers 40 apart sit 20 either side of the centre, at x 930 and 970; they finish 100 apart,
    // at 900 and 1000.
    expectNear(began[0][0], Vec2(950 - 20, 550));
    expectNear(began[0][1], Vec2(950 + 20, 550));
    ASSERT_EQ(ended.size(), 1u);
    ASSERT_EQ(ended[0].size(), 2u);
    expectNear(ended[0][0], Vec2(950 - 50, 550));
    expectNear(ended[0][1], Vec2(950 + 50, 550));

    // The lists grow with each gesture, so they are emptied before the next one.
    began.clear();
    ended.clear();
    ASSERT_TRUE(driver.rotate("target", 90, 100, 0.1f));
    ASSERT_EQ(ended.size(), 1u);
    ASSERT_EQ(ended[0].size(), 2u);
    // The fingers start 50 left and right of the centre. A quarter turn anticlockwise, with y
    // pointing up, takes the left one to the bottom (950, 500) and the right one to the top (950,
    // 600).
    expectNear(ended[0][0], Vec2(950, 550 - 50));
    expectNear(ended[0][1], Vec2(950, 550 + 50));
}

TEST_F(SceneDriverTest, KeysAndTheBackgroundReachTheApp) {
    // Key codes in the order of release; one entry per press shows that each key was also let go.
    std::vector<int> released;
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [&](engine::EventKeyboard::KeyCode code, engine::Event*) {
        released.push_back(static_cast<int>(code));
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(keys, -1);
    int foreground = 0;
    engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        engine::Application::EVENT_COME_TO_FOREGROUND, [&](engine::EventCustom*) { ++foreground; });
    SceneDriver driver;
    driver.back();
    driver.menu();
    EXPECT_EQ(released, (std::vector<int>{static_cast<int>(engine::EventKeyboard::KeyCode::KEY_BACK),
                                          static_cast<int>(engine::EventKeyboard::KeyCode::KEY_MENU)}));
    driver.background(0.2f);
    // One trip away and back announces the return exactly once.
    EXPECT_EQ(foreground, 1);
}

// ---------------------------------------------------------------- the clock

TEST_F(SceneDriverTest, FramesMoveTheFixedWallClock) {
    SceneDriver driver;
    const int64_t start = engine::Clock::nowMs();
    driver.stepFrames(60);
    // Single frames last 16 or 17 ms, yet 60 of them come to exactly 1000; the 30 frames of the
    // next step bring the total to 1500.
    EXPECT_EQ(engine::Clock::nowMs() - start, 1000);
    driver.step(0.5f);
    EXPECT_EQ(engine::Clock::nowMs() - start, 1500);
}

TEST_F(SceneDriverTest, WaitsEndWhenTheConditionHolds) {
    Node* hidden = layout->getSubNode("hidden");
    // The node shows itself after 0.5 s, well inside the 2 s limit, so the elapsed time tells
    // whether the wait ended early.
    hidden->runAction(engine::Sequence::create(engine::DelayTime::create(0.5f), engine::Show::create()));
    SceneDriver driver;
    const int64_t start = engine::Clock::nowMs();
    EXPECT_TRUE(driver.waitNode("hidden", 2.0f));
    // The margin of 40 ms is a little over two frames.
    EXPECT_NEAR(static_cast<double>(engine::Clock::nowMs() - start), 500, 40) << "no longer than it took";

    // The scene replaces itself from its own action while waitScene is stepping frames, so the
    // change happens in the middle of the wait.
    scene()->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.2f),
        engine::CallFunc::create([] {
            engine::Scene* next = engine::Scene::create();
            next->setName("next");
            engine::Director::getInstance()->replaceScene(next);
        })));
    EXPECT_TRUE(driver.waitScene("next", 1.0f));
    EXPECT_EQ(driver.sceneName(), "next");

    int calls = 0;
    // The condition answers false, false, true, so the wait steps two frames and must not ask
    // again after the true.
    EXPECT_TRUE(driver.stepUntil([&] { return ++calls == 3; }, "the third call"));
    EXPECT_EQ(calls, 3);
}

TEST_F(SceneDriverTest, WaitsThatRunOutFailWithWhatTheyWaitedFor) {
    SceneDriver driver;
    bool ok = true;
    const int64_t start = engine::Clock::nowMs();
    EXPECT_NONFATAL_FAILURE(ok = driver.waitNode("hidden", 0.2f),
                            "waited 0.2 s for node 'hidden' to be visible (it is hidden)");
    EXPECT_FALSE(ok);
    // 12 frames of the fixed clock are exactly 200 ms, so an extra frame would show.
    EXPECT_EQ(engine::Clock::nowMs() - start, 200) << "it waited the whole limit, no more";
    // An ambiguous name never counts as visible, so the wait runs out and its message carries the
    // reason from the lookup.
    EXPECT_NONFATAL_FAILURE(driver.waitNode("item_3", 0.1f),
                            "waited 0.1 s for node 'item_3' to be visible ('item_3' names 2 nodes");
    // Named here so that the message has a known running scene to report.
    scene()->setName("here");
    EXPECT_NONFATAL_FAILURE(driver.waitScene("P014", 0.1f),
                            "waited 0.1 s for scene 'P014'; the running scene is 'here'");
    EXPECT_NONFATAL_FAILURE(driver.stepUntil([] { return false; }, "the dialog to open", 0.05f),
                            "waited 0.05 s for the dialog to open");
}

// ---------------------------------------------------------------- what the app left

TEST_F(SceneDriverTest, ReadsSettingsFilesJavaRequestsAndTheLog) {
    SceneDriver driver;
    engine::UserDefault::getInstance()->setIntegerForKey("stars", 3);
    // Stored as an integer and read back as text.
    EXPECT_EQ(driver.setting("stars"), "3");
    EXPECT_EQ(driver.setting("absent"), "");

    std::filesystem::create_directories(writablePath() + "saves");
    // The temporary stream closes at the end of the statement, so the bytes are on file before the
    // driver reads them.
    std::ofstream(writablePath() + "saves/a.txt") << "alpha";
    std::ofstream(writablePath() + "b.bin") << "b";
    std::vector<std::string> files = driver.writableFiles();
    // Looks for the two files rather than comparing the whole list, as the folder may hold others.
    EXPECT_NE(std::find(files.begin(), files.end(), "saves/a.txt"), files.end());
    EXPECT_NE(std::find(files.begin(), files.end(), "b.bin"), files.end());
    EXPECT_TRUE(std::is_sorted(files.begin(), files.end()));
    EXPECT_EQ(driver.writableFile("saves/a.txt"), "alpha");
    EXPECT_EQ(driver.writableFile("../outside.txt"), "") << "only the writable folder is read";

    // Shows that the request below goes to the driver's recorder; without this the checks on
    // last() could look at the wrong object.
    ASSERT_EQ(host::JavaPart::current(), &driver.java());
    host::JavaPart::current()->actionVoid(12, "hello");
    ASSERT_NE(driver.java().last(), nullptr);
    EXPECT_EQ(driver.java().last()->code, 12);
    EXPECT_EQ(driver.java().last()->text, "hello");

    engine::Log::print(engine::LOG_ERROR, "Scene", "%s: %s", "getSubSprite", "ghost");
    // Matches the text after formatting, not the format string.
    EXPECT_TRUE(driver.logContains("getSubSprite: ghost"));
    EXPECT_FALSE(driver.log().empty());
}

TEST_F(SceneDriverTest, TheJavaPartBeforeTheDriverComesBack) {
    host::RecordingJavaPart mine;
    host::JavaPart::install(&mine);
    {
        // The inner scope destroys the driver before the next check, since it is the destructor
        // that puts the earlier part back.
        SceneDriver driver;
        EXPECT_NE(host::JavaPart::current(), &mine);
    }
    EXPECT_EQ(host::JavaPart::current(), &mine);
    {
        // Given the part that is already installed, the driver uses it instead of making its own.
        SceneDriver driver(&mine);
        EXPECT_EQ(&driver.java(), &mine);
    }
    // `mine` is a local, so it is uninstalled before it goes out of scope and leaves no dangling
    // pointer behind.
    host::JavaPart::install(nullptr);
}

}  // namespace
