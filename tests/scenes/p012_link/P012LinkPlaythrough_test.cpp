// The dumpling chain's link game and plating played from the main map: the tutorial
// wave, the timed waves until the countdown ends, a dish and stickers from the counts
// collected, the saved picture, then the meal scene and its star dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "activities/CommonEat.h"
#include "app/DataManager.h"
#include "app/Loading.h"
#include "app/MainEvents.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/platform/UserDefault.h"
#include "framework/nodes/KivButton.h"
#include "tests/scenes/p012/P012PlaySupport.h"
#include "tests/scenes/p012_link/LinkTestSupport.h"
#include "toolkit/DecorationLayer.h"
#include "toolkit/StarProgressBar.h"
#include "widgets/Model.h"
#include "widgets/ScrollLayer.h"

using engine::Node;
using engine::Vec2;

namespace {

// Both tests share the stretch from the link game to the map and differ in how they reach it: one
// jumps straight to the link game, the other plays the earlier steps first.
class P012LinkPlaythrough : public p012test::P012ChainTest {
protected:
    KivSprite* guestIcon(CommonEat* scene, int index) {
        for (KivScrollItem* item : scene->guestBar->items) {
            Node* frameNode = item->getContentNode();
            // The number is read from the frame around the icon, not from the icon as in the dish
            // and sticker bars. Without a match the result is null.
            if (frameNode && static_cast<int>(KivBase::convertToKivBase(frameNode)->getUserTag()) == index)
                return dynamic_cast<KivSprite*>(frameNode->getChildByName(ScrollBaseLayer::ICON_NAME));
        }
        return nullptr;
    }
    // Drags like a hand: a hold of 0.3 seconds, then twelve equal moves, the sixth halfway and the
    // twelfth exactly on the target. One more frame passes before the lift, so the last move is
    // handled first.
    void carry(const Vec2& from, const Vec2& to) {
        touchBegin(0, from);
        driver().step(0.3f);
        for (int i = 1; i <= 12; ++i) {
            driver().stepFrames(1);
            touchMove(0, from.lerp(to, i / 12.0f));
        }
        driver().stepFrames(1);
        touchEnd(0, to);
        driver().stepFrames(1);
    }
    bool nextShown(PBase* scene) const {
        // The mark alone is not enough: a button still fading in is marked visible but has not
        // reached full opacity.
        return scene->nextButton != nullptr && scene->nextButton->getUserString() == PBase::MARK_VISIBLE &&
               scene->nextButton->getOpacity() == 255;
    }
    // From the running link game (25) through the plating (24) and the meal to its star
    // dialog, and back on the map with the stars added.
    void playLinkAndPlatingToTheStars(int starsBefore) {
        // One path serves two checks: the picture written by the plating step is loaded from it,
        // and the meal's plates must name it as their sprite file.
        const std::string picture = engine::FileUtils::getInstance()->getWritablePath() + P012_005::PICTURE_FILE;
        P012_006* game = running<P012_006>();
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(P012_005::s_vecTagData, std::vector<int>(12, 0));
        driver().step(2.0f);
        screenshot("link_01_tutorial");

        // The tutorial: one stroke across its four decorations, by their names.
        std::vector<Vec2> path;
        // The world places are kept rather than the nodes, because the collected decorations may
        // be gone when the finger is lifted at the last place.
        for (const char* name : {"2", "5", "8", "11"}) {
            Node* deco = driver().find(name);
            ASSERT_NE(deco, nullptr) << name;
            path.push_back(world(deco));
        }
        // The finger stays down, so the rings are still there for the screenshot and the
        // collection happens before the lift.
        stroke(path, 3, false);
        screenshot("link_02_rings");
        driver().step(1.5f);
        touchEnd(0, path.back());
        driver().stepFrames(1);
        EXPECT_FALSE(P012_006::s_bShowNoviceTips);
        EXPECT_EQ(game->sceneJson->getSubLabel("count")->getString(), "4");

        // The timed game: every wave stroked once it flies high, until the countdown ends.
        ASSERT_TRUE(driver().stepUntil([game] { return game->m_bTimerRunning; }, "the countdown", 3)) << driver().lastError();
        bool shot = false;
        const std::string gameName = Common::getGameName(GAME_P012_006);
        // The scene comparison comes first: once another scene runs, the loop stops without
        // reading the game through its old pointer.
        while (running<P012_006>() == game && !game->m_bGameOver) {
            // The empty check is needed because all_of is true for an empty list. Asking for
            // unringed decorations keeps a wave that has just been stroked from being stroked
            // again while it is being collected.
            const bool high = !game->m_vecDecorations.empty() &&
                              std::all_of(game->m_vecDecorations.begin(), game->m_vecDecorations.end(),
                                          [](KivSprite* d) { return d->getPositionY() > 350 && !P012_006::isRinged(d); });
            if (!high) {
                // Time moves only when frames are stepped; without this the loop would wait
                // forever for the same wave.
                driver().stepFrames(2);
                continue;
            }
            std::vector<Vec2> wave;
            for (KivSprite* d : game->m_vecDecorations) wave.push_back(world(d));
            // Held down until the first wave's screenshot is taken, as lifting may change the
            // rings.
            stroke(wave, 2, false);
            if (!shot) {
                screenshot("link_03_wave");
                shot = true;
            }
            touchEnd(0, wave.back());
            driver().stepFrames(1);
        }
        // The plating step, as the countdown's end asks for it, with the counts of every decoration
        // collected (a flight into the pot at the end still counts).
        ASSERT_TRUE(driver().waitScene(Common::getGameName(GAME_P012_005), 20)) << driver().lastError();
        P012_005* plate = running<P012_005>();
        ASSERT_NE(plate, nullptr);
        // A copy, so the comparison below uses the counts as they were handed over.
        const std::vector<int> counts = P012_005::s_vecTagData;
        // The tutorial alone gives 4, so a higher sum proves that the timed waves added something.
        EXPECT_GT(std::accumulate(counts.begin(), counts.end(), 0), 4);
        for (int n = 1; n <= 12; ++n) EXPECT_EQ(plate->decoNumOf(n), counts[static_cast<size_t>(n - 1)]) << n;
        // The bar comes in with its demonstration scroll.
        driver().step(4.0f);
        screenshot("plate_01_dishes");
        // The tap has to reach both the stored choice and the plate's picture: item 2 must give
        // dish 2 and the file 002.png.
        ASSERT_TRUE(tapItem(plate->m_pPlateScroll, 2));
        EXPECT_EQ(P012_005::chosenDish(), 2) << centre(icon(plate->m_pPlateScroll, 2)).x << " "
                                             << centre(icon(plate->m_pPlateScroll, 2)).y;
        EXPECT_EQ(plate->m_pPlate->getSpriteFileName().find("dish/002.png") != std::string::npos, true);
        ASSERT_TRUE(driver().stepUntil([&] { return nextShown(plate); }, "the next button", 3)) << driver().lastError();
        screenshot("plate_02_dish");
        driver().tapAt(centre(plate->nextButton));
        // The same scene goes on to its second step, so the wait looks at the step number and not
        // for a new scene.
        ASSERT_TRUE(driver().stepUntil([plate] { return plate->m_iStep == 1; }, "the decoration bar", 3))
            << driver().lastError();
        driver().step(4.0f);
        screenshot("plate_03_stickers");

        // Stickers from the items in view while their counts last.
        int placed = 0;
        // Each round places at most one sticker of each kind, and the limit of ten holds inside a
        // round too. With counts of 3 for one kind and 1 for another, the rounds place 2, 1 and 1,
        // and the fourth places none and ends the loop.
        for (int round = 0; round < 12 && placed < 10; ++round) {
            bool any = false;
            for (int n = 1; n <= 12 && placed < 10; ++n) {
                KivSprite* item = icon(plate->m_pDecoScroll, n);
                const Vec2 c = centre(item);
                // Items that have run out, or whose centre is near or beyond the top or bottom
                // edge, are passed over, since a tap there would place nothing to count.
                if (plate->decoNumOf(n) <= 0 || c.y < 60 || c.y > 708) continue;
                // Read before the tap, so that the check can demand a drop of exactly one.
                const int before = plate->decoNumOf(n);
                driver().tapAt(c);
                driver().step(0.6f);
                EXPECT_EQ(plate->decoNumOf(n), before - 1) << n;
                ++placed;
                any = true;
            }
            if (!any) break;
        }
        ASSERT_GT(placed, 0);
        // Every counted tap must have left exactly one sticker on the plate.
        EXPECT_EQ(static_cast<int>(plate->m_pDecoLayer->decoContainer->getChildrenCount()), placed);
        // The tenth sticker brings the third star. Fewer keep the two stars, so the expectation
        // follows what the collected counts allowed.
        const int stars = placed >= 10 ? 3 : 2;
        EXPECT_EQ(plate->m_pStarProgress->getLitCount(), stars);
        ASSERT_TRUE(driver().stepUntil([&] { return nextShown(plate); }, "the next button", 3)) << driver().lastError();
        screenshot("plate_04_decorated");
        driver().tapAt(centre(plate->nextButton));
        // The picture is read from disk right after these two frames, so it must have been written
        // by then, before the meal scene loads.
        driver().stepFrames(2);
        engine::Image dish;
        ASSERT_TRUE(dish.initWithImageFile(picture));
        // The width follows the rule of the picture table, a quarter of the plate times 1.5, so a
        // plate 440 wide gives 165.
        EXPECT_EQ(dish.getWidth(), static_cast<int>(P012_005::renderSizeOf(plate->m_pPlate->getContentSize(), 1.5f).width));

        // The meal scene eats that picture.
        ASSERT_TRUE(driver().waitScene(Common::getGameName(GAME_COMMON_EAT), 25)) << driver().lastError();
        auto* meal = running<CommonEat>();
        ASSERT_NE(meal, nullptr);
        // The stars earned at the plating must arrive in the meal unchanged; the same number is
        // checked again in the star event and in the total.
        EXPECT_EQ(meal->starProgressBar->getLitCount(), stars);
        ASSERT_TRUE(driver().stepUntil([meal] { return meal->guestOn(CommonEat::HEROINE_SEAT) != nullptr; },
                                       "the heroine at the table", 8));
        driver().step(2.0f);
        // The bar slides in, so the tap waits until both icons have their centres below 700.
        ASSERT_TRUE(driver().stepUntil(
            [&] { return centre(guestIcon(meal, 1)).y < 700.0f && centre(guestIcon(meal, 3)).y < 700.0f; },
            "the bar's first items in view", 8));
        driver().step(0.5f);
        driver().tapAt(centre(guestIcon(meal, 1)));
        driver().step(0.5f);
        // Fatal, because the loop below asks for the mouth of the guest at seat 1.
        ASSERT_NE(meal->guestOn(1), nullptr);
        for (int seat : {1, 2}) {
            // Seats count from 1 and the dishes from 0, so seat 1 eats from entry 0.
            KivSprite* food = meal->dishes[static_cast<size_t>(seat - 1)];
            ASSERT_TRUE(driver().stepUntil([food] { return food->isVisible(); }, "the plate at the seat", 3)) << seat;
            EXPECT_EQ(food->getSpriteFileName(), picture);
            // The plate is let go 30 to the right of the mouth and 30 below it, not exactly on it.
            // The mouth is looked up for each seat just before the carry.
            carry(world(food), meal->mouthOf(meal->guestOn(seat)) + Vec2(30.0f, -30.0f));
        }
        ASSERT_TRUE(driver().stepUntil([meal] { return meal->nextButton->isVisible(); }, "the meal's next button", 5));
        driver().step(0.6f);
        screenshot("meal_01_eaten");
        driver().tapAt(centre(meal->nextButton));
        ASSERT_TRUE(waitStarDialog()) << driver().lastError();
        // The stars are credited to the whole chain, not to the link game or the plating as games
        // of their own.
        EXPECT_EQ(MainEvents::getStarEvent().game, GAME_P012);
        EXPECT_EQ(MainEvents::getStarEvent().stars, stars);
        // Exactly one finish is expected, so the saved data must hold no earlier finish when the
        // test starts.
        EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("p012_finish_times", 0), 1);
        ASSERT_TRUE(backOnMap()) << driver().lastError();
        EXPECT_EQ(DataManager::getTotalStars(), starsBefore + stars);
        screenshot("map_back");
        const std::vector<std::string> errors = errorLines();
        // The streamed message is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(errors.empty()) << errors.front();
    }
};

