// The spa's rules: the counting of treatments and stars, each tray tool through
// the touch path, and the wand's finale.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/2d/ParticleSystem.h"
#include "tests/scenes/p008/SpaTestSupport.h"

namespace spatest {
namespace {

// Drives the counting directly, without tools, through six completions in a row. Stars are due at
// the second and the sixth, and the wand appears at the sixth and not before.
TEST_F(SpaTest, CompletionsGiveStarsAtTheSecondAndSixthAndTheWandAfterTheSixth) {
    P008* spa = open();
    struct Row {
        int n;
        bool due;
        int lit;  // stars lit by starCheck after this completion
        bool wand;
    };
    const Row rows[] = {{1, false, 0, false}, {2, true, 1, false}, {3, false, 1, false},
                        {4, false, 1, false}, {5, false, 1, false}, {6, true, 2, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.n);
        const int before = spa->m_iFinishedCount;
        const bool due = spa->isCanAddStar();
        // isCanAddStar() counts a completion while it answers, and starCheck() counts again, so
        // one of the two is taken back. In the second row the count goes 1, 2, back to 1, then 2.
        --spa->m_iFinishedCount;
        spa->starCheck();
        EXPECT_EQ(spa->m_iFinishedCount, before + 1);
        EXPECT_EQ(due, row.due);
        EXPECT_EQ(stars(), row.lit);
        // Called after every completion to show that it does nothing visible while the count is
        // below six.
        spa->MagicAppear();
        EXPECT_EQ(spa->m_pWand->isVisible(), row.wand);
    }
    // The sixth stops the hint timer.
    EXPECT_FALSE(spa->isScheduled(P008::HINT_KEY));
}

TEST_F(SpaTest, TheTrayHintSkipsFinishedEntries) {
    P008* spa = open();
    driver().step(3.0f);
    KivSprite* finger = dynamic_cast<KivSprite*>(nodeOf(P008::TRAY)->getChildByName("finger_drag_tip"));
    ASSERT_NE(finger, nullptr) << "the first hint 1.5 s after play starts";
    // Entries 0 and 1 are done, so a hint asked for from entry 0 must move on to entry 2.
    spa->m_bDone[0] = true;
    spa->m_bDone[1] = true;
    spa->PlayFingerTips(0);
    EXPECT_EQ(finger->getPosition(), spa->m_hintPairs[2].from);
    for (bool& done : spa->m_bDone) done = true;
    // A place no hint would choose, so any new hint would be noticed by the finger leaving it.
    finger->setPosition(Vec2(-1, -1));
    spa->PlayFingerTips(0);
    EXPECT_EQ(finger->getPosition(), Vec2(-1, -1)) << "every entry done: no hint";
}

TEST_F(SpaTest, TheCombCountsEntriesIntoTheHairAndFinishesOnTheFourth) {
    P008* spa = open();
    // Back and forth inside the box is one entry.
    useTool("comb", {inside("hair", 0.3f, 0.4f), inside("hair", 0.7f, 0.4f), inside("hair", 0.3f, 0.6f)});
    EXPECT_EQ(spa->m_iCombCount, 1);
    // Each useTool() is a separate grab, so each one enters the hair anew and adds one to the
    // count.
    for (int i = 2; i <= 3; ++i) useTool("comb", {inside("hair")});
    EXPECT_FALSE(spa->m_bHairDone);
    // Three entries leave the tangled hair fully visible: the fade belongs to the fourth and is
    // not spread over the strokes.
    EXPECT_EQ(torvi()->getSlotOpacity("luanfa"), 255);
    useTool("comb", {inside("hair")});
    EXPECT_TRUE(spa->m_bHairDone);
    EXPECT_TRUE(spa->m_bDone[0]);
    EXPECT_EQ(spa->m_iFinishedCount, 1);
    driver().step(1.0f);
    EXPECT_EQ(torvi()->getSlotOpacity("luanfa"), 0);
    KivSprite* comb = spriteOf("comb");
    EXPECT_FALSE(comb->isEnabled());
    EXPECT_EQ(comb->getSpriteFileName(), "game/03_minigame/p008/clean/001_s.png");
    EXPECT_EQ(comb->getPosition(), comb->getSavedPosition());
    EXPECT_EQ(spa->m_strCurrentTool, "null");
}

TEST_F(SpaTest, SoapMakesSixtyBubblesThenLeavesTheTrayForTheTowel) {
    P008* spa = open();
    KivSprite* towel = spriteOf("soap_");
    EXPECT_FALSE(towel->isEnabled());
    // One coarse pass makes some foam but not all of it, which gives a state to check between
    // empty and full.
    useTool("soap", {inside("paopao", 0.2f, 0.3f), inside("paopao", 0.8f, 0.7f)}, 30);
    const int partial = spa->m_iFoamCount;
    EXPECT_GT(partial, 5);
    EXPECT_LT(partial, P008::FOAM_MAX);
    EXPECT_FALSE(spa->m_bTowelReady);
    EXPECT_NE(spa->sceneJson->getSubSprite("soap"), nullptr) << "the soap stays until the foam is complete";

    // Rubbing goes on past 60: no more bubbles.
    std::vector<Vec2> strokes;
    for (int i = 0; i < 8; ++i) {
        strokes.push_back(inside("paopao", 0.2f, 0.3f));
        strokes.push_back(inside("paopao", 0.8f, 0.7f));
    }
    // The path has to begin on the soap, or the touch would pick up nothing.
    strokes.insert(strokes.begin(), centre("soap"));
    // The finger stays down, so the full foam is checked before the release. The towel already has
    // its new picture by then, but it can be used only after the soap has gone home and been
    // removed.
    path(strokes, 12, false);
    EXPECT_EQ(spa->m_iFoamCount, P008::FOAM_MAX);
    EXPECT_TRUE(spa->m_bTowelReady);
    EXPECT_EQ(towel->getSpriteFileName(), P008::TOWEL_ICON);
    touchEnd(0, strokes.back());
    driver().stepFrames(2);
    // While the soap goes home every other tool is refused.
    EXPECT_EQ(spa->m_strCurrentTool, "soap_");
    const Vec2 combHome = spriteOf("comb")->getPosition();
    // Tries to drag the comb to the hair. A refused tool neither moves nor counts an entry.
    path({centre("comb"), inside("hair")});
    EXPECT_EQ(spriteOf("comb")->getPosition(), combHome);
    EXPECT_EQ(spa->m_iCombCount, 0);
    driver().step(1.0f);
    EXPECT_EQ(spa->sceneJson->getSubSprite("soap"), nullptr);
    EXPECT_TRUE(towel->isEnabled());
    int bubbles = 0;
    // Places in the vector may be null, so the bubbles are counted one by one instead of taking
    // the vector's size.
    for (KivSprite* b : spa->m_vecFoam) bubbles += b != nullptr;
    EXPECT_EQ(bubbles, P008::FOAM_MAX);
}

TEST_F(SpaTest, TheSoapTouchedOnItsWayHomeAfterTheFoamStillGivesTheTowel) {
    P008* spa = open();
    std::vector<Vec2> strokes;
    // Ten passes are more than the sixty bubbles need, so the foam is full when path() lets go and
    // the soap starts home.
    for (int i = 0; i < 10; ++i) {
        strokes.push_back(inside("paopao", 0.2f, 0.3f));
        strokes.push_back(inside("paopao", 0.8f, 0.7f));
    }
    strokes.insert(strokes.begin(), centre("soap"));
    path(strokes, 12);
    ASSERT_EQ(spa->m_iFoamCount, P008::FOAM_MAX);
    // A few frames put the soap somewhere between the face and the tray. Its place is read after
    // them, because the touch must meet it in flight.
    driver().stepFrames(6);
    // Caught again while it flies home: refused, and the return goes on.
    const Vec2 at = centreOfNode(spriteOf("soap"));
    path({at, at + Vec2(-60, 0)}, 3);
    driver().step(1.0f);
    // The soap's arrival is what removes it and enables the towel. If the new touch stopped the
    // flight, neither would happen and the room could not be finished.
    EXPECT_EQ(spa->sceneJson->getSubSprite("soap"), nullptr);
    EXPECT_TRUE(spriteOf("soap_")->isEnabled());
    EXPECT_EQ(spa->m_strCurrentTool, "null");
}

TEST_F(SpaTest, TheTowelWipesEveryBubbleAndCleansTheFace) {
    P008* spa = open();
    soapFace();
    ASSERT_TRUE(spa->m_bTowelReady);
    // Holds only once the soap has left the tray, so soapFace() has to be over with its flight
    // before the towel is tried.
    ASSERT_TRUE(spriteOf("soap_")->isEnabled());
    wipeFace();
    EXPECT_TRUE(spa->m_bFaceClean);
    EXPECT_TRUE(spa->m_bDone[1]);
    EXPECT_EQ(spa->m_iFinishedCount, 1);
    // Wiped bubbles may stay in the vector as hidden sprites or be null, and both count as wiped.
    for (KivSprite* b : spa->m_vecFoam) {
        if (b) {
            EXPECT_FALSE(b->isVisible());
        }
    }
    driver().step(1.6f);
    EXPECT_EQ(torvi()->getSlotOpacity("mianzhang"), 0);
    KivSprite* towel = spriteOf("soap_");
    EXPECT_EQ(towel->getSpriteFileName(), "game/03_minigame/p008/icon/clean/002_done.png");
    EXPECT_FALSE(towel->isEnabled());
}

TEST_F(SpaTest, TheTissueWipesEachEyeOnTheThirdEntryAndFinishesWithBoth) {
    P008* spa = open();
    struct Step {
        const char* eye;
        int left, right;
        uint8_t leftTear;
    };
    // Each entry fades the tear by 100; the third wipes it.
    const Step steps[] = {{"eye_left", 1, 0, 155}, {"eye_left", 2, 0, 55}, {"eye_left", 3, 0, 0},
                          {"eye_left", 3, 0, 0},   {"eye_right", 3, 1, 0}, {"eye_right", 3, 2, 0}};
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.eye) + " " + std::to_string(s.left) + "/" + std::to_string(s.right));
        useTool("paper", {inside(s.eye)});
        // Lets the fade of this entry end before the opacity is read, with a tolerance of 3 for
        // rounding.
        driver().step(0.4f);
        EXPECT_EQ(spa->m_iLeftTearCount, s.left);
        EXPECT_EQ(spa->m_iRightTearCount, s.right);
        EXPECT_NEAR(torvi()->getSlotOpacity("yanpilz"), s.leftTear, 3);
    }
    EXPECT_TRUE(spa->m_bDone[3]) << "entry 3 is passed after the first eye";
    // One eye alone completes nothing. The completion comes with the third entry into the second
    // eye, and both eyes together make one.
    EXPECT_EQ(spa->m_iFinishedCount, 0);
    useTool("paper", {inside("eye_right")});
    EXPECT_EQ(spa->m_iFinishedCount, 1);
    EXPECT_EQ(spa->sceneJson->getSubSprite("paper"), nullptr) << "the tissue is used up";
    KivSprite* icon = spriteOf("paper_s");
    EXPECT_EQ(icon->getSpriteFileName(), "game/03_minigame/p008/icon/clean/004_done.png");
    EXPECT_FALSE(icon->isEnabled());
}

