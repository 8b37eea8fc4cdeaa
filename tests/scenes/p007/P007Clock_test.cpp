// The monster game's clock, score, stars, time-up with its rewards, and the
// screenshot overlay's pause.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "app/DataManager.h"
#include "engine/2d/Sprite.h"
#include "tests/scenes/p007/P007TestSupport.h"
#include "toolkit/StarProgressBar.h"

using engine::Vec2;

namespace {

using p007test::P007Test;

// The rows sit on both sides of each threshold: 4 and 5, 19 and 20, 59 and 60. The 150 row shows
// that the count stays at three however high the score goes.
TEST(P007Rules, StarsByScore) {
    const struct {
        int score;
        int stars;
    } rows[] = {{0, 0}, {4, 0}, {5, 1}, {19, 1}, {20, 2}, {59, 2}, {60, 3}, {150, 3}};
    for (const auto& row : rows) EXPECT_EQ(P007::starsForScore(row.score), row.stars) << row.score << " points";
}

// The rows fit a tenth of a second being added before rounding down: 89.95 becomes 90.05 and shows
// 90, while 89.89 becomes 89.99 and shows 89. Below zero the result is held at 0, so -3.0 shows 0
// as well.
TEST(P007Rules, ShownSecondsNeverNegative) {
    const struct {
        float left;
        int shown;
    } rows[] = {{90.0f, 90}, {89.95f, 90}, {89.89f, 89}, {10.0f, 10}, {0.95f, 1}, {0.89f, 0}, {0.0f, 0},
                {-0.05f, 0}, {-3.0f, 0}};
    for (const auto& row : rows) EXPECT_EQ(P007::shownSeconds(row.left), row.shown) << row.left << " s left";
}

TEST_F(P007Test, PointsShowAsThreeDigitsAndLightTheStarsAtFiveTwentySixty) {
    P007* scene = makeScene();
    // The untouched label is a bare "0"; the three-digit padding starts with the first point.
    EXPECT_EQ(score(), "0");
    std::string firstShown;
    int litAt[4] = {0, 0, 0, 0};
    for (int points = 1; points <= 70; ++points) {
        scene->scoreAdd1();
        if (points == 1) firstShown = score();
        const int lit = scene->starProgressBar->getLitCount();
        // Keeps the first score at which each star count is seen. The zero test stops later points
        // from overwriting it, and the range test keeps the index inside the array while nothing
        // is lit.
        if (lit >= 1 && lit <= 3 && litAt[lit] == 0) litAt[lit] = points;
    }
    EXPECT_EQ(firstShown, "001");
    EXPECT_EQ(score(), "070");
    EXPECT_EQ(litAt[1], 5);
    EXPECT_EQ(litAt[2], 20);
    EXPECT_EQ(litAt[3], 60);
}

TEST_F(P007Test, TheLastTenSecondsTickOnceEachAndTheLabelStopsAtZero) {
    apptest::TestSceneLoader map(GAME_P014, &p007test::stubMap, nullptr);
    P007* scene = makeScene();
    EXPECT_EQ(scene->m_pTimeLabel->getString(), "90");
    frame();
    EXPECT_EQ(scene->m_pTimeLabel->getString(), "90") << "90 shows until the time left is below 89.9";

    // Starting two seconds above ten puts the first tick inside the watched stretch, and the 900
    // frames below outlast the time left, so the label is also watched after it reaches zero.
    scene->m_fTimeLeft = 12.0f;
    std::set<int> tickIds;
    std::set<std::string> shown;
    bool negative = false;
    for (int i = 0; i < 15 * 60; ++i) {
        frame();
        // The same tick can be found on several frames while it is still listed. Collecting audio
        // ids in a set counts each play once, so ten ids mean ten separate ticks.
        if (const ConParam* tick = Common::sound.findConParam("Common:025")) tickIds.insert(tick->audioId);
        const std::string text = scene->m_pTimeLabel->getString();
        shown.insert(text);
        negative = negative || (!text.empty() && text[0] == '-');
    }
    EXPECT_EQ(tickIds.size(), 10u) << "one tick at each of 10, 9, ..., 1";
    EXPECT_FALSE(negative);
    EXPECT_EQ(scene->m_pTimeLabel->getString(), "0");
    EXPECT_TRUE(shown.count("10") && shown.count("1"));
}

TEST_F(P007Test, TimeUpStopsPlayAndEndsWithAtLeastOneStarAndTheRewardsOnce) {
    apptest::TestSceneLoader map(GAME_P014, &p007test::stubMap, nullptr);
    P007* scene = makeScene();
    scene->m_fTimeLeft = 0.5f;
    stepFor(0.6f);
    EXPECT_FALSE(scene->isEnabled()) << "the room takes no touches after time-up";
    // Read after time-up and compared exactly half a second later: a clock that still ran would
    // have subtracted something by then.
    const float left = scene->m_fTimeLeft;
    stepFor(0.5f);
    EXPECT_EQ(scene->m_fTimeLeft, left) << "the clock is stopped";

    // The time-up picture has no name to look up, so it is recognised as a sprite directly under
    // the scene at z-order 300.
    bool timeUpPicture = false;
    for (engine::Node* child : scene->getChildren())
        timeUpPicture = timeUpPicture || (dynamic_cast<engine::Sprite*>(child) && child->getLocalZOrder() == 300);
    EXPECT_TRUE(timeUpPicture);
    EXPECT_TRUE(played("Common:024"));

    for (int i = 1; i <= 10; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "monster%03i", i);
        EXPECT_TRUE(DataManager::isWaitItemGetted(key)) << key;
    }
    // Handing out the rewards clears this static flag, which is how a later time-up in the same
    // run knows to give none.
    EXPECT_FALSE(P007::s_bGiveRewards);
    // The star event arrives some time after time-up, so it is awaited rather than read at once; a
    // star count above zero is the sign that it was sent.
    ASSERT_TRUE(stepUntil([] { return MainEvents::getStarEvent().stars > 0; }, 10.0f));
    EXPECT_EQ(MainEvents::getStarEvent().game, GAME_P007);
    EXPECT_EQ(MainEvents::getStarEvent().stars, 1) << "no point still gives one star";
}

