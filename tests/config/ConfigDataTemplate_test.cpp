/*
 * Pins down the rules of the table template that the config types share: when a table is built,
 * when it is rebuilt, and what lookups and Release leave behind. A read compares the table's
 * state, isInstance and lastLoadLanguage, with the current language and fills mapdata and arr when
 * needed. Pointers from find stay the same while the language does, whereas copies from copyOf
 * outlive a rebuild. The static assertions check at compile time that the map offers no subscript.
 */
#include <gtest/gtest.h>

#include <map>
#include <type_traits>
#include <utility>

#include "tests/config/ConfigTestFixture.h"

namespace {

// Detects a subscript taking a std::string. This general form says no; the specialization below is
// chosen only when the expression inside decltype compiles, and otherwise drops out without an
// error.
template <class M, class = void>
struct HasSubscript : std::false_type {};
template <class M>
struct HasSubscript<M, std::void_t<decltype(std::declval<M&>()[std::declval<std::string>()])>> : std::true_type {};

// Proves that the trait can say yes. If it were false for every type, the assertion on the table
// map below would pass without checking anything.
static_assert(HasSubscript<std::map<std::string, SoundTemplate*>>::value, "the check sees a subscript");
// A subscript would insert an empty entry for a missing key; the table map has none.
static_assert(!HasSubscript<decltype(ConfigDataTemplate<SoundTemplate>::mapdata)>::value,
              "table maps are looked up with find only");

using TextTable = ConfigDataTemplate<TextConfig>;
using ModelTable = ConfigDataTemplate<ModelConfig>;
using CategoryTable = ConfigDataTemplate<ScrollCategoryConfig>;

class ConfigDataTemplateTest : public ConfigTest {};

TEST_F(ConfigDataTemplateTest, FirstReadBuildsForTheCurrentLanguageAndLaterReadsReuseTheRecords) {
    setLanguage(1);
    // Choosing a language builds nothing by itself; the table is still in the state that the
    // fixture's reset left.
    EXPECT_FALSE(TextTable::isInstance);
    EXPECT_EQ(TextTable::lastLoadLanguage, "None");

    const TextConfig* first = TextTable::find("contest_alter");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(TextTable::isInstance);
    EXPECT_EQ(TextTable::lastLoadLanguage, "Chinese");
    // The same address means that the row was not built again. InitData is held to this as well:
    // with the language unchanged it must keep the existing records.
    EXPECT_EQ(TextTable::find("contest_alter"), first);
    TextConfig::InitData();
    EXPECT_EQ(TextTable::find("contest_alter"), first);
}

TEST_F(ConfigDataTemplateTest, LanguageNameSelectsTheRowSet) {
    struct Case {
        LanguageType language;
        const char* name;
        bool chineseRows;
    };
    // Only the name Chinese selects the Chinese rows; the other names here share the second set.
    // The '|' tells them apart, as it occurs in the Chinese text of this key and not in the other.
    const Case cases[] = {
        {1, "Chinese", true}, {0, "English", false}, {6, "Default", false},
        {8, "Korean", false}, {13, "Default", false},
    };
    for (const Case& c : cases) {
        setLanguage(c.language);
        const TextConfig alter = TextTable::copyOf("contest_alter");
        EXPECT_EQ(TextTable::lastLoadLanguage, c.name);
        EXPECT_EQ(alter.Text.find('|') != std::string::npos, c.chineseRows) << c.name;
    }
}

TEST_F(ConfigDataTemplateTest, LanguageChangeRebuildsAndCopiesTakenBeforeStayValid) {
    setLanguage(1);
    const TextConfig before = TextTable::copyOf("contest_alter");
    const ModelConfig quennaBefore = ModelTable::copyOf("quenna");

    setLanguage(0);
    const TextConfig after = TextTable::copyOf("contest_alter");
    EXPECT_NE(before.Text, after.Text);
    EXPECT_EQ(after.Text,
              "Hey~ come and take a photo for the royal friends.  Then share it with people all over the world.");
    EXPECT_EQ(before.Text.substr(0, before.Text.find('|')), "Quenna公主每周之星！");

    // A one-set table loads the same rows again.
    const ModelConfig quennaAfter = ModelTable::copyOf("quenna");
    // The rows are equal in both languages, so the language name is what shows that the table was
    // loaded again.
    EXPECT_EQ(ModelTable::lastLoadLanguage, "English");
    EXPECT_EQ(quennaAfter.Skeleton, quennaBefore.Skeleton);
    EXPECT_EQ(quennaAfter.TouchRect, quennaBefore.TouchRect);
    EXPECT_EQ(ModelTable::mapdata.size(), 32u);
}

TEST_F(ConfigDataTemplateTest, FirstRowOfARepeatedKeyWins) {
    setLanguage(1);
    // These are the values of the first row with this key; a later row must not overwrite them.
    // The map size of 42 therefore counts distinct keys, not rows.
    const ScrollCategoryConfig crown = CategoryTable::copyOf("quenna_crown");
    EXPECT_EQ(crown.Count, "12");
    EXPECT_EQ(crown.Note, "Quenna的皇冠");
    EXPECT_TRUE(crown.Deselect);
    EXPECT_EQ(CategoryTable::copyOf("quenna_hair").Count, "15");
    EXPECT_EQ(CategoryTable::mapdata.size(), 42u);
}

TEST_F(ConfigDataTemplateTest, MissingKeysYieldNothingAndAddNoEntry) {
    setLanguage(1);
    // Built up front so that the size is stable. Otherwise the first find would build the table,
    // and the size comparison at the end would see that growth instead of an entry added by a
    // missing key.
    ModelConfig::InitData();
    const size_t size = ModelTable::mapdata.size();

    EXPECT_EQ(ModelTable::find("unicorn"), nullptr);
    EXPECT_FALSE(ModelTable::contains("unicorn"));
    ModelConfig out;
    out.Key = "untouched";
    // The two-argument form reports a missing key by returning false and leaves the output record
    // as it was, while the one-argument form below returns a record with empty fields.
    EXPECT_FALSE(ModelTable::copyOf("unicorn", out));
    EXPECT_EQ(out.Key, "untouched");
    const ModelConfig missing = ModelTable::copyOf("unicorn");
    EXPECT_EQ(missing.Key, "");
    EXPECT_EQ(missing.Skeleton, "");
    EXPECT_EQ(ModelTable::mapdata.size(), size);
    EXPECT_EQ(ModelTable::mapdata.count("unicorn"), 0u);
}

TEST_F(ConfigDataTemplateTest, ReleaseFreesTheRowsButKeepsTheLanguageName) {
    setLanguage(1);
    // This read makes the table build, so that arr owns storage before the release.
    ConfigDataTemplate<SoundTemplate>::Lis("Common");
    const size_t capacity = ConfigDataTemplate<SoundTemplate>::arr.capacity();
    ASSERT_GT(capacity, 0u);

    ConfigDataTemplate<SoundTemplate>::Release();
    EXPECT_TRUE(ConfigDataTemplate<SoundTemplate>::mapdata.empty());
    EXPECT_TRUE(ConfigDataTemplate<SoundTemplate>::arr.empty());
    // Release clears the vector but keeps its storage, so the capacity stays equal while the size
    // drops to zero.
    EXPECT_EQ(ConfigDataTemplate<SoundTemplate>::arr.capacity(), capacity);
    EXPECT_FALSE(ConfigDataTemplate<SoundTemplate>::isInstance);
    // The name still matches the current language after a release, so isInstance being false is
    // what has to trigger the rebuild below.
    EXPECT_EQ(ConfigDataTemplate<SoundTemplate>::lastLoadLanguage, "Chinese");

    // The next read builds again.
    EXPECT_TRUE(ConfigDataTemplate<SoundTemplate>::contains("Common:button"));
}

}  // namespace
