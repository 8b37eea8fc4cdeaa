// The shooter: aim limits and the aim line, firing, the exchange box, the draw of the
// next bubble, the flight with its wall bounces, snapping into a free cell and the
// landing at the top edge.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "app/Common.h"
#include "engine/2d/ParticleSystem.h"
#include "tests/scenes/p006/P006TestSupport.h"

namespace {

using engine::Vec2;
using p006test::worldOf;

// Tests the shooter one rule at a time on boards written out by hand. Each test takes a new scene
// from playingScene and replaces its board with setBoard, then either fires through the driver or
// calls a scene method directly on a shot put in place by placeShot. The game state tells how far
// a shot has come: 1 is ready, 2 in flight, 3 landed with its clearing pending. Cells are named
// row_column, both counted from 1.
class P006ShooterTest : public p006test::P006SceneTest {
protected:
    // A shot sprite of `colour` at a point of the board.
    static KivSprite* placeShot(P006* scene, const Vec2& inBoard, int colour) {
        KivSprite* shot = KivSprite::create(P006::getBubbleFile(static_cast<_eBubbleColor>(colour)), true);
        // The scene reads a bubble's colour from its user tag, not from its picture, so the tag
        // must be set along with the file.
        shot->setUserTag(static_cast<float>(colour));
        shot->setPosition(inBoard);
        scene->m_pBubbleLayer->addChild(shot, 1);
        // Makes this sprite the shot that the landing and drawing code works on. The game state is
        // not touched, so a test that needs state 2 sets it itself.
        scene->m_pFlyBubble = shot;
        return shot;
    }
    static std::vector<KivSprite*> visibleDots(P006* scene) {
        std::vector<KivSprite*> dots;
        // Keeps the order of the line, from the shooter outwards, which the tests rely on when
        // they use back() or compare neighbours.
        for (KivSprite* dot : scene->m_vecLineDots)
            if (dot->isVisible()) dots.push_back(dot);
        return dots;
    }
};

TEST_F(P006ShooterTest, TheAimStaysBetweenThirtyAndOneHundredFiftyDegrees) {
    P006* scene = playingScene();
    setBoard(scene, {});
    struct Case {
        float degrees;
        float rotation;
        bool valid;
        Vec2 dir;
    };
    // Within the limits the rotation is 90 minus the angle, so 45 gives 45 and 149.5 gives -59.5.
    // Outside them the shooter stops at 60 on the side the touch lies on: 160 and 200 point left
    // and give -60, 20 and 300 point right and give 60. The direction then follows the stopped
    // shooter, not the finger.
    const std::vector<Case> cases = {
        {90, 0, true, {0, 1}},
        {45, 45, true, {0.7071068f, 0.7071068f}},
        {149.5f, -59.5f, true, {-0.8616292f, 0.5075384f}},
        {30.5f, 59.5f, true, {0.8616292f, 0.5075384f}},
        {20, 60, false, {0.8660254f, 0.5f}},
        {200, -60, false, {-0.8660254f, 0.5f}},
        {160, -60, false, {-0.8660254f, 0.5f}},
        {300, 60, false, {0.8660254f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.degrees << " degrees");
        // The cases share one scene, so the 20 degree case also shows that a refused aim hides the
        // line drawn for the 30.5 degree case before it.
        scene->updateShootAngle(aimPoint(scene, c.degrees));
        EXPECT_NEAR(scene->m_pShooter->getRotation(), c.rotation, 1e-3f);
        EXPECT_EQ(scene->m_bAimValid, c.valid);
        EXPECT_NEAR(scene->m_vecShootDir.x, c.dir.x, 1e-4f);
        EXPECT_NEAR(scene->m_vecShootDir.y, c.dir.y, 1e-4f);
        EXPECT_EQ(visibleDots(scene).empty(), !c.valid);
    }
}

TEST_F(P006ShooterTest, TheAimLineRunsTwentyApartUntilABubbleOrTheTop) {
    P006* scene = playingScene();
    setBoard(scene, {});
    const float h = scene->m_pBubbleLayer->getContentSize().height;
    scene->updateShootAngle(aimPoint(scene, 90));
    std::vector<KivSprite*> dots = visibleDots(scene);
    ASSERT_GT(dots.size(), 10u);
    // The dots are placed in the board's coordinates, so the ready bubble's position is converted
    // to them before comparing.
    const Vec2 start = scene->m_pBubbleLayer->convertToNodeSpace(worldOf(scene->m_pReadyBubble));
    for (size_t i = 0; i < dots.size(); ++i) {
        EXPECT_NEAR(dots[i]->getPositionX(), start.x, 0.01f);
        // The first dot is one step away from the bubble, not on it: index 0 is 20 above the start
        // and index 4 is 100 above.
        EXPECT_NEAR(dots[i]->getPositionY(), start.y + 20.0f * (i + 1), 0.01f);
    }
    EXPECT_LT(dots.back()->getPositionY(), h);
    // One more step would meet or pass the edge. With the edge at 505 and a last dot at 500, the
    // next would be at 520.
    EXPECT_GE(dots.back()->getPositionY() + 20, h) << "the line reaches the top edge";

    // A bubble straight above: the line stops short of it, two dots earlier.
    setBoard(scene, {".....r"});
    scene->updateShootAngle(aimPoint(scene, 90));
    dots = visibleDots(scene);
    ASSERT_FALSE(dots.empty());
    const Vec2 bubble = worldOf(scene->bubbleAt(1, 6)->sprite);
    for (KivSprite* dot : dots) EXPECT_GT(worldOf(dot).distance(bubble), 60.0f);
    // Three steps of 20 past the last visible dot. The dots at 20 and 40 are the two held back,
    // and the one at 60 is the first to come within 60 of the bubble.
    const Vec2 after = worldOf(dots.back()) + Vec2(0, 60);
    EXPECT_LE(after.distance(bubble), 60.0f) << "the first dot in reach is the third one hidden";

    // Towards a wall the line comes back from it.
    setBoard(scene, {});
    scene->updateShootAngle(aimPoint(scene, 40));
    dots = visibleDots(scene);
    bool reflected = false;
    // At 40 degrees the line sets out to the right, so x grows until the wall. A single dot left
    // of the one before it proves the turn.
    for (size_t i = 1; i < dots.size(); ++i)
        reflected = reflected || dots[i]->getPositionX() < dots[i - 1]->getPositionX();
    EXPECT_TRUE(reflected);
    for (KivSprite* dot : dots) EXPECT_LE(dot->getPositionX(), 720.0f);
}

TEST_F(P006ShooterTest, AReleaseFiresOnlyAValidAim) {
    P006* scene = playingScene();
    setBoard(scene, {});
    // Emptied first, so that the P006:017 found below belongs to the refused release.
    Common::sound.clearAllExcept(std::vector<std::string>{});
    shoot(scene, 20);
    EXPECT_EQ(scene->m_iGameState, 1);
    EXPECT_EQ(scene->m_pFlyBubble, nullptr);
    EXPECT_NE(Common::sound.findConParam("P006:017"), nullptr);
    EXPECT_TRUE(visibleDots(scene).empty());

    // Read before firing, because the shot moves everything along: ready becomes the flying
    // bubble, next becomes ready, and a new next is drawn.
    const int ready = P006::colourOf(scene->m_pReadyBubble);
    const int next = P006::colourOf(scene->m_pNextBubble);
    const int shots = scene->m_iShotCount;
    shoot(scene, 90);
    ASSERT_EQ(scene->m_iGameState, 2);
    ASSERT_NE(scene->m_pFlyBubble, nullptr);
    EXPECT_EQ(P006::colourOf(scene->m_pFlyBubble), ready);
    EXPECT_EQ(P006::colourOf(scene->m_pReadyBubble), next) << "the next bubble becomes the ready one";
    EXPECT_EQ(scene->m_iShotCount, shots + 1);
    EXPECT_NE(scene->m_pFlyBubble->getChildByName("walk_particle"), nullptr);
    EXPECT_TRUE(visibleDots(scene).empty());
    ASSERT_TRUE(driver().stepUntil([scene] { return scene->m_iGameState == 1; }, "the landing", 3.0f));
    // With no bubble in its way the shot ends at the top edge, and alone it forms no group, so it
    // stays as the only cell.
    EXPECT_EQ(cells(scene).size(), 1u);
}

TEST_F(P006ShooterTest, APressAndReleaseInOneFrameFiresWhereTheFingerIs) {
    P006* scene = playingScene();
    setBoard(scene, {});
    engine::Touch touch;
    const Vec2 point = aimPoint(scene, 90);
    touch.setTouchInfo(0, point, point);
    KivTouchEvent event;
    event.touch = &touch;
    ASSERT_TRUE(scene->shootTouchAble(scene, &event));
    // Called straight after the press, with no frame or move event between them, so the release
    // itself has to take the aim from the touch. A drag by the driver lasts 0.1 s and would not
    // show this.
    scene->shootTouchEnded(scene, &event);
    ASSERT_EQ(scene->m_iGameState, 2);
    EXPECT_NEAR(scene->m_vecShootDir.x, 0, 1e-4f);
    EXPECT_NEAR(scene->m_vecShootDir.y, 1, 1e-4f);
    const float y = scene->m_posFly.y;
    driver().stepFrames(2);
    EXPECT_GT(scene->m_posFly.y, y) << "the shot moves";
    EXPECT_TRUE(driver().stepUntil([scene] { return scene->m_iGameState == 1; }, "the shot to land", 3.0f));
}

TEST_F(P006ShooterTest, TheBoxSwapsReadyAndNextOncePerTapWhileReady) {
    P006* scene = playingScene();
    setBoard(scene, {});
    setReady(scene, BUBBLE_RED);
    // Only the tag changes here, so the next bubble keeps its old picture. The file name check
    // after the swap therefore shows that the swap loads the picture belonging to the colour.
    scene->m_pNextBubble->setUserTag(BUBBLE_BLUE);
    driver().step(0.4f);
    ASSERT_TRUE(driver().tap("box_front"));
    EXPECT_EQ(P006::colourOf(scene->m_pReadyBubble), BUBBLE_BLUE);
    EXPECT_EQ(P006::colourOf(scene->m_pNextBubble), BUBBLE_RED);
    EXPECT_EQ(scene->m_pReadyBubble->getSpriteFileName(), P006::getBubbleFile(BUBBLE_BLUE));
    EXPECT_EQ(scene->m_iGameState, 1) << "a tap on the box fires nothing";
    // Leaves the second tap inside the 300 ms. Had it counted, red would be back in the ready
    // place.
    driver().step(0.1f);
    ASSERT_TRUE(driver().tap("box_front"));  // within 300 ms of the first
    EXPECT_EQ(P006::colourOf(scene->m_pReadyBubble), BUBBLE_BLUE);

    shoot(scene, 90);
    ASSERT_EQ(scene->m_iGameState, 2);
    const int ready = P006::colourOf(scene->m_pReadyBubble);
    const int next = P006::colourOf(scene->m_pNextBubble);
    // Rules out the tap interval as the reason for the refusal, which leaves the flight as the
    // cause.
    driver().step(0.35f);  // past the box's 300 ms, still in flight
    ASSERT_EQ(scene->m_iGameState, 2);
    driver().tap("box_front");
    EXPECT_EQ(P006::colourOf(scene->m_pReadyBubble), ready) << "no swap during a flight";
    EXPECT_EQ(P006::colourOf(scene->m_pNextBubble), next);
}

TEST_F(P006ShooterTest, SpecialBubblesComeFromTheLevelsStock) {
    P006* scene = playingScene();
    EXPECT_GE(scene->m_iRainbowLeft, 1);
    EXPECT_LE(scene->m_iRainbowLeft, 2);
    EXPECT_GE(scene->m_iBombLeft, 1);
    EXPECT_LE(scene->m_iBombLeft, 2);
    setBoard(scene, {"rrrryyyybbbb"});  // more than eight: any plain colour may come next
    struct Case {
        int rainbows, bombs;
        std::set<int> next;
    };
    const std::vector<Case> cases = {
        {1, 0, {BUBBLE_RAINBOW}}, {0, 1, {BUBBLE_BOMB}}, {1, 1, {BUBBLE_RAINBOW, BUBBLE_BOMB}}, {0, 0, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rainbows << " rainbows, " << c.bombs << " bombs");
        scene->m_iRainbowLeft = c.rainbows;
        scene->m_iBombLeft = c.bombs;
        // Puts the count at the point where a special bubble is due, so the next draw goes to the
        // stock if there is any.
        scene->m_iShotCount = scene->m_iSpecialEvery;
        // The old next bubble moves up to ready, so the result of this draw shows in the next
        // bubble.
        scene->resetReadyAndNextBubble();
        const int next = P006::colourOf(scene->m_pNextBubble);
        EXPECT_TRUE(c.next.count(next)) << next;
        // The count starts over even when the stock was empty and a plain colour came instead.
        EXPECT_EQ(scene->m_iShotCount, 0);
        EXPECT_TRUE(scene->m_iSpecialEvery == 4 || scene->m_iSpecialEvery == 5);
        // The stock drops by one only when a special was drawn: one rainbow and one bomb leave 1
        // in total, and an empty stock stays at 0.
        EXPECT_EQ(scene->m_iRainbowLeft + scene->m_iBombLeft,
                  c.rainbows + c.bombs - (next == BUBBLE_RAINBOW || next == BUBBLE_BOMB ? 1 : 0));
    }
    // Before the count is reached the draw is plain.
    scene->m_iRainbowLeft = scene->m_iBombLeft = 2;
    // One shot short of the count, with four specials in stock, so a plain draw can only come from
    // the count.
    scene->m_iShotCount = scene->m_iSpecialEvery - 1;
    scene->resetReadyAndNextBubble();
    EXPECT_LE(P006::colourOf(scene->m_pNextBubble), BUBBLE_GREEN);
}

TEST_F(P006ShooterTest, NearTheEndTheNextBubbleTakesAnotherColourOfTheBoard) {
    P006* scene = playingScene();
    scene->m_iShotCount = 0;
    // Keeps specials out: the three cases make 36 draws in all, which stays below 99 even if each
    // one counted.
    scene->m_iSpecialEvery = 99;
    struct Case {
        std::vector<std::string> board;
        int fired;
        std::set<int> next;
    };
    // A red shot on a board of red and blue leaves only blue, as the pet's colour is not drawn.
    // The second board has four bubbles in its counted rows, yet green from row 11 may still come
    // up. On the last board red is the only colour, so it is drawn again although it was just
    // fired.
    const std::vector<Case> cases = {
        {{"rrrbb", "P"}, BUBBLE_RED, {BUBBLE_BLUE}},
        // Rows 11 and 12 are not counted, but their colours are drawn from.
        {{"rrrb", "", "", "", "", "", "", "", "", "", "gg"}, BUBBLE_BLUE, {BUBBLE_RED, BUBBLE_GREEN}},
        {{"rrr"}, BUBBLE_RED, {BUBBLE_RED}},
    };
    for (const Case& c : cases) {
        setBoard(scene, c.board);
        // The draw is random, so a single try could miss a colour that should not come up.
        for (int i = 0; i < 12; ++i) {
            // The draw avoids the colour of the flying bubble, so a shot has to be in place before
            // each one.
            KivSprite* shot = placeShot(scene, Vec2(360, 300), c.fired);
            scene->resetReadyAndNextBubble();
            EXPECT_TRUE(c.next.count(P006::colourOf(scene->m_pNextBubble))) << P006::colourOf(scene->m_pNextBubble);
            shot->removeFromParent();
        }
    }
    // The last shot has been taken off the board, so the scene must not keep pointing at it.
    scene->m_pFlyBubble = nullptr;
}

TEST_F(P006ShooterTest, AShotSnapsIntoTheNearestFreeCellBesideTheBubbleItHit) {
    P006* scene = playingScene();
    struct Case {
        const char* name;
        std::vector<std::string> board;
        int maxRow;
        int hitRow, hitColumn;
        Vec2 shot;         // in the board, from the top edge for y
        int row, column;   // 0: no cell, the game ends
    };
    // Cell 1_3 is at (150, top - 30.5); below it 2_2 at x 120 and 2_3 at x 180.
    const std::vector<Case> cases = {
        {"the nearer of two", {"..r"}, 12, 1, 3, {160, 90}, 2, 3},
        {"a tie goes to the later neighbour", {"..r"}, 12, 1, 3, {150, 90}, 2, 2},
        {"too far from every free cell", {"..r"}, 12, 1, 3, {150, 210}, 0, 0},
        {"beside it in the row", {"..r"}, 12, 1, 3, {95, 35}, 1, 2},
        {"the lowest raised row has no room", {"", "", "", "", "", "", "", "", "", "", "..yy", ".yry"}, 12, 12, 3,
         {180, 640}, 0, 0},
        {"the lowest lowered row has no room", {"", "", "", "", "", "", "..yy", ".yy", ".yry"}, 9, 9, 3, {150, 470}, 0,
         0},
    };
    const float h = scene->m_pBubbleLayer->getContentSize().height;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setBoard(scene, c.board);
        scene->m_iMaxRow = c.maxRow;
        Bubble* hit = scene->bubbleAt(c.hitRow, c.hitColumn);
        ASSERT_NE(hit, nullptr);
        // The cases measure y downwards from the top edge, while the board's y grows upwards,
        // hence h minus y.
        KivSprite* shot = placeShot(scene, Vec2(c.shot.x, h - c.shot.y), BUBBLE_GREEN);
        Bubble* placed = scene->adjustBubblePosition(hit);
        if (c.row == 0) {
            EXPECT_EQ(placed, nullptr);
            EXPECT_FALSE(shot->isVisible());
            // Without a cell no grid bubble takes over the sprite, so the next setBoard would not
            // remove it. A placed shot does go with the grid.
            shot->removeFromParent();
        } else {
            ASSERT_NE(placed, nullptr);
            EXPECT_EQ(placed->row, c.row);
            EXPECT_EQ(placed->column, c.column);
            EXPECT_EQ(placed->sprite, shot) << "the shot itself becomes the grid bubble";
            EXPECT_EQ(placed->colour, BUBBLE_GREEN);
            EXPECT_EQ(shot->getPosition(), scene->getBubblePos(c.row, c.column));
        }
    }
    scene->m_pFlyBubble = nullptr;
    scene->m_iMaxRow = 12;
}

TEST_F(P006ShooterTest, ASecondBounceFollowsTheLineFromTheFirst) {
    P006* scene = playingScene();
    setBoard(scene, {});
    // Just inside the limit of 30 degrees, which is flat enough to reach both walls before the
    // top.
    shoot(scene, 31);
    ASSERT_EQ(scene->m_iGameState, 2);
    const Vec2 dir = scene->m_vecShootDir;
    // The slope without its sign serves both legs, since a bounce turns x around and leaves the
    // climb as it was. At 31 degrees it is about 0.6, so crossing the full 720 climbs about 433.
    const float slope = std::fabs(dir.y / dir.x);
    const Vec2 start = scene->shooterInBoard();
    std::vector<Vec2> walls;
    for (int frame = 0; frame < 200 && scene->m_iGameState == 2; ++frame) {
        driver().stepFrames(1);
        // A landing ends the flight and can clear the pointer, so this check comes before the
        // shot's position is read.
        if (scene->m_pFlyBubble == nullptr || scene->m_iGameState != 2) break;
        const Vec2 p = scene->m_pBubbleLayer->convertToNodeSpace(worldOf(scene->m_pFlyBubble));
        // Works because the flight puts the shot exactly on the wall for one frame; a shot that
        // turned between two frames would leave no such point.
        if (std::fabs(p.x) < 0.01f || std::fabs(p.x - 720) < 0.01f) walls.push_back(p);
    }
    ASSERT_EQ(walls.size(), 2u);
    EXPECT_NEAR(walls[0].x, 720, 0.01f);
    EXPECT_NEAR(walls[0].y, start.y + slope * (720 - start.x), 0.05f);
    EXPECT_NEAR(walls[1].x, 0, 0.01f);
    // Measured from the first bounce, not from the shooter, so an error in where the second leg
    // starts would show here.
    EXPECT_NEAR(walls[1].y, walls[0].y + slope * 720, 0.05f);
    EXPECT_TRUE(driver().stepUntil([scene] { return scene->m_iGameState == 1; }, "the landing", 3.0f));
}

TEST_F(P006ShooterTest, ALandingAtTheTopIsResolvedBeforeTheNextShot) {
    P006* scene = playingScene();
    setBoard(scene, {"...bb"});
    setReady(scene, BUBBLE_RAINBOW);
    shoot(scene, 90);
    ASSERT_TRUE(driver().stepUntil([scene] { return scene->m_iGameState != 2; }, "the shot to reach the top", 3.0f));
    ASSERT_NE(scene->bubbleAt(1, 6), nullptr) << "snapped into the nearest free cell of row 1";
    EXPECT_EQ(scene->m_iGameState, 3) << "the rainbow's clearing is pending";
    engine::Touch touch;
    const Vec2 point = aimPoint(scene, 90);
    touch.setTouchInfo(0, point, point);
    KivTouchEvent event;
    event.touch = &touch;
    // The handler is asked directly, so the refusal is the scene's own answer to the press.
    EXPECT_FALSE(scene->shootTouchAble(scene, &event)) << "no shot while it is pending";
    driver().step(0.6f);
    // The rainbow took the two blue bubbles with it and went too.
    EXPECT_TRUE(cells(scene).empty());
    ASSERT_TRUE(driver().stepUntil([scene] { return scene->m_iGameState == 1; }, "ready after the clearing", 2.0f));

    // Row 1 full: the shot is lost and the scene is ready at once.
    setBoard(scene, {"rgbyrgbyrgby"});
    scene->m_iMaxRow = 12;
    // A move of the board still running would overwrite the position set on the next line.
    scene->m_pBubbleLayer->stopAllActions();
    scene->m_pBubbleLayer->setPosition(scene->m_pBubbleLayer->getSavedPosition() + Vec2(0, 156));
    // A wall-to-wall shot that rises past the row: simulated with the shot above the top edge.
    const float h = scene->m_pBubbleLayer->getContentSize().height;
    // Set by hand, as this shot is put in place and not fired; the return to 1 below would
    // otherwise prove nothing.
    scene->m_iGameState = 2;
    KivSprite* shot = placeShot(scene, Vec2(360, h + 5), BUBBLE_RED);
    // The top counts as hit even though no cell is free. The shot is hidden and the state goes
    // directly to 1, as there is no landing to resolve, and the twelve bubbles stay.
    EXPECT_TRUE(scene->isCollisonTopBorder());
    EXPECT_FALSE(shot->isVisible());
    EXPECT_EQ(scene->m_iGameState, 1);
    EXPECT_EQ(cells(scene).size(), 12u);
}

TEST_F(P006ShooterTest, AShotWhoseTrailEndedEarlyStillLands) {
    P006* scene = playingScene();
    setBoard(scene, {});
    shoot(scene, 90);
    ASSERT_EQ(scene->m_iGameState, 2);
    // Lets the flight begin, so the trail is lost on the way and not before the start.
    driver().stepFrames(2);
    engine::Node* walk = scene->m_pFlyBubble->getChildByName("walk_particle");
    ASSERT_NE(walk, nullptr);
    // From here a search for walk_particle on the shot finds nothing, and both the flight and the
    // landing have to manage without it.
    walk->removeFromParent();  // as a trail of finite length removes itself
    EXPECT_TRUE(driver().stepUntil([scene] { return scene->m_iGameState == 1; }, "the landing", 3.0f));
    EXPECT_EQ(cells(scene).size(), 1u);
}

}  // namespace
