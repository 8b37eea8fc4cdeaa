// The necklace room on the real game: from the main map into the room, past the
// dialogue, a page turned, a chain chosen, beads strung by drag and by click, one
// pulled off into the bin, the next button to the star dialog, and back on the
// map with the stars and the finish counted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "activities/BeadScroll.h"
#include "app/P014.h"
#include "framework/nodes/KivScrollItem.h"
#include "scenes/P003.h"
#include "tests/scenes/SceneTestSupport.h"
#include "toolkit/HuxActionHelper.h"
#include "toolkit/HuxScrollLayer.h"
#include "toolkit/StarProgressBar.h"
#include "widgets/VScrollLayer.h"

using engine::Node;
using engine::Vec2;

namespace {

// Three helpers turn nodes into touches: one gives a node's middle in world coordinates, one finds
// a strip icon, one plays a held finger frame by frame. The test acts on the room through touch
// points and reads its fields only to find targets and check results.
class P003PlaythroughTest : public scenetest::SceneTest {
protected:
    static Vec2 centreOf(Node* node) {
        const engine::Size size = node->getContentSize();
        return node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    }
    // Looks the icon up afresh on each call, by zero-based position, which must not be negative.
    // Null means that the strip or its list is not there yet, the list is too short, or the named
    // child is no sprite, so a wait can poll this until the item appears.
    KivSprite* stripIcon(P003* room, int position) {
        if (room->beadScroll == nullptr || room->beadScroll->itemsView == nullptr) return nullptr;
        const auto& items = room->beadScroll->itemsView->getItems();
        if (position >= static_cast<int>(items.size())) return nullptr;
        return dynamic_cast<KivSprite*>(items.at(position)->getContentNode()->getChildByName(ScrollBaseLayer::ICON_NAME));
    }
    // Needs at least one point. Each segment is cut into framesPerStep equal moves with a frame
    // after each: three points at 10 frames make 20 moves, and 22 frames with the touch down and
    // the release.
    void stroke(const std::vector<Vec2>& points, int framesPerStep) {
        touchBegin(0, points.front());
        driver().stepFrames(1);
        for (size_t i = 1; i < points.size(); ++i)
            for (int f = 1; f <= framesPerStep; ++f) {
                // f runs from 1, so the last move of a segment lands exactly on its end point.
                // Without the cast the integer division would give 0 until that last move, and the
                // finger would jump.
                touchMove(0, points[i - 1] + (points[i] - points[i - 1]) * (static_cast<float>(f) / framesPerStep));
                driver().stepFrames(1);
            }
        touchEnd(0, points.back());
        driver().stepFrames(1);
    }
};

TEST_F(P003PlaythroughTest, FromTheMapAChainIsChosenStrungAndFinishedWithStars) {
    HuxActionHelper::s_demoMap["p003_bead"] = HuxActionHelper::DEMOED_MARK;
    ASSERT_TRUE(reachMainMap()) << driver().lastError();
    ASSERT_TRUE(driver().stepUntil([this] { return running<P014>() && running<P014>()->entryDone; },
                                   "the main map's arrival", 15))
        << driver().lastError();
    // Read before the room is entered, so the final check measures the gain and does not depend on
    // a total of zero.
    const int starsBefore = DataManager::getTotalStars();
    ASSERT_TRUE(enterRoom(GAME_P003)) << driver().lastError();
    ASSERT_TRUE(skipDialogue()) << driver().lastError();
    P003* room = running<P003>();
    ASSERT_NE(room, nullptr);
    ASSERT_TRUE(driver().stepUntil([room] { return room->pageRightButton->isVisible(); }, "the page buttons", 5))
        << driver().lastError();
    driver().step(2.0f);
    screenshot("p003_choosing");

    // Next page, then the chain on it.
    driver().tapAt(centreOf(room->pageRightButton));
    driver().step(0.6f);
    // Necklaces count from 1 but chainLinks from 0, so this chain is chainLinks[1] further down.
    EXPECT_EQ(room->currentNecklace, 2);
    screenshot("p003_page2");
    driver().tapAt(centreOf(room->necklaceTouchLayer) + Vec2(0, 60));
    driver().step(0.3f);
    EXPECT_FALSE(room->necklaceScroller->isEnabled());
    // Position 3 is the furthest item used below, so once it exists position 1 does too.
    ASSERT_TRUE(driver().stepUntil([this, room] { return room->beadScroll->isVisible() && stripIcon(room, 3) != nullptr; },
                                   "the bead strip", 5))
        << driver().lastError();
    driver().step(2.5f);
    screenshot("p003_chosen");

    // A bead dragged out of the strip onto the middle of the chain.
    KivSprite* icon = stripIcon(room, 1);  // beads 3 and 6 have a star price
    ASSERT_NE(icon, nullptr);
    const Vec2 from = centreOf(icon);
    KivSprite* middle = P003::pictureOfBody(room->chainLinks[1][10]);
    // The drop point misses the middle of the link by about 47 points (25 across, 40 down), so the
    // bead has to be caught by nearness, not by an exact hit.
    const Vec2 drop = centreOf(middle) + Vec2(25, -40);
    stroke({from, from + Vec2(-40, 0), drop}, 10);
    driver().step(0.8f);
    ASSERT_EQ(room->strungBeads.size(), 1u) << "the dragged bead hangs on the chain";
    EXPECT_TRUE(room->nextButton->isVisible());
    screenshot("p003_dragged");

    // Three more by click.
    for (int position : {3, 1, 3}) {  // the items shown without scrolling
        ASSERT_NE(stripIcon(room, position), nullptr) << position;
        driver().tapAt(centreOf(stripIcon(room, position)));
        driver().step(0.8f);
    }
    EXPECT_EQ(room->strungBeads.size(), 4u);
    // The chain has 21 links and each bead takes one: 21 - 4 = 17.
    EXPECT_EQ(room->freeLinks(2).size(), 17u);
    // Four catalogue beads give two stars; the third star needs three of the child's own beads.
    EXPECT_EQ(room->starProgressBar->getLitCount(), 2);
    driver().step(1.0f);
    screenshot("p003_strung");

    // One pulled off and thrown away.
    KivSprite* bead = room->strungBeads.back();
    const Vec2 at = centreOf(bead);
    touchBegin(0, at);
    driver().stepFrames(1);
    // A move of 30 points is past the 20 from which a bead comes off its link.
    touchMove(0, at + Vec2(0, -30));
    driver().stepFrames(1);
    driver().step(0.3f);
    stroke({at + Vec2(0, -30), Vec2(140, 110)}, 10);
    driver().step(0.2f);
    EXPECT_EQ(room->strungBeads.size(), 3u);
    EXPECT_EQ(room->freeLinks(2).size(), 18u);
    screenshot("p003_bin");
    driver().step(2.0f);

    driver().tapAt(centreOf(room->nextButton));
    ASSERT_TRUE(waitStarDialog()) << driver().lastError();
    EXPECT_EQ(MainEvents::getStarEvent().game, GAME_P003);
    // Three catalogue beads are still strung, just enough for two stars, so the bead thrown away
    // costs nothing.
    EXPECT_EQ(MainEvents::getStarEvent().stars, 2);
    EXPECT_EQ(driver().setting("p003_finish_times"), "1");
    driver().step(1.0f);
    screenshot("p003_stars");

    ASSERT_TRUE(backOnMap()) << driver().lastError();
    EXPECT_EQ(DataManager::getTotalStars(), starsBefore + 2);
    EXPECT_EQ(PBase::getLastGame(), GAME_P003);
    const std::vector<std::string> errors = errorLines();
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
