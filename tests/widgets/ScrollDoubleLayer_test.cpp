/*
 * Covers the bar with two columns: a column of category icons and a panel of items that folds shut
 * and opens again when the category changes. A click sets the category at once, but its items are
 * loaded when the panel has folded, after which it unfolds. The tests step through that sequence,
 * interrupt it and click too early, and follow its side effects on the ad banner and the texture
 * cache. They share the bar made in SetUp, shown with four categories and none of them open.
 */
#include "widgets/ScrollDoubleLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ItemBarTestSupport.h"
#include "framework/bridge/KivUtils.h"
#include "engine/base/AsyncLockstep.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "framework/nodes/KivScrollLayer.h"

namespace {

using engine::Node;
using engine::Vec2;
using itembartest::ItemBarTest;

// Codes of the calls to the Java side: the first two are counted to see the banner hidden and
// shown, the third is the question the test answers in advance.
constexpr int kHideAds = 13;
constexpr int kShowAds = 12;
constexpr int kAdsVisible = 36;

class ScrollDoubleLayerTest : public ItemBarTest {
protected:
    void SetUp() override {
        ItemBarTest::SetUp();
        // A failed assertion in the base SetUp returns from that function alone, so without this
        // check the bar would be built on a half-prepared scene.
        if (HasFatalFailure()) return;
        KivUtils::s_started = true;
        bar = ScrollDoubleLayer::create(DirectionLeft, scene());
        ASSERT_NE(bar, nullptr);
        // The first argument is the number of keys that follow and has to match them.
        bar->initCategoryIcons(4, 20.0f, "quenna_crown", "quenna_dress", "quenna_shoes", "quenna_socks");
        bar->show(false, 0.0f, false);
        stepFor(0.1f);
    }
    // The icon of category column entry i; null for an empty frame.
    KivSprite* categoryIcon(int i) {
        // An entry's content node is its frame and the icon is the frame's first child; a key
        // without a row leaves the frame childless.
        Node* frame = bar->categoryView->getItems().at(i)->getContentNode();
        return frame->getChildrenCount() ? dynamic_cast<KivSprite*>(frame->getChildren().at(0)) : nullptr;
    }
    // The fold is read from the scale of the items' background: FOLDED_SCALE when shut, 1 when
    // open.
    float foldScale() const { return bar->itemsBg->getScale(); }

