/*
 * Turns shapes into one flat triangle list in the node's own space and hands it to the renderer in
 * chunks that 16-bit indices can address. The draw calls for shapes only append to _vertices, and
 * they all end in addTriangle(). draw() leaves that list as it is and works on a copy, so a change
 * of colour or opacity applies to shapes added earlier too. The commands are given pointers into
 * that copy, which is a member and so stays in place after draw() returns, until the next draw()
 * or clear().
 */
#include "engine/2d/DrawNode.h"

#include <algorithm>
#include <cmath>

#include "engine/renderer/GLProgram.h"
#include "engine/renderer/Renderer.h"

namespace engine {

namespace {
// A multiple of 3, so that no triangle is split between two commands. The highest index is 65534,
// which fits an unsigned short.
constexpr unsigned int kMaxCommandVertices = 65535 / 3 * 3;
constexpr float kPi = 3.14159265358979f;

// Multiplies by alpha first, then clamps to 0..1 and rounds. Red 1.0 at alpha 0.5 gives 127.5,
// stored as 128, with alpha 128 as well.
Color4B premultiplied(const Color4F& c) {
    auto b = [](float v) {
        v = v < 0 ? 0 : (v > 1 ? 1 : v);
        return static_cast<uint8_t>(std::lround(v * 255.0f));
    };
    return Color4B(b(c.r * c.a), b(c.g * c.a), b(c.b * c.a), b(c.a));
}

// Triangles share no vertices, so index i is simply i. The table is built on the first call and
// serves every command, because each one's vertex pointer starts at its own chunk and its indices
// count from 0 again.
const unsigned short* sequentialIndices() {
    static std::vector<unsigned short> indices;
    if (indices.empty()) {
        indices.resize(kMaxCommandVertices);
        for (unsigned int i = 0; i < kMaxCommandVertices; ++i) indices[i] = static_cast<unsigned short>(i);
    }
    return indices.data();
}
}  // namespace

DrawNode* DrawNode::create(float defaultLineWidth) {
    auto* d = new DrawNode();
    if (!d->init()) {
        d->release();
        return nullptr;
    }
    d->_lineWidth = defaultLineWidth;
    d->autorelease();
    return d;
}

DrawNode::DrawNode() { _program.setDefaultName(GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP); }

void DrawNode::addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color) {
    Color4B col = premultiplied(color);
    for (const Vec2* p : {&a, &b, &c}) _vertices.push_back({Vec3(p->x, p->y, 0), col, Tex2F()});
}

// `n` is the line's perpendicular, half the width long. From (0,0) to (10,0) at width 2 it is
// (0,10) * 0.1 = (0,1), so the quad spans y from -1 to 1. A line of no length has no direction and
// adds nothing, which also avoids dividing by zero.
void DrawNode::addQuadLine(const Vec2& from, const Vec2& to, float width, const Color4F& color) {
    Vec2 d = to - from;
    float len = d.length();
    if (len <= 0.0f) return;
    Vec2 n = Vec2(-d.y, d.x) * (width * 0.5f / len);
    addTriangle(from + n, from - n, to + n, color);
    addTriangle(to + n, from - n, to - n, color);
}

// Gives count - 2 triangles: four points make 0,1,2 and 0,2,3. Comparing i + 1 with count, rather
// than i with count - 1, keeps a count of 0 from wrapping round.
void DrawNode::addFan(const Vec2* points, unsigned int count, const Color4F& color) {
    for (unsigned int i = 1; i + 1 < count; ++i) addTriangle(points[0], points[i], points[i + 1], color);
}

void DrawNode::addDisc(const Vec2& center, float radius, unsigned int segments, const Color4F& color) {
    if (segments < 3) segments = 3;
    Vec2 prev(center.x + radius, center.y);
    // Runs up to and including `segments`, so the last point comes back to angle 0 and closes the
    // ring.
    for (unsigned int i = 1; i <= segments; ++i) {
        float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        Vec2 p(center.x + radius * std::cos(a), center.y + radius * std::sin(a));
        addTriangle(center, prev, p, color);
        prev = p;
    }
}

void DrawNode::drawPoint(const Vec2& point, float pointSize, const Color4F& color) {
    float h = pointSize * 0.5f;
    drawSolidRect(Vec2(point.x - h, point.y - h), Vec2(point.x + h, point.y + h), color);
}

void DrawNode::drawPoints(const Vec2* points, unsigned int count, float pointSize, const Color4F& color) {
    for (unsigned int i = 0; i < count; ++i) drawPoint(points[i], pointSize, color);
}

void DrawNode::drawLine(const Vec2& from, const Vec2& to, const Color4F& color) {
    addQuadLine(from, to, _lineWidth, color);
}

void DrawNode::drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    Vec2 pts[4] = {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)};
    drawPoly(pts, 4, true, color);
}

