// The guest chain played to its stars while a child interferes: from room 2 on the
// map a guest picked on the carousel once it takes taps, then whichever guest is
// dressed at the moment dressed in four categories and the next button, from
// whatever state the interference left (another guest, the carousel again).
#include <gtest/gtest.h>

#include <string>

#include "app/Common.h"
#include "scenes/P002.h"
#include "scenes/P002_Select.h"
#include "tests/scenes/DressRoomDriving.h"
#include "tests/scenes/SceneTestSupport.h"
#include "widgets/Model.h"
#include "widgets/RotateMenu.h"

namespace {

class P002Interference : public scenetest::SceneTest, public ::testing::WithParamInterface<unsigned> {
protected:
    // The character at the carousel's front picked once the carousel takes taps.
    std::string pickGuest() {
        P002_Select* select = running<P002_Select>();
        if (!select || !select->rotateMenu || !select->rotateMenu->isEnabled()) return "";
        auto* front = dynamic_cast<Model*>(select->rotateMenu->getCurrentItem());
        if (!front || !dresstest::onScreen(front)) return "";
        const std::string key = front->modelKey;
        driver().tapAt(dresstest::bodyOf(front));
        driver().step(0.5f);
        return "pick " + key + " on the carousel";
    }
    std::string advance() {
        if (running<P002_Select>()) return pickGuest();
        return dresstest::advanceDressing(driver(), running<P002>());
    }
};

TEST_P(P002Interference, AGuestIsPickedDressedAndJudgedAsRoomTwoWhateverTheChildDoes) {
    scenetest::RoomGoal goal;
    goal.room = GAME_P002_SELECT;
    goal.scenes = {Common::getGameName(GAME_P002_SELECT), Common::getGameName(GAME_P002)};
    goal.advance = [this] { return advance(); };
    playWithInterference(goal, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Seeds, P002Interference, ::testing::ValuesIn(scenetest::interferenceSeeds()),
                         scenetest::seedName);

}  // namespace
