#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EngineTest.h"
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
        HuxUtils::s_canClickTimeMap.clear();
        KivUtils::s_canClickLastTimeMap.clear();
    }
    void TearDown() override {
        HuxUtils::s_canClickTimeMap.clear();
        KivUtils::s_canClickLastTimeMap.clear();
        EngineTest::TearDown();
    }
};

TEST_F(HuxUtilsTest, CanClickThrottlesPerKeyAndAcceptsWhenTheClockWentBack) {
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
    engine::Clock::advance(401);
    EXPECT_TRUE(HuxUtils::canClick("click_camera", 1000));
    EXPECT_TRUE(HuxUtils::canClick("zero", 0));
    engine::Clock::advance(1);
    EXPECT_TRUE(HuxUtils::canClick("zero", 0));
}

// A 4 x 3 image whose alpha is the row (top = 0) * 10 + column, except the
// pixels named below; colours are white.
class HuxUtilsImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<unsigned char> data(kW * kH * 4, 255);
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
    for (float y = -1.0f; y <= 4.0f; y += 0.5f)
        for (float x = -1.0f; x <= 5.0f; x += 0.5f) HuxUtils::isPointTransparentInImage(Vec2(x, y), &image);
    EXPECT_EQ(std::vector<unsigned char>(image.getData(), image.getData() + image.getDataLen()), before);
}

}  // namespace