TEST_F(SpaTest, TheRegionFlagOfOneEyeIsNotClearedByTheOther) {
    P008* spa = open();
    // In the left eye and held there over many small steps: one entry.
    const Vec2 a = inside("eye_left", 0.3f, 0.5f);
    const Vec2 b = inside("eye_left", 0.7f, 0.5f);
    useTool("paper", {a, b, a, b, a, b}, 3);
    EXPECT_EQ(spa->m_iLeftTearCount, 1);
    EXPECT_EQ(spa->m_iRightTearCount, 0);
}

TEST_F(SpaTest, EyeDropsGoIntoEachEyeOnceAndFinishTheBottle) {
    P008* spa = open();
    Node* eye = nodeOf("eye");
    path({bottle(), inside("eye_left")});
    // The drop has started on entering the eye, and further drops are refused until it ends.
    EXPECT_TRUE(spa->m_bDropsBusy);
    EXPECT_NE(eye->getPosition(), static_cast<KivBase*>(spa->sceneJson->getSubSkeleton("eye"))->getSavedPosition())
        << "released during its drop, the bottle stays where the drop takes it";
    // Long enough for the whole drop, after which the bottle can be picked up again.
    driver().step(3.5f);
    EXPECT_FALSE(spa->m_bDropsBusy);
    EXPECT_FALSE(spa->m_bLeftEyePending);
    EXPECT_TRUE(spa->m_bRightEyePending);
    // The first eye is enough to pass the hint entry, but the completion waits for the second.
    EXPECT_TRUE(spa->m_bDone[4]);
    EXPECT_EQ(spa->m_iFinishedCount, 0);
    EXPECT_TRUE(spa->sceneJson->getSubParticle("eye_particle_l")->isVisible());

    // The left eye again: no second drop.
    path({bottle(), inside("eye_left")});
    EXPECT_FALSE(spa->m_bDropsBusy);
    driver().step(1.0f);

    path({bottle(), inside("eye_right")});
    EXPECT_TRUE(spa->m_bDropsBusy);
    driver().step(3.5f);
    EXPECT_FALSE(spa->m_bRightEyePending);
    EXPECT_EQ(spa->m_iFinishedCount, 1);
    // The bottle is faded out and disabled but stays in the scene, unlike the tissue, which is
    // removed.
    EXPECT_EQ(eye->getOpacity(), 0);
    EXPECT_FALSE(spa->sceneJson->getSubSkeleton("eye")->isEnabled());
    EXPECT_TRUE(nodeOf("yaoshui_done")->isVisible());
    // The marks on both eyes fade after the treatment, so their opacity is read later than the
    // counters.
    driver().step(1.6f);
    EXPECT_EQ(torvi()->getSlotOpacity("yanbail"), 0);
    EXPECT_EQ(torvi()->getSlotOpacity("yanbair"), 0);
}

