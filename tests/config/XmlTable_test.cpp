/*
 * Exercises the XML table reader with small files written by the tests, then the message table
 * that is loaded from XML. The first tests cover how rows are keyed, which inputs leave a table
 * empty and how attribute text converts to numbers and bools. The last two set a language, call
 * InitData and check which file was read, or that nothing was. The generic reader keys a row by
 * its first attribute, whereas the message table keys it by Key.
 */
#include <gtest/gtest.h>

#include "config/XmlTable.h"
#include "tests/config/ConfigTestFixture.h"

namespace {

using MessageTable = ConfigDataTemplateXml<MessageTemplate>;

class XmlTableTest : public ConfigTest {};

TEST_F(XmlTableTest, RowsAreKeyedByTheirFirstAttributeAndTheFirstRowOfAKeyWins) {
    const std::string path = writeFile("rows.xml",
                                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                       "<XML_TABLE>\n"
                                       "  <Row Key=\"hello\" Text=\"Hi  there &amp; welcome \"/>\n"
                                       "  <Other Key=\"bye\" Text=\"再见\" Count=\"12abc\"/>\n"
                                       "  <Row Key=\"hello\" Text=\"second\"/>\n"
                                       "  <Row Text=\"text first\" Key=\"late\"/>\n"
                                       "  <Empty/>\n"
                                       "</XML_TABLE>\n");
    XmlTable table;
    table.parse(path);
    const XmlTable::Rows& rows = table.queryAttributes();
    // Five elements give three rows: the second "hello" is dropped and <Empty/> has no attribute
    // to serve as a key. What is left is "bye", "hello" and "text first".
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows.begin()->first, "bye");  // key order

    XmlTableAttributes* hello = table.queryAttribute("hello");
    ASSERT_NE(hello, nullptr);
    // The double space and the trailing space must survive, and &amp; must be decoded to a plain
    // ampersand.
    EXPECT_EQ(hello->convertToString("Text"), "Hi  there & welcome ");
    // This row comes from an <Other> element, so the element name does not decide whether a row is
    // taken.
    EXPECT_EQ(table.queryAttribute("bye")->convertToString("Text"), "再见");
    EXPECT_EQ(table.queryAttribute("bye")->convertToInt("Count"), 12);
    // A row whose first attribute is Text is keyed by its text.
    ASSERT_NE(table.queryAttribute("text first"), nullptr);
    EXPECT_EQ(table.queryAttribute("text first")->convertToString("Key"), "late");
    // "late" is the second attribute of its row and therefore no key, even though it is named Key.
    EXPECT_EQ(table.queryAttribute("late"), nullptr);
}

TEST_F(XmlTableTest, UnreadableFilesGiveAnEmptyTable) {
    struct Case {
        const char* name;
        const char* content;
    };
    // The three contents fail in different ways: no content, a closing tag that is cut off, and
    // well-formed XML whose top element is not XML_TABLE.
    const Case cases[] = {
        {"empty.xml", ""},
        {"malformed.xml", "<XML_TABLE><Row Key=\"a\" Text=\"b\"></XML_TABLE"},
        {"other_top.xml", "<TABLE><Row Key=\"a\" Text=\"b\"/></TABLE>"},
    };
    for (const Case& c : cases) {
        XmlTable table;
        table.parse(writeFile(c.name, c.content));
        EXPECT_TRUE(table.queryAttributes().empty()) << c.name;
    }
    XmlTable missing;
    missing.parse(folder + "missing.xml");
    EXPECT_TRUE(missing.queryAttributes().empty());
}

