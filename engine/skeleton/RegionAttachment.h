#pragma once
#include <string>

#include "engine/math/Color.h"
#include "engine/skeleton/Attachment.h"

namespace engine {
namespace skeleton {

class Bone;
struct AtlasRegion;

// A rectangular picture placed in its bone's space. Corners are kept in the order
// bottom-left, top-left, top-right, bottom-right (x, y pairs).
class RegionAttachment : public Attachment {
public:
    // A new attachment with one reference, owned by the caller.
    RegionAttachment(std::string name, std::string path);

    const std::string& getPath() const { return _path; }
    // Placement in the bone's space (skeleton units, degrees counter-clockwise).
    float getX() const { return _x; }
    void setX(float v) { _x = v; }
    float getY() const { return _y; }
    void setY(float v) { _y = v; }
    float getRotation() const { return _rotation; }
    void setRotation(float v) { _rotation = v; }
    float getScaleX() const { return _scaleX; }
    void setScaleX(float v) { _scaleX = v; }
    float getScaleY() const { return _scaleY; }
    void setScaleY(float v) { _scaleY = v; }
    float getWidth() const { return _width; }
    void setWidth(float v) { _width = v; }
    float getHeight() const { return _height; }
    void setHeight(float v) { _height = v; }
    const Color4F& getColor() const { return _color; }
    void setColor(const Color4F& c) { _color = c; }

    // Takes the picture of an atlas region: packed and original size, trim offset, texture
    // coordinates and page. The region belongs to its atlas, which must outlive this attachment.
    void setRegion(const AtlasRegion* region);
    const AtlasRegion* getRegion() const { return _region; }
    // The page texture of the region, or null.
    Ref* getTexture() const;
    float getRegionOffsetX() const { return _regionOffsetX; }
    float getRegionOffsetY() const { return _regionOffsetY; }
    float getRegionWidth() const { return _regionWidth; }
    float getRegionHeight() const { return _regionHeight; }
    float getRegionOriginalWidth() const { return _regionOriginalWidth; }
    float getRegionOriginalHeight() const { return _regionOriginalHeight; }

    // Texture coordinates of the region's packed rectangle; `rotate` when it is stored turned
    // 90 degrees clockwise in the page.
    void setUVs(float u, float v, float u2, float v2, bool rotate);
    // Eight floats, one (u, v) per corner.
    const float* getUVs() const { return _uvs; }

    // Recomputes the corners from the placement and the region; call after changing either.
    // A negative original height with a matching negative offset mirrors the picture vertically.
    void updateOffset();
    const float* getOffset() const { return _offset; }
    // Writes the four corners carried to skeleton space by `bone`: eight floats.
    void computeWorldVertices(const Bone& bone, float* worldVertices) const;

private:
    std::string _path;
    float _x = 0, _y = 0, _rotation = 0, _scaleX = 1, _scaleY = 1, _width = 0, _height = 0;
    Color4F _color = Color4F(1, 1, 1, 1);
    const AtlasRegion* _region = nullptr;
    float _regionOffsetX = 0, _regionOffsetY = 0;
    float _regionWidth = 0, _regionHeight = 0;
    float _regionOriginalWidth = 0, _regionOriginalHeight = 0;
    float _uvs[8] = {0, 1, 0, 0, 1, 0, 1, 1};
    float _offset[8] = {};
};

}  // namespace skeleton
}  // namespace engine
