// The monster game played to its stars while a child interferes: the tutorial
// monster tapped when it waits for its tap, then whatever falls tapped until the
// clock ends, from whatever state the interference left.
#include <gtest/gtest.h>

#include "tests/scenes/SceneTestSupport.h"
#include "tests/scenes/p007/MonsterGoal.h"

namespace {

class P007Interference : public scenetest::SceneTest, public ::testing::WithParamInterface<unsigned> {};

TEST_P(P007Interference, TheMonsterGameEndsWithItsStarsWhateverTheChildDoes) {
    P007::s_bGiveRewards = true;
    scenetest::RoomGoal goal;
    goal.room = GAME_P007;
    goal.advance = [this] { return p007test::tapTheMonsters(driver(), running<P007>()); };
    playWithInterference(goal, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Seeds, P007Interference, ::testing::ValuesIn(scenetest::interferenceSeeds()),
                         scenetest::seedName);

}  // namespace
