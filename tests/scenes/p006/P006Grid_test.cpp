// The bubble grid's rules on boards set up for each case: cell places, neighbours on
// the staggered rows, groups of three, rainbows, bombs, falling islands, the rescue
// order of pets, the one-time lowering, and the end of the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "app/Common.h"
#include "engine/base/Log.h"
#include "tests/scenes/p006/P006TestSupport.h"

namespace {

using engine::Vec2;

// Boards given to setBoard are written one string per row from row 1 and one character per column.
// A dot or a missing character leaves the cell empty, r, y, b and g are plain bubbles, and P is a
// pet.
class P006GridTest : public p006test::P006SceneTest {};

// A cell's x is (column - 1) * 60 + 30, with 30 more on even rows, and its depth is (row - 1) * 52
// + 30.5. So 12_3 lies at x 120 + 30 + 30 = 180 and 11 * 52 + 30.5 = 602.5 below the top. Heights
// grow upwards, hence h minus the depth.
TEST_F(P006GridTest, CellsSitOnStaggeredRowsOfFiftyTwo) {
    P006* scene = playingScene();
    ASSERT_FLOAT_EQ(scene->m_pBubbleLayer->getContentSize().width, 720);
    const float h = scene->m_pBubbleLayer->getContentSize().height;
    struct Case {
        int row, column;
        float x, fromTop;
    };
    const std::vector<Case> cases = {
        {1, 1, 30, 30.5f}, {1, 12, 690, 30.5f}, {2, 1, 60, 82.5f}, {2, 11, 660, 82.5f}, {12, 3, 180, 602.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "_" << c.column);
        const Vec2 p = scene->getBubblePos(c.row, c.column);
        EXPECT_FLOAT_EQ(p.x, c.x);
        EXPECT_FLOAT_EQ(p.y, h - c.fromTop);
    }
    const std::vector<std::pair<_eBubbleColor, std::string>> files = {
        {BUBBLE_RED, "game/03_minigame/p006/pop001.png"},     {BUBBLE_GREEN, "game/03_minigame/p006/pop004.png"},
        {BUBBLE_RAINBOW, "game/03_minigame/p006/raibowpop.png"}, {BUBBLE_BOMB, "game/03_minigame/p006/boompop.png"},
        {BUBBLE_PET, "game/03_minigame/p006/petpop.png"},       {BUBBLE_NONE, ""},
        {static_cast<_eBubbleColor>(8), ""},
    };
    for (const auto& f : files) EXPECT_EQ(P006::getBubbleFile(f.first), f.second) << f.first;
}

TEST_F(P006GridTest, NeighboursFollowTheStaggerAndTheUsableRows) {
    P006* scene = playingScene();
    struct Case {
        int row, column, maxRow;
        std::vector<std::string> around;
    };
    // The expected lists are compared as vectors, so order counts too: left, right, the row above,
    // then the row below. An odd row touches its own column and the one before it, an even row its
    // own and the one after it. 1_12 has no 2_12 because even rows hold 11 cells, and 9_4 with
    // nine usable rows gets nothing from row 10.
    const std::vector<Case> cases = {
        {3, 1, 12, {"3_2", "2_1", "4_1"}},
        {4, 11, 12, {"4_10", "3_11", "3_12", "5_11", "5_12"}},
        {1, 1, 12, {"1_2", "2_1"}},
        {1, 12, 12, {"1_11", "2_11"}},
        {3, 6, 12, {"3_5", "3_7", "2_6", "2_5", "4_6", "4_5"}},
        {2, 6, 12, {"2_5", "2_7", "1_6", "1_7", "3_6", "3_7"}},
        {12, 4, 12, {"12_3", "12_5", "11_4", "11_5"}},
        {9, 4, 9, {"9_3", "9_5", "8_4", "8_3"}},
    };
    setBoard(scene, {});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "_" << c.column << " rows to " << c.maxRow);
        scene->m_iMaxRow = c.maxRow;
        EXPECT_EQ(scene->getAroundPos(c.row, c.column), c.around);
    }
    // The last case left nine usable rows, and the checks below walk all twelve.
    scene->m_iMaxRow = 12;

    // Looking at empty cells never fills the grid with empty entries.
    setBoard(scene, {"r", "", "....y"});
    // A lookup that inserted an entry for a missing cell would make this size grow, and the null
    // check after the loop would name the key.
    const size_t before = scene->m_mapBubbles.size();
    for (int row = 1; row <= 12; ++row) {
        // Twelve columns are tried on even rows as well, so the loop also asks about cells past
        // their end.
        for (int column = 1; column <= 12; ++column) {
            scene->bubbleAt(row, column);
            scene->isEmputyPos(row, column);
            if (Bubble* b = scene->bubbleAt(row, column)) scene->getAroundBubbles(b);
        }
    }
    scene->getFallBubbles();
    scene->getBubblesCount();
    EXPECT_EQ(scene->m_mapBubbles.size(), before);
    for (const auto& entry : scene->m_mapBubbles) EXPECT_NE(entry.second, nullptr) << entry.first;

    // False has two meanings here: the cell is off the board, as for 0_1, 13_1 and 1_13, or it is
    // taken, as for 1_1. A caller can't read false as "there is a bubble".
    EXPECT_FALSE(scene->isEmputyPos(0, 1));
    EXPECT_FALSE(scene->isEmputyPos(13, 1));
    EXPECT_FALSE(scene->isEmputyPos(1, 13));
    EXPECT_FALSE(scene->isEmputyPos(1, 1));
    EXPECT_TRUE(scene->isEmputyPos(1, 2));

    // Rows 11 and 12 are not counted.
    setBoard(scene, {"rr", "", "", "", "", "", "", "", "", "y", "b", "g"});
    EXPECT_EQ(scene->getBubblesCount(), 3);
}

