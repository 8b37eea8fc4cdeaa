// The plating step in the running scene: the counts on the decoration bar, spent
// items, stickers by click, the third star, the dish choice, the saved picture and
// the hand-over to the meal scene.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "activities/CommonEat.h"
#include "app/Loading.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "framework/nodes/KivButton.h"
#include "tests/scenes/p012_link/LinkTestSupport.h"
#include "toolkit/DecorationLayer.h"
#include "toolkit/StarProgressBar.h"
#include "widgets/ScrollLayer.h"

using engine::Node;
using engine::Vec2;

namespace {

// The tests call the scene's click handlers directly with a null second argument, so time moves
// only where a test steps the driver. Real strokes appear only in the dragging test.
class Plating : public linktest::LinkTest {
protected:
    // Counts the nodes in the container, so a sticker thrown away still counts until its node has
    // been removed.
    int stickers(P012_005* scene) { return static_cast<int>(scene->m_pDecoLayer->decoContainer->getChildrenCount()); }
    // Items 1 to 12 are decorations and 0 is the cancel item, which throws a sticker away.
    void click(P012_005* scene, int n) {
        scene->onDecoClickEnd(icon(scene->m_pDecoScroll, n), nullptr);
        driver().stepFrames(1);
    }
    // The spent state is read from the picture the icon shows, so it checks what the player sees
    // and not the counter behind it.
    static bool spent(KivSprite* icon) { return icon->getSpriteFileName().find("_ss.png") != std::string::npos; }
    static std::string picturePath() { return engine::FileUtils::getInstance()->getWritablePath() + P012_005::PICTURE_FILE; }
};

TEST_F(Plating, WithoutALinkGameEveryItemHasTen) {
    P012_005* scene = openPlating();
    for (int n = 1; n <= 12; ++n) {
        EXPECT_EQ(scene->decoNumOf(n), 10) << n;
        EXPECT_FALSE(spent(icon(scene->m_pDecoScroll, n))) << n;
    }
    EXPECT_EQ(scene->m_pStarProgress->getLitCount(), 2);
    // No counter outside the twelve items.
    for (int n : {0, 13, -1}) EXPECT_EQ(scene->decoNumOf(n), -1) << n;
    // A tag just past the last item must change none of the twelve counters.
    auto* stray = KivSprite::create();
    stray->setUserTag(13);
    scene->reduceDecoNum(stray);
    for (int n = 1; n <= 12; ++n) EXPECT_EQ(scene->decoNumOf(n), 10) << n;
}

TEST_F(Plating, TheCollectedCountsLimitTheStickers) {
    // Entry n - 1 belongs to item n: item 2 starts with 1, item 3 with 3 and item 12 with 2. It
    // has to be set before openPlating, since the scene takes its counts from it.
    P012_005::s_vecTagData = {0, 1, 3, 0, 0, 0, 0, 0, 0, 0, 0, 2};
    P012_005* scene = openPlating();
    // A separate copy, so the expectations don't depend on what the scene does with the static
    // vector.
    const std::vector<int> shown = {0, 1, 3, 0, 0, 0, 0, 0, 0, 0, 0, 2};
    for (int n = 1; n <= 12; ++n) {
        EXPECT_EQ(scene->decoNumOf(n), shown[static_cast<size_t>(n - 1)]) << n;
        // Compares both ways: a count of 0 must show the spent picture, and any other count must
        // not.
        EXPECT_EQ(spent(icon(scene->m_pDecoScroll, n)), shown[static_cast<size_t>(n - 1)] == 0) << n;
    }
    // A spent item refuses its touch.
    EXPECT_FALSE(scene->onDecoTouchBegin(icon(scene->m_pDecoScroll, 1), nullptr));
    // One left: used once, then spent.
    click(scene, 2);
    EXPECT_EQ(stickers(scene), 1);
    EXPECT_EQ(scene->decoNumOf(2), 0);
    EXPECT_TRUE(spent(icon(scene->m_pDecoScroll, 2)));
    EXPECT_FALSE(scene->onDecoTouchBegin(icon(scene->m_pDecoScroll, 2), nullptr));
    // Throwing a sticker away gives nothing back.
    click(scene, 3);
    EXPECT_EQ(scene->decoNumOf(3), 2);
    // Stickers of items 2 and 3 are on the plate here; whichever one goes, neither counter may
    // rise.
    click(scene, 0);
    EXPECT_EQ(scene->decoNumOf(3), 2);
    EXPECT_EQ(scene->decoNumOf(2), 0);
}

TEST_F(Plating, AFullPlateKeepsTheCountOfTheClickedItem) {
    P012_005* scene = openPlating();
    scene->m_pDecoLayer->setMaxDecorations(1, nullptr);
    click(scene, 4);
    EXPECT_EQ(scene->decoNumOf(4), 9);
    // The plate already holds its one sticker, so this click adds nothing. The count may fall only
    // for a sticker that was really added: 10 to 9 on the first click, still 9 after the second.
    click(scene, 4);
    EXPECT_EQ(stickers(scene), 1);
    EXPECT_EQ(scene->decoNumOf(4), 9) << "no sticker was added";
}

// A link game that collected nothing leaves every item spent: the plain dish is served.
struct CountsCase {
    std::vector<int> counts;
    // Whether the next button is shown and enabled after the bar change with no sticker placed.
    // One item left anywhere is enough to make it wait.
    bool nextAtOnce;
};

class PlatingWithoutStickers : public Plating, public ::testing::WithParamInterface<CountsCase> {};

TEST_P(PlatingWithoutStickers, WithNoStickerToPlaceTheNextButtonShowsOnceTheDecorationBarIsIn) {
    P012_005::s_vecTagData = GetParam().counts;
    P012_005* scene = openPlating();
    driver().step(1.5f);
    scene->onPlateClickEnd(icon(scene->m_pPlateScroll, 3), nullptr);
    driver().step(0.6f);
    scene->nextButtonClicked(scene->nextButton, nullptr);
    driver().step(1.5f);
    ASSERT_EQ(scene->m_iStep, 1);
    EXPECT_EQ(scene->nextButton->getUserString() == PBase::MARK_VISIBLE && scene->nextButton->isEnabled(),
              GetParam().nextAtOnce);
    // With an item left the button is still held back, so the step to the meal is tried only with
    // all counts at 0.
    if (!GetParam().nextAtOnce) return;
    scene->nextButtonClicked(scene->nextButton, nullptr);
    driver().step(3.2f);
    EXPECT_TRUE(Loading::s_isLoading) << "on to the meal";
}

INSTANTIATE_TEST_SUITE_P(Counts, PlatingWithoutStickers,
                         ::testing::Values(CountsCase{std::vector<int>(12, 0), true},
                                           CountsCase{{0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}, false}));

// A dish dragged onto the plate lands just after the next button took the dish bar away:
// the next button shows again, and the camera button moves aside for it.
TEST_F(Plating, ADishLandingAsTheDishBarLeavesLeavesTheNextButtonShownAndUncovered) {
    P012_005* scene = openPlating();
    driver().step(1.5f);
    scene->onPlateClickEnd(icon(scene->m_pPlateScroll, 2), nullptr);
    driver().step(0.6f);
    scene->nextButtonClicked(scene->nextButton, nullptr);
    // Only a few frames pass, so the second dish arrives while the bar change is still running.
    // After a longer wait m_pPlateScroll would be null and there would be no icon to click.
    driver().stepFrames(3);
    scene->onPlateClickEnd(icon(scene->m_pPlateScroll, 3), nullptr);
    driver().step(1.5f);
    ASSERT_EQ(scene->m_iStep, 1);
    EXPECT_TRUE(scene->nextButton->isVisible());
    // Opacity is checked as well, because a node can be visible and yet faded out.
    EXPECT_EQ(scene->nextButton->getOpacity(), 255);
    EXPECT_TRUE(scene->nextButton->isEnabled());
    const Vec2 next = world(scene->nextButton);
    const Vec2 camera = world(scene->cameraButton);
    EXPECT_GT(next.distance(camera), 100.0f) << "the camera button lies over the next button";
}

TEST_F(Plating, TheTenthStickerLightsTheThirdStarOnce) {
    P012_005* scene = openPlating();
    // Items 1, 2 and 3 are each used three times, which leaves nine stickers and no item near its
    // limit.
    for (int i = 0; i < 9; ++i) click(scene, 1 + i % 3);
    EXPECT_EQ(scene->m_pStarProgress->getLitCount(), 2);
    EXPECT_FALSE(scene->m_bStarLit);
    click(scene, 0);
    EXPECT_EQ(scene->m_pStarProgress->getLitCount(), 2) << "never through the cancel item";
    driver().step(2.5f);  // the thrown sticker has gone
    // This is the tenth click on a decoration but only the ninth sticker on the plate, as one was
    // thrown away. The star must follow the stickers present, not the clicks made.
    click(scene, 5);
    EXPECT_EQ(stickers(scene), 9);
    EXPECT_EQ(scene->m_pStarProgress->getLitCount(), 2) << "nine on the plate";
    click(scene, 6);
    EXPECT_TRUE(scene->m_bStarLit);
    EXPECT_EQ(scene->m_pStarProgress->getLitCount(), 3);
    // An eleventh sticker must leave the lit count at 3.
    click(scene, 7);
    EXPECT_EQ(scene->m_pStarProgress->getLitCount(), 3);
}

TEST_F(Plating, ADishClickPutsThatDishOnThePlateAndShowsNext) {
    P012_005* scene = openPlating();
    EXPECT_FALSE(scene->nextButton->isVisible() && scene->nextButton->getUserString() == PBase::MARK_VISIBLE);
    scene->onPlateClickEnd(icon(scene->m_pPlateScroll, 4), nullptr);
    driver().step(0.6f);
    EXPECT_EQ(P012_005::chosenDish(), 4);
    EXPECT_EQ(scene->m_pPlate->getSpriteFileName().find("game/03_minigame/p012/dish/004.png") != std::string::npos, true)
        << scene->m_pPlate->getSpriteFileName();
    EXPECT_EQ(scene->nextButton->getUserString(), PBase::MARK_VISIBLE);
}

TEST_F(Plating, DraggedDishesAndStickersCountOnlyWhereTheyLand) {
    P012_005* scene = openPlating();
    driver().step(4.0f);
    const Vec2 plateCentre = centre(scene->m_pPlate);
    // Drags an item out of its bar to a point, then waits a second for it to land or fly back. The
    // item's user data holds the dragged node meanwhile and must be null again afterwards.
    auto dragOut = [this](ScrollBaseLayer* bar, int index, const Vec2& to) {
        KivSprite* item = icon(bar, index);
        ASSERT_NE(item, nullptr) << index;
        const Vec2 start = centre(item);
        stroke({start, start + Vec2(-40, 0), to}, 8);
        driver().step(1.0f);
        EXPECT_EQ(item->getUserData(), nullptr) << "the dragged node of item " << index << " is left over";
    };
    // A dish dropped beside the plate flies back; on the plate it is chosen.
    scene->onPlateClickEnd(icon(scene->m_pPlateScroll, 4), nullptr);
    dragOut(scene->m_pPlateScroll, 2, Vec2(60, 100));
    EXPECT_EQ(P012_005::chosenDish(), 4);
    dragOut(scene->m_pPlateScroll, 2, plateCentre);
    EXPECT_EQ(P012_005::chosenDish(), 2);
    EXPECT_NE(scene->m_pPlate->getSpriteFileName().find("dish/002.png"), std::string::npos);
    scene->nextButtonClicked(scene->nextButton, nullptr);
    driver().step(4.0f);
    ASSERT_EQ(scene->m_iStep, 1);
    // A sticker dropped off the plate keeps its count; on the plate it lowers it.
    dragOut(scene->m_pDecoScroll, 1, Vec2(60, 100));
    EXPECT_EQ(scene->decoNumOf(1), 10);
    EXPECT_EQ(stickers(scene), 0);
    // plateCentre was measured before the bars changed, so this relies on the plate staying in
    // place between the two steps.
    dragOut(scene->m_pDecoScroll, 1, plateCentre);
    EXPECT_EQ(scene->decoNumOf(1), 9);
    EXPECT_EQ(stickers(scene), 1);
}

TEST_F(Plating, ThePictureShowsTheDecoratedPlateWithATransparentBorder) {
    // A picture left from before is never taken for this one.
    {
        engine::Image old;
        // Small and fully opaque, so if this file were left in place both the size and the
        // transparent corner checks below would fail.
        ASSERT_TRUE(old.initWithColor(8, 8, 10, 200, 10, 255));
        ASSERT_TRUE(old.saveToFile(picturePath(), false));
    }
    P012_005* scene = openPlating();
    driver().step(1.0f);
    for (int i = 0; i < 6; ++i) click(scene, 1 + i);
    ASSERT_TRUE(scene->saveDumplingRender());
    engine::Image picture;
    ASSERT_TRUE(picture.initWithImageFile(picturePath()));
    const engine::Size size = P012_005::renderSizeOf(scene->m_pPlate->getContentSize(), 1.5f);
    ASSERT_EQ(picture.getWidth(), static_cast<int>(size.width));
    ASSERT_EQ(picture.getHeight(), static_cast<int>(size.height));
    const unsigned char* p = picture.getData();
    const int w = picture.getWidth();
    const int h = picture.getHeight();
    // Four bytes a pixel with alpha last: in a picture 100 wide, pixel (2, 1) has its alpha at
    // (100 + 2) * 4 + 3 = 411.
    auto alpha = [&](int x, int y) { return p[(static_cast<size_t>(y) * w + x) * 4 + 3]; };
    EXPECT_EQ(alpha(0, 0), 0);
    EXPECT_EQ(alpha(w - 1, h - 1), 0);
    EXPECT_EQ(alpha(w / 2, 2), 0) << "the border above the plate";
    EXPECT_EQ(alpha(w / 2, h / 2), 255);
    std::set<uint32_t> colours;
    // Only the middle half of each axis is sampled, which keeps the transparent border out of the
    // colour count.
    for (int y = h / 4; y < 3 * h / 4; ++y)
        for (int x = w / 4; x < 3 * w / 4; ++x) {
            uint32_t c = 0;
            std::memcpy(&c, p + (static_cast<size_t>(y) * w + x) * 4, 4);
            colours.insert(c);
        }
    EXPECT_GT(colours.size(), 4u) << "the plate is one flat colour";
    // The plate is back where it was.
    EXPECT_FLOAT_EQ(scene->m_pPlate->getScale(), 1.0f);
}

TEST_F(Plating, TheTwoNextClicksChangeTheBarsThenHandTheDishToTheMeal) {
    P012_005* scene = openPlating();
    driver().step(1.5f);
    scene->onPlateClickEnd(icon(scene->m_pPlateScroll, 2), nullptr);
    driver().step(0.6f);
    scene->nextButtonClicked(scene->nextButton, nullptr);
    // The click only starts the bar change; the step number follows within the next 0.7 seconds.
    EXPECT_EQ(scene->m_iStep, 0);
    driver().step(0.7f);
    EXPECT_EQ(scene->m_iStep, 1);
    EXPECT_EQ(scene->m_pPlateScroll, nullptr);
    // Ten stickers over four items, enough for the third star that the meal is expected to receive
    // below.
    for (int i = 0; i < 10; ++i) click(scene, 1 + i % 4);
    scene->nextButtonClicked(scene->nextButton, nullptr);
    // No frame is stepped after the click, so the picture must be written within the click handler
    // itself.
    EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(picturePath()));
    driver().step(2.5f);
    // The hand-over has a delay: not yet after 2.5 seconds, but loading by 3.1.
    EXPECT_FALSE(Loading::s_isLoading);
    driver().step(0.6f);
    EXPECT_TRUE(Loading::s_isLoading);
    EXPECT_EQ(CommonEat::s_iFromGame, GAME_P012);
    EXPECT_EQ(CommonEat::s_iStarNum, 3);
    // The extra value is the number of the dish chosen above.
    EXPECT_EQ(CommonEat::s_iExtraValue, 2);
}

}  // namespace