// The needle's tray sprite is hidden but remains the current tool for as long as the popup is
// open, which is what makes the tray refuse the others.
TEST_F(SpaTest, TheNeedleOnTheScarOpensThePopupAndHoldsTheOtherTools) {
    P008* spa = open();
    EXPECT_FALSE(spa->m_pWoundDialog->isVisible());
    openPopup();
    EXPECT_TRUE(spa->m_pWoundDialog->isShowing());
    EXPECT_TRUE(spa->m_bNeedleInUse);
    EXPECT_TRUE(spa->m_pSurgeryListener->isEnabled());
    EXPECT_FALSE(spriteOf("zhen_icon_s")->isVisible());
    EXPECT_EQ(spa->m_strCurrentTool, "zhen_icon_s");
    EXPECT_TRUE(spa->isScheduled(P008::SCAR_HINT_KEY));
}

TEST_F(SpaTest, TheWandComesAfterEveryTreatmentAndItsMagicEndsInTheStarDialog) {
    P008* spa = open();
    combHair();
    soapFace();
    wipeFace();
    wipeTears();
    dropEyes();
    EXPECT_EQ(spa->m_iFinishedCount, 4);
    EXPECT_FALSE(spa->m_pWand->isVisible());
    openPopup();
    stitchAll();
    // The four treatments above and two for the stitching.
    EXPECT_EQ(spa->m_iFinishedCount, 6);
    EXPECT_EQ(stars(), 2);
    driver().step(2.0f);
    ASSERT_TRUE(spa->m_pWand->isVisible());
    // The wand bobs around its saved place, so its height is compared with a margin.
    EXPECT_NEAR(spa->m_pWand->getPosition().y, spa->m_pWand->getSavedPosition().y, 16.0f) << "floating at its place";

    // Weak pointers, because the effects may end and remove themselves before the finale hides
    // them. They then read as null instead of pointing at freed nodes.
    engine::WeakPtr<engine::ParticleSystem> magic[3];
    touchBegin(0, centreOfNode(spa->m_pWand));
    driver().stepFrames(1);
    const Vec2 from = centreOfNode(spa->m_pWand);
    const Vec2 over = inside("ParticleRect");
    // Ten even moves, one frame apart, carry the wand the whole way, so that entering the
    // rectangle is seen during the drag and not only at its end.
    for (int f = 1; f <= 10; ++f) {
        touchMove(0, from.lerp(over, f / 10.0f));
        driver().stepFrames(1);
    }
    EXPECT_TRUE(spa->m_bFinaleDone);
    // The magic counts as a seventh completion and brings the third star.
    EXPECT_EQ(spa->m_iFinishedCount, 7);
    EXPECT_EQ(stars(), 3);
    EXPECT_EQ(torvi()->getSlotOpacity("zui"), 255);
    EXPECT_EQ(torvi()->getSlotOpacity("zuiz"), 0);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(spa->m_pMagicParticles[i], nullptr) << i;
        magic[i] = spa->m_pMagicParticles[i];
    }
    // Out and in again: the magic runs once.
    touchMove(0, away());
    driver().stepFrames(1);
    touchMove(0, over);
    driver().stepFrames(1);
    EXPECT_EQ(spa->m_iFinishedCount, 7);
    touchEnd(0, over);
    driver().stepFrames(1);

    // The finale hides the magic 2.8 s on, whether its effects ended already or not.
    driver().step(3.0f);
    for (engine::ParticleSystem* p : spa->m_pMagicParticles) EXPECT_EQ(p, nullptr);
    for (auto& p : magic) {
        if (p) {
            EXPECT_FALSE(p->isVisible());
        }
    }
    EXPECT_FALSE(spa->m_pWand->isVisible());
    // The room reports its stars only when the dialog comes, which is later than the end of the
    // magic.
    EXPECT_EQ(MainEvents::getStarEvent().stars, 0);
    ASSERT_TRUE(waitStarDialog(4.0f));
    EXPECT_EQ(MainEvents::getStarEvent().stars, 3);
}

