// The bubble shooter played to its stars while a child interferes: each shot aimed
// where the planner frees the most (the box swapping in the better bubble), from
// whatever board, shooter and level the interference left.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/2d/Node.h"
#include "framework/bridge/KivUtils.h"
#include "framework/nodes/KivLayer.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivSprite.h"
#include "scenes/P006.h"
#include "tests/scenes/SceneTestSupport.h"
#include "tests/scenes/p006/P006TestSupport.h"

using engine::Vec2;
using p006test::Board;

namespace {

class P006Interference : public scenetest::SceneTest, public ::testing::WithParamInterface<unsigned> {
protected:
    // One goal-directed step: a swap when the next bubble lands better, else the shot.
    std::string advance() {
        P006* room = running<P006>();
        if (!room || room->m_bGameOver || !room->m_pBubbleLayer || !room->m_pReadyBubble || !room->m_pNextBubble)
            return "";
        // Ready: nothing in flight, the board still, the ready bubble grown.
        if (room->m_iGameState != 1 || room->m_pBubbleLayer->getNumberOfRunningActions() != 0 ||
            room->m_pReadyBubble->getScale() < 1.0f)
            return "";
        const Board board = p006test::boardOf(room);
        const Board::Aim aim = board.best(P006::colourOf(room->m_pReadyBubble));
        const Board::Aim other = board.best(P006::colourOf(room->m_pNextBubble));
        if (other.score > aim.score + 5.0f && _swapsInARow < 2) {
            ++_swapsInARow;
            if (driver().tap("box_front")) return "swap the ready bubble";
            return "";
        }
        _swapsInARow = 0;
        // No landing found: straight up, which lands at the top or on the board.
        const float degrees = aim.cell.first > 0 ? aim.degrees : 90.0f;
        const float a = degrees / 57.29578f;
        const Vec2 point = p006test::worldOf(room->m_pShooter) + Vec2(std::cos(a), std::sin(a)) * 150.0f;
        driver().dragPoints(point, point, 0.1f);
        return "aim and shoot";
    }

    int _swapsInARow = 0;
};

TEST_P(P006Interference, TheBubbleShooterEndsWithItsStarsWhateverTheChildDoes) {
    // The seed picks the first board, so the seeds play all seven.
    P006::s_iLevel = static_cast<int>(GetParam() % P006::LEVEL_COUNT);
    scenetest::RoomGoal goal;
    goal.room = GAME_P006;
    goal.advance = [this] { return advance(); };
    playWithInterference(goal, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Seeds, P006Interference, ::testing::ValuesIn(scenetest::interferenceSeeds()),
                         scenetest::seedName);

}  // namespace
