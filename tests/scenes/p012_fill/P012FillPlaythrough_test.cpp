// The dumpling chain's filling, folding and oven steps played from the main map:
// entered as the pumpkin step hands over (game 21), through 22 and 23 to the
// link game (25) running.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/bridge/KivUtils.h"
#include "framework/nodes/KivLayer.h"
#include "framework/nodes/KivSprite.h"
#include "scenes/P012_002.h"
#include "scenes/P012_003.h"
#include "scenes/P012_004.h"
#include "tests/scenes/p012_fill/P012FillSupport.h"
#include "toolkit/StarProgressBar.h"

using engine::Node;
using engine::Vec2;

namespace {

class P012FillPlaythrough : public p012filltest::FillTest {};

TEST_F(P012FillPlaythrough, FromTheMapThroughFillingFoldingAndTheOvenToTheLinkGame) {
    auto* filling = enterStep<P012_002>(GAME_P012_002, 3.5f);
    ASSERT_NE(filling, nullptr) << driver().lastError();
    playFillingFoldingAndOven(filling);
    const std::vector<std::string> missing = missingLines();
    EXPECT_TRUE(missing.empty()) << missing.front();
}

}  // namespace
