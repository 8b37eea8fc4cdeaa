#pragma once
#include <string>
#include <vector>

namespace testsupport {

// A sine tone to encode as an MP3 fixture.
struct ToneSpec {
    double frequency = 440.0;  // Hz
    float amplitude = 0.5f;    // peak, 0..1
    double seconds = 0.5;
    int sampleRate = 44100;    // Hz
    int channels = 1;          // 1 or 2 (both channels carry the tone)
    int bitrateKbps = 192;
};

// MP3 bytes of the tone (libmp3lame, CBR, with the encoder tag so a decoder
// trims the encoder's delay and padding and returns exactly the tone's samples).
std::vector<unsigned char> encodeSineMp3(const ToneSpec& spec);
// Writes the tone to `path`; false when it cannot be written.
bool writeSineMp3(const std::string& path, const ToneSpec& spec);

}  // namespace testsupport
