// The bracelet choice: the bases drop in one after another, the choice opens
// when the last has landed, one base is handed to the threading scene.
#include <gtest/gtest.h>

#include <functional>

#include "P004TestSupport.h"
#include "engine/platform/FileUtils.h"

using engine::Vec2;

namespace {

using p004test::P004Test;

class P004ChoiceTest : public P004Test {
protected:
    P004* scene = nullptr;
    apptest::TestSceneLoader threading{GAME_P004_002, &p004test::recordScene<GAME_P004_002>, nullptr};

    void SetUp() override {
        P004Test::SetUp();
        if (HasFatalFailure()) return;
        scene = show<P004>();
    }
    // A tap on base n through its own click callback.
    void choose(int n) {
        KivSprite* base = scene->base(n);
        ASSERT_NE(base, nullptr);
        base->getOnClick()(base, nullptr);
    }
};

TEST_F(P004ChoiceTest, BasesWaitAboveTheScreenWithTheGateClosed) {
    for (int n = 1; n <= P004::BASE_COUNT; ++n) {
        KivSprite* base = scene->base(n);
        ASSERT_NE(base, nullptr);
        EXPECT_FLOAT_EQ(base->getUserTag(), static_cast<float>(n));
        const Vec2 world = base->getParent()->convertToWorldSpace(base->getPosition());
        EXPECT_GT(world.y - base->getContentSize().height / 2, 768.0f) << n;
    }
    EXPECT_FALSE(scene->canSelect);
    choose(3);
    EXPECT_EQ(P004_002::selectedBracelet(), 1);
    EXPECT_TRUE(errorLines().empty());
}

// Seconds after the start step, and whether a tap on base 6 then chooses it.
struct TapCase {
    float at;
    bool chooses;
};

TEST_F(P004ChoiceTest, TheChoiceOpensWhenBase001HasLanded) {
    const TapCase cases[] = {{0.5f, false}, {1.9f, false}, {3.0f, false}, {3.4f, true}};
    for (const TapCase& c : cases) {
        SCOPED_TRACE(c.at);
        TearDown();
        SetUp();
        scene->start();
        stepFor(c.at);
        if (c.at > 1.85f) {
            // Base 006 has landed at its layout place.
            KivSprite* six = scene->base(6);
            EXPECT_NEAR(six->getPositionY(), six->getSavedPosition().y, 0.5f);
        }
        choose(6);
        EXPECT_EQ(P004_002::selectedBracelet(), c.chooses ? 6 : 1);
        EXPECT_EQ(scene->isEnabled(), !c.chooses);
    }
}

TEST_F(P004ChoiceTest, AChoiceStopsTheVoiceAndLeavesForThreadingASecondLater) {
    scene->start();
    stepFor(0.1f);
    EXPECT_TRUE(played("P004:005"));
    stepFor(3.5f);
    forgetSounds();
    choose(4);
    EXPECT_TRUE(played("Common:032"));
    EXPECT_EQ(P004_002::selectedBracelet(), 4);
    EXPECT_FALSE(scene->canSelect);
    // A second tap during the wait changes nothing.
    choose(2);
    EXPECT_EQ(P004_002::selectedBracelet(), 4);
    stepFor(0.9f);
    EXPECT_TRUE(p004test::requestedScenes().empty());
    ASSERT_TRUE(stepUntil([] { return !p004test::requestedScenes().empty(); }, 5.0f));
    EXPECT_EQ(p004test::requestedScenes().front(), GAME_P004_002);
}

// The back key in the second before the threading: the map it asked for comes,
// and the threading's own change does not follow it into a refused request.
TEST_F(P004ChoiceTest, ABackKeyDuringTheWaitGoesToTheMapAloneAndQuietly) {
    apptest::TestSceneLoader map{GAME_P014, &p004test::recordScene<GAME_P014>, nullptr};
    scene->start();
    stepFor(3.5f);
    choose(4);
    stepFor(0.5f);
    ASSERT_NE(Loading::gotoScene(GAME_P014, nullptr), nullptr);
    ASSERT_TRUE(stepUntil([] { return !p004test::requestedScenes().empty(); }, 5.0f));
    stepFor(1.0f);
    EXPECT_EQ(p004test::requestedScenes(), std::vector<int>{GAME_P014});
    EXPECT_EQ(errorLines(), std::vector<std::string>{});
}

TEST_F(P004ChoiceTest, TheVoiceComesBackEveryFifteenSecondsUntilAChoice) {
    scene->start();
    stepFor(0.1f);
    EXPECT_TRUE(played("P004:005"));
    stepFor(5.0f);
    forgetSounds();
    stepFor(9.5f);
    EXPECT_FALSE(played("P004:005"));
    stepFor(0.6f);
    EXPECT_TRUE(played("P004:005"));
    EXPECT_GE(scene->getNumberOfRunningActions(), 1u);
    choose(1);
    // The voice loop is gone; only the wait before the scene change runs on the scene.
    EXPECT_EQ(scene->getNumberOfRunningActions(), 1u);
}

// A scene of the chain whose layout cannot be read is not made, and says so,
// instead of a scene that can never be finished.
TEST_F(P004Test, AChainSceneWhoseLayoutCannotBeReadIsNotMade) {
    const struct {
        const char* layout;
        std::function<engine::Node*()> make;
        const char* logged;
    } cases[] = {
        {P004::LAYOUT_FILE, [] { return P004::createSceneNode(nullptr); }, "P004::createSceneNode: scene set-up"},
        {P004_002::LAYOUT_FILE, [] { return P004_002::createSceneNode(nullptr); },
         "P004_002::createSceneNode: scene set-up"},
        {P004_003::LAYOUT_FILE, [] { return P004_003::createSceneNode(nullptr); },
         "P004_003::createSceneNode: scene set-up"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        writeFile(c.layout, "{ not a layout");
        engine::FileUtils::getInstance()->purgeCachedEntries();
        engine::Log::clearCaptured();
        EXPECT_EQ(c.make(), nullptr);
        EXPECT_TRUE(engine::Log::capturedContains(c.logged));
    }
    stepFor(0.2f);
}

}  // namespace
