/*
 * Checks that values written as property lists read back equal, that documents from elsewhere are
 * read by fixed rules, and that damaged input gives an empty container and a log line. Tests
 * either go through files with FileUtils or hand text straight to PropertyList. The scratch folder
 * is the resource root and holds the writable folder, so raw files are found by bare name and
 * written ones by full path. Messages are checked in a captured log that is cleared before each
 * test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/PropertyList.h"
#include "tests/engine/platform/ScratchFolder.h"

using engine::FileUtils;
using engine::Log;
using engine::PropertyList;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

class PropertyListTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils::resetInstance();
        fu = FileUtils::getInstance();
        fu->setDefaultResourceRootPath(scratch.path());
        fu->setWritablePath(scratch.path() + "writable");
        // Captured lines outlast a test, so an old message could otherwise satisfy a check in this
        // one.
        Log::clearCaptured();
    }
    void TearDown() override { FileUtils::resetInstance(); }
    // Puts text in place without the property list writer, so it can be malformed. FileUtils is
    // not told, so a name must be written before it is first looked up.
    void writeRaw(const std::string& name, const std::string& text) {
        std::ofstream(scratch.path() + name, std::ios::binary) << text;
    }

    testsupport::ScratchFolder scratch;
    FileUtils* fu = nullptr;
};

TEST_F(PropertyListTest, MapRoundTripKeepsEveryTypeAndNesting) {
    ValueMap inner;
    // The empty array and the empty map are items too and have to keep their places, so the list
    // reads back with four entries.
    inner["list"] = Value(ValueVector{Value(1), Value("two"), Value(ValueVector{}), Value(ValueMap{})});
    inner["flag"] = Value(false);

    ValueMap map;
    map["int"] = Value(42);
    map["negative"] = Value(-7);
    map["zero"] = Value(0);
    // 0.1 has no exact binary form, so the text needs enough digits to give back the very same
    // double.
    map["double"] = Value(0.1);
    map["big double"] = Value(1.5e300);
    map["true"] = Value(true);
    map["false"] = Value(false);
    // Contains characters that are markup in XML and come back only if they are escaped.
    map["text"] = Value("a <b> & 'c' \"d\"");
    // The blanks at both ends would be lost if text were trimmed on reading.
    map["spaces"] = Value("  padded  ");
    map["empty text"] = Value("");
    map["point"] = Value("{12.5,-3}");
    map["nested"] = Value(inner);
    map["empty map"] = Value(ValueMap{});
    map[""] = Value("empty key");
    map["unsigned"] = Value(7u);

    std::string path = fu->getWritablePath() + "round.plist";
    ASSERT_TRUE(fu->writeValueMapToFile(map, path));
    ValueMap back = fu->getValueMapFromFile(path);

    ValueMap want = map;
    // An integer element does not say whether the value was unsigned, so this one entry of the
    // expected map differs from what was written.
    want["unsigned"] = Value(7);  // integers read back as int
    EXPECT_TRUE(back == want) << Value(back).getDescription();
}

TEST_F(PropertyListTest, FloatsReadBackAsTheSameNumber) {
    ValueMap map;
    // Covers a value with no short decimal form, one close to the largest float and one far below
    // 1.
    const float floats[] = {0.1f, 1.0f / 3.0f, -2.5f, 3.4e38f, 1e-30f};
    for (size_t i = 0; i < sizeof floats / sizeof floats[0]; ++i) map["f" + std::to_string(i)] = Value(floats[i]);
    std::string path = fu->getWritablePath() + "floats.plist";
    ASSERT_TRUE(fu->writeValueMapToFile(map, path));
    ValueMap back = fu->getValueMapFromFile(path);
    for (size_t i = 0; i < sizeof floats / sizeof floats[0]; ++i) {
        EXPECT_EQ(back["f" + std::to_string(i)].asFloat(), floats[i]) << i;
    }
    // The shortest text is written: 0.1f is "0.1", not its binary expansion.
    EXPECT_NE(fu->getStringFromFile(path).find("<real>0.1</real>"), std::string::npos);
}

TEST_F(PropertyListTest, ArrayRootRoundTrip) {
    ValueVector vec{Value(1), Value(ValueMap{{"k", Value("v")}}), Value(ValueVector{Value(true)}), Value(2.25)};
    std::string path = fu->getWritablePath() + "array.plist";
    ASSERT_TRUE(fu->writeValueVectorToFile(vec, path));
    EXPECT_TRUE(fu->getValueVectorFromFile(path) == vec);
}

TEST_F(PropertyListTest, ReadsAnEditorWrittenDocument) {
    // The text begins right after the opening parenthesis, because an XML declaration must be the
    // very first thing in a document.
    writeRaw("editor.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<!-- written by an editor -->
<dict>
	<key>textureImageData</key>
	<data>
	H4sIAAAA
	AAAD
	</data>
	<key>made</key>
	<date>2014-05-01T10:00:00Z</date>
	<key>huge</key>
	<integer>4294967296</integer>
	<key>sci</key>
	<real>1e3</real>
	<key>dup</key>
	<string>first</string>
	<key>dup</key>
	<string>second</string>
	<key>dangling</key>
	<key>after</key>
	<string>ok</string>
	<key>empty</key>
	<string/>
</dict>
</plist>
)");
    ValueMap m = fu->getValueMapFromFile("editor.plist");
    EXPECT_EQ(m["textureImageData"], Value("H4sIAAAAAAAD")) << "base64 kept as text without whitespace";
    EXPECT_EQ(m["made"], Value("2014-05-01T10:00:00Z"));
    // 4294967296 is 2 to the power of 32, one more than 32 bits can hold, so it becomes a double,
    // which represents it exactly.
    EXPECT_EQ(m["huge"].getType(), Value::Type::DOUBLE);
    EXPECT_EQ(m["huge"].asDouble(), 4294967296.0);
    EXPECT_EQ(m["sci"], Value(1000.0));
    // The first of two equal keys wins here, whereas the UserDefault store keeps the last.
    EXPECT_EQ(m["dup"], Value("first"));
    // Uses count because the subscript operator would insert the key it asks about.
    EXPECT_EQ(m.count("dangling"), 0u) << "a key without a value is skipped";
    EXPECT_EQ(m["after"], Value("ok"));
    EXPECT_EQ(m["empty"], Value(""));
}

TEST_F(PropertyListTest, DamagedOrMissingFilesGiveEmptyContainersAndALogLine) {
    struct Row {
        const char* name;
        const char* content;  // null: no file at all
        bool asVector;
        const char* logged;
    };
    const Row rows[] = {
        {"missing.plist", nullptr, false, "property list not found: missing.plist"},
        {"missing.plist", nullptr, true, "property list not found: missing.plist"},
        {"garbage.plist", "this is no xml <<<", false, "damaged property list"},
        {"truncated.plist", "<plist version=\"1.0\"><dict><key>a</key><integer>1</inte", false, "damaged property list"},
        {"empty.plist", "", false, "damaged property list"},
        {"noroot.plist", "<plist version=\"1.0\"></plist>", false, "no root value"},
        {"array-as-map.plist", "<plist><array><integer>1</integer></array></plist>", false, "the root is not a dict"},
        {"map-as-array.plist", "<plist><dict><key>a</key><true/></dict></plist>", true, "the root is not an array"},
        // Dropping the unknown item would move "b" to index 1 on the next write.
        {"unknown-in-array.plist",
         "<plist><array><string>a</string><uid>7</uid><string>b</string></array></plist>", true,
         "unknown element <uid> in an array"},
        {"unknown-in-nested-array.plist",
         "<plist><dict><key>list</key><array><integer>1</integer><set/><integer>3</integer></array></dict></plist>",
         false, "unknown element <set> in an array"},
    };
    for (const auto& r : rows) {
        // Several rows expect the same text, so without this a row could pass on the message of
        // the row before.
        Log::clearCaptured();
        // Null leaves no file at all, while an empty string makes a file of zero bytes, which is
        // reported as damaged and not as missing.
        if (r.content) writeRaw(r.name, r.content);
        size_t size = r.asVector ? fu->getValueVectorFromFile(r.name).size() : fu->getValueMapFromFile(r.name).size();
        EXPECT_EQ(size, 0u) << r.name;
        EXPECT_TRUE(Log::capturedContains(r.logged)) << r.name;
    }
}

TEST_F(PropertyListTest, AnUnknownElementInADictLeavesOnlyItsOwnKey) {
    // The key a loses its value, but b must still be paired with its own array. An unknown element
    // in a dict costs one key; in an array it empties the whole result, because the items after it
    // would move.
    ValueMap m = PropertyList::readMap(
        "<plist><dict><key>a</key><uid>7</uid><key>b</key><array><string>x</string></array></dict></plist>", "dict");
    ASSERT_EQ(m.count("b"), 1u);
    EXPECT_TRUE(m["b"] == Value(ValueVector{Value("x")}));
    // Writing and reading once more shows that the dropped key does not return as an empty entry.
    ValueMap again = PropertyList::readMap(PropertyList::write(Value(m)), "again");
    EXPECT_EQ(again.count("a"), 0u);
    EXPECT_TRUE(again["b"] == m["b"]);
}

TEST_F(PropertyListTest, HostileNestingIsRejectedNotFollowed) {
    std::string deep = "<plist>";
    // The text is well formed, so it is the depth that gets it rejected. A reader that calls
    // itself for each level without a limit could run out of stack.
    for (int i = 0; i < 5000; ++i) deep += "<array>";
    for (int i = 0; i < 5000; ++i) deep += "</array>";
    deep += "</plist>";
    EXPECT_TRUE(PropertyList::readVector(deep, "deep").empty());
    // The second argument of readVector is the name that appears in the message.
    EXPECT_TRUE(Log::capturedContains("damaged property list deep"));
}

}  // namespace