    ScrollDoubleLayer* bar = nullptr;
};

TEST_F(ScrollDoubleLayerTest, ItStartsFoldedWithTheColumnAndNoCategoryOpen) {
    EXPECT_FLOAT_EQ(foldScale(), ScrollDoubleLayer::FOLDED_SCALE);
    EXPECT_EQ(bar->selectedCategoryIcon, nullptr);
    EXPECT_TRUE(bar->items.empty());
    ASSERT_EQ(bar->categoryView->getItems().size(), 4u);
    EXPECT_EQ(categoryIcon(0)->getUserString(), "quenna_crown");
    EXPECT_EQ(categoryIcon(0)->getSpriteFileName(), "game/03_minigame/p001/icon/crown.png");
    EXPECT_EQ(categoryIcon(3)->getUserString(), "quenna_socks");
    // The y axis points up, so the first entry has to have the greater y.
    EXPECT_GT(bar->categoryView->getItems().at(0)->getContentNode()->getPositionY(),
              bar->categoryView->getItems().at(1)->getContentNode()->getPositionY())
        << "the first key at the top";
}

TEST_F(ScrollDoubleLayerTest, OpeningACategoryFoldsLoadsItAndUnfolds) {
    forgetSounds();
    EXPECT_TRUE(bar->clickedCategory(categoryIcon(1)));
    // The category changes with the click, before any of its items exist; code that runs during
    // the fold already sees the new key with an empty list.
    EXPECT_EQ(bar->currentCategory, "quenna_dress") << "at once";
    EXPECT_TRUE(KivBase::convertToKivBase(categoryIcon(1)->getParent())->isSelected());
    EXPECT_TRUE(wasPlayed(ScrollDoubleLayer::CATEGORY_SOUND));
    EXPECT_FALSE(bar->clickedCategory(categoryIcon(1))) << "throttled";
    stepFor(0.15f);
    EXPECT_TRUE(bar->items.empty()) << "loaded when folded";
    // At 0.25 s the fold is over: the twelve items are in and the panel has started to grow, still
    // below half its size. At 0.55 s it is fully open.
    stepFor(0.1f);
    EXPECT_EQ(bar->items.size(), 12u);
    EXPECT_LT(foldScale(), 0.5f) << "unfolding";
    stepFor(0.3f);
    EXPECT_FLOAT_EQ(foldScale(), 1.0f);
}

TEST_F(ScrollDoubleLayerTest, TheOpenCategoryOnlyBouncesAndClicksWithin400MsAreDropped) {
    ASSERT_TRUE(bar->clickedCategory(categoryIcon(0)));
    stepFor(0.3f);
    // The refused click leaves no trace: after another 0.3 s the first category is still the open
    // one.
    EXPECT_FALSE(bar->clickedCategory(categoryIcon(2))) << "300 ms later";
    stepFor(0.3f);
    EXPECT_EQ(bar->currentCategory, "quenna_crown");
    const engine::Vector<KivScrollItem*> loaded = bar->items;
    forgetSounds();
    // False here does not mean throttled, as 0.6 s have passed. The category is already open, so
    // the click gives its sound and bounce but loads nothing.
    EXPECT_FALSE(bar->clickedCategory(categoryIcon(0)));
    EXPECT_TRUE(wasPlayed(ScrollDoubleLayer::CATEGORY_SOUND));
    EXPECT_NE(categoryIcon(0)->getActionByTag(HuxActionHelper::TAG_BOUNCE), nullptr);
    stepFor(0.6f);
    EXPECT_EQ(bar->items.at(0), loaded.at(0)) << "not reloaded";
}

TEST_F(ScrollDoubleLayerTest, ALaterCategoryWinsOverASequenceStillRunning) {
    ASSERT_TRUE(bar->clickedCategory(categoryIcon(0)));
    // At 0.1 s the first category is still folding and has not loaded its items, so the second
    // click lands in the middle of its sequence.
    stepFor(0.1f);
    HuxUtils::s_canClickTimeMap.clear();  // past the throttle without waiting
    ASSERT_TRUE(bar->clickedCategory(categoryIcon(3)));
    EXPECT_FALSE(KivBase::convertToKivBase(categoryIcon(0)->getParent())->isSelected());
    stepFor(0.6f);
    EXPECT_EQ(bar->currentCategory, "quenna_socks");
    EXPECT_EQ(bar->items.size(), 8u);
    // Eight items and the right key show that the first sequence did not load its own category on
    // top of the later one.
    EXPECT_EQ(iconAt(bar, 1)->getUserString(), "quenna_socks") << "only the later category was loaded";
    EXPECT_FLOAT_EQ(foldScale(), 1.0f);
}

TEST_F(ScrollDoubleLayerTest, ShoesAndSocksHideTheBannerAndOtherCategoriesBringItBack) {
    // The answer stays "N" for the whole test, so the banner is reported as not visible even after
    // it has been asked to show.
    java.setAnswer(kAdsVisible, "N");
    struct Step {
        int icon;
        int hides;
        int shows;
    };
    // The counts are running totals. Shoes hide once; dress and then crown ask for a show each,
    // since the banner still does not answer as visible; socks hide a second time. The last step
    // leaves bannerHidden set.
    const std::vector<Step> steps = {
        {2, 1, 0},  // shoes
        {1, 1, 1},  // dress: shown again
        {0, 1, 2},  // crown: hidden before, still not visible
        {3, 2, 2},  // socks
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.icon);
        // The steps follow each other without time passing, so the throttle is cleared for each
        // click to count.
        HuxUtils::s_canClickTimeMap.clear();
        ASSERT_TRUE(bar->clickedCategory(categoryIcon(s.icon)));
        EXPECT_EQ(static_cast<int>(java.callsWithCode(kHideAds).size()), s.hides);
        EXPECT_EQ(static_cast<int>(java.callsWithCode(kShowAds).size()), s.shows);
    }
    EXPECT_TRUE(bar->bannerHidden);
}

