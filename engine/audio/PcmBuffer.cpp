/*
 * Builds new 16-bit buffers, either from another buffer at a different rate or from float samples,
 * and leaves the input untouched.
 */
#include "engine/audio/PcmBuffer.h"

#include <algorithm>
#include <cmath>

namespace engine {

PcmBuffer PcmBuffer::resampled(int rate) const {
    // Without a usable rate or channel count there is nothing to interpolate: the samples are
    // copied as they are, and only a positive rate is recorded.
    if (rate == sampleRate || rate <= 0 || sampleRate <= 0 || channels <= 0) {
        PcmBuffer copy = *this;
        if (rate > 0) copy.sampleRate = rate;
        return copy;
    }
    PcmBuffer out;
    out.channels = channels;
    out.sampleRate = rate;
    const size_t inFrames = frames();
    if (inFrames == 0) return out;
    // Same duration at the new rate, rounded to the nearest frame.
    const size_t outFrames = static_cast<size_t>(
        std::llround(static_cast<double>(inFrames) * rate / static_cast<double>(sampleRate)));
    out.samples.resize(outFrames * static_cast<size_t>(channels));
    const double step = static_cast<double>(sampleRate) / rate;
    const size_t ch = static_cast<size_t>(channels);
    for (size_t i = 0; i < outFrames; ++i) {
        double src = static_cast<double>(i) * step;
        // Both neighbours are held at the last frame. Going from 22050 to 44100, 3 frames become
        // 6; output 5 reads source 2.5, where both are frame 2, so it repeats that frame.
        size_t i0 = std::min(static_cast<size_t>(src), inFrames - 1);
        size_t i1 = std::min(i0 + 1, inFrames - 1);
        double t = src - static_cast<double>(i0);
        for (size_t c = 0; c < ch; ++c) {
            double a = samples[i0 * ch + c];
            double b = samples[i1 * ch + c];
            // The result lies between two 16-bit samples, so the cast cannot overflow.
            out.samples[i * ch + c] = static_cast<int16_t>(std::lround(a + (b - a) * t));
        }
    }
    return out;
}

PcmBuffer PcmBuffer::fromFloat(const std::vector<float>& interleaved, int channels, int rate) {
    PcmBuffer out;
    out.channels = channels;
    out.sampleRate = rate;
    out.samples.reserve(interleaved.size());
    for (float f : interleaved) {
        float c = std::max(-1.0f, std::min(1.0f, f));
        // Scaling by 32767 keeps 1.0 within int16_t, and -1.0 becomes -32767.
        out.samples.push_back(static_cast<int16_t>(std::lround(c * 32767.0f)));
    }
    return out;
}

}  // namespace engine
