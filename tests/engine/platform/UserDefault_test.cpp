/*
 * Exercises the settings store on real files: typed values, the XML text, recovery from damage,
 * grouped changes and writes cut short by a kill. Values live in a singleton in memory, flush
 * writes them to the file, and a new instance reads the file, so destroying and fetching the
 * instance stands for the next launch. A flush can also keep the file it replaces as a previous
 * copy, which is read when the main file cannot be used. The file lies in the writable folder of
 * FileUtils, so that folder has to be set before the store is created.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "tests/engine/platform/LeftoverTemporaries.h"
#include "tests/engine/platform/ScratchFolder.h"

using engine::FileUtils;
using engine::Log;
using engine::UserDefault;

namespace {

// TearDown destroys the store before it resets FileUtils, so the store does not outlive the
// setting for the folder its file lies in.
class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils::resetInstance();
        FileUtils::getInstance()->setWritablePath(scratch.path() + "writable");
        // An instance left from an earlier test would still hold its values and would not read the
        // file of this one.
        UserDefault::destroyInstance();
        Log::clearCaptured();
    }
    void TearDown() override {
        UserDefault::destroyInstance();
        FileUtils::resetInstance();
    }
    // A fresh store read from the file, as at the next launch.
    UserDefault* reload() {
        // Destroying does not flush, so unflushed changes are lost here, as they would be in a
        // crash. Pointers from earlier getInstance calls are stale afterwards, which is why
        // callers assign the result back to their variable.
        UserDefault::destroyInstance();
        return UserDefault::getInstance();
    }
    // Returns the raw bytes. A missing file gives an empty string, so equality with non-empty text
    // also shows that the file exists.
    static std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    testsupport::ScratchFolder scratch;
};

TEST_F(UserDefaultTest, MissingKeysGiveTheDefaults) {
    UserDefault* ud = UserDefault::getInstance();
    EXPECT_TRUE(ud->getBoolForKey("nope", true));
    // Without a default given, a missing bool reads as false.
    EXPECT_FALSE(ud->getBoolForKey("nope"));
    EXPECT_EQ(ud->getIntegerForKey("nope", -1), -1);
    EXPECT_EQ(ud->getFloatForKey("nope", 2.5f), 2.5f);
    EXPECT_EQ(ud->getDoubleForKey("nope", 0.25), 0.25);
    EXPECT_EQ(ud->getStringForKey("nope", "dflt"), "dflt");
    EXPECT_FALSE(ud->hasKey("nope"));
    EXPECT_FALSE(std::filesystem::exists(UserDefault::getXMLFilePath())) << "reading writes nothing";
}

TEST_F(UserDefaultTest, ValuesSurviveFlushAndReloadExactly) {
    struct Row {
        const char* key;
        std::function<void(UserDefault*)> set;
        std::function<void(UserDefault*, const char*)> check;
    };
    // The bools are read with the opposite value as default, true with false and false with true,
    // so a lost key cannot pass for the stored value. INT_MIN is included because its positive
    // counterpart does not fit in an int.
    const Row rows[] = {
        {"b_true", [](UserDefault* u) { u->setBoolForKey("b_true", true); },
         [](UserDefault* u, const char* k) { EXPECT_TRUE(u->getBoolForKey(k, false)) << k; }},
        {"b_false", [](UserDefault* u) { u->setBoolForKey("b_false", false); },
         [](UserDefault* u, const char* k) { EXPECT_FALSE(u->getBoolForKey(k, true)) << k; }},
        {"int_min", [](UserDefault* u) { u->setIntegerForKey("int_min", INT_MIN); },
         [](UserDefault* u, const char* k) { EXPECT_EQ(u->getIntegerForKey(k), INT_MIN) << k; }},
        {"int", [](UserDefault* u) { u->setIntegerForKey("int", 9999); },
         [](UserDefault* u, const char* k) { EXPECT_EQ(u->getIntegerForKey(k), 9999) << k; }},
        {"float", [](UserDefault* u) { u->setFloatForKey("float", 0.1f); },
         [](UserDefault* u, const char* k) { EXPECT_EQ(u->getFloatForKey(k), 0.1f) << k; }},
        {"double", [](UserDefault* u) { u->setDoubleForKey("double", 1.0 / 3.0); },
         [](UserDefault* u, const char* k) { EXPECT_EQ(u->getDoubleForKey(k), 1.0 / 3.0) << k; }},
        {"xml text", [](UserDefault* u) { u->setStringForKey("xml text", "<a & \"b\"> 'c'"); },
         [](UserDefault* u, const char* k) { EXPECT_EQ(u->getStringForKey(k), "<a & \"b\"> 'c'") << k; }},
        {"list", [](UserDefault* u) { u->setStringForKey("list", "  item1#item 2\nnext  "); },
         [](UserDefault* u, const char* k) { EXPECT_EQ(u->getStringForKey(k), "  item1#item 2\nnext  ") << k; }},
        {"empty", [](UserDefault* u) { u->setStringForKey("empty", ""); },
         [](UserDefault* u, const char* k) {
             // An empty string is a stored value: the key exists and the default is not used in
             // its place.
             EXPECT_TRUE(u->hasKey(k));
             EXPECT_EQ(u->getStringForKey(k, "dflt"), "") << k;
         }},
        {"utf8", [](UserDefault* u) { u->setStringForKey("utf8", "\xe4\xbd\xa0\xe5\xa5\xbd"); },
         [](UserDefault* u, const char* k) { EXPECT_EQ(u->getStringForKey(k), "\xe4\xbd\xa0\xe5\xa5\xbd") << k; }},
    };
    UserDefault* ud = UserDefault::getInstance();
    for (const auto& r : rows) r.set(ud);
    // The same checks run on the values in memory and again after the reload, so a failure shows
    // whether the setter or the file lost the value.
    for (const auto& r : rows) r.check(ud, r.key);
    ASSERT_TRUE(ud->flush());
    ud = reload();
    for (const auto& r : rows) r.check(ud, r.key);
}

TEST_F(UserDefaultTest, WhitespaceAndLineEndsOfKeysAndValuesSurviveAFlush) {
    // An XML parser turns a carriage return in text into a line feed, and tabs and line ends in an
    // attribute into spaces, unless they are written as character references. Without those, the
    // keys that differ just in their last character would become one, and the later value would
    // replace the earlier.
    const struct { std::string key, value; } rows[] = {
        {"spaces only", "   "},
        {"one space", " "},
        {"tab only", "\t"},
        {"newline only", "\n"},
        {"carriage returns", "a\r\nb\rc\r"},
        {"tabs inside", "a\tb\t"},
        {"leading and trailing", " \t x y \n "},
        {"key\r", "cr"},
        {"key\n", "lf"},
        {"key\r\n", "crlf"},
        {"key\t", "tab"},
        {" key ", "spaced key"},
        {"key", "plain"},
        {"quote\"&<>", "\"&<>'"},
        {"entity-like", "&#13;&amp;"},
    };
    UserDefault* ud = UserDefault::getInstance();
    // The entity-like value must come back as the characters typed here and not as what they would
    // decode to, so its ampersands need escaping of their own.
    for (const auto& r : rows) ud->setStringForKey(r.key.c_str(), r.value);
    ASSERT_TRUE(ud->flush());
    ud = reload();
    for (const auto& r : rows) {
        // The brackets in the message make blanks and line ends at the edges of a key visible.
        EXPECT_TRUE(ud->hasKey(r.key.c_str())) << "[" << r.key << "]";
        EXPECT_EQ(ud->getStringForKey(r.key.c_str(), "missing"), r.value) << "[" << r.key << "]";
    }
    // A second round trip writes the very same file.
    const std::string once = readFile(UserDefault::getXMLFilePath());
    ASSERT_TRUE(ud->flush());
    EXPECT_EQ(readFile(UserDefault::getXMLFilePath()), once);
}

TEST_F(UserDefaultTest, ReadingWithAnotherTypeParsesTheText) {
    UserDefault* ud = UserDefault::getInstance();
    ud->setBoolForKey("b", true);
    ud->setIntegerForKey("i", 3);
    ud->setStringForKey("s", "not a number");
    // Values are converted through their text: true reads as the integer 1, and 3 as true or as
    // 3.0. Text that is no number gives the default, here 7.
    EXPECT_EQ(ud->getIntegerForKey("b"), 1);
    EXPECT_TRUE(ud->getBoolForKey("i"));
    EXPECT_EQ(ud->getDoubleForKey("i"), 3.0);
    EXPECT_EQ(ud->getIntegerForKey("s", 7), 7);
    EXPECT_TRUE(ud->getBoolForKey("s", true));
}

TEST_F(UserDefaultTest, SettersDoNotFlushAndDeleteRemoves) {
    UserDefault* ud = UserDefault::getInstance();
    ud->setIntegerForKey("kept", 1);
    ud->setIntegerForKey("gone", 2);
    ASSERT_TRUE(ud->flush());
    ud->setIntegerForKey("unflushed", 3);
    // Takes effect in memory at once, but the file still holds gone with the value 2 until a
    // flush, so the reload below brings it back.
    ud->deleteValueForKey("gone");
    EXPECT_FALSE(ud->hasKey("gone"));
    ud = reload();
    EXPECT_EQ(ud->getIntegerForKey("kept"), 1);
    EXPECT_EQ(ud->getIntegerForKey("gone"), 2) << "the delete was never flushed";
    EXPECT_FALSE(ud->hasKey("unflushed"));
}

// With no copy of an earlier write, what can be kept of a damaged file is its whole
// entries before the damage.
TEST_F(UserDefaultTest, ADamagedFileIsKeptAsideAndItsWholeEntriesBeforeTheDamageAreKept) {
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<userDefaultRoot>\n";
    // The value alone is kMaxFileBytes long and the markup comes on top, so the file is over the
    // limit. Its one entry is whole, yet nothing of it is kept.
    const std::string big = head + "    <entry key=\"a\">" + std::string(UserDefault::kMaxFileBytes, 'x') +
                            "</entry>\n</userDefaultRoot>\n";
    // In "cut in an entry" a is closed and kept, while b lacks the end of its closing tag and is
    // dropped. In "a bad entry in the middle" a stray bracket spoils b, so c is lost as well,
    // although it is whole, because it comes after the damage.
    const struct {
        const char* name;
        std::string content;
        // Of the keys a, b, c, e and n, those not listed here must be absent after the load.
        std::unordered_map<std::string, std::string> kept;
    } rows[] = {
        {"no xml", "garbage that is no xml <<<", {}},
        {"zero bytes", "", {}},
        {"another root", "<?xml version=\"1.0\"?><somethingElse/>", {}},
        {"cut in an entry", head + "    <entry key=\"a\">1</entry>\n    <entry key=\"b\">2</entr", {{"a", "1"}}},
        {"cut after an entry", head + "    <entry key=\"a\">1</entry>\n    <entry key=\"b\">2</entry>\n",
         {{"a", "1"}, {"b", "2"}}},
        {"a bad entry in the middle",
         head + "    <entry key=\"a\">1 &amp; 2&#10;</entry>\n    <entry key=\"e\"></entry>\n    <entry key=\"n\"/>\n"
                "    <entry key=\"b\">2<</entry>\n    <entry key=\"c\">3</entry>\n</userDefaultRoot>\n",
         {{"a", "1 & 2\n"}, {"e", ""}, {"n", ""}}},
        {"bytes between entries", head + "    <entry key=\"a\">1</entry>\x01\x02<entry key=\"b\">2</entry>\n", {{"a", "1"}}},
        {"far larger than any store", big, {}},
    };
    for (const auto& row : rows) {
        // The file has to be planted while no instance exists, because it is read when the
        // instance is made.
        UserDefault::destroyInstance();
        const std::string path = UserDefault::getXMLFilePath();
        // An older damaged copy would push the one of this row to a numbered name, and a previous
        // copy would be read in place of the entries before the damage.
        std::filesystem::remove(path + ".damaged");
        std::filesystem::remove(UserDefault::getPreviousCopyPath());
        std::ofstream(path, std::ios::binary) << row.content;
        Log::clearCaptured();

        UserDefault* ud = UserDefault::getInstance();
        for (const char* key : {"a", "b", "c", "e", "n"}) {
            auto it = row.kept.find(key);
            EXPECT_EQ(ud->hasKey(key), it != row.kept.end()) << row.name << ": " << key;
            if (it != row.kept.end()) {
                EXPECT_EQ(ud->getStringForKey(key), it->second) << row.name << ": " << key;
            }
        }
        EXPECT_TRUE(Log::capturedContains("damaged settings file")) << row.name;
        // Compared inside EXPECT_TRUE, so a failure does not print both contents, which are very
        // long in the last row.
        EXPECT_TRUE(readFile(path + ".damaged") == row.content) << row.name << ": kept for inspection";
        // The damaged file is moved aside and not copied, so the path stays free until the next
        // flush.
        EXPECT_FALSE(std::filesystem::exists(path)) << row.name;

        // z is in none of the rows, so it shows that the store still takes and writes new values
        // after a damaged load.
        ud->setIntegerForKey("z", 5);
        ASSERT_TRUE(ud->flush());
        ud = reload();
        EXPECT_EQ(ud->getIntegerForKey("z"), 5) << row.name;
        // The path was empty after the load, so a can come back here only if this flush wrote the
        // kept entries along with z.
        EXPECT_EQ(ud->hasKey("a"), row.kept.count("a") == 1) << row.name << ": what was kept is written again";
    }
}

// Each flush keeps the file it replaces: a store damaged at any point reads back as
// the last or the previous write, never less and never a mix of the two.
TEST_F(UserDefaultTest, ADamagedStoreComesBackFromThePreviousWrite) {
    using Values = std::unordered_map<std::string, std::string>;
    const std::string path = UserDefault::getXMLFilePath();
    const std::string previous = UserDefault::getPreviousCopyPath();
    // No two writes are equal, so a state read back can be matched to one of them. A mix, such as
    // total_stars 8 without p001_finish_times, matches none.
    const Values writes[] = {
        {{"total_stars", "3"}, {"gift_last_date", "20261228"}},
        {{"total_stars", "5"}, {"gift_last_date", "20261228"}, {"getted_items", "p001_dress_3"}},
        {{"total_stars", "8"}, {"gift_last_date", "20261229"}, {"getted_items", "p001_dress_3#p002_hat_1"},
         {"p001_finish_times", "2"}},
    };
    // Puts just the keys that exist into the map, so a lost key makes the state differ and does
    // not show up as an empty value.
    auto stateOf = [](UserDefault* ud) {
        Values v;
        for (const char* key : {"total_stars", "gift_last_date", "getted_items", "p001_finish_times"})
            if (ud->hasKey(key)) v[key] = ud->getStringForKey(key);
        return v;
    };
    // Flushes three times from an empty start, so the file ends with the third write and the
    // previous copy with the second.
    auto writeAll = [&] {
        std::filesystem::remove(path);
        std::filesystem::remove(previous);
        // Has to follow the two removals, or the store would start with the values of the old
        // files.
        UserDefault* ud = reload();
        for (const Values& w : writes) {
            // No write drops a key of an earlier one, so setting its entries is enough to make the
            // store equal to it.
            for (const auto& [key, value] : w) ud->setStringForKey(key.c_str(), value);
            ASSERT_TRUE(ud->flush());
        }
    };
    writeAll();
    const std::string last = readFile(path);
    EXPECT_EQ(stateOf(reload()), writes[2]);
    UserDefault::destroyInstance();

    // Cuts at 0, 7, 14 and so on, short of the full length; the first leaves an empty file.
    for (size_t cut = 0; cut < last.size(); cut += 7) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        std::filesystem::resize_file(path, cut);
        // The names run from .damaged, with no number for 0, to .damaged.7. Clearing them lets
        // each cut start with no copies set aside.
        for (int i = 0; i < 8; ++i) std::filesystem::remove(path + ".damaged" + (i ? "." + std::to_string(i) : ""));
        Log::clearCaptured();
        const Values got = stateOf(reload());
        // A cut near the very end may leave each entry intact, so the last write is accepted too.
        // Anything less than one whole write is not.
        EXPECT_TRUE(got == writes[2] || got == writes[1]) << "a whole write, the last or the one before";
        if (got == writes[1]) {
            EXPECT_TRUE(Log::capturedContains("settings read from the previous copy"));
        }
        // Killed again before any write: the next launch finds the same.
        EXPECT_EQ(stateOf(reload()), got);
        writeAll();
        UserDefault::destroyInstance();
    }

    // A copy of the previous write is taken only of the store's own file: one changed
    // behind the store's back (which may be damaged) leaves the copy as it was.
    writeAll();
    // Holds the second write at this point, with total_stars 5.
    const std::string copy = readFile(previous);
    // writeAll left its instance alive, so the getInstance below does not load this changed file.
    // The store first meets the change when it flushes.
    std::ofstream(path, std::ios::binary | std::ios::app) << "<entry key=\"x\">1</entry>";
    UserDefault* ud = UserDefault::getInstance();
    ud->setIntegerForKey("total_stars", 9);
    // The flush still succeeds and replaces the changed file; what it must not do is take that
    // file as the previous copy.
    ASSERT_TRUE(ud->flush());
    EXPECT_EQ(readFile(previous), copy);
}

TEST_F(UserDefaultTest, DuplicateKeysKeepTheLastAndNameTheKey) {
    // Planted before the test first asks for the instance, which is what loads it.
    std::ofstream(UserDefault::getXMLFilePath(), std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<userDefaultRoot>\n    <entry key=\"total_stars\">3</entry>\n"
           "    <entry key=\"other\">1</entry>\n    <entry key=\"total_stars\">7</entry>\n</userDefaultRoot>\n";
    UserDefault* ud = UserDefault::getInstance();
    // The 7 comes later in the file than the 3 and replaces it. A repeated key is logged but does
    // not count as damage, so the entries around it are read as usual.
    EXPECT_EQ(ud->getIntegerForKey("total_stars"), 7);
    EXPECT_EQ(ud->getIntegerForKey("other"), 1);
    EXPECT_TRUE(Log::capturedContains("holds the key total_stars more than once; the last is kept"));
    EXPECT_FALSE(Log::capturedContains("damaged settings file"));
}

// A file of an earlier build (written by the XML printer, empty values closed at once) reads.
TEST_F(UserDefaultTest, AStoreFileOfAnEarlierBuildReads) {
    std::ofstream(UserDefault::getXMLFilePath(), std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<userDefaultRoot>\n    <entry key=\"album\">0#0#0#0#0</entry>\n"
           "    <entry key=\"alter\"/>\n    <entry key=\"total_stars\">12</entry>\n</userDefaultRoot>\n";
    UserDefault* ud = UserDefault::getInstance();
    EXPECT_EQ(ud->getStringForKey("album"), "0#0#0#0#0");
    // An entry closed at once is a key with an empty value, not a missing key, so the default x is
    // not returned.
    EXPECT_TRUE(ud->hasKey("alter"));
    EXPECT_EQ(ud->getStringForKey("alter", "x"), "");
    EXPECT_EQ(ud->getIntegerForKey("total_stars"), 12);
    EXPECT_FALSE(Log::capturedContains("damaged settings file"));
}

// What is not a regular file at the store's path is neither read (a FIFO's open would
// wait forever) nor replaced; the previous copy is read, and the values are kept.
TEST_F(UserDefaultTest, AStorePathThatIsNoRegularFileIsRefused) {
    const std::string path = UserDefault::getXMLFilePath();
    const struct {
        const char* name;
        std::function<void()> make;
    } rows[] = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }},
        {"a link to a device", [&] { std::filesystem::create_symlink("/dev/zero", path); }},
        {"a folder", [&] { std::filesystem::create_directory(path); }},
    };
    for (const auto& row : rows) {
        // The path can be cleared and refilled freely while no store is alive; the instance below
        // then starts with neither a file nor a previous copy.
        UserDefault::destroyInstance();
        std::filesystem::remove(path);
        std::filesystem::remove(UserDefault::getPreviousCopyPath());
        UserDefault* ud = UserDefault::getInstance();
        // The first flush writes 4. The second writes 6 and keeps the file with 4 as the previous
        // copy, so 4 is what a load can find once the main path is unusable.
        ud->setIntegerForKey("total_stars", 4);
        ASSERT_TRUE(ud->flush());
        ud->setIntegerForKey("total_stars", 6);
        ASSERT_TRUE(ud->flush());  // the previous copy holds 4
        UserDefault::destroyInstance();
        // The regular file has to go first, since a FIFO, a link or a folder can only be made
        // under a free name.
        std::filesystem::remove(path);
        row.make();
        Log::clearCaptured();

        // This load must return at once: opening a FIFO for reading waits for a writer, and a
        // device such as /dev/zero never reaches an end.
        ud = UserDefault::getInstance();
        EXPECT_TRUE(Log::capturedContains("is refused (not a regular file)")) << row.name;
        EXPECT_EQ(ud->getIntegerForKey("total_stars"), 4) << row.name;
        ud->setIntegerForKey("total_stars", 7);
        // The flush reports the failure, and the new value 7 stays in memory, as the check below
        // shows.
        EXPECT_FALSE(ud->flush()) << row.name;
        EXPECT_TRUE(Log::capturedContains("is not a regular file; the values are kept")) << row.name;
        EXPECT_EQ(ud->getIntegerForKey("total_stars"), 7) << row.name;
        // symlink_status looks at the path itself and not at the target of a link, so a flush that
        // had put its own file there would show up as a regular file.
        EXPECT_FALSE(std::filesystem::is_regular_file(std::filesystem::symlink_status(path))) << row.name << ": replaced";
        // Takes away the FIFO, the empty folder or the link itself, not the target of the link,
        // and so frees the path for the next row.
        std::filesystem::remove(path);
    }
}

TEST_F(UserDefaultTest, EachDamagedFileIsKeptBesideTheEarlierOnes) {
    const std::string path = UserDefault::getXMLFilePath();
    const std::string aside[] = {path + ".damaged", path + ".damaged.1", path + ".damaged.2"};
    for (int i = 0; i < 3; ++i) {
        UserDefault::destroyInstance();
        // The number in the text tells the copies apart, so a copy that overwrote another one
        // would be noticed.
        std::ofstream(path, std::ios::binary) << "damaged " << i << " <<<";
        // Called for its effect: loading is what moves the damaged file aside.
        UserDefault::getInstance();
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(readFile(aside[i]), "damaged " + std::to_string(i) + " <<<") << aside[i];

    // Once every numbered copy is taken, the last one is replaced and the first ones stay.
    for (int i = 3; i < 12; ++i) {
        UserDefault::destroyInstance();
        std::ofstream(path, std::ios::binary) << "damaged " << i << " <<<";
        UserDefault::getInstance();
    }
    EXPECT_EQ(readFile(aside[0]), "damaged 0 <<<");
    // Rounds 0 to 7 fill .damaged and .damaged.1 to .damaged.7. Rounds 8 to 11 each replace the
    // last of these, so it ends up with the text of round 11.
    EXPECT_EQ(readFile(path + ".damaged.7"), "damaged 11 <<<");
    EXPECT_FALSE(std::filesystem::exists(path + ".damaged.8"));
}

TEST_F(UserDefaultTest, LoadRemovesOnlyTemporariesWhoseWriterIsGone) {
    const std::string path = UserDefault::getXMLFilePath();
    // Called for its effect: the folder has to exist, or the streams below could not create their
    // files.
    FileUtils::getInstance()->getWritablePath();
    // A process that has ended (and been reaped), and one still running.
    const pid_t gone = testsupport::endedProcessId();
    ASSERT_GT(gone, 0);
    // Must stay alive until the checks are done, because the child ends with this object and its
    // temporaries would then count as left behind.
    testsupport::RunningChild child;
    const pid_t running = child.pid();
    ASSERT_GT(running, 0);
    // Each name is added to the path of the store. A file goes when the id belongs to an ended
    // process and digits follow the underscore, in one figure or more. The process's own id is
    // kept, as its writes may still be under way.
    const struct { std::string name; bool removed; } rows[] = {
        {".tmp" + std::to_string(gone) + "_0", true},
        {".tmp" + std::to_string(gone) + "_17", true},
        {".prev.tmp" + std::to_string(gone) + "_2", true},  // a copy of the previous write, cut short
        {".prev.tmp" + std::to_string(::getpid()) + "_2", false},
        {".tmp" + std::to_string(running) + "_0", false},
        {".tmp" + std::to_string(::getpid()) + "_3", false},
        {".tmp1_0", false},  // the first process, always running
        {".tmpnotapid", false},
        {".tmp" + std::to_string(gone) + "_x", false},
    };
    // These have to be in place before the instance is made, as the clean-up is part of loading.
    for (const auto& r : rows) std::ofstream(path + r.name) << "partial";
    UserDefault::getInstance();
    for (const auto& r : rows) EXPECT_EQ(!std::filesystem::exists(path + r.name), r.removed) << r.name;
}
// A NUL byte would end the file's text early and the next launch would find the
// whole store damaged: such a value is refused and the old one kept.
TEST_F(UserDefaultTest, AValueWithANulByteIsRefusedAndTheStoreReadsBackWhole) {
    // The lengths are given because a NUL would end a plain literal early. The four values have
    // the NUL alone, at the end, at the start and in the middle.
    const std::string values[] = {std::string("\0", 1), std::string("name\0", 5), std::string("\0tail", 5),
                                  std::string("a\0b\0c", 5)};
    UserDefault* ud = UserDefault::getInstance();
    ud->setIntegerForKey("total_stars", 42);
    ud->setStringForKey("name", "old");
    for (const std::string& v : values) {
        Log::clearCaptured();
        EXPECT_FALSE(ud->setStringForKey("name", v)) << v.size();
        // The value is refused as a whole and not cut at the NUL, so the first part of the text
        // must not replace the old value.
        EXPECT_EQ(ud->getStringForKey("name"), "old") << v.size();
        EXPECT_TRUE(Log::capturedContains("refused a value with a NUL byte for name")) << v.size();
        // A refused value must not create its key either, not even with an empty string.
        ud->setStringForKey("fresh", v);
        EXPECT_FALSE(ud->hasKey("fresh")) << v.size();
    }
    // Every other byte reads back as written.
    std::string bytes;
    // Counts in an int because a signed char cannot hold 255. The string gets each byte from 1 to
    // 255, with control characters and bytes that are not valid UTF-8 in this order.
    for (int c = 1; c < 256; ++c) bytes += static_cast<char>(c);
    EXPECT_TRUE(ud->setStringForKey("bytes", bytes));
    ASSERT_TRUE(ud->flush());
    Log::clearCaptured();
    ud = reload();
    // Loading without this message shows that the unusual bytes left the file readable as a whole,
    // so the other keys are intact too.
    EXPECT_FALSE(Log::capturedContains("damaged settings file"));
    EXPECT_EQ(ud->getIntegerForKey("total_stars"), 42);
    EXPECT_EQ(ud->getStringForKey("name"), "old");
    EXPECT_EQ(ud->getStringForKey("bytes"), bytes);
}

TEST_F(UserDefaultTest, AGroupWritesItsChangesInOneFlushAtItsEnd) {
    UserDefault* ud = UserDefault::getInstance();
    ud->setIntegerForKey("day", 1);
    ASSERT_TRUE(ud->flush());
    // The file as it was before the group, used below to show that no flush inside the group
    // reached the disk.
    const std::string before = readFile(UserDefault::getXMLFilePath());
    {
        UserDefault::Group outer(ud);
        ud->setIntegerForKey("day", 2);
        // Returns true although nothing is written: inside a group a flush is put off until the
        // outermost group ends.
        EXPECT_TRUE(ud->flush());
        {
            UserDefault::Group inner(ud);
            ud->setIntegerForKey("stars", 5);
            EXPECT_TRUE(ud->flush());
            // The outer group is still open, so ending this one writes nothing yet. The comparison
            // with before comes after this call and covers it.
            EXPECT_TRUE(inner.end());
        }
        ud->setBoolForKey("gift", true);
        EXPECT_TRUE(ud->flush());
        EXPECT_EQ(readFile(UserDefault::getXMLFilePath()), before) << "nothing is written inside the group";
        // The one write happens here and carries the changes of both groups.
        EXPECT_TRUE(outer.end());
    }
    // Done after the block, when both groups are gone, because it destroys the store they were
    // opened on.
    ud = reload();
    EXPECT_EQ(ud->getIntegerForKey("day"), 2);
    EXPECT_EQ(ud->getIntegerForKey("stars"), 5);
    EXPECT_TRUE(ud->getBoolForKey("gift"));
}

// A write that fails loses nothing the game did: the values stay and the next write
// that succeeds stores them all.
TEST_F(UserDefaultTest, AWriteThatFailsKeepsTheValuesForTheNextOne) {
    UserDefault* ud = UserDefault::getInstance();
    ud->setIntegerForKey("day", 1);
    ud->setStringForKey("gone", "kept");
    ASSERT_TRUE(ud->flush());
    // A plain file in place of the writable folder: nothing can be written (even as root).
    const std::string folder = FileUtils::getInstance()->getWritablePath();
    // Drops the closing slash, so that adding .moved names a sibling of the folder and not an
    // entry inside it.
    const std::string blocked = folder.substr(0, folder.size() - 1);
    std::filesystem::rename(blocked, blocked + ".moved");
    // With a file under this name the folder can be neither used nor made again, although
    // getWritablePath creates a missing folder.
    std::ofstream(blocked) << "x";

    // The group delays the write, so the failure is met when the group ends and not at the first
    // flush.
    UserDefault::Group group(ud);
    ud->setIntegerForKey("day", 2);
    ud->setIntegerForKey("stars", 5);
    ud->deleteValueForKey("gone");
    // Still true, because this flush is only put off and nothing has been tried on the disk.
    EXPECT_TRUE(ud->flush());
    Log::clearCaptured();
    // The write is tried here for the first time, so this is where the failure is reported.
    EXPECT_FALSE(group.end());
    EXPECT_TRUE(Log::capturedContains("flush failed"));
    // The group is over even though its write failed, so the next flush tries the disk at once and
    // returns false itself.
    ud->setIntegerForKey("day", 3);
    EXPECT_FALSE(ud->flush());
    EXPECT_EQ(ud->getIntegerForKey("day"), 3);
    EXPECT_EQ(ud->getIntegerForKey("stars"), 5);
    EXPECT_FALSE(ud->hasKey("gone"));

    // The plain file has to go before the folder can take its name back.
    std::filesystem::remove(blocked);
    std::filesystem::rename(blocked + ".moved", blocked);
    ud->setIntegerForKey("other", 1);
    // Writes the changes of the failed group together with the later ones, so nothing has to be
    // set again by the caller.
    EXPECT_TRUE(ud->flush());
    ud = reload();
    EXPECT_EQ(ud->getIntegerForKey("day"), 3);
    EXPECT_EQ(ud->getIntegerForKey("stars"), 5);
    // The deletion was also waiting: the file on disk still held gone from the first flush.
    EXPECT_FALSE(ud->hasKey("gone"));
}

// An operation that fails half way inside a group gives back what it changed; the
// changes of an enclosing group stay.
TEST_F(UserDefaultTest, ACancelledGroupGivesBackWhatItChanged) {
    UserDefault* ud = UserDefault::getInstance();
    ud->setIntegerForKey("stars", 10);
    ud->setStringForKey("items", "a");
    ASSERT_TRUE(ud->flush());
    {
        UserDefault::Group outer(ud);
        ud->setIntegerForKey("day", 2);
        {
            UserDefault::Group inner(ud);
            ud->setIntegerForKey("stars", 8);
            // The outer group has already set day to 2, so cancelling must return to 2, the value
            // at the start of the inner group, and not to the flushed state, which has no day at
            // all.
            ud->setIntegerForKey("day", 3);
            ud->setStringForKey("fresh", "x");
            // A deletion is a change like the others, so the cancel has to bring the old value
            // back.
            ud->deleteValueForKey("items");
            // Does not fix the changes in place: the write is put off, so the cancel that follows
            // can still undo them.
            EXPECT_TRUE(ud->flush());
            inner.cancel();
        }
        // Each kind of change is undone: a new value goes back to the old one, a key that was
        // added disappears and a deleted one returns.
        EXPECT_EQ(ud->getIntegerForKey("stars"), 10);
        EXPECT_EQ(ud->getIntegerForKey("day"), 2);
        EXPECT_FALSE(ud->hasKey("fresh"));
        EXPECT_EQ(ud->getStringForKey("items"), "a");
        EXPECT_TRUE(outer.end());
    }
    EXPECT_EQ(reload()->getIntegerForKey("day"), 2);

    // The reload above destroyed the store that ud pointed to, so the pointer is fetched again.
    ud = UserDefault::getInstance();
    ASSERT_TRUE(ud->flush());
    // Taken after a flush, so the file matches the memory and a write by the cancelled group would
    // show as a difference.
    const std::string kept = readFile(UserDefault::getXMLFilePath());
    {
        UserDefault::Group group(ud);
        ud->setIntegerForKey("stars", 1);
        EXPECT_TRUE(ud->flush());
        group.cancel();
        EXPECT_TRUE(group.end()) << "a cancelled group is over";
    }
    EXPECT_EQ(ud->getIntegerForKey("stars"), 10);
    EXPECT_EQ(readFile(UserDefault::getXMLFilePath()), kept) << "a cancelled group writes nothing";
}

// Flushes in a child process killed at a seeded random point of its flushing:
// the file must always hold a whole flushed state, at least the last one the
// child reported as done, never a torn mix.
TEST_F(UserDefaultTest, KillDuringFlushKeepsTheOldOrTheNewContentWhole) {
    const int kRounds = 60;
    const unsigned kMaxSpin = 4000000;
    // The payload follows from the number, so the one that belongs to a counter can be computed
    // again. For 27 it is 131072 times the letter b followed by 27. Counter and payload from two
    // different flushes would not match.
    auto payloadFor = [](int n) { return std::string(128 * 1024, static_cast<char>('a' + n % 26)) + std::to_string(n); };
    const std::string path = UserDefault::getXMLFilePath();
    // The fixed seed repeats the same delays in each run, but where a kill lands in the flush
    // still depends on timing.
    std::mt19937 rng(20240501);
    // The counter found after the latest kill; the next child carries on from the number after it.
    int base = 0;
    for (int round = 0; round < kRounds; ++round) {
        int pipefd[2];
        ASSERT_EQ(::pipe(pipefd), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(pipefd[0]);
            // Drops the instance inherited through the fork and loads the file, so the child
            // starts from what the previous kill left on disk.
            UserDefault* ud = reload();
            // Has no end of its own: the child runs until it is killed or a write fails.
            for (int n = ud->getIntegerForKey("counter", 0) + 1;; ++n) {
                ud->setIntegerForKey("counter", n);
                ud->setStringForKey("payload", payloadFor(n));
                // Leaves with _exit, so the child runs no destructors; a normal return would let
                // its copy of the fixture delete the scratch folder the parent still uses.
                if (!ud->flush()) ::_exit(2);
                char done = 1;
                // Sent after flush has returned true, so each byte the parent reads stands for a
                // state that must be in the file.
                if (::write(pipefd[1], &done, 1) != 1) ::_exit(3);
            }
        }
        ::close(pipefd[1]);
        const int acknowledged = 1 + round % 3;
        for (int i = 0; i < acknowledged; ++i) {
            char c;
            // Waits for the next finished flush. The parent has closed its own write end, so if
            // the child dies the read returns 0 and does not wait forever.
            ASSERT_EQ(::read(pipefd[0], &c, 1), 1) << "the child stopped flushing";
        }
        // Spread the kills over the next flush: serialising, writing, syncing, renaming.
        for (volatile unsigned spin = std::uniform_int_distribution<unsigned>(0, kMaxSpin)(rng); spin > 0;) --spin;
        ::kill(pid, SIGKILL);
        // Reaping the child matters for the load below: temporaries are removed only when their
        // process is gone.
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::close(pipefd[0]);
        // An exit with 2 or 3 after a failed flush or pipe write also ends the child, and this
        // tells it from the kill.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << status;

        Log::clearCaptured();
        UserDefault* ud = reload();
        EXPECT_FALSE(Log::capturedContains("damaged settings file")) << "round " << round;
        int counter = ud->getIntegerForKey("counter", -1);
        // The child may have finished more flushes than the parent has read about, so this is a
        // lower limit. In round 0 the base is 0 and one byte is read, so the counter must be at
        // least 1.
        EXPECT_GE(counter, base + acknowledged) << "round " << round;
        // Computed from the counter just read, so both values must come from the same flush.
        EXPECT_EQ(ud->getStringForKey("payload"), payloadFor(counter)) << "round " << round;
        base = counter;
    }
    // Temporaries of killed (and reaped) flushes are cleared at load.
    for (const auto& e : std::filesystem::directory_iterator(FileUtils::getInstance()->getWritablePath())) {
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    }
    EXPECT_TRUE(std::filesystem::exists(path));
}

}  // namespace
