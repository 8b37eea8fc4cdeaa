/*
 * Turns each add() into four vertices and one triangles command, and queues that command for a
 * later render(). The renderer is given pointers into this object, so a QuadHelper must outlive
 * the render() that draws its quads.
 */
#pragma once
#include <deque>

#include "engine/math/BlendFunc.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/platform/Image.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TrianglesCommand.h"

// Queues axis-aligned textured quads in world space, the way a sprite does.
class QuadHelper {
public:
    engine::Renderer* renderer;

    explicit QuadHelper(engine::Renderer* r) : renderer(r) {}

    void add(engine::Texture2D* texture, const engine::Rect& r, const engine::Color4B& color,
             const engine::BlendFunc& blend = engine::BlendFunc::ALPHA_PREMULTIPLIED,
             engine::GLProgramState* state = nullptr, float globalZ = 0.0f) {
        using namespace engine;
        if (!state)
            state = GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
        _quads.emplace_back();
        V3F_C4B_T2F_Quad& q = _quads.back();
        // World y grows upwards and texture v downwards, so the top edge, getMaxY(), gets v = 0.
        q.tl = {Vec3(r.getMinX(), r.getMaxY(), 0), color, Tex2F(0, 0)};
        q.bl = {Vec3(r.getMinX(), r.getMinY(), 0), color, Tex2F(0, 1)};
        q.tr = {Vec3(r.getMaxX(), r.getMaxY(), 0), color, Tex2F(1, 0)};
        q.br = {Vec3(r.getMaxX(), r.getMinY(), 0), color, Tex2F(1, 1)};
        _commands.emplace_back();
        TrianglesCommand::Triangles t;
        // The command reads the corners as an array of four that begins at tl.
        t.verts = &q.tl;
        t.vertCount = 4;
        t.indices = TrianglesCommand::quadIndices(1);
        t.indexCount = 6;
        _commands.back().init(globalZ, texture, state, blend, t, Mat4::IDENTITY);
        renderer->addCommand(&_commands.back());
    }

    // A texture of one colour (straight alpha counts as premultiplied here: keep a = 255).
    static engine::Texture2D* solid(int w, int h, const engine::Color4B& c) {
        engine::Image image;
        image.initWithColor(w, h, c.r, c.g, c.b, c.a);
        auto* t = new engine::Texture2D();
        t->initWithImage(&image);
        // The caller does not own the texture and must retain it to keep it beyond the autorelease
        // pool.
        t->autorelease();
        return t;
    }

private:
    // Deques, because adding at the end leaves earlier elements where they are; a vector could
    // move quads and commands already pointed to.
    std::deque<engine::V3F_C4B_T2F_Quad> _quads;
    std::deque<engine::TrianglesCommand> _commands;
};
