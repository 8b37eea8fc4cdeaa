#pragma once
#include <cstdint>

#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/physics/Physics.h"
#include "engine/renderer/CustomCommand.h"

namespace engine {
class GLProgram;
class Renderer;
}  // namespace engine

// Draws the outlines of a physics world (shapes, and as its flags select joints, bounding boxes
// and centres of mass) over a scene, for a developer to see the bodies under the pictures.
// Register it with the world (b2World::SetDebugDraw) and call draw while the scene is drawn:
// the world is drawn from a custom command of the render queue, through the world's DebugDraw.
// Metres become pixels by `ratio`. Main (GL) thread only.
class GLESDebugDraw : public b2Draw {
public:
    // Ratio 1; draws nothing until flags are set.
    GLESDebugDraw();
    explicit GLESDebugDraw(float pixelsPerMetre);
    ~GLESDebugDraw() override;
    GLESDebugDraw(const GLESDebugDraw&) = delete;
    GLESDebugDraw& operator=(const GLESDebugDraw&) = delete;

    // Takes the built-in position and uniform-colour program and its uniform locations.
    void initShader();
    // Queues the drawing of `world` at `globalZOrder`, under `transform`, as drawn by the drawer
    // the world was given. The world and this drawer must live until the renderer has run the
    // command (the same frame). A null world or renderer queues nothing (logged).
    void draw(b2World* world, float globalZOrder, engine::Renderer* renderer, const engine::Mat4& transform);
    // Run by the renderer: the world's debug drawing under `transform`.
    void onDebugDraw(b2World* world, const engine::Mat4& transform);

    void DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
    void DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
    void DrawCircle(const b2Vec2& center, float radius, const b2Color& color) override;
    void DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis, const b2Color& color) override;
    // Particle centres as points of radius × ratio × 8 pixels, added on top of what is drawn.
    // The physics library has no particles, so nothing calls it; `colors` (may be null) gives the
    // colour of the first particle to all.
    virtual void DrawParticles(const b2Vec2* centers, float radius, const engine::Color4B* colors, int32 count);
    void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) override;
    // The x axis in red and the y axis in green, 0.4 m long.
    void DrawTransform(const b2Transform& xf) override;

    virtual void DrawFlatPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color);
    // A square point of `size` pixels.
    void DrawPoint(const b2Vec2& p, float size, const b2Color& color) override;
    // Draws nothing.
    virtual void DrawString(int x, int y, const char* format, ...);
    virtual void DrawAABB(const b2AABB* aabb, const b2Color& color);

protected:
    // One draw of `count` pixel points as `mode` in `color`, with the program already current;
    // counted in the renderer's statistics. Every drawing operation ends here.
    virtual void drawArrays(unsigned int mode, const b2Vec2* pixels, int32 count, const engine::Color4F& color);

private:
    // Makes the program current with the director's current matrices; false without a program.
    bool useProgram();
    // Scales `count` metre points into `out` (at least `count` long).
    void toPixels(const b2Vec2* vertices, int32 count, b2Vec2* out) const;
    void setPointSize(float size);

    float ratio = 1.0f;
    engine::GLProgram* shaderProgram = nullptr;  // the program cache's
    int pointSizeLocation = -1;
    int colorLocation = -1;
    engine::CustomCommand customCommand;
};

// t × t × (3 − 2t).
float smoothstep(float t);
