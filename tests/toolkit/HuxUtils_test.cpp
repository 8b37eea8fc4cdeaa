/*
 * Covers the HuxUtils functions that need no node: click and voice throttling, string splitting,
 * shuffling and the pixel test on an image. The throttles read engine::Clock, which the tests move
 * by hand, so limits are checked to the millisecond; sound itself advances with stepped frames, a
 * separate time line. Throttle times and the last voice are static, so the fixtures clear them
 * around each test. The table tests run their rows in order, and in the throttle tables a row
 * depends on the clock and state left by those before it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "Mp3Fixture.h"
#include "ToolkitTestSupport.h"
#include "app/Common.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/platform/Image.h"
#include "framework/bridge/KivUtils.h"
#include "toolkit/HuxUtils.h"

using engine::Vec2;

namespace {

class HuxUtilsTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The bridge's own table is cleared as well, because one test uses the same key in both.
        HuxUtils::s_canClickTimeMap.clear();
        HuxUtils::s_lastVoice.clear();
        KivUtils::s_canClickLastTimeMap.clear();
    }
    void TearDown() override {
        HuxUtils::s_canClickTimeMap.clear();
        HuxUtils::s_lastVoice.clear();
        KivUtils::s_canClickLastTimeMap.clear();
        EngineTest::TearDown();
    }
};

TEST_F(HuxUtilsTest, CanClickThrottlesPerKeyAndAcceptsWhenTheClockWentBack) {
    // `advanceMs` is relative, so times add up. A call is accepted when more than the interval has
    // passed since the last accepted one, or when the clock reads earlier than that one. With "k"
    // accepted at T, T + 1000 is refused and T + 1001 accepted; the next 999 count from there.
    struct Step {
        int64_t advanceMs;
        const char* key;
        bool expected;
    } steps[] = {
        {0, "k", true},
        {0, "k", false},
        {0, "other", true},  // keys never block each other
        {1000, "k", false},  // exactly the interval: still within
        {1, "k", true},
        {999, "k", false},   // counted from the last accepted call
        {-5000, "k", true},  // the clock went back: accepted at once
        {0, "k", false},     // and the window starts again from there
        {1001, "k", true},
    };
    for (const Step& s : steps) {
        engine::Clock::advance(s.advanceMs);
        EXPECT_EQ(HuxUtils::canClick(s.key, 1000), s.expected) << s.key << " after " << s.advanceMs;
    }
}

TEST_F(HuxUtilsTest, CanClickTableIsSeparateFromTheBridgeThrottle) {
    EXPECT_TRUE(KivUtils::canClick("click_camera", 1000));
    EXPECT_TRUE(HuxUtils::canClick("click_camera", 1000));
    EXPECT_FALSE(HuxUtils::canClick("click_camera", 1000));
    EXPECT_FALSE(KivUtils::canClick("click_camera", 1000));
    // A refused call changes nothing.
    engine::Clock::advance(600);
    EXPECT_FALSE(HuxUtils::canClick("click_camera", 1000));
    // 600 + 401 = 1001 ms since the accepted call. Had the refused call at 600 restarted the
    // window, only 401 ms would have passed and this one would fail.
    engine::Clock::advance(401);
    EXPECT_TRUE(HuxUtils::canClick("click_camera", 1000));
    EXPECT_TRUE(HuxUtils::canClick("zero", 0));
    // An interval of 0 still goes through the "more than" comparison, so one millisecond is enough
    // to be accepted again.
    engine::Clock::advance(1);
    EXPECT_TRUE(HuxUtils::canClick("zero", 0));
}

TEST_F(HuxUtilsTest, PlayVoiceThrottlesByTimeUnderOneSharedKey) {
    // The voices are different but the window is common. The two calls with tiny intervals fall in
    // the same millisecond as the accepted one before them, so 100 + 2900 ms later is exactly 3000
    // and refused, and one more millisecond passes.
    struct Step {
        int64_t advanceMs;
        const char* key;
        float interval;
        bool started;
        const char* why;
    } steps[] = {
        {0, "P001:hello", 0.5f, true, "first voice"},
        {300, "P001:bye", 0.5f, false, "0.3 s later, within 0.5 s"},
        {200, "P001:bye", 0.5f, false, "exactly 0.5 s after the accepted one"},
        {1, "P001:bye", 0.5f, true, "just over 0.5 s"},
        {0, "P002:other", 0.005f, true, "an interval under 0.01 s never throttles"},
        {0, "P002:other", 0.0f, true, "nor does 0"},
        {100, "P003:x", 3.0f, false, "every key shares the window"},
        {2900, "P003:x", 3.0f, false, "3 s after the last accepted, not more"},
        {1, "P003:x", 3.0f, true, "then accepted"},
        {-60000, "P003:x", 3.0f, true, "the clock went back"},
    };
    for (const Step& s : steps) {
        engine::Clock::advance(s.advanceMs);
        EXPECT_EQ(HuxUtils::playVoice(s.key, 0.0f, s.interval), s.started) << s.why;
        if (s.started) {
            EXPECT_EQ(HuxUtils::s_lastVoice, s.key) << s.why;
        }
    }
}

TEST_F(HuxUtilsTest, PlayVoiceAndCanClickShareThePlayVoiceKey) {
    // Taking the key through canClick opens the same window a voice would, so the voice is refused
    // until 501 ms have passed, just over its 0.5 s.
    EXPECT_TRUE(HuxUtils::canClick(HuxUtils::VOICE_THROTTLE_KEY, 1000));
    EXPECT_FALSE(HuxUtils::playVoice("Common:044", 0.0f, 0.5f));
    EXPECT_TRUE(HuxUtils::s_lastVoice.empty()) << "a refused voice is not the last voice";
    engine::Clock::advance(501);
    EXPECT_TRUE(HuxUtils::playVoice("Common:044", 0.0f, 0.5f));
    // The interval is truncated to whole milliseconds: 0.0159 s is 15 ms.
    engine::Clock::advance(16);
    // 15.9 ms becomes 15, and 16 > 15 is accepted; rounding to 16 would have refused it. The
    // second try comes after exactly 15 ms, which is not more than 15.
    EXPECT_TRUE(HuxUtils::playVoice("Common:044", 0.0f, 0.0159f));
    engine::Clock::advance(15);
    EXPECT_FALSE(HuxUtils::playVoice("Common:044", 0.0f, 0.0159f));
}

// The voices "Common:044" and "Common:046" as tones of 1 s in the writable
// folder, which is searched first.
class HuxUtilsVoiceTest : public toolkittest::ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        HuxUtils::s_canClickTimeMap.clear();
        HuxUtils::s_lastVoice.clear();
        engine::FileUtils::getInstance()->createDirectory(writablePath() + "sound");
        for (const char* file : {"sound/Quenna_050.mp3", "sound/Torvi_001.mp3"}) {
            testsupport::ToneSpec tone;
            tone.seconds = 1.0;
            ASSERT_TRUE(testsupport::writeSineMp3(writablePath() + file, tone)) << file;
        }
        // The files have just been created, so any path lookup cached earlier has to be dropped or
        // it could still point elsewhere.
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }
    void TearDown() override {
        HuxUtils::s_canClickTimeMap.clear();
        HuxUtils::s_lastVoice.clear();
        ToolkitTest::TearDown();
    }
    // Asks the audio engine for the real state through the id kept in the record; a key without a
    // record counts as silent.
    static bool sounding(const std::string& key) {
        const ConParam* record = Common::sound.findConParam(key);
        return record && engine::AudioEngine::getInstance()->getState(record->audioId) ==
                             engine::AudioEngine::STATE_PLAYING;
    }
};

TEST_F(HuxUtilsVoiceTest, AVoiceIsPlayedOnceWithTheGivenDelayAndNoLoop) {
    EXPECT_TRUE(HuxUtils::playVoice("Common:044", 0.5f, 0.0f));
    EXPECT_EQ(played(), Keys{"Common:044"});
    const ConParam* record = Common::sound.findConParam("Common:044");
    ASSERT_NE(record, nullptr);
    // No frame has been stepped since the call, so the 0.5 s delay has not begun to run down.
    EXPECT_EQ(record->state, ConParam::kStateDelayed);
    EXPECT_FLOAT_EQ(record->delay, 0.5f);
    EXPECT_FLOAT_EQ(record->duration, 0.0f);
    EXPECT_FALSE(record->loop);
    EXPECT_FLOAT_EQ(record->volume, 1.0f);
    EXPECT_FALSE(sounding("Common:044")) << "not before the delay";
}

TEST_F(HuxUtilsVoiceTest, NoVoiceStartsWhileTheLastOneStillSounds) {
    ASSERT_TRUE(HuxUtils::playVoice("Common:044", 0.0f, 0.0f));
    step(0.2f);
    ASSERT_TRUE(sounding("Common:044"));
    // The interval is 0, so the throttle cannot be the reason for the refusal; only the tone that
    // is still sounding is.
    EXPECT_FALSE(HuxUtils::playVoice("Common:046", 0.0f, 0.0f));
    EXPECT_FALSE(HuxUtils::playVoice("Common:044", 0.0f, 0.0f)) << "the same key too";
    EXPECT_EQ(played(), Keys{"Common:044"}) << "the refused voice is not played";
    EXPECT_EQ(HuxUtils::s_lastVoice, "Common:044");
    EXPECT_TRUE(sounding("Common:044")) << "the last voice is not cut off";

    // The throttle is asked first: its window starts even when the voice is refused.
    EXPECT_FALSE(HuxUtils::playVoice("Common:046", 0.0f, 0.5f));
    // Ends the 1 s tone, 1.2 s having been stepped in all. Stepping does not move engine::Clock,
    // so the 500 ms window of the refused call is still open: it is refused at 300 ms and accepted
    // at 300 + 201 = 501.
    step(1.0f);
    ASSERT_FALSE(sounding("Common:044"));
    engine::Clock::advance(300);
    EXPECT_FALSE(HuxUtils::playVoice("Common:046", 0.0f, 0.5f)) << "within the window of the refused call";
    engine::Clock::advance(201);
    EXPECT_TRUE(HuxUtils::playVoice("Common:046", 0.0f, 0.5f));
    EXPECT_EQ(HuxUtils::s_lastVoice, "Common:046");
    step(0.1f);
    EXPECT_TRUE(sounding("Common:046"));
}

TEST(HuxUtilsValues, SplitCutsAtSeparatorsWithoutEmptyRuns) {
    // Each character of the separator cuts by itself, so "#," splits at either one. Runs count as
    // one cut and a trailing one adds nothing, but a leading separator does yield an empty first
    // part, so callers cannot assume that every part has text.
    struct Row {
        const char* text;
        const char* separator;
        std::vector<std::string> parts;
    } rows[] = {
        {"", ",", {}},
        {"", "#", {}},
        {"a#b", "#", {"a", "b"}},
        {"a##b#", "#", {"a", "b"}},
        {"#a", "#", {"", "a"}},
        {"ab", "#", {"ab"}},
        {"a#b,c", "#,", {"a", "b", "c"}},
        {"file#{512.0,384.5}#0.000000#1.200000#common", "#", {"file", "{512.0,384.5}", "0.000000", "1.200000", "common"}},
    };
    for (const Row& r : rows) EXPECT_EQ(HuxUtils::split(r.text, r.separator), r.parts) << '"' << r.text << '"';
}

TEST(HuxUtilsValues, ShuffleVectorHoldsEachNumberOnce) {
    struct Row {
        int first, last;
    } rows[] = {{1, 5}, {3, 3}, {-2, 2}, {0, 99}};
    for (const Row& r : rows) {
        // Both ends are included, so -2..2 gives 5 numbers. Once sorted, the values must climb by
        // one from `first`, which rules out duplicates and gaps together.
        std::vector<int> v = HuxUtils::getShuffleVector(r.first, r.last);
        ASSERT_EQ(v.size(), static_cast<size_t>(r.last - r.first + 1)) << r.first << ".." << r.last;
        std::sort(v.begin(), v.end());
        for (size_t i = 0; i < v.size(); ++i) EXPECT_EQ(v[i], r.first + static_cast<int>(i));
    }
    // A reversed range gives an empty vector; the size formula above would be -1 for it.
    EXPECT_TRUE(HuxUtils::getShuffleVector(3, 1).empty());
}

TEST(HuxUtilsValues, ShuffleVectorFollowsTheClockAndMixes) {
    // The order is seeded from the clock, so fixing the time makes it repeatable: two calls in the
    // same millisecond return the same order.
    engine::Clock::setFixed(enginetest::kFixedClockMs);
    const std::vector<int> a = HuxUtils::getShuffleVector(0, 49);
    EXPECT_EQ(HuxUtils::getShuffleVector(0, 49), a) << "one seed per wall-clock time";
    std::vector<int> identity(50);
    for (int i = 0; i < 50; ++i) identity[static_cast<size_t>(i)] = i;
    EXPECT_NE(a, identity);
    int differing = 0;
    // Neighbouring milliseconds must already give other orders, so the seed has to keep
    // millisecond resolution.
    for (int ms = 1; ms <= 5; ++ms) {
        engine::Clock::setFixed(enginetest::kFixedClockMs + ms);
        if (HuxUtils::getShuffleVector(0, 49) != a) ++differing;
    }
    EXPECT_EQ(differing, 5);
    // This test has no fixture to restore the clock, so it does so itself before other tests run.
    engine::Clock::useSystem();
}

// A 4 x 3 image whose alpha is the row (top = 0) * 10 + column, except the
// pixels named below; colours are white.
class HuxUtilsImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<unsigned char> data(kW * kH * 4, 255);
        // Row 0 gets alphas 0 to 3, all within the transparent limit, while rows 1 and 2 get 10 to
        // 13 and 20 to 23, above it. The three special pixels are written afterwards, or the loop
        // would overwrite them.
        for (int row = 0; row < kH; ++row)
            for (int x = 0; x < kW; ++x) data[(row * kW + x) * 4 + 3] = static_cast<unsigned char>(row * 10 + x);
        data[(0 * kW + 0) * 4 + 3] = 255;  // top left
        data[(2 * kW + 0) * 4 + 3] = 5;    // bottom left: just above the limit
        data[(2 * kW + 3) * 4 + 3] = 4;    // bottom right: at the limit
        ASSERT_TRUE(image.initWithRawData(data.data(), data.size(), kW, kH));
    }
    static constexpr int kW = 4;
    static constexpr int kH = 3;
    engine::Image image;
};

TEST_F(HuxUtilsImageTest, PointsMapToPixelsFromTheBottomAndAlphaAboveFourIsOpaque) {
    // y counts up from the bottom: row = floor(height - y).
    struct Row {
        // For (2.9, 1.2) the row is floor(3 - 1.2) = 1 and the column 2, alpha 12. Rounding must
        // go down and not towards zero: x = -0.5 would otherwise become column 0, and y = 3.2
        // would turn floor(-0.2) = -1 into row 0, so both would hit opaque pixels. NaN has to be
        // rejected before any conversion to an integer, which is undefined for it.
        Vec2 point;
        bool transparent;
        const char* why;
    } rows[] = {
        {{0.5f, 2.5f}, false, "top left, alpha 255"},
        {{0.0f, 3.0f}, false, "y = height reads the top row"},
        {{1.5f, 2.5f}, true, "row 0 column 1, alpha 1"},
        {{0.5f, 0.5f}, false, "bottom left, alpha 5"},
        {{3.5f, 0.5f}, true, "bottom right, alpha 4"},
        {{2.9f, 1.2f}, false, "row 1 column 2, alpha 12"},
        {{0.5f, 0.0f}, true, "y = 0: the row equals the height"},
        {{4.0f, 1.5f}, true, "x = width"},
        {{3.99f, 1.5f}, false, "last column, alpha 13"},
        {{0.5f, 3.5f}, true, "above the image"},
        {{0.5f, -0.5f}, true, "below the image"},
        {{-0.5f, 1.5f}, true, "just left of the image"},
        {{0.5f, 3.2f}, true, "just above the image"},
        {{NAN, 1.0f}, true, "not a number"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(HuxUtils::isPointTransparentInImage(r.point, &image), r.transparent)
            << r.why << " (" << r.point.x << ", " << r.point.y << ")";
    }
}

TEST_F(HuxUtilsImageTest, NullImageIsTransparent) {
    EXPECT_TRUE(HuxUtils::isPointTransparentInImage(Vec2(1, 1), nullptr));
}

TEST_F(HuxUtilsImageTest, ReadingChangesNothing) {
    const std::vector<unsigned char> before(image.getData(), image.getData() + image.getDataLen());
    // The grid runs past the image on all four sides, so the out-of-range paths are exercised as
    // well. Steps of 0.5 are exact in float, so the end values 4 and 5 are reached.
    for (float y = -1.0f; y <= 4.0f; y += 0.5f)
        for (float x = -1.0f; x <= 5.0f; x += 0.5f) HuxUtils::isPointTransparentInImage(Vec2(x, y), &image);
    EXPECT_EQ(std::vector<unsigned char>(image.getData(), image.getData() + image.getDataLen()), before);
}

}  // namespace