TEST_F(P007Test, ASecondTimeUpInTheSameRunHandsOutNothing) {
    apptest::TestSceneLoader map(GAME_P014, &p007test::stubMap, nullptr);
    // The flag is static and outlives a scene, so clearing it before the scene is made stands for
    // an earlier time-up in this run.
    P007::s_bGiveRewards = false;
    P007* scene = makeScene();
    scene->m_fTimeLeft = 0.3f;
    stepFor(0.5f);
    EXPECT_FALSE(scene->isEnabled());
    EXPECT_TRUE(DataManager::getWaitGetItems().empty());
}

TEST_F(P007Test, TheStarDialogGetsTheLitStars) {
    apptest::TestSceneLoader map(GAME_P014, &p007test::stubMap, nullptr);
    P007* scene = makeScene();
    // 21 points is one past the second threshold of 20 and well short of 60, so two stars are lit.
    for (int i = 0; i < 21; ++i) scene->scoreAdd1();
    scene->m_fTimeLeft = 0.3f;
    ASSERT_TRUE(stepUntil([] { return MainEvents::getStarEvent().stars > 0; }, 10.0f));
    EXPECT_EQ(MainEvents::getStarEvent().stars, 2);
}

TEST_F(P007Test, TheScreenshotOverlayPausesTheClockOnlyDuringPlay) {
    // During the tutorial: closing the overlay does not start the clock.
    P007* scene = makeScene(false);
    scene->onSnapshotBefore();
    scene->onSnapshotClosed();
    // The clock gets a known value after the overlay has closed; had closing started it, the half
    // second below would bring it under 50.
    scene->m_fTimeLeft = 50.0f;
    stepFor(0.5f);
    EXPECT_EQ(scene->m_fTimeLeft, 50.0f);

    scene->startGame();
    holdSpawns();
    stepFor(0.5f);
    const float running = scene->m_fTimeLeft;
    EXPECT_LT(running, 90.0f);
    scene->onSnapshotBefore();
    stepFor(0.5f);
    // Exact equality is meant: a paused clock loses nothing, not even one frame's worth.
    EXPECT_EQ(scene->m_fTimeLeft, running) << "paused while the overlay is open";
    scene->onSnapshotClosed();
    stepFor(0.5f);
    EXPECT_LT(scene->m_fTimeLeft, running) << "runs again once it closes";
}

}  // namespace
