// The monster game played from the main map: the room's node, the loading screen,
// the pre-game dialogue, the spotlight tutorial, 90 s of tapping monsters and props
// on the stepped clock, the star dialog with the rewards, and the stars added back
// on the map.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/2d/Label.h"
#include "engine/2d/RenderTexture.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/nodes/KivLayerJson.h"
#include "scenes/P007.h"
#include "tests/scenes/SceneTestSupport.h"
#include "toolkit/StarProgressBar.h"

using engine::Node;
using engine::Vec2;

namespace {

// Drives the whole game through real taps and looks directly into the room's body list to find out
// where to tap.
class P007PlaythroughTest : public scenetest::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // The flag is static and a time-up clears it, so an earlier test in the same process could
        // have left it off and the rewards checked at the end would not come.
        P007::s_bGiveRewards = true;
    }

    // Falling nodes inside the visible area that take a tap, monsters or props.
    std::vector<Node*> tappable(P007* room, bool monsters, bool props) const {
        std::vector<Node*> nodes;
        const float top = room->visibleOrigin.y + room->visibleSize.height - 60.0f;
        for (b2Body* body : room->m_vecBodies) {
            Node* node = P007::nodeOfBody(body);
            KivBase* base = KivBase::convertToKivBase(node);
            // Landed monsters and nodes already taken by a prop are disabled but can still be in
            // the list; a tap on them would do nothing.
            if (!node || !base || !base->isEnabled()) continue;
            const bool monster = P007::kindOfNode(node) == PROP_MONSTER;
            if ((monster && !monsters) || (!monster && !props)) continue;
            const Vec2 at = node->convertToWorldSpaceAR(Vec2::ZERO);
            // The margins, 60 points at the top and 40 at the bottom, leave out nodes that are
            // still coming in or about to leave the tappable area.
            if (at.y < top && at.y > room->visibleOrigin.y + 40.0f) nodes.push_back(node);
        }
        return nodes;
    }
};

TEST_F(P007PlaythroughTest, FromTheMapThroughTheTutorialAndNinetySecondsToTheStars) {
    ASSERT_TRUE(reachMainMap()) << driver().lastError();
    // Kept from before the game so that the total on the map can be checked as a difference,
    // whatever the save already holds.
    const int starsBefore = DataManager::getTotalStars();
    ASSERT_TRUE(enterRoom(GAME_P007)) << driver().lastError();
    P007* room = running<P007>();
    ASSERT_NE(room, nullptr);
    driver().step(0.5f);
    screenshot("p007_dialogue");
    ASSERT_TRUE(skipDialogue()) << driver().lastError();

    // The tutorial: the monster comes in under the spotlight and takes a tap once the finger shows.
    KivSkeletonAnimation* tutorial = room->sceneJson->getSubSkeleton("model001");
    ASSERT_NE(tutorial, nullptr);
    // The tutorial monster is there from the start but takes no tap until it is enabled, so that
    // is the moment to wait for.
    ASSERT_TRUE(driver().stepUntil([tutorial] { return tutorial->isEnabled(); }, "the tutorial monster", 5.0f))
        << driver().lastError();
    EXPECT_TRUE(driver().isVisible("fingeranimation"));
    EXPECT_FALSE(driver().isVisible("circle"));
    bool veil = false;
    // The darkening around the spotlight is a render texture that sits beside the monster under
    // the same parent.
    for (Node* child : tutorial->getParent()->getChildren()) veil = veil || dynamic_cast<engine::RenderTexture*>(child);
    EXPECT_TRUE(veil);
    // The time label is created when play starts, so a null pointer here means that the clock and
    // the spawns have not begun.
    EXPECT_EQ(room->m_pTimeLabel, nullptr) << "nothing falls before the tap";
    driver().step(0.5f);
    screenshot("p007_tutorial");

    const engine::Rect box = tutorial->getContentRectInWorld();
    driver().tapAt(Vec2(box.getMidX(), box.getMidY()));
    ASSERT_NE(room->m_pTimeLabel, nullptr) << "the tap starts the game";
    EXPECT_FALSE(tutorial->getParent()->isVisible());
    driver().step(3.0f);
    screenshot("p007_play");

    // Tap every monster as it comes, except for a while in which some land; tap props too.
    bool propTapped[5] = {};
    bool midShot = false;
    // Time-up disables the room, which ends the loop. Each round steps four frames and makes at
    // most one tap, so a tap always works on positions read just before it.
    while (room->isEnabled()) {
        driver().stepFrames(4);
        const float left = room->m_fTimeLeft;
        // Between 70 and 55 seconds left monsters are spared, so some land and play goes on with
        // obstacles; props are still tapped.
        const bool letLand = left < 70.0f && left > 55.0f;
        std::vector<Node*> nodes = tappable(room, !letLand, true);
        if (!nodes.empty()) {
            Node* node = nodes.front();
            const int kind = P007::kindOfNode(node);
            // The range test keeps any kind outside the five slots from being used as an index.
            if (kind >= 0 && kind < 5) propTapped[kind] = true;
            driver().tapAt(node->convertToWorldSpaceAR(Vec2::ZERO));
        }
        if (!midShot && left < 45.0f) {
            screenshot("p007_play_later");
            midShot = true;
        }
        // Without this limit a clock that ran past zero without disabling the room would keep the
        // loop going forever.
        ASSERT_GT(left, -5.0f) << "the clock never ended";
    }
    EXPECT_EQ(room->m_pTimeLabel->getString(), "0");
    driver().step(0.6f);
    screenshot("p007_timeup");

    // The label is padded with zeros, but atoi always reads decimal, so "070" gives 70.
    const int score = std::atoi(room->m_pScoreLabel->getString().c_str());
    const int lit = room->starProgressBar->getLitCount();
    EXPECT_EQ(lit, P007::starsForScore(score));
    EXPECT_GT(score, 20) << "most monsters were tapped";
    EXPECT_TRUE(propTapped[PROP_ABSORB] || propTapped[PROP_FAST] || propTapped[PROP_MORE] || propTapped[PROP_BOOM]);

    ASSERT_TRUE(waitStarDialog()) << driver().lastError();
    EXPECT_EQ(MainEvents::getStarEvent().game, GAME_P007);
    // A run with no lit star still earns one, so the expected number is raised to at least 1.
    const int stars = lit > 1 ? lit : 1;
    EXPECT_EQ(MainEvents::getStarEvent().stars, stars);
    for (int i = 1; i <= 10; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "monster%03i", i);
        EXPECT_TRUE(DataManager::isWaitItemGetted(key)) << key;
    }
    driver().step(1.0f);
    screenshot("p007_stars");

    ASSERT_TRUE(backOnMap()) << driver().lastError();
    EXPECT_EQ(DataManager::getTotalStars(), starsBefore + stars);
    EXPECT_EQ(PBase::getLastGame(), GAME_P007);
    const std::vector<std::string> errors = errorLines();
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
