/*
 * Turns the physics library's debug callbacks, given in metres, into GL draws in pixels. draw only
 * queues a command; when the renderer runs it, onDebugDraw loads the transform and asks the world
 * for its debug data, which calls back the Draw methods. Those that draw shapes first select the
 * program, then scale their points by ratio and pass them to drawArrays. Colour is a uniform, so
 * one draw call has one colour. Without a shader program nothing is drawn.
 */
#include "framework/graphics/GLESDebugDraw.h"

#include <cmath>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Renderer.h"

using engine::Color4F;
using engine::Director;
using engine::GLStateCache;
using engine::Mat4;
using engine::MatrixStack;

namespace {

constexpr int kCircleSegments = 16;
constexpr float kCircleStep = 0.3926991f;  // 2π / 16
constexpr float kAxisLength = 0.4f;        // metres
constexpr float kParticleAlpha = 0.35f;

// The pixel copy of one item's vertices: on the stack up to the largest polygon the library
// makes, on the heap beyond.
class PixelBuffer {
public:
    // Up to kFixed points the vector stays empty, which is how data() knows to return the stack
    // array.
    explicit PixelBuffer(int32 count) {
        if (count > kFixed) heap.resize(static_cast<size_t>(count));
    }
    b2Vec2* data() { return heap.empty() ? fixed : heap.data(); }

private:
    static constexpr int32 kFixed = 2 * b2_maxPolygonVertices;
    b2Vec2 fixed[kFixed];
    std::vector<b2Vec2> heap;
};

Color4F opaque(const b2Color& c) { return Color4F(c.r, c.g, c.b, 1.0f); }
// Half the colour at half opacity, already multiplied by its alpha: (1, 0.6, 0.2) becomes (0.5,
// 0.3, 0.1, 0.5).
Color4F fill(const b2Color& c) { return Color4F(0.5f * c.r, 0.5f * c.g, 0.5f * c.b, 0.5f); }

engine::Renderer* frameRenderer() { return Director::getInstance()->getRenderer(); }

}  // namespace

// Eases from 0 to 1 with a flat start and end: 0.25 gives 0.0625 * 2.5 = 0.15625, and 0.5 gives
// 0.5. The input is not clamped, so the curve holds only for t from 0 to 1.
float smoothstep(float t) { return t * t * (3.0f - 2.0f * t); }

GLESDebugDraw::GLESDebugDraw() : GLESDebugDraw(1.0f) {}

GLESDebugDraw::GLESDebugDraw(float pixelsPerMetre) : ratio(pixelsPerMetre) {
    // With no flags set, the library's debug pass selects nothing to draw until the owner sets
    // some.
    SetFlags(0);
    initShader();
}

GLESDebugDraw::~GLESDebugDraw() = default;

void GLESDebugDraw::initShader() {
    shaderProgram =
        engine::GLProgramCache::getInstance()->getGLProgram(engine::GLProgram::SHADER_NAME_POSITION_U_COLOR);
    if (!shaderProgram) {
        KIVLOG("%s: %s", "GLESDebugDraw::initShader", "no position and colour program");
        // GL reports a missing uniform as -1 too, so one test for >= 0 covers both cases where a
        // location is used.
        pointSizeLocation = colorLocation = -1;
        return;
    }
    pointSizeLocation = shaderProgram->getUniformLocation("u_pointSize");
    colorLocation = shaderProgram->getUniformLocation("u_color");
}

void GLESDebugDraw::draw(b2World* world, float globalZOrder, engine::Renderer* renderer, const Mat4& transform) {
    if (!world || !renderer) {
        KIVLOG("%s: %s", "GLESDebugDraw::draw", "no world or renderer");
        return;
    }
    // There is one command per drawer: a second draw before the renderer has run the first would
    // replace its function. The world is held as a plain pointer and must live until then.
    customCommand.init(globalZOrder);
    customCommand.func = [this, world, transform]() { onDebugDraw(world, transform); };
    renderer->addCommand(&customCommand);
}

void GLESDebugDraw::onDebugDraw(b2World* world, const Mat4& transform) {
    if (!world) return;
    Director* director = Director::getInstance();
    // Pushed so that the caller's matrix comes back after the pop; the load must precede the
    // callbacks, which set the program's matrices for each shape.
    director->pushMatrix(MatrixStack::MODELVIEW);
    director->loadMatrix(MatrixStack::MODELVIEW, transform);
    // Calls back the operations below for what the flags select, on the drawer the world was given.
    engine::physics::drawDebugData(world);
    director->popMatrix(MatrixStack::MODELVIEW);
}

