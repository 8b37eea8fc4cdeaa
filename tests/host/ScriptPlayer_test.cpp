#include "host/ScriptPlayer.h"

#include <gtest/gtest.h>

#include "EngineTest.h"
#include "FakeInput.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/Touch.h"
#include "host/EngineInput.h"

namespace {

using host::InputScript;
using host::ScriptPlayer;
using hosttest::FakeInput;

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

    input.screenshotError = "no frame capture";
    EXPECT_FALSE(player.play(parse("screenshot shot\n"), error));
    EXPECT_EQ(error, "s.txt:1: screenshot shot.png: no frame capture");
    EXPECT_TRUE(player.screenshots().empty());

    input.hasEnded = true;
    EXPECT_FALSE(player.play(parse("wait 1\n"), error));
    EXPECT_EQ(error, "s.txt:1: the app has ended");
}

TEST(ScriptPlayer, ScreenshotsGoIntoTheFolder) {
    FakeInput input;
    ScriptPlayer player(input, "/tmp/pemberlo-shots", "s.txt");
    std::string error;
    ASSERT_TRUE(player.play(parse("screenshot a\nscreenshot b.png\n"), error)) << error;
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
    scene()->setName("test_scene");
    ASSERT_TRUE(player.play(parse("tap 300 200\nexpect-scene test_scene\n"), error)) << error;
    ASSERT_EQ(began.size(), 1u);
    EXPECT_NEAR(began[0].x, 300, 0.01);
    EXPECT_NEAR(began[0].y, 200, 0.01);
    ASSERT_EQ(ended.size(), 1u);
}

TEST_F(ScriptOnEngineTest, AScreenshotWithoutARendererFailsClearly) {
    host::EngineInput input;
    ScriptPlayer player(input, writablePath() + "shots", "s.txt");
    std::string error;
    EXPECT_FALSE(player.play(parse("screenshot first\n"), error));
    EXPECT_EQ(error.compare(0, 50, "s.txt:1: screenshot first.png: no frame capture: t"), 0) << error;
}

}  // namespace