TEST_F(P006GridTest, LandingsClearGroupsAndDropWhatLosesItsHold) {
    struct Case {
        const char* name;
        std::vector<std::string> board;
        int row, column, colour;
        float notBefore;  // nothing is cleared this long after the landing
        // Lists the landed bubble as well when it goes, because the expected board starts with it
        // added.
        std::set<std::string> gone;
        int rescued;
    };
    // In the island case the blue at 2_1 touches 1_1 and 1_2, making three. That takes the support
    // from 2_2 and, through it, from the pet at 3_3, so five cells empty. The rainbow at 1_3 could
    // make three reds or five blues and takes the blues; the reds stay, held by row 1. The bomb
    // reaches 1_2 in its first ring and 1_1 and 2_1 in its second, while the y at 1_6 is out of
    // reach.
    const std::vector<Case> cases = {
        {"a pair stays", {"r"}, 1, 2, 1, 0, {}, 0},
        {"three clear", {"rr"}, 1, 3, 1, 0, {"1_1", "1_2", "1_3"}, 0},
        {"an island falls with its pet", {"bb", ".y", "..P"}, 2, 1, 3, 0,
         {"1_1", "1_2", "2_1", "2_2", "3_3"}, 1},
        {"a rainbow joins the larger group", {"rr.bbbb"}, 1, 3, 5, 0.3f, {"1_3", "1_4", "1_5", "1_6", "1_7"}, 0},
        {"a bomb blasts two rings whatever the colours", {"gr...y", "P"}, 1, 3, 6, 0,
         {"1_1", "1_2", "1_3", "2_1"}, 1},
    };
    P006* scene = playingScene();
    scene->m_bCanLower = false;  // the lowering has a test of its own
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One scene serves all the cases, so the count of freed pets has to start afresh. The
        // index names the next free place and is one more than the number freed.
        scene->m_iRescueIndex = 1;
        scene->m_vecRescuedPets.clear();
        setBoard(scene, c.board);
        const std::set<std::string> before = cells(scene);
        // Sounds left from an earlier case would satisfy the check for the landing sound below.
        Common::sound.clearAllExcept(std::vector<std::string>{});
        Bubble* landed = land(scene, c.row, c.column, c.colour);
        ASSERT_NE(landed, nullptr);
        if (c.gone.empty()) {
            EXPECT_EQ(scene->m_iGameState, 1) << "ready again at once";
            EXPECT_NE(Common::sound.findConParam("P006:011"), nullptr);
        }
        if (c.notBefore > 0) {
            driver().step(c.notBefore);
            // One more than before: the landed bubble is already in the grid while its group still
            // waits to be cleared.
            EXPECT_EQ(cells(scene).size(), before.size() + 1) << "cleared too early";
            EXPECT_EQ(scene->m_iGameState, 3);
        }
        driver().step(0.6f);
        // Comparing whole sets catches a bubble wrongly removed as well as one wrongly left.
        std::set<std::string> expected = before;
        expected.insert(P006::cellKey(c.row, c.column));
        for (const std::string& key : c.gone) expected.erase(key);
        EXPECT_EQ(cells(scene), expected);
        EXPECT_EQ(static_cast<int>(scene->m_vecRescuedPets.size()), c.rescued);
        EXPECT_EQ(scene->m_iRescueIndex, 1 + c.rescued);
        EXPECT_EQ(scene->m_iGameState, 1);
    }
}