void DrawNode::drawPoly(const Vec2* points, unsigned int count, bool closePolygon, const Color4F& color) {
    if (!points || count < 2) return;
    for (unsigned int i = 0; i + 1 < count; ++i) addQuadLine(points[i], points[i + 1], _lineWidth, color);
    // With two points the closing line would only repeat the first one.
    if (closePolygon && count > 2) addQuadLine(points[count - 1], points[0], _lineWidth, color);
}

// `angle`, in radians, turns the whole outline; the line to the centre meets the first point,
// which lies at that angle.
void DrawNode::drawCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                          bool drawLineToCenter, const Color4F& color) {
    if (segments < 3) segments = 3;
    std::vector<Vec2> pts(segments);
    for (unsigned int i = 0; i < segments; ++i) {
        float a = angle + 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        pts[i] = Vec2(center.x + radius * std::cos(a), center.y + radius * std::sin(a));
    }
    drawPoly(pts.data(), segments, true, color);
    if (drawLineToCenter) addQuadLine(center, pts[0], _lineWidth, color);
}

void DrawNode::drawTriangle(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4F& color) {
    addTriangle(p1, p2, p3, color);
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    Vec2 pts[4] = {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)};
    addFan(pts, 4, color);
}

void DrawNode::drawSolidPoly(const Vec2* points, unsigned int count, const Color4F& color) {
    if (points && count >= 3) addFan(points, count, color);
}

void DrawNode::drawSolidCircle(const Vec2& center, float radius, float, unsigned int segments,
                               const Color4F& color) {
    addDisc(center, radius, segments, color);
}

void DrawNode::drawDot(const Vec2& position, float radius, const Color4F& color) {
    addDisc(position, radius, 24, color);
}

// When both ends coincide the quad adds nothing, but the two discs still draw a dot.
void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
    addQuadLine(from, to, radius * 2, color);
    addDisc(from, radius, 16, color);
    addDisc(to, radius, 16, color);
}

void DrawNode::drawPolygon(const Vec2* points, int count, const Color4F& fillColor, float borderWidth,
                           const Color4F& borderColor) {
    if (!points || count < 2) return;
    if (count >= 3 && fillColor.a > 0) addFan(points, static_cast<unsigned int>(count), fillColor);
    if (borderWidth > 0 && borderColor.a > 0) {
        // The fill is added first, so the border lies over it. Each edge's line is centred on the
        // edge and twice borderWidth wide, so borderWidth reaches out on either side; the modulo
        // joins the last point to the first.
        for (int i = 0; i < count; ++i) {
            const Vec2& a = points[i];
            const Vec2& b = points[(i + 1) % count];
            addQuadLine(a, b, borderWidth * 2, borderColor);
        }
    }
}

void DrawNode::clear() {
    _vertices.clear();
    _drawVertices.clear();
}

void DrawNode::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    if (!renderer || _vertices.empty()) return;
    GLProgramState* state = _program.getState();
    if (!state) return;
    _drawVertices = _vertices;
    if (_displayedOpacity != 255 || _displayedColor != Color3B::WHITE) {
        const unsigned o = _displayedOpacity;
        for (V3F_C4B_T2F& v : _drawVertices) {
            // The colours are premultiplied, so opacity must scale red, green and blue as well as
            // alpha. Red 200 under white at opacity 128 becomes 200 * 128 / 255 = 100.
            v.colors.r = static_cast<uint8_t>(v.colors.r * _displayedColor.r / 255 * o / 255);
            v.colors.g = static_cast<uint8_t>(v.colors.g * _displayedColor.g / 255 * o / 255);
            v.colors.b = static_cast<uint8_t>(v.colors.b * _displayedColor.b / 255 * o / 255);
            v.colors.a = static_cast<uint8_t>(v.colors.a * o / 255);
        }
    }
    // Rounds up: 65538 vertices need two commands, the second with the last 3. The list of
    // commands only grows, and since it is a deque, adding to its end does not move commands whose
    // addresses were queued before.
    size_t needed = (_drawVertices.size() + kMaxCommandVertices - 1) / kMaxCommandVertices;
    while (_commands.size() < needed) _commands.emplace_back();
    for (size_t i = 0; i < needed; ++i) {
        size_t start = i * kMaxCommandVertices;
        size_t count = std::min<size_t>(kMaxCommandVertices, _drawVertices.size() - start);
        TrianglesCommand::Triangles t;
        t.verts = _drawVertices.data() + start;
        t.vertCount = static_cast<int>(count);
        t.indices = sequentialIndices();
        t.indexCount = static_cast<int>(count);
        _commands[i].init(_globalZOrder, 0u, state, _blendFunc, t, transform);
        renderer->addCommand(&_commands[i]);
    }
}

}  // namespace engine
