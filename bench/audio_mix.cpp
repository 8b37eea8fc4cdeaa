// Mixing 32 looping 44.1 kHz stereo effects for one second of sound.
// Goal: well under 10 ms of CPU per second of sound.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioMixer.h"
#include "engine/platform/FileUtils.h"
#include "tests/engine/platform/ScratchFolder.h"
#include "tests/support/Mp3Fixture.h"

namespace {

// Two benchmarks price the same load, 32 looping voices for one second of sound. One hands
// generated float tones straight to AudioMixer::mix; the other plays MP3 files through AudioEngine
// and advances it by frame ticks. Voices and files are prepared before the timed loops, so only
// mixing or ticking is measured.
constexpr int kVoices = 32;

// The right channel is the left one negated. Length follows kOutputRate while phase and buffer
// rate use 44100, so the tone lasts `seconds` only while the two agree.
std::shared_ptr<const engine::PcmBuffer> stereoTone(double hz, double seconds) {
    size_t frames = static_cast<size_t>(seconds * engine::AudioMixer::kOutputRate);
    std::vector<float> s(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        float x = 0.2f * static_cast<float>(std::sin(2 * M_PI * hz * static_cast<double>(i) / 44100));
        s[2 * i] = x;
        s[2 * i + 1] = -x;
    }
    return std::make_shared<engine::PcmBuffer>(engine::PcmBuffer::fromFloat(s, 2, 44100));
}

// The mixer alone, pulled in 1024-frame blocks as the SDL device does.
void BM_Mixer32LoopingEffectsOneSecond(benchmark::State& state) {
    // Sized once and not grown afterwards, because `list` keeps pointers to the elements.
    std::vector<engine::MixVoice> voices(kVoices);
    std::vector<engine::MixVoice*> list;
    for (int i = 0; i < kVoices; ++i) {
        // Voice 0 lasts 0.3 s and voice 31 lasts 1.85 s, so the loops wrap at different moments.
        voices[static_cast<size_t>(i)].pcm = stereoTone(200.0 + 37.0 * i, 0.3 + 0.05 * i);
        voices[static_cast<size_t>(i)].loop = true;
        voices[static_cast<size_t>(i)].gain = 0.5f;
        list.push_back(&voices[static_cast<size_t>(i)]);
    }
    std::vector<float> out(1024 * 2);
    for (auto _ : state) {
        for (size_t done = 0; done < 44100; done += 1024) {
            // 43 full blocks give 44032 frames; the last call mixes the remaining 68.
            size_t n = std::min<size_t>(1024, 44100 - done);
            engine::AudioMixer::mix(list.data(), list.size(), out.data(), n);
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_Mixer32LoopingEffectsOneSecond)->Unit(benchmark::kMillisecond);

// The whole player with the silent sink: 32 looping MP3 effects, 60 frames of 1/60 s.
void BM_Engine32LoopingEffectsOneSecond(benchmark::State& state) {
    testsupport::ScratchFolder dir;
    for (int i = 0; i < 4; ++i) {
        testsupport::ToneSpec spec;
        spec.frequency = 300.0 + 100.0 * i;
        spec.seconds = 0.4 + 0.3 * i;
        spec.channels = 2;
        testsupport::writeSineMp3(dir.path() + "fx" + std::to_string(i) + ".mp3", spec);
    }
    // Must precede play(), which gets bare file names.
    engine::FileUtils::getInstance()->setDefaultResourceRootPath(dir.path());
    engine::AudioEngine::setSinkKind(engine::AudioEngine::SinkKind::Silent);
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    for (int i = 0; i < kVoices; ++i) audio->play("fx" + std::to_string(i % 4) + ".mp3", true, 0.5f);
    for (auto _ : state) {
        for (int f = 0; f < 60; ++f) engine::AudioEngine::frameTick(1.0f / 60.0f);
    }
    // Checked while the instance still exists; fewer live sounds would mean less work than the
    // benchmark claims.
    if (audio->getLiveCount() != kVoices) state.SkipWithError("sounds ended");
    engine::AudioEngine::destroyInstance();
    engine::FileUtils::resetInstance();
}
BENCHMARK(BM_Engine32LoopingEffectsOneSecond)->Unit(benchmark::kMillisecond);

}  // namespace
