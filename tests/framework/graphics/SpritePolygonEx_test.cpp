#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GLTest.h"
#include "engine/base/Log.h"
#include "engine/math/Color.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "framework/graphics/SpritePolygonEx.h"

using engine::Color4B;
using engine::Rect;
using engine::Size;
using engine::Vec2;
using engine::Vec3;

namespace {

const Color4B kBlack(0, 0, 0, 255);
const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kBlue(0, 0, 255, 255);
const Color4B kWhite(255, 255, 255, 255);

std::vector<Vec2> square(float x0, float y0, float x1, float y1) {
    return {Vec2(x0, y0), Vec2(x1, y0), Vec2(x1, y1), Vec2(x0, y1)};
}

class SpritePolygonExTest : public enginetest::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        engine::FileUtils::getInstance()->addSearchPath(writablePath() + "pictures/", true);
        // 200 x 200 in quarters: top-left red, top-right green, bottom-left blue, bottom-right white.
        std::vector<unsigned char> px;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x) {
                const Color4B c = y < 100 ? (x < 100 ? kRed : kGreen) : (x < 100 ? kBlue : kWhite);
                px.insert(px.end(), {c.r, c.g, c.b, c.a});
            }
        engine::Image image;
        image.initWithRawData(px.data(), px.size(), 200, 200);
        ASSERT_TRUE(engine::FileUtils::getInstance()->createDirectory(writablePath() + "pictures/"));
        ASSERT_TRUE(image.saveToFile(writablePath() + "pictures/pumpkin.png", false));
    }

    // A piece with its origin (the picture's bottom-left) at `at`, as the slicing scene places them.
    SpritePolygonEx* placed(const std::vector<Vec2>& outline, const Vec2& at) {
        SpritePolygonEx* s = SpritePolygonEx::create("pumpkin.png", outline, Rect::ZERO);
        EXPECT_NE(s, nullptr);
        if (!s) return nullptr;
        s->setAnchorPoint(Vec2::ZERO);
        s->setPosition(at);
        scene()->addChild(s);
        return s;
    }
};

TEST_F(SpritePolygonExTest, OutlineBecomesTexturedTrianglesOfItsOwnPoints) {
    SpritePolygonEx* s = SpritePolygonEx::create("pumpkin.png", square(0, 0, 100, 100), Rect::ZERO);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(s->getContentSize(), Size(200, 200)) << "the zero rectangle is the whole picture";
    const engine::PolygonInfo& info = s->getPolygonInfo();
    EXPECT_EQ(info.rect, Rect(0, 0, 200, 200));
    ASSERT_EQ(info.getVertCount(), 4u);
    EXPECT_EQ(info.getTrianglesCount(), 2u);
    EXPECT_FLOAT_EQ(info.getArea(), 100.0f * 100.0f);
    struct Corner {
        size_t index;
        Vec3 position;
        float u, v;
    };
    const Corner corners[] = {
        {0, Vec3(0, 0, 0), 0.0f, 1.0f},
        {1, Vec3(100, 0, 0), 0.5f, 1.0f},
        {2, Vec3(100, 100, 0), 0.5f, 0.5f},
        {3, Vec3(0, 100, 0), 0.0f, 0.5f},
    };
    for (const Corner& c : corners) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(info.verts[c.index].vertices, c.position);
        EXPECT_FLOAT_EQ(info.verts[c.index].texCoords.u, c.u);
        EXPECT_FLOAT_EQ(info.verts[c.index].texCoords.v, c.v);
    }

    SpritePolygonEx* sized = SpritePolygonEx::create("pumpkin.png", square(0, 0, 10, 10), Rect(0, 0, 50, 60));
    ASSERT_NE(sized, nullptr);
    EXPECT_EQ(sized->getContentSize(), Size(50, 60));
}

