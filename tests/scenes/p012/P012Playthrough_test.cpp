// The pumpkin scene played from the main map: the room's node, the loading screen, the
// pre-game dialogue, three spoonfuls into the dish, the pumpkin on the board cut by the
// finger into more than 20 pieces, and the hand-over to the filling step (game 21).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/PLoader.h"
#include "framework/nodes/KivLayer.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivSprite.h"
#include "scenes/P012.h"
#include "tests/scenes/SceneTestSupport.h"
#include "tests/scenes/p012/P012PlaySupport.h"
#include "toolkit/StarProgressBar.h"

using engine::Node;
using engine::Rect;
using engine::Vec2;

namespace {

class P012Playthrough : public p012test::P012ChainTest {};

TEST_F(P012Playthrough, FromTheMapThroughThreeSpoonfulsAndTheSlicingToTheFilling) {
    ASSERT_TRUE(reachMainMap()) << driver().lastError();
    playPumpkinToTheFilling(DataManager::getTotalStars());
    const std::vector<std::string> errors = errorLines();
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
