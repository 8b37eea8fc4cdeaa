/*
 * Turns a layer's tile ids into textured quads once, at initialisation, and submits them on each
 * draw. Quads are grouped into batches, one per tileset in use, and each batch holds a reference
 * to its texture. The raw ids are kept too, so tiles can still be queried with their flip bits.
 * Rows count downwards from the top in the file while the layer's y axis points up; getPositionAt
 * does that conversion for both building and callers.
 */
#include "engine/2d/TMXLayer.h"

#include <algorithm>
#include <map>

#include "engine/base/Log.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace engine {

namespace {

// 65535 vertices a command, four a tile.
constexpr size_t kTilesPerCommand = 16383;

// The point of the tile's picture (0..1, y down) shown at tile corner (x, y)
// (0..1, y down): the file's flips are applied diagonal first, then
// horizontal, then vertical, so they are undone in the opposite order.
Vec2 sourceCorner(float x, float y, uint32_t flags) {
    // Example with the horizontal and diagonal flags: corner (0, 0) becomes (1, 0), then the swap
    // gives (0, 1), so the tile's top-left shows the bottom-left of its picture, a quarter turn
    // clockwise.
    if (flags & TMX_TILE_VERTICAL_FLAG) y = 1.0f - y;
    if (flags & TMX_TILE_HORIZONTAL_FLAG) x = 1.0f - x;
    if (flags & TMX_TILE_DIAGONAL_FLAG) std::swap(x, y);
    return Vec2(x, y);
}

}  // namespace

TMXLayer* TMXLayer::create(const TMXMapInfo& mapInfo, const TMXLayerInfo& layerInfo) {
    auto* l = new TMXLayer();
    if (l->initWithInfo(mapInfo, layerInfo)) {
        l->autorelease();
        return l;
    }
    l->release();
    return nullptr;
}

TMXLayer::TMXLayer() = default;

TMXLayer::~TMXLayer() {
    for (Batch& b : _batches) safeRelease(b.texture);
}

bool TMXLayer::initWithInfo(const TMXMapInfo& mapInfo, const TMXLayerInfo& info) {
    if (!Node::init()) return false;
    // Lets the method run again on a used layer: the old references are given back before the
    // batches holding them vanish.
    for (Batch& b : _batches) safeRelease(b.texture);
    _batches.clear();
    _layerName = info.name;
    _layerSize = info.layerSize;
    _mapTileSize = mapInfo.tileSize;
    _properties = info.properties;
    _tiles = info.tiles;
    setAnchorPoint(Vec2::ZERO);
    setContentSize(Size(_layerSize.width * _mapTileSize.width, _layerSize.height * _mapTileSize.height));
    // Adding a half rounds to the nearest step, so 0.5 becomes 128. The cast relies on an opacity
    // within 0..1, which the map reader ensures by clamping.
    setOpacity(static_cast<uint8_t>(info.opacity * 255.0f + 0.5f));
    setVisible(info.visible);

    // One batch per tileset picture.
    std::map<const TMXTilesetInfo*, size_t> batchOf;
    const int w = static_cast<int>(_layerSize.width), h = static_cast<int>(_layerSize.height);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Ids are stored row by row from the top. There is no bounds check: _tiles must hold
            // width x height entries, as the map reader verifies.
            uint32_t raw = _tiles[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
            uint32_t gid = raw & TMX_TILE_GID_MASK;
            const TMXTilesetInfo* ts = mapInfo.tilesetForGID(gid);
            // Skips empty cells (id 0) and ids below the first tileset.
            if (!ts) continue;
            // The map stores an index, not a pointer, because _batches may move its elements as it
            // grows. A picture is loaded when its first tile turns up, so a missing picture
            // matters only if the layer uses it.
            auto found = batchOf.find(ts);
            if (found == batchOf.end()) {
                Texture2D* texture =
                    ts->imageSource.empty() ? nullptr : TextureCache::getInstance()->addImage(ts->imageSource);
                if (!texture) {
                    Log::print(LOG_ERROR, "TMXLayer", "layer '%s': tileset picture %s cannot be loaded",
                               _layerName.c_str(), ts->imageName.c_str());
                    // Batches made so far stay in _batches, and the destructor releases their
                    // textures.
                    return false;
                }
                Batch b;
                b.texture = texture;
                // The batch's own reference, matched by the release in the destructor or in a
                // repeated initialisation.
                texture->retain();
                b.premultiplied = texture->hasPremultipliedAlpha();
                b.blend = b.premultiplied ? BlendFunc::ALPHA_PREMULTIPLIED : BlendFunc::ALPHA_NON_PREMULTIPLIED;
                _batches.push_back(std::move(b));
                found = batchOf.emplace(ts, _batches.size() - 1).first;
            }
            Batch& batch = _batches[found->second];
            // A copy, so that a picture size missing from the map can be filled in from the
            // texture without altering the shared map info. getRectForGID needs that size to work
            // out the columns.
            TMXTilesetInfo tileset = *ts;
            if (tileset.imageSize.width <= 0 || tileset.imageSize.height <= 0)
                tileset.imageSize = batch.texture->getContentSizeInPixels();
            Rect r = tileset.getRectForGID(gid);
            float texW = static_cast<float>(batch.texture->getPixelsWide());
            float texH = static_cast<float>(batch.texture->getPixelsHigh());

            Vec2 origin = getPositionAt(Vec2(static_cast<float>(x), static_cast<float>(y)));
            origin.x += info.offset.x;
            // The file's offset points down and the layer's y axis up, hence the subtraction.
            origin.y -= info.offset.y;
            float x1 = origin.x, y1 = origin.y;
            // The quad takes the tileset's tile size, not the map's: a 32 x 64 tile on a 32 x 32
            // grid keeps its bottom-left corner in the cell and reaches one cell higher.
            float x2 = x1 + tileset.tileSize.width, y2 = y1 + tileset.tileSize.height;
            auto tex = [&](float cx, float cy) {
                // Uses the raw id because gid has lost its flip bits. Only texture coordinates
                // change with a flip; the quad stays in place.
                Vec2 s = sourceCorner(cx, cy, raw);
                return Tex2F((r.origin.x + s.x * r.size.width) / texW, (r.origin.y + s.y * r.size.height) / texH);
            };
            V3F_C4B_T2F_Quad q;
            q.tl.vertices = Vec3(x1, y2, 0);
            q.bl.vertices = Vec3(x1, y1, 0);
            q.tr.vertices = Vec3(x2, y2, 0);
            q.br.vertices = Vec3(x2, y1, 0);
            q.tl.texCoords = tex(0, 0);
            q.bl.texCoords = tex(0, 1);
            q.tr.texCoords = tex(1, 0);
            q.br.texCoords = tex(1, 1);
            // Colours are not set here; draw writes them.
            batch.quads.push_back(q);
        }
    }
    return true;
}