TEST_F(ScrollDoubleLayerTest, TouchesOpenACategoryByClickOrByADragTowardsTheMiddle) {
    struct Case {
        const char* name;
        Vec2 move;
        bool opens;
    };
    const std::vector<Case> cases = {
        {"a click", {0, 0}, true},
        {"a drag towards the middle", {30, 0}, true},
        {"a drag towards the edge", {-30, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new column drops the selection of the previous case, so an icon found selected below
        // was opened by this touch.
        bar->initCategoryIcons(std::vector<std::string>{"quenna_crown", "quenna_dress"}, 30.0f);
        stepFor(0.5f);
        const Vec2 at = worldCentre(categoryIcon(1));
        touchBegin(0, at);
        frame();
        // A zero move sends no move event at all, which makes it a plain click; the others go in
        // two halves, 15 points and then 30.
        if (c.move != Vec2::ZERO) {
            touchMove(0, at + c.move * 0.5f);
            frame();
            touchMove(0, at + c.move);
            frame();
        }
        touchEnd(0, at + c.move);
        frame();
        EXPECT_EQ(bar->selectedCategoryIcon == categoryIcon(1), c.opens);
    }

    // With the scene's callback set the icons open nothing by themselves.
    bar->initCategoryIcons(std::vector<std::string>{"quenna_crown", "quenna_dress"}, 30.0f);
    stepFor(0.5f);
    std::vector<Node*> asked;
    // The callback takes the place of the built-in opening: it is told the icon, and the selected
    // category stays null.
    bar->categoryClickedCallback = [&asked](Node* icon, KivTouchEvent*) { asked.push_back(icon); };
    tap(worldCentre(categoryIcon(0)));
    frame();
    EXPECT_EQ(asked, (std::vector<Node*>{categoryIcon(0)}));
    EXPECT_EQ(bar->selectedCategoryIcon, nullptr);
}

TEST_F(ScrollDoubleLayerTest, ANewColumnClearsTheSelectionsAndKeysWithoutARowGiveEmptyFrames) {
    ASSERT_TRUE(bar->clickedCategory(categoryIcon(0)));
    stepFor(0.6f);
    // Puts in a selection first, so that the empty list after the new column proves it was
    // cleared.
    bar->setItemIsSelected("quenna_crown", 2, true, nullptr);
    ASSERT_FALSE(bar->selections.empty());
    bar->initCategoryIcons(2, 20.0f, "quenna_hair", "no_such_category");
    EXPECT_TRUE(bar->selections.empty());
    EXPECT_EQ(bar->selectedCategoryIcon, nullptr);
    ASSERT_EQ(bar->categoryView->getItems().size(), 2u);
    EXPECT_NE(categoryIcon(0), nullptr);
    EXPECT_EQ(categoryIcon(1), nullptr);
    // The panel was open at scale 1 and stays so, although no category is selected any more.
    EXPECT_FLOAT_EQ(foldScale(), 1.0f) << "the items bar keeps its scale";
    bar->initCategoryIcons(0, 20.0f);
    EXPECT_TRUE(bar->categoryView->getItems().empty());
}

// A dress change purges the unused textures in the middle of play: the category opened
// finds its pictures decoded during the fold, and the bar keeps its own frames, badge and
// cancel pictures, so loading the category decodes nothing on the main thread.
TEST_F(ScrollDoubleLayerTest, ACategoryOpensWithItsPicturesReadyAndTheBarKeepsItsOwn) {
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // The cache is keyed by full path, so a plain file name has to be resolved before the lookup.
    const auto cached = [&](const std::string& file) { return cache->getTextureForKey(files->fullPathForFilename(file)); };
    const std::vector<std::string> icons = ScrollBaseLayer::itemIconFiles("quenna_dress");
    ASSERT_EQ(icons.size(), 12u);
    // Makes sure the files exist; otherwise a missing texture further down could come from a
    // missing file.
    for (const std::string& file : icons) ASSERT_TRUE(files->isFileExist(file)) << file;
    cache->removeUnusedTextures();
    for (const std::string& file : icons) ASSERT_EQ(cached(file), nullptr) << file << " is not shown yet";

    ASSERT_TRUE(bar->clickedCategory(categoryIcon(1)));
    // The decodes end before the next frame whatever the machine's speed.
    engine::AsyncLockstep::setEnabled(true);
    engine::AsyncLockstep::waitIdle();
    engine::AsyncLockstep::setEnabled(false);
    // One frame hands the finished decodes over, while the panel is still folding and the item
    // list is empty.
    frame();
    EXPECT_EQ(cache->getPendingAsyncCount(), 0u) << "delivered during the fold";
    EXPECT_TRUE(bar->items.empty()) << "still folding";
    // The second purge is the real test: no item shows these pictures yet, so they stay in the
    // cache only if something else holds them.
    cache->removeUnusedTextures();
    std::vector<engine::Texture2D*> ready;
    for (const std::string& file : icons) {
        ready.push_back(cached(file));
        EXPECT_NE(ready.back(), nullptr) << file << " survives the purge";
    }
    for (const char* own : {ScrollBaseLayer::FRAME_PICTURE, ScrollBaseLayer::FRAME_SELECTED_PICTURE,
                            ScrollBaseLayer::BADGE_PICTURE, ScrollBaseLayer::CANCEL_PICTURE,
                            ScrollDoubleLayer::CATEGORY_FRAME_PICTURE,
                            ScrollDoubleLayer::CATEGORY_FRAME_SELECTED_PICTURE})
        EXPECT_NE(cached(own), nullptr) << own << " is the bar's own";

    stepFor(0.6f);
    ASSERT_EQ(bar->items.size(), 12u);
    // Items count from 1 and the file list from 0, so item 1 is compared with ready[0]. The same
    // texture object means that the picture was not decoded again.
    for (int index = 1; index <= 11; ++index)
        EXPECT_EQ(iconAt(bar, index)->getTexture(), ready[index - 1]) << "item " << index << " shows the prefetched picture";
    // Item 12 is the daily gift's: it shows the gift's picture instead.

    // Nothing is held past the bar.
    bar->removeFromParent();
    // The fixture's pointer is cleared because the bar is gone once it leaves the scene.
    bar = nullptr;
    stepFor(0.1f);
    // With the bar removed this purge must drop both an item picture and the bar's own badge,
    // which shows that the hold ends with the bar.
    cache->removeUnusedTextures();
    EXPECT_EQ(cached(icons.front()), nullptr);
    EXPECT_EQ(cached(ScrollBaseLayer::BADGE_PICTURE), nullptr);
}

}  // namespace
