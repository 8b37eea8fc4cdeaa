// The heroine's dress-up played to its stars while a child interferes: the next
// category not yet dressed opened and one of its items put on, until four are
// dressed, then the next button, from whatever state the interference left.
#include <gtest/gtest.h>

#include <string>

#include "scenes/P001.h"
#include "tests/scenes/DressRoomDriving.h"
#include "tests/scenes/SceneTestSupport.h"

namespace {

class P001Interference : public scenetest::SceneTest, public ::testing::WithParamInterface<unsigned> {
protected:
    std::string advance() { return dresstest::advanceDressing(driver(), running<P001>()); }
};

TEST_P(P001Interference, TheHeroineIsDressedAndJudgedWhateverTheChildDoes) {
    scenetest::RoomGoal goal;
    goal.room = GAME_P001;
    goal.advance = [this] { return advance(); };
    playWithInterference(goal, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Seeds, P001Interference, ::testing::ValuesIn(scenetest::interferenceSeeds()),
                         scenetest::seedName);

}  // namespace
