/*
 * Loads a model into meshes and draws it with triangles transformed and sorted on the CPU. Loading
 * turns the parts that ObjLoader delivers into Mesh objects; drawing copies the vertices of the
 * visible ones, moves the copies with the given matrix, orders the triangles of all meshes
 * together by depth and queues a command for each run that shares a mesh. The x and y rotations
 * are held apart from the node's own rotation and are folded in when the dirty node matrix is
 * rebuilt. The vertex batches and commands are members, so the pointers given to the renderer
 * outlive the draw call.
 */
#include "engine/3d/Sprite3D.h"

#include <algorithm>
#include <cmath>

#include "engine/2d/WhiteTexture.h"
#include "engine/3d/ObjLoader.h"
#include "engine/base/Log.h"
#include "engine/math/Geometry.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace engine {

namespace {

// Common end of the create functions: a sprite whose init failed loses its only reference here, so
// callers get either an autoreleased sprite or null.
Sprite3D* finish(Sprite3D* s, bool ok) {
    if (ok) {
        s->autorelease();
        return s;
    }
    s->release();
    return nullptr;
}

// Only the four y/z entries are written; the rest keep what Mat4's default constructor gives. A
// positive angle turns +y towards +z.
Mat4 rotationX(float radians) {
    Mat4 r;
    float c = std::cos(radians), s = std::sin(radians);
    r.m[5] = c;
    r.m[6] = s;
    r.m[9] = -s;
    r.m[10] = c;
    return r;
}

// The signs sit the other way round than in rotationX: a positive angle turns +z towards +x.
Mat4 rotationY(float radians) {
    Mat4 r;
    float c = std::cos(radians), s = std::sin(radians);
    r.m[0] = c;
    r.m[2] = -s;
    r.m[8] = s;
    r.m[10] = c;
    return r;
}

}  // namespace

Sprite3D* Sprite3D::create() {
    auto* s = new Sprite3D();
    return finish(s, s->init());
}

Sprite3D* Sprite3D::create(const std::string& modelPath) {
    auto* s = new Sprite3D();
    return finish(s, s->initWithFile(modelPath));
}

// A missing picture does not fail the creation: the sprite comes back with the textures its model
// named.
Sprite3D* Sprite3D::create(const std::string& modelPath, const std::string& texturePath) {
    Sprite3D* s = create(modelPath);
    if (s) s->setTexture(texturePath);
    return s;
}

Sprite3D::Sprite3D() = default;

bool Sprite3D::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ZERO);
    return true;
}

// The model is read before _modelPath and _meshes are touched, so a failed load leaves both as
// they were. A picture that cannot be found costs only a warning, and its mesh is still added.
bool Sprite3D::initWithFile(const std::string& modelPath) {
    if (!init()) return false;
    std::vector<ObjLoader::MeshData> parts;
    std::string error;
    if (!ObjLoader::load(modelPath, parts, error)) {
        Log::print(LOG_ERROR, "Sprite3D", "cannot read model %s: %s", modelPath.c_str(), error.c_str());
        return false;
    }
    _modelPath = modelPath;
    _meshes.clear();
    for (const ObjLoader::MeshData& part : parts) {
        Mesh* mesh = Mesh::create(part.name, part.vertices, part.indices);
        if (!part.texturePath.empty()) {
            if (Texture2D* t = TextureCache::getInstance()->addImage(part.texturePath)) mesh->setTexture(t);
            else Log::print(LOG_WARN, "Sprite3D", "%s: picture %s not found", modelPath.c_str(),
                            part.texturePath.c_str());
        }
        _meshes.pushBack(mesh);
    }
    return true;
}

void Sprite3D::setTexture(const std::string& texturePath) {
    Texture2D* t = TextureCache::getInstance()->addImage(texturePath);
    if (!t) {
        Log::print(LOG_WARN, "Sprite3D", "picture %s not found", texturePath.c_str());
        return;
    }
    setTexture(t);
}

// Replaces the texture of the meshes present now. Null is allowed as far as drawing goes, since
// draw then uses the white texture and the mesh shows the plain tint.
void Sprite3D::setTexture(Texture2D* texture) {
    for (Mesh* m : _meshes) m->setTexture(texture);
}

Mesh* Sprite3D::getMeshByIndex(size_t index) const { return index < _meshes.size() ? _meshes.at(index) : nullptr; }

// With duplicate names the first mesh in load order wins.
Mesh* Sprite3D::getMeshByName(const std::string& name) const {
    for (Mesh* m : _meshes)
        if (m->getName() == name) return m;
    return nullptr;
}

// Returns a reference to the one cached box, which the next call resets and fills again; copy it
// to keep it.
const AABB& Sprite3D::getAABB() const {
    _aabb.reset();
    for (Mesh* m : _meshes) {
        if (!m->isVisible()) continue;
        m->calculateAABB();
        _aabb.merge(m->getAABB());
    }
    return _aabb;
}

Rect Sprite3D::getBoundingBox() const {
    // Works on a copy, because transform changes the box in place and _aabb has to stay in model
    // space.
    AABB box = getAABB();
    // With no visible mesh there are no corners to transform, so the result is a zero-sized
    // rectangle at the node's position.
    if (box.isEmpty()) return Rect(_position.x, _position.y, 0, 0);
    box.transform(getNodeToParentTransform());
    return Rect(box._min.x, box._min.y, box._max.x - box._min.x, box._max.y - box._min.y);
}

