/*
 * Packs a 100000-byte pattern with zlib itself, then hands the result to ZipUtils for format
 * detection and unpacking. Each wrapper takes the same path: a good stream must round-trip, then a
 * halved, an altered and an over-limit one must be refused. One output vector serves all these
 * calls, so the empty checks also show that a failed call drops the earlier result.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "engine/platform/ZipUtils.h"

using engine::ZipUtils;

namespace {

// windowBits picks the wrapper as well as the window: 15 gives a zlib header, 15 + 16 = 31 a gzip
// one.
std::vector<unsigned char> deflated(const std::vector<unsigned char>& data, int windowBits) {
    z_stream zs{};
    deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // deflateBound needs the initialised stream; a buffer of this size lets the single Z_FINISH
    // call complete.
    std::vector<unsigned char> out(deflateBound(&zs, static_cast<uLong>(data.size())) + 32);
    zs.next_in = const_cast<Bytef*>(data.data());
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

}  // namespace

TEST(ZipUtilsTest, InflatesGzipAndZlibStreamsAndRefusesDamage) {
    std::vector<unsigned char> plain(100000);
    for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<unsigned char>((i * 7) ^ (i >> 5));
    struct Case {
        const char* name;
        int windowBits;
        bool gzip;
    };
    const Case cases[] = {{"zlib", 15, false}, {"gzip", 15 + 16, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> packed = deflated(plain, c.windowBits);
        EXPECT_EQ(ZipUtils::isGzip(packed.data(), packed.size()), c.gzip);
        EXPECT_EQ(ZipUtils::isZlib(packed.data(), packed.size()), !c.gzip);
        std::vector<unsigned char> out;
        ASSERT_TRUE(ZipUtils::inflate(packed.data(), packed.size(), out));
        EXPECT_EQ(out, plain);

        std::vector<unsigned char> cut(packed.begin(), packed.begin() + static_cast<long>(packed.size() / 2));
        EXPECT_FALSE(ZipUtils::inflate(cut.data(), cut.size(), out)) << "truncated";
        EXPECT_TRUE(out.empty());
        packed[packed.size() / 2] ^= 0x55;
        EXPECT_FALSE(ZipUtils::inflate(packed.data(), packed.size(), out)) << "corrupted";
        // packed is damaged by now, so a fresh stream makes the 1000-byte limit the reason for
        // refusal.
        std::vector<unsigned char> whole = deflated(plain, c.windowBits);
        EXPECT_FALSE(ZipUtils::inflate(whole.data(), whole.size(), out, 1000)) << "larger than allowed";
        EXPECT_TRUE(out.empty());
    }
    const unsigned char raw[] = "plain text is not a stream";
    std::vector<unsigned char> out;
    EXPECT_FALSE(ZipUtils::inflate(raw, sizeof raw, out));
    EXPECT_FALSE(ZipUtils::inflate(nullptr, 0, out));
}
