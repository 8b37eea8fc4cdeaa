/*
 * Feeds the mixer and the PCM buffer small computed waves, so that the expected output can be
 * worked out without files, a device or a player. Voices go through mixFrames, which returns
 * interleaved stereo. Mixing also moves the voices on, so the tests read position and finished
 * from the same objects afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/PcmBuffer.h"

using engine::AudioMixer;
using engine::MixVoice;
using engine::PcmBuffer;

namespace {

// Every channel gets the same wave, so one formula serves for left and right.
std::shared_ptr<const PcmBuffer> sine(double hz, float amp, size_t frames, int channels, int rate = 44100) {
    std::vector<float> s;
    for (size_t i = 0; i < frames; ++i) {
        float x = amp * static_cast<float>(std::sin(2.0 * M_PI * hz * static_cast<double>(i) / rate));
        for (int c = 0; c < channels; ++c) s.push_back(x);
    }
    return std::make_shared<PcmBuffer>(PcmBuffer::fromFloat(s, channels, rate));
}

std::shared_ptr<const PcmBuffer> constant(float value, size_t frames, int channels) {
    return std::make_shared<PcmBuffer>(
        PcmBuffer::fromFloat(std::vector<float>(frames * static_cast<size_t>(channels), value), channels, 44100));
}

std::vector<float> mixFrames(std::vector<MixVoice*> voices, size_t frames) {
    std::vector<float> out(frames * 2, 123.0f);  // garbage: mix must overwrite
    AudioMixer::mix(voices.data(), voices.size(), out.data(), frames);
    return out;
}

TEST(AudioMixer, SumsTwoTonesTimesTheirGains) {
    MixVoice a{sine(440, 0.5f, 4410, 1), 0, 0.8f};
    MixVoice b{sine(1000, 0.4f, 4410, 2), 0, 0.5f};
    std::vector<float> out = mixFrames({&a, &b}, 4410);
    double maxErr = 0;
    for (size_t i = 0; i < 4410; ++i) {
        double t = static_cast<double>(i) / 44100;
        double want = 0.8 * 0.5 * std::sin(2 * M_PI * 440 * t) + 0.5 * 0.4 * std::sin(2 * M_PI * 1000 * t);
        // The mono voice must reach both outputs at full level, not halved.
        maxErr = std::max({maxErr, std::fabs(out[2 * i] - want), std::fabs(out[2 * i + 1] - want)});
    }
    // One 16-bit step is about 0.00003, so the rounding of two voices stays below the limit.
    EXPECT_LT(maxErr, 1e-4) << "16-bit quantisation is the only error";
    EXPECT_EQ(a.position, 4410u);
    EXPECT_TRUE(a.finished) << "played to its end";
}

TEST(AudioMixer, ClipsTheSumToPlusMinusOne) {
    MixVoice a{constant(0.7f, 100, 2), 0, 1.0f};
    MixVoice b{constant(0.7f, 100, 1), 0, 1.0f};
    // Kept out of the first mix so that it is still at frame 0 for the second. The sums are 0.7 +
    // 0.7 = 1.4 and -0.9 - 0.9 = -1.8, both past the limit.
    MixVoice c{constant(-0.9f, 100, 2), 0, 1.0f};
    std::vector<float> both = mixFrames({&a, &b}, 100);
    for (float x : both) ASSERT_EQ(x, 1.0f);
    MixVoice d{constant(-0.9f, 100, 2), 0, 1.0f};
    std::vector<float> neg = mixFrames({&c, &d}, 100);
    for (float x : neg) ASSERT_EQ(x, -1.0f);
}

TEST(AudioMixer, VoiceRunsLoopsPausesAndSilence) {
    // A ramp 0,1,2,... so the output shows which frame played where.
    std::vector<float> ramp;
    for (int i = 0; i < 10; ++i) ramp.push_back(static_cast<float>(i) / 100.0f);
    auto pcm = std::make_shared<PcmBuffer>(PcmBuffer::fromFloat(ramp, 1, 44100));
    // Frame i holds i / 100, so scaling by 100 and rounding gives back the frame number despite
    // 16-bit storage.
    auto frameAt = [](const std::vector<float>& out, size_t i) { return std::lround(out[2 * i] * 100.0f); };

    MixVoice looping{pcm, 7, 1.0f, true};
    std::vector<float> out = mixFrames({&looping}, 6);
    const long wantLoop[] = {7, 8, 9, 0, 1, 2};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(frameAt(out, i), wantLoop[i]) << i;
    // 7 + 6 = 13, less one round of 10 frames.
    EXPECT_EQ(looping.position, 3u);
    EXPECT_FALSE(looping.finished);

    MixVoice once{pcm, 7, 1.0f, false};
    out = mixFrames({&once}, 6);
    const long wantOnce[] = {7, 8, 9, 0, 0, 0};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(frameAt(out, i), wantOnce[i]) << i;
    EXPECT_TRUE(once.finished);
    out = mixFrames({&once}, 2);
    EXPECT_EQ(out[0], 0.0f) << "a finished voice stays quiet";

    MixVoice paused{pcm, 2, 1.0f, false, true};
    out = mixFrames({&paused}, 4);
    // The voice stands at frame 2, worth 0.02, so a 0 shows that nothing of it was mixed.
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(paused.position, 2u) << "a paused voice keeps its place";

    MixVoice silent{pcm, 0, 0.0f};
    out = mixFrames({&silent}, 4);
    // Index 2 is the second stereo frame, worth 0.01 in the ramp; the first is 0 at any volume and
    // would prove nothing.
    EXPECT_EQ(out[2], 0.0f);
    EXPECT_EQ(silent.position, 4u) << "time runs for a voice at volume 0";

    MixVoice empty{std::make_shared<PcmBuffer>(), 0, 1.0f, true};
    mixFrames({&empty}, 4);
    EXPECT_TRUE(empty.finished) << "an empty looping sound ends instead of spinning";
}

TEST(PcmBuffer, ResamplingKeepsDurationAndPitch) {
    auto low = sine(441, 0.5f, 11025, 2, 22050);  // 0.5 s at 22050 Hz
    PcmBuffer up = low->resampled(44100);
    EXPECT_EQ(up.sampleRate, 44100);
    EXPECT_EQ(up.channels, 2);
    // 11025 x 44100 / 22050 = 22050.
    EXPECT_EQ(up.frames(), 22050u);
    double maxErr = 0;
    // The last frame lies past the last source frame and repeats it.
    for (size_t i = 0; i + 1 < up.frames(); ++i) {
        double want = 0.5 * std::sin(2 * M_PI * 441 * static_cast<double>(i) / 44100);
        maxErr = std::max(maxErr, std::fabs(up.samples[2 * i] / 32767.0 - want));
    }
    // The source has 50 samples per cycle, so a midpoint between two of them is at most about
    // 0.001 off the curve.
    EXPECT_LT(maxErr, 0.01) << "linear interpolation of a tone well below the Nyquist rate";
}

}  // namespace
