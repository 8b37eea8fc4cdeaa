#pragma once
#include <cstddef>
#include <vector>

namespace engine {

// Inflating the compressed blocks of the engine's data files (particle
// pictures, tile-map layers) with zlib.
class ZipUtils {
public:
    // Largest inflated size accepted: a damaged or hostile length cannot make
    // the engine allocate without bound.
    static constexpr size_t MAX_INFLATED = 64u * 1024u * 1024u;

    // True when `data` starts like a gzip or zlib stream.
    static bool isGzip(const unsigned char* data, size_t length);
    static bool isZlib(const unsigned char* data, size_t length);
    // Inflates a gzip or zlib stream (detected from its header). False (and
    // `out` cleared) on a damaged stream or one inflating beyond `maxSize`.
    static bool inflate(const unsigned char* data, size_t length, std::vector<unsigned char>& out,
                        size_t maxSize = MAX_INFLATED);
};

}  // namespace engine
