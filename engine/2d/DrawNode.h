#pragma once
#include <deque>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/math/BlendFunc.h"
#include "engine/renderer/ProgramSlot.h"
#include "engine/renderer/TrianglesCommand.h"
#include "engine/renderer/VertexTypes.h"

namespace engine {

// Shapes in the node's own space: points, lines, polygons (filled with a fan
// from the first point, so convex ones), circles, dots and segments, kept
// until clear(). Lines and outlines are `lineWidth` points wide. Colours are
// straight; they are premultiplied and drawn with (ONE, ONE_MINUS_SRC_ALPHA).
class DrawNode : public Node {
public:
    static DrawNode* create(float defaultLineWidth = 1.0f);

    void drawPoint(const Vec2& point, float pointSize, const Color4F& color);
    void drawPoints(const Vec2* points, unsigned int count, float pointSize, const Color4F& color);
    void drawLine(const Vec2& from, const Vec2& to, const Color4F& color);
    void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawPoly(const Vec2* points, unsigned int count, bool closePolygon, const Color4F& color);
    void drawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool drawLineToCenter,
                    const Color4F& color);
    void drawTriangle(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4F& color);
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawSolidPoly(const Vec2* points, unsigned int count, const Color4F& color);
    void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments, const Color4F& color);
    void drawDot(const Vec2& position, float radius, const Color4F& color);
    // A line of `radius` half-width with round ends.
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    void drawPolygon(const Vec2* points, int count, const Color4F& fillColor, float borderWidth,
                     const Color4F& borderColor);
    void clear();

    void setLineWidth(float width) { _lineWidth = width; }
    float getLineWidth() const { return _lineWidth; }
    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    // Triangles kept (three vertices each).
    size_t getTriangleCount() const { return _vertices.size() / 3; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    DrawNode();
    void addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color);
    void addQuadLine(const Vec2& from, const Vec2& to, float width, const Color4F& color);
    void addFan(const Vec2* points, unsigned int count, const Color4F& color);
    void addDisc(const Vec2& center, float radius, unsigned int segments, const Color4F& color);

    std::vector<V3F_C4B_T2F> _vertices;      // triangle list
    std::vector<V3F_C4B_T2F> _drawVertices;  // with the node's opacity, rebuilt each draw
    std::deque<TrianglesCommand> _commands;
    float _lineWidth = 1.0f;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
};

}  // namespace engine
