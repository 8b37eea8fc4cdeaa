#pragma once
#include <string>
#include <vector>

#include "engine/2d/PolygonInfo.h"
#include "engine/2d/SpritePolygon.h"
#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"

// A picture cut to an outline: the outline is triangulated and only the triangles are drawn,
// textured from where each point lies on the picture. Every sprite owns its polygon record, so
// pieces of one picture cut to different outlines keep their own shapes; each remembers the file
// it was made from so that a piece can be cut again from the same picture.
class SpritePolygonEx : public engine::SpritePolygon {
public:
    // `points`: the outline in order, in points of the picture with the origin at its
    // bottom-left corner; `rect` zero stands for the whole picture. Autoreleased; null (logged)
    // when the picture cannot be loaded. An outline the triangulation refuses (fewer than 3
    // points, repeated points, crossing edges, no area) gives a sprite that draws nothing.
    static SpritePolygonEx* create(const std::string& file, const std::vector<engine::Vec2>& points,
                                   const engine::Rect& rect);

    bool initWithPoly2tri(const std::string& file, const std::vector<engine::Vec2>& points,
                          const engine::Rect& rect);
    // A new record of this outline's triangles (vertices are the outline points), with `rect`.
    engine::PolygonInfo createPolygonInfo(const std::vector<engine::Vec2>& points, const engine::Rect& rect);

    // The file as it was handed to create (not the resolved full path).
    const std::string& getSpriteFileName() const { return spriteFileName; }
    void setSpriteFileName(const std::string& name) { spriteFileName = name; }

protected:
    SpritePolygonEx() = default;
    ~SpritePolygonEx() override = default;

private:
    std::string spriteFileName;
};
