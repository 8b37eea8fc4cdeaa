// Text between UTF-8 and the bytes of a Java string (modified UTF-8).
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/JniHelper.h"

namespace {

using engine::JniHelper;

// `in` and `out` are `std::string` so that a case can hold a zero byte, given with an explicit
// length as in `std::string("a\0b", 3)`. `what` names the case in a failure.
struct TextCase {
    const char* what;
    std::string in;
    std::string out;
};

// U+FFFD, the replacement character, in UTF-8.
const std::string kReplacement = "\xEF\xBF\xBD";

// U+1F600 less 0x10000 is 0xF600. Its upper ten bits give D83D and its lower ten DE00, each then
// written as three bytes: ED A0 BD and ED B8 80. Malformed input gives one replacement for each
// bad byte, so a cut-off E4 BD gives two.
TEST(JniText, Utf8BecomesTheBytesOfAJavaString) {
    const TextCase cases[] = {
        {"ascii unchanged", "plain|text,1", "plain|text,1"},
        {"empty", "", ""},
        {"two and three bytes unchanged", "caf\xC3\xA9 \xE4\xBD\xA0", "caf\xC3\xA9 \xE4\xBD\xA0"},
        {"U+1F600 as two surrogates", "a\xF0\x9F\x98\x80z", "a\xED\xA0\xBD\xED\xB8\x80z"},
        {"U+10FFFF", "\xF4\x8F\xBF\xBF", "\xED\xAF\xBF\xED\xBF\xBF"},
        {"U+0000 as C0 80", std::string("a\0b", 3), "a\xC0\x80" "b"},
        {"stray continuation byte", "a\x80" "b", "a" + kReplacement + "b"},
        {"truncated sequence at the end", "a\xE4\xBD", "a" + kReplacement + kReplacement},
        {"overlong slash", "\xC0\xAF", kReplacement + kReplacement},
        {"byte never used in UTF-8", "\xFF", kReplacement},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", kReplacement + kReplacement + kReplacement + kReplacement},
        {"encoded surrogate is not UTF-8", "\xED\xA0\x80", kReplacement + kReplacement + kReplacement},
    };
    for (const TextCase& c : cases) EXPECT_EQ(JniHelper::toModifiedUtf8(c.in), c.out) << c.what;
}

// Here a lone surrogate gives one replacement for its three bytes. After two high surrogates the
// first is replaced and the second still pairs with the low one.
TEST(JniText, TheBytesOfAJavaStringBecomeUtf8) {
    const TextCase cases[] = {
        {"ascii unchanged", "plain|text,1", "plain|text,1"},
        {"two and three bytes unchanged", "caf\xC3\xA9 \xE4\xBD\xA0", "caf\xC3\xA9 \xE4\xBD\xA0"},
        {"surrogate pair as one character", "a\xED\xA0\xBD\xED\xB8\x80z", "a\xF0\x9F\x98\x80z"},
        {"C0 80 as U+0000", "a\xC0\x80" "b", std::string("a\0b", 3)},
        {"lone high surrogate", "a\xED\xA0\xBDz", "a" + kReplacement + "z"},
        {"high surrogate at the end", "a\xED\xA0\xBD", "a" + kReplacement},
        {"lone low surrogate", "\xED\xB8\x80", kReplacement},
        {"two high surrogates", "\xED\xA0\xBD\xED\xA0\xBD\xED\xB8\x80", kReplacement + "\xF0\x9F\x98\x80"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(JniHelper::fromModifiedUtf8(c.in), c.out) << c.what;
}

TEST(JniText, EveryCharacterSurvivesTheRoundTrip) {
    // Valid UTF-8 only, since a replaced byte could not come back. F0 90 80 80 is U+10000, the
    // lowest character that needs a surrogate pair.
    const char* texts[] = {"", "a", "\xC3\xBC", "\xE2\x9C\x93", "\xF0\x9F\xA7\xB5", "\xF0\x90\x80\x80",
                           "x\xF0\x9F\x8E\x89y\xC3\xA9z|||,"};
    for (const char* t : texts) EXPECT_EQ(JniHelper::fromModifiedUtf8(JniHelper::toModifiedUtf8(t)), t) << t;
}

}  // namespace
