#pragma once
#include <cstdint>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/math/BlendFunc.h"
#include "engine/math/Color.h"
#include "engine/math/Vec3.h"
#include "engine/renderer/CustomCommand.h"

// Draws coloured 3D line segments (in the node's space) with depth testing; the lines stay until
// clear. Used to show a 3D model's touch box. The GL buffer is made again when the app comes back
// to the foreground. Main (GL) thread only.
class DrawNode3D : public engine::Node {
public:
    // One vertex of a line: 16 bytes.
    struct V3F_C4B {
        engine::Vec3 vertices;
        engine::Color4B colors;
    };

    // Autoreleased; null when init fails.
    static DrawNode3D* create();
    bool init() override;

    // `color` components from 0 to 1.
    void drawLine(const engine::Vec3& from, const engine::Vec3& to, const engine::Color4F& color);
    // The 12 edges of a box whose corners come in the order of engine::AABB::getCorners.
    void drawCube(const engine::Vec3* corners, const engine::Color4F& color);
    void clear();

    const engine::BlendFunc& getBlendFunc() const { return blendFunc; }
    void setBlendFunc(const engine::BlendFunc& func) { blendFunc = func; }

    // Vertices the buffer holds / has in use.
    int getBufferCapacity() const { return bufferCapacity; }
    int getBufferCount() const { return bufferCount; }
    const std::vector<V3F_C4B>& getBuffer() const { return buffer; }

    void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override;

protected:
    DrawNode3D();
    ~DrawNode3D() override;

private:
    void ensureCapacity(int count);
    // (Re)makes the GL buffer from `buffer`; without a current GL context it is made at the first draw.
    void setupBuffer();
    void onDraw(const engine::Mat4& transform);

    unsigned int vbo = 0;
    uint64_t vboContext = 0;  // the GL context `vbo` belongs to
    int bufferCapacity = 0;
    int bufferCount = 0;
    std::vector<V3F_C4B> buffer;
    engine::CustomCommand customCommand;
    bool dirty = false;
    engine::BlendFunc blendFunc = engine::BlendFunc::ALPHA_PREMULTIPLIED;
    bool listensForForeground = false;
};