bool GLESDebugDraw::useProgram() {
    if (!shaderProgram) return false;
    shaderProgram->use();
    shaderProgram->setUniformsForBuiltins();
    return true;
}

// The caller provides room for count points in out. With a ratio of 32, (1.5, 2) metres becomes
// (48, 64) pixels.
void GLESDebugDraw::toPixels(const b2Vec2* vertices, int32 count, b2Vec2* out) const {
    for (int32 i = 0; i < count; ++i) out[i].Set(vertices[i].x * ratio, vertices[i].y * ratio);
}

void GLESDebugDraw::setPointSize(float size) {
    if (shaderProgram && pointSizeLocation >= 0) shaderProgram->setUniformLocationWith1f(pointSizeLocation, size);
}

void GLESDebugDraw::drawArrays(unsigned int mode, const b2Vec2* pixels, int32 count, const Color4F& color) {
    if (!pixels || count <= 0) return;
    // With a buffer bound, GL would take the pointer below for an offset into it. The points are
    // read before glDrawArrays returns, so callers may pass arrays from their own stack.
    GLStateCache::bindArrayBuffer(0);
    GLStateCache::enableVertexAttribs(1u << engine::GLProgram::VERTEX_ATTRIB_POSITION);
    glVertexAttribPointer(engine::GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, pixels);
    if (shaderProgram && colorLocation >= 0)
        shaderProgram->setUniformLocationWith4f(colorLocation, color.r, color.g, color.b, color.a);
    glDrawArrays(mode, 0, count);
    if (engine::Renderer* renderer = frameRenderer()) {
        renderer->addDrawnBatches(1);
        renderer->addDrawnVertices(static_cast<unsigned int>(count));
    }
}

void GLESDebugDraw::DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) {
    // The program is selected last, so an empty polygon leaves the GL state untouched.
    if (!vertices || vertexCount <= 0 || !useProgram()) return;
    PixelBuffer pixels(vertexCount);
    toPixels(vertices, vertexCount, pixels.data());
    drawArrays(GL_LINE_LOOP, pixels.data(), vertexCount, opaque(color));
}

void GLESDebugDraw::DrawFlatPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) {
    if (!vertices || vertexCount <= 0 || !useProgram()) return;
    PixelBuffer pixels(vertexCount);
    toPixels(vertices, vertexCount, pixels.data());
    // A fan from the first vertex covers the shape only if it is convex: 6 vertices make 4
    // triangles.
    drawArrays(GL_TRIANGLE_FAN, pixels.data(), vertexCount, opaque(color));
}

void GLESDebugDraw::DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) {
    if (!vertices || vertexCount <= 0 || !useProgram()) return;
    PixelBuffer pixels(vertexCount);
    toPixels(vertices, vertexCount, pixels.data());
    drawArrays(GL_TRIANGLE_FAN, pixels.data(), vertexCount, fill(color));
    // Drawn after the fill so that the outline lies on top of it.
    drawArrays(GL_LINE_LOOP, pixels.data(), vertexCount, opaque(color));
}

namespace {

// Writes kCircleSegments points and leaves closing the ring to the draw mode. The radius is added
// before scaling, so it is in metres: centre (1, 0), radius 2 and ratio 32 give (96, 0) for k = 0
// and about (32, 64) for k = 4.
void circlePoints(const b2Vec2& center, float radius, float ratio, b2Vec2* out) {
    float theta = 0.0f;
    for (int k = 0; k < kCircleSegments; ++k) {
        out[k].Set((center.x + radius * std::cos(theta)) * ratio, (center.y + radius * std::sin(theta)) * ratio);
        theta += kCircleStep;
    }
}

}  // namespace

void GLESDebugDraw::DrawCircle(const b2Vec2& center, float radius, const b2Color& color) {
    if (!useProgram()) return;
    b2Vec2 pixels[kCircleSegments];
    circlePoints(center, radius, ratio, pixels);
    drawArrays(GL_LINE_LOOP, pixels, kCircleSegments, opaque(color));
}

void GLESDebugDraw::DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis, const b2Color& color) {
    if (!useProgram()) return;
    b2Vec2 pixels[kCircleSegments];
    circlePoints(center, radius, ratio, pixels);
    drawArrays(GL_TRIANGLE_FAN, pixels, kCircleSegments, fill(color));
    drawArrays(GL_LINE_LOOP, pixels, kCircleSegments, opaque(color));
    // Shows the rotation as a spoke, which reaches the rim when axis has length 1. DrawSegment
    // scales by itself, so it gets metres and not the pixels above.
    DrawSegment(center, center + radius * axis, color);
}

