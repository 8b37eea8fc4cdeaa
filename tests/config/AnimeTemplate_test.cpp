/*
 * Checks the dialogue table for two language numbers, 1 and 0, through AnimeTable, the alias for
 * the table template on AnimeTemplate. A test picks a language with setLanguage, then reads rows
 * with find or copyOf, or builds the table first with InitData so its map can be counted. The
 * order matters because the rows depend on the language in force when the table is built. Table
 * and language are shared static state, which the ConfigTest base resets around each test.
 */
#include <gtest/gtest.h>

#include "tests/config/ConfigTestFixture.h"

namespace {

using AnimeTable = ConfigDataTemplate<AnimeTemplate>;

class AnimeTemplateTest : public ConfigTest {};

TEST_F(AnimeTemplateTest, BothSetsHoldTheTwentyFourDialoguesAndTheOtherSetABlankRow) {
    setLanguage(1);
    AnimeTemplate::InitData();
    EXPECT_EQ(AnimeTable::mapdata.size(), 24u);
    EXPECT_FALSE(AnimeTable::contains(""));
    // Twelve rooms with two variants give 24 keys, from p001_1 to p012_2. Together with the size
    // of 24 checked above, finding them all proves that the set holds no other key.
    for (int room = 1; room <= 12; ++room) {
        for (int variant = 1; variant <= 2; ++variant) {
            char key[16];
            std::snprintf(key, sizeof(key), "p%03i_%i", room, variant);
            EXPECT_TRUE(AnimeTable::contains(key)) << key;
        }
    }

    setLanguage(0);
    AnimeTemplate::InitData();
    EXPECT_EQ(AnimeTable::mapdata.size(), 25u);
    const AnimeTemplate* blank = AnimeTable::find("");
    // An ASSERT, because the lines below dereference the pointer; a failed EXPECT would carry on
    // into a null read.
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->Model1, "");
    EXPECT_EQ(blank->Sound2, "");
    EXPECT_EQ(blank->Time1, 0.0f);
    EXPECT_EQ(blank->Time2, 0.0f);
}

TEST_F(AnimeTemplateTest, RowsMatchTheirDialogueFieldByField) {
    struct Case {
        LanguageType language;
        AnimeTemplate row;
    };
    // The braces fill AnimeTemplate in declaration order: the key, then model, sound, animation,
    // text, seconds and icon of the first speaker, then the same six for the second. Reordering
    // the struct's fields would silently shift these values.
    const Case cases[] = {
        {1,
         {"p010_2", "quenna", "P010:003", "aniFunnyface002", "我学会了一种新发型！要试试看吗？！让我帮你做一个如何！", 4.5f,
          "game/01_common/animeicon/p010_003.png", "torvi", "P010:004", "aniClick",
          "真的吗？那真是太好了。你对我真好呢，Quenna。", 5.0f, "game/01_common/animeicon/p010_004.png"}},
        {1,
         {"p001_1", "quenna", "P001:001", "aniWow", "哇啊，Torvi，你的装扮好酷啊", 4.0f,
          "game/01_common/animeicon/p001_001.png", "torvi", "P001:002", "aniClick",
          "这是我们精灵族特有的装扮，要试试吗？", 4.0f, "game/01_common/animeicon/p001_002.png"}},
        {0,
         {"p012_2", "fguest_a", "P012:003", "aniSmile", "Quenna, how does the ravioli taste? Not bad, huh!", 5.0f,
          "game/01_common/animeicon/p012_003.png", "quenna", "P012:004", "aniWow", "So amazing!", 2.0f,
          "game/01_common/animeicon/p012_004.png"}},
        {0,
         {"p006_1", "bear_b", "P006:001", "aniSpell", "哇啊！念咒施法把宠物关进泡泡里", 2.0f,
          "game/01_common/animeicon/p006_001.png", "pig", "P006:002", "aniPop", "哭", 4.0f,
          "game/01_common/animeicon/p006_002.png"}},
        {0,
         {"p006_2", "bear_a", "P006:003", "aniMagic", "天使施法念咒，把宠物解救出了泡泡", 1.5f,
          "game/01_common/animeicon/p006_003.png", "pig", "P006:004", "aniSafe", "笑", 1.5f,
          "game/01_common/animeicon/p006_004.png"}},
    };
    for (const Case& c : cases) {
        setLanguage(c.language);
        // The pointer is used only within this pass, since a language change in the next one makes
        // the table rebuild its rows.
        const AnimeTemplate* row = AnimeTable::find(c.row.Key);
        ASSERT_NE(row, nullptr) << c.row.Key;
        const AnimeTemplate& e = c.row;
        EXPECT_EQ(row->Model1, e.Model1) << e.Key;
        EXPECT_EQ(row->Sound1, e.Sound1) << e.Key;
        EXPECT_EQ(row->Anime1, e.Anime1) << e.Key;
        EXPECT_EQ(row->Text1, e.Text1) << e.Key;
        EXPECT_EQ(row->Time1, e.Time1) << e.Key;
        EXPECT_EQ(row->Icon1, e.Icon1) << e.Key;
        EXPECT_EQ(row->Model2, e.Model2) << e.Key;
        EXPECT_EQ(row->Sound2, e.Sound2) << e.Key;
        EXPECT_EQ(row->Anime2, e.Anime2) << e.Key;
        EXPECT_EQ(row->Text2, e.Text2) << e.Key;
        EXPECT_EQ(row->Time2, e.Time2) << e.Key;
        EXPECT_EQ(row->Icon2, e.Icon2) << e.Key;
    }
}

TEST_F(AnimeTemplateTest, SetsDifferInTextsAndSeconds) {
    setLanguage(1);
    // Taken as a copy because it is compared again below, after the switch to language 0 has
    // rebuilt the table.
    const AnimeTemplate chinese = AnimeTable::copyOf("p003_1");
    EXPECT_EQ(chinese.Time1, 2.3f);
    EXPECT_EQ(chinese.Time2, 1.5f);
    // Trailing spaces belong to the texts.
    EXPECT_EQ(AnimeTable::copyOf("p008_1").Text1, "呜呜呜…… 不小心被太阳晒伤了，妆都哭花了，呜呜呜…… ");
    EXPECT_EQ(AnimeTable::copyOf("p011_1").Text2, "啊哈，你怎么知道我喜欢这个！ ");

    setLanguage(0);
    const AnimeTemplate other = AnimeTable::copyOf("p003_1");
    EXPECT_EQ(other.Time1, 2.3f);
    EXPECT_EQ(other.Time2, 2.0f);
    EXPECT_EQ(other.Text1, "necklace just my style");
    // Models and icons are the same in both sets, while Time2 of this row goes from 1.5 to 2.0
    // seconds.
    EXPECT_EQ(other.Model2, chinese.Model2);
    EXPECT_EQ(other.Icon2, chinese.Icon2);
    EXPECT_EQ(AnimeTable::copyOf("p010_1").Text1, "Wow… It's nice to get my hair done so beautifully.");
}

}  // namespace