TEST_F(XmlTableTest, AttributeConversions) {
    struct Case {
        const char* value;  // null: the attribute is missing
        int asInt;
        float asFloat;
        bool asBool;
    };
    // Numbers are read from the start of the text, so "12abc" gives 12, "-3.5" gives -3 as an int,
    // and text without leading digits gives 0. The bool is true for the exact word "true" and for
    // a non-zero number, hence "2" is true but "TRUE" and "yes" are false.
    const Case cases[] = {
        {"12abc", 12, 12.0f, true}, {"abc", 0, 0.0f, false}, {"", 0, 0.0f, false}, {nullptr, 0, 0.0f, false},
        {"1", 1, 1.0f, true},       {"2", 2, 2.0f, true},    {"true", 0, 0.0f, true}, {"TRUE", 0, 0.0f, false},
        {"yes", 0, 0.0f, false},    {"0", 0, 0.0f, false},   {"-3.5", -3, -3.5f, true},
    };
    for (const Case& c : cases) {
        XmlTableAttributes row;
        // For the null case nothing is added, so the conversions meet an absent attribute. They
        // give the same results as for an empty one: "", 0, 0 and false.
        if (c.value) row.add("v", c.value);
        const std::string label = c.value ? c.value : "(missing)";
        EXPECT_EQ(row.convertToString("v"), c.value ? c.value : "") << label;
        EXPECT_EQ(row.convertToInt("v"), c.asInt) << label;
        EXPECT_EQ(row.convertToFloat("v"), c.asFloat) << label;
        EXPECT_EQ(row.convertToBool("v"), c.asBool) << label;
    }
    XmlTableAttributes repeated;
    repeated.add("Key", "first");
    repeated.add("Key", "second");
    // The first value added under a name is kept, just as the first row of a key wins in the
    // table.
    EXPECT_EQ(repeated.convertToString("Key"), "first");
}

TEST_F(XmlTableTest, MessageTableReadsTheFileOfTheCurrentLanguage) {
    const char* const files[][2] = {
        {"configXml/MessageTemplate_Chinese.xml", "中文"},
        {"configXml/MessageTemplate_Korean.xml", "한국어"},
        {"configXml/MessageTemplate.xml", "plain"},
    };
    for (const auto& f : files) {
        writeFile(std::string("assets/") + f[0], std::string("<XML_TABLE>"
                                                             "<Row Key=\"greeting\" Text=\"") +
                                                     f[1] +
                                                     "\"/><Row Text=\"keyed late\" Key=\"late\"/>"
                                                     "<Row Key=\"greeting\" Text=\"repeated\"/></XML_TABLE>");
    }
    // The names that fileForLanguage returns are relative. This root makes them resolve to the
    // files written above, so it has to be set before the first InitData.
    engine::FileUtils::getInstance()->setDefaultResourceRootPath(folder + "assets/");

    struct Case {
        LanguageType language;
        const char* text;
    };
    // Languages 6 and 0 both fall back to the file without a suffix. Returning to 1 at the end
    // shows that the Chinese file is read again after another language was loaded.
    const Case cases[] = {{1, "中文"}, {8, "한국어"}, {6, "plain"}, {0, "plain"}, {1, "中文"}};
    for (const Case& c : cases) {
        setLanguage(c.language);
        MessageTemplate::InitData();
        // Each file has three rows but gives two entries, because the repeated "greeting" is
        // dropped. The text check below shows that the first one was kept.
        EXPECT_EQ(MessageTable::mapdata.size(), 2u);
        EXPECT_EQ(MessageTable::copyOf("greeting").Text, c.text) << c.language;
        // Keyed by its Key attribute here, whatever the attribute order.
        EXPECT_EQ(MessageTable::copyOf("late").Text, "keyed late");
    }
    EXPECT_EQ(MessageTemplate::fileForLanguage("Korean"), "configXml/MessageTemplate_Korean.xml");
    EXPECT_EQ(MessageTemplate::fileForLanguage("Default"), "configXml/MessageTemplate.xml");
}

TEST_F(XmlTableTest, MissingMessageFileGivesAnEmptyTable) {
    setLanguage(1);
    MessageTemplate::InitData();
    // The table counts as loaded even when no file was found: the flag is set, the map is empty
    // and lookups return null.
    EXPECT_TRUE(MessageTable::isInstance);
    EXPECT_TRUE(MessageTable::mapdata.empty());
    EXPECT_EQ(MessageTable::find("greeting"), nullptr);
}

}  // namespace