// The z angle goes to the node's own rotation and is stored as 0 here, so that it is not held
// twice. The x and y angles are unknown to Node, hence the explicit dirty mark.
void Sprite3D::setRotation3D(const Vec3& degrees) {
    _rotation3D = Vec3(degrees.x, degrees.y, 0);
    setRotation(degrees.z);
    markTransformDirty();
}

const Mat4& Sprite3D::getNodeToParentTransform() const {
    // This early return also keeps the x and y rotations from being multiplied a second time onto
    // a matrix that already contains them.
    if (!_transformDirty) return _transform;
    // Called for its effect: it rebuilds _transform from the node's own properties. The product
    // below then turns a vertex about y first, then about x, and applies the node's transform
    // last.
    Node::getNodeToParentTransform();
    if (_rotation3D.x != 0.0f || _rotation3D.y != 0.0f) {
        // Clockwise degrees like the node's own rotation.
        _transform = _transform * rotationX(-degreesToRadians(_rotation3D.x)) *
                     rotationY(-degreesToRadians(_rotation3D.y));
    }
    return _transform;
}

void Sprite3D::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    if (!renderer || _meshes.empty()) return;
    GLProgramState* state = getGLProgramState();
    if (!state) return;
    // The tint is scaled in integers and rounds down: red 200 at opacity 128 gives 200 * 128 / 255
    // = 100. Alpha keeps the opacity itself.
    Color4B c(_displayedColor, _displayedOpacity);
    // Premultiplied: every picture the engine loads is, and the white texel too.
    c.r = static_cast<uint8_t>(c.r * _displayedOpacity / 255);
    c.g = static_cast<uint8_t>(c.g * _displayedOpacity / 255);
    c.b = static_cast<uint8_t>(c.b * _displayedOpacity / 255);

    // Triangles of all visible meshes, far (low z) first.
    struct Tri {
        // Sum of the three corner z values. Dividing by 3 would not change the order, so it is
        // left out.
        float depth;
        size_t mesh;
        // Position of the triangle's first entry in its mesh's index list.
        size_t first;
    };
    std::vector<Tri> tris;
    // Indexed like _meshes; hidden meshes leave an empty entry, so a mesh index stays valid for
    // both.
    std::vector<std::vector<V3F_C4B_T2F>> world(_meshes.size());
    for (size_t mi = 0; mi < _meshes.size(); ++mi) {
        Mesh* m = _meshes.at(mi);
        if (!m->isVisible()) continue;
        world[mi] = m->getVertices();
        for (V3F_C4B_T2F& v : world[mi]) {
            v.vertices = transform.transformPoint(v.vertices);
            // The tint replaces whatever colour the mesh's vertices carry, in the copy only.
            v.colors = c;
        }
        const std::vector<unsigned short>& idx = m->getIndices();
        // One or two leftover indices are ignored: 7 indices give triangles at 0 and 3. Adding to
        // i instead of subtracting from the size keeps an empty list from wrapping around.
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
            const std::vector<V3F_C4B_T2F>& w = world[mi];
            float z = w[idx[i]].vertices.z + w[idx[i + 1]].vertices.z + w[idx[i + 2]].vertices.z;
            tris.push_back({z, mi, i});
        }
    }
    // Stability keeps triangles of equal depth in mesh order. A flat model facing the viewer thus
    // stays in one run per mesh instead of being split into many batches.
    std::stable_sort(tris.begin(), tris.end(), [](const Tri& a, const Tri& b) { return a.depth < b.depth; });

    // Runs of one mesh become one command (consecutive ones of one picture batch in the renderer).
    _batches.clear();
    // Matches no mesh index, so the first triangle opens a batch.
    size_t last = static_cast<size_t>(-1);
    for (const Tri& t : tris) {
        if (t.mesh != last) {
            Texture2D* tex = _meshes.at(t.mesh)->getTexture();
            _batches.push_back({tex ? tex : whiteTexture(), {}, {}});
            last = t.mesh;
        }
        Batch& b = _batches.back();
        const std::vector<unsigned short>& idx = _meshes.at(t.mesh)->getIndices();
        for (int k = 0; k < 3; ++k) {
            // Corners are copied for each triangle, not shared, so the new index is simply the
            // vertex count so far: 0, 1, 2, then 3, 4, 5.
            b.indices.push_back(static_cast<unsigned short>(b.vertices.size()));
            b.vertices.push_back(world[t.mesh][idx[t.first + static_cast<size_t>(k)]]);
        }
        // Keeps the indices within 16 bits. A batch may grow to 65535 vertices, with 65534 as its
        // highest index; the next triangle then opens a new batch even if its mesh is the same.
        if (b.vertices.size() + 3 > 65535) last = static_cast<size_t>(-1);
    }
    // Grown before any address is taken, because a resize during the loop below could move
    // commands already handed to the renderer. The list never shrinks here; spare commands are
    // just not queued.
    if (_commands.size() < _batches.size()) _commands.resize(_batches.size());
    for (size_t i = 0; i < _batches.size(); ++i) {
        Batch& b = _batches[i];
        TrianglesCommand::Triangles t;
        // Raw pointers into the batch, which hold until the next draw clears _batches.
        t.verts = b.vertices.data();
        t.vertCount = static_cast<int>(b.vertices.size());
        t.indices = b.indices.data();
        t.indexCount = static_cast<int>(b.indices.size());
        // The vertices are already in world space, so the command gets the identity matrix and is
        // told to skip its transform.
        _commands[i].init(_globalZOrder, b.texture, state, _blendFunc, t, Mat4::IDENTITY,
                          TrianglesCommand::FLAG_SKIP_TRANSFORM);
        renderer->addCommand(&_commands[i]);
    }
}

}  // namespace engine
