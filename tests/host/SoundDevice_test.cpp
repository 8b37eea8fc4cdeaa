// The window's sound output on a machine that may have no sound device.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SdlAudioSink.h"
#include "engine/base/Log.h"

namespace {

// Fills the buffer with silence. Each frame holds two samples, so 512 frames write 1024 floats and
// the buffer must have room for them.
struct NoSource : engine::AudioSink::Source {
    void render(float* out, size_t frames) override {
        for (size_t i = 0; i < frames * 2; ++i) out[i] = 0;
    }
};

TEST(SoundDevice, WithoutADeviceTheSoundGoesSilentWithOneLogLineAndNoAlsaLines) {
    using Kind = engine::AudioEngine::SinkKind;
    // Lines captured from earlier tests would spoil the count below, which must cover this one
    // attempt.
    engine::Log::clearCaptured();
    testing::internal::CaptureStderr();
    engine::AudioEngine::setSinkKind(Kind::Sdl);
    const Kind got = engine::AudioEngine::getInstance()->getSinkKind();
    // The engine is destroyed, the kind set back to Silent and the stderr capture ended before the
    // skip is decided, so later tests start from the same state whether or not a device was found.
    // The kind obtained was read before that, as it can differ from the one asked for.
    engine::AudioEngine::destroyInstance();
    engine::AudioEngine::setSinkKind(Kind::Silent);
    const std::string err = testing::internal::GetCapturedStderr();
    if (got == Kind::Sdl) GTEST_SKIP() << "this machine has a sound device";

    EXPECT_EQ(err.find("ALSA lib"), std::string::npos) << err;
    int lines = 0;
    for (const std::string& line : engine::Log::captured()) {
        if (line.find("AudioEngine") != std::string::npos) ++lines;
    }
    EXPECT_EQ(lines, 1) << "one line says the sound is silent";
    EXPECT_TRUE(engine::Log::capturedContains("sound is silent"));
}

TEST(SoundDevice, AFailedOpenSaysWhyAndASecondOneToo) {
    engine::SdlAudioSink sink;
    NoSource source;
    if (sink.open(&source)) GTEST_SKIP() << "this machine has a sound device";
    const std::string first = sink.lastError();
    EXPECT_FALSE(first.empty());
    EXPECT_FALSE(sink.open(&source));
    EXPECT_EQ(sink.lastError(), first) << "the reason does not depend on what an earlier open left behind";
}

}  // namespace