TEST_F(P012LinkPlaythrough, FromTheOvenThroughTheLinkGameAndThePlatingToTheMeal) {
    ASSERT_TRUE(reachMainMap()) << driver().lastError();
    // Taken on the map before any play, as the final check expects this number plus the stars of
    // this run.
    const int starsBefore = DataManager::getTotalStars();
    // As the oven scene hands over.
    Loading::gotoScene(GAME_P012_006, nullptr);
    ASSERT_TRUE(driver().waitScene(Common::getGameName(GAME_P012_006), 20)) << driver().lastError();
    playLinkAndPlatingToTheStars(starsBefore);
}

// The whole chain as a child plays it: room 12 from the map, every step, the meal and its stars.
TEST_F(P012LinkPlaythrough, TheWholeChainFromTheMapThroughEveryStepToTheMealAndItsStars) {
    ASSERT_TRUE(reachMainMap()) << driver().lastError();
    const int starsBefore = DataManager::getTotalStars();
    playPumpkinToTheFilling(starsBefore);
    // A fatal failure inside a helper returns from that helper only. Without this check the test
    // would go on in a scene that was never reached.
    if (HasFatalFailure()) return;
    driver().step(3.5f);
    auto* filling = running<P012_002>();
    ASSERT_NE(filling, nullptr);
    playFillingFoldingAndOven(filling);
    // The same stop is needed here, before the link game is expected to be running.
    if (HasFatalFailure()) return;
    playLinkAndPlatingToTheStars(starsBefore);
}

}  // namespace
