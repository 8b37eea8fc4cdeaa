// The spa's stitching popup: the needle's start, the six marks, the thread, the
// hint chain, closing and reopening, the back key and the end.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "framework/bridge/TovModalDialog.h"
#include "scenes/MyTipHelper.h"
#include "tests/scenes/p008/SpaTestSupport.h"

namespace spatest {
namespace {

// Play goes through real touches at the marks, while the checks read the room's own stage, thread
// and timer fields. The stage is the number of the mark the next stitch starts from: 1 on the
// first opening, 6 when the last mark is reached and 7 after the release that ends the stitching.
class SurgeryTest : public SpaTest {
protected:
    // Uses EXPECT because a gtest ASSERT cannot stand in a function that returns a value. On
    // failure the test therefore goes on with the popup not open.
    P008* openStitching() {
        P008* spa = open();
        openPopup();
        EXPECT_TRUE(spa->m_pWoundDialog->isShown());
        return spa;
    }
    Vec2 inPopup(const Vec2& world) const { return _spa->m_pWoundPop->convertToNodeSpace(world); }
    bool visible(const char* name) const { return nodeOf(name)->isVisible(); }
};

TEST_F(SurgeryTest, ATouchOnTheMarkPutsTheTipUnderTheFingerAndElsewhereTheNeedle) {
    P008* spa = openStitching();
    struct Row {
        const char* what;
        Vec2 offset;  // from mark 1, in the popup's space
        bool onLine;
        bool thread;
    };
    // Two separate limits are tried. The offsets are about 7, 22 and 192 units from the mark: the
    // first is near enough for both the line and a thread, the second for a thread only, the third
    // for neither.
    const Row rows[] = {{"on the mark", Vec2(5, 5), true, true},
                        {"just beside it", Vec2(22, 0), false, true},
                        {"far away", Vec2(150, 120), false, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const Vec2 t = spa->markPosition(1) + row.offset;
        touchBegin(0, spa->m_pWoundPop->convertToWorldSpace(t));
        driver().stepFrames(1);
        EXPECT_EQ(spa->m_bNeedleOnLine, row.onLine);
        EXPECT_EQ(spa->m_pThread != nullptr, row.thread);
        const Vec2 at = spa->m_pNeedle->getPosition();
        if (row.onLine) {
            // On the line, the needle's position is moved right and down from the touch so that
            // its tip, not its anchor, lies under the finger. For a length of 100 the needle would
            // stand at the touch plus (50, -86).
            const float l = spa->needleLength(false);
            EXPECT_NEAR(at.x, t.x + 0.5f * l, 0.5f);
            EXPECT_NEAR(at.y, t.y - 0.86f * l, 0.5f);
        } else {
            EXPECT_NEAR(at.x, t.x, 0.5f);
            EXPECT_NEAR(at.y, t.y, 0.5f);
        }
        // The release drops the unfinished segment and leaves the stage at 1, so the next row
        // starts from the same mark with no thread.
        touchEnd(0, spa->m_pWoundPop->convertToWorldSpace(t));
        driver().step(0.5f);
        EXPECT_EQ(spa->m_pThread, nullptr) << "a segment that reached no mark is thrown away";
        EXPECT_EQ(spa->m_iSurgeryStage, 1);
    }
}

// Marks count from 1 and m_pNumbers from 0, so index 0 is mark 1. Moving it near the popup's
// origin leaves the touch about 550 units from it, and a thread here would mean the distance was
// not measured to the mark itself.
TEST_F(SurgeryTest, TheThreadStartsOnlyNearTheMarkWhereverTheMarkLies) {
    P008* spa = openStitching();
    // Mark 1 close to the popup's origin, the touch far from both.
    spa->m_pNumbers[0]->setPosition(Vec2(10, 10));
    touchBegin(0, spa->m_pWoundPop->convertToWorldSpace(Vec2(400, 400)));
    driver().stepFrames(1);
    EXPECT_EQ(spa->m_pThread, nullptr);
    touchEnd(0, spa->m_pWoundPop->convertToWorldSpace(Vec2(400, 400)));
    driver().stepFrames(1);
}

TEST_F(SurgeryTest, EachMarkReachedKeepsASegmentAndMovesTheWoundPictureOn) {
    P008* spa = openStitching();
    EXPECT_TRUE(visible("bigwound001"));
    // Six marks give five segments, so the fifth stitch is the last. It goes from stage 5 straight
    // to 7, because stitch() also lets go at mark 6.
    for (int s = 1; s <= 5; ++s) {
        SCOPED_TRACE(s);
        stitch(s);
        // The release after mark 6 ends the stitching.
        EXPECT_EQ(spa->m_iSurgeryStage, s < 5 ? s + 1 : 7);
        EXPECT_EQ(spa->m_vecThreads.size(), static_cast<size_t>(s));
        for (int w = 1; w <= 6; ++w) {
            char name[16];
            std::snprintf(name, sizeof name, "bigwound%03d", w);
            // Exactly one picture shows at a time: after stitch 3 that is bigwound004, and the
            // other five are hidden.
            EXPECT_EQ(visible(name), w == s + 1) << name;
        }
        char stitched[64];
        std::snprintf(stitched, sizeof stitched, P008::MARK_DONE_FORMAT, s + 1);
        // Index s holds mark s + 1, the one just reached.
        EXPECT_EQ(spa->m_pNumbers[s]->getSpriteFileName(), stitched);
        // The segment reaches from its mark to the next one.
        KivSprite* thread = spa->m_vecThreads.back();
        // The thread is a sprite stretched along x, so its drawn length is the picture's width
        // times the scale.
        const float length = thread->getContentSize().width * thread->getScaleX();
        EXPECT_NEAR(length, spa->markPosition(s).distance(spa->markPosition(s + 1)), 12.0f);
        EXPECT_NEAR(thread->getRotation(), 0.0f, 2.0f) << "marks in a row: the thread lies flat";
        if (s < 5) {
            EXPECT_EQ(spa->m_iFinishedCount, 0);
        }
    }
    // Mark 1 is where the first segment starts and is never reached by one, so the loop above does
    // not cover its picture.
    EXPECT_EQ(spa->m_pNumbers[0]->getSpriteFileName(), "game/03_minigame/p008/001_s.png");
}

TEST_F(SurgeryTest, TheStitchingEndsAtTheReleaseAfterTheSixthMark) {
    P008* spa = openStitching();
    for (int s = 1; s <= 4; ++s) stitch(s);
    // Mark 5 to 6 without letting go.
    path({mark(5), mark(6)}, 20, false);
    EXPECT_EQ(spa->m_iSurgeryStage, 6);
    EXPECT_EQ(spa->m_iFinishedCount, 0);
    touchEnd(0, mark(6));
    driver().stepFrames(1);
    EXPECT_EQ(spa->m_iSurgeryStage, 7);
    EXPECT_EQ(spa->m_vecThreads.size(), 5u);
    EXPECT_EQ(spa->m_iFinishedCount, 2) << "the stitching counts twice";
    // The two completions counted at once pass the second, which is the one that earns a star.
    EXPECT_EQ(stars(), 1);
    EXPECT_TRUE(spa->m_bDone[2]);
    EXPECT_FALSE(spa->m_pNeedle->isVisible());
    EXPECT_FALSE(spriteOf("close")->isEnabled());
    // Touches are refused now.
    touchBegin(0, mark(6));
    driver().stepFrames(1);
    EXPECT_EQ(spa->m_pThread, nullptr);
    touchEnd(0, mark(6));
    // The popup waits 2.1 s before it closes. The clock is just short of that here, and the 0.3 s
    // below carries it past.
    driver().step(2.0f);
    EXPECT_TRUE(spa->m_pWoundDialog->isShowing());
    driver().step(0.3f);
    EXPECT_FALSE(spa->m_pWoundPop->isEnabled()) << "closing 2.1 s after the end";
    driver().step(1.5f);
    EXPECT_FALSE(spa->m_pWoundDialog->isVisible());
    KivSprite* icon = spriteOf("zhen_icon");
    EXPECT_EQ(icon->getSpriteFileName(), "game/03_minigame/p008/icon/clean/003_done.png");
    EXPECT_FALSE(icon->isEnabled());
    EXPECT_FALSE(spriteOf("zhen_icon_s")->isEnabled());
    EXPECT_EQ(torvi()->getSlotOpacity("bigwound"), 0);
    EXPECT_EQ(spa->m_strCurrentTool, "null");
}

// The wait before a hint shrinks with the stage: 9 s at stage 1, 7 s at stage 3 and 5 s at stage
// 5. The rows must stay in rising order, since the stitches made for one row carry over to the
// next.
TEST_F(SurgeryTest, TheHintChainWaitsLessAsTheStitchingGoesOn) {
    P008* spa = openStitching();
    EXPECT_NE(spa->getActionByTag(P008::TAG_SCAR_HINTS), nullptr) << "a chain at once on opening";
    struct Row {
        int stage;
        float interval;
    };
    const Row rows[] = {{1, 9.0f}, {3, 7.0f}, {5, 5.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stage);
        for (int s = spa->m_iSurgeryStage; s < row.stage; ++s) stitch(s);
        ASSERT_EQ(spa->m_iSurgeryStage, row.stage);
        // Touching stops the chain's timer until the release.
        touchBegin(0, mark(row.stage));
        driver().stepFrames(1);
        EXPECT_FALSE(spa->isScheduled(P008::SCAR_HINT_KEY));
        touchEnd(0, mark(row.stage));
        driver().stepFrames(1);
        ASSERT_TRUE(spa->isScheduled(P008::SCAR_HINT_KEY));
        Node* finger = spa->m_pWoundPop->getChildByName("finger_dragOnce_tip");
        ASSERT_NE(finger, nullptr);
        // Clears the hint that is already running, so that one seen later can only have been
        // started by the timer.
        spa->stopActionByTag(P008::TAG_SCAR_HINTS);
        finger->stopAllActions();
        // Brackets the interval: for stage 1 the finger is looked at after 8.7 s and again after
        // 9.2 s.
        driver().step(row.interval - 0.3f);
        EXPECT_EQ(finger->getActionByTag(MyTipHelper::TAG_DRAG_ONCE), nullptr) << "no hint before the interval";
        driver().step(0.5f);
        EXPECT_NE(finger->getActionByTag(MyTipHelper::TAG_DRAG_ONCE), nullptr) << "a hint after the interval";
        if (row.stage == 5) {
            EXPECT_LT(finger->getPosition().distance(spa->markPosition(5)), 60.0f) << "the last hint: mark 5 to 6";
        }
    }
}

// The room keeps the stage and the segments while the popup is closed, and gives the needle back
// to the tray. Two stitches leave stage 3, and the second opening goes on from mark 3.
TEST_F(SurgeryTest, ClosingHalfwayKeepsTheStitchesForTheNextOpening) {
    P008* spa = openStitching();
    stitch(1);
    stitch(2);
    driver().tap("close");
    driver().step(1.0f);
    EXPECT_FALSE(spa->m_pWoundDialog->isVisible());
    EXPECT_FALSE(spa->m_bNeedleInUse);
    EXPECT_FALSE(spa->m_pSurgeryListener->isEnabled());
    KivSprite* grab = spriteOf("zhen_icon_s");
    EXPECT_TRUE(grab->isVisible());
    EXPECT_EQ(grab->getPosition(), grab->getSavedPosition());
    // With a tool still named here the tray would refuse the others, and the popup could not be
    // opened again.
    EXPECT_EQ(spa->m_strCurrentTool, "null");

    openPopup();
    EXPECT_TRUE(spa->m_pWoundDialog->isShown());
    EXPECT_EQ(spa->m_iSurgeryStage, 3);
    EXPECT_EQ(spa->m_vecThreads.size(), 2u);
    stitchAll();
    EXPECT_EQ(spa->m_iSurgeryStage, 7);
    EXPECT_EQ(spa->m_vecThreads.size(), 5u);
}

// The key must leave the same state as the close button, above all the released needle and the
// disabled listener.
TEST_F(SurgeryTest, TheBackKeyClosesThePopupAndGivesTheNeedleBack) {
    P008* spa = openStitching();
    stitch(1);
    driver().back();
    driver().step(1.0f);
    EXPECT_FALSE(spa->m_pWoundDialog->isVisible());
    EXPECT_FALSE(spa->m_bNeedleInUse);
    EXPECT_FALSE(spa->m_pSurgeryListener->isEnabled());
    EXPECT_TRUE(spriteOf("zhen_icon_s")->isVisible());
    EXPECT_EQ(spa->m_strCurrentTool, "null");
    // The room can still be finished.
    openPopup();
    ASSERT_TRUE(spa->m_pWoundDialog->isShown());
    stitchAll();
    EXPECT_EQ(spa->m_iSurgeryStage, 7);
    // The stitching alone was done in this room, and it counts twice.
    EXPECT_EQ(spa->m_iFinishedCount, 2);
}

}  // namespace
}  // namespace spatest
