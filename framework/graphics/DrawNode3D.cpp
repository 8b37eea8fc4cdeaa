/*
 * Collects line vertices in a CPU array and draws them as GL_LINES from one GL buffer. drawLine
 * and clear change only the array side and set dirty; draw queues a command, and onDraw, run when
 * the renderer executes it, uploads if dirty and then draws. A buffer id means something only in
 * the context that made it, so vboContext is compared before the buffer is reused or deleted.
 */
#include "framework/graphics/DrawNode3D.h"

#include <algorithm>
#include <cstddef>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/platform/Application.h"
#include "engine/platform/GLContext.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Renderer.h"

using engine::Color4F;
using engine::GLContext;
using engine::GLProgram;
using engine::GLStateCache;
using engine::Vec3;

static_assert(sizeof(DrawNode3D::V3F_C4B) == 16, "a line vertex is 16 bytes");

namespace {
constexpr int kInitialCapacity = 512;

// Clamps first, because converting a float outside the byte's range is undefined. The fraction is
// cut off: 0.5 gives 127, 1.0 gives 255.
uint8_t toByte(float component) { return static_cast<uint8_t>(std::clamp(component, 0.0f, 1.0f) * 255.0f); }
}  // namespace

DrawNode3D* DrawNode3D::create() {
    auto* node = new DrawNode3D();
    if (node->init()) {
        node->autorelease();
        return node;
    }
    node->release();
    return nullptr;
}

DrawNode3D::DrawNode3D() { _program.setDefaultName(GLProgram::SHADER_NAME_POSITION_COLOR); }

DrawNode3D::~DrawNode3D() {
    // In another context the same id could name someone else's buffer, so it is deleted only with
    // its own context current.
    if (vbo && GLContext::isGLThread() && GLContext::currentId() == vboContext) GLStateCache::deleteBuffer(vbo);
}

bool DrawNode3D::init() {
    if (!Node::init()) return false;
    blendFunc = engine::BlendFunc::ALPHA_PREMULTIPLIED;
    setGLProgram(nullptr);
    // Must come before setupBuffer, which takes the GL buffer's size from bufferCapacity.
    ensureCapacity(kInitialCapacity);
    setupBuffer();
    dirty = true;
    // Registered once, however often init runs: coming back to the foreground remakes the buffer only.
    // (The node's listeners go with the node.)
    if (!listensForForeground && getEventDispatcher()) {
        auto* listener = engine::EventListenerCustom::create(engine::Application::EVENT_COME_TO_FOREGROUND,
                                                             [this](engine::EventCustom*) {
                                                                 setupBuffer();
                                                                 dirty = true;
                                                             });
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
        listensForForeground = true;
    }
    return true;
}

// Counts vertices, two to a line. Capacity at least doubles, so adding many lines stays cheap:
// with 512 of 512 in use, a request for 2 gives 1024.
void DrawNode3D::ensureCapacity(int count) {
    if (bufferCapacity >= bufferCount + count) return;
    bufferCapacity += std::max(bufferCapacity, count);
    buffer.resize(static_cast<size_t>(bufferCapacity));
}

void DrawNode3D::setupBuffer() {
    if (!GLContext::isGLThread()) return;
    // A buffer of a context that is gone went with it; one of this context is replaced.
    if (vbo && GLContext::currentId() == vboContext) GLStateCache::deleteBuffer(vbo);
    vbo = 0;
    glGenBuffers(1, &vbo);
    vboContext = GLContext::currentId();
    GLStateCache::bindArrayBuffer(vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(V3F_C4B) * bufferCapacity), buffer.data(),
                 GL_STREAM_DRAW);
    GLStateCache::bindArrayBuffer(0);
}

void DrawNode3D::drawLine(const Vec3& from, const Vec3& to, const Color4F& color) {
    // Room for both ends is made first, since indexing does not grow the vector.
    ensureCapacity(2);
    const engine::Color4B c(toByte(color.r), toByte(color.g), toByte(color.b), toByte(color.a));
    buffer[static_cast<size_t>(bufferCount++)] = V3F_C4B{from, c};
    buffer[static_cast<size_t>(bufferCount++)] = V3F_C4B{to, c};
    dirty = true;
}

void DrawNode3D::drawCube(const Vec3* corners, const Color4F& color) {
    if (!corners) return;
    // Two face loops, 0-1-2-3 and 4-5-6-7, then the four edges between them. The second face runs
    // the opposite way round, so joined corners add up to 7.
    static const int kEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                      {6, 7}, {7, 4}, {0, 7}, {1, 6}, {2, 5}, {3, 4}};
    for (const auto& e : kEdges) drawLine(corners[e[0]], corners[e[1]], color);
}

void DrawNode3D::clear() {
    // The array keeps its size, so refilling it allocates nothing until the old capacity is
    // exceeded.
    bufferCount = 0;
    dirty = true;
}

void DrawNode3D::draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) {
    if (!renderer) return;
    // The command is a member queued by address and its function holds this, so the node must live
    // until the renderer has run it.
    customCommand.init(_globalZOrder, transform, flags);
    customCommand.func = [this]() { onDraw(customCommand.getTransform()); };
    renderer->addCommand(&customCommand);
}

void DrawNode3D::onDraw(const engine::Mat4& transform) {
    GLProgram* program = getGLProgram();
    if (!program || bufferCount <= 0) return;
    // Covers a buffer that could not be made in init and one left over from another context.
    if (!vbo || GLContext::currentId() != vboContext) {
        setupBuffer();
        dirty = true;
    }
    program->use();
    program->setUniformsForBuiltins(transform);
    const bool depthWasOn = glIsEnabled(GL_DEPTH_TEST);
    glEnable(GL_DEPTH_TEST);
    GLStateCache::blendFunc(blendFunc.src, blendFunc.dst);

    GLStateCache::bindArrayBuffer(vbo);
    if (dirty) {
        // The whole capacity is sent, not just the vertices in use; frames with unchanged lines
        // skip the upload.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(V3F_C4B) * bufferCapacity), buffer.data(),
                     GL_STREAM_DRAW);
        dirty = false;
    }
    // Only the two attributes the lines have: an enabled attribute without data would be read past its end.
    GLStateCache::enableVertexAttribs((1u << GLProgram::VERTEX_ATTRIB_POSITION) | (1u << GLProgram::VERTEX_ATTRIB_COLOR));
    // With a buffer bound, the last argument is a byte offset: 0 for the position, 12 for the
    // colour. GL_TRUE below maps colour bytes 0 to 255 onto 0 to 1.
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(V3F_C4B),
                          reinterpret_cast<const void*>(offsetof(V3F_C4B, vertices)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V3F_C4B),
                          reinterpret_cast<const void*>(offsetof(V3F_C4B, colors)));
    glDrawArrays(GL_LINES, 0, bufferCount);
    GLStateCache::bindArrayBuffer(0);

    if (engine::Renderer* renderer = engine::Director::getInstance()->getRenderer()) {
        renderer->addDrawnBatches(1);
        renderer->addDrawnVertices(static_cast<unsigned int>(bufferCount));
    }
    // Depth testing is switched off again only if it was off on entry.
    if (!depthWasOn) glDisable(GL_DEPTH_TEST);
}
