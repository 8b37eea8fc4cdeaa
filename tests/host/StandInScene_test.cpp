// The host's stand-ins for scenes not in the build, and the game's scene names for scripts.
#include <gtest/gtest.h>

#include "app/Loading.h"
#include "app/PLoader.h"
#include "app/Splash.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scene.h"
#include "engine/core/Director.h"
#include "framework/nodes/KivButton.h"
#include "host/GameEntry.h"
#include "host/StandInScene.h"
#include "tests/app/AppTestSupport.h"

namespace {

// Gives no node, because the tests only compare this number's loader and never create its scene.
engine::Node* createRealScene(void*) { return nullptr; }
// A scene this build has: its number gets no stand-in.
PLoader s_real(GAME_P007, &createRealScene, nullptr);

class StandInSceneTest : public apptest::AppTest {};

TEST_F(StandInSceneTest, OnlyNumbersWithoutASceneGetAStandIn) {
    host::StandInScene::registerMissing();
    EXPECT_EQ(host::StandInScene::registerMissing(), 0) << "a second call adds nothing";
    // s_real is a static object, registered before the tests run, so registerMissing() finds the
    // number taken and leaves its loader in place.
    EXPECT_EQ(PLoader::getLoader(GAME_P007), &s_real);
    EXPECT_FALSE(host::StandInScene::isStandIn(GAME_P007));
    for (GameNumber n : {GAME_P001, GAME_P013, GAME_P014, GAME_P011_004, GAME_COMMON_EAT}) {
        EXPECT_TRUE(host::StandInScene::isStandIn(n)) << n;
        ASSERT_NE(PLoader::getLoader(n), nullptr) << n;
    }
    EXPECT_FALSE(host::StandInScene::isStandIn(GAME_DIY_BEAD)) << "never registered";
    EXPECT_FALSE(host::StandInScene::isStandIn(GAME_NONE));
}

TEST_F(StandInSceneTest, EachStandInIsTheSceneBaseOfItsOwnNumber) {
    host::StandInScene::registerMissing();
    for (GameNumber n : {GAME_P006, GAME_P014, GAME_P012_006}) {
        // The selector is passed only null, so the number the scene reports has to come from the
        // loader it was fetched from.
        engine::Node* node = PLoader::getLoader(n)->getCreateSceneSelector()(nullptr);
        auto* scene = dynamic_cast<host::StandInScene*>(node);
        ASSERT_NE(scene, nullptr) << n;
        EXPECT_EQ(scene->getGameNumber(), n);
        auto* title = dynamic_cast<engine::Label*>(scene->getChildByName(host::StandInScene::TITLE_NAME));
        ASSERT_NE(title, nullptr);
        // rfind with position 0 can match only at the very start, so the title must begin with the
        // number's name and may go on after it.
        EXPECT_EQ(title->getString().rfind(gameNumberName(n), 0), 0u) << title->getString();
        ASSERT_NE(scene->homeButton, nullptr);
        EXPECT_EQ(scene->homeButton->getName(), host::StandInScene::HOME_NAME);
    }
}

TEST_F(StandInSceneTest, ScriptsSeeTheGamesNamesForTheRunningScene) {
    engine::Director* d = engine::Director::getInstance();
    struct Case {
        const char* what;
        std::function<engine::Scene*()> make;
        const char* name;
    };
    host::StandInScene::registerMissing();
    // Each case holds a function instead of a scene, so a scene is made only when its turn comes,
    // just before it replaces the one before it.
    const Case cases[] = {
        {"splash", [] { return Splash::createScene(); }, "splash"},
        {"scene base",
         [] {
             // The outer scene gets no name of its own, so the answer has to come from the child's
             // game number: GAME_P011_002 reads as P011Pancake2.
             engine::Scene* s = engine::Scene::create();
             s->addChild(host::StandInScene::create(GAME_P011_002, nullptr));
             return s;
         },
         "P011Pancake2"},
        {"plain scene",
         [] {
             engine::Scene* s = engine::Scene::create();
             s->setName("plain");
             return s;
         },
         "plain"},
    };
    for (const Case& c : cases) {
        d->replaceScene(c.make());
        stepFrames(1);
        EXPECT_EQ(host::gameSceneName(), c.name) << c.what;
    }
    // The plain scene is still running here, so this shows that the loading flag wins over the
    // scene's own name. The flag is static and is put back to false for the tests that follow.
    Loading::s_isLoading = true;
    EXPECT_EQ(host::gameSceneName(), "loading");
    Loading::s_isLoading = false;
}

}  // namespace
