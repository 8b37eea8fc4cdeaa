// The hair salon's rules and tools: combing, curlers, the perm, the wands, the
// potions and the dye, the crowns, the photo, and the step machine.
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>
#include <string>
#include <vector>

#include "app/Common.h"
#include "app/MainEvents.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/platform/FileUtils.h"
#include "framework/bridge/ConParam.h"
#include "framework/bridge/KivUtils.h"
#include "framework/bridge/TovModalDialog.h"
#include "tests/scenes/p010/P010Support.h"
#include "toolkit/HuxUtils.h"
#include "widgets/ScrollLayer.h"

using engine::Node;
using engine::Size;
using engine::Vec2;

namespace {

// ---------------------------------------------------------------- pure rules

TEST(P010Rules, TheMessyHairFadesFiveAStepAndIsSmoothAtTheFortyFifth) {
    // Above 35 a step takes five off, so 36 gives 31; from 35 down the rest goes at once, so 35
    // and 5 both give 0. The rows 36 and 35 hold that border from both sides.
    struct Row {
        int before, after;
    } rows[] = {{255, 250}, {40, 35}, {36, 31}, {35, 0}, {31, 0}, {5, 0}};
    for (const Row& r : rows) EXPECT_EQ(P010::nextMessyHairOpacity(r.before), r.after) << r.before;

    // From full opacity, 44 steps of five leave 255 - 220 = 35, and the 45th drops that straight
    // to 0. The other comb tests rely on these two numbers.
    int opacity = 255, steps = 0;
    while (opacity > 0) {
        opacity = P010::nextMessyHairOpacity(opacity);
        ++steps;
        if (steps == 44) {
            EXPECT_EQ(opacity, 35);
        }
    }
    EXPECT_EQ(steps, 45);
}

// Each stir adds two until 248, which jumps to 255: 124 stirs give 248 and the 125th finishes. The
// dialog tests use the same count.
TEST(P010Rules, APotionNeedsOneHundredAndTwentyFiveStirsFromClear) {
    int opacity = 0, steps = 0;
    while (opacity < 255) {
        opacity = P010::nextPotionOpacity(opacity);
        ++steps;
        // Ends the loop if the rule ever stops short of 255, which would otherwise hang the test.
        ASSERT_LE(steps, 200);
    }
    EXPECT_EQ(steps, 125);
    EXPECT_EQ(P010::nextPotionOpacity(246), 248);
    EXPECT_EQ(P010::nextPotionOpacity(248), 255);
}

// The scale is the smaller of 624 / width and 478 / height, so neither side leaves the frame. For
// 1248 x 768 these are 0.5 and about 0.62, giving 0.5; for 478 x 956 they are about 1.31 and 0.5,
// giving 0.5 again. A width of zero has no ratio and yields 1.
TEST(P010Rules, ThePhotoFitsTheFrameKeepingItsShape) {
    struct Row {
        Size size;
        float scale;
    } rows[] = {
        {Size(1248, 768), 0.5f},          // wider than the frame: the width decides
        {Size(624, 478), 1.0f},           // the frame's own size
        {Size(478, 956), 0.5f},           // taller than the frame: the height decides
        {Size(1363, 768), 624.0f / 1363}, // the whole screen
        {Size(0, 768), 1.0f},             // no picture: left alone
    };
    for (const Row& r : rows)
        EXPECT_NEAR(P010::photoScale(r.size), r.scale, 1e-4f) << r.size.width << " x " << r.size.height;
}

TEST(P010Rules, TheReactionCycleRunsThroughFiveNamesAndStartsAgain) {
    const char* expected[] = {"aniClick", "aniNod", "aniSalute", "aniShake", "aniSmile", "aniClick", "aniNod"};
    // Minus one stands before the first name, so the first advance lands on aniClick. Seven
    // expected names for a cycle of five make the index wrap and then move on once more.
    int index = -1;
    for (const char* name : expected) {
        index = P010::nextReactionIndex(index);
        EXPECT_STREQ(P010::cycleReaction(index), name);
    }
}

// ---------------------------------------------------------------- the step machine

using p010test::SalonTest;

// One step and where the next button leads from it. A row whose `from` and `to` are equal says
// that the button does nothing in that step.
struct NextRow {
    // Becomes the last part of the test's name, so it has to be unique among the rows and hold
    // only letters, digits and underscores.
    const char* name;
    _p010Step from;
    _p010Step to;
};

class P010NextButton : public SalonTest, public ::testing::WithParamInterface<NextRow> {};

TEST_P(P010NextButton, LeadsToTheNextStepOnlyWhereItIsShown) {
    openSalon();
    const NextRow& row = GetParam();
    // The step is written straight into the field, not entered through showStep, so nothing that
    // showStep sets up for it is there; only the button's own choice of the next step is under
    // test.
    salon->m_eStep = row.from;
    // A dye and a crown before, as the game asks of the later steps.
    if (row.from == P010_STEP_CROWN) {
        auto* crown = KivSprite::create();
        crown->setUserTag(1);
        salon->changeCrown(crown);
    }
    salon->nextButtonClicked(nullptr, nullptr);
    // Time for a delayed change of step to arrive. It serves the rows that expect no change as
    // well, since a late one would show by then.
    driver().step(2.0f);
    EXPECT_EQ(salon->m_eStep, row.to);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, P010NextButton,
    ::testing::Values(NextRow{"comb", P010_STEP_COMB, P010_STEP_COMB},
                      NextRow{"curlers", P010_STEP_ROLLER, P010_STEP_ROLLER},
                      NextRow{"perm", P010_STEP_PERM, P010_STEP_PERM},
                      NextRow{"grow", P010_STEP_GROW, P010_STEP_DYE},
                      NextRow{"dye", P010_STEP_DYE, P010_STEP_CROWN},
                      NextRow{"crown", P010_STEP_CROWN, P010_STEP_PHOTO}),
    [](const ::testing::TestParamInfo<NextRow>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- comb

class P010Comb : public SalonTest {
protected:
    // The comb placed so that its teeth lie over (or off) the hair.
    void placeComb(bool overHair) {
        Node* teeth = salon->m_pCombRect;
        // The comb is placed by its own position, but it is the teeth that must meet the hair.
        // Adding the distance from teeth to comb to the target puts the teeth, not the comb's own
        // point, on the target.
        const Vec2 offset = world(salon->m_pComb) - world(teeth);
        // Fractions of the hair area: 0.5, 0.5 is its middle, while an x of -1 lies one whole
        // width to the left of its left edge.
        const Vec2 target = overHair ? hairPoint(0.5f, 0.5f) : hairPoint(-1.0f, 0.5f);
        // An action still running on the comb could move it away again after the position is set.
        salon->m_pComb->stopAllActions();
        salon->m_pComb->setPosition(salon->m_pComb->getParent()->convertToNodeSpace(target + offset));
    }
    uint8_t slot(const char* name) { return salon->m_pTorvi->skeleton->getSlotOpacity(name); }
};

TEST_F(P010Comb, FortyFiveStepsOverTheHairSmoothItAndBringTheCurlers) {
    openSalon();
    placeComb(false);
    // combWillMove is called directly, one call for one step of a drag, so the steps can be
    // counted exactly. Its result says whether the combing goes on: true here, and false only at
    // the step that finishes the hair.
    EXPECT_TRUE(salon->combWillMove(salon->m_pComb, nullptr));
    EXPECT_EQ(salon->m_iMessyHairOpacity, 255) << "a step off the hair changes nothing";

    placeComb(true);
    // 44 steps from 255 leave 35, still in the comb step. The three slots of the skeleton have to
    // follow the counter, as they are what the player sees.
    for (int i = 0; i < 44; ++i) ASSERT_TRUE(salon->combWillMove(salon->m_pComb, nullptr)) << i;
    EXPECT_EQ(salon->m_iMessyHairOpacity, 35);
    for (const char* name : {"luanfa", "luanfal", "luanfar"}) EXPECT_EQ(slot(name), 35) << name;
    EXPECT_EQ(salon->m_eStep, P010_STEP_COMB);

    // The 45th step does everything at once: it answers false, clears the hair, moves the machine
    // on to the curlers and disables the comb, so no further drag can begin.
    EXPECT_FALSE(salon->combWillMove(salon->m_pComb, nullptr));
    EXPECT_EQ(salon->m_iMessyHairOpacity, 0);
    EXPECT_EQ(slot("luanfa"), 0);
    EXPECT_EQ(salon->m_eStep, P010_STEP_ROLLER);
    EXPECT_FALSE(salon->m_pComb->isEnabled());
}

TEST_F(P010Comb, TheCombSoundDoesNotStartAgainWhileItSounds) {
    openSalon();
    placeComb(true);
    salon->combWillMove(salon->m_pComb, nullptr);
    const ConParam* record = Common::sound.findConParam("P010:005");
    ASSERT_NE(record, nullptr);
    // The sound's record keeps the id of its latest playback. An id that stays the same over the
    // following steps shows that none of them started the sound anew.
    const int first = record->audioId;
    for (int i = 0; i < 5; ++i) {
        // Two frames between steps are a short gap, so the first playback is still sounding when
        // the next step asks for it.
        driver().stepFrames(2);
        salon->combWillMove(salon->m_pComb, nullptr);
    }
    EXPECT_EQ(Common::sound.findConParam("P010:005")->audioId, first);
}

TEST_F(P010Comb, DraggingTheCombToAndFroOverTheHairCombsItOut) {
    openSalon();
    // The path has 42 points, thus 41 legs of 3 frames: 123 moves by touch, many more than the 45
    // steps needed. The surplus allows for moves in which the teeth are not over the hair.
    stroke(combPath(salon, centre(salon->m_pComb)), 3);
    EXPECT_EQ(salon->m_iMessyHairOpacity, 0);
    EXPECT_EQ(salon->m_eStep, P010_STEP_ROLLER);
}

// ---------------------------------------------------------------- curlers and perm

class P010Curlers : public SalonTest {
protected:
    // Goes to the curlers without combing. The comb is disabled by hand because finishing the hair
    // would have done that, and an enabled comb could still take touches.
    void curlersIn() {
        openSalon();
        salon->m_pComb->setEnabled(false);
        salon->showStep(P010_STEP_ROLLER, 0.0f);
        driver().step(4.0f);
    }
    // Where the finger lets go so that the curler (dragged at the row's offset
    // from the finger) lies on outline `n`.
    Vec2 fingerFor(int n) { return salon->getRollerPos(n) - Vec2(-30, 30); }
};

TEST_F(P010Curlers, ACurlerLetGoOnAnotherOutlineGoesBackToTheBar) {
    curlersIn();
    // Curler 1 is let go exactly on outline 3, so the place is a valid one and only the number is
    // wrong.
    dragOut(salon->m_pRollerBar, 1, fingerFor(3));
    driver().step(1.0f);
    EXPECT_EQ(salon->m_iRollersLeft, 4);
    EXPECT_TRUE(salon->m_vecPlacedRollers.empty());
    EXPECT_NE(icon(salon->m_pRollerBar, 1), nullptr) << "the curler is back in the bar";
    // The bar must hold all four again, neither losing the refused curler nor showing it twice.
    EXPECT_EQ(icons(salon->m_pRollerBar).size(), 4u);
}

TEST_F(P010Curlers, FourCurlersOnTheirOutlinesRunThePermAndLeadToTheWands) {
    curlersIn();
    // Each curler goes to the outline of its own number, and the count falls from 4 to 0. The star
    // must stay dark up to the third, since the perm step lights it, not the curlers themselves.
    for (int n = 1; n <= 4; ++n) {
        dragOut(salon->m_pRollerBar, n, fingerFor(n));
        driver().step(0.5f);
        EXPECT_EQ(salon->m_iRollersLeft, 4 - n) << "curler " << n;
        if (n < 4) {
            EXPECT_EQ(litStars(), 0) << "curler " << n;
        }
    }
    // The placed curlers stay in this list after the perm, when they are only hidden; the loop
    // further down still reads them.
    ASSERT_EQ(salon->m_vecPlacedRollers.size(), 4u);
    EXPECT_EQ(salon->m_eStep, P010_STEP_PERM);
    EXPECT_EQ(litStars(), 1) << "the perm step lights the first star";
    driver().step(2.5f);
    // The clock comes 1.3 s after the machine and turns for 4.5 s.
    driver().step(2.0f);
    // About 4.5 s after the last curler the perm is still at work, so both the smoke and Torvi's
    // perm animation must be there. Changing the perm's timing means moving this moment too.
    EXPECT_NE(salon->m_pSmoke, nullptr);
    EXPECT_STREQ(salon->m_pTorvi->skeleton->getAnimationName(0), "aniPerm");
    // Waits for the change of step instead of a fixed time, and fails if it does not come within 8
    // s.
    ASSERT_TRUE(driver().stepUntil([this] { return salon->m_eStep == P010_STEP_GROW; }, "the growth step", 8.0f));
    EXPECT_EQ(salon->m_pSmoke, nullptr);
    for (Node* roller : salon->m_vecPlacedRollers) EXPECT_FALSE(roller->isVisible());
    ASSERT_NE(salon->m_pGrowHair, nullptr) << "stage 1 grows at once";
    EXPECT_STREQ(salon->m_pGrowHair->getAnimationName(0), "aniGrow01");
}

// ---------------------------------------------------------------- wands

class P010Wands : public SalonTest {
protected:
    // Starts at the growth step without comb or curlers. The waiting matters: touches on the bar
    // before it has come to rest would miss its icons.
    void wandsIn() {
        openSalon();
        salon->m_pComb->setEnabled(false);
        salon->showStep(P010_STEP_GROW, 0.0f);
        // The bar slides in and, once a run, shows its far end.
        driver().step(4.0f);
    }
    // The point is in the wand's own coordinates, 80 units up its axis, and is worked out at each
    // call, so it stays right after the wand has moved or been replaced.
    Vec2 wandGrip() { return salon->m_pWand->convertToWorldSpace(Vec2(0, 80)); }
};

TEST_F(P010Wands, OneTouchGrowsTheHairOnceHoweverOftenTheTipEnters) {
    wandsIn();
    // Entering the step has already grown the first stage, so there is hair before any touch.
    ASSERT_NE(salon->m_pGrowHair, nullptr);
    EXPECT_FALSE(nextShown());
    // Each growth moves the reaction cycle on by one.
    const int before = P010::s_growReactionIndex;
    // The finger goes onto the hair, far off it and back on before it lifts, so the tip enters
    // twice in a single touch. Only the first entry may grow the hair.
    stroke({wandGrip(), hairPoint(0.5f, 0.5f), hairPoint(3.0f, -2.0f), hairPoint(0.5f, 0.4f)}, 8);
    EXPECT_EQ(P010::s_growReactionIndex, P010::nextReactionIndex(before)) << "one growth in the touch";
    // The hair that has just grown is not enabled while it grows; the next button is looked for
    // only a second later.
    EXPECT_FALSE(salon->m_pGrowHair->isEnabled());
    driver().step(1.0f);
    EXPECT_TRUE(nextShown());

    driver().step(1.0f);
    stroke({wandGrip(), hairPoint(0.5f, 0.5f)}, 8);
    // The index is static and outlives a salon, so the test compares with the value read at its
    // start and not with a fixed number: two touches, two advances.
    EXPECT_EQ(P010::s_growReactionIndex, P010::nextReactionIndex(P010::nextReactionIndex(before)))
        << "a new touch grows again";
}

TEST_F(P010Wands, AWandClickedInTheBarReplacesTheWandWithoutGrowing) {
    wandsIn();
    KivSkeletonAnimation* hair = salon->m_pGrowHair;
    KivSkeletonAnimation* old = salon->m_pWand;
    Node* item = icon(salon->m_pGrowBar, 2);
    ASSERT_NE(item, nullptr);
    // A tap without a drag only swaps the tool. The hair pointer kept above must still be the same
    // afterwards, as a growth would put a new skeleton there.
    driver().tapAt(centre(item));
    driver().step(0.5f);
    ASSERT_NE(salon->m_pWand, old);
    // A wand carries its number from the bar as its tag, and that number also picks the stage it
    // grows.
    EXPECT_EQ(static_cast<int>(salon->m_pWand->getUserTag()), 2);
    EXPECT_EQ(salon->m_pGrowHair, hair);
}

TEST_F(P010Wands, AWandDraggedOutOntoTheHairGrowsItsOwnStage) {
    wandsIn();
    // The finger stays down, so the checks that follow show that the growth happens on reaching
    // the hair and does not wait for the release. The release then leaves wand 3 as the current
    // one.
    dragOut(salon->m_pGrowBar, 3, hairPoint(0.5f, 0.5f), false);
    ASSERT_NE(salon->m_pGrowHair, nullptr);
    EXPECT_STREQ(salon->m_pGrowHair->getAnimationName(0), "aniGrow03");
    touchEnd(0, hairPoint(0.5f, 0.5f));
    driver().step(1.0f);
    EXPECT_EQ(static_cast<int>(salon->m_pWand->getUserTag()), 3);
}

// ---------------------------------------------------------------- potions and dye

class P010Potions : public SalonTest {
protected:
    // Opens the mix dialog for one colour with the dye step set by hand. The second of stepping
    // lets the dialog finish opening before an ingredient is touched.
    void dialogOpen(int colour) {
        openSalon();
        salon->m_pComb->setEnabled(false);
        salon->m_eStep = P010_STEP_DYE;
        salon->showMixDialog(colour);
        driver().step(1.0f);
    }
    KivBase* item(const char* kind, int n) {
        // The layout names its items by kind and a number padded to three digits: "water" and 2
        // give "water002". item returns the KivBase side of the node, for isEnabled; itemNode
        // returns the node itself, for its place and drawing order.
        return KivBase::convertToKivBase(node(KivUtils::stringAddInt(kind, n, 3).c_str()));
    }
    Node* itemNode(const char* kind, int n) { return node(KivUtils::stringAddInt(kind, n, 3).c_str()); }
    // Drags an ingredient from its place to another node and lets go there. The assert leaves only
    // this helper when the item is missing; the test itself carries on.
    void carry(const char* kind, int n, Node* to) {
        Node* from = itemNode(kind, n);
        ASSERT_NE(from, nullptr);
        const Vec2 start = world(from);
        stroke({start, world(to)}, 8);
    }
    // A node the layout lacks counts as not visible, so a false answer alone does not prove that
    // the sprite exists.
    bool visible(const char* name) { return node(name) != nullptr && node(name)->isVisible(); }
    // One touch move a frame, each worth one stir. The finger swings 6 units to either side of the
    // start, so it stays on the wand however many steps are asked for.
    void stir(int steps) {
        Node* wand = node("bowl_wand");
        const Vec2 start = centre(wand);
        touchBegin(0, start);
        driver().stepFrames(1);

        for (int i = 1; i <= steps; ++i) {
            touchMove(0, start + Vec2((i % 2) ? 6.0f : -6.0f, 0));
            driver().stepFrames(1);
        }
        touchEnd(0, start);
        driver().stepFrames(1);
    }
};

TEST_F(P010Potions, AnIngredientOfAnotherColourOrLetGoFarAwayFliesBack) {
    dialogOpen(1);
    Node* water2 = itemNode("water", 2);
    const Vec2 home = world(water2);
    // The right place but the wrong colour: water 2 goes into the bowl of colour 1.
    carry("water", 2, salon->m_pMixDone);
    driver().step(1.0f);
    EXPECT_FALSE(salon->m_bWaterAdded);
    EXPECT_NEAR(world(water2).distance(home), 0.0f, 1.0f);

    // The right colour but the wrong place: shape 1 is let go over the close button. Once it has
    // flown home, the items must accept touches again.
    carry("shape", 1, node("close"));
    driver().step(1.0f);
    EXPECT_FALSE(salon->m_bShapeAdded);
    EXPECT_TRUE(salon->m_bMixItemTouchAble);
}

TEST_F(P010Potions, ThreeIngredientsInAnyOrderAndStirringMakeThePotionAndBringTheDyeTool) {
    dialogOpen(2);
    carry("shape", 2, salon->m_pMixDone);
    driver().step(1.0f);
    EXPECT_TRUE(salon->m_bShapeAdded);
    EXPECT_TRUE(visible("bowlmixyaocao001")) << "a shape fills the yaocao sprites";
    EXPECT_FALSE(visible("bowlshape001"));
    carry("water", 2, salon->m_pMixDone);
    driver().step(1.0f);
    EXPECT_TRUE(visible("bowlshape001")) << "water fills the shape sprites";
    // Two of the three ingredients are in, and stirring must stay locked until the bottle has been
    // poured as well.
    EXPECT_FALSE(salon->m_bStirAble);
    carry("bottle", 2, node("drop_bottle"));
    ASSERT_TRUE(driver().stepUntil([this] { return salon->m_bBottlePoured; }, "the pour", 8.0f));
    ASSERT_TRUE(driver().stepUntil([this] { return salon->m_bStirAble; }, "the stirring wand", 3.0f));

    // 124 stirs of two give 248, one short of the end. The single stir after it, made in a new
    // touch, goes on from there to 255, so lifting the finger does not lose the progress.
    stir(124);
    EXPECT_EQ(salon->m_pMixDone->getOpacity(), 248);
    EXPECT_FALSE(salon->m_bPotionReady[2]);
    driver().step(1.0f);
    stir(1);
    EXPECT_EQ(salon->m_pMixDone->getOpacity(), 255);
    EXPECT_TRUE(salon->m_bPotionReady[2]);
    // Finishing the potion clears the three ingredient flags, so only m_bPotionReady still
    // remembers this colour.
    EXPECT_FALSE(salon->m_bBottlePoured || salon->m_bWaterAdded || salon->m_bShapeAdded);
    // The dialog closes by itself after a finished potion. By then the open colour is back to -1,
    // meaning none, and the dye tool carries the potion's number.
    driver().step(2.5f);
    EXPECT_FALSE(salon->m_pMixDialog->isShowing());
    EXPECT_EQ(salon->m_iMixColour, -1);
    EXPECT_EQ(static_cast<int>(salon->m_pDyeTool->getUserTag()), 2);
    EXPECT_TRUE(salon->m_pDyeTool->isEnabled()) << "the dye tool has risen";
}

TEST_F(P010Potions, ReopeningTheSameColourKeepsItsIngredientsAndAnotherColourStartsAfresh) {
    dialogOpen(1);
    carry("water", 1, salon->m_pMixDone);
    driver().step(1.0f);
    ASSERT_TRUE(salon->m_bWaterAdded);
    // Closed with only the water in, so there is an unfinished mixture to find again.
    salon->m_pMixDialog->close(-1);
    driver().step(1.0f);

    salon->showMixDialog(1);
    driver().step(1.0f);
    EXPECT_TRUE(salon->m_bWaterAdded);
    EXPECT_TRUE(visible("bowlshape001"));
    EXPECT_FALSE(visible("water001")) << "the water is still in the bowl";
    salon->m_pMixDialog->close(-1);
    driver().step(1.0f);

    // A different colour empties the bowl: flag, sprites and the mixture's opacity all go back to
    // their start.
    salon->showMixDialog(3);
    driver().step(1.0f);
    EXPECT_EQ(salon->m_iMixColour, 3);
    EXPECT_FALSE(salon->m_bWaterAdded);
    EXPECT_FALSE(visible("bowlshape001"));
    EXPECT_EQ(salon->m_pMixDone->getOpacity(), 0);
}

TEST_F(P010Potions, ABottleWhosePourWasInterruptedCanBePouredAgain) {
    dialogOpen(1);
    carry("bottle", 1, node("drop_bottle"));
    // Half a second falls inside the pour: the bottle is already disabled, but m_bBottlePoured is
    // not yet set. Closing now leaves the pour unfinished.
    driver().step(0.5f);
    ASSERT_FALSE(item("bottle", 1)->isEnabled()) << "it is pouring";
    salon->m_pMixDialog->close(-1);
    driver().step(1.0f);
    salon->showMixDialog(1);
    driver().step(1.0f);
    // Reopening has to enable the bottle again. Otherwise it could never be poured, and this
    // colour could not be finished.
    EXPECT_TRUE(item("bottle", 1)->isEnabled());
    carry("bottle", 1, node("drop_bottle"));
    EXPECT_TRUE(driver().stepUntil([this] { return salon->m_bBottlePoured; }, "the second pour", 8.0f));
}

TEST_F(P010Potions, ABottleLetGoOnTheBowlPoursAndOneLetGoFarAboveItFliesBack) {
    struct Case {
        const char* where;
        Vec2 offset;  // from the bowl's centre
        bool pours;
    };
    // The bottle that flies back can be carried again; the one that pours is gone.
    const Case cases[] = {{"230 above the bowl", Vec2(0, 230), false}, {"on the bowl", Vec2(0, 0), true}};
    dialogOpen(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        Node* bottle = itemNode("bottle", 3);
        const Vec2 home = world(bottle);
        const Vec2 target = world(node("bowl")) + c.offset;
        // Holds the finger down at the target so that the drawing order can be checked during the
        // drag; the release comes separately below.
        stroke({home, target}, 8, false);
        // Carried over the bowl, the bottle is drawn in front of it.
        EXPECT_GT(bottle->getLocalZOrder(), node("bowl")->getLocalZOrder());
        touchEnd(0, target);
        driver().step(0.6f);
        // Both outcomes in one check: the released bottle is the pouring one exactly when the row
        // says so, and it is disabled in that same case.
        EXPECT_EQ(salon->m_pPouringBottle == bottle, c.pours);
        EXPECT_EQ(item("bottle", 3)->isEnabled(), !c.pours);
        if (!c.pours) {
            EXPECT_NEAR(world(bottle).distance(home), 0.0f, 1.0f) << "it flew back";
        }
    }
    EXPECT_TRUE(driver().stepUntil([this] { return salon->m_bBottlePoured; }, "the pour", 8.0f));
}

TEST_F(P010Potions, AnIngredientOfAColourGivenUpCanBeUsedWhenThatColourComesBack) {
    dialogOpen(1);
    carry("water", 1, salon->m_pMixDone);
    driver().step(1.0f);
    salon->m_pMixDialog->close(-1);
    driver().step(1.0f);
    // Opening colour 2 throws away the water already added for colour 1. The water item of colour
    // 1, used up before, must then be usable again when that colour returns.
    salon->showMixDialog(2);
    driver().step(1.0f);
    salon->m_pMixDialog->close(-1);
    driver().step(1.0f);
    salon->showMixDialog(1);
    driver().step(1.0f);
    EXPECT_TRUE(item("water", 1)->isEnabled());
    carry("water", 1, salon->m_pMixDone);
    driver().step(1.0f);
    EXPECT_TRUE(salon->m_bWaterAdded);
}

TEST_F(P010Potions, ADialogClosedRightAfterThePotionKeepsItReadyForTheBar) {
    dialogOpen(4);
    // Brings the potion to its last stir without dragging: all ingredients in, stirring allowed,
    // opacity at 254. The one stirStep call then takes it to 255 and marks the colour ready.
    salon->m_bBottlePoured = salon->m_bWaterAdded = salon->m_bShapeAdded = true;
    salon->m_bStirAble = true;
    salon->m_pMixDone->setOpacity(254);
    salon->stirStep(nullptr);
    ASSERT_TRUE(salon->m_bPotionReady[4]);
    // Closed by hand before the dialog closes on its own. The closing that a finished potion
    // starts must not reach the dialog of colour 5 opened next.
    salon->m_pMixDialog->close(-1);
    driver().step(0.7f);
    salon->showMixDialog(5);
    driver().step(1.5f);
    EXPECT_TRUE(salon->m_pMixDialog->isShowing()) << "the new colour's dialog stays open";
    EXPECT_EQ(salon->m_iMixColour, 5);
    EXPECT_NE(static_cast<int>(salon->m_pDyeTool->getUserTag()), 5);

    salon->m_pMixDialog->close(-1);
    driver().step(1.0f);
    // Colour 4 was finished earlier, so picking it brings its dye tool without mixing again, even
    // though colour 5 was opened in between.
    salon->colourPicked(4, true);
    driver().step(1.5f);
    EXPECT_EQ(static_cast<int>(salon->m_pDyeTool->getUserTag()), 4);
}

// How a child closes the mix dialog.
struct CloseRow {
    const char* name;
    bool backKey;      // else the dialog's close button
    bool untaggedClose;  // the layout's close sprite lacks the dialog's close tag: the back key closes directly
};

// GoogleTest finds this through the type's namespace and prints the row by its name in messages,
// instead of dumping its bytes.
void PrintTo(const CloseRow& row, std::ostream* out) { *out << row.name; }

// Takes the dialog helpers from P010Potions and adds the way of closing as a parameter, so each
// test below runs once for each way.
class P010MixClose : public P010Potions, public ::testing::WithParamInterface<CloseRow> {
protected:
    void closeByHand() {
        // Without its tag the dialog can't find the close sprite, so the back key has to close the
        // dialog directly and not through the button.
        if (GetParam().untaggedClose && node("close") != nullptr) node("close")->setTag(0);
        if (GetParam().backKey) {
            driver().back();
        } else {
            ASSERT_NE(node("close"), nullptr);
            driver().tapAt(centre(node("close")));
        }
        driver().stepFrames(1);
    }
    // The potion of the open colour one stir from done, then done.
    void finishPotion() {
        salon->m_bBottlePoured = salon->m_bWaterAdded = salon->m_bShapeAdded = true;
        salon->m_bStirAble = true;
        salon->m_pMixDone->setOpacity(254);
        salon->stirStep(nullptr);
    }
    size_t moreGamesShown() const { return java.countOf(kMoreGamesButtonCode); }
    static constexpr int kMoreGamesButtonCode = 19;
};

TEST_P(P010MixClose, ClosingTheDialogBringsTheMoreGamesButtonBack) {
    dialogOpen(2);
    ASSERT_TRUE(salon->m_pMixDialog->isShown());
    // Forgets the calls made while the dialog opened, so the count afterwards covers the closing
    // alone.
    java.clearCalls();
    closeByHand();
    driver().step(1.0f);
    EXPECT_FALSE(salon->m_pMixDialog->isShowing());
    EXPECT_EQ(moreGamesShown(), 1u);
}

TEST_P(P010MixClose, ADialogClosedWithinASecondOfAFinishedPotionStillBringsItsDyeTool) {
    dialogOpen(3);
    finishPotion();
    ASSERT_TRUE(salon->m_bPotionReady[3]);
    // 0.4 s after the last stir the dialog is still open and its own closing is yet to come, so
    // the closing by hand gets in first.
    driver().step(0.4f);
    java.clearCalls();
    closeByHand();
    driver().step(2.0f);
    EXPECT_FALSE(salon->m_pMixDialog->isShowing());
    EXPECT_EQ(salon->m_iMixColour, -1);
    EXPECT_EQ(static_cast<int>(salon->m_pDyeTool->getUserTag()), 3);
    EXPECT_TRUE(salon->m_pDyeTool->isEnabled()) << "the dye tool has risen";
    // Exactly one call, though two closings are in play here, the one by hand and the one the
    // finished potion asks for.
    EXPECT_EQ(moreGamesShown(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Ways, P010MixClose,
                         ::testing::Values(CloseRow{"close_button", false, false}, CloseRow{"back_key", true, false},
                                           CloseRow{"back_key_untagged_close", true, true}),
                         [](const ::testing::TestParamInfo<CloseRow>& info) { return std::string(info.param.name); });

TEST_F(P010Potions, AFinishedPotionClosesItsDialogBringingTheMoreGamesButtonOnce) {
    dialogOpen(5);
    java.clearCalls();
    salon->m_bBottlePoured = salon->m_bWaterAdded = salon->m_bShapeAdded = true;
    salon->m_bStirAble = true;
    salon->m_pMixDone->setOpacity(254);
    salon->stirStep(nullptr);
    driver().step(2.5f);
    EXPECT_FALSE(salon->m_pMixDialog->isShowing());
    // The same call code as kMoreGamesButtonCode in P010MixClose; the two have to change together.
    EXPECT_EQ(java.countOf(19), 1u);
    EXPECT_EQ(static_cast<int>(salon->m_pDyeTool->getUserTag()), 5);
}

TEST_F(P010Potions, AReadyColourFromTheBarBringsTheDyeToolWithoutTheDialog) {
    openSalon();
    // Marks colour 3 as mixed without mixing it. Colour 5 is left unmarked, so picking it must
    // open the dialog instead.
    salon->m_bPotionReady[3] = true;
    salon->colourPicked(3, true);
    driver().step(1.5f);
    EXPECT_FALSE(salon->m_pMixDialog->isShowing());
    EXPECT_EQ(static_cast<int>(salon->m_pDyeTool->getUserTag()), 3);
    salon->colourPicked(5, false);
    driver().step(1.0f);
    EXPECT_TRUE(salon->m_pMixDialog->isShowing());
    EXPECT_EQ(salon->m_iMixColour, 5);
}

TEST_F(P010Potions, OnlyTheFirstDyeLightsTheSecondStar) {
    openSalon();
    // Puts the star bar where the perm would have left it, at one star, so the first dye has the
    // second to light.
    salon->starProgressBar->lightToStar(1, false, false);
    salon->m_bPotionReady[1] = true;
    salon->hairPen(1);
    driver().step(1.5f);
    const Vec2 grip = world(salon->m_pDyeTool);
    stroke({grip, hairPoint(0.5f, 0.5f)}, 8);
    EXPECT_EQ(litStars(), 2);
    driver().step(1.0f);
    EXPECT_TRUE(nextShown());
    // The tool's place is read afresh for the second stroke. Dyeing again must leave the count at
    // two.
    stroke({world(salon->m_pDyeTool), hairPoint(0.5f, 0.5f)}, 8);
    EXPECT_EQ(litStars(), 2);
}

// ---------------------------------------------------------------- crowns

struct CrownRow {
    const char* name;
    std::vector<int> crowns;
    int thirdStarAt;  // 1-based index of the crown that lights star 3; 0 never
};

class P010Crowns : public SalonTest, public ::testing::WithParamInterface<CrownRow> {};

TEST_P(P010Crowns, TheThirdDifferentCrownLightsTheThirdStar) {
    openSalon();
    salon->starProgressBar->lightToStar(2, false, false);
    const CrownRow& row = GetParam();
    for (size_t i = 0; i < row.crowns.size(); ++i) {
        auto* crown = KivSprite::create();
        crown->setUserTag(static_cast<float>(row.crowns[i]));
        salon->changeCrown(crown);
        // For the crowns 1, 2, 1, 3 the star is due at the fourth: after the third, 3 >= 4 is
        // false and two stars stay lit; after the fourth, 4 >= 4 holds and there are three.
        const bool lit = row.thirdStarAt != 0 && static_cast<int>(i) + 1 >= row.thirdStarAt;
        EXPECT_EQ(litStars(), lit ? 3 : 2) << "after crown " << i + 1;
        ASSERT_NE(salon->m_pCrown, nullptr);
        EXPECT_EQ(salon->m_pCrown->getParent(), salon->m_pTorvi);
    }
    int onTorvi = 0;
    for (Node* child : salon->m_pTorvi->getChildren()) onTorvi += child == salon->m_pCrown ? 1 : 0;
    EXPECT_EQ(onTorvi, 1);
    EXPECT_TRUE(nextShown());
}

// Only different crowns count. 1, 2, 1, 3 reaches three kinds at the fourth crown and 4, 5, 6 at
// the third, while the two other rows never have more than two kinds.
INSTANTIATE_TEST_SUITE_P(
    Sequences, P010Crowns,
    ::testing::Values(CrownRow{"one_two_one_three", {1, 2, 1, 3}, 4}, CrownRow{"three_different", {4, 5, 6}, 3},
                      CrownRow{"the_same_again", {2, 2, 2, 2}, 0}, CrownRow{"two_kinds", {1, 2, 1, 2}, 0}),
    [](const ::testing::TestParamInfo<CrownRow>& info) { return std::string(info.param.name); });

TEST_F(SalonTest, ACrownDraggedOutAndLetGoAnywherePutsItOnTorvi) {
    openSalon();
    salon->showStep(P010_STEP_CROWN, 0.0f);
    // The bar slides in and shows its far end once.
    driver().step(4.0f);
    // The point is no special target: unlike a curler, a crown needs no place to be let go on.
    dragOut(salon->m_pCrownBar, 2, Vec2(200, 150));
    driver().step(0.5f);
    ASSERT_NE(salon->m_pCrown, nullptr);
    EXPECT_EQ(salon->m_pCrown->getSpriteFileName(), "game/03_minigame/p010/wangguan/wangguan02.png");
}

// A salon layout without Torvi's place: the salon goes on without her, never with a
// model nothing holds.
TEST_F(SalonTest, ALayoutWithoutTorvisPlaceLeavesTheSalonWithoutHer) {
    const char* file = "game/json/p010_hair_salon.json";
    std::string layout = engine::FileUtils::getInstance()->getStringFromFile(file);
    ASSERT_NE(layout.find("\"torvi\""), std::string::npos);
    // Renames every mention of the node, quotes included, so longer names that merely contain the
    // word stay as they are. The new text doesn't contain the old one, so the search moves on and
    // ends.
    for (size_t at = layout.find("\"torvi\""); at != std::string::npos; at = layout.find("\"torvi\"", at))
        layout.replace(at, 7, "\"gone\"");
    writeFile(file, layout);
    engine::FileUtils::getInstance()->purgeCachedEntries();
    // Empties the captured log first, so the message found below must come from this salon.
    engine::Log::clearCaptured();
    openSalon();
    ASSERT_NE(salon->sceneJson, nullptr);
    EXPECT_EQ(salon->m_pTorvi, nullptr);
    EXPECT_TRUE(engine::Log::capturedContains("P010::initTorvi: torvi"));
    driver().step(3.0f);
    // The crown step is entered with no Torvi at all; getting through it without a crash is the
    // check here.
    salon->showStep(P010_STEP_CROWN, 0.0f);
    driver().step(2.0f);
}

// ---------------------------------------------------------------- photo

class P010Photo : public SalonTest {
protected:
    // A salon ready for its photo: in the crown step with crown 1 on. changeCrown is also what
    // brings the next button.
    void crowned() {
        openSalon();
        salon->m_pComb->setEnabled(false);
        salon->m_eStep = P010_STEP_CROWN;
        auto* crown = KivSprite::create();
        crown->setUserTag(1);
        salon->changeCrown(crown);
    }
    std::string photoBytes() {
        return engine::FileUtils::getInstance()->getStringFromFile(P010::photoPath());
    }
};

TEST_F(P010Photo, TheNextButtonTakesThePhotoWhichIsSavedAndShared) {
    crowned();
    salon->nextButtonClicked(nullptr, nullptr);
    driver().step(1.0f);
    EXPECT_EQ(salon->m_eStep, P010_STEP_PHOTO);
    EXPECT_TRUE(salon->m_pSnapshotBg->isVisible());
    EXPECT_FALSE(salon->m_pTorvi->isVisible());
    EXPECT_TRUE(salon->homeButton->isVisible());
    const std::string png = photoBytes();
    // 33 bytes are the PNG signature (8) and the complete header chunk (25), so the bytes read
    // below are sure to exist.
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_EQ(static_cast<int>(static_cast<unsigned char>(png[25])), 2) << "colour channels only";
    // The width is stored with its highest byte first. Each char is made unsigned before the
    // shift, or a byte above 127 could turn negative: 1248 is the bytes 0, 0, 4, 224, that is 4 *
    // 256 + 224.
    const uint32_t width = (uint8_t(png[16]) << 24) | (uint8_t(png[17]) << 16) | (uint8_t(png[18]) << 8) | uint8_t(png[19]);
    EXPECT_EQ(width, 1248u);
    // The picture is 1248 wide and the frame 624, so photoScale gives 0.5.
    EXPECT_NEAR(salon->m_pSnapContent->getScale(), 0.5f, 1e-3f);

    java.clearCalls();
    salon->sharePhoto();
    ASSERT_EQ(java.countOf(p010test::kShareCode), 1u);
    EXPECT_NE(java.callsWithCode(p010test::kShareCode).front().text.find(P010::photoPath()), std::string::npos);
}

TEST_F(P010Photo, BackThenNextTakesASecondPhotoAndNextAgainEndsTheGame) {
    crowned();
    salon->nextButtonClicked(nullptr, nullptr);
    driver().step(1.0f);
    salon->backButtonClicked(nullptr, nullptr);
    driver().step(0.5f);
    EXPECT_EQ(salon->m_eStep, P010_STEP_CROWN);
    EXPECT_FALSE(salon->m_pSnapshotBg->isVisible());
    EXPECT_TRUE(salon->m_pTorvi->isVisible());
    EXPECT_TRUE(nextShown()) << "the next button stays";
    // With the first file gone, a file found after the second press can only be a new one.
    engine::FileUtils::getInstance()->removeFile(P010::photoPath());

    salon->nextButtonClicked(nullptr, nullptr);
    driver().step(1.0f);
    EXPECT_EQ(salon->m_eStep, P010_STEP_PHOTO);
    EXPECT_FALSE(photoBytes().empty()) << "a new photo file";

    // In the photo step the same button ends the game and brings the star dialog.
    salon->nextButtonClicked(nullptr, nullptr);
    EXPECT_TRUE(waitStarDialog());
    EXPECT_EQ(MainEvents::getStarEvent().game, GAME_P010);
    EXPECT_EQ(MainEvents::getStarEvent().stars, 1) << "no star was lit here; the dialog gives at least one";
}

TEST_F(P010Photo, APhotoNeverWritesThroughALinkInItsPlace) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string outside = writablePath() + "outside.txt";
    ASSERT_TRUE(files->writeStringToFile("keep", outside));
    // symlink fails when its path is already taken, so the assert also shows that no photo lies
    // there yet.
    ASSERT_EQ(::symlink(outside.c_str(), P010::photoPath().c_str()), 0);
    crowned();
    ASSERT_NE(KivUtils::captureScreen(salon, engine::Rect(), true), nullptr);
    salon->saveSnaphotPhoto();
    // The linked file still holds its text while the photo path now reads as a PNG, so the path no
    // longer leads to that file: the photo took the link's place.
    EXPECT_EQ(files->getStringFromFile(outside), "keep");
    EXPECT_EQ(photoBytes().substr(1, 3), "PNG");
}

TEST_F(P010Photo, AnOldPhotoFileIsNeverShared) {
    // A file at the photo's path before the salon opens, from which this salon took no photo. Its
    // mere presence must not be enough for sharing.
    ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile("old", P010::photoPath()));
    crowned();
    java.clearCalls();
    salon->sharePhoto();
    EXPECT_EQ(java.countOf(p010test::kShareCode), 0u);
}

TEST_F(P010Photo, AFailedCaptureGivesTheCrownsAndTheNextButtonBack) {
    crowned();
    Node* area = node("snapshot_area");
    ASSERT_NE(area, nullptr);
    // An area of no height leaves nothing to capture, which makes the photo fail on purpose.
    area->setContentSize(Size(1248, 0));
    salon->nextButtonClicked(nullptr, nullptr);
    driver().step(1.5f);
    EXPECT_EQ(salon->m_eStep, P010_STEP_CROWN);
    EXPECT_FALSE(salon->m_pSnapshotBg->isVisible());
    EXPECT_TRUE(salon->m_pCrownBar->isVisible());
    EXPECT_TRUE(nextShown());
    EXPECT_TRUE(salon->m_pTorvi->isVisible());
}

TEST_F(P010Photo, AfterThePhotoTheStarsTheCameraAndTheBannerComeBack) {
    crowned();
    ASSERT_TRUE(salon->cameraButton->isVisible());
    salon->nextButtonClicked(nullptr, nullptr);
    driver().step(1.0f);
    ASSERT_EQ(salon->m_eStep, P010_STEP_PHOTO);
    EXPECT_TRUE(salon->starProgressBar->isVisible());
    EXPECT_TRUE(salon->starBar->isVisible());
    EXPECT_TRUE(salon->cameraButton->isVisible());
    ASSERT_NE(salon->adsBanner, nullptr);
    EXPECT_TRUE(salon->adsBanner->isVisible());

    // Back to the crowns: two more make the third star, in sight.
    salon->backButtonClicked(nullptr, nullptr);
    driver().step(2.0f);
    // crowned has already put on crown 1, so 2 and 3 make three different ones and light the third
    // star, even though the earlier stars were never lit in this test.
    for (int n : {2, 3}) {
        auto* crown = KivSprite::create();
        crown->setUserTag(static_cast<float>(n));
        salon->changeCrown(crown);
    }
    EXPECT_EQ(litStars(), 3);
    EXPECT_TRUE(salon->starProgressBar->isVisible());
    EXPECT_TRUE(salon->m_pCrownBar->isVisible());
}

TEST_F(P010Photo, LeavingTheSalonRemovesThePhoto) {
    crowned();
    salon->nextButtonClicked(nullptr, nullptr);
    driver().step(1.0f);
    // Makes sure there is a photo to remove; without it the last check would pass for nothing.
    ASSERT_TRUE(engine::FileUtils::getInstance()->isFileExist(P010::photoPath()));
    // The fixture still holds its own reference, so the salon is not destroyed here. The photo
    // must therefore go when the salon leaves the scene, not when its object is deleted.
    salon->removeFromParent();
    EXPECT_FALSE(engine::FileUtils::getInstance()->isFileExist(P010::photoPath()));
}

}  // namespace
