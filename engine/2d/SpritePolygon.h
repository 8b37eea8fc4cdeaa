#pragma once
#include <string>
#include <vector>

#include "engine/2d/PolygonInfo.h"
#include "engine/2d/Sprite.h"

namespace engine {

// A picture cut to a polygon: draws the triangles of its polygon record with
// the sprite's texture, colour, opacity, blend function and program. Every
// sprite owns its record (nothing is shared between sprites of one picture).
// An outline that cannot be triangulated gives an empty record: the sprite
// exists and draws nothing.
class SpritePolygon : public Sprite {
public:
    // The picture cut to `outline` (points of the picture, origin at its
    // bottom-left); `rect` zero stands for the whole picture. Null when the
    // picture cannot be loaded.
    static SpritePolygon* create(const std::string& file, const std::vector<Vec2>& outline,
                                 const Rect& rect = Rect::ZERO);
    // Null without a texture.
    static SpritePolygon* create(Texture2D* texture, const PolygonInfo& info);

    bool initWithFile(const std::string& file, const std::vector<Vec2>& outline, const Rect& rect);
    using Sprite::initWithFile;
    bool initWithPolygon(Texture2D* texture, const PolygonInfo& info);

    // Replaces the record (copied); call calculateUVAndContentSize after.
    virtual void setPolygonInfo(const PolygonInfo& info);
    const PolygonInfo& getPolygonInfo() const { return _polygon; }
    // Texture coordinates from where each vertex lies on the picture
    // (u = x / W, v = (H - y) / H, W x H the texture's size in points), and the
    // content size from the record's rectangle (zero: the whole picture, which
    // then becomes the rectangle).
    virtual void calculateUVAndContentSize();

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    SpritePolygon() = default;

    PolygonInfo _polygon;
    std::vector<V3F_C4B_T2F> _drawVerts;  // the record's vertices with this frame's colour
};

}  // namespace engine
