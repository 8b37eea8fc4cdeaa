#pragma once
#include <deque>
#include <string>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/2d/TMXMapInfo.h"
#include "engine/math/BlendFunc.h"
#include "engine/renderer/TrianglesCommand.h"
#include "engine/renderer/VertexTypes.h"

namespace engine {

class Texture2D;

// One tile layer of a tile map: a quad per tile, drawn from its tileset's
// picture (one triangles command per picture and 16383 tiles). Tile (0, 0) is
// the top-left tile; the layer's origin is its bottom-left corner; its
// content size is layerSize x the map's tile size. The layer's opacity comes
// from the file.
class TMXLayer : public Node {
public:
    // Null when no tile of the layer can be drawn because a picture is missing.
    static TMXLayer* create(const TMXMapInfo& mapInfo, const TMXLayerInfo& layerInfo);
    bool initWithInfo(const TMXMapInfo& mapInfo, const TMXLayerInfo& layerInfo);

    const std::string& getLayerName() const { return _layerName; }
    const Size& getLayerSize() const { return _layerSize; }
    const Size& getMapTileSize() const { return _mapTileSize; }
    const ValueMap& getProperties() const { return _properties; }
    Value getProperty(const std::string& name) const;

    // The tile's global id without flip bits (0: none or outside the layer);
    // `flags` gets the flip bits.
    uint32_t getTileGIDAt(const Vec2& tileCoordinate, uint32_t* flags = nullptr) const;
    // Bottom-left corner of a tile in the layer's space.
    Vec2 getPositionAt(const Vec2& tileCoordinate) const;
    // Tiles drawn (non-empty, with a picture).
    size_t getTileCount() const;

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    TMXLayer();
    ~TMXLayer() override;

    struct Batch {
        Texture2D* texture = nullptr;  // retained
        BlendFunc blend;
        bool premultiplied = true;
        std::vector<V3F_C4B_T2F_Quad> quads;
    };

    std::string _layerName;
    Size _layerSize;
    Size _mapTileSize;
    ValueMap _properties;
    std::vector<uint32_t> _tiles;
    std::vector<Batch> _batches;
    std::deque<TrianglesCommand> _commands;
};

}  // namespace engine
