// The bubble shooter played from the main map: shots aimed from the board until
// the five pets are free, the bubble show and the star dialog, the rescued pets
// waiting in the collection, and the stars added back on the map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "app/DataManager.h"
#include "app/MainEvents.h"
#include "framework/nodes/KivLayer.h"
#include "framework/nodes/KivSprite.h"
#include "scenes/P006.h"
#include "tests/scenes/SceneTestSupport.h"
#include "tests/scenes/p006/P006TestSupport.h"
#include "widgets/Model.h"

namespace {

using engine::Vec2;
using p006test::Board;
using p006test::boardOf;
using p006test::worldOf;

// Plays a whole level by touch and reads the scene's fields only to choose and check each shot.
// Every pass of the loop takes a snapshot of the board, lets the planner score both waiting
// colours, swaps them if that pays, fires, and waits for the landing. waitReady must come between
// shots, because shoot sends its drag without looking at the state. Once the fifth pet is free,
// the test follows the rewards from the star dialog into the saved data on the map.
class P006PlaythroughTest : public scenetest::SceneTest {
protected:
    // Ready for the next shot: nothing in flight, the board still, the ready bubble grown.
    bool waitReady(P006* scene) {
        return driver().stepUntil(
            [scene] {
                // Game over has to end the wait too: the shot that frees the last pet leaves the
                // state at 4, so waiting for state 1 alone would run into the time limit.
                return scene->m_bGameOver ||
                       (scene->m_iGameState == 1 && scene->m_pBubbleLayer->getNumberOfRunningActions() == 0 &&
                        scene->m_pReadyBubble->getScale() >= 1.0f);
            },
            "the shooter to be ready", 5.0f);
    }

    // Aims along `degrees` from the shooter and lets go.
    void shoot(P006* scene, float degrees) {
        // Degrees to radians, counted counter-clockwise from the right: 90 becomes about 1.571,
        // which puts the point 150 straight above the shooter.
        const float a = degrees / 57.29578f;
        const Vec2 point = worldOf(scene->m_pShooter) + Vec2(std::cos(a), std::sin(a)) * 150.0f;
        driver().dragPoints(point, point, 0.1f);
    }
};

TEST_F(P006PlaythroughTest, FreesThePetsWithAimedShotsAndHandsThemToTheCollection) {
    ASSERT_TRUE(reachMainMap()) << driver().lastError();
    screenshot("map");
    const int starsBefore = DataManager::getTotalStars();
    ASSERT_TRUE(DataManager::setItemGetted("cat"));  // owned already: never handed over again
    // The level is static and outlives a scene, so a value left by another test would start a
    // different board. Entering the room raises it from 0 to the 1 checked below.
    P006::s_iLevel = 0;                              // the first board of a process

    ASSERT_TRUE(enterRoom(GAME_P006)) << driver().lastError();
    P006* scene = running<P006>();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(P006::s_iLevel, 1);
    EXPECT_EQ(scene->m_vecPetModels.size(), 5u);
    ASSERT_TRUE(skipDialogue()) << driver().lastError();
    ASSERT_TRUE(waitReady(scene)) << driver().lastError();
    EXPECT_TRUE(driver().isVisible("bubble_map1"));
    screenshot("ready");

    int shots = 0;
    bool shotAfterClear = false;
    while (!scene->m_bGameOver && shots < 150) {
        // Read afresh on each pass, since a landing, a rescue or a move of the board makes the
        // last snapshot stale.
        const Board board = boardOf(scene);
        const int ready = P006::colourOf(scene->m_pReadyBubble);
        const int next = P006::colourOf(scene->m_pNextBubble);
        Board::Aim aim = board.best(ready);
        const Board::Aim other = board.best(next);
        // A swap has to gain more than 5 points: with 8 for the ready colour, 13 for the other
        // keeps the order and 14 swaps.
        if (other.score > aim.score + 5.0f) {  // the box swaps them
            const int before = P006::colourOf(scene->m_pReadyBubble);
            // The box ignores a tap within 300 ms of the one before, so 0.35 s lets swaps in
            // successive passes through.
            driver().step(0.35f);
            ASSERT_TRUE(driver().tap("box_front")) << driver().lastError();
            driver().step(0.1f);
            ASSERT_EQ(P006::colourOf(scene->m_pReadyBubble), next);
            ASSERT_EQ(P006::colourOf(scene->m_pNextBubble), before);
            aim = other;
        }
        // Rows count from 1, so a row of 0 means the planner found no cell.
        ASSERT_GT(aim.cell.first, 0) << "no landing found on the board after " << shots << " shots";
        const int rescuedBefore = static_cast<int>(scene->m_vecRescuedPets.size());
        shoot(scene, aim.degrees);
        ++shots;
        ASSERT_TRUE(driver().stepUntil([scene] { return scene->m_iGameState != 2; }, "the shot to land", 5.0f));
        if (!scene->m_bGameOver) {
            // Compares the planner's predicted cell with the real landing. It has to run before
            // waitReady, because resolving the landing can clear the shot together with its group.
            EXPECT_NE(scene->bubbleAt(aim.cell.first, aim.cell.second), nullptr)
                << "shot " << shots << " at " << aim.degrees << " degrees did not land in " << aim.cell.first
                << "_" << aim.cell.second;
        }
        ASSERT_TRUE(waitReady(scene)) << driver().lastError();
        if (!shotAfterClear && static_cast<int>(scene->m_vecRescuedPets.size()) > rescuedBefore) {
            shotAfterClear = true;
            driver().step(1.0f);
            screenshot("first_rescue");
        }
    }
    ASSERT_TRUE(scene->m_bGameOver) << "still playing after " << shots << " shots";
    EXPECT_EQ(scene->m_vecRescuedPets.size(), 5u);
    EXPECT_EQ(scene->m_iRescueIndex, 6);
    EXPECT_EQ(scene->m_iGameState, 4);
    EXPECT_EQ(scene->m_iAwardedStars, 3);
    EXPECT_FALSE(scene->m_bCanLower) << "the board is lowered once it has emptied";

    // The thirty-bubble show runs before the stars.
    driver().step(2.5f);
    screenshot("bubble_show");

    std::vector<std::string> rescued;
    for (Model* pet : scene->m_vecRescuedPets) rescued.push_back(pet->modelKey);
    ASSERT_TRUE(waitStarDialog(12.0f)) << driver().lastError();
    EXPECT_EQ(MainEvents::getStarEvent().game, GAME_P006);
    EXPECT_EQ(MainEvents::getStarEvent().stars, 3);

    std::vector<std::string> expected;
    // Keeps the order of rescue: fox, cat, pig leaves fox, pig. If the cat was not on this board,
    // all five keys are expected.
    for (const std::string& key : rescued)
        if (key != "cat") expected.push_back(key);
    EXPECT_EQ(DataManager::getWaitGetItems(), expected);

    ASSERT_TRUE(backOnMap()) << driver().lastError();
    screenshot("map_after");
    EXPECT_EQ(DataManager::getTotalStars(), starsBefore + 3);
    EXPECT_EQ(driver().setting("p006_finish_times"), "1");
    const std::vector<std::string> errors = errorLines();
    // The streamed front() is evaluated only when the expectation fails, so it is not called on an
    // empty vector.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