TEST_F(P006GridTest, ARainbowAmongPetsKeepsARandomPlainColour) {
    P006* scene = playingScene();
    // Both occupied neighbours of 1_2 are pets, so the rainbow has no plain colour to copy. The
    // colour is random, so only its range and the matching picture can be checked. Whatever it
    // becomes, it stands alone and all three bubbles stay.
    setBoard(scene, {"P", "P"});
    Bubble* rainbow = land(scene, 1, 2, BUBBLE_RAINBOW);
    ASSERT_NE(rainbow, nullptr);
    EXPECT_GE(rainbow->colour, BUBBLE_RED);
    EXPECT_LE(rainbow->colour, BUBBLE_GREEN);
    EXPECT_EQ(rainbow->sprite->getSpriteFileName(), P006::getBubbleFile(rainbow->colour));
    driver().step(0.6f);
    EXPECT_EQ(cells(scene).size(), 3u);
    EXPECT_EQ(scene->m_iGameState, 1);
}

TEST_F(P006GridTest, TwoPetsOfOneClearingTakeThePlacesInRemovalOrder) {
    P006* scene = playingScene();
    // The bomb at 1_6 blasts 1_7, 2_6 and the pet at 3_7; the pet at 4_7 then falls.
    setBoard(scene, {"r.....g", "P....y", "......P", "......P"}, 3);
    land(scene, 1, 6, BUBBLE_BOMB);
    driver().stepFrames(2);
    ASSERT_EQ(scene->m_vecRescuedPets.size(), 2u);
    EXPECT_EQ(scene->m_vecRescuedPets.at(0)->modelKey, "elephant");  // 3_7: blasted
    EXPECT_EQ(scene->m_vecRescuedPets.at(1)->modelKey, "deer");      // 4_7: fell
    // Two pets freed move the index from 1 to 3.
    EXPECT_EQ(scene->m_iRescueIndex, 3);
    EXPECT_FALSE(scene->m_bGameOver) << "the pet at 2_1 is still trapped";
    // Long enough for both pets to finish their way to their places.
    driver().step(3.6f);
    for (int i = 0; i < 2; ++i) {
        engine::Node* place = scene->sceneJson->getSubNode(KivUtils::stringAddInt("pet", i + 1, 3).c_str());
        Model* pet = scene->m_vecRescuedPets.at(static_cast<size_t>(i));
        // The positions below are local to the parent, so they can only be compared once pet and
        // place share one.
        EXPECT_EQ(pet->getParent(), place->getParent());
        EXPECT_NEAR(pet->getPositionX(), place->getPositionX(), 0.5f);
        EXPECT_NEAR(pet->getPositionY(), place->getPositionY(), 0.5f);
        EXPECT_NEAR(pet->getScaleX(), place->getScaleX(), 1e-4f);
        EXPECT_EQ(pet->clickVoiceKey, "Common:065");
    }

    // The last placed pet freed ends the game at once.
    setBoard(scene, {"rr", "P"}, 0);
    // The list of placed pets decides when the level is done. Two pigs that are not on the board
    // stand for the pets already freed, and the third entry is the real pet at 2_1, fetched before
    // its bubble goes.
    scene->m_vecPetModels.clear();
    for (int i = 0; i < 2; ++i) scene->m_vecPetModels.pushBack(Model::create(nullptr, "pig", false, false));
    Model* last = dynamic_cast<Model*>(scene->bubbleAt(2, 1)->sprite->getChildByName("pet"));
    scene->m_vecPetModels.pushBack(last);
    land(scene, 1, 3, BUBBLE_RED);
    driver().stepFrames(2);
    EXPECT_EQ(scene->m_iRescueIndex, 4);
    EXPECT_TRUE(scene->m_bGameOver);
    EXPECT_EQ(scene->m_iGameState, 4);
    // Three freed out of three placed earns three stars, while three freed in
    // TheEndGivesStarsByPetsFreed earns two: freeing every placed pet counts in full.
    EXPECT_EQ(scene->m_iAwardedStars, 3);
}

