/*
 * Drives the director frame by frame and checks scene changes, fades, shutdown, view scaling,
 * projection, the matrix stack and application callbacks. Scene requests are recorded first and
 * carried out when a frame runs, so the tests alternate between asking and stepping. Two kinds of
 * test scene report back through pointers into the fixture: one appends its lifecycle callbacks to
 * a log, the other counts entries, exits and ticks. Weak pointers show when a scene has really
 * been destroyed.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "engine/2d/Scene.h"
#include "engine/2d/TransitionScene.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Ref.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scheduler.h"
#include "engine/platform/Application.h"
#include "engine/platform/GLView.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

// Writes its log entry after the base class handler has run. The handlers use the log pointer
// unchecked, so a scene has to come from create(), which sets it before the scene can enter.
class RecordingScene : public Scene {
public:
    static RecordingScene* create(const std::string& name, std::vector<std::string>* log) {
        auto* s = new RecordingScene();
        s->init();
        s->setName(name);
        s->_log = log;
        // The caller gets no reference of its own, so the scene lives on only if the director
        // takes one.
        s->autorelease();
        return s;
    }
    void onEnter() override { Scene::onEnter(); _log->push_back(getName() + ":enter"); }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        _log->push_back(getName() + ":enterDone");
    }
    void onExitTransitionDidStart() override {
        Scene::onExitTransitionDidStart();
        _log->push_back(getName() + ":exitStart");
    }
    void onExit() override { Scene::onExit(); _log->push_back(getName() + ":exit"); }

private:
    std::vector<std::string>* _log = nullptr;
};

struct SceneCounts {
    int enters = 0;
    int exits = 0;
    int ticks = 0;
};

class DirectorTest : public EngineTest {
protected:
    Director* director() { return Director::getInstance(); }
    std::vector<std::string> log;  // outlives the scenes torn down in TearDown
    // Scenes keep pointers to these entries. Inserting further names into a std::map leaves them
    // valid, but clear() does not, so the scenes must be gone before the map is emptied.
    std::map<std::string, SceneCounts> counts;
};

}  // namespace

TEST_F(DirectorTest, ReplaceSceneSwitchesAtTheNextFrame) {
    auto* a = RecordingScene::create("a", &log);
    director()->replaceScene(a);
    EXPECT_NE(director()->getRunningScene(), a);
    stepFrames(1);
    EXPECT_EQ(director()->getRunningScene(), a);
    EXPECT_EQ(log, (std::vector<std::string>{"a:enter", "a:enterDone"}));

    log.clear();
    // Does not keep the scene alive, so a null result after the frame proves that the last
    // reference to "a" was dropped during the switch.
    WeakPtr<Scene> weakA(a);
    director()->replaceScene(RecordingScene::create("b", &log));
    stepFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a:exitStart", "a:exit", "b:enter", "b:enterDone"}));
    EXPECT_EQ(weakA.get(), nullptr);
}

TEST_F(DirectorTest, FadeKeepsTheOutgoingSceneUntilItEnds) {
    auto* a = RecordingScene::create("a", &log);
    director()->replaceScene(a);
    stepFrames(1);
    log.clear();

    WeakPtr<Scene> weakA(a);
    auto* b = RecordingScene::create("b", &log);
    auto* fade = TransitionFade::create(0.8f, b, Color3B::BLACK);
    ASSERT_NE(fade, nullptr);
    director()->replaceScene(fade);
    stepFrames(1);
    EXPECT_EQ(director()->getRunningScene(), fade);
    // While the fade runs, both scenes are only halfway through their change: "a" has not had its
    // final exit and "b" has not been told that the transition finished.
    EXPECT_EQ(log, (std::vector<std::string>{"a:exitStart", "b:enter"}));

    // Together with the frame already run this is about half of the 0.8 s fade, where the cover is
    // almost opaque and hides the swap.
    step(0.4f);
    EXPECT_GT(fade->getCoverOpacity(), 240);
    EXPECT_NE(weakA.get(), nullptr);
    EXPECT_EQ(log.size(), 2u);

    // 0.4 + 0.45 = 0.85 s, which is past the 0.8 s duration, so the fade hands over to "b" and the
    // two outstanding callbacks arrive, exit first.
    step(0.45f);
    EXPECT_EQ(director()->getRunningScene(), b);
    EXPECT_EQ(log, (std::vector<std::string>{"a:exitStart", "b:enter", "a:exit", "b:enterDone"}));
    // The outgoing scene is required to be gone only after one more frame, not at the moment of
    // the swap.
    stepFrames(1);
    EXPECT_EQ(weakA.get(), nullptr);
}

TEST_F(DirectorTest, FadeOfZeroSecondsEndsAtOnce) {
    auto* b = RecordingScene::create("b", &log);
    // A duration of zero must neither divide the progress into nonsense nor leave the transition
    // as the running scene.
    director()->replaceScene(TransitionFade::create(0.0f, b));
    stepFrames(3);
    EXPECT_EQ(director()->getRunningScene(), b);
}

TEST_F(DirectorTest, StoppedAnimationRunsNothing) {
    int calls = 0;
    int target = 0;
    // Interval 0 means one call per frame. The address of the local int serves only as the
    // identity under which the callback can be removed.
    director()->getScheduler()->schedule([&](float) { ++calls; }, &target, 0, false, "k");
    director()->stopAnimation();
    stepFrames(3);
    EXPECT_EQ(calls, 0);
    director()->startAnimation();
    // Exactly two calls are expected for these two frames: the three stopped frames are not made
    // up for later.
    stepFrames(2);
    EXPECT_EQ(calls, 2);
    // The callback refers to locals of this test, so it has to leave the scheduler before they go
    // out of scope.
    director()->getScheduler()->unscheduleAllForTarget(&target);
}

TEST_F(DirectorTest, MainThreadWorkRunsWhileTheLoopIsStopped) {
    int ran = 0;
    director()->stopAnimation();
    // Unlike the scheduled callback in the test above, queued work must not wait for the animation
    // to start again.
    director()->getScheduler()->performFunctionInMainThread([&] { ++ran; });
    stepFrames(1);
    EXPECT_EQ(ran, 1);
    director()->startAnimation();
}

TEST_F(DirectorTest, EndReleasesTheScenesAtTheNextFrame) {
    WeakPtr<Scene> weak(scene());
    director()->end();
    // end() only makes the request; the scene goes on running until the next frame carries it out.
    EXPECT_TRUE(scene()->isRunning());
    stepFrames(1);
    EXPECT_TRUE(director()->hasEnded());
    EXPECT_FALSE(scene()->isRunning());
    EXPECT_EQ(director()->getRunningScene(), nullptr);
}

namespace {

// Counts enter/exit and its own ticks; runs a long move so actions show too.
class CountingScene : public Scene {
public:
    static CountingScene* create(SceneCounts* counts) {
        auto* s = new CountingScene();
        s->init();
        s->_counts = counts;
        s->scheduleUpdate();
        // 6000 units in 100 s is 60 units per second, so x grows with every frame in which actions
        // run, and the move cannot finish within a test.
        s->runAction(MoveBy::create(100.0f, Vec2(6000, 0)));
        s->autorelease();
        return s;
    }
    void onEnter() override { Scene::onEnter(); ++_counts->enters; }
    void onExit() override { Scene::onExit(); ++_counts->exits; }
    void update(float) override { ++_counts->ticks; }

private:
    SceneCounts* _counts = nullptr;
};

}  // namespace

// Scene changes asked for while fades run: the last one asked for wins, it is
// entered once and lives (ticks, actions, input), every other entered scene exits once.
TEST_F(DirectorTest, SceneChangesDuringFadesEndInTheLastOneAsked) {
    struct Change {
        const char* name;
        float fade;  // seconds; 0 = plain replace
        // Zero issues the next change before another frame runs, so two requests compete within
        // the same frame.
        int framesAfter;
    };
    struct Script {
        const char* label;
        std::vector<Change> changes;
        bool reused = false;  // the last scene was cleaned up when it left before
    };
    const Script scripts[] = {
        {"plain during fade", {{"b", 0.8f, 10}, {"c", 0, 0}}},
        {"plain after the swap", {{"b", 0.8f, 30}, {"c", 0, 0}}},
        {"fade during fade", {{"b", 0.8f, 10}, {"c", 0.8f, 0}}},
        {"fade after the swap", {{"b", 0.8f, 30}, {"c", 0.8f, 0}}},
        {"two fades one frame", {{"b", 0.8f, 0}, {"c", 0.8f, 0}}},
        {"plain then fade one frame", {{"b", 0, 0}, {"c", 0.8f, 0}}},
        {"fade, plain, fade", {{"b", 0.8f, 10}, {"c", 0, 1}, {"d", 0.8f, 0}}},
        {"fade, fade, plain", {{"b", 0.8f, 5}, {"c", 0.8f, 5}, {"d", 0, 0}}},
        {"fade back to the old scene", {{"b", 0.8f, 10}, {"a", 0.8f, 0}}, true},
        {"plain change in the fade's last frame", {{"b", 0.8f, 47}, {"c", 0, 0}}},
    };
    for (const Script& script : scripts) {
        SCOPED_TRACE(script.label);
        counts.clear();
        std::map<std::string, Scene*> scenes;
        std::vector<WeakPtr<Scene>> weak;
        // Creates a scene the first time its name appears and returns the same object afterwards.
        // Naming "a" again therefore fades back to the very scene that is on its way out.
        auto sceneNamed = [&](const std::string& name) {
            if (!scenes.count(name)) {
                scenes[name] = CountingScene::create(&counts[name]);
                // This extra reference keeps the scene readable after the director has let go of
                // it; the release loop at the end of the script balances it.
                scenes[name]->retain();
                weak.emplace_back(scenes[name]);
            }
            return scenes[name];
        };
        director()->replaceScene(sceneNamed("a"));
        stepFrames(1);
        ASSERT_EQ(director()->getRunningScene(), scenes["a"]);

        std::string last;
        for (const Change& c : script.changes) {
            Scene* target = sceneNamed(c.name);
            director()->replaceScene(c.fade > 0 ? TransitionFade::create(c.fade, target) : target);
            stepFrames(c.framesAfter);
            last = c.name;
        }
        // Outlasts a 0.8 s fade, so whatever was asked for last has settled.
        step(2.0f);

        Scene* final = scenes[last];
        EXPECT_EQ(director()->getRunningScene(), final);
        EXPECT_TRUE(final->isRunning());
        EXPECT_TRUE(final->isVisible());
        // Input is switched off during a transition, so a fade that is cut short must still switch
        // it back on.
        EXPECT_TRUE(director()->getEventDispatcher()->isEnabled());
        // Three frames must add exactly three ticks: none would mean a dead scene, six a scene
        // scheduled twice.
        const int ticks = counts[last].ticks;
        const float x = final->getPositionX();
        stepFrames(3);
        if (!script.reused) {
            EXPECT_EQ(counts[last].ticks, ticks + 3);
            EXPECT_GT(final->getPositionX(), x);
        }
        for (auto& [name, n] : counts) {
            SCOPED_TRACE(name);
            // The difference covers scenes that were never entered (0 - 0), scenes that came and
            // went (1 - 1) and a scene entered again after leaving (2 - 1).
            EXPECT_EQ(n.enters - n.exits, name == last ? 1 : 0);
            EXPECT_EQ(scenes[name]->isRunning(), name == last);
        }
        for (auto& [name, scene] : scenes) scene->release();
        // An empty scene pushes the last one out of the director, so after the releases nothing
        // may still own the script's scenes. A surviving weak pointer reveals a leaked reference.
        director()->replaceScene(Scene::create());
        stepFrames(2);
        for (size_t i = 0; i < weak.size(); ++i) EXPECT_EQ(weak[i].get(), nullptr) << i;
    }
}

TEST_F(DirectorTest, DroppedTransitionLeavesTheRunningSceneAlone) {
    SceneCounts& a = counts["a"];
    SceneCounts& b = counts["b"];
    SceneCounts& c = counts["c"];
    auto* sceneA = CountingScene::create(&a);
    director()->replaceScene(sceneA);
    stepFrames(1);
    director()->replaceScene(TransitionFade::create(0.8f, CountingScene::create(&b)));
    // Asked for before a frame has run, so it displaces the fade to "b". Creating and dropping
    // that first transition must not pause, exit or clean up the scene on screen.
    director()->replaceScene(TransitionFade::create(0.8f, CountingScene::create(&c)));
    const int ticks = a.ticks;
    const float x = sceneA->getPositionX();
    stepFrames(10);  // sceneA fades out, still on screen
    EXPECT_EQ(a.ticks, ticks + 10);
    EXPECT_GT(sceneA->getPositionX(), x);
    EXPECT_EQ(sceneA->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(b.enters, 0);
}

TEST_F(DirectorTest, EndDuringAFadeExitsBothScenesOnce) {
    director()->replaceScene(CountingScene::create(&counts["a"]));
    stepFrames(1);
    director()->replaceScene(TransitionFade::create(0.8f, CountingScene::create(&counts["b"])));
    stepFrames(10);
    // At this point both scenes have been entered and neither has exited, so shutting down must
    // reach the outgoing scene as well as the one inside the transition.
    director()->end();
    stepFrames(1);
    for (auto& [name, n] : counts) {
        SCOPED_TRACE(name);
        EXPECT_EQ(n.enters, 1);
        EXPECT_EQ(n.exits, 1);
    }
}

TEST_F(DirectorTest, FixedHeightPolicyFollowsTheFrameWidth) {
    struct Row {
        float frameW, frameH;
        float visibleW, visibleH, scale;
    };
    // Scale is frame height / 768 and visible width is frame width / scale. For 2400 x 1080 that
    // is 1.40625 and about 1706.7, listed as 1707; the tolerance of 1 absorbs the rounding.
    const Row rows[] = {
        {1363, 768, 1363, 768, 1.0f},
        {1920, 1080, 1366, 768, 1080.0f / 768.0f},  // 1365.3 rounded up
        {2400, 1080, 1707, 768, 1080.0f / 768.0f},
        {1024, 768, 1024, 768, 1.0f},
    };
    for (const Row& r : rows) {
        GLView* v = GLView::createWithRect("t", Rect(0, 0, r.frameW, r.frameH));
        v->setDesignResolutionSize(1363, 768, ResolutionPolicy::FIXED_HEIGHT);
        EXPECT_NEAR(v->getVisibleSize().width, r.visibleW, 1.0f) << r.frameW;
        EXPECT_FLOAT_EQ(v->getVisibleSize().height, r.visibleH);
        EXPECT_FLOAT_EQ(v->getScaleX(), r.scale);
        EXPECT_EQ(v->getVisibleOrigin(), Vec2::ZERO);
        Vec2 world(100, 200);
        Vec2 back = v->viewToWorld(v->worldToView(world));
        EXPECT_NEAR(back.x, 100, 1e-3);
        EXPECT_NEAR(back.y, 200, 1e-3);
    }
    // None of the views above was handed to the director by this test, so its window size still
    // comes from the fixture's view.
    EXPECT_EQ(director()->getWinSize(), Size(1363, 768));
}

// A frame smaller than the design shows the whole design scaled, however the launch orders the calls.
TEST_F(DirectorTest, ADesignSetAfterTheProjectionSpansTheProjection) {
    GLView* kept = director()->getOpenGLView();
    // The director is about to be given another view, so this reference keeps the first one alive
    // until it is put back.
    kept->retain();
    GLView* small = GLView::createWithRect("small", Rect(0, 0, 320, 180));
    director()->setOpenGLView(small);
    director()->setProjection(Director::Projection::_2D);
    // The order is the point here: the projection was chosen while the view had no such design
    // size, so setting the size has to refresh it.
    small->setDesignResolutionSize(1363, 768, ResolutionPolicy::FIXED_HEIGHT);
    const Size design = director()->getWinSize();
    const Vec3 corner =
        director()->getMatrix(MatrixStack::PROJECTION).transformPoint(Vec3(design.width, design.height, 0));
    // The top right corner of the design must land on the clip space corner (1, 1). A projection
    // still spanning the 320 unit frame would give 2 * 1363 / 320 - 1, about 7.5.
    EXPECT_NEAR(corner.x, 1.0f, 1e-4);
    EXPECT_NEAR(corner.y, 1.0f, 1e-4);
    director()->setOpenGLView(kept);
    kept->release();
}

TEST_F(DirectorTest, ViewPointsAreYDown) {
    // The view's origin is its top left corner, which is the full design height of 768 in y-up
    // world coordinates.
    Vec2 world = director()->convertToGL(Vec2(0, 0));
    EXPECT_FLOAT_EQ(world.x, 0);
    EXPECT_FLOAT_EQ(world.y, 768);
}

TEST_F(DirectorTest, MatrixStackPushesAndPops) {
    Mat4 t = Mat4::translation(1, 2, 3);
    director()->pushMatrix(MatrixStack::MODELVIEW);
    director()->loadMatrix(MatrixStack::MODELVIEW, t);
    EXPECT_EQ(director()->getMatrix(MatrixStack::MODELVIEW), t);
    director()->popMatrix(MatrixStack::MODELVIEW);
    // The load changed only the pushed entry, so popping brings back the identity beneath it.
    EXPECT_TRUE(director()->getMatrix(MatrixStack::MODELVIEW).isIdentity());
    director()->popMatrix(MatrixStack::MODELVIEW);  // underflow: logged, kept
    EXPECT_TRUE(director()->getMatrix(MatrixStack::MODELVIEW).isIdentity());
}

TEST_F(DirectorTest, PurgeHooksRunOnPurgeCachedData) {
    // The hook stays registered after the test ends, so it counts in a static and is added only
    // once per process, even when the test is repeated. For the same reason the check compares
    // with the earlier count and not with 1.
    static int purged = 0;
    static bool added = false;
    if (!added) {
        Director::addPurgeHook([] { ++purged; });
        added = true;
    }
    int before = purged;
    director()->purgeCachedData();
    EXPECT_EQ(purged, before + 1);
}

namespace {
// Records its callbacks and starts or stops the director in them, as an application would, so the
// test can see both the order and the effect.
class TestApp : public engine::Application {
public:
    std::vector<std::string> calls;
    bool applicationDidFinishLaunching() override { calls.push_back("launch"); return true; }
    void applicationDidEnterBackground() override {
        calls.push_back("background");
        Director::getInstance()->stopAnimation();
    }
    void applicationWillEnterForeground() override {
        calls.push_back("foreground");
        Director::getInstance()->startAnimation();
    }
};
}  // namespace

TEST_F(DirectorTest, ApplicationCallbacksInOrderAndOncePerChange) {
    TestApp app;
    EXPECT_EQ(engine::Application::getInstance(), &app);
    EXPECT_TRUE(app.launch());
    app.enterBackground();
    // A repeated notification must not reach the callback again; the log at the end has one entry
    // for each change of state.
    app.enterBackground();
    EXPECT_FALSE(director()->isAnimating());
    app.enterForeground();
    app.enterForeground();
    EXPECT_TRUE(director()->isAnimating());
    EXPECT_EQ(app.calls, (std::vector<std::string>{"launch", "background", "foreground"}));
}
