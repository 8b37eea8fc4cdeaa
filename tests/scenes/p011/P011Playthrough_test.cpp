// The pancake chain's first two steps played from the main map: the batter (room 11)
// through the dialogue, the butter, the foods and the mixer, then the pouring and
// cooking (18) until the catching step (19) runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Common.h"
#include "app/DataManager.h"
#include "engine/base/Log.h"
#include "framework/nodes/KivButton.h"
#include "scenes/P011_003.h"
#include "tests/scenes/p011/P011TestSupport.h"

using engine::Vec2;

namespace {

class P011Playthrough : public p011test::PancakeTest {};

TEST_F(P011Playthrough, FromTheMapThroughTheBatterAndTheCookingToTheCatching) {
    ASSERT_TRUE(reachMainMap()) << driver().lastError();
    playBatterAndCooking(DataManager::getTotalStars());
    EXPECT_EQ(errorLines(), std::vector<std::string>{});
}

}  // namespace
