/*
 * Drives the player through a silent sink, where sound time moves with the frameTick calls of the
 * test, and checks states, volumes, ids and mixed samples against numbers worked out by hand.
 * Tones are encoded to MP3 files once for the suite, and each test gets a fresh player that finds
 * them through the resource root. The mix is judged by measuring single frequencies in the last
 * mixed buffer. The tests at the end leave this pattern: one reads the sink choice from the
 * environment, the other lets SDL's thread pull the mix.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "tests/engine/platform/ScratchFolder.h"
#include "tests/support/Mp3Fixture.h"

using engine::AudioEngine;
using engine::FileUtils;
using engine::Log;
using testsupport::ToneSpec;

namespace {

// One such step is 44100 / 60 = 735 sample frames, so a 0.5 s sound (22050 frames) lasts exactly
// 30 steps.
constexpr float kFrame = 1.0f / 60.0f;

// Amplitude of the `hz` component of one channel of interleaved stereo frames
// (the window must hold whole cycles of it).
double toneAmplitude(const std::vector<float>& stereo, int channel, double hz) {
    size_t n = stereo.size() / 2;
    std::complex<double> sum = 0;
    for (size_t i = 0; i < n; ++i) {
        double phase = 2 * M_PI * hz * static_cast<double>(i) / 44100;
        // Turning each sample back by the phase of hz makes that component add up in one
        // direction, while other frequencies with whole cycles in the window go round and cancel.
        sum += static_cast<double>(stereo[2 * i + static_cast<size_t>(channel)]) * std::polar(1.0, -phase);
    }
    // A sine of amplitude A sums to n x A / 2, since its other half sits at -hz; hence the factor
    // 2. With A = 0.5 and 4410 frames the sum is 1102.5, and 2 x 1102.5 / 4410 gives 0.5 again. An
    // empty buffer gives 0 / 0, a NaN that fails the comparisons made with it.
    return 2.0 * std::abs(sum) / static_cast<double>(n);
}

// The tone files are shared by all tests and only read by them; the player, the file lookup and
// the captured log start afresh for each test.
class AudioEngineTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        fixtures = new testsupport::ScratchFolder();
        const std::string d = fixtures->path();
        auto tone = [&](const char* name, double hz, float amp, double seconds, int rate, int channels) {
            ToneSpec s;
            s.frequency = hz;
            s.amplitude = amp;
            s.seconds = seconds;
            s.sampleRate = rate;
            s.channels = channels;
            // A failed assertion returns from this lambda only, so the files after it are still
            // written.
            ASSERT_TRUE(testsupport::writeSineMp3(d + name, s)) << name;
        };
        tone("a.mp3", 440, 0.5f, 0.5, 44100, 1);
        tone("b.mp3", 1000, 0.4f, 0.25, 44100, 2);
        tone("loud.mp3", 440, 0.9f, 0.5, 44100, 2);
        tone("low_rate.mp3", 440, 0.5f, 0.5, 22050, 1);
        tone("music.mp3", 220, 0.3f, 1.0, 44100, 2);
        std::ofstream(d + "text.mp3") << std::string(5000, 'x') << " this is not an MP3 file\n";
        // Opening the stream is enough to create the file with zero bytes.
        std::ofstream(d + "empty.mp3");
        std::vector<unsigned char> cut = testsupport::encodeSineMp3(ToneSpec{});
        // Three bytes are fewer than one MPEG frame header (4 bytes), so there is no frame to
        // decode.
        std::ofstream(d + "header_only.mp3", std::ios::binary).write(reinterpret_cast<const char*>(cut.data()), 3);
    }
    static void TearDownTestSuite() {
        delete fixtures;
        fixtures = nullptr;
    }
    void SetUp() override {
        FileUtils::resetInstance();
        FileUtils::getInstance()->setDefaultResourceRootPath(fixtures->path());
        AudioEngine::destroyInstance();
        // Must come between destroyInstance and getInstance, as the new player is made with the
        // kind set here. It is set for every test because the SDL test leaves the choice on Sdl.
        AudioEngine::setSinkKind(AudioEngine::SinkKind::Silent);
        Log::clearCaptured();
        audio = AudioEngine::getInstance();
    }
    void TearDown() override {
        AudioEngine::destroyInstance();
        FileUtils::resetInstance();
    }
    void step(int frames) {
        for (int i = 0; i < frames; ++i) AudioEngine::frameTick(kFrame);
    }

    static testsupport::ScratchFolder* fixtures;
    // Dangles once a test calls destroyInstance; such a test must take a new pointer from
    // getInstance.
    AudioEngine* audio = nullptr;
};

testsupport::ScratchFolder* AudioEngineTest::fixtures = nullptr;

TEST_F(AudioEngineTest, DecodedFilesHaveTheirExactDuration) {
    struct Row {
        const char* file;
        float seconds;
    };
    // The 22050 Hz file must report the same 0.5 s as a.mp3, although it holds half as many
    // frames.
    const Row rows[] = {{"a.mp3", 0.5f}, {"b.mp3", 0.25f}, {"low_rate.mp3", 0.5f}, {"music.mp3", 1.0f}};
    for (const auto& r : rows) {
        EXPECT_EQ(audio->getDurationForPath(r.file), -1.0f) << r.file << " is not decoded yet";
        // play decodes before it returns, so both durations are known without stepping a frame.
        int id = audio->play(r.file);
        ASSERT_GE(id, 0) << r.file;
        EXPECT_FLOAT_EQ(audio->getDuration(id), r.seconds) << r.file;
        EXPECT_FLOAT_EQ(audio->getDurationForPath(r.file), r.seconds) << r.file;
    }
}

// The audible volume of each sound after a sequence of player calls.
TEST_F(AudioEngineTest, VolumeModel) {
    enum Kind { Play, PlayAbsolute, SetVolume, SetVolumeAbsolute, SetAll, SetFactor };
    struct Op {
        Kind kind;
        char sound;   // 'a'..: the sound played by the n-th Play op; '-' for none
        float value;  // volume or factor
    };
    // The own volume is the one asked for, clamped to 0..1. The audible one is own x factor, or
    // own alone for an absolute sound, and it is worked out when a volume is set, not when
    // setFactor is called later.
    struct Expect {
        char sound;
        float own;
        float audible;
    };
    struct Row {
        const char* name;
        std::vector<Op> ops;
        std::vector<Expect> expect;
    };
    // setAllVolume also becomes the factor: with 0.25, sound b gets 0.8 x 0.25 = 0.2 and c gets
    // 0.6 x 0.25 = 0.15, while the excepted a keeps 1.0. Own volumes survive silencing: 0.6 is
    // still there after a 0.0, so a following 0.5 makes 0.3 audible. In the clamping row the
    // factor 7 becomes 1, volume 1.5 becomes 1 and -2 becomes 0.
    const Row rows[] = {
        {"own times factor", {{SetFactor, '-', 0.5f}, {Play, 'a', 0.8f}}, {{'a', 0.8f, 0.4f}}},
        {"absolute ignores the factor", {{SetFactor, '-', 0.5f}, {PlayAbsolute, 'a', 0.8f}}, {{'a', 0.8f, 0.8f}}},
        {"setFactor leaves live sounds alone",
         {{Play, 'a', 0.8f}, {SetFactor, '-', 0.25f}, {Play, 'b', 0.8f}},
         {{'a', 0.8f, 0.8f}, {'b', 0.8f, 0.2f}}},
        {"setVolume uses the current factor",
         {{Play, 'a', 0.8f}, {SetFactor, '-', 0.5f}, {SetVolume, 'a', 0.6f}},
         {{'a', 0.6f, 0.3f}}},
        {"setVolume absolute",
         {{SetFactor, '-', 0.5f}, {Play, 'a', 0.8f}, {SetVolumeAbsolute, 'a', 0.6f}},
         {{'a', 0.6f, 0.6f}}},
        {"setAllVolume reaches absolute sounds and spares the excepted one",
         {{PlayAbsolute, 'a', 1.0f}, {Play, 'b', 0.8f}, {PlayAbsolute, 'c', 0.6f}, {SetAll, 'a', 0.25f}},
         {{'a', 1.0f, 1.0f}, {'b', 0.8f, 0.2f}, {'c', 0.6f, 0.15f}}},
        {"setAllVolume clears the absolute flag",
         {{PlayAbsolute, 'a', 0.6f}, {SetAll, '-', 0.0f}, {SetAll, '-', 0.5f}},
         {{'a', 0.6f, 0.3f}}},
        {"silencing then restoring music and effects",
         {{PlayAbsolute, 'a', 0.7f}, {Play, 'b', 0.9f}, {SetAll, '-', 0.0f}, {SetVolumeAbsolute, 'a', 0.7f},
          {SetAll, 'a', 1.0f}},
         {{'a', 0.7f, 0.7f}, {'b', 0.9f, 0.9f}}},
        {"a new sound after a muting setFactor is silent",
         {{Play, 'a', 1.0f}, {SetFactor, '-', 0.0f}, {Play, 'b', 1.0f}},
         {{'a', 1.0f, 1.0f}, {'b', 1.0f, 0.0f}}},
        {"volumes and factors are clamped",
         {{SetFactor, '-', 7.0f}, {Play, 'a', 1.5f}, {Play, 'b', -2.0f}},
         {{'a', 1.0f, 1.0f}, {'b', 0.0f, 0.0f}}},
    };
    for (const auto& r : rows) {
        // A new player for each row, so that neither the factor nor the sounds of the row before
        // carry over.
        AudioEngine::destroyInstance();
        AudioEngine* e = AudioEngine::getInstance();
        std::map<char, int> ids;
        for (const auto& op : r.ops) {
            // For SetAll this is the sound to spare, and the invalid id spares none. For the two
            // play kinds the lookup only adds a 0 to the map, which the new id replaces below.
            int id = op.sound == '-' ? AudioEngine::INVALID_AUDIO_ID : ids[op.sound];
            switch (op.kind) {
                case Play: ids[op.sound] = e->play("a.mp3", true, op.value, false); break;
                case PlayAbsolute: ids[op.sound] = e->play("a.mp3", true, op.value, true); break;
                case SetVolume: e->setVolume(id, op.value, false); break;
                case SetVolumeAbsolute: e->setVolume(id, op.value, true); break;
                case SetAll: e->setAllVolume(op.value, id); break;
                case SetFactor: e->setFactor(op.value); break;
            }
        }
        // No frame has been stepped, so both volumes must hold as soon as the calls return.
        for (const auto& x : r.expect) {
            EXPECT_FLOAT_EQ(e->getVolume(ids[x.sound]), x.own) << r.name << ", sound " << x.sound;
            EXPECT_FLOAT_EQ(e->getAudibleVolume(ids[x.sound]), x.audible) << r.name << ", sound " << x.sound;
        }
    }
}

TEST_F(AudioEngineTest, StatesFollowTheSteppedClock) {
    int id = audio->play("a.mp3");  // 0.5 s = 30 frames of 1/60 s
    // A sound counts as starting until the first frame of it is mixed.
    EXPECT_EQ(audio->getState(id), AudioEngine::STATE_STARTING);
    step(1);
    EXPECT_EQ(audio->getState(id), AudioEngine::STATE_PLAYING);
    EXPECT_FLOAT_EQ(audio->getCurrentTime(id), 1.0f / 60.0f);

    audio->pause(id);
    EXPECT_EQ(audio->getState(id), AudioEngine::STATE_PAUSED);
    // 100 steps are 1.67 s, over three times the length of the sound, so a clock that ran on
    // during the pause would have ended it.
    step(100);
    EXPECT_EQ(audio->getState(id), AudioEngine::STATE_PAUSED);
    EXPECT_FLOAT_EQ(audio->getCurrentTime(id), 1.0f / 60.0f) << "paused time stands still";
    audio->resume(id);
    EXPECT_EQ(audio->getState(id), AudioEngine::STATE_PLAYING);

    // With the step before the pause this makes 29 of 30: 21315 of 22050 frames are played.
    step(28);
    EXPECT_EQ(audio->getState(id), AudioEngine::STATE_PLAYING) << "one frame of sound left";
    // The 30th step reaches the end, and the player forgets the id in that same step: no state, no
    // time and no live sound are left.
    step(1);
    EXPECT_EQ(audio->getState(id), AudioEngine::STATE_UNKNOWN) << "ended by itself";
    EXPECT_EQ(audio->getCurrentTime(id), -1.0f);
    EXPECT_EQ(audio->getLiveCount(), 0);

    // This sound is paused before a single step, so resuming has to lead back to starting and not
    // to playing.
    int early = audio->play("a.mp3");
    audio->pause(early);
    EXPECT_EQ(audio->getState(early), AudioEngine::STATE_PAUSED);
    audio->resume(early);
    EXPECT_EQ(audio->getState(early), AudioEngine::STATE_STARTING) << "nothing of it was mixed yet";
    audio->stop(early);
    EXPECT_EQ(audio->getState(early), AudioEngine::STATE_UNKNOWN);
    audio->resume(early);  // unknown ids are ignored
    EXPECT_EQ(audio->getState(early), AudioEngine::STATE_UNKNOWN);
    EXPECT_EQ(audio->getState(9999999), AudioEngine::STATE_UNKNOWN);
}

TEST_F(AudioEngineTest, LoopingSoundsWrapAndNeverEnd) {
    int id = audio->play("a.mp3", true);
    EXPECT_TRUE(audio->isLoop(id));
    step(45);  // 0.75 s into a 0.5 s sound
    EXPECT_EQ(audio->getState(id), AudioEngine::STATE_PLAYING);
    // 45 steps are 33075 frames; less one round of 22050 that leaves 11025, which is 0.25 s.
    EXPECT_NEAR(audio->getCurrentTime(id), 0.25f, 1e-4f);
    // 10 s more, or 20 whole rounds.
    step(600);
    EXPECT_EQ(audio->getState(id), AudioEngine::STATE_PLAYING);
}

TEST_F(AudioEngineTest, SoundTimeAdvancesExactlyByTheFrameTimeWithFractionsCarried) {
    int id = audio->play("music.mp3", true);
    // 1/7 s is 6300 frames exactly; 0.01001 s is 441.441 frames, carried.
    AudioEngine::frameTick(1.0f / 7.0f);
    // Two floats for each stereo frame.
    EXPECT_EQ(audio->getLastMixedBuffer().size(), 2u * 6300u);
    float before = audio->getCurrentTime(id);
    for (int i = 0; i < 1000; ++i) AudioEngine::frameTick(0.01001f);
    // 1000 x 441.441 = 441441 frames, or 10.01 s, which is 0.01 s past ten rounds of the 1 s file.
    // Dropping the fraction at each tick would give 441000 frames, a difference of 0, far outside
    // the limit of two frames. The reading goes from about 0.143 s to 0.153 s, so no wrap lies
    // between the two values subtracted.
    EXPECT_NEAR(audio->getCurrentTime(id) - before, std::fmod(10.01f, 1.0f), 2.0f / 44100.0f);
    AudioEngine::frameTick(0.0f);
    AudioEngine::frameTick(-1.0f);
    // NaN needs care of its own in frameTick, because a check such as dt <= 0 is false for it.
    AudioEngine::frameTick(NAN);
    EXPECT_NEAR(audio->getCurrentTime(id) - before, std::fmod(10.01f, 1.0f), 2.0f / 44100.0f)
        << "zero, negative and NaN frames mix nothing";
}

TEST_F(AudioEngineTest, IdsAreMonotonicAndNeverReused) {
    std::vector<int> ids;
    for (int i = 0; i < 5; ++i) {
        int id = audio->play(i % 2 ? "a.mp3" : "b.mp3");
        ASSERT_GE(id, 0);
        ids.push_back(id);
        // Stopping everything halfway must not set the numbering back; nor may the failed play in
        // each round.
        if (i == 2) audio->stopAll();
        EXPECT_EQ(audio->play("missing.mp3"), AudioEngine::INVALID_AUDIO_ID);
    }
    // 1 s, twice the length of the longest sound started here.
    step(60);  // every sound has ended
    ids.push_back(audio->play("a.mp3"));
    AudioEngine::destroyInstance();
    // The numbering outlives the player, so an id kept from a destroyed player cannot name a sound
    // of the next one.
    ids.push_back(AudioEngine::getInstance()->play("a.mp3"));
    for (size_t i = 1; i < ids.size(); ++i) EXPECT_GT(ids[i], ids[i - 1]) << i;
}

TEST_F(AudioEngineTest, FilesThatCannotPlayGiveMinusOneAndALogLine) {
    // Covers a file that is not there, plain text, zero bytes, a cut-off start and no name at all.
    const char* files[] = {"missing.mp3", "text.mp3", "empty.mp3", "header_only.mp3", ""};
    for (const char* f : files) {
        // Cleared for each file, so that a line logged for an earlier one cannot satisfy the check
        // below.
        Log::clearCaptured();
        EXPECT_EQ(audio->play(f), AudioEngine::INVALID_AUDIO_ID) << f;
        EXPECT_TRUE(Log::capturedContains(std::string("E/AudioEngine: cannot play ") + f)) << f;
    }
    EXPECT_EQ(audio->getLiveCount(), 0);
    EXPECT_GE(audio->play("a.mp3"), 0) << "the player goes on";
}

TEST_F(AudioEngineTest, StopPauseAndResumeOfAllButSomeIds) {
    using S = int;
    // One-letter names keep the table below readable as four states in a row.
    const S P = AudioEngine::STATE_PLAYING, Z = AudioEngine::STATE_PAUSED, X = AudioEngine::STATE_UNKNOWN;
    enum Op { StopAll, StopAllExcept1, StopAllExceptList, PauseAll, PauseAllExcept1, PauseThenResumeAll,
              PauseThenResumeAllExcept1 };
    struct Row {
        const char* name;
        Op op;
        std::vector<S> states;  // of sounds 0..3 afterwards
    };
    const Row rows[] = {
        {"stop all", StopAll, {X, X, X, X}},
        {"stop all except one", StopAllExcept1, {X, P, X, X}},
        {"stop all except a list", StopAllExceptList, {P, X, P, X}},
        {"pause all", PauseAll, {Z, Z, Z, Z}},
        {"pause all except one", PauseAllExcept1, {Z, P, Z, Z}},
        {"resume all after pause all", PauseThenResumeAll, {P, P, P, P}},
        {"resume all except one", PauseThenResumeAllExcept1, {P, Z, P, P}},
    };
    for (const auto& r : rows) {
        AudioEngine::destroyInstance();
        AudioEngine* e = AudioEngine::getInstance();
        std::vector<int> ids;
        // Looping keeps the sounds from ending by themselves.
        for (int i = 0; i < 4; ++i) ids.push_back(e->play("a.mp3", true));
        // Takes the sounds from starting to playing, the state the table expects of those left
        // alone.
        step(1);
        switch (r.op) {
            case StopAll: e->stopAll(); break;
            case StopAllExcept1: e->stopAllExcept(ids[1]); break;
            // The last id belongs to no sound and must simply be passed over.
            case StopAllExceptList: e->stopAllExcept(std::vector<int>{ids[0], ids[2], 424242}); break;
            case PauseAll: e->pauseAll(); break;
            case PauseAllExcept1: e->pauseAllExcept(ids[1]); break;
            // resumeAll keeps no record of who paused a sound, so it also wakes the one paused by
            // hand.
            case PauseThenResumeAll:
                e->pause(ids[3]);  // paused on its own before: resumed too
                e->pauseAll();
                e->resumeAll();
                break;
            case PauseThenResumeAllExcept1:
                e->pauseAll();
                e->resumeAllExcept(ids[1]);
                break;
        }
        for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(e->getState(ids[i]), r.states[i]) << r.name << ", sound " << i;
    }
}

TEST_F(AudioEngineTest, UncacheStopsOnlyTheSoundsOfThatFile) {
    // Two sounds share one decoded file here, and uncache has to end both of them.
    int a1 = audio->play("a.mp3", true);
    int a2 = audio->play("a.mp3", true);
    int b = audio->play("b.mp3", true);
    step(1);
    audio->uncache("a.mp3");
    EXPECT_EQ(audio->getState(a1), AudioEngine::STATE_UNKNOWN);
    EXPECT_EQ(audio->getState(a2), AudioEngine::STATE_UNKNOWN);
    EXPECT_EQ(audio->getState(b), AudioEngine::STATE_PLAYING);
    EXPECT_EQ(audio->getDurationForPath("a.mp3"), -1.0f) << "its data is freed";
    EXPECT_FLOAT_EQ(audio->getDurationForPath("b.mp3"), 0.25f);
    EXPECT_GE(audio->play("a.mp3"), 0) << "decoded again on the next play";

    // Two sounds are live at this point, b and the a.mp3 just started again; both are stopped and
    // their data goes with them.
    audio->uncacheAll();
    EXPECT_EQ(audio->getLiveCount(), 0);
    EXPECT_EQ(audio->getDurationForPath("b.mp3"), -1.0f);
}

// MP3 coding changes a tone's level a little (about 3 % here), so levels in
// the mix are compared with each tone played alone at full volume.
TEST_F(AudioEngineTest, MixesTwoKnownTonesAtTheirAudibleVolumes) {
    auto measure = [&](std::vector<std::pair<const char*, float>> sounds, bool absoluteSecond) {
        // Leaves only the sounds of this call in the mix.
        audio->stopAll();
        for (size_t i = 0; i < sounds.size(); ++i) {
            audio->play(sounds[i].first, true, sounds[i].second, absoluteSecond && i == 1);
        }
        // Moves 2205 frames in, so the 4410 frames measured next end at 6615, before the loop
        // point of the shortest file (11025). No start or seam disturbs the tones.
        step(3);
        // 0.1 s holds 44 cycles of 440 Hz and 100 cycles of 1000 Hz.
        AudioEngine::frameTick(0.1f);  // 4410 frames: whole cycles of both tones
        // The lambda returns a copy, so later mixing does not change what was measured.
        return audio->getLastMixedBuffer();
    };
    // Both references are taken before setFactor, while the factor is still 1.
    std::vector<float> aloneA = measure({{"a.mp3", 1.0f}}, false);  // 440 Hz, 0.5 peak, mono
    std::vector<float> aloneB = measure({{"b.mp3", 1.0f}}, false);  // 1000 Hz, 0.4 peak, stereo
    ASSERT_EQ(aloneA.size(), 2u * 4410u);
    const double refA = toneAmplitude(aloneA, 0, 440);
    const double refB = toneAmplitude(aloneB, 0, 1000);
    EXPECT_NEAR(refA, 0.5, 0.03);
    EXPECT_NEAR(refB, 0.4, 0.03);

    audio->setFactor(0.5f);
    // The peaks add up to about 0.25 + 0.32 = 0.57, below 1, so clipping cannot distort the
    // levels.
    std::vector<float> mix = measure({{"a.mp3", 1.0f}, {"b.mp3", 0.8f}}, true);  // a: 1 x 0.5; b: 0.8 absolute
    for (int ch = 0; ch < 2; ++ch) {
        // Checked on both channels, as the mono file has to reach left and right at the same
        // level.
        EXPECT_NEAR(toneAmplitude(mix, ch, 440) / refA, 0.5, 0.005) << "channel " << ch;
        EXPECT_NEAR(toneAmplitude(mix, ch, 1000) / refB, 0.8, 0.005) << "channel " << ch;
        // 700 Hz fits 70 whole cycles into the window, so both tones cancel out and only unwanted
        // sound would remain.
        EXPECT_LT(toneAmplitude(mix, ch, 700), 0.005) << "nothing between the tones";
    }
}

TEST_F(AudioEngineTest, ResampledFilesKeepTheirPitch) {
    audio->play("low_rate.mp3", true);  // 440 Hz at 22050 Hz
    step(2);
    AudioEngine::frameTick(0.1f);
    std::vector<float> buf = audio->getLastMixedBuffer();
    for (int ch = 0; ch < 2; ++ch) {
        EXPECT_NEAR(toneAmplitude(buf, ch, 440), 0.5, 0.05) << "channel " << ch;
        // 220 Hz would mean the file ran at half speed, and 880 Hz, checked next, at double speed.
        EXPECT_LT(toneAmplitude(buf, ch, 220), 0.01) << "channel " << ch;
        EXPECT_LT(toneAmplitude(buf, ch, 880), 0.01) << "channel " << ch;
    }
}

TEST_F(AudioEngineTest, LoudSoundsAreClippedInTheMix) {
    // Started together, the three run in phase and would peak near 3 x 0.9 = 2.7.
    for (int i = 0; i < 3; ++i) audio->play("loud.mp3", true);
    step(2);
    AudioEngine::frameTick(0.1f);
    float peak = 0;
    for (float x : audio->getLastMixedBuffer()) peak = std::max(peak, std::fabs(x));
    // Exactly 1: the mix reaches the limit and never passes it.
    EXPECT_EQ(peak, 1.0f);
}

TEST_F(AudioEngineTest, PreloadDecodesAheadAndCallsBackOnTheMainThread) {
    std::vector<std::pair<std::string, bool>> calls;
    const auto mainThread = std::this_thread::get_id();
    bool offThread = false;
    // The name is copied into the callback because the parameter is gone when it runs; the rest is
    // captured by reference and must outlive the callbacks. The list has no lock, so it relies on
    // calls coming from the stepping thread, which offThread checks.
    auto record = [&](const char* name) {
        return [&, name](bool ok) {
            calls.emplace_back(name, ok);
            offThread = offThread || std::this_thread::get_id() != mainThread;
        };
    };
    audio->preload("music.mp3", record("music"));
    audio->preload("text.mp3", record("text"));
    audio->preload("missing.mp3", record("missing"));
    EXPECT_TRUE(calls.empty()) << "never called from inside preload";
    // The worker decodes meanwhile; frames are stepped until it is done.
    for (int i = 0; i < 60000 && calls.size() < 3; ++i) {
        // Finished preloads are reported from within frameTick, so waiting without stepping would
        // never end. Each round sleeps at least 1 ms, which allows the worker 60 s or more.
        step(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(calls.size(), 3u);
    // Looked up by name, so the test does not depend on the order in which the files finish.
    std::map<std::string, bool> byName(calls.begin(), calls.end());
    EXPECT_TRUE(byName["music"]);
    EXPECT_FALSE(byName["text"]);
    EXPECT_FALSE(byName["missing"]);
    EXPECT_FALSE(offThread);
    // The preloaded data is in the cache although the file was never played.
    EXPECT_FLOAT_EQ(audio->getDurationForPath("music.mp3"), 1.0f);
    EXPECT_TRUE(Log::capturedContains("cannot preload missing.mp3"));

    // Already cached: still called back from a later frame.
    calls.clear();
    audio->preload("music.mp3", record("again"));
    for (int i = 0; i < 60000 && calls.empty(); ++i) {
        step(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].second);
}

TEST_F(AudioEngineTest, FrameTickWithoutAPlayerDoesNothing) {
    AudioEngine::destroyInstance();
    AudioEngine::frameTick(kFrame);  // must not create one or crash
    AudioEngine* fresh = AudioEngine::getInstance();
    EXPECT_TRUE(fresh->getLastMixedBuffer().empty());
}

TEST(AudioSinkChoice, EnvironmentPicksTheSink) {
    using K = AudioEngine::SinkKind;
    struct Row {
        const char* value;  // null: unset
        K fallback;
        K expected;
    };
    // An unset or unknown value gives the fallback. The rows with a known word use the opposite
    // fallback, so the result can only come from the variable.
    const Row rows[] = {
        {nullptr, K::Silent, K::Silent}, {nullptr, K::Sdl, K::Sdl},   {"sdl", K::Silent, K::Sdl},
        {"silent", K::Sdl, K::Silent},   {"bogus", K::Sdl, K::Sdl},
    };
    const char* old = std::getenv("PEMBERLO_AUDIO");
    // Copied at once, because setenv may make the pointer from getenv invalid.
    std::string saved = old ? old : "";
    for (const auto& r : rows) {
        if (r.value) {
            ::setenv("PEMBERLO_AUDIO", r.value, 1);
        } else {
            ::unsetenv("PEMBERLO_AUDIO");
        }
        EXPECT_EQ(AudioEngine::sinkKindFromEnvironment(r.fallback), r.expected) << (r.value ? r.value : "unset");
    }
    // The old pointer serves only to tell set from unset here; the text comes from the copy.
    if (old) {
        ::setenv("PEMBERLO_AUDIO", saved.c_str(), 1);
    } else {
        ::unsetenv("PEMBERLO_AUDIO");
    }
}

// The SDL sink with SDL's dummy driver: the device thread pulls the mix, so a
// sound starts and moves on without frameTick mixing anything.
TEST_F(AudioEngineTest, SdlSinkPullsTheMixOnItsOwnThread) {
    AudioEngine::destroyInstance();
    const char* old = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = old ? old : "";
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioEngine::setSinkKind(AudioEngine::SinkKind::Sdl);
    AudioEngine* e = AudioEngine::getInstance();
    // Read only when the device opens.
    if (old) {
        ::setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    } else {
        ::unsetenv("SDL_AUDIODRIVER");
    }
    // If no device opens, the player falls back to the silent sink and logs it; the rest of the
    // test would then prove nothing.
    if (e->getSinkKind() != AudioEngine::SinkKind::Sdl) {
        EXPECT_TRUE(Log::capturedContains("sound runs silent"));
        GTEST_SKIP() << "no SDL audio driver on this machine";
    }
    int id = e->play("music.mp3", true);
    // Waits until the device thread has mixed a first piece; how soon that happens is up to the
    // driver.
    for (int i = 0; i < 60000 && e->getCurrentTime(id) <= 0.0f; ++i) {
        AudioEngine::frameTick(kFrame);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(e->getState(id), AudioEngine::STATE_PLAYING);
    EXPECT_GT(e->getCurrentTime(id), 0.0f);
    EXPECT_TRUE(e->getLastMixedBuffer().empty()) << "frameTick mixes nothing itself";
    // Called while the device thread may be mixing this very sound.
    e->stop(id);
    EXPECT_EQ(e->getState(id), AudioEngine::STATE_UNKNOWN);
}

}  // namespace
