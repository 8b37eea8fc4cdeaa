/*
 * Checks a debug drawer for Box2D worlds from two sides: a subclass records the arguments of its
 * draws for comparison, and reads of frame pixels confirm what reaches the screen. Recorded draws
 * still go on to GL, so the renderer's batch and vertex counters can be held against the same
 * table. The drawers are built with 32 pixels per metre, so shapes are given in metres and
 * expected vertices in pixels. Drawing a whole world only queues work, and the renderer must run
 * before calls or pixels are looked at, while the Draw operations called directly take effect at
 * once.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "GLTest.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Renderer.h"
#include "framework/graphics/GLESDebugDraw.h"

using engine::Color4B;
using engine::Color4F;
using engine::Mat4;

namespace {

// The drawer with every draw it issues recorded (and still drawn).
class RecordingDebugDraw : public GLESDebugDraw {
public:
    // Owns a copy of the vertices, because drawArrays receives just a pointer and a count while
    // the comparison runs after the call has returned.
    struct Call {
        unsigned int mode;
        std::vector<b2Vec2> pixels;
        Color4F color;
    };
    using GLESDebugDraw::GLESDebugDraw;
    std::vector<Call> calls;

protected:
    // Records first and then passes the same arguments to the base class, so the GL state, the
    // pixels and the renderer's counters change as they would with the plain drawer.
    void drawArrays(unsigned int mode, const b2Vec2* pixels, int32 count, const Color4F& color) override {
        calls.push_back(Call{mode, std::vector<b2Vec2>(pixels, pixels + count), color});
        GLESDebugDraw::drawArrays(mode, pixels, count, color);
    }
};

// Serves the failure messages only. A mode that is not listed prints as "?", but the comparison
// itself uses the number, so such a mode is still told apart.
const char* modeName(unsigned int mode) {
    switch (mode) {
        case GL_POINTS: return "POINTS";
        case GL_LINES: return "LINES";
        case GL_LINE_LOOP: return "LINE_LOOP";
        case GL_TRIANGLE_FAN: return "TRIANGLE_FAN";
        default: return "?";
    }
}

// Leaving pixels empty switches off the vertex comparison for that draw; its mode and colour are
// still compared.
struct Expected {
    unsigned int mode;
    std::vector<b2Vec2> pixels;
    Color4F color;
};

::testing::AssertionResult sameCalls(const std::vector<RecordingDebugDraw::Call>& got,
                                     const std::vector<Expected>& want) {
    // The counts must agree before the loop, which walks the expected list and uses the same index
    // into the recorded one.
    if (got.size() != want.size())
        return ::testing::AssertionFailure() << got.size() << " draws, expected " << want.size();
    for (size_t i = 0; i < want.size(); ++i) {
        const auto& g = got[i];
        const auto& w = want[i];
        if (g.mode != w.mode)
            return ::testing::AssertionFailure() << "draw " << i << ": " << modeName(g.mode) << ", expected "
                                                 << modeName(w.mode);
        // The margin allows for float rounding, since fill colours such as 0.45 are the outline's
        // 0.9 halved.
        if (std::fabs(g.color.r - w.color.r) > 1e-5f || std::fabs(g.color.g - w.color.g) > 1e-5f ||
            std::fabs(g.color.b - w.color.b) > 1e-5f || std::fabs(g.color.a - w.color.a) > 1e-5f)
            return ::testing::AssertionFailure() << "draw " << i << ": colour (" << g.color.r << ", " << g.color.g
                                                 << ", " << g.color.b << ", " << g.color.a << ")";
        if (w.pixels.empty()) continue;  // not checked
        // Checked before the vertex loop so that indexing the recorded vertices stays in range.
        if (g.pixels.size() != w.pixels.size())
            return ::testing::AssertionFailure() << "draw " << i << ": " << g.pixels.size() << " vertices";
        for (size_t k = 0; k < w.pixels.size(); ++k) {
            // A thousandth of a pixel absorbs the rounding of metres times 32 and of the sines and
            // cosines in circles.
            if (std::fabs(g.pixels[k].x - w.pixels[k].x) > 1e-3f || std::fabs(g.pixels[k].y - w.pixels[k].y) > 1e-3f)
                return ::testing::AssertionFailure() << "draw " << i << " vertex " << k << ": (" << g.pixels[k].x
                                                     << ", " << g.pixels[k].y << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

// Steps the angle by a sixteenth of a turn, counter-clockwise from the right. The start point is
// not repeated at the end, because a line loop closes itself. For circle(32, 64, 16) the first
// vertex is (48, 64) and the fifth, a quarter turn on, is about (32, 80).
std::vector<b2Vec2> circle(float cx, float cy, float r) {
    std::vector<b2Vec2> p;
    float theta = 0;
    for (int k = 0; k < 16; ++k, theta += 0.3926991f) p.emplace_back(cx + r * std::cos(theta), cy + r * std::sin(theta));
    return p;
}

// Both counters are running totals of the renderer, so a test takes a reading before drawing and
// compares the difference.
class GLESDebugDrawTest : public enginetest::GLTest {
protected:
    unsigned int batches() const { return renderer()->getDrawnBatches(); }
    unsigned int vertices() const { return renderer()->getDrawnVertices(); }
};

TEST_F(GLESDebugDrawTest, OperationsDrawPixelVerticesInTheirColoursAndCountThem) {
    // The alpha of 0.25 belongs to the outline case, which expects it to come out as 1.
    const b2Color red(1, 0, 0), blue(0, 0, 1, 0.25f);
    const b2Vec2 square[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const std::vector<b2Vec2> squarePx = {{0, 0}, {32, 0}, {32, 32}, {0, 32}};
    const b2AABB box{b2Vec2(0, 0), b2Vec2(2, 1)};
    struct Case {
        const char* name;
        std::function<void(GLESDebugDraw&)> draw;
        std::vector<Expected> calls;
        unsigned int batches, vertices;
    };
    // Batches and vertices are summed over the draws of a case: the solid circle has 16 fan, 16
    // loop and 2 axis vertices, 34 in 3 batches. Its axis runs from the centre (32, 64) by the
    // radius of 16 along (0, 1) to (32, 80). The transform is turned a quarter, so its x axis
    // points up: 0.4 m is 12.8 pixels, giving (32, 44.8), and the y axis points left to (19.2,
    // 32).
    const Case cases[] = {
        {"segment in metres", [&](GLESDebugDraw& d) { d.DrawSegment(b2Vec2(1, 1), b2Vec2(2, 1), red); },
         {{GL_LINES, {{32, 32}, {64, 32}}, Color4F(1, 0, 0, 1)}}, 1, 2},
        {"polygon outline, opaque whatever the alpha", [&](GLESDebugDraw& d) { d.DrawPolygon(square, 4, blue); },
         {{GL_LINE_LOOP, squarePx, Color4F(0, 0, 1, 1)}}, 1, 4},
        {"flat polygon", [&](GLESDebugDraw& d) { d.DrawFlatPolygon(square, 4, red); },
         {{GL_TRIANGLE_FAN, squarePx, Color4F(1, 0, 0, 1)}}, 1, 4},
        {"solid polygon: half-tone fill, then the outline", [&](GLESDebugDraw& d) { d.DrawSolidPolygon(square, 4, red); },
         {{GL_TRIANGLE_FAN, squarePx, Color4F(0.5f, 0, 0, 0.5f)}, {GL_LINE_LOOP, squarePx, Color4F(1, 0, 0, 1)}}, 2, 8},
        {"circle of 16 points", [&](GLESDebugDraw& d) { d.DrawCircle(b2Vec2(1, 2), 0.5f, red); },
         {{GL_LINE_LOOP, circle(32, 64, 16), Color4F(1, 0, 0, 1)}}, 1, 16},
        {"solid circle with its axis", [&](GLESDebugDraw& d) { d.DrawSolidCircle(b2Vec2(1, 2), 0.5f, b2Vec2(0, 1), red); },
         {{GL_TRIANGLE_FAN, circle(32, 64, 16), Color4F(0.5f, 0, 0, 0.5f)},
          {GL_LINE_LOOP, circle(32, 64, 16), Color4F(1, 0, 0, 1)},
          {GL_LINES, {{32, 64}, {32, 80}}, Color4F(1, 0, 0, 1)}}, 3, 34},
        {"bounding box", [&](GLESDebugDraw& d) { d.DrawAABB(&box, red); },
         {{GL_LINE_LOOP, {{0, 0}, {64, 0}, {64, 32}, {0, 32}}, Color4F(1, 0, 0, 1)}}, 1, 4},
        {"point", [&](GLESDebugDraw& d) { d.DrawPoint(b2Vec2(2, 3), 6, red); },
         {{GL_POINTS, {{64, 96}}, Color4F(1, 0, 0, 1)}}, 1, 1},
        {"transform: 0.4 m axes, x red and y green",
         [&](GLESDebugDraw& d) { d.DrawTransform(b2Transform(b2Vec2(1, 1), b2Rot(b2_pi / 2))); },
         {{GL_LINES, {{32, 32}, {32, 44.8f}}, Color4F(1, 0, 0, 1)},
          {GL_LINES, {{32, 32}, {19.2f, 32}}, Color4F(0, 1, 0, 1)}}, 2, 4},
        {"string: nothing", [&](GLESDebugDraw& d) { d.DrawString(10, 10, "%s", "text"); }, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new drawer for each case starts with an empty call list.
        RecordingDebugDraw drawer(32);
        const unsigned int b0 = batches(), v0 = vertices();
        c.draw(drawer);
        EXPECT_TRUE(sameCalls(drawer.calls, c.calls));
        EXPECT_EQ(batches() - b0, c.batches);
        EXPECT_EQ(vertices() - v0, c.vertices);
    }
    // One check after the loop is enough for all cases, because GL keeps an error flag set until
    // it is read.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLESDebugDrawTest, WorldIsDrawnThroughItsDebugHookWhenTheRendererRuns) {
    // The world is never stepped here, so gravity moves nothing and the expected pixels follow
    // straight from the positions set below.
    b2World world(b2Vec2(0, -10));
    b2BodyDef def;
    def.position.Set(2, 2);
    b2Body* ground = world.CreateBody(&def);
    b2PolygonShape box;
    // SetAsBox takes half sizes, so the box around (2, 2) spans 1 to 3 m, which is 32 to 96
    // pixels.
    box.SetAsBox(1, 1);
    ground->CreateFixture(&box, 0);
    def.type = b2_dynamicBody;
    def.position.Set(6, 2);
    b2Body* ball = world.CreateBody(&def);
    b2CircleShape round;
    round.m_radius = 0.5f;
    ball->CreateFixture(&round, 1);
    b2DistanceJointDef joint;
    // Initialize takes the rest length from the anchors, 4 m here, and sets the limits to it as
    // well, so the two limits have to be assigned after this call.
    joint.Initialize(ground, ball, b2Vec2(2, 2), b2Vec2(6, 2));
    joint.minLength = 1;
    joint.maxLength = 5;
    world.CreateJoint(&joint);

    RecordingDebugDraw drawer(32);
    drawer.SetFlags(b2Draw::e_shapeBit | b2Draw::e_jointBit);
    // The world calls back into this drawer, so it must be set before the world is drawn and must
    // stay alive as long as the world may draw.
    world.SetDebugDraw(&drawer);
    drawer.draw(&world, 0, renderer(), Mat4::IDENTITY);
    EXPECT_TRUE(drawer.calls.empty()) << "queued, drawn when the renderer runs";
    // Read between queueing and rendering, so the difference covers just what this render draws.
    const unsigned int b0 = batches();
    renderer()->render();

    // Bodies come newest first: the awake ball, then the static ground; then the joint.
    const std::vector<b2Vec2> ballPx = circle(192, 64, 16);
    const std::vector<b2Vec2> groundPx = {{32, 32}, {96, 32}, {96, 96}, {32, 96}};
    // The ball gives three draws, the ground two and the joint four, nine in all. The joint's
    // points lie along the line from the first anchor at x = 64: 4 m further is 192, 1 m is 96 and
    // 5 m is 224.
    const std::vector<Expected> expected = {
        {GL_TRIANGLE_FAN, ballPx, Color4F(0.45f, 0.35f, 0.35f, 0.5f)},
        {GL_LINE_LOOP, ballPx, Color4F(0.9f, 0.7f, 0.7f, 1)},
        {GL_LINES, {{192, 64}, {208, 64}}, Color4F(0.9f, 0.7f, 0.7f, 1)},
        {GL_TRIANGLE_FAN, groundPx, Color4F(0.25f, 0.45f, 0.25f, 0.5f)},
        {GL_LINE_LOOP, groundPx, Color4F(0.5f, 0.9f, 0.5f, 1)},
        {GL_LINES, {{64, 64}, {192, 64}}, Color4F(0.4f, 0.4f, 0.4f, 1)},
        {GL_POINTS, {{192, 64}}, Color4F(0.7f, 0.7f, 0.7f, 1)},  // rest length
        {GL_POINTS, {{96, 64}}, Color4F(0.3f, 0.9f, 0.3f, 1)},   // shortest
        {GL_POINTS, {{224, 64}}, Color4F(0.9f, 0.3f, 0.3f, 1)},  // longest
    };
    EXPECT_TRUE(sameCalls(drawer.calls, expected));
    EXPECT_EQ(batches() - b0, 9u);

    // Shapes only, as the slicing scene sets it.
    drawer.calls.clear();
    // Without the joint flag the line and its three points drop out, leaving the five shape draws.
    drawer.SetFlags(b2Draw::e_shapeBit);
    drawer.draw(&world, 0, renderer(), Mat4::IDENTITY);
    renderer()->render();
    EXPECT_EQ(drawer.calls.size(), 5u);

    // Emptied first, so that the message found below must come from the call with a null world,
    // which logs and queues nothing.
    engine::Log::clearCaptured();
    const size_t queued = renderer()->getQueuedCommandCount();
    drawer.draw(nullptr, 0, renderer(), Mat4::IDENTITY);
    EXPECT_EQ(renderer()->getQueuedCommandCount(), queued);
    EXPECT_TRUE(engine::Log::capturedContains("GLESDebugDraw::draw"));
}

TEST_F(GLESDebugDrawTest, OutlinesAndPointsReachTheFrameUnderTheTransform) {
    b2World world(b2Vec2(0, 0));
    b2BodyDef def;
    def.position.Set(2, 2);
    b2PolygonShape box;
    box.SetAsBox(1, 1);
    world.CreateBody(&def)->CreateFixture(&box, 0);
    GLESDebugDraw drawer(32);
    drawer.SetFlags(b2Draw::e_shapeBit);
    world.SetDebugDraw(&drawer);

    clearFrame(Color4F(0, 0, 0, 1));
    drawer.draw(&world, 0, renderer(), Mat4::translation(100, 50, 0));
    renderer()->render();
    // The box spans 32..96 pixels on both axes, moved by (100, 50).
    EXPECT_NE(pixel(164, 114), Color4B(0, 0, 0, 255)) << "inside the filled box";
    // The moved box covers x 132 to 196 and y 82 to 146, so this probe is 14 pixels above its top
    // edge and the next one 12 pixels left of its side.
    EXPECT_EQ(pixel(164, 160), Color4B(0, 0, 0, 255)) << "above it";
    EXPECT_EQ(pixel(120, 114), Color4B(0, 0, 0, 255)) << "left of it";
    EXPECT_EQ(pixel(64, 64), Color4B(0, 0, 0, 255)) << "where it would be untransformed";

    // A point is a square of its size in pixels.
    clearFrame(Color4F(0, 0, 0, 1));
    // Called directly, so it needs no render pass and is not shifted by the earlier translation:
    // 10 m times 32 puts it at (320, 320).
    drawer.DrawPoint(b2Vec2(10, 10), 10, b2Color(1, 1, 1));
    struct Probe {
        int x, y;
        bool lit;
    };
    // The size of 10 is in pixels and not scaled by 32, so the square reaches 5 pixels from its
    // centre. Probes 4 and 3 pixels away are lit, those 10 away are not.
    const Probe probes[] = {{320, 320, true}, {316, 316, true}, {323, 323, true}, {310, 320, false}, {320, 330, false}};
    for (const Probe& p : probes) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        EXPECT_EQ(pixel(p.x, p.y) == Color4B(255, 255, 255, 255), p.lit);
    }
}

TEST_F(GLESDebugDrawTest, ParticlesTakeTheFirstColourAndLeaveTheBlendingAsItWas) {
    RecordingDebugDraw drawer(32);
    const b2Vec2 centres[] = {{1, 1}, {2, 1}};
    const Color4B colours[] = {Color4B(255, 0, 0, 255), Color4B(0, 255, 0, 255)};
    engine::GLStateCache::invalidate();
    // This pair differs from plain source-alpha blending, so a blend function left behind by the
    // particle draw would show in the checks at the end.
    engine::GLStateCache::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Another program current before: the particles still draw with the drawer's own.
    engine::GLProgramCache::getInstance()->getGLProgram(engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR)->use();

    drawer.DrawParticles(centres, 0.25f, colours, 2);
    drawer.DrawParticles(centres, 0.25f, nullptr, 2);
    // Both particles go out in one draw with the red of the first entry and an alpha of 0.35; the
    // green entry has no effect. With null colours a fixed colour is used instead.
    EXPECT_TRUE(sameCalls(drawer.calls, {{GL_POINTS, {{32, 32}, {64, 32}}, Color4F(1, 0, 0, 0.35f)},
                                         {GL_POINTS, {{32, 32}, {64, 32}}, Color4F(0.1f, 0.2f, 0.3f, 0.35f)}}));
    engine::GLProgram* program =
        engine::GLProgramCache::getInstance()->getGLProgram(engine::GLProgram::SHADER_NAME_POSITION_U_COLOR);
    GLint current = 0;
    // Asked of GL itself, so the answer does not depend on what the engine's caches believe is
    // set.
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(static_cast<unsigned int>(current), program->getProgram());
    GLfloat size = 0;
    glGetUniformfv(program->getProgram(), program->getUniformLocation("u_pointSize"), &size);
    // The radius of 0.25 m is 8 pixels, and the expected point size is 8 times that, 64.
    EXPECT_FLOAT_EQ(size, 0.25f * 32 * 8);
    GLint src = 0, dst = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &src);
    glGetIntegerv(GL_BLEND_DST_RGB, &dst);
    EXPECT_EQ(src, GL_ONE);
    EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
}

}  // namespace
