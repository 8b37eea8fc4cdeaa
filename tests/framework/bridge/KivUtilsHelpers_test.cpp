/*
 * Checks the static helpers of KivUtils by calling them with tables of inputs and comparing
 * results, output arguments, files on disk, log text and calls recorded for the Java part. Pure
 * text, file name and angle helpers run as plain tests, while those that need storage, a clock, a
 * view or a scene run on fixtures derived from the bridge test base. Rows are mostly checked with
 * EXPECT macros and print their input on failure, so one bad row does not hide the next. In some
 * tables the order matters, because a later step builds on the clock or the files left by an
 * earlier one. The engine clock, random generator, log capture and search paths are shared state,
 * so tests that depend on them set, clear or restore them around their calls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "BridgeTestSupport.h"
#include "engine/2d/Node.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/base/Value.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/FileUtils.h"

using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace {

// Adds nothing to the base; it gives these tests a suite name of their own. GoogleTest does not
// let TEST and TEST_F share a suite name, so the plain tests use other names.
class KivUtilsHelpersTest : public bridgetest::BridgeTest {};

// Reads in binary mode, so the bytes come back unchanged. A file that cannot be opened gives an
// empty string, so a missing file and an empty one look the same here; use fileExists or stat to
// tell them apart.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Replaces the file's earlier content and writes the full length of the string, zero bytes
// included. The stream closes on return, so the data is there for the helper called next. A failed
// open is not reported.
void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// ---- text ----

TEST(KivUtilsText, SplitTreatsRunsAsOneAndDropsTrailingSeparators) {
    // The separators are a set of characters, not one string: "a, ;b" with ", ;" gives "a" and
    // "b". The two ends differ: ",a" yields an empty first piece, while "a," yields no empty last
    // one. An empty text still yields one empty piece.
    struct Row {
        const char* text;
        const char* seps;
        std::vector<std::string> pieces;
    } rows[] = {
        {"a,b,c", ",", {"a", "b", "c"}},
        {"a,,b", ",", {"a", "b"}},
        {",a", ",", {"", "a"}},
        {"a,", ",", {"a"}},
        {"a, ;b", ", ;", {"a", "b"}},
        {"", ",", {""}},
        {"abc", ",", {"abc"}},
    };
    for (const Row& r : rows) {
        // The entry already in the vector must survive, which shows that split appends and leaves
        // clearing to the caller.
        std::vector<std::string> out{"kept"};
        KivUtils::split(r.text, r.seps, out);
        std::vector<std::string> expected{"kept"};
        expected.insert(expected.end(), r.pieces.begin(), r.pieces.end());
        EXPECT_EQ(out, expected) << r.text;
    }
}

TEST(KivUtilsText, ReplaceFirstAndReplaceAll) {
    // With a string variable, replace edits it in place and returns whether the text was found;
    // with literals it returns the changed copy. Only the first match changes, so "a-b-c" becomes
    // "a+b-c".
    std::string s = "a-b-c";
    EXPECT_TRUE(KivUtils::replace(s, "-", "+"));
    EXPECT_EQ(s, "a+b-c");
    EXPECT_FALSE(KivUtils::replace(s, "x", "y"));
    EXPECT_EQ(KivUtils::replace("a-b", "-", ""), "ab");

    struct Row {
        const char* text;
        const char* from;
        const char* to;
        const char* expected;
    } rows[] = {
        {"a-b-c", "-", "+", "a+b+c"},
        {"aaa", "a", "b", "bbb"},
        // A replacement holding the searched text ends (scanning goes on after it).
        {"xax", "a", "aa", "xaax"},
        {"a.a", "a", "[a]", "[a].[a]"},
        // An empty searched text changes nothing.
        {"abc", "", "x", "abc"},
        {"", "a", "b", ""},
    };
    for (const Row& r : rows) {
        std::string t = r.text;
        // True is expected even for the rows where nothing changes, so unlike the result of
        // replace this one cannot be used to learn whether a match was found.
        EXPECT_TRUE(KivUtils::replaceAll(t, r.from, r.to));
        EXPECT_EQ(t, r.expected) << r.text << " " << r.from;
        EXPECT_EQ(KivUtils::replaceAll(r.text, r.from, r.to), r.expected);
    }
}

// The edge cases are an empty prefix or suffix, which matches, and a text shorter than the
// pattern, which must not match or read out of range. "a.png.png" holds the suffix twice, so a
// search that stops at the first ".png" would get it wrong. A null never equals a string, not even
// an empty one.
TEST(KivUtilsText, PrefixSuffixAndEquality) {
    EXPECT_TRUE(KivUtils::startWith("button.png", "butt"));
    EXPECT_TRUE(KivUtils::startWith("x", ""));
    EXPECT_FALSE(KivUtils::startWith("bu", "butt"));
    EXPECT_TRUE(KivUtils::endWith("a.png.png", ".png"));
    EXPECT_TRUE(KivUtils::endWith(std::string("x"), ""));
    EXPECT_FALSE(KivUtils::endWith("png", ".png"));
    EXPECT_TRUE(KivUtils::equals(std::string("ab"), "ab"));
    EXPECT_FALSE(KivUtils::equals("ab", "abc"));
    EXPECT_FALSE(KivUtils::equals(std::string(""), nullptr));
}

TEST(KivUtilsText, StringAddIntPadsToWidth) {
    // The width counts the minus sign: -5 at width 3 becomes "-05", not "-005". The width is a
    // minimum, so 1234 keeps its four digits at width 3.
    struct Row {
        int n, width;
        const char* expected;
    } rows[] = {
        {5, 3, "P005"}, {-5, 3, "P-05"}, {1234, 3, "P1234"}, {7, 1, "P7"}, {0, 0, "P0"},
        {1, 25, "P0000000000000000001"},  // at most 19 characters
    };
    for (const Row& r : rows) EXPECT_EQ(KivUtils::stringAddInt("P", r.n, r.width), r.expected) << r.n << "/" << r.width;
    // This form appends to the string it is given, so the check reads the variable instead of a
    // return value.
    std::string s = "scrollInsertItemKey";
    KivUtils::stringAddInt(s, 12, 1);
    EXPECT_EQ(s, "scrollInsertItemKey12");
}

TEST(KivUtilsText, ParsePositionSkipsFirstAndLastCharacterAndStaysInBounds) {
    // The first and last characters are skipped whatever they are, so "12,30" without braces loses
    // its 1 and its final 0 and reads as 2 and 3. In ",5}" the comma is itself the first character
    // and still separates: x is empty and reads as 0, y is 5.
    struct Row {
        const char* text;
        float x, y;
    } rows[] = {
        {"{12.5,30}", 12.5f, 30.0f},
        {"12,30", 2.0f, 3.0f},
        {"{-3, 4.5}", -3.0f, 4.5f},
        {"{320,50}", 320.0f, 50.0f},
        // Short or odd texts (they can come from the Java part) read as 0 without overrunning.
        {",", 0.0f, 0.0f},
        {"{,}", 0.0f, 0.0f},
        {",5}", 0.0f, 5.0f},
        {"{1,", 1.0f, 0.0f},
        // Values a float cannot hold read as 0.
        {"{1e39,-1e39}", 0.0f, 0.0f},
        {"{inf,nan}", 0.0f, 0.0f},
        {"{3.4e38,-3.4e38}", 3.4e38f, -3.4e38f},
    };
    for (const Row& r : rows) {
        // Neither start value occurs in the table, so an expected 0 proves that the parser wrote
        // it and did not just leave the argument alone.
        float x = -99, y = -99;
        KivUtils::parsePositionCString(r.text, x, y);
        EXPECT_FLOAT_EQ(x, r.x) << r.text;
        EXPECT_FLOAT_EQ(y, r.y) << r.text;
    }
    // A text without a comma and a null pointer leave both outputs untouched, unlike the malformed
    // texts above, which set 0. Callers therefore need to initialise x and y first.
    float x = 7, y = 8;
    KivUtils::parsePositionString("{12}", x, y);
    KivUtils::parsePositionCString(nullptr, x, y);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);
}

TEST(KivUtilsText, ParseColorAndIntegerLists) {
    // A number is read up to the first character that does not fit, so "7x" is 7. The range check
    // comes before the cut to 8 bits: 99999999999 has 255 as its low byte, yet 0 is expected
    // because the value does not fit an int.
    struct ColorRow {
        const char* text;
        int r, g, b;
    } colors[] = {
        {"255|128|0", 255, 128, 0},
        {"256|-1|7x", 0, 255, 7},  // low 8 bits
        {"12|34", 0, 0, 0},        // one bar: black
        {"99999999999|5|6", 0, 5, 6},  // past an int: 0
        {"", 0, 0, 0},
    };
    for (const ColorRow& c : colors) {
        engine::Color3B col = KivUtils::parseColorString(c.text);
        EXPECT_EQ(col.r, c.r) << c.text;
        EXPECT_EQ(col.g, c.g) << c.text;
        EXPECT_EQ(col.b, c.b) << c.text;
    }

    // An unreadable piece such as "x" becomes 0 and keeps its place, so later values do not shift.
    // A trailing comma adds no value, and an empty text adds none at all, where split would give
    // one empty piece.
    struct IntRow {
        const char* text;
        std::vector<int> values;
    } ints[] = {
        {"1,2,3", {1, 2, 3}}, {"", {}}, {"1,2,", {1, 2}}, {"-4,x,7", {-4, 0, 7}}, {" 9", {9}},
        {"99999999999,-99999999999", {0, 0}},  // past an int: 0
    };
    for (const IntRow& r : ints) {
        // Parsed values go after the 100 already present, so a caller that reuses a vector has to
        // clear it.
        std::vector<int> out{100};
        KivUtils::parseIntString(r.text, out);
        std::vector<int> expected{100};
        expected.insert(expected.end(), r.values.begin(), r.values.end());
        EXPECT_EQ(out, expected) << r.text;
    }
}

// ---- file names ----

TEST(KivUtilsFileNames, PathNameAndNumber) {
    // The folder keeps its trailing '/', so folder plus name gives the path back. The number needs
    // both a '/' and a '.' in the path, otherwise it is -1. A name that does not start with
    // digits, such as "x3.png", gives 0, which cannot be told from a file really numbered 0.
    struct Row {
        const char* path;
        const char* folder;
        const char* name;
        int number;
    } rows[] = {
        {"a/b/12.png", "a/b/", "12.png", 12},
        {"12.png", "", "12.png", -1},  // no '/'
        {"a/b/12", "a/b/", "12", -1},  // no '.'
        {"a/x3.png", "a/", "x3.png", 0},
        {"/abs/7.jpg", "/abs/", "7.jpg", 7},
        {"dir/", "dir/", "", -1},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(KivUtils::getFilePath(r.path), r.folder) << r.path;
        EXPECT_EQ(KivUtils::getFileName(r.path), r.name) << r.path;
        EXPECT_EQ(KivUtils::getFileNameNo(r.path), r.number) << r.path;
    }
}

TEST(KivUtilsFileNames, SuffixRemovalAndAddition) {
    // The cut runs from the suffix to the extension, not just over the suffix text, so "_" turns
    // "btn_opened.png" into "btn.png". Only the last path element is searched. A name without any
    // '.' is returned unchanged, whereas in "a.b/btn_x" the only '.' is in the folder part and the
    // rest of the name goes.
    struct Row {
        const char* name;
        const char* suffix;
        const char* removed;
    } rows[] = {
        {"btn_on.png", "_on", "btn.png"},
        {"a_on/b.png", "_on", "a_on/b.png"},  // not in the last path element
        {"btn.png", "_on", "btn.png"},
        {"btn_on", "_on", "btn_on"},           // no '.'
        {"btn_opened.png", "_", "btn.png"},
        {"a.b/btn_x", "_x", "a.b/btn"},        // extension before the suffix: cut to the end
    };
    for (const Row& r : rows) EXPECT_EQ(KivUtils::removeFileSuffix(r.name, r.suffix), r.removed) << r.name;

    // Adding replaces what already follows the separator, so states do not pile up:
    // "btn_opened.png" becomes "btn_disabled.png", not "btn_opened_disabled.png". A name without
    // an extension comes back unchanged.
    EXPECT_EQ(KivUtils::addFileSuffix("btn.png", "_", "opened"), "btn_opened.png");
    EXPECT_EQ(KivUtils::addFileSuffix("btn_opened.png", "_", "disabled"), "btn_disabled.png");
    EXPECT_EQ(KivUtils::addFileSuffix("game/a_1.png", "_", 2), "game/a_2.png");
    EXPECT_EQ(KivUtils::addFileSuffix("noext", "_", "x"), "noext");
}

TEST(KivUtilsFileNames, NumberedNames) {
    EXPECT_EQ(KivUtils::createFileName("f", 7, 3), "f007.png");
    EXPECT_EQ(KivUtils::createFileName("f", 7, 2, ".jpg"), "f07.jpg");
    EXPECT_EQ(KivUtils::createFileNameSuffix("p", 1, 12, 2), "p01-12.png");
    // The arguments after the prefix are count, first number and width: three names from 9 at
    // width 2 are 09, 10 and 11. The caller owns the list and hands it back to deleteFileList with
    // the same count.
    const char** list = KivUtils::createFileList("frame_", 3, 9, 2);
    ASSERT_NE(list, nullptr);
    EXPECT_STREQ(list[0], "frame_09.png");
    EXPECT_STREQ(list[2], "frame_11.png");
    KivUtils::deleteFileList(list, 3);
    // Names longer than the old 100-byte buffers still come out whole.
    std::string longPrefix(150, 'a');
    const char** longList = KivUtils::createFileList(longPrefix.c_str(), 1, 1, 1);
    EXPECT_EQ(std::string(longList[0]), longPrefix + "1.png");
    KivUtils::deleteFileList(longList, 1);
}

// ---- files and folders ----

TEST_F(KivUtilsHelpersTest, WritableFolderPathCreatesEveryLevel) {
    // A null or empty folder name means the writable folder itself.
    EXPECT_EQ(KivUtils::getWritableFolderPath(nullptr), writablePath());
    EXPECT_EQ(KivUtils::getWritableFolderPath(""), writablePath());
    std::string p = KivUtils::getWritableFolderPath("stickers/p005");
    EXPECT_EQ(p, writablePath() + "stickers/p005/");
    struct stat st;
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // The mask drops the file type bits, leaving the permission bits for an exact comparison.
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    // The caches variant uses the same root here, and a '/' already at the end of the argument is
    // not doubled.
    EXPECT_EQ(KivUtils::getCachesFolderPath("stickers/"), writablePath() + "stickers/");
}

TEST_F(KivUtilsHelpersTest, CopyAndDeleteFiles) {
    const std::string src = writablePath() + "src.bin";
    const std::string dst = writablePath() + "dst.bin";
    // The explicit length of 4 is needed because the data holds a zero byte; built from the
    // literal alone, the string would end after "a". The zero and 0xff bytes show that the copy
    // treats the content as binary.
    writeFile(src, std::string("a\0b\xff", 4));
    EXPECT_TRUE(KivUtils::fileExists(src.c_str()));
    EXPECT_TRUE(KivUtils::copyFile(src.c_str(), dst.c_str()));
    EXPECT_EQ(readFile(dst), std::string("a\0b\xff", 4));

    // A missing source fails and leaves the target as it was.
    writeFile(dst, "keep");
    EXPECT_FALSE(KivUtils::copyFile((writablePath() + "missing").c_str(), dst.c_str()));
    EXPECT_EQ(readFile(dst), "keep");

    // 0 reports success and -1 failure, so the result must not be tested as a boolean. Deleting a
    // file that is already gone counts as a failure.
    EXPECT_EQ(KivUtils::deleteFile(dst.c_str()), 0);
    EXPECT_FALSE(KivUtils::fileExists(dst.c_str()));
    EXPECT_EQ(KivUtils::deleteFile(dst.c_str()), -1);
}

// A folder outside the writable folder, beside it, removed after the test.
class KivUtilsOutsideTest : public KivUtilsHelpersTest {
protected:
    // The base runs first because writablePath is needed below. The emptiness check must come
    // before the substr call, since size() - 1 would wrap round on an empty string; a fatal
    // failure in SetUp also keeps the test body from running.
    void SetUp() override {
        KivUtilsHelpersTest::SetUp();
        outside = enginetest::makeTempDir("kiv-outside-");
        ASSERT_FALSE(outside.empty());
        // The path ends in '/', so that is cut first; otherwise rfind would find the last
        // character and the name would be empty.
        name = outside.substr(0, outside.size() - 1);
        name = name.substr(name.rfind('/') + 1);
        // The same folder, named from the writable folder.
        viaWritable = writablePath() + "../" + name + "/";
        // Saved because FileUtils is one shared instance, and a search path added by a test would
        // otherwise still be there for the tests that follow.
        searchPaths = engine::FileUtils::getInstance()->getSearchPaths();
    }
    void TearDown() override {
        engine::FileUtils::getInstance()->setSearchPaths(searchPaths);
        enginetest::removeTree(outside);
        KivUtilsHelpersTest::TearDown();
    }
    // Uses stat directly instead of KivUtils::fileExists, so the checks do not rest on the helpers
    // under test. True for files and folders alike.
    static bool exists(const std::string& path) {
        struct stat st;
        return ::stat(path.c_str(), &st) == 0;
    }

    std::string outside;
    std::string name;  // of the outside folder, which stands beside the writable one
    // Begins with the writable path as text but resolves to the outside folder. A helper that only
    // compared prefixes would accept it.
    std::string viaWritable;
    std::vector<std::string> searchPaths;
};

TEST_F(KivUtilsOutsideTest, WritableFolderPathNeverLeavesTheWritableFolder) {
    const std::string up = "../" + name + "/";  // the outside folder, named from the writable one
    // Dots are resolved before any folder is made: "x/../y" creates y and never x, and the path
    // starting with "a/../" is refused without leaving a behind. A leading '/' does not mean the
    // file system root; "/rooted" becomes a folder below the writable one.
    const struct {
        std::string sub;
        const char* result;  // below the writable folder, or null when refused
        std::string absent;  // a folder that must not have been made
    } rows[] = {
        {up + "escape", nullptr, outside + "escape"},
        {"a/../" + up + "escape2", nullptr, writablePath() + "a"},
        {"x/../y", "y/", writablePath() + "x"},
        {"./p/./q/", "p/q/", ""},
        {"/rooted", "rooted/", ""},
        {"..", nullptr, ""},
    };
    for (const auto& row : rows) {
        // Without this, the refusal message of an earlier row could satisfy the log check of a
        // later one.
        engine::Log::clearCaptured();
        const std::string got = KivUtils::getWritableFolderPath(row.sub.c_str());
        if (row.result) {
            EXPECT_EQ(got, writablePath() + row.result) << row.sub;
            EXPECT_TRUE(exists(got)) << row.sub;
        } else {
            EXPECT_EQ(got, "") << row.sub;
            EXPECT_TRUE(engine::Log::capturedContains("refused folder outside the writable folder")) << row.sub;
        }
        if (!row.absent.empty()) {
            EXPECT_FALSE(exists(row.absent)) << row.sub;
        }
    }
    // The row for escape2 uses its absent field for the folder "a", so the target itself is
    // checked here.
    EXPECT_FALSE(exists(outside + "escape2"));
}

TEST_F(KivUtilsOutsideTest, CopyAndDeleteStayInTheWritableAndTemporaryFolders) {
    const std::string temp = engine::FileUtils::getInstance()->getTemporaryPath();
    // This folder is outside the writable one but is registered as a search path. Files in it may
    // therefore be read as a copy source, yet they may not be deleted.
    const std::string assets = outside + "pack/";
    ::mkdir(assets.c_str(), 0755);
    writeFile(assets + "pic.png", "asset");
    engine::FileUtils::getInstance()->addSearchPath(assets);
    writeFile(writablePath() + "own.bin", "own");
    writeFile(outside + "secret.txt", "secret");

    // For a refused row, result is the place where the file would have landed, so the loop can
    // check that nothing appeared there. A relative target is taken from the writable folder,
    // while a relative source such as "pic.png" can be found through the search paths.
    const struct {
        const char* name;
        std::string from, to;
        bool copied;
        std::string result;  // where the copy lands
    } copies[] = {
        {"own file to the writable folder", writablePath() + "own.bin", writablePath() + "copy.bin", true,
         writablePath() + "copy.bin"},
        {"own file to the temporary folder", writablePath() + "own.bin", temp + "shot.jpg", true, temp + "shot.jpg"},
        {"relative target in the writable folder", writablePath() + "own.bin", "rel.bin", true,
         writablePath() + "rel.bin"},
        {"asset by name", "pic.png", writablePath() + "pic.png", true, writablePath() + "pic.png"},
        {"asset by full path", assets + "pic.png", writablePath() + "pic2.png", true, writablePath() + "pic2.png"},
        {"target climbing out", writablePath() + "own.bin", viaWritable + "out.bin", false, outside + "out.bin"},
        {"relative target climbing out", writablePath() + "own.bin", "../x.bin", false, writablePath() + "../x.bin"},
        {"target elsewhere", writablePath() + "own.bin", outside + "out2.bin", false, outside + "out2.bin"},
        {"source outside", outside + "secret.txt", writablePath() + "leak.txt", false, writablePath() + "leak.txt"},
        {"source climbing out", viaWritable + "secret.txt", writablePath() + "leak2.txt", false,
         writablePath() + "leak2.txt"},
        {"asset name climbing out", "../secret.txt", writablePath() + "leak3.txt", false,
         writablePath() + "leak3.txt"},
    };
    for (const auto& c : copies) {
        EXPECT_EQ(KivUtils::copyFile(c.from.c_str(), c.to.c_str()), c.copied) << c.name;
        EXPECT_EQ(exists(c.result), c.copied) << c.name;
    }
    EXPECT_EQ(readFile(writablePath() + "pic.png"), "asset");

    writeFile(outside + "victim.txt", "v");
    // The last three kinds of row delete files made by the copies above (rel.bin, shot.jpg and
    // copy.bin), so this table has to run after that one. The first two share one victim file,
    // which works because a refusal leaves it in place.
    const struct {
        const char* name;
        std::string path;
        int result;
        std::string file;  // gone after a delete, still there after a refusal
    } deletes[] = {
        {"climbing out", viaWritable + "victim.txt", -1, outside + "victim.txt"},
        {"elsewhere", outside + "victim.txt", -1, outside + "victim.txt"},
        {"asset", assets + "pic.png", -1, assets + "pic.png"},
        {"relative", "rel.bin", 0, writablePath() + "rel.bin"},
        {"temporary", temp + "shot.jpg", 0, temp + "shot.jpg"},
        {"own", writablePath() + "copy.bin", 0, writablePath() + "copy.bin"},
    };
    for (const auto& d : deletes) {
        EXPECT_EQ(KivUtils::deleteFile(d.path.c_str()), d.result) << d.name;
        // A nonzero result means refused, and then the file must still exist; 0 means it must be
        // gone.
        EXPECT_EQ(exists(d.file), d.result != 0) << d.name;
    }
}

TEST_F(KivUtilsOutsideTest, OnlyFoldersReallyInsideArePrivateStorage) {
    // The folder really holds a.png while the Java part answers with b.png, so the name in the
    // result shows which of the two was asked.
    writeFile(outside + "a.png", "1");
    java.setAnswer(28, "b.png|");
    std::vector<std::string> out;
    // "<writable>../other" is not below the writable folder: the Java part answers.
    const std::string folder = viaWritable.substr(0, viaWritable.size() - 1);
    KivUtils::getFolderFiles(folder.c_str(), out, ".png", 0);
    ASSERT_EQ(java.calls().size(), 1u);
    EXPECT_EQ(out, std::vector<std::string>{folder + "/b.png"});
}

TEST_F(KivUtilsHelpersTest, FolderFilesOfPrivateStorageAreListedDirectly) {
    std::string dir = KivUtils::getWritableFolderPath("photos");
    dir.pop_back();  // callers pass folders without the trailing '/'
    writeFile(dir + "/b.png", "1");
    writeFile(dir + "/a.png", "1");
    writeFile(dir + "/.hidden.png", "1");
    writeFile(dir + "/c.jpg", "1");
    ::mkdir((dir + "/sub.png").c_str(), 0755);

    // The entry "zz" shows how new names are combined with existing ones. The hidden file and the
    // folder named sub.png both end in ".png" and must still be left out.
    std::vector<std::string> out{"zz"};
    KivUtils::getFolderFiles(dir.c_str(), out, ".png", 1);
    EXPECT_EQ(out, (std::vector<std::string>{dir + "/a.png", dir + "/b.png", "zz"}));
    out.assign({"zz"});
    KivUtils::getFolderFiles(dir.c_str(), out, ".png", 2);
    // The new names are sorted among themselves and put in front of the old entries. Sorting the
    // whole vector in descending order would have moved "zz" to the front.
    EXPECT_EQ(out, (std::vector<std::string>{dir + "/b.png", dir + "/a.png", "zz"}));
    out.clear();
    // An empty extension accepts any file: a.png, b.png and c.jpg make three, with the hidden file
    // and the subfolder still excluded.
    KivUtils::getFolderFiles(dir.c_str(), out, "", 1);
    EXPECT_EQ(out.size(), 3u);
    EXPECT_TRUE(java.calls().empty());

    out.assign({"zz"});
    // A folder that does not exist adds nothing and leaves the caller's entries alone.
    KivUtils::getFolderFiles((dir + "/none").c_str(), out, ".png", 1);
    EXPECT_EQ(out, std::vector<std::string>{"zz"});
}

TEST_F(KivUtilsHelpersTest, FolderFilesElsewhereComeFromTheJavaPartAsPlainNamesOnly) {
    // The answer is a list of names separated by '|'. Names containing a '/' are refused and
    // logged, so a result cannot point outside the requested folder, and the empty field is
    // dropped. The last piece, "tail", has neither a closing '|' nor the wanted extension and does
    // not appear.
    java.setAnswer(28, "a.png|../up.png|b/c.png||d.png|tail");
    std::vector<std::string> out;
    KivUtils::getFolderFiles("/sdcard/Pictures", out, ".png", 0);
    ASSERT_EQ(java.calls().size(), 1u);
    EXPECT_EQ(java.calls()[0].method, host::RecordingJavaPart::Method::RetString);
    // Folder and extension travel as one text joined by '|', which is why that character is
    // stripped from both fields in the last request of this test.
    EXPECT_EQ(java.calls()[0].text, "/sdcard/Pictures|.png");
    EXPECT_EQ(out, (std::vector<std::string>{"/sdcard/Pictures/a.png", "/sdcard/Pictures/d.png"}));
    EXPECT_TRUE(engine::Log::capturedContains("refused file name ../up.png"));
    EXPECT_TRUE(engine::Log::capturedContains("refused file name b/c.png"));

    // A separator inside a field cannot add a field to the request.
    KivUtils::getFolderFiles("/sdcard/a|b", out, ".p|ng", 0);
    EXPECT_EQ(java.last()->text, "/sdcard/ab|.png");
}

// ---- time, random, throttling ----

TEST_F(KivUtilsHelpersTest, MillisecondAndDatesFollowTheEngineClock) {
    EXPECT_EQ(KivUtils::millisecond(), enginetest::kFixedClockMs);
    engine::Clock::advance(1500);
    EXPECT_EQ(KivUtils::millisecond(), enginetest::kFixedClockMs + 1500);
    // The expected date is built from the engine clock rather than written out, so the test holds
    // in any time zone.
    std::tm t = engine::Clock::localTime();
    char ymd[16];
    strftime(ymd, sizeof(ymd), "%Y%m%d", &t);
    EXPECT_EQ(KivUtils::getSystemYMD(), ymd);
    // Eight digits for the date and six for the time; the first eight must agree with
    // getSystemYMD.
    EXPECT_EQ(KivUtils::getSystemYMDHMS().size(), 14u);
    EXPECT_EQ(KivUtils::getSystemYMDHMS().substr(0, 8), ymd);
}

TEST_F(KivUtilsHelpersTest, RandomIntRanges) {
    EXPECT_EQ(KivUtils::randomInt(0), 0);
    // The draws are random, so only the bounds are checked, over many rounds. The upper bound is
    // exclusive and a negative argument counts by its size: -4 gives 0 to 3.
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(KivUtils::randomInt(1), 0);
        int v = KivUtils::randomInt(-4);
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 3);
        int w = KivUtils::randomInt(6);
        EXPECT_GE(w, 0);
        EXPECT_LT(w, 6);
    }
}

// The next draws of the engine generator, which the game's picks use, and of rand().
std::vector<int> draws() {
    // Eight draws from a range of about a billion make it practically impossible for two different
    // seeds to give equal lists. Calling this moves the generator on, so the order of calls
    // matters in the tests below.
    std::vector<int> out;
    for (int i = 0; i < 8; ++i) out.push_back(engine::Random::randomInt(0, 1 << 30));
    return out;
}
// rand() keeps its own state, apart from the engine generator, so both have to be sampled to see
// what randomize did.
std::vector<int> randDraws() {
    std::vector<int> out;
    for (int i = 0; i < 8; ++i) out.push_back(rand());
    return out;
}

TEST_F(KivUtilsHelpersTest, RandomizeSeedsTheEngineGeneratorDifferentlyEachTime) {
    // A fixed seed makes randomize leave the generators alone, so any such seed has to be released
    // before this test can mean anything.
    engine::Random::releaseSeed();
    engine::Random::seed(7);
    const std::vector<int> seeded = draws();
    // Seeding with 7 again rewinds the generator. If randomize did nothing, the next draws would
    // equal the seeded list.
    engine::Random::seed(7);
    KivUtils::randomize();
    const std::vector<int> first = draws();
    const std::vector<int> firstRand = randDraws();
    EXPECT_NE(first, seeded);
    // Two launches within one second (the clock stands still here) differ too.
    KivUtils::randomize();
    EXPECT_NE(draws(), first);
    EXPECT_NE(randDraws(), firstRand);
}

TEST_F(KivUtilsHelpersTest, FixedSeedSurvivesRandomizeUntilReleased) {
    engine::Random::fixSeed(7);
    EXPECT_TRUE(engine::Random::isSeedFixed());
    const std::vector<int> seeded = draws();
    const std::vector<int> seededRand = randDraws();
    // Fixing the same seed again rewinds both generators, which the two samples above had moved
    // on. Equal lists afterwards show that randomize touched neither.
    engine::Random::fixSeed(7);
    KivUtils::randomize();
    EXPECT_EQ(draws(), seeded);
    EXPECT_EQ(randDraws(), seededRand);

    // Releasing must come before the plain seed and randomize below, which then takes effect
    // again. It also keeps the fixed seed from reaching later tests.
    engine::Random::releaseSeed();
    EXPECT_FALSE(engine::Random::isSeedFixed());
    engine::Random::seed(7);
    KivUtils::randomize();
    EXPECT_NE(draws(), seeded);
}

TEST_F(KivUtilsHelpersTest, CanClickThrottlesFromTheLastAcceptedCall) {
    // The advances add up, so the rows form one timeline and cannot be reordered. "playClick" is
    // accepted at 0, refused at 2000 and 3000, and accepted at 3001, which shows that refused
    // calls do not restart the wait. At 6000 only 2999 ms have passed since then, so it is refused
    // again.
    struct Step {
        int64_t advanceMs;
        const char* key;
        bool expected;
    } steps[] = {
        {0, "playClick", true},
        {0, "playClick", false},
        {0, "other", true},           // keys never block each other
        {2000, "playClick", false},
        {1000, "playClick", false},   // exactly 3000 ms: still within
        {1, "playClick", true},
        {2999, "playClick", false},   // counted from the last accepted call
        {-10000, "playClick", true},  // the clock went back: counts as elapsed
        {100, "playClick", false},
    };
    for (const Step& s : steps) {
        engine::Clock::advance(s.advanceMs);
        EXPECT_EQ(KivUtils::canClick(s.key, 3000), s.expected) << s.key << " after " << s.advanceMs;
    }
}

// ---- design units ----

TEST_F(KivUtilsHelpersTest, DesignUnitsToPixelsWithAlignment) {
    // Scale 1.5 with the viewport 20 px in from the left.
    setView(Size(1540, 750), Size(1000, 500));
    // The height gives 750 / 500 = 1.5, the design width then fills 1500 of 1540 pixels, and the
    // other 40 are split into 20 on each side. So 100 becomes 150 with no origin, 170 with it once
    // and 190 with it twice. The unknown value 7 behaves like 0.
    struct Row {
        int alignment;
        int x;
    } rows[] = {{1, 150}, {0, 170}, {2, 190}, {7, 170}};
    for (const Row& r : rows)
        EXPECT_EQ(KivUtils::design2RuntimeX(100, static_cast<KivAlignment>(r.alignment)), r.x) << r.alignment;
    EXPECT_EQ(KivUtils::design2RuntimeY(100, KivAlignmentDoubleOrigin), 150);
    EXPECT_EQ(KivUtils::design2RuntimeW(3), 4);  // 4.5 truncated
    // Truncation goes towards zero: -4.5 becomes -4, where rounding down would give -5.
    EXPECT_EQ(KivUtils::design2RuntimeH(-3), -4);
    EXPECT_FLOAT_EQ(KivUtils::runtime2DesignW(320), 320.0f / 1.5f);

    // Letterboxed vertically: the origin is on y.
    setView(Size(1500, 790), Size(1000, 500));
    // The scale is still 1.5, now set by the width, and (790 - 750) / 2 leaves 20 pixels below. So
    // 10 becomes 15 + 20 = 35, or 55 with the origin counted twice, while x has no offset and
    // stays at 15.
    EXPECT_EQ(KivUtils::design2RuntimeY(10, KivAlignmentOrigin), 35);
    EXPECT_EQ(KivUtils::design2RuntimeY(10, KivAlignmentDoubleOrigin), 55);
    EXPECT_EQ(KivUtils::design2RuntimeX(10, KivAlignmentDoubleOrigin), 15);
}

// ---- angles and geometry ----

TEST(KivUtilsAngles, DegreesDirectionsAndDifferences) {
    const float pi = 3.14159265f;
    EXPECT_NEAR(KivUtils::radianToDegree(pi), 180.0f, 1e-3f);
    EXPECT_NEAR(KivUtils::degreeToRadian(90.0f), pi / 2, 1e-6f);

    // The normal angle is the direction from b to a, counted from 0 up to a full turn and never
    // negative: (11,9) seen from (10,10) is the offset (1,-1), which gives 7/4 pi and not -1/4 pi.
    struct Row {
        Vec2 a, b;
        float normal;
    } rows[] = {
        {Vec2(5, 0), Vec2(0, 0), 0.0f},
        {Vec2(-5, 0), Vec2(0, 0), pi},
        {Vec2(0, 0), Vec2(0, 0), pi},  // equal points
        {Vec2(0, 3), Vec2(0, 0), pi / 2},
        {Vec2(0, -3), Vec2(0, 0), 3 * pi / 2},
        {Vec2(1, 1), Vec2(0, 0), pi / 4},
        {Vec2(-1, 1), Vec2(0, 0), 3 * pi / 4},
        {Vec2(-1, -1), Vec2(0, 0), 5 * pi / 4},
        {Vec2(11, 9), Vec2(10, 10), 7 * pi / 4},
    };
    for (const Row& r : rows) {
        EXPECT_NEAR(KivUtils::twoPointRadianNormal(&r.a, &r.b), r.normal, 1e-5f) << r.a.x << "," << r.a.y;
        EXPECT_NEAR(KivUtils::twoPointDegreeNormal(&r.a, &r.b), r.normal * 57.29578f, 1e-3f);
    }

    // The plain variant works from the slope, so opposite directions give the same angle: (-2,2)
    // yields -pi/4, although the point lies at 3/4 pi. A zero x difference must still give pi/2.
    Vec2 o(0, 0), flat(4, 0), up(0, 4), diag(-2, 2);
    EXPECT_EQ(KivUtils::twoPointRadian(&flat, &o), 0.0f);
    EXPECT_FLOAT_EQ(KivUtils::twoPointRadian(&up, &o), 1.5707964f);
    EXPECT_NEAR(KivUtils::twoPointRadian(&diag, &o), -pi / 4, 1e-6f);  // atan, not atan2

    // The result is the shorter way round without a sign, from 0 to 180: 10 and 350 lie 340 apart
    // one way and 20 the other, so 20 is expected in either order.
    struct Sub {
        float a, b, d;
    } subs[] = {{10, 350, 20}, {350, 10, 20}, {90, 0, 90}, {0, 90, 90}, {180, 0, 180}, {-180, 0, 180}};
    for (const Sub& s : subs) EXPECT_FLOAT_EQ(KivUtils::subDegree(s.a, s.b), s.d) << s.a << " " << s.b;
}

TEST(KivUtilsGeometry, ZoomRectAndPointArrays) {
    Rect r(10, 20, 100, 50);
    // Zooming keeps the centre, here (60, 45). The doubled size of 200 by 100 puts the origin at
    // 60 - 100 = -40 and 45 - 50 = -5.
    KivUtils::zoomRect(r, 2.0f);
    EXPECT_FLOAT_EQ(r.origin.x, -40);
    EXPECT_FLOAT_EQ(r.origin.y, -5);
    EXPECT_FLOAT_EQ(r.size.width, 200);
    EXPECT_FLOAT_EQ(r.size.height, 100);

    auto* v = new std::vector<Vec2*>{new Vec2(1, 2), new Vec2(3, 4)};
    std::vector<Vec2*>* copy = KivUtils::cloneCcpArray(v);
    ASSERT_EQ(copy->size(), 2u);
    // The clone holds points of its own, which is why both vectors are released separately at the
    // end.
    EXPECT_NE((*copy)[0], (*v)[0]);
    EXPECT_EQ(*(*copy)[1], Vec2(3, 4));
    // Clearing empties the vector but leaves it usable; releasing is the last call on it, and the
    // pointer must not be used after that.
    KivUtils::clearCcpArray(v);
    EXPECT_TRUE(v->empty());
    KivUtils::releaseCcpArray(v);
    KivUtils::releaseCcpArray(copy);
}

// ---- nodes ----

class KivUtilsNodeTest : public bridgetest::BridgeTest {
protected:
    // Children are added in call order. The search test relies on this, since it expects the first
    // matching sibling to win.
    Node* add(Node* parent, int tag, const std::string& name) {
        Node* n = Node::create();
        n->setTag(tag);
        n->setName(name);
        parent->addChild(n);
        return n;
    }
};

TEST_F(KivUtilsNodeTest, SearchesByTagAndNamePrefix) {
    // Tag 3103 and the prefix "close" occur under both a and b, and "btn_" occurs at two depths,
    // so a wrong search order returns a different node instead of passing by chance.
    Node* root = add(scene(), 1, "root");
    Node* a = add(root, 10, "btn_deep");
    Node* a1 = add(a, 3103, "close_a");
    Node* b = add(root, 11, "panel");
    Node* b1 = add(b, 3103, "close_b");
    Node* b2 = add(b, 12, "btn_play");
    (void)b1;

    EXPECT_EQ(KivUtils::findChildByTag(root, 11), b);    // direct child first
    EXPECT_EQ(KivUtils::findChildByTag(root, 3103), a1);  // depth first, children in order
    EXPECT_EQ(KivUtils::findChildByTag(root, 12), b2);
    EXPECT_EQ(KivUtils::findChildByTag(root, 99), nullptr);
    EXPECT_EQ(KivUtils::findChildByTag(nullptr, 1), nullptr);

    EXPECT_EQ(KivUtils::findChildByNameStartWith(root, "pan"), b);
    EXPECT_EQ(KivUtils::findChildByNameStartWith(root, "btn_"), a);  // a direct child before any subtree
    EXPECT_EQ(KivUtils::findChildByNameStartWith(root, "close"), a1);
    // Starting at b finds b1 although a1 comes earlier in the whole tree, so the search stays
    // below the node it is given.
    EXPECT_EQ(KivUtils::findChildByNameStartWith(b, "close"), b1);
    EXPECT_EQ(KivUtils::findChildByNameStartWith(root, "zz"), nullptr);
}

TEST_F(KivUtilsNodeTest, WorldScaleRotationAndVisibility) {
    Node* p = add(scene(), 0, "p");
    Node* c = add(p, 0, "c");
    p->setScale(2.0f, 3.0f);
    c->setScale(0.5f, 2.0f);
    // The two parent angles differ so that the axes can be told apart: x gives 30 + 15 = 45 and y
    // gives 10 + 15 = 25. The version returning one number follows x. Scales multiply per axis
    // instead: 2 * 0.5 = 1 and 3 * 2 = 6.
    p->setRotationSkewX(30);
    p->setRotationSkewY(10);
    c->setRotation(15);
    EXPECT_EQ(KivUtils::getNodeToWorldScale(c), Vec2(1.0f, 6.0f));
    EXPECT_FLOAT_EQ(KivUtils::getNodeToWorldRotation(c), 45.0f);
    EXPECT_EQ(KivUtils::getNodeToWorldRotationXY(c), Vec2(45.0f, 25.0f));

    EXPECT_TRUE(KivUtils::isVisibleInParent(c));
    // Only the parent is hidden and the child's own flag stays set, so the helper has to walk up
    // the ancestors.
    p->setVisible(false);
    EXPECT_FALSE(KivUtils::isVisibleInParent(c));
    EXPECT_FALSE(KivUtils::isVisibleInParent(nullptr));
}

TEST_F(KivUtilsNodeTest, WorldBoxesAndAnchorMoves) {
    Node* p = add(scene(), 0, "p");
    p->setPosition(100, 50);
    p->setScale(2.0f);
    Node* c = add(p, 0, "c");
    c->setContentSize(Size(10, 20));
    c->setPosition(5, 5);
    // The parent's transform applies to both place and size: 100 + 5 * 2 = 110, 50 + 5 * 2 = 60,
    // and 10 by 20 doubles to 20 by 40.
    Rect w = KivUtils::calculateAABBInWorld(c);
    EXPECT_FLOAT_EQ(w.origin.x, 110);
    EXPECT_FLOAT_EQ(w.origin.y, 60);
    EXPECT_FLOAT_EQ(w.size.width, 20);
    EXPECT_FLOAT_EQ(w.size.height, 40);
    // The union spans from 0 to the far edges of the child, 110 + 20 = 130 and 60 + 40 = 100.
    Rect both = KivUtils::combineAABBInWorld(Rect(0, 0, 10, 10), c);
    EXPECT_FLOAT_EQ(both.origin.x, 0);
    EXPECT_FLOAT_EQ(both.size.width, 130);
    EXPECT_FLOAT_EQ(both.size.height, 100);
    EXPECT_EQ(KivUtils::combineAABBInWorld(static_cast<Node*>(nullptr), nullptr).size, Size(0, 0));
    // The parent has no content size but still counts with its position, pulling the left edge
    // from the child's 110 to 100. The null in last place adds nothing.
    Rect listed = KivUtils::combineAABBInWorld(c, p, static_cast<Node*>(nullptr));
    EXPECT_FLOAT_EQ(listed.origin.x, 100);

    // Both anchor helpers keep the node where it is on screen.
    c->setScale(1.0f);
    // The world position of the node's own corner is the reference. Changing the anchor without
    // moving the node would shift that corner by half its size times the parent scale, 10 and 20
    // pixels here.
    Vec2 before = c->convertToWorldSpace(Vec2(0, 0));
    KivUtils::setNodeAnchorPoint(c, Vec2(0.5f, 0.5f));
    EXPECT_EQ(c->getAnchorPoint(), Vec2(0.5f, 0.5f));
    Vec2 after = c->convertToWorldSpace(Vec2(0, 0));
    EXPECT_NEAR(after.x, before.x, 1e-4f);
    EXPECT_NEAR(after.y, before.y, 1e-4f);

    // The second helper is checked on a rotated node, where the correction has to turn with the
    // node. The rotation adds rounding, hence the wider tolerance.
    c->setRotation(30);
    before = c->convertToWorldSpace(Vec2(0, 0));
    KivUtils::setNodeAnchorPoint2(c, Vec2(1.0f, 0.0f));
    after = c->convertToWorldSpace(Vec2(0, 0));
    EXPECT_NEAR(after.x, before.x, 1e-3f);
    EXPECT_NEAR(after.y, before.y, 1e-3f);
}

TEST_F(KivUtilsNodeTest, PlayParticleAddsTheSystemNamedAfterItsFile) {
    // A small set of keys is enough to load a system; the file is written at run time, so the test
    // needs no asset.
    engine::ValueMap d;
    d["maxParticles"] = engine::Value(10);
    d["duration"] = engine::Value(0.5f);
    d["particleLifespan"] = engine::Value(0.2f);
    d["emitterType"] = engine::Value(0);
    const std::string file = writablePath() + "hint.plist";
    ASSERT_TRUE(engine::FileUtils::getInstance()->writeValueMapToFile(d, file));

    Node* parent = add(scene(), 0, "parent");
    parent->setContentSize(Size(200, 100));
    // With both flags set the system sits in the middle of the parent, (100, 50) for a size of 200
    // by 100, and the position passed in is ignored. The second call clears both flags and gets
    // exactly the position it passes.
    engine::ParticleSystem* centred = KivUtils::playParticle(file.c_str(), parent, 7, true, true, Vec2(1, 1), 2.0f, 30);
    ASSERT_NE(centred, nullptr);
    EXPECT_EQ(centred->getParent(), parent);
    EXPECT_EQ(centred->getName(), file);
    EXPECT_EQ(centred->getLocalZOrder(), 7);
    EXPECT_EQ(centred->getPosition(), Vec2(100, 50));
    EXPECT_FLOAT_EQ(centred->getScale(), 2.0f);
    EXPECT_FLOAT_EQ(centred->getRotation(), 30.0f);

    engine::ParticleSystem* placed = KivUtils::playParticle(file.c_str(), parent, 0, false, false, Vec2(5, 6), 1, 0);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->getPosition(), Vec2(5, 6));

    // Without a parent, or when the file does not exist, the result is null, so callers must check
    // it before use.
    EXPECT_EQ(KivUtils::playParticle(file.c_str(), nullptr, 0, true, true, Vec2(), 1, 0), nullptr);
    EXPECT_EQ(KivUtils::playParticle((writablePath() + "none.plist").c_str(), parent, 0, true, true, Vec2(), 1, 0),
              nullptr);
}

}  // namespace
