/*
 * Turns a placement and an atlas region into the textured quad of a picture. setRegion copies the
 * region's sizes, trim offset and texture coordinates, updateOffset combines them with the
 * placement into four corners in bone space, and computeWorldVertices carries those corners
 * through a bone. Corners and texture coordinates share one order, so they pair up by index.
 */
#include "engine/skeleton/RegionAttachment.h"

#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/Bone.h"
#include "engine/skeleton/SkeletonMath.h"

namespace engine {
namespace skeleton {

RegionAttachment::RegionAttachment(std::string name, std::string path)
    : Attachment(std::move(name), AttachmentType::Region), _path(std::move(path)) {}

void RegionAttachment::setRegion(const AtlasRegion* region) {
    _region = region;
    // Null drops the pointer, and with it the texture, but the copied sizes and coordinates stay.
    if (!region) return;
    _regionOffsetX = region->offsetX;
    _regionOffsetY = region->offsetY;
    _regionWidth = static_cast<float>(region->width);
    _regionHeight = static_cast<float>(region->height);
    _regionOriginalWidth = region->originalWidth;
    _regionOriginalHeight = region->originalHeight;
    setUVs(region->u, region->v, region->u2, region->v2, region->rotate);
}

Ref* RegionAttachment::getTexture() const { return _region && _region->page ? _region->page->texture : nullptr; }

void RegionAttachment::setUVs(float u, float v, float u2, float v2, bool rotate) {
    // Texture v grows downwards: the picture's bottom edge is at v2.
    if (rotate) {
        // Turned clockwise in the page: the picture's left edge lies along the page's top.
        _uvs[0] = u;  _uvs[1] = v;    // bottom-left
        _uvs[2] = u2; _uvs[3] = v;    // top-left
        _uvs[4] = u2; _uvs[5] = v2;   // top-right
        _uvs[6] = u;  _uvs[7] = v2;   // bottom-right
    } else {
        _uvs[0] = u;  _uvs[1] = v2;
        _uvs[2] = u;  _uvs[3] = v;
        _uvs[4] = u2; _uvs[5] = v;
        _uvs[6] = u2; _uvs[7] = v2;
    }
}

void RegionAttachment::updateOffset() {
    // Without a region the whole attachment box is the picture.
    const float packedW = _region || _regionWidth != 0 ? _regionWidth : _width;
    const float packedH = _region || _regionHeight != 0 ? _regionHeight : _height;
    // The original size is a divisor below, so zero falls back to the packed size and then to 1.
    const float origW = _regionOriginalWidth != 0 ? _regionOriginalWidth : (packedW != 0 ? packedW : 1);
    const float origH = _regionOriginalHeight != 0 ? _regionOriginalHeight : (packedH != 0 ? packedH : 1);
    const float regionScaleX = _width / origW * _scaleX;
    const float regionScaleY = _height / origH * _scaleY;
    // With width 100, original width 50 and scale 1 the region scale is 2: a trim offset of 5 puts
    // the left edge at -50 + 10 = -40, and a packed width of 40 puts the right edge at 40.
    const float localX = -_width / 2 * _scaleX + _regionOffsetX * regionScaleX;
    const float localY = -_height / 2 * _scaleY + _regionOffsetY * regionScaleY;
    const float localX2 = localX + packedW * regionScaleX;
    const float localY2 = localY + packedH * regionScaleY;
    float c, s;
    cosSinDegrees(_rotation, c, s);
    const float xs[4] = {localX, localX, localX2, localX2};
    const float ys[4] = {localY, localY2, localY2, localY};
    for (int i = 0; i < 4; ++i) {
        // The corners turn about the attachment's own origin before x and y move them.
        _offset[i * 2] = _x + c * xs[i] - s * ys[i];
        _offset[i * 2 + 1] = _y + s * xs[i] + c * ys[i];
    }
}

void RegionAttachment::computeWorldVertices(const Bone& bone, float* worldVertices) const {
    for (int i = 0; i < 8; i += 2) {
        const Vec2 p = bone.localToWorld(Vec2(_offset[i], _offset[i + 1]));
        worldVertices[i] = p.x;
        worldVertices[i + 1] = p.y;
    }
}

}  // namespace skeleton
}  // namespace engine
