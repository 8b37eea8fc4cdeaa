/*
 * Loads item bars from the real catalogue and compares their items, states, selections and
 * removals with expected tables. Tests get a shown bar from the fixture, act on it directly, then
 * flatten its items view into index lists, so that one comparison covers order, gaps and
 * duplicates at once. The bar's own list, the view's list, the stored selections and the removed
 * keys are separate state, and much of what is checked is which of them a call changes. Changes
 * that slide need simulated time stepped before they are read, while the others are read at once.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "ItemBarTestSupport.h"
#include "engine/2d/Label.h"
#include "engine/platform/Image.h"

namespace {

using engine::Node;
using engine::Vec2;
using itembartest::ItemBarTest;

class ScrollBaseLayerItemsTest : public ItemBarTest {
protected:
    // The category is marked as demoed before the bar is shown, so whatever runs on showing
    // already finds the mark.
    ScrollLayer* bar(const std::string& category, _eDirection side = DirectionLeft) {
        HuxActionHelper::s_demoMap[category] = HuxActionHelper::DEMOED_MARK;
        return shownBar(side, category);
    }
    // Gives the item indexes in view order, read from each icon's user tag. Hidden items count
    // too, so an item that keeps its slot after a removal is still listed here.
    static std::vector<int> viewIndexes(ScrollBaseLayer* b) {
        std::vector<int> out;
        for (KivScrollItem* item : b->itemsView->getItems())
            out.push_back(static_cast<int>(item->getContentBase()->getUserTag()));
        return out;
    }
    // The same list without the items whose content node is hidden. Comparing it with viewIndexes
    // tells an item hidden in its slot from one taken out of the view.
    static std::vector<int> visibleIndexes(ScrollBaseLayer* b) {
        std::vector<int> out;
        for (KivScrollItem* item : b->itemsView->getItems())
            if (item->getContentNode()->isVisible())
                out.push_back(static_cast<int>(item->getContentBase()->getUserTag()));
        return out;
    }
    // Looks the group up with find, since operator[] would add an entry to the bar under test. An
    // absent group and an emptied one both come back as an empty list.
    static std::vector<std::string> selected(ScrollBaseLayer* b, const std::string& group) {
        auto it = b->selections.find(group);
        return it == b->selections.end() ? std::vector<std::string>{} : it->second;
    }
    // Puts a small plain picture under the writable path, making its folder first from everything
    // before the last slash. A failed save is recorded as a failure but returns only from this
    // helper, so the calling test goes on.
    void writePng(const std::string& name) {
        const std::string path = writablePath() + name;
        engine::FileUtils::getInstance()->createDirectory(path.substr(0, path.rfind('/')));
        engine::Image image;
        image.initWithColor(40, 40, 255, 255, 255, 255);
        ASSERT_TRUE(image.saveToFile(path, false));
    }
};

// Every category of the catalogue loaded in a bar, against the tables: the item
// count, whether a cancel item comes first, and the locked items with the
// look of their state (a fresh progress store: nothing is got yet).
TEST_F(ScrollBaseLayerItemsTest, EveryCategoryLoadsItsItemsWithTheirStates) {
    // One row of expectations. The count leaves out the cancel item, and an index found in none of
    // the three containers is expected to be free: quenna_dress has 12 items, of which 3, 6 and 9
    // cost stars, 12 is a daily gift and the other eight are free.
    struct Case {
        const char* category;
        int count;
        bool cancel;
        std::map<int, int> stars;  // index: price
        std::set<int> daily;
        std::set<int> won;
    };
    // Indexes 11 to 30 of p005_npc are won in mini games, which leaves 1 to 10 free.
    std::set<int> monsters;
    for (int i = 11; i <= 30; ++i) monsters.insert(i);
    const std::vector<Case> cases = {
        {"fguest_crown", 9, false, {{7, 3}, {9, 3}}, {}, {}},
        {"fguest_dress", 11, false, {{9, 5}, {11, 7}}, {}, {}},
        {"fguest_mask", 9, false, {{7, 3}, {9, 3}}, {}, {}},
        {"fguest_socks", 6, false, {{4, 3}, {6, 3}}, {}, {}},
        {"fguest_shoes", 9, false, {{7, 3}, {9, 4}}, {}, {}},
        {"mguest_crown", 4, false, {{4, 3}}, {}, {}},
        {"mguest_dress", 4, false, {{4, 5}}, {}, {}},
        {"mguest_mask", 4, false, {{4, 3}}, {}, {}},
        {"mguest_shoes", 4, false, {{4, 3}}, {}, {}},
        {"quenna_crown", 12, false, {{3, 3}, {6, 3}, {9, 3}}, {}, {}},
        {"quenna_dress", 12, false, {{3, 5}, {6, 7}, {9, 8}}, {12}, {}},
        {"quenna_hair", 15, false, {{3, 3}, {6, 4}, {9, 4}, {12, 5}}, {15}, {}},
        {"quenna_shoes", 9, false, {{3, 3}, {6, 3}}, {9}, {}},
        {"quenna_socks", 8, false, {{3, 3}, {6, 3}}, {}, {}},
        {"quenna_mask", 9, false, {{3, 3}, {6, 4}}, {}, {}},
        {"p010_roller", 4, false, {}, {}, {}},
        {"p010_grow", 10, false, {{9, 3}, {10, 5}}, {}, {}},
        {"p010_star", 5, false, {{4, 3}, {5, 3}}, {}, {}},
        {"p010_wangguan", 10, false, {{8, 3}, {10, 3}}, {}, {}},
        {"common_eat", 19, false, {}, {}, {}},
        {"p003_bead", 7, false, {{3, 3}, {6, 3}}, {}, {}},
        {"p004_bead", 7, false, {{5, 3}, {7, 3}}, {}, {}},
        {"p004_diamond", 8, false, {{6, 3}, {8, 3}}, {}, {}},
        {"p005_bg", 5, false, {{4, 5}}, {}, {}},
        {"p005_light", 4, true, {{3, 3}}, {}, {}},
        {"p005_sofa", 4, true, {{3, 4}}, {}, {}},
        {"p005_floor", 4, true, {{3, 4}}, {}, {}},
        {"p005_carpet", 4, true, {{3, 3}}, {}, {}},
        {"p005_npc", 30, false, {}, {}, monsters},
        {"p005_frame", 9, false, {{3, 3}, {6, 3}}, {}, {}},
        {"p005_toys", 8, true, {{3, 3}, {6, 3}}, {}, {}},
        {"p008_clean", 8, false, {}, {}, {}},
        {"p005_particle", 4, false, {{3, 4}}, {}, {}},
        {"p005_paster", 22, true, {{3, 3}, {6, 3}, {10, 3}, {13, 3}, {17, 3}, {20, 3}}, {}, {}},
        {"p011_deco", 16, true, {{12, 3}, {14, 3}, {16, 3}}, {}, {}},
        {"p012_plate", 7, false, {{3, 3}, {6, 5}}, {}, {}},
        {"p012_deco", 12, true, {}, {}, {}},
    };
    // Drops earlier log lines, so that the scan at the end sees only what these loads wrote.
    engine::Log::clearCaptured();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        ScrollLayer* b = bar(c.category);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->currentCategory, c.category);
        // The cancel item comes on top of the count: p005_toys has 8 items and a cancel item, so
        // the bar holds 9.
        ASSERT_EQ(static_cast<int>(b->items.size()), c.count + (c.cancel ? 1 : 0));
        // The cancel item takes index 0 instead of shifting the others, so the last index equals
        // the count with or without it.
        EXPECT_EQ(viewIndexes(b).front(), c.cancel ? 0 : 1);
        EXPECT_EQ(viewIndexes(b).back(), c.count);
        if (c.cancel) {
            EXPECT_EQ(iconAt(b, 0)->getSpriteFileName(), ScrollBaseLayer::CANCEL_PICTURE);
            EXPECT_TRUE(iconAt(b, 0)->isClickAble()) << "only the cancel item is click-able";
        }
        for (int index = 1; index <= c.count; ++index) {
            SCOPED_TRACE(index);
            KivSprite* icon = iconAt(b, index);
            ASSERT_NE(icon, nullptr);
            EXPECT_FALSE(icon->isClickAble());
            const std::string key = std::string(c.category) + "_" + std::to_string(index);
            // The containers of a row never share an index, so the order of these tests does not
            // affect the result.
            const int expected = c.stars.count(index)   ? ItemStateStars
                                 : c.daily.count(index) ? ItemStateDailyGift
                                 : c.won.count(index)   ? ItemStateMinigame
                                                        : ItemStateFree;
            // Checked before the lookup below, because at() throws on a missing key.
            ASSERT_EQ(b->itemStates.count(key), 1u);
            EXPECT_EQ(b->itemStates.at(key), expected);
            // The badge is a sibling of the icon under the same frame. It is tested both ways: it
            // must be there for a star item and must be absent for every other state.
            auto* badge = dynamic_cast<KivSprite*>(icon->getParent()->getChildByName(ScrollBaseLayer::BADGE_NAME));
            EXPECT_EQ(badge != nullptr, expected == ItemStateStars);
            if (badge) {
                ASSERT_EQ(badge->getChildrenCount(), 1u);
                auto* price = dynamic_cast<engine::Label*>(badge->getChildren().at(0));
                ASSERT_NE(price, nullptr);
                EXPECT_EQ(price->getString(), std::to_string(c.stars.at(index)));
            }
            // A daily gift shows one picture for its whole category, not one by index: item 12 of
            // quenna_dress shows bonus_quenna_dress.png.
            if (expected == ItemStateDailyGift) {
                EXPECT_EQ(icon->getSpriteFileName(),
                          "game/03_minigame/p001/icon/bonus_" + std::string(c.category) + ".png");
            }
            if (expected == ItemStateMinigame) {
                EXPECT_TRUE(KivUtils::endWith(icon->getSpriteFileName(), "_n.png")) << icon->getSpriteFileName();
            }
        }
        b->removeFromParent();
    }
    // One captured line naming the class is enough to fail, which catches a problem the per-item
    // checks above would not notice.
    for (const std::string& line : engine::Log::captured())
        EXPECT_EQ(line.find("ScrollBaseLayer"), std::string::npos) << "the pack lacks something: " << line;
}

// The limits follow the category's size. With 9 items, tags 0 to 9 keep their own number, while
// 10, 100 and -3 all fall back to 1; 0 counts as in range although this category has no cancel
// item.
TEST_F(ScrollBaseLayerItemsTest, TheItemKeyOfAnOutOfRangeIndexIsThatOfItemOne) {
    ScrollLayer* b = bar("fguest_crown");
    ASSERT_NE(b, nullptr);
    KivSprite* icon = iconAt(b, 2);
    const std::vector<std::pair<float, std::string>> cases = {
        {0, "fguest_crown_0"}, {5, "fguest_crown_5"},   {9, "fguest_crown_9"},
        {10, "fguest_crown_1"}, {-3, "fguest_crown_1"}, {100, "fguest_crown_1"},
    };
    for (const auto& [tag, key] : cases) {
        // One icon is retagged for every case, so the key has to come from the tag at the time of
        // the call, not from the icon's place in the bar.
        icon->setUserTag(tag);
        EXPECT_EQ(b->getItemConfigKey(icon), key) << tag;
    }
    icon->setUserTag(0);
    EXPECT_EQ(b->getItemConfig(icon).key, "") << "the cancel item's key has no row: a default row";
}

TEST_F(ScrollBaseLayerItemsTest, SelectionFollowsTheCategorysFlags) {
    ScrollLayer* b = bar("quenna_crown");
    ASSERT_NE(b, nullptr);
    struct Step {
        const char* group;
        int index;
        bool selected;
        std::vector<std::string> after;
    };
    // The steps run in order on one bar, so each expected list builds on the step before. Entries
    // pad the index to three digits, unlike item keys: index 7 is stored as p005_npc_007, whereas
    // its item key is p005_npc_7. Selecting 7 again leaves it in first place instead of moving it
    // to the end.
    const std::vector<Step> steps = {
        // multi-select: no duplicates, unselecting the absent does nothing
        {"p005_npc", 7, true, {"p005_npc_007"}},
        {"p005_npc", 2, true, {"p005_npc_007", "p005_npc_002"}},
        {"p005_npc", 7, true, {"p005_npc_007", "p005_npc_002"}},
        {"p005_npc", 9, false, {"p005_npc_007", "p005_npc_002"}},
        {"p005_npc", 7, false, {"p005_npc_002"}},
        // single select: the last one, and unselecting any index empties it
        {"quenna_crown", 3, true, {"quenna_crown_003"}},
        {"quenna_crown", 5, true, {"quenna_crown_005"}},
        {"quenna_crown", 1, false, {}},
        // a category that keeps no selection
        {"p010_roller", 2, true, {}},
    };
    // Only quenna_crown is loaded here, so the other groups show that a selection is stored
    // without its category being in the bar.
    for (const Step& s : steps) {
        b->setItemIsSelected(s.group, s.index, s.selected, nullptr);
        EXPECT_EQ(selected(b, s.group), s.after) << s.group << " " << s.index << " " << s.selected;
    }
    // The last argument replaces the category inside the entry, not the group it is stored under:
    // index 4 goes into quenna_crown as fguest_crown_004. With null the entry takes the group's
    // own name.
    b->setItemIsSelected("quenna_crown", 4, true, "fguest_crown");
    EXPECT_EQ(selected(b, "quenna_crown"), (std::vector<std::string>{"fguest_crown_004"})) << "entry named by category";
}

TEST_F(ScrollBaseLayerItemsTest, MarksShowForTheLoadedCategoryOnly) {
    ScrollLayer* b = bar("quenna_crown");
    ASSERT_NE(b, nullptr);
    // Both categories have an item 2, so a mark set by index alone would land on the wrong icon
    // here.
    b->setItemIsSelected("quenna_dress", 2, true, nullptr);
    EXPECT_FALSE(KivBase::convertToKivBase(iconAt(b, 2)->getParent())->isSelected()) << "another group";
    b->setItemIsSelected("quenna_crown", 2, true, nullptr);
    auto* frame = dynamic_cast<KivSprite*>(iconAt(b, 2)->getParent());
    EXPECT_TRUE(frame->isSelected());
    EXPECT_EQ(frame->getSpriteFileName(), "game/01_common/ui/frame006_l.png");
    EXPECT_EQ(iconAt(b, 2)->getSpriteFileName(), "game/03_minigame/p001/icon/crown/002.png")
        << "no \"_s\" picture: the icon keeps its own";
    EXPECT_EQ(b->getSelectedIcons(), (std::vector<KivSprite*>{iconAt(b, 2)}));

    // A selected picture where one exists.
    writePng("game/03_minigame/p001/icon/crown/004_s.png");
    // Item 4 replaces item 2 in this single-select category, so the frame kept from item 2 must
    // return to its plain picture. The "_s" file was written after the bar had loaded, so it has
    // to be looked for when the item is selected.
    b->setItemIsSelected("quenna_crown", 4, true, nullptr);
    EXPECT_EQ(iconAt(b, 4)->getSpriteFileName(), "game/03_minigame/p001/icon/crown/004_s.png");
    EXPECT_EQ(frame->getSpriteFileName(), "game/01_common/ui/frame006.png");
    b->setItemIsSelected("quenna_crown", 4, false, nullptr);
    EXPECT_EQ(iconAt(b, 4)->getSpriteFileName(), "game/03_minigame/p001/icon/crown/004.png");

    // The stored group shows when its category is loaded.
    b->loadItemsWithCategory("quenna_dress");
    // The icon is fetched again because the load has replaced the items, and the frame kept above
    // belongs to the former category.
    EXPECT_TRUE(KivBase::convertToKivBase(iconAt(b, 2)->getParent())->isSelected());
}

// Items are taken out and put back by their item index, which differs from
// their list position in a category without a cancel item.
TEST_F(ScrollBaseLayerItemsTest, ItemsLeaveAndComeBackByTheirItemIndex) {
    ScrollLayer* b = bar("fguest_crown");
    ASSERT_NE(b, nullptr);
    // With these flags the item slides out and is hidden while the view keeps its slot, so time is
    // stepped before looking.
    b->removeScrollItem("fguest_crown", 3, true, false);
    stepFor(0.3f);
    EXPECT_EQ(visibleIndexes(b), (std::vector<int>{1, 2, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(viewIndexes(b).size(), 9u) << "hidden in its slot";
    EXPECT_TRUE(b->insertScrollItem("fguest_crown", 3));
    stepFor(0.4f);
    EXPECT_EQ(visibleIndexes(b), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_TRUE(b->removedItems.empty());

    // With the flags the other way round the items leave the view at once and no time has to pass.
    // Once 3 is gone, item 5 stands at list position 3, so using the index as a position would
    // take out the wrong item.
    b->removeScrollItem("fguest_crown", 3, false, true);
    b->removeScrollItem("fguest_crown", 5, false, true);
    EXPECT_EQ(viewIndexes(b), (std::vector<int>{1, 2, 4, 6, 7, 8, 9}));
    EXPECT_EQ(b->items.size(), 9u) << "the bar keeps its items";
    EXPECT_TRUE(b->insertScrollItem("fguest_crown", 5));
    // Item 5 returns between 4 and 6 although 3 is still out, so its place is found among the
    // items present.
    EXPECT_EQ(viewIndexes(b), (std::vector<int>{1, 2, 4, 5, 6, 7, 8, 9}));

    // A later load takes the item still out again, without a slide.
    b->loadItemsWithCategory("fguest_crown");
    EXPECT_EQ(viewIndexes(b), (std::vector<int>{1, 2, 4, 5, 6, 7, 8, 9}));
    // The removed keys outlive a load. That is how the new items lose number 3 again, and its key
    // is not listed a second time.
    EXPECT_EQ(b->removedItems, (std::vector<std::string>{"fguest_crown_3"}));
    // Another category's edits only change the list.
    EXPECT_FALSE(b->insertScrollItem("quenna_crown", 2));
    b->removeScrollItem("quenna_crown", 2, true, true);
    EXPECT_EQ(viewIndexes(b).size(), 8u);
    EXPECT_EQ(b->removedItems, (std::vector<std::string>{"fguest_crown_3", "quenna_crown_2"}));
}

// The removed key p005_npc_3 begins with "p005" and ends in 3, so matching by prefix would wrongly
// take item 3 out of the category "p005".
TEST_F(ScrollBaseLayerItemsTest, ALoadLeavesInTheItemsOfACategoryWhoseKeyOnlyBeginsTheSame) {
    // Scene-made items of a category "p005" beside the table's "p005_npc".
    struct Maker : ScrollBaseLayerDelegate {
        engine::Vector<KivScrollItem*> createScrollItems(ScrollBaseLayer* on, std::string category) override {
            engine::Vector<KivScrollItem*> list;
            for (int i = 1; i <= 4; ++i)
                list.pushBack(on->createScrollItem(category, "game/01_common/ui/cancel.png", i));
            return list;
        }
    } maker;
    ScrollLayer* b = bar("p005_npc");
    ASSERT_NE(b, nullptr);
    b->removeScrollItem("p005_npc", 3, false, true);
    b->delegate = &maker;
    b->loadItemsWithCategory("p005");
    EXPECT_EQ(viewIndexes(b), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(b->removedItems, (std::vector<std::string>{"p005_npc_3"}));
    // The delegate is a local of this test and the bar could outlive it, so the pointer is cleared
    // before the test ends.
    b->delegate = nullptr;
}

TEST_F(ScrollBaseLayerItemsTest, AnIconThatCannotBeLoadedEndsTheList) {
    // "prince_crown" names its pictures "...crown.png%03i.png"; only the first two exist here.
    writePng("game/03_minigame/p002/m_clothes/crown.png001.png");
    writePng("game/03_minigame/p002/m_clothes/crown.png002.png");
    ScrollLayer* b = bar("quenna_crown");
    ASSERT_NE(b, nullptr);
    // Index 1 gives crown.png001.png and index 2 gives crown.png002.png. The third picture is
    // missing, so the list stops at two items.
    EXPECT_EQ(b->createScrollItems("prince_crown").size(), 2u);
    EXPECT_EQ(b->createScrollItem("quenna_crown", "game/none/missing.png", 1), nullptr);
}

TEST_F(ScrollBaseLayerItemsTest, AddedItemsGoFirstInTheBarAndWhereAskedInTheView) {
    ScrollLayer* b = bar("p003_bead");
    ASSERT_NE(b, nullptr);
    KivScrollItem* own = b->createScrollItem("p003_bead", "game/01_common/ui/cancel.png", 100);
    ASSERT_NE(own, nullptr);
    // Moved off centre on purpose, so that the position checked below can only come from addItem.
    own->getContentNode()->setPositionX(0.0f);
    // The position applies to the view alone: 1 puts the item second there, while the bar's own
    // list takes it at the front.
    b->addItem(1, own);
    EXPECT_EQ(b->items.at(0), own);
    EXPECT_EQ(viewIndexes(b), (std::vector<int>{1, 100, 2, 3, 4, 5, 6, 7}));
    EXPECT_FLOAT_EQ(own->getContentNode()->getPositionX(), b->itemsBg->getContentSize().width * 0.5f);
    // The lookup goes by item index, not by position, and gives null for an index that no item
    // has.
    EXPECT_EQ(b->getItemIconFramCache(100), iconAt(b, 100));
    EXPECT_EQ(b->getItemIconFramCache(42), nullptr);

    // An item the view has let go already and only the bar holds.
    KivScrollItem* two = b->items.at(2);
    b->removeScrollItem("p003_bead", 2, false, true);
    stepFrames(1);
    // Removing it must work although the view no longer has it. The bar goes from 8 items to 7 and
    // the view's order stays as it was.
    b->removeItem(two, false);
    stepFor(0.4f);
    EXPECT_EQ(b->items.size(), 7u);
    EXPECT_EQ(viewIndexes(b), (std::vector<int>{1, 100, 3, 4, 5, 6, 7}));
}

}  // namespace
