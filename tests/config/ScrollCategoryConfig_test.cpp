/*
 * Compares the scroll category table with literal rows and with totals taken over the whole table.
 * The fixture selects language 1 before each test. Ten rows are looked up with find and compared
 * field by field. A second test loads the table explicitly, walks mapdata to collect the keys that
 * carry each flag, and compares these sets with the expected ones.
 */
#include <gtest/gtest.h>

#include <set>

#include "tests/config/ConfigTestFixture.h"

namespace {

using CategoryTable = ConfigDataTemplate<ScrollCategoryConfig>;

class ScrollCategoryConfigTest : public ConfigTest {
protected:
    void SetUp() override {
        ConfigTest::SetUp();
        // Set after the base SetUp, so nothing done there can undo the choice of language.
        setLanguage(1);
    }
};

TEST_F(ScrollCategoryConfigTest, RowsFieldByField) {
    // The values stand in the order Key, Note, Count, MultiSelect, Deselect, TakeOut, Icon,
    // IconFolder, Space. The three flags are adjacent bools, so swapping two of them still
    // compiles.
    const ScrollCategoryConfig cases[] = {
        {"fguest_crown", "女客人皇冠", "9", false, true, false, "game/03_minigame/p002/icon/crown.png",
         "game/03_minigame/p002/icon/crown/", 30.0f},
        {"fguest_cancel", "女客人Torvi恢复着装", "1", false, false, false, "game/01_common/ui/cancel.png", "", 30.0f},
        {"quenna_mask", "Quenna的面具", "9", false, true, false, "game/03_minigame/p001/icon/face.png",
         "game/03_minigame/p001/icon/face/", 30.0f},
        {"p010_roller", "p010发圈", "4", false, false, true, "", "game/03_minigame/p010/icon/roller/", 30.0f},
        {"common_eat", "吃东西的人和动物", "19", true, true, false, "game/03_minigame/eat/icon/001.png",
         "game/03_minigame/eat/icon/", 30.0f},
        {"p004_bead", "p004串珠", "7", false, false, false, "game/03_minigame/p004/001.png", "game/03_minigame/p004/",
         30.0f},
        {"p005_carpet", "垫子", "4+1", false, true, false, "game/03_minigame/p005/icon/carpet.png",
         "game/03_minigame/p005/icon/carpet/", 30.0f},
        {"p005_paster", "饰品", "22+1", false, false, false, "game/03_minigame/p005/icon/paster.png",
         "game/03_minigame/p005/icon/paster/", 0.0f},
        {"prince_socks", "王子袜子", "4", false, false, false, "game/03_minigame/p002/m_icon/socks.png",
         "game/03_minigame/p002/m_clothes/socks.png", 30.0f},
        {"p012_deco", "饺子装饰", "12+1", false, false, false, "", "game/03_minigame/p012/icon/littledeco/", 30.0f},
    };
    for (const ScrollCategoryConfig& e : cases) {
        const ScrollCategoryConfig* row = CategoryTable::find(e.Key);
        // A missing key has to end the test here, because the following lines dereference row.
        ASSERT_NE(row, nullptr) << e.Key;
        EXPECT_EQ(row->Note, e.Note) << e.Key;
        EXPECT_EQ(row->Count, e.Count) << e.Key;
        EXPECT_EQ(row->MultiSelect, e.MultiSelect) << e.Key;
        EXPECT_EQ(row->Deselect, e.Deselect) << e.Key;
        EXPECT_EQ(row->TakeOut, e.TakeOut) << e.Key;
        EXPECT_EQ(row->Icon, e.Icon) << e.Key;
        EXPECT_EQ(row->IconFolder, e.IconFolder) << e.Key;
        EXPECT_EQ(row->Space, e.Space) << e.Key;
    }
}

TEST_F(ScrollCategoryConfigTest, FlagsAndCountsAcrossTheTable) {
    // The loop below reads mapdata directly instead of going through find or copyOf, so the table
    // is loaded by hand first.
    ScrollCategoryConfig::InitData();
    EXPECT_EQ(CategoryTable::mapdata.size(), 42u);
    std::set<std::string> multi, takeOut, withCancel;
    for (const auto& entry : CategoryTable::mapdata) {
        const ScrollCategoryConfig& c = *entry.second;
        if (c.MultiSelect) multi.insert(c.Key);
        if (c.TakeOut) takeOut.insert(c.Key);
        // Count is text, either a plain number or a number followed by "+1". "4+1" of p005_carpet
        // lands in withCancel, "9" of fguest_crown does not.
        if (c.Count.find("+1") != std::string::npos) withCancel.insert(c.Key);
    }
    // Comparing whole sets catches a flag that is missing and also one set on an unexpected row,
    // and the failure output shows the keys.
    EXPECT_EQ(multi, (std::set<std::string>{"common_eat", "p005_npc", "p005_particle"}));
    EXPECT_EQ(takeOut, (std::set<std::string>{"p010_roller"}));
    EXPECT_EQ(withCancel, (std::set<std::string>{"p005_light", "p005_sofa", "p005_floor", "p005_carpet", "p005_toys",
                                                 "p005_paster", "p011_deco", "p012_deco"}));
    // The discarded later rows leave the first ones in place.
    const ScrollCategoryConfig shoes = CategoryTable::copyOf("quenna_shoes");
    EXPECT_EQ(shoes.Count, "9");
    EXPECT_TRUE(shoes.Deselect);
    EXPECT_EQ(CategoryTable::copyOf("quenna_dress").Count, "12");
    EXPECT_EQ(CategoryTable::copyOf("quenna_socks").Count, "8");
}

}  // namespace
