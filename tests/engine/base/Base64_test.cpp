/*
 * Pins the text form of Base64 in both directions: encoding yields padded output, and decoding
 * reverses it while forgiving whitespace and absent padding.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Base64.h"

using engine::Base64;

TEST(Base64Test, KnownTextsRoundTrip) {
    struct Case {
        std::string plain, encoded;
    };
    // The last row contains a NUL, so its length is passed explicitly; built from the bare
    // literal, the string would be empty.
    const Case cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"foobar", "Zm9vYmFy"},
        {std::string("\0\xff\x10", 3), "AP8Q"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoded);
        EXPECT_EQ(Base64::encode(reinterpret_cast<const unsigned char*>(c.plain.data()), c.plain.size()), c.encoded);
        std::vector<unsigned char> out;
        ASSERT_TRUE(Base64::decode(c.encoded, out));
        EXPECT_EQ(std::string(out.begin(), out.end()), c.plain);
    }
}

TEST(Base64Test, WhitespaceAndMissingPaddingAreAcceptedDamageIsNot) {
    std::vector<unsigned char> out;
    ASSERT_TRUE(Base64::decode("  Zm9v\n\tYmFy\r\n", out)) << "line breaks as in data files";
    EXPECT_EQ(std::string(out.begin(), out.end()), "foobar");
    ASSERT_TRUE(Base64::decode("Zm8", out));
    EXPECT_EQ(std::string(out.begin(), out.end()), "fo");
    for (const char* bad : {"Zm9v!", "Zg==Zg", "Z", "Zm9vY"}) {
        SCOPED_TRACE(bad);
        // Stale bytes go in first, so the emptiness check shows that a failed decode clears its
        // output.
        out = {1, 2, 3};
        EXPECT_FALSE(Base64::decode(bad, out));
        EXPECT_TRUE(out.empty());
    }
}
