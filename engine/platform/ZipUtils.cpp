/*
 * Recognises gzip and zlib data by its first two bytes and inflates it in 16 KB steps into a
 * vector. inflate refuses input that neither check accepts, and on failure it returns false with
 * the vector empty, so a caller is not handed partial data.
 */
#include "engine/platform/ZipUtils.h"

#include <zlib.h>

namespace engine {

bool ZipUtils::isGzip(const unsigned char* data, size_t length) {
    return data && length >= 2 && data[0] == 0x1f && data[1] == 0x8b;
}

// Example: 0x78 0x9c has low nibble 8, and 0x789c is 30876 = 31 * 996, so it passes.
bool ZipUtils::isZlib(const unsigned char* data, size_t length) {
    // CMF/FLG: deflate method, and the header checksum.
    return data && length >= 2 && (data[0] & 0x0f) == 8 && ((data[0] << 8) | data[1]) % 31 == 0;
}

bool ZipUtils::inflate(const unsigned char* data, size_t length, std::vector<unsigned char>& out, size_t maxSize) {
    out.clear();
    if (!data || length == 0 || (!isGzip(data, length) && !isZlib(data, length))) return false;
    z_stream zs{};
    // 15 + 32: a zlib or gzip header, detected by zlib.
    if (inflateInit2(&zs, 15 + 32) != Z_OK) return false;
    zs.next_in = const_cast<Bytef*>(data);
    zs.avail_in = static_cast<uInt>(length);
    unsigned char chunk[16384];
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        zs.next_out = chunk;
        zs.avail_out = sizeof chunk;
        rc = ::inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        size_t produced = sizeof chunk - zs.avail_out;
        // Checked before the append, so out stays within maxSize; a result of exactly maxSize
        // bytes is accepted.
        if (out.size() + produced > maxSize) {
            rc = Z_MEM_ERROR;
            break;
        }
        out.insert(out.end(), chunk, chunk + produced);
        if (rc == Z_OK && produced == 0 && zs.avail_in == 0) {
            rc = Z_DATA_ERROR;  // truncated: no more input and no end of stream
            break;
        }
    }
    inflateEnd(&zs);
    if (rc != Z_STREAM_END) {
        out.clear();
        return false;
    }
    return true;
}

}  // namespace engine