Value TMXLayer::getProperty(const std::string& name) const {
    auto it = _properties.find(name);
    return it == _properties.end() ? Value() : it->second;
}

uint32_t TMXLayer::getTileGIDAt(const Vec2& c, uint32_t* flags) const {
    // Cleared first, so that a position outside the layer also reports no flips.
    if (flags) *flags = 0;
    int x = static_cast<int>(c.x), y = static_cast<int>(c.y);
    // The sign is tested on the floats because the cast rounds towards zero and would turn -0.5
    // into column 0.
    if (c.x < 0 || c.y < 0 || x >= static_cast<int>(_layerSize.width) || y >= static_cast<int>(_layerSize.height))
        return 0;
    uint32_t raw = _tiles[static_cast<size_t>(y) * static_cast<size_t>(_layerSize.width) + static_cast<size_t>(x)];
    if (flags) *flags = raw & TMX_TILE_FLIPPED_ALL;
    return raw & TMX_TILE_GID_MASK;
}

Vec2 TMXLayer::getPositionAt(const Vec2& c) const {
    // In a layer 10 rows high with 32-point tiles, row 0 lies at y = 288 and row 9 at y = 0.
    return Vec2(c.x * _mapTileSize.width, (_layerSize.height - 1.0f - c.y) * _mapTileSize.height);
}

size_t TMXLayer::getTileCount() const {
    size_t n = 0;
    for (const Batch& b : _batches) n += b.quads.size();
    return n;
}

void TMXLayer::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    if (!renderer) return;
    GLProgramState* state = getGLProgramState();
    if (!state) return;
    // Counts the commands taken in this call, so those from earlier draws are reused. The renderer
    // receives their addresses, and a deque keeps these valid when emplace_back adds more.
    size_t used = 0;
    for (Batch& b : _batches) {
        if (b.quads.empty()) continue;
        uint8_t a = _displayedOpacity;
        Color4B c(_displayedColor, a);
        // A premultiplied texture needs its tint multiplied by the opacity too: red 200 at opacity
        // 128 becomes 100.
        if (b.premultiplied) {
            c.r = static_cast<uint8_t>(c.r * a / 255);
            c.g = static_cast<uint8_t>(c.g * a / 255);
            c.b = static_cast<uint8_t>(c.b * a / 255);
        }
        // Rewritten on each draw because the displayed colour and opacity may have changed since
        // the last one.
        for (V3F_C4B_T2F_Quad& q : b.quads) q.tl.colors = q.bl.colors = q.tr.colors = q.br.colors = c;
        // A batch of 20000 tiles goes out as two commands, of 16383 and 3617 tiles.
        for (size_t start = 0; start < b.quads.size(); start += kTilesPerCommand) {
            size_t count = std::min(kTilesPerCommand, b.quads.size() - start);
            if (used == _commands.size()) _commands.emplace_back();
            TrianglesCommand& cmd = _commands[used++];
            TrianglesCommand::Triangles t;
            // The quads are handed over as one run of vertices, four per tile starting at tl, with
            // six indices for the two triangles of each tile.
            t.verts = &b.quads[start].tl;
            t.vertCount = static_cast<int>(count * 4);
            t.indices = TrianglesCommand::quadIndices(static_cast<int>(count));
            t.indexCount = static_cast<int>(count * 6);
            cmd.init(_globalZOrder, b.texture, state, b.blend, t, transform);
            renderer->addCommand(&cmd);
        }
    }
}

}  // namespace engine
