/*
 * Draws a picture through a triangle mesh instead of the usual quad. Initialisation sets the
 * sprite's texture, stores the polygon record and derives texture coordinates and content size
 * from it, in that order. Each draw then copies the record's vertices, colours the copy and
 * submits it with the record's indices.
 */
#include "engine/2d/SpritePolygon.h"

#include "engine/2d/Triangulator.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace engine {

SpritePolygon* SpritePolygon::create(const std::string& file, const std::vector<Vec2>& outline, const Rect& rect) {
    auto* s = new SpritePolygon();
    if (s->initWithFile(file, outline, rect)) {
        s->autorelease();
        return s;
    }
    // A failed object was never autoreleased, so the reference from new is given back here.
    s->release();
    return nullptr;
}

SpritePolygon* SpritePolygon::create(Texture2D* texture, const PolygonInfo& info) {
    auto* s = new SpritePolygon();
    if (s->initWithPolygon(texture, info)) {
        s->autorelease();
        return s;
    }
    s->release();
    return nullptr;
}

bool SpritePolygon::initWithFile(const std::string& file, const std::vector<Vec2>& outline, const Rect& rect) {
    Texture2D* texture = file.empty() ? nullptr : TextureCache::getInstance()->addImage(file);
    if (!texture) return false;
    return initWithPolygon(texture, Triangulator::triangulate(outline, rect));
}

bool SpritePolygon::initWithPolygon(Texture2D* texture, const PolygonInfo& info) {
    // The texture must be set first, since calculateUVAndContentSize measures _texture.
    if (!texture || !Sprite::initWithTexture(texture)) return false;
    setPolygonInfo(info);
    calculateUVAndContentSize();
    return true;
}

void SpritePolygon::setPolygonInfo(const PolygonInfo& info) { _polygon = info; }

void SpritePolygon::calculateUVAndContentSize() {
    Size picture = _texture ? _texture->getContentSize() : Size::ZERO;
    if (_polygon.rect.size.width <= 0 || _polygon.rect.size.height <= 0)
        _polygon.rect = Rect(0, 0, picture.width, picture.height);
    // Guards the divisions below; without a picture size the coordinates stay as the record has
    // them. On a 200 x 100 picture the vertex (50, 25) gets u = 0.25 and v = 0.75.
    if (picture.width > 0 && picture.height > 0) {
        for (V3F_C4B_T2F& v : _polygon.verts)
            v.texCoords = Tex2F(v.vertices.x / picture.width, (picture.height - v.vertices.y) / picture.height);
    }
    setContentSize(_polygon.rect.size);
}

void SpritePolygon::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    if (!renderer || _polygon.empty() || _polygon.verts.empty()) return;
    GLProgramState* state = getGLProgramState();
    if (!state) return;
    // Refreshes the quad's colours, from which one corner is taken for the whole polygon.
    updateQuadColor();
    const Color4B c = _quad.tl.colors;
    _drawVerts = _polygon.verts;
    for (V3F_C4B_T2F& v : _drawVerts) v.colors = c;
    TrianglesCommand::Triangles t = _polygon.getTriangles();
    // The coloured copy has the same vertices in the same order, so the record's indices still
    // fit. The command points into _drawVerts, which is a member so that it outlives this call.
    t.verts = _drawVerts.data();
    _trianglesCommand.init(_globalZOrder, drawTexture(), state, _blendFunc, t, transform);
    renderer->addCommand(&_trianglesCommand);
}

}  // namespace engine
