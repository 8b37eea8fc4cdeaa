/*
 * Checks the catalogue of scroll items on its own and against the category table. The fixture
 * selects language 1 and loads the items, so tests may walk mapdata at once. A key is a category
 * name, an underscore and a number, and this link lets the row counts be compared with the Count
 * of each category. Other tests cover sample rows, the key an item is won under, offset parsing,
 * lookups that miss, and a rebuild after the language changes.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "engine/math/Geometry.h"
#include "tests/config/ConfigTestFixture.h"

namespace {

using ItemTable = ConfigDataTemplate<ScrollItemsConfig>;
using CategoryTable = ConfigDataTemplate<ScrollCategoryConfig>;

class ScrollItemsConfigTest : public ConfigTest {
protected:
    void SetUp() override {
        ConfigTest::SetUp();
        setLanguage(1);
        // Loaded here because several tests read mapdata directly, and only after setLanguage, so
        // that the rows belong to language 1.
        ScrollItemsConfig::InitData();
    }
};

TEST_F(ScrollItemsConfigTest, TotalsOfTheCatalogue) {
    EXPECT_EQ(ItemTable::mapdata.size(), 332u);
    std::map<int, int> states;
    std::set<std::string> prices, games;
    for (const auto& entry : ItemTable::mapdata) {
        const ScrollItemsConfig& item = *entry.second;
        EXPECT_EQ(item.key, entry.first);
        ++states[item.itemState];
        // The meaning of stateValue depends on itemState. States 3 and 5 carry a value that is
        // collected here, while for the other states it must be the text "0".
        if (item.itemState == 3) {
            prices.insert(item.stateValue);
        } else if (item.itemState == 5) {
            games.insert(item.stateValue);
        } else {
            EXPECT_EQ(item.stateValue, "0") << item.key;
        }
        EXPECT_EQ(item.skin, "") << item.key;
    }
    // The four counts add up to the table size: 246 + 63 + 3 + 20 = 332. A new row therefore
    // changes both this map and the total above.
    EXPECT_EQ(states, (std::map<int, int>{{0, 246}, {3, 63}, {4, 3}, {5, 20}}));
    EXPECT_EQ(prices, (std::set<std::string>{"3", "4", "5", "7", "8"}));
    EXPECT_EQ(games, (std::set<std::string>{"6", "7", "9"}));
}

TEST_F(ScrollItemsConfigTest, EveryCategoryCountHasItsRowsAndNoMore) {
    ScrollCategoryConfig::InitData();
    std::map<std::string, int> rowsPerCategory;
    // Category names contain underscores themselves, so the key is cut at the last one:
    // "p005_npc_11" counts for "p005_npc".
    for (const auto& entry : ItemTable::mapdata)
        ++rowsPerCategory[entry.first.substr(0, entry.first.rfind('_'))];
    // The category table has 42 entries, and the five named below have no item rows, which leaves
    // 37.
    EXPECT_EQ(rowsPerCategory.size(), 37u);

    // These categories have no item rows even though they can have a Count, such as "4" for
    // prince_socks. They must be listed here, or the comparison with Count would fail.
    const std::set<std::string> withoutRows = {"fguest_cancel", "prince_crown", "prince_dress", "prince_shoes",
                                               "prince_socks"};
    for (const auto& entry : CategoryTable::mapdata) {
        const std::string& category = entry.first;
        // atoi stops at the plus sign, so "22+1" gives 22 and the cancel item is left out of the
        // expected number of rows.
        const int count = std::atoi(entry.second->Count.c_str());
        if (withoutRows.count(category)) {
            // Uses count because operator[] would insert an empty entry for the category it asks
            // about.
            EXPECT_EQ(rowsPerCategory.count(category), 0u) << category;
            continue;
        }
        // operator[] yields 0 for a category without rows, so a category missing from both the
        // items and the list above fails here with its name.
        EXPECT_EQ(rowsPerCategory[category], count) << category;
        EXPECT_FALSE(ItemTable::contains(category + "_0")) << category;  // the cancel item has no row
        // Together with the equal totals this rules out gaps and stray numbers. With a Count of
        // "4+1", p005_carpet has exactly four rows, and they must be _1 to _4.
        for (int n = 1; n <= count; ++n) EXPECT_TRUE(ItemTable::contains(category + "_" + std::to_string(n)));
    }
}

TEST_F(ScrollItemsConfigTest, RowsFieldByField) {
    // The values stand in the order key, kind, modelKey, animation, skin, scale, offset, picture,
    // secondPicture, itemState, stateValue. In these samples kind 0 goes with .png pictures, while
    // kinds 1 and 2 have skeleton paths without an extension. The rows of kind 2 also name a model
    // and an animation and repeat the same path in both picture fields.
    const ScrollItemsConfig cases[] = {
        {"fguest_crown_1", 0, "", "", "", 1.2f, "{-30, 30}", "game/03_minigame/p002/icon/crown/001.png", "", 0, "0"},
        {"fguest_dress_11", 0, "", "", "", 1.2f, "{-30, 30}", "game/03_minigame/p002/icon/dress/011.png", "", 3, "7"},
        {"mguest_mask_4", 0, "", "", "", 1.2f, "{-30, 30}", "game/03_minigame/p002/m_icon/mask/004.png", "", 3, "3"},
        {"quenna_mask_6", 0, "", "", "", 1.2f, "{-30, 30}", "game/03_minigame/p001/icon/face/006.png", "", 3, "4"},
        {"quenna_dress_9", 0, "", "", "", 1.2f, "{-30, 30}", "game/03_minigame/p001/icon/dress/009.png", "", 3, "8"},
        {"quenna_dress_12", 0, "", "", "", 1.2f, "{-30, 30}", "game/03_minigame/p001/icon/dress/012.png", "", 4, "0"},
        {"quenna_hair_15", 0, "", "", "", 1.2f, "{-30, 30}", "game/03_minigame/p001/icon/hair/015.png", "", 4, "0"},
        {"p003_bead_6", 0, "", "", "", 1.0f, "{-30, 30}", "game/03_minigame/p003/bead/006.png", "", 3, "3"},
        {"p004_bead_2", 0, "", "", "", 1.0f, "{-30, 30}", "game/03_minigame/p004/002.png", "", 0, "0"},
        {"p004_diamond_8", 0, "", "", "", 1.0f, "{-30, 30}", "game/03_minigame/p004/icon/diamond/008.png",
         "game/03_minigame/p004/diamond/008.png", 3, "3"},
        {"p005_bg_4", 0, "", "", "", 1.2f, "{-30, 30}", "game/03_minigame/p005/icon/bg/004.png",
         "game/03_minigame/p005/bg/004.png", 3, "5"},
        {"p005_particle_3", 0, "", "", "", 1.2f, "{0, 0}", "game/03_minigame/p005/icon/particle/003.png",
         "game/03_minigame/p005/particle/003.png", 3, "4"},
        {"p005_paster_22", 0, "", "", "", 1.2f, "{-30, 30}", "game/03_minigame/p005/icon/paster/022.png",
         "game/03_minigame/p005/paster/022.png", 0, "0"},
        {"p005_sofa_3", 0, "", "", "", 1.0f, "{0, 0}", "game/03_minigame/p005/icon/sofa/003.png",
         "game/03_minigame/p005/sofa/003.png", 3, "4"},
        {"p005_npc_1", 2, "quenna", "aniIdle", "", 0.4f, "{0, 0}", "game/skeleton/p001/quenna",
         "game/skeleton/p001/quenna", 0, "0"},
        {"p005_npc_11", 2, "deer", "aniIdle", "", 0.4f, "{0, 0}", "game/skeleton/p009/pet003/pet003",
         "game/skeleton/p009/pet003/pet003", 5, "6"},
        {"p005_npc_18", 2, "bear_c", "aniIdle", "", 0.4f, "{0, 0}", "game/skeleton/p009/pet010/pet010",
         "game/skeleton/p009/pet010/pet010", 5, "9"},
        {"p005_npc_30", 2, "monster010", "aniIdle", "", 0.4f, "{0, 0}", "game/skeleton/p007/monster010/monster010",
         "game/skeleton/p007/monster010/monster010", 5, "7"},
        {"common_eat_1", 2, "fguest_a", "aniIdle", "", 0.4f, "{0, 0}", "game/skeleton/p002/fguest/fguest",
         "game/skeleton/p002/fguest/fguest", 0, "0"},
        {"common_eat_10", 2, "deer", "aniIdle", "", 0.4f, "{0, 0}", "game/skeleton/p009/pet003/pet003",
         "game/skeleton/p009/pet003/pet003", 0, "0"},
        {"common_eat_19", 2, "squirrel", "aniIdle", "", 0.4f, "{0, 0}", "game/skeleton/p009/pet012/pet012",
         "game/skeleton/p009/pet012/pet012", 0, "0"},
        {"p008_clean_2", 0, "soap", "", "", 1.2f, "{0, 0}", "game/03_minigame/p008/clean/soap.png",
         "game/03_minigame/p008/clean/002.png", 0, "0"},
        {"p008_clean_5", 1, "eye", "", "", 0.6f, "{0, 0}", "game/skeleton/p008/eyewash/eyewash", "", 0, "0"},
        {"p008_clean_7", 0, "", "", "", 1.2f, "{0, 0}", "game/03_minigame/p008/icon/clean/007.png",
         "game/03_minigame/p008/clean/007.png", 0, "0"},
        {"p010_roller_1", 0, "", "", "", 0.75f, "{-30,30}", "game/03_minigame/p010/roller/001.png",
         "game/03_minigame/p010/roller/001.png", 0, "0"},
        {"p010_grow_10", 1, "", "", "", 1.0f, "{-30,30}", "game/skeleton/p010/wand010/wand010", "", 3, "5"},
        {"p010_star_5", 0, "", "", "", 1.0f, "{-30,30}", "game/03_minigame/p010/star/tool/005.png", "", 3, "3"},
        {"p010_wangguan_8", 0, "", "", "", 1.0f, "{-30,30}", "game/03_minigame/p010/icon/wangguan/008.png",
         "game/03_minigame/p010/wangguan/008.png", 3, "3"},
        {"p011_deco_16", 0, "", "", "", 1.2f, "{-30, 30}", "game/03_minigame/p011/icon/littledeco/016.png",
         "game/03_minigame/p011/littledeco/016.png", 3, "3"},
        {"p012_plate_1", 0, "", "", "", 1.2f, "{-30, 30}", "game/03_minigame/p012/icon/dish/001.png",
         "game/03_minigame/p012/dish/001.png", 0, "0"},
        {"p012_deco_12", 0, "", "", "", 1.2f, "{-30, 30}", "game/03_minigame/p012/icon/littledeco/012.png",
         "game/03_minigame/p012/littledeco/012.png", 0, "0"},
    };
    for (const ScrollItemsConfig& e : cases) {
        const ScrollItemsConfig* row = ItemTable::find(e.key);
        // The comparisons below dereference row, so a missing key must stop the test here.
        ASSERT_NE(row, nullptr) << e.key;
        EXPECT_EQ(row->kind, e.kind) << e.key;
        EXPECT_EQ(row->modelKey, e.modelKey) << e.key;
        EXPECT_EQ(row->animation, e.animation) << e.key;
        EXPECT_EQ(row->skin, e.skin) << e.key;
        // Compared without tolerance: the stored scale has to be the same single-precision value
        // as the literal, for instance 1.2f.
        EXPECT_EQ(row->scale, e.scale) << e.key;
        // The offset is compared as text, so "{-30,30}" and "{-30, 30}" count as different here
        // although they parse to the same point.
        EXPECT_EQ(row->offset, e.offset) << e.key;
        EXPECT_EQ(row->picture, e.picture) << e.key;
        EXPECT_EQ(row->secondPicture, e.secondPicture) << e.key;
        EXPECT_EQ(row->itemState, e.itemState) << e.key;
        EXPECT_EQ(row->stateValue, e.stateValue) << e.key;
    }
}

TEST_F(ScrollItemsConfigTest, WonKeys) {
    // Characters are won under their model key, so both rows of "deer" count as won together.
    EXPECT_EQ(ItemTable::copyOf("p005_npc_11").wonKey(), "deer");
    // The two rows differ in state, 5 for p005_npc_11 and 0 for this one, yet they share one key
    // because only the model key is used.
    EXPECT_EQ(ItemTable::copyOf("common_eat_10").wonKey(), "deer");
    EXPECT_EQ(ItemTable::copyOf("p005_npc_21").wonKey(), "monster001");
    // Items without a model key are bought or given under their own key.
    EXPECT_EQ(ItemTable::copyOf("quenna_dress_12").wonKey(), "quenna_dress_12");
    EXPECT_EQ(ItemTable::copyOf("fguest_crown_7").wonKey(), "fguest_crown_7");
}

TEST_F(ScrollItemsConfigTest, BothOffsetSpellingsParseToTheSamePoint) {
    const engine::Vec2 tight = engine::PointFromString(ItemTable::copyOf("p010_roller_1").offset);
    const engine::Vec2 spaced = engine::PointFromString(ItemTable::copyOf("fguest_crown_1").offset);
    EXPECT_EQ(tight.x, -30.0f);
    EXPECT_EQ(tight.y, 30.0f);
    // The spaced form is compared with the tight one, whose values were checked just above, so
    // both are tied to (-30, 30).
    EXPECT_EQ(spaced.x, tight.x);
    EXPECT_EQ(spaced.y, tight.y);
}

TEST_F(ScrollItemsConfigTest, MissingKeysGiveTheDefaultRecordAndAddNoEntry) {
    // Five ways to miss: the cancel slot of a category that has items, two categories without
    // rows, an unknown category and the empty key.
    for (const char* key : {"p005_light_0", "fguest_cancel_1", "prince_crown_1", "nothing_3", ""}) {
        // find reports a miss with null, while copyOf below returns a default record that can be
        // read without a check.
        EXPECT_EQ(ItemTable::find(key), nullptr) << key;
        const ScrollItemsConfig item = ItemTable::copyOf(key);
        // The empty key is what marks a miss. State 0 with value "0" cannot, since real rows such
        // as fguest_crown_1 hold the same pair.
        EXPECT_EQ(item.key, "") << key;
        EXPECT_EQ(item.kind, 0) << key;
        EXPECT_EQ(item.modelKey, "") << key;
        EXPECT_EQ(item.picture, "") << key;
        EXPECT_EQ(item.secondPicture, "") << key;
        EXPECT_EQ(item.itemState, 0) << key;
        EXPECT_EQ(item.stateValue, "0") << key;
    }
    // The size is unchanged after five misses through both functions, so a lookup does not insert
    // the way operator[] of a map would.
    EXPECT_EQ(ItemTable::mapdata.size(), 332u);
}

TEST_F(ScrollItemsConfigTest, LanguageChangeBuildsEqualRecordsAndOldCopiesStayValid) {
    // Held by value, because the rebuild below replaces the records and a pointer taken from find
    // now would refer to an old one.
    const ScrollItemsConfig before = ItemTable::copyOf("p005_npc_11");

    setLanguage(0);
    ScrollItemsConfig::InitData();
    EXPECT_EQ(ItemTable::lastLoadLanguage, "English");
    EXPECT_EQ(ItemTable::mapdata.size(), 332u);
    // Looked up only after InitData, so the pointer refers to a record of the new build.
    const ScrollItemsConfig* record = ItemTable::find("p005_npc_11");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->modelKey, before.modelKey);
    EXPECT_EQ(record->picture, before.picture);
    EXPECT_EQ(record->itemState, before.itemState);
    // Read after the rebuild on purpose: the copy owns its strings and still holds the value from
    // before the switch.
    EXPECT_EQ(before.stateValue, "6");
}

}  // namespace
