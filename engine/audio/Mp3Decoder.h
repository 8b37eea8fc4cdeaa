#pragma once
#include <cstddef>
#include <string>

#include "engine/audio/PcmBuffer.h"

namespace engine {

// Decodes a whole MP3 file held in memory (libmpg123; gapless when the file
// carries an encoder tag). Reentrant: every call has its own decoder handle.
class Mp3Decoder {
public:
    // Fills `out` at `outputRate` (resampled when the file differs); false with
    // a reason in `error` when nothing could be decoded.
    static bool decode(const unsigned char* data, size_t size, int outputRate, PcmBuffer& out, std::string& error);
};

}  // namespace engine
