/*
 * Checks the sound table: its totals, sample rows, missing keys, the splitting of its list fields,
 * the listing of a group and the rebuild after a language change. The fixture selects language 1
 * and loads the rows before each test. Keys have the form group, colon, name, and Lis collects
 * matching rows into one vector that the table shares between calls. A listing therefore holds
 * only until the next call or rebuild, and the tests copy out the keys or records they want to
 * compare later.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/config/ConfigTestFixture.h"

namespace {

using SoundTable = ConfigDataTemplate<SoundTemplate>;

// Copies the keys in listing order. The strings do not depend on the shared vector or its records,
// so the result stays usable after another call to Lis.
std::vector<std::string> keysOf(const std::vector<SoundTemplate*>& rows) {
    std::vector<std::string> keys;
    for (const SoundTemplate* r : rows) keys.push_back(r->key);
    return keys;
}

class SoundTemplateTest : public ConfigTest {
protected:
    void SetUp() override {
        ConfigTest::SetUp();
        setLanguage(1);
        // Has to follow setLanguage so that the rows are those of language 1. Some tests then walk
        // mapdata without a lookup first.
        SoundTemplate::InitData();
    }
};

TEST_F(SoundTemplateTest, TotalsOfTheTable) {
    EXPECT_EQ(SoundTable::mapdata.size(), 316u);  // 315 sounds and one of the two blank rows
    std::map<std::string, int> types, pickModes, groups;
    std::set<std::string> files;
    int multiFile = 0, loops = 0, exclusions = 0, timed = 0, delayed = 0;
    for (const auto& entry : SoundTable::mapdata) {
        const SoundTemplate& s = *entry.second;
        EXPECT_EQ(s.key, entry.first);
        // The blank row has an empty type and pick mode and a volume of 0. Counting it would add
        // empty names to the maps and fail the volume check.
        if (s.key == ":") continue;
        ++types[s.type];
        ++pickModes[s.pickMode];
        // The group is the part before the first colon, so "P008:01" counts for "P008".
        ++groups[s.key.substr(0, s.key.find(':'))];
        const std::vector<std::string> list = s.fileList();
        if (list.size() >= 2) ++multiFile;
        for (const std::string& f : list) {
            // A set, since several sounds can share a file: P009:0005 and P010:013 both play
            // sound/Common_014.mp3. That is why 258 files serve 315 sounds.
            files.insert(f);
            EXPECT_EQ(f.rfind("sound/", 0), 0u) << s.key;
            EXPECT_EQ(f.substr(f.size() - 4), ".mp3") << s.key;
        }
        // A bool or a comparison adds 0 or 1, so these sums count the rows for which the condition
        // holds.
        loops += s.loop;
        exclusions += !s.exclusions.empty();
        timed += s.duration > 0;
        delayed += s.delay > 0;
        EXPECT_EQ(s.volume, 1.0f) << s.key;
    }
    // The types add up to the 315 sounds, 174 + 136 + 5, as do the pick modes, 297 + 18, and the
    // group counts below. Adding a sound means raising one count in each of the three maps and the
    // table size.
    EXPECT_EQ(types, (std::map<std::string, int>{{"SFX", 174}, {"VO", 136}, {"BGM", 5}}));
    EXPECT_EQ(pickModes, (std::map<std::string, int>{{"NoRepetitionRandom", 297}, {"Order", 18}}));
    EXPECT_EQ(groups, (std::map<std::string, int>{{"Common", 104}, {"Title", 3},  {"BGM", 5},   {"P001", 4},
                                                  {"P002", 10},    {"P003", 10},  {"P004", 12}, {"P005", 7},
                                                  {"P006", 16},    {"P007", 18},  {"P008", 26}, {"P009", 19},
                                                  {"P010", 23},    {"P011", 22},  {"P012", 36}}));
    EXPECT_EQ(multiFile, 32);
    EXPECT_EQ(files.size(), 258u);
    EXPECT_EQ(loops, 15);
    EXPECT_EQ(exclusions, 24);
    EXPECT_EQ(timed, 7);
    EXPECT_EQ(delayed, 3);
}

TEST_F(SoundTemplateTest, RowsFieldByField) {
    // The values stand in the order key, type, files, pickMode, duration, delay, loop, exclusions,
    // volume. The file cannot be worked out from the key: Common:103 plays Common_098.mp3, while
    // Common:098 plays Quenna_013.mp3. Case and digit counts matter as well, as in animal_001
    // beside Animal_001 and P009:0005 beside P009:00005. An exclusion may name the sound itself,
    // as for Common:popup, or another one, as for P010:013.
    const SoundTemplate cases[] = {
        // Word names play "sound/<name>.mp3"; numbered names "sound/<group>_<name>.mp3".
        {"Common:button", "SFX", "sound/button.mp3", "NoRepetitionRandom", 0, 0, false, "", 1},
        {"Common:popup", "SFX", "sound/popup.mp3", "NoRepetitionRandom", 0, 0, false, "Common:popup", 1},
        {"Common:016", "SFX", "sound/Common_016.mp3", "NoRepetitionRandom", 0, 0, false, "", 1},
        {"Common:99", "SFX", "sound/Common_099.mp3", "NoRepetitionRandom", 0, 0, false, "", 1},
        {"Common:103", "SFX", "sound/Common_098.mp3", "NoRepetitionRandom", 0, 0, false, "", 1},
        {"Common:098", "VO", "sound/Quenna_013.mp3", "NoRepetitionRandom", 0, 0, false, "", 1},
        {"Common:032", "SFX", "sound/Common_032.mp3", "NoRepetitionRandom", 0, 0.3f, false, "", 1},
        {"Common:051", "VO", "sound/animal_001.mp3", "NoRepetitionRandom", 0, 0, false, "", 1},
        {"Common:027", "VO", "sound/Animal_001.mp3", "NoRepetitionRandom", 0, 0, false, "Common:027", 1},
        {"Common:079", "VO",
         "sound/Prince_007.mp3:sound/Prince_008.mp3:sound/Prince_009.mp3:sound/Prince_010.mp3:sound/Prince_011.mp3:"
         "sound/Prince_012.mp3:sound/Prince_013.mp3",
         "Order", 0, 0, false, "", 1},
        {"Common:094", "SFX", "sound/Common_094.mp3", "NoRepetitionRandom", 0, 0, true, "", 1},
        {"Title:002", "VO", "sound/Narrator_002.mp3", "NoRepetitionRandom", 0, 0, false, "", 1},
        {"BGM:003", "BGM", "sound/BGM_003.mp3", "NoRepetitionRandom", 0, 0, true, "", 1},
        {"P001:004", "VO", "sound/Torvi_015.mp3", "NoRepetitionRandom", 0, 0, false, "", 1},
        {"P003:012", "SFX", "sound/P003_012.mp3", "NoRepetitionRandom", 0, 0.3f, false, "", 1},
        {"P004:006", "SFX", "sound/P003_006.mp3", "NoRepetitionRandom", 0, 0, false, "", 1},
        {"P004:009", "SFX", "sound/P004_009.mp3", "NoRepetitionRandom", 0, 0, false, "", 1},
        {"P005:005", "VO", "sound/Quenna_019.mp3:sound/Quenna_016.mp3", "Order", 0, 0, false, "", 1},
        {"P006:002", "VO", "sound/Animal_007.mp3", "NoRepetitionRandom", 0, 0.8f, false, "", 1},
        {"P006:005", "VO", "sound/Animal_0001.mp3", "NoRepetitionRandom", 0, 0, false, "", 1},
        {"P007:018", "SFX", "sound/P007_018.mp3", "NoRepetitionRandom", 0, 0, false, "", 1},
        {"P008:01", "SFX", "sound/P008_01.mp3", "NoRepetitionRandom", 0, 0, false, "", 1},
        {"P008:008", "SFX", "sound/P008_007_1.mp3:sound/P008_007_2.mp3", "NoRepetitionRandom", 0.7f, 0, false,
         "P008:008", 1},
        {"P009:0005", "SFX", "sound/Common_014.mp3", "NoRepetitionRandom", 0, 0, false, "", 1},
        {"P009:00005", "SFX", "sound/Common_037.mp3", "NoRepetitionRandom", 0, 0, false, "", 1},
        {"P010:013", "SFX", "sound/Common_014.mp3", "NoRepetitionRandom", 0, 0, false, "P010:012", 1},
        {"P010:021", "SFX", "sound/P008_014.mp3", "NoRepetitionRandom", 0, 0, true, "", 1},
        {"P011:017", "VO", "sound/Quenna_019.mp3:sound/Quenna_016.mp3", "Order", 0, 0, false, "", 1},
        {"P011:024", "SFX", "sound/P011_024.mp3", "NoRepetitionRandom", 0, 0, true, "", 1},
        {"P012:028", "SFX", "sound/P012_028_1.mp3:sound/P012_028_2.mp3", "NoRepetitionRandom", 0.6f, 0, false,
         "P012:028", 1},
        {"P012:033", "SFX", "sound/P012_033.mp3", "NoRepetitionRandom", 0, 0, false, "", 1},
        {":", "", "", "", 0, 0, false, "", 0},
    };
    for (const SoundTemplate& e : cases) {
        const SoundTemplate* row = SoundTable::find(e.key);
        // A missing key must end the test before row is dereferenced.
        ASSERT_NE(row, nullptr) << e.key;
        EXPECT_EQ(row->type, e.type) << e.key;
        EXPECT_EQ(row->files, e.files) << e.key;
        EXPECT_EQ(row->pickMode, e.pickMode) << e.key;
        EXPECT_EQ(row->duration, e.duration) << e.key;  // the single-precision value itself
        EXPECT_EQ(row->delay, e.delay) << e.key;
        EXPECT_EQ(row->loop, e.loop) << e.key;
        EXPECT_EQ(row->exclusions, e.exclusions) << e.key;
        EXPECT_EQ(row->volume, e.volume) << e.key;
    }
}

TEST_F(SoundTemplateTest, KeysWithoutARowAreAbsentAndStayAbsent) {
    // Keys are matched as exact text, not as numbers: Common:099 is absent although Common:99
    // exists.
    for (const char* key : {"Common:040", "Common:099", "P008:011", "P008:012", "P003:3002", "P012:023", ""}) {
        EXPECT_EQ(SoundTable::find(key), nullptr) << key;
        // copyOf gives a default record for a missing key, and its file list is empty, so a caller
        // can loop over it without checking first.
        EXPECT_EQ(SoundTable::copyOf(key).fileList().size(), 0u) << key;
    }
    EXPECT_EQ(SoundTable::mapdata.size(), 316u);
}

TEST_F(SoundTemplateTest, FileAndExclusionLists) {
    EXPECT_TRUE(SoundTable::copyOf(":").fileList().empty());
    const std::vector<std::string> ordered = SoundTable::copyOf("Common:079").fileList();
    // front and back are undefined on an empty vector, so the size is asserted before they are
    // used.
    ASSERT_EQ(ordered.size(), 7u);
    EXPECT_EQ(ordered.front(), "sound/Prince_007.mp3");
    EXPECT_EQ(ordered.back(), "sound/Prince_013.mp3");

    SoundTemplate odd;
    // Empty parts are dropped, here the one between the two colons and the one after the last
    // colon, which leaves two names.
    odd.files = "sound/a.mp3::sound/b.mp3:";
    // Exclusions are split at commas and not at colons, because each entry is a sound key with a
    // colon inside.
    odd.exclusions = "P010:012,,Common:popup";
    EXPECT_EQ(odd.fileList(), (std::vector<std::string>{"sound/a.mp3", "sound/b.mp3"}));
    EXPECT_EQ(odd.exclusionList(), (std::vector<std::string>{"P010:012", "Common:popup"}));
    EXPECT_TRUE(SoundTable::copyOf("Common:button").exclusionList().empty());
}

TEST_F(SoundTemplateTest, GroupListingInByteOrder) {
    struct Case {
        const char* prefix;
        size_t count;
        std::vector<std::string> first;  // the first keys listed
        std::vector<std::string> last;   // the last keys listed
    };
    // A group name matches its group with or without the colon, and a full key matches just
    // itself. Part of a name matches nothing: "P01" gives 0 although P010 exists, and
    // "Common:button" leaves out Common:button1. The empty prefix finds only the blank row ":".
    // Order is by bytes, so "103" comes before "99" because '1' is less than '9', and digits come
    // before letters.
    const Case cases[] = {
        {"Common", 104, {"Common:001", "Common:002"},
         {"Common:103", "Common:99", "Common:button", "Common:button1", "Common:camera", "Common:close",
          "Common:popup"}},
        {"Common:", 104, {"Common:001"}, {"Common:popup"}},
        {"Common:button", 1, {"Common:button"}, {"Common:button"}},
        {"", 1, {":"}, {":"}},
        {"P009", 19, {"P009:00005", "P009:0005", "P009:001"}, {"P009:017"}},
        {"BGM", 5, {"BGM:001"}, {"BGM:005"}},
        {"Title", 3, {"Title:001"}, {"Title:003"}},
        {"P01", 0, {}, {}},
        {"P001:00", 0, {}, {}},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> keys = keysOf(*SoundTable::Lis(c.prefix));
        // Stops on a wrong count, since the loops below index keys and subtract from its size.
        ASSERT_EQ(keys.size(), c.count) << c.prefix;
        for (size_t i = 0; i < c.first.size(); ++i) EXPECT_EQ(keys[i], c.first[i]) << c.prefix;
        // Lines the expected keys up with the end of the listing: for "Common", with 104 keys and
        // 7 expected, i = 0 looks at index 97.
        for (size_t i = 0; i < c.last.size(); ++i)
            EXPECT_EQ(keys[keys.size() - c.last.size() + i], c.last[i]) << c.prefix;
    }
    const std::vector<std::string> spa = keysOf(*SoundTable::Lis("P008"));
    ASSERT_EQ(spa.size(), 26u);
    // "P008:01" is a prefix of "P008:010" and so sorts directly before it. It follows "P008:009"
    // because the second digit is 1 instead of 0.
    auto at = std::find(spa.begin(), spa.end(), "P008:01");
    ASSERT_NE(at, spa.end());
    EXPECT_EQ(*(at - 1), "P008:009");
    EXPECT_EQ(*(at + 1), "P008:010");
}

TEST_F(SoundTemplateTest, EachListingReplacesThePreviousOne) {
    std::vector<SoundTemplate*>* first = SoundTable::Lis("Common");
    std::vector<SoundTemplate*>* second = SoundTable::Lis("Title");
    // Both calls return the address of the same vector, so first now shows the Title rows too.
    // Code that needs two groups at once has to copy the first listing.
    EXPECT_EQ(first, second);
    EXPECT_EQ(keysOf(*second), (std::vector<std::string>{"Title:001", "Title:002", "Title:003"}));
}

TEST_F(SoundTemplateTest, LanguageChangeRebuildsWithTheOtherRowSet) {
    std::map<std::string, SoundTemplate> chinese;
    // The records themselves are copied, since the rebuild replaces those that mapdata points to.
    for (const auto& entry : SoundTable::mapdata) chinese.emplace(entry.first, *entry.second);
    const SoundTemplate copy = SoundTable::copyOf("P008:006");
    // Fills the shared listing, so that finding it empty after the rebuild proves that it was
    // cleared.
    SoundTable::Lis("Common");

    setLanguage(0);
    SoundTemplate::InitData();
    EXPECT_EQ(SoundTable::lastLoadLanguage, "English");
    // The listing of the old rows is gone with them.
    EXPECT_TRUE(SoundTable::arr.empty());
    // With equal sizes, finding each new key among the old ones means that both row sets have the
    // same keys. A key that is not there makes at throw below.
    ASSERT_EQ(SoundTable::mapdata.size(), chinese.size());
    for (const auto& entry : SoundTable::mapdata) {
        const SoundTemplate& was = chinese.at(entry.first);
        const SoundTemplate& now = *entry.second;
        EXPECT_EQ(now.files, was.files) << entry.first;
        EXPECT_EQ(now.pickMode, was.pickMode) << entry.first;
        EXPECT_EQ(now.duration, was.duration) << entry.first;
        EXPECT_EQ(now.delay, was.delay) << entry.first;
        EXPECT_EQ(now.loop, was.loop) << entry.first;
        EXPECT_EQ(now.exclusions, was.exclusions) << entry.first;
        EXPECT_EQ(now.volume, was.volume) << entry.first;
    }
    // The copy taken before the switch still has its two files, independent of the table.
    EXPECT_EQ(copy.files, "sound/P008_006_1.mp3:sound/P008_006_2.mp3");

    setLanguage(1);
    // There is no InitData after this switch: Lis itself has to notice the new language and
    // rebuild before it lists, which the language checked below confirms.
    EXPECT_EQ(SoundTable::Lis("Common")->size(), 104u);
    EXPECT_EQ(SoundTable::lastLoadLanguage, "Chinese");
}

}  // namespace
