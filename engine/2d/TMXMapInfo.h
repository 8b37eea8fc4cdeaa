#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Value.h"
#include "engine/math/Rect.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"

namespace engine {

// Bits of a tile's global id that flip it; the rest is the id.
enum TMXTileFlags : uint32_t {
    TMX_TILE_HORIZONTAL_FLAG = 0x80000000u,
    TMX_TILE_VERTICAL_FLAG = 0x40000000u,
    TMX_TILE_DIAGONAL_FLAG = 0x20000000u,
    TMX_TILE_FLIPPED_ALL = TMX_TILE_HORIZONTAL_FLAG | TMX_TILE_VERTICAL_FLAG | TMX_TILE_DIAGONAL_FLAG,
    TMX_TILE_GID_MASK = ~TMX_TILE_FLIPPED_ALL,
};

// A tileset cut from one picture: tiles of tileSize, `margin` pixels from the
// picture's border and `spacing` pixels apart, numbered from firstGid row by row.
struct TMXTilesetInfo {
    std::string name;
    uint32_t firstGid = 1;
    Size tileSize;
    int spacing = 0;
    int margin = 0;
    std::string imageName;    // the picture as the file names it
    // Full path of the picture: beside the file naming it (the map or its .tsx), else
    // through the search paths; "" when missing or outside the search paths.
    std::string imageSource;
    Size imageSize;           // pixels; zero when the file does not say (the texture's size is used)

    // Tiles across the picture (at least 1 once the picture's width is known).
    int columns() const;
    // The tile's rectangle in the picture (pixels, origin at the top-left).
    Rect getRectForGID(uint32_t gid) const;
};

// One tile layer: layerSize tiles, row by row from the top-left, each a global
// id with its flip bits (0: no tile).
struct TMXLayerInfo {
    std::string name;
    Size layerSize;  // tiles
    std::vector<uint32_t> tiles;
    bool visible = true;
    float opacity = 1.0f;  // 0..1
    Vec2 offset;           // pixels, y down as in the file
    ValueMap properties;
};

// What a TMX file (the tile-map editor's XML format) describes, read with
// TinyXML-2: orthogonal maps; tilesets inline or in a .tsx file (found like a
// picture: beside the map, never outside the search paths), each with one
// picture; layers stored as CSV, as plain <tile> elements, or base64 (raw, zlib
// or gzip); the map's own properties. Not read (nothing in the game uses them):
// object groups, image layers, layer groups and the per-tile properties of a
// tileset; a map that has any says so in one log line when it is read.
class TMXMapInfo {
public:
    enum class Orientation { ORTHOGONAL, ISOMETRIC, HEXAGONAL, STAGGERED };

    // A map larger than this many tiles a layer is refused.
    static constexpr uint32_t MAX_LAYER_TILES = 1u << 24;
    // A layer is also refused when its tiles would cost more memory than this once
    // drawn (LAYER_BYTES_PER_TILE a tile: its quad and ids), about 645 000 tiles.
    static constexpr uint64_t MAX_LAYER_BYTES = 64ull << 20;
    static const uint64_t LAYER_BYTES_PER_TILE;

    // False, with a log line naming the file and the reason, when the file is
    // missing or damaged or uses what is not supported.
    bool initWithTMXFile(const std::string& tmxFile);
    // `resourcePath` ("" or ending in '/') is where relative files are looked up.
    bool initWithXML(const std::string& xml, const std::string& resourcePath);

    Orientation orientation = Orientation::ORTHOGONAL;
    Size mapSize;   // tiles
    Size tileSize;  // pixels
    std::vector<TMXTilesetInfo> tilesets;  // by rising firstGid
    std::vector<TMXLayerInfo> layers;      // in drawing order
    ValueMap properties;
    std::string tmxFile;
    std::string resourcePath;

    // The tileset a global id (flip bits allowed) belongs to, or null.
    const TMXTilesetInfo* tilesetForGID(uint32_t gid) const;
};

}  // namespace engine
