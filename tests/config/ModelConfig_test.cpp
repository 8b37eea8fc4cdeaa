/*
 * Checks the character table and the dress category table, both read under language 1. Selected
 * rows are compared field by field with literal records, and whole-table passes check counts and
 * the values that the characters have in common. Positions, scales, rectangles and '#'-joined
 * lists are compared as plain text, so even a changed space in them fails a test.
 */
#include <gtest/gtest.h>

#include "tests/config/ConfigTestFixture.h"

namespace {

using ModelTable = ConfigDataTemplate<ModelConfig>;
using DressTable = ConfigDataTemplate<DressConfig>;

class ModelConfigTest : public ConfigTest {
protected:
    // The base step must run first: it replaces the settings store and drops the language object,
    // so a language chosen before it would be lost.
    void SetUp() override {
        ConfigTest::SetUp();
        setLanguage(1);
    }
};

TEST_F(ModelConfigTest, PeopleAnimalsAndMonstersFieldByField) {
    // Values follow the field order of ModelConfig, from Key and IsAnimal to TouchRect. An empty
    // portrait has two meanings here: for an animal the row's portrait must be empty too, while
    // for a person, as in mguest_b, only the folder is checked.
    const ModelConfig cases[] = {
        {"quenna", false, "game/01_common/ui/quenna.png", "game/skeleton/p001/quenna", "", "aniIdle", "aniIdle",
         "{-0.7, 0.7}", "{82, 638}", 101.0f, 8.0f, "aniHair#aniLookdown#aniLookup#aniNod#aniSalute#aniSmile#aniWow",
         "aniHair#aniLookdown#aniLookup#aniNod#aniSalute#aniSmile#aniWow", "0,0,180,730"},
        {"torvi", false, "game/02_common/ui/Torvi.png", "game/skeleton/torvi/torvi", "01", "aniIdle", "aniIdle",
         "{0.7, 0.7}", "{-143, 606}", 101.0f, 8.0f, "aniNod#aniSalute#aniSmile#aniClick#aniShock",
         "aniNod#aniSalute#aniSmile#aniClick#aniShock", "0,0,180,790"},
        {"mguest_b", false, "", "game/skeleton/p002/mguest/mguest", "mguestb", "aniIdle", "aniIdle", "{0.7, 0.7}",
         "{-143, 606}", 101.0f, 8.0f, "aniNod#aniSalute#aniSmile#aniClick#aniShock",
         "aniNod#aniSalute#aniSmile#aniClick#aniShock", "0,0,180,730"},
        {"bear_a", true, "", "game/skeleton/p009/pet005/pet005", "", "aniIdle", "aniIdle", "{-1.0, 1.0}", "{90, 350}",
         101.0f, 8.0f, "aniClick#aniWalk#aniHungry#aniSad", "aniClick#aniWalk#aniHungry#aniSad", "-140,-10,270,330"},
        {"squirrel", true, "", "game/skeleton/p009/pet012/pet012", "", "aniIdle", "aniIdle", "{-1.0, 1.0}",
         "{90, 350}", 101.0f, 8.0f, "aniClick#aniWalk#aniHungry#aniSad", "aniClick#aniWalk#aniHungry#aniSad",
         "-130,-15,320,400"},
        {"monster003", true, "", "game/skeleton/p007/monster003/monster003", "", "aniIdle", "aniIdle", "{-1.0, 1.0}",
         "{90, 350}", 101.0f, 8.0f, "aniIdle", "aniIdle", "-167,-19,300,350"},
        {"monster012", true, "", "game/skeleton/p007/monster012/monster012", "", "aniIdle", "aniIdle", "{-1.0, 1.0}",
         "{90, 350}", 101.0f, 8.0f, "aniIdle", "aniIdle", "-124,-5,260,320"},
    };
    // In the portrait check below, rfind with start position 0 can match only at index 0, which
    // makes it a test for a prefix.
    for (const ModelConfig& e : cases) {
        const ModelConfig* row = ModelTable::find(e.Key);
        ASSERT_NE(row, nullptr) << e.Key;
        EXPECT_EQ(row->IsAnimal, e.IsAnimal) << e.Key;
        // The guests' portraits are named after persons; only their folder is fixed.
        if (e.Portrait.empty() && !e.IsAnimal)
            EXPECT_EQ(row->Portrait.rfind("game/01_common/ui/", 0), 0u) << e.Key;
        else
            EXPECT_EQ(row->Portrait, e.Portrait) << e.Key;
        EXPECT_EQ(row->Skeleton, e.Skeleton) << e.Key;
        EXPECT_EQ(row->Skin, e.Skin) << e.Key;
        EXPECT_EQ(row->IdleAnime, e.IdleAnime) << e.Key;
        EXPECT_EQ(row->DefaultAnime, e.DefaultAnime) << e.Key;
        EXPECT_EQ(row->BubbleScale, e.BubbleScale) << e.Key;
        EXPECT_EQ(row->BubblePos, e.BubblePos) << e.Key;
        EXPECT_EQ(row->BubbleShowTime, e.BubbleShowTime) << e.Key;
        EXPECT_EQ(row->BubbleInterval, e.BubbleInterval) << e.Key;
        EXPECT_EQ(row->AutoAnimes, e.AutoAnimes) << e.Key;
        EXPECT_EQ(row->ClickAnimes, e.ClickAnimes) << e.Key;
        EXPECT_EQ(row->TouchRect, e.TouchRect) << e.Key;
    }
}

TEST_F(ModelConfigTest, ThirtyTwoCharactersWithTheSharedValues) {
    ModelConfig::InitData();
    EXPECT_EQ(ModelTable::mapdata.size(), 32u);
    int animals = 0;
    for (const auto& entry : ModelTable::mapdata) {
        const ModelConfig& m = *entry.second;
        // The map holds pointers to the records, and each record repeats its own key. The two must
        // agree, or a lookup would return another character's row.
        EXPECT_EQ(m.Key, entry.first);
        EXPECT_EQ(m.DefaultAnime, "aniIdle") << m.Key;
        EXPECT_EQ(m.BubbleShowTime, 101.0f) << m.Key;
        EXPECT_EQ(m.BubbleInterval, 8.0f) << m.Key;
        // Animals carry neither portrait nor skin; people are not checked for either in this loop.
        if (m.IsAnimal) {
            ++animals;
            EXPECT_EQ(m.Portrait, "") << m.Key;
            EXPECT_EQ(m.Skin, "") << m.Key;
        }
    }
    // With 32 characters in total, this leaves eight that are not animals.
    EXPECT_EQ(animals, 24);
    // The three female guests share one skeleton and differ in skin and portrait.
    const ModelConfig a = ModelTable::copyOf("fguest_a");
    const ModelConfig b = ModelTable::copyOf("fguest_b");
    const ModelConfig c = ModelTable::copyOf("fguest_c");
    EXPECT_EQ(a.Skeleton, "game/skeleton/p002/fguest/fguest");
    EXPECT_EQ(b.Skeleton, a.Skeleton);
    EXPECT_EQ(c.Skeleton, a.Skeleton);
    // Joining the skins checks all three at once: fguesta, fguestb and fguestc, in that order.
    EXPECT_EQ(a.Skin + b.Skin + c.Skin, "fguestafguestbfguestc");
    EXPECT_NE(a.Portrait, b.Portrait);
    EXPECT_NE(b.Portrait, c.Portrait);
}

TEST_F(ModelConfigTest, DressCategoriesAndTheBlankRow) {
    DressConfig::InitData();
    EXPECT_EQ(DressTable::mapdata.size(), 16u);
    // Values are in the order Key, SkinPrefix, Spare, Slots, DropPoint. In these rows a category
    // has either a skin prefix, as quenna_hair does, or a list of slots, but not both.
    const DressConfig cases[] = {
        {"quenna_hair", "quenna", "", "", "{0, 635}"},
        {"quenna_crown", "", "", "crown#crownh", "{0, 630}"},
        {"quenna_socks", "", "", "socksl#sockslh#socksr", "{0, 130}"},
        {"fguest_shoes", "", "", "shoesl#shoeslh#shoeslhg#shoesr#shoesrh#shoesrhg", "{0, 20}"},
        {"fguest_dress", "", "", "arml#armr#behind#body#decoh#decoq#dress#dressd#dressh#neck#wingl#wingr#wristl#wristr",
         "{0, 304}"},
        {"mguest_mask", "", "", "mask", "{0, 590}"},
        {"", "", "", "", ""},
    };
    for (const DressConfig& e : cases) {
        const DressConfig* row = DressTable::find(e.Key);
        // The key is printed on failure because the loop stops at the first row that is not found,
        // leaving the remaining cases unchecked.
        ASSERT_NE(row, nullptr) << e.Key;
        EXPECT_EQ(row->SkinPrefix, e.SkinPrefix) << e.Key;
        EXPECT_EQ(row->Spare, e.Spare) << e.Key;
        EXPECT_EQ(row->Slots, e.Slots) << e.Key;
        EXPECT_EQ(row->DropPoint, e.DropPoint) << e.Key;
    }
    const std::string heroineDress = DressTable::copyOf("quenna_dress").Slots;
    // The long lists are checked by count and one end instead of in full. There is one separator
    // fewer than there are names, so 24 here means 25 slots, and 25 in the guest list below means
    // 26.
    EXPECT_EQ(std::count(heroineDress.begin(), heroineDress.end(), '#'), 24);
    // Ten characters cover the first two names with their separator: four, one and five.
    EXPECT_EQ(heroineDress.substr(0, 10), "arml#armlx");
    const std::string guestDress = DressTable::copyOf("mguest_dress").Slots;
    EXPECT_EQ(std::count(guestDress.begin(), guestDress.end(), '#'), 25);
    // The last eight characters are the final two names, four and three long, with the separator
    // between them. A list cut short at the end would fail here.
    EXPECT_EQ(guestDress.substr(guestDress.size() - 8), "wtlq#wtr");
}

}  // namespace