TEST_F(SpritePolygonExTest, PiecesCoverTheirOutlinesOnly) {
    // Two pieces of one picture: the lower-left triangle and the top-right quarter.
    SpritePolygonEx* triangle = placed({Vec2(0, 0), Vec2(200, 0), Vec2(0, 200)}, Vec2(100, 100));
    SpritePolygonEx* quarter = placed(square(100, 100, 200, 200), Vec2(500, 100));
    // An L: the picture without its top-right quarter.
    SpritePolygonEx* ell =
        placed({Vec2(0, 0), Vec2(200, 0), Vec2(200, 100), Vec2(100, 100), Vec2(100, 200), Vec2(0, 200)},
               Vec2(900, 100));
    ASSERT_TRUE(triangle && quarter && ell);
    EXPECT_EQ(triangle->getTexture(), quarter->getTexture()) << "one picture";
    EXPECT_NE(&triangle->getPolygonInfo(), &quarter->getPolygonInfo());
    EXPECT_EQ(triangle->getPolygonInfo().getVertCount(), 3u) << "each keeps its own outline";
    EXPECT_EQ(quarter->getPolygonInfo().getVertCount(), 4u);
    EXPECT_EQ(ell->getPolygonInfo().getVertCount(), 6u);
    drawFrame();
    struct Probe {
        const char* name;
        Vec2 world;
        Color4B expected;
    };
    const Probe probes[] = {
        {"triangle: near its origin, the blue quarter", Vec2(120, 120), kBlue},
        {"triangle: near its top corner, the red quarter", Vec2(115, 270), kRed},
        {"triangle: near its right corner, the white quarter", Vec2(270, 115), kWhite},
        {"triangle: beyond its long side", Vec2(280, 280), kBlack},
        {"quarter: inside, the green quarter", Vec2(680, 280), kGreen},
        {"quarter: the picture's bottom-left, not cut", Vec2(520, 120), kBlack},
        {"quarter: the picture's top-left, not cut", Vec2(520, 280), kBlack},
        {"L: the upright", Vec2(950, 250), kRed},
        {"L: the foot", Vec2(1050, 150), kWhite},
        {"L: the corner", Vec2(920, 120), kBlue},
        {"L: the notch", Vec2(1060, 260), kBlack},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.name);
        EXPECT_COLOR_NEAR(pixel(static_cast<int>(p.world.x), static_cast<int>(p.world.y)), p.expected, 0);
    }
}

TEST_F(SpritePolygonExTest, RemembersTheFileAsHandedToCreate) {
    SpritePolygonEx* s = SpritePolygonEx::create("pumpkin.png", square(0, 0, 50, 50), Rect::ZERO);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getSpriteFileName(), "pumpkin.png") << "not the resolved " << writablePath() << "pictures/...";
    // A piece cut again from the same picture.
    SpritePolygonEx* again = SpritePolygonEx::create(s->getSpriteFileName(), square(0, 0, 20, 20), Rect::ZERO);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getTexture(), s->getTexture());
    s->setSpriteFileName("other.png");
    EXPECT_EQ(s->getSpriteFileName(), "other.png");
}

TEST_F(SpritePolygonExTest, RefusedOutlineDrawsNothingAndMissingPictureGivesNone) {
    struct Case {
        const char* name;
        std::vector<Vec2> outline;
    };
    const Case cases[] = {
        {"two points", {Vec2(0, 0), Vec2(100, 100)}},
        {"repeated point", {Vec2(0, 0), Vec2(100, 0), Vec2(100, 100), Vec2(100, 0)}},
        {"crossing edges", {Vec2(0, 0), Vec2(100, 100), Vec2(100, 0), Vec2(0, 100)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Log::clearCaptured();
        SpritePolygonEx* s = placed(c.outline, Vec2(300, 300));
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(engine::Log::capturedContains("not triangulated"));
        EXPECT_TRUE(s->getPolygonInfo().empty());
        EXPECT_EQ(s->getContentSize(), Size(200, 200));
        drawFrame();
        EXPECT_COLOR_NEAR(pixel(350, 350), kBlack, 0);
        EXPECT_COLOR_NEAR(pixel(320, 380), kBlack, 0);
        s->removeFromParent();
    }

    engine::Log::clearCaptured();
    EXPECT_EQ(SpritePolygonEx::create("missing.png", square(0, 0, 10, 10), Rect::ZERO), nullptr);
    EXPECT_TRUE(engine::Log::capturedContains("missing.png"));
    EXPECT_EQ(SpritePolygonEx::create("", square(0, 0, 10, 10), Rect::ZERO), nullptr);
}

}  // namespace
