#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// A decoded sound: interleaved signed 16-bit samples, one or two channels.
// The audio cache keeps every file at the output rate (44100 Hz), so the
// mixer never resamples while it mixes.
struct PcmBuffer {
    int channels = 2;       // 1 (mono) or 2 (stereo, left first)
    int sampleRate = 44100; // frames per second
    std::vector<int16_t> samples;

    size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
    double durationSeconds() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0; }

    // The same sound at `rate` by linear interpolation (a copy when the rate is already `rate`).
    PcmBuffer resampled(int rate) const;
    // From float samples in [-1, 1] (clipped), interleaved by `channels`.
    static PcmBuffer fromFloat(const std::vector<float>& interleaved, int channels, int rate);
};

}  // namespace engine
