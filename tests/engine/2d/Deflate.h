#pragma once
#include <zlib.h>

#include <string>
#include <vector>

// Compressed test data, as the engine's files carry it.
namespace deflatetest {

// `gzip` true: a gzip stream; false: a zlib stream.
inline std::vector<unsigned char> compress(const std::vector<unsigned char>& data, bool gzip) {
    z_stream zs{};
    deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, gzip ? 15 + 16 : 15, 8, Z_DEFAULT_STRATEGY);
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

}  // namespace deflatetest
