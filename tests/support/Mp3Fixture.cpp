/*
 * Synthesises a sine tone as float samples, runs it through LAME and returns the finished MP3
 * stream, or saves it to a file. Encoding keeps a fixed order: settings, samples, flush, then the
 * tag copied over the start of the stream. An empty vector stands for failure, and the file writer
 * checks for it before it opens anything.
 */
#include "tests/support/Mp3Fixture.h"

#include <lame/lame.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace testsupport {

std::vector<unsigned char> encodeSineMp3(const ToneSpec& spec) {
    std::vector<unsigned char> out;
    lame_t lame = lame_init();
    if (!lame) return out;
    lame_set_in_samplerate(lame, spec.sampleRate);
    lame_set_out_samplerate(lame, spec.sampleRate);
    lame_set_num_channels(lame, spec.channels);
    lame_set_mode(lame, spec.channels == 1 ? MONO : STEREO);
    lame_set_brate(lame, spec.bitrateKbps);
    lame_set_quality(lame, 2);
    lame_set_bWriteVbrTag(lame, 1);
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return out;
    }
    const int frames = static_cast<int>(std::lround(spec.seconds * spec.sampleRate));
    std::vector<float> left(static_cast<size_t>(frames));
    const double w = 2.0 * M_PI * spec.frequency / spec.sampleRate;
    for (int i = 0; i < frames; ++i) left[static_cast<size_t>(i)] = spec.amplitude * static_cast<float>(std::sin(w * i));
    // lame's float input is scaled to +-1.
    std::vector<unsigned char> buf(static_cast<size_t>(1.25 * frames + 7200));
    // The buffer follows LAME's worst-case size of 1.25 bytes a sample plus 7200: 0.5 s at 44100
    // Hz is 22050 samples and gets 34762 bytes.
    int n = lame_encode_buffer_ieee_float(lame, left.data(), spec.channels == 2 ? left.data() : nullptr, frames,
                                          buf.data(), static_cast<int>(buf.size()));
    if (n >= 0) out.insert(out.end(), buf.begin(), buf.begin() + n);
    n = lame_encode_flush(lame, buf.data(), static_cast<int>(buf.size()));
    if (n >= 0) out.insert(out.end(), buf.begin(), buf.begin() + n);
    // The encoder tag goes into the first frame, which lame left blank for it.
    unsigned char tag[8192];
    // Asked for after the flush, because the tag records totals of the whole stream.
    size_t tagSize = lame_get_lametag_frame(lame, tag, sizeof tag);
    if (tagSize > 0 && tagSize <= out.size()) std::memcpy(out.data(), tag, tagSize);
    lame_close(lame);
    return out;
}

bool writeSineMp3(const std::string& path, const ToneSpec& spec) {
    std::vector<unsigned char> data = encodeSineMp3(spec);
    if (data.empty()) return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    // fclose stands first so that the file is closed even after a short write; buffered data that
    // fails to reach the disk makes the result false too.
    return (std::fclose(f) == 0) && ok;
}

}  // namespace testsupport