TEST_F(SpaTest, TheWandTouchedAgainAfterItsMagicStillEndsInTheStarDialog) {
    P008* spa = open();
    // Setting the count directly skips the stars the treatments would have lit. The dialog is
    // therefore compared with stars() below and not with a fixed 3.
    spa->m_iFinishedCount = 6;  // every treatment done
    spa->MagicAppear();
    driver().step(2.0f);
    ASSERT_TRUE(spa->m_pWand->isVisible());
    path({centreOfNode(spa->m_pWand), inside("ParticleRect", 0.5f, 0.8f), inside("ParticleRect", 0.5f, 0.4f)}, 15);
    ASSERT_TRUE(spa->m_bFinaleDone);
    // Grabbed again while it goes home, before the finale takes it.
    driver().step(0.2f);
    const Vec2 at = centreOfNode(spa->m_pWand);
    path({at, at + Vec2(60, 0)}, 4);
    // The finale must go on although the wand was grabbed during it. If the touch cancelled it,
    // the dialog would not appear and the room would have no end.
    ASSERT_TRUE(waitStarDialog(8.0f));
    EXPECT_EQ(MainEvents::getStarEvent().stars, stars());
    EXPECT_FALSE(spa->m_pWand->isVisible());
}

// The two calls work as a pair: what the first hides for the picture, the second has to show
// again, or the player would be left without tools.
TEST_F(SpaTest, TheSnapshotLeavesOutTheTrayAndTheStarBar) {
    P008* spa = open();
    spa->onSnapshotBefore();
    EXPECT_FALSE(nodeOf(P008::TRAY)->isVisible());
    EXPECT_FALSE(spa->m_pStarProgressBar->isVisible());
    spa->onSnapshotClosed();
    EXPECT_TRUE(nodeOf(P008::TRAY)->isVisible());
    EXPECT_TRUE(spa->m_pStarProgressBar->isVisible());
}

}  // namespace
}  // namespace spatest