void GLESDebugDraw::DrawParticles(const b2Vec2* centers, float radius, const engine::Color4B* colors, int32 count) {
    if (!centers || count <= 0 || !useProgram()) return;
    setPointSize(radius * ratio * 8.0f);

    // Additive for the particles only: the blending in force before is put back afterwards.
    GLint blendOn = GL_FALSE, src = GL_ONE, dst = GL_ZERO;
    glGetIntegerv(GL_BLEND, &blendOn);
    glGetIntegerv(GL_BLEND_SRC_RGB, &src);
    glGetIntegerv(GL_BLEND_DST_RGB, &dst);
    GLStateCache::blendFunc(GL_SRC_ALPHA, GL_ONE);

    PixelBuffer pixels(count);
    toPixels(centers, count, pixels.data());
    glVertexAttrib4f(engine::GLProgram::VERTEX_ATTRIB_TEX_COORD, 0.0f, 0.0f, 1.0f, 1.0f);
    Color4F color(0.1f, 0.2f, 0.3f, kParticleAlpha);
    if (colors) {
        // The uniform holds one colour for the whole batch, taken from the first entry, with the
        // alpha fixed. A byte of 51 becomes 0.2.
        color = Color4F(colors[0].r / 255.0f, colors[0].g / 255.0f, colors[0].b / 255.0f, kParticleAlpha);
    } else {
        glVertexAttrib4f(engine::GLProgram::VERTEX_ATTRIB_COLOR, 1.0f, 1.0f, 1.0f, kParticleAlpha);
    }
    drawArrays(GL_POINTS, pixels.data(), count, color);

    // GL_ONE with GL_ZERO writes the source unchanged, which looks the same as blending switched
    // off.
    if (blendOn) GLStateCache::blendFunc(static_cast<unsigned int>(src), static_cast<unsigned int>(dst));
    else GLStateCache::blendFunc(GL_ONE, GL_ZERO);
}

void GLESDebugDraw::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) {
    if (!useProgram()) return;
    b2Vec2 pixels[2];
    pixels[0].Set(p1.x * ratio, p1.y * ratio);
    pixels[1].Set(p2.x * ratio, p2.y * ratio);
    drawArrays(GL_LINES, pixels, 2, opaque(color));
}

void GLESDebugDraw::DrawTransform(const b2Transform& xf) {
    const b2Vec2 p = xf.p;
    // The cosine and sine are the body's x axis, and the same vector turned by 90 degrees is its y
    // axis. At angle 0 red ends at (0.4, 0) and green at (0, 0.4) metres from the origin; a ratio
    // of 32 makes each 12.8 pixels long.
    DrawSegment(p, p + kAxisLength * b2Vec2(xf.q.c, xf.q.s), b2Color(1.0f, 0.0f, 0.0f));
    DrawSegment(p, p + kAxisLength * b2Vec2(-xf.q.s, xf.q.c), b2Color(0.0f, 1.0f, 0.0f));
}

void GLESDebugDraw::DrawPoint(const b2Vec2& p, float size, const b2Color& color) {
    if (!useProgram()) return;
    // Set after useProgram because a uniform goes to the program in use. The size is passed on as
    // given, not scaled by ratio.
    setPointSize(size);
    b2Vec2 pixel(p.x * ratio, p.y * ratio);
    drawArrays(GL_POINTS, &pixel, 1, opaque(color));
}

// Text from the library is accepted and dropped.
void GLESDebugDraw::DrawString(int, int, const char*, ...) {}

void GLESDebugDraw::DrawAABB(const b2AABB* aabb, const b2Color& color) {
    if (!aabb || !useProgram()) return;
    b2Vec2 pixels[4];
    // The corners go round the box from the lower left; taking them out of order would draw
    // crossing diagonals.
    pixels[0].Set(aabb->lowerBound.x * ratio, aabb->lowerBound.y * ratio);
    pixels[1].Set(aabb->upperBound.x * ratio, aabb->lowerBound.y * ratio);
    pixels[2].Set(aabb->upperBound.x * ratio, aabb->upperBound.y * ratio);
    pixels[3].Set(aabb->lowerBound.x * ratio, aabb->upperBound.y * ratio);
    drawArrays(GL_LINE_LOOP, pixels, 4, opaque(color));
}
