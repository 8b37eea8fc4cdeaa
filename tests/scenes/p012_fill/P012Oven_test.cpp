// The oven step: the plate's rise timing, which drags push the plate in, the
// switch taking one tap only once the door has closed, the bake and the stars.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/nodes/KivButton.h"
#include "framework/nodes/KivSprite.h"
#include "scenes/P012_004.h"
#include "tests/scenes/p012_fill/P012FillSupport.h"
#include "toolkit/StarProgressBar.h"

using engine::Vec2;

namespace {

TEST(P012OvenRules, ThePlateRisesInTwoLegsSplitByItsGap) {
    struct Case {
        float gap, lift, rest;
    };
    const std::vector<Case> cases{{160, 0.1875f, 0.3125f}, {120, 0.25f, 0.25f}, {60, 0.5f, 0}, {30, 1.0f, 0}, {0, 0, 0},
                                  {-20, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(P012_004::liftSeconds(c.gap), c.lift) << c.gap;
        EXPECT_FLOAT_EQ(P012_004::restSeconds(c.gap), c.rest) << c.gap;
    }
}

class P012Oven : public p012filltest::FillTest {
protected:
    P012_004* scene = nullptr;
    void enter() {
        scene = enterStep<P012_004>(GAME_P012_004, 2.0f);
        ASSERT_NE(scene, nullptr) << driver().lastError();
    }
    // Takes a plate that no longer accepts touches as pushed in, so it answers before the door has
    // closed.
    bool pushedIn() const { return !scene->m_pPlate->isEnabled(); }
};

TEST_F(P012Oven, OnlyAnUpwardDragLongerThanAThirdOfThePlatePushesItIn) {
    enter();
    EXPECT_EQ(scene->m_pStarProgressBar->getLitCount(), 2);
    // The drags are measured against the plate's height: 0.2 lies below the third that is needed
    // and 0.6 above it.
    const float h = scene->m_pPlate->getBoundingBox().size.height;
    struct Drag {
        Vec2 step;
        bool pushes;
        const char* what;
    };
    // The drag that pushes must stay last, since the plate takes no touches afterwards.
    const std::vector<Drag> drags{{Vec2(200, 0), false, "sideways"},
                                  {Vec2(0, -0.5f * h), false, "downwards"},
                                  {Vec2(0, 0.2f * h), false, "short"},
                                  {Vec2(0, 0.6f * h), true, "upwards"}};
    const Vec2 start = scene->m_pPlate->getPosition();
    for (const Drag& d : drags) {
        const Vec2 at = world(scene->m_pPlate);
        carry(at, at + d.step, 0.5f);
        driver().step(0.2f);
        EXPECT_EQ(pushedIn(), d.pushes) << d.what;
        if (!d.pushes) {
            // An exact comparison works here because a refused drag must not move the plate at
            // all, so there is no way back to wait for.
            EXPECT_EQ(scene->m_pPlate->getPosition(), start) << d.what << ": the plate never follows";
        }
    }
    // Must be read before the wait below, while the door is still closing.
    EXPECT_FALSE(scene->m_pOffSwitch->isEnabled()) << "the switch waits for the door";
    ASSERT_TRUE(driver().stepUntil([&] { return scene->m_pOffSwitch->isEnabled(); }, "the switch", 3.0f));
    EXPECT_TRUE(scene->m_pDoorClosed->isVisible());
    EXPECT_FALSE(scene->m_pDoorOpen->isVisible());
    // The saved position is the plate's place inside the oven, reached by the time the switch is
    // enabled.
    EXPECT_EQ(scene->m_pPlate->getPosition(), scene->m_pPlate->getSavedPosition());
    EXPECT_LT(scene->m_pPlate->getLocalZOrder(), scene->m_pDoorClosed->getLocalZOrder()) << "inside, behind the door";
}

TEST_F(P012Oven, TheSwitchBakesOnceAndTheRoomCannotBeLeftMeanwhile) {
    enter();
    const Vec2 at = world(scene->m_pPlate);
    driver().tapAt(world(scene->m_pOffSwitch));  // before the door closed: nothing
    driver().step(0.2f);
    EXPECT_NE(scene->m_pOffSwitch->getSpriteFileName(), std::string(P012_004::SWITCH_ON_PICTURE));
    EXPECT_TRUE(scene->homeButton->isEnabled());
    carry(at, at + Vec2(0, 100), 0.5f);
    ASSERT_TRUE(driver().stepUntil([&] { return scene->m_pOffSwitch->isEnabled(); }, "the switch", 3.0f));
    driver().step(0.7f);
    driver().tapAt(world(scene->m_pOffSwitch));
    driver().stepFrames(2);
    // The baking id is read after its sound has started and the bell's before it rings: the first
    // must stay the same, the second must change.
    const int baking = lastPlay("P012:011");
    const int bell = lastPlay("P009:016");
    EXPECT_FALSE(scene->homeButton->isEnabled());
    EXPECT_EQ(scene->m_pOffSwitch->getSpriteFileName(), std::string(P012_004::SWITCH_ON_PICTURE));
    driver().tapAt(world(scene->m_pOffSwitch));
    driver().stepFrames(2);
    EXPECT_EQ(lastPlay("P012:011"), baking) << "one tap only";

    // The steps close in on each event from both sides: no bell at about 4 seconds, the bell by
    // 4.5 and the door open by 5.
    driver().step(3.9f);
    EXPECT_EQ(lastPlay("P009:016"), bell) << "still baking at 4 s";
    EXPECT_FALSE(scene->m_pDoorOpen->isVisible());
    driver().step(0.5f);
    EXPECT_NE(lastPlay("P009:016"), bell) << "the bell at 4.3 s";
    EXPECT_EQ(scene->m_pChange->getOpacity(), 255);
    EXPECT_FALSE(scene->homeButton->isEnabled());
    driver().step(0.5f);
    EXPECT_TRUE(scene->m_pDoorOpen->isVisible()) << "the door opens at 4.8 s";
    // Two stars were already lit on entering this step, so the count must not have grown.
    EXPECT_EQ(scene->m_pStarProgressBar->getLitCount(), 2) << "no star here";
}

}  // namespace