TEST_F(P006GridTest, TheBoardIsLoweredOnceAfterTheFirstClearingThatLeavesRowFiveLowest) {
    P006* scene = playingScene();
    const Vec2 saved = scene->m_pBubbleLayer->getSavedPosition();
    // The board starts 156 above its saved position, which is three rows of 52. Lowering it uses
    // up those three rows, and the usable rows drop from 12 to 9.
    ASSERT_NEAR(scene->m_pBubbleLayer->getPositionY(), saved.y + 156, 0.01f);

    // Row 6 still taken: no lowering.
    setBoard(scene, {"rr.y", "...g", "...b", "...g", "...b", "...g"});
    land(scene, 1, 3, BUBBLE_RED);
    driver().step(0.8f);
    EXPECT_TRUE(scene->m_bCanLower);
    EXPECT_EQ(scene->m_iMaxRow, 12);
    EXPECT_NEAR(scene->m_pBubbleLayer->getPositionY(), saved.y + 156, 0.01f);

    // Row 5 lowest after the clearing: lowered, rows 1 to 9 usable, ready when it has moved.
    setBoard(scene, {"rr.y", "...g", "...b", "...g", "...b"});
    land(scene, 1, 3, BUBBLE_RED);
    // Two frames are enough to start the move but not to end it, so the state can be seen while
    // the board is still travelling.
    driver().stepFrames(2);
    EXPECT_FALSE(scene->m_bCanLower);
    EXPECT_EQ(scene->m_iMaxRow, 9);
    EXPECT_EQ(scene->m_iGameState, 3) << "ready only when the board has moved";
    driver().step(0.6f);
    EXPECT_EQ(scene->m_iGameState, 1);
    EXPECT_NEAR(scene->m_pBubbleLayer->getPositionY(), saved.y, 0.01f);

    // Never again.
    setBoard(scene, {"rr.y"});
    land(scene, 1, 3, BUBBLE_RED);
    driver().step(0.8f);
    EXPECT_NEAR(scene->m_pBubbleLayer->getPositionY(), saved.y, 0.01f);
    EXPECT_EQ(scene->m_iGameState, 1);
}

TEST_F(P006GridTest, TheEndGivesStarsByPetsFreed) {
    struct Case {
        int rescued;
        int stars;
        bool show;  // the thirty-bubble show, else the lose picture
    };
    const std::vector<Case> cases = {{0, 1, false}, {1, 2, false}, {3, 2, false}, {4, 3, true}, {5, 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rescued << " rescued");
        // The end of the game hides the board and alters the scene for good, so each case needs a
        // scene of its own.
        P006* scene = playingScene();
        scene->m_iRescueIndex = 1 + c.rescued;
        engine::Node* parent = scene->m_pNextBubble->getParent();
        // Counted before the end so that a second gameOver adding its own thirty bubbles would
        // show as sixty.
        const size_t children = parent->getChildrenCount();
        scene->gameOver();
        scene->gameOver();  // a second path in the same frame changes nothing
        EXPECT_EQ(scene->m_iAwardedStars, c.stars);
        EXPECT_FALSE(scene->m_pBubbleLayer->isVisible());
        EXPECT_EQ(parent->getChildrenCount(), children + (c.show ? 30u : 0u));
        EXPECT_EQ(scene->m_pNextBubble->isVisible(), !c.show);
        driver().step(1.5f);
        bool lose = false;
        for (engine::Node* child : scene->getChildren()) {
            auto* sprite = dynamic_cast<KivSprite*>(child);
            lose = lose || (sprite && sprite->getSpriteFileName() == P006::LOSE_PICTURE);
        }
        EXPECT_EQ(lose, !c.show);
        dropScene(scene);
    }
}

