// The game's scene names for scripts.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/Loading.h"
#include "app/PBase.h"
#include "app/Splash.h"
#include "engine/2d/Scene.h"
#include "engine/core/Director.h"
#include "host/GameEntry.h"
#include "tests/app/AppTestSupport.h"

namespace {

// A scene base of number N, built bare.
template <int N>
class NamedScene : public PBase {
public:
    // Returns an object that the caller does not own. It has to be added to a parent before the
    // autorelease pool is emptied, or it is freed.
    static NamedScene* create() {
        auto* s = new NamedScene();
        s->init();
        s->autorelease();
        return s;
    }
    // The template argument is the scene's number, so a test gets a scene base of any number
    // without building the real game scene.
    int getGameNumber() override { return N; }
};

class GameEntryTest : public apptest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The splash hands over to the game's own welcome scene.
        ASSERT_FALSE(generatedPack("assets/recipes", false).empty());
    }
};

TEST_F(GameEntryTest, ScriptsSeeTheGamesNamesForTheRunningScene) {
    engine::Director* d = engine::Director::getInstance();
    // Shared between one case and the loop: the case that hides a scene base stores it here, and
    // the loop reads it after the scene is up. It is a raw pointer, valid only while that scene
    // runs.
    NamedScene<GAME_P014>* embedded = nullptr;
    struct Case {
        const char* what;
        std::function<engine::Scene*()> make;
        const char* name;
    };
    // Each scene is built by a function that the loop calls just before showing it. Built here in
    // advance, the autoreleased scenes of later cases could be gone before their turn.
    const Case cases[] = {
        {"splash", [] { return Splash::createScene(); }, "splash"},
        {"scene base",
         [] {
             engine::Scene* s = engine::Scene::create();
             s->addChild(NamedScene<GAME_P011_002>::create());
             return s;
         },
         "P011Pancake2"},
        {"a hidden scene base inside another",
         [&embedded] {
             engine::Scene* s = engine::Scene::create();
             auto* outer = NamedScene<GAME_P013>::create();
             embedded = NamedScene<GAME_P014>::create();
             embedded->setVisible(false);
             outer->addChild(embedded);
             s->addChild(outer);
             return s;
         },
         "P013Welcome"},
        {"a room with a dialog built on a scene base",
         [] {
             engine::Scene* s = engine::Scene::create();
             auto* room = NamedScene<GAME_P003>::create();
             // The inner base is visible here, yet the room's name is expected. Being nested and
             // visible is therefore not enough to take over the name, as P014 does in the case
             // before.
             room->addChild(NamedScene<GAME_DIY_BEAD>::create());
             s->addChild(room);
             return s;
         },
         "P003Bracelet"},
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
        // The new scene takes over with the next frame, so a name read before this step could
        // still be that of the old one.
        stepFrames(1);
        EXPECT_EQ(host::gameSceneName(), c.name) << c.what;
        if (embedded) {
            embedded->setVisible(true);
            EXPECT_EQ(host::gameSceneName(), "P014") << "the embedded map once it shows";
            // Cleared so that the remaining cases skip this block and do not touch a node whose
            // scene was replaced.
            embedded = nullptr;
        }
    }
    // The flag wins over whichever scene is running. It is static, so it has to be set back for
    // the tests that follow.
    Loading::s_isLoading = true;
    EXPECT_EQ(host::gameSceneName(), "loading");
    Loading::s_isLoading = false;
}

TEST(GameEntry, ListsTheRegisteredScenesByNumberWithTheirNames) {
    const std::vector<std::string> lines = host::registeredScenes();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "13 P013Welcome"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "14 P014"), lines.end());
    // stoi stops at the space, so "13 P013Welcome" compares as 13. Comparing the text itself would
    // put 13 before 9.
    EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
        return std::stoi(a) < std::stoi(b);
    }));
}

}  // namespace
