/*
 * Checks the text table and the table of shared identities under languages 1 and 0. Long texts are
 * tested by their shape, meaning their endings, bars and patterns, rather than in full. The tests
 * depend on order: the language is set first, and the table is then rebuilt either by the next
 * read or by InitData.
 */
#include <gtest/gtest.h>

#include <regex>

#include "tests/config/ConfigTestFixture.h"

namespace {

using TextTable = ConfigDataTemplate<TextConfig>;
using CommonTable = ConfigDataTemplate<CommonTemplate>;

class TextConfigTest : public ConfigTest {};

TEST_F(TextConfigTest, ContestTextsOfBothSets) {
    setLanguage(1);
    EXPECT_EQ(TextTable::copyOf("contest_alter").Text,
              "Quenna公主每周之星！|快来参加Quenna公主的每周之星评选赛吧！向我们展示你最美的Quenna照片！是不是迫不及待了呢！");
    const std::string chineseMail = TextTable::copyOf("contest_email").Text;
    const std::string chineseTail = "|Quenna公主每周之星|我要参与Quenna公主每周之星评选赛！!|";
    // Sizes are unsigned, so for a text shorter than its tail the subtraction below would wrap to
    // a huge position and substr would throw. The assertion stops the test before that.
    ASSERT_GT(chineseMail.size(), chineseTail.size());
    EXPECT_EQ(chineseMail.substr(chineseMail.size() - chineseTail.size()), chineseTail);

    setLanguage(0);
    // Setting the language rebuilds nothing; the next read does.
    EXPECT_EQ(TextTable::lastLoadLanguage, "Chinese");
    const std::string alter = TextTable::copyOf("contest_alter").Text;
    // The Chinese text under this key has a bar between its title and body, while the text of this
    // set is one piece.
    EXPECT_EQ(alter.find('|'), std::string::npos);
    const std::string mail = TextTable::copyOf("contest_email").Text;
    const std::string tail = "|Submit for Princess Quenna Show|Tell us your story about Princess Quenna.|";
    ASSERT_GT(mail.size(), tail.size());
    EXPECT_EQ(mail.substr(mail.size() - tail.size()), tail);
    // Recipient, subject, body, each followed by a bar; the same recipient in both sets.
    EXPECT_EQ(mail.substr(0, mail.find('|')), chineseMail.substr(0, chineseMail.find('|')));
    // Still two entries after both sets have been read, so the second set took the place of the
    // first.
    EXPECT_EQ(TextTable::mapdata.size(), 2u);
}

TEST_F(TextConfigTest, IdentitiesHaveTheirFormsInBothSets) {
    const char* const keys[] = {
        "Google:THIS_APP_ID",   "Google:THIS_APP_STORE_URL",         "Google:THIS_APP_STORE_URL_LONG",
        "Google:GOOGLE_ADS_ID", "Google:GOOGLE_ADS_ID_INTERSTITIAL", "Google:EMAIL_FEEDBACK",
        "Google:EMAIL_SHARE",
    };
    for (LanguageType language : {1, 0}) {
        setLanguage(language);
        // Needed in each pass, since the size is read straight from mapdata and setLanguage alone
        // rebuilds nothing.
        CommonTemplate::InitData();
        EXPECT_EQ(CommonTable::mapdata.size(), 7u);
        for (const char* key : keys) EXPECT_TRUE(CommonTable::contains(key)) << key;

        // regex_match has to cover the whole value, so it is exactly eight digits followed by five
        // lower-case letters, thirteen characters.
        EXPECT_TRUE(std::regex_match(CommonTable::copyOf("Google:THIS_APP_ID").Value, std::regex("[0-9]{8}[a-z]{5}")));
        const std::string feedback = CommonTable::copyOf("Google:EMAIL_FEEDBACK").Value;
        EXPECT_NE(feedback.find('|'), std::string::npos);
        EXPECT_EQ(feedback.substr(feedback.size() - 2), " V");
        const std::string share = CommonTable::copyOf("Google:EMAIL_SHARE").Value;
        // The leading bar means an empty first field. Then come a title ending in "!" and a body
        // of three parts split by blank lines, with %s just before the closing bar. [^|] also
        // matches line breaks, but keeps a stray bar out of the fields.
        EXPECT_TRUE(std::regex_match(share, std::regex("\\|[^|]+!\\|[^|]+\n\n[^|]+\n\n[^|]+%s\\|"))) << share;
        const std::string ad = CommonTable::copyOf("Google:GOOGLE_ADS_ID").Value;
        EXPECT_NE(ad.find('/'), std::string::npos);
    }
    // The Chinese set asks to search the store instead of giving a link.
    setLanguage(1);
    EXPECT_EQ(CommonTable::copyOf("Google:THIS_APP_STORE_URL_LONG").Value.find("http"), std::string::npos);
    setLanguage(0);
    // With position 0, rfind tries only the start of the string, so a result of 0 means the value
    // begins with the prefix.
    EXPECT_EQ(CommonTable::copyOf("Google:THIS_APP_STORE_URL_LONG").Value.rfind("https://", 0), 0u);
}

}  // namespace
