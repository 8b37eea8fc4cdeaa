/*
 * Loads a picture through the texture cache, triangulates the outline into a polygon record, and
 * puts both on the sprite with a centred anchor. create drives initWithPoly2tri, which calls
 * createPolygonInfo, and hands out the sprite only if that chain reports success.
 */
#include "framework/graphics/SpritePolygonEx.h"

#include "engine/2d/Triangulator.h"
#include "engine/base/Log.h"
#include "engine/renderer/TextureCache.h"

using engine::PolygonInfo;
using engine::Rect;
using engine::Vec2;

SpritePolygonEx* SpritePolygonEx::create(const std::string& file, const std::vector<Vec2>& points, const Rect& rect) {
    auto* sprite = new SpritePolygonEx();
    if (sprite->initWithPoly2tri(file, points, rect)) {
        sprite->autorelease();
        return sprite;
    }
    // Gives up the reference held since new; the sprite was never put in the autorelease pool.
    sprite->release();
    return nullptr;
}

bool SpritePolygonEx::initWithPoly2tri(const std::string& file, const std::vector<Vec2>& points, const Rect& rect) {
    // An empty name skips the cache and ends in the same logged failure as a picture that cannot
    // be loaded.
    engine::Texture2D* texture = file.empty() ? nullptr : engine::TextureCache::getInstance()->addImage(file);
    if (!texture) {
        KIVLOG("%s: %s %s", "SpritePolygonEx::initWithPoly2tri", "cannot load picture", file.c_str());
        return false;
    }
    setSpriteFileName(file);
    if (!initWithTexture(texture)) return false;
    setPolygonInfo(createPolygonInfo(points, rect));
    setAnchorPoint(Vec2(0.5f, 0.5f));
    calculateUVAndContentSize();
    return true;
}

PolygonInfo SpritePolygonEx::createPolygonInfo(const std::vector<Vec2>& points, const Rect& rect) {
    // The triangulator logs an outline it refuses and returns an empty record.
    return engine::Triangulator::triangulate(points, rect);
}