TEST_F(P006GridTest, ALevelWithFewerThanFivePetSlotsPlacesWhatItHas) {
    P006* scene = playingScene();
    // Level 2's board with three of its five pet slots taken away.
    int hidden = 0;
    // The pet slots are the visible rainbow pictures in the level's layout; hiding three leaves
    // two.
    for (engine::Node* child : scene->sceneJson->getSubLayer("bubble_map2")->getChildren()) {
        auto* marker = dynamic_cast<KivSprite*>(child);
        if (marker && KivUtils::endWith(marker->getSpriteFileName(), "raibowpop.png") && hidden < 3) {
            marker->setVisible(false);
            ++hidden;
        }
    }
    ASSERT_EQ(hidden, 3);
    engine::Log::clearCaptured();
    scene->addGameBubblesToBubbleLayer(2);
    EXPECT_EQ(scene->m_vecPetModels.size(), 2u);
    int pets = 0;
    for (const auto& entry : scene->m_mapBubbles) pets += entry.second->colour == BUBBLE_PET ? 1 : 0;
    EXPECT_EQ(pets, 2);
    EXPECT_FALSE(errorLines().empty()) << "the broken level is logged";
    // Index 2 means one pet freed of the two placed, index 3 means both. The level must be
    // complete at two, not at five.
    scene->m_iRescueIndex = 2;
    EXPECT_FALSE(scene->isLevelPetsRescue());
    scene->m_iRescueIndex = 3;
    EXPECT_TRUE(scene->isLevelPetsRescue());
}

TEST_F(P006GridTest, APetPlaceScaledToNothingGivesTheBalloonItsOwnSize) {
    P006* scene = playingScene();
    // A balloon scale worked out by dividing by the place's scale would be infinite here, so the
    // test asks for a finite value and then for exactly 1.
    scene->sceneJson->getSubNode("pet001")->setScale(0);
    setBoard(scene, {"r", "P"});
    land(scene, 1, 2, BUBBLE_BOMB);
    driver().stepFrames(2);
    ASSERT_EQ(scene->m_vecRescuedPets.size(), 1u);
    Model* pet = scene->m_vecRescuedPets.at(0);
    KivSprite* balloon = nullptr;
    for (engine::Node* child : pet->getChildren()) {
        auto* sprite = dynamic_cast<KivSprite*>(child);
        if (sprite && sprite->getSpriteFileName().find("ballon") != std::string::npos) balloon = sprite;
    }
    ASSERT_NE(balloon, nullptr);
    EXPECT_TRUE(std::isfinite(balloon->getScaleX()));
    EXPECT_FLOAT_EQ(balloon->getScaleX(), 1.0f);
    driver().step(3.5f);  // the pet's journey ends without trouble
}

TEST_F(P006GridTest, EachSceneMovesToTheNextOfTheSevenLevels) {
    struct Case {
        int before, after;
    };
    // Creating a scene moves the level on by itself, and 7 wraps round to 1. Starting from 0 gives
    // level 1.
    for (const Case& c : std::vector<Case>{{0, 1}, {1, 2}, {6, 7}, {7, 1}}) {
        P006::s_iLevel = c.before;
        engine::Node* scene = P006::createSceneNode(nullptr);
        EXPECT_EQ(P006::s_iLevel, c.after);
        const std::string board = "bubble_map" + std::to_string(c.after);
        EXPECT_EQ(static_cast<P006*>(scene)->m_pBubbleLayer,
                  static_cast<P006*>(scene)->sceneJson->getSubLayer(board.c_str()));
        const std::vector<std::string> names = static_cast<P006*>(scene)->m_vecPetNames;
        // Sorting both lists removes the shuffle, so a name missing or used twice still shows.
        std::vector<std::string> sorted = names, keys = P006::petKeys();
        std::sort(sorted.begin(), sorted.end());
        std::sort(keys.begin(), keys.end());
        EXPECT_EQ(sorted, keys) << "a shuffle of the seven pets";
    }
}

}  // namespace
