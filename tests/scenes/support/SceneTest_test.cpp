// The room fixture on the real game: launch to the main map, a room entered by its
// map node through the loading screen, its dialogue skipped, its star dialog, and
// the award added on the way back to the map.
#include <gtest/gtest.h>

#include "framework/bridge/KivUtils.h"
#include "tests/scenes/SceneTestSupport.h"

namespace {

// A room that finishes with three stars as soon as its dialogue is over.
class QuickRoom : public PBase {
public:
    static engine::Node* create(void*) {
        auto* room = new QuickRoom();
        room->autorelease();
        if (room->init()) room->initSceneJson(P014::LAYOUT_FILE);
        return room;
    }
    static void preload() { PBase::preloadNPCTalkingSkeletonResource(GAME_P007); }
    int getGameNumber() override { return GAME_P007; }
    void onEnterTransitionDidFinish() override {
        PBase::onEnterTransitionDidFinish();
        showNpcTalking([this] { showStarDialog(3, 0.5f); });
    }
};

class SceneFixtureTest : public scenetest::SceneTest {};

TEST_F(SceneFixtureTest, PlaythroughOfARoomFromTheMapToItsStarsAndBack) {
    apptest::TestSceneLoader room(GAME_P007, &QuickRoom::create, &QuickRoom::preload);
    ASSERT_TRUE(reachMainMap()) << driver().lastError();
    screenshot("map");
    const int stars = DataManager::getTotalStars();

    ASSERT_TRUE(enterRoom(GAME_P007)) << driver().lastError();
    ASSERT_NE(running<QuickRoom>(), nullptr);
    ASSERT_TRUE(skipDialogue()) << driver().lastError();
    ASSERT_TRUE(waitStarDialog()) << driver().lastError();
    EXPECT_EQ(MainEvents::getStarEvent().game, GAME_P007);
    screenshot("stars");

    ASSERT_TRUE(backOnMap()) << driver().lastError();
    EXPECT_EQ(DataManager::getTotalStars(), stars + 3);
    EXPECT_EQ(PBase::getLastGame(), GAME_P007);
    EXPECT_TRUE(errorLines().empty()) << errorLines().front();
}

// The sound registry only notes a file it cannot find; a playthrough counts it as a missing asset.
TEST_F(SceneFixtureTest, AMissingSoundFileIsAnErrorLine) {
    KivUtils::addEffect("sound/no_such_sound.mp3");
    const std::vector<std::string> errors = errorLines();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("sound/no_such_sound.mp3"), std::string::npos) << errors[0];
}

}  // namespace
