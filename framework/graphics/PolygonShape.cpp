/*
 * Keeps polygon outlines by name, ties them to scene nodes and runs hit tests on their points.
 * addShapesWithFile fills `shapes`, bindShapeToSprite links a node to an outline or to a copy of
 * its template through `bindings`, and once mounted, step moves the points after their nodes.
 * Points are changed in place by the difference from the position, rotation and scale recorded in
 * the PolygonDef, so records and points must change together. The tests see the points as the last
 * update left them. The free functions at the end supply the geometry.
 */
#include "framework/graphics/PolygonShape.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/2d/DrawNode.h"
#include "engine/base/Log.h"
#include "engine/math/Color.h"
#include "engine/math/Geometry.h"
#include "engine/math/Mat4.h"
#include "engine/platform/FileUtils.h"

using engine::Node;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;
using engine::Vec2;

namespace {

// An absolute tolerance, tiny beside pixel-sized coordinates: a single-precision cross product
// there practically passes as zero only when it is exactly 0.
constexpr double kEpsilon = 2.2204e-16;
// Rays tried before a point is given up as outside; each try fails only when the random far
// point is exactly in line with a polygon point, so this is never reached in practice.
constexpr int kMaxRays = 64;

const ValueVector* vectorAt(const ValueMap& map, const char* key) {
    auto it = map.find(key);
    return (it != map.end() && it->second.getType() == Value::Type::VECTOR) ? &it->second.asValueVector() : nullptr;
}

// One polygon of the file as a closed chain of edges; null when it has not 3 to 8 points or no area.
std::unique_ptr<MulPolygon> readPolygon(const Value& polygon) {
    if (polygon.getType() != Value::Type::VECTOR) return nullptr;
    const ValueVector& points = polygon.asValueVector();
    if (points.size() < 3 || points.size() > static_cast<size_t>(MulPolygon::MAX_POINTS)) return nullptr;
    auto poly = std::make_unique<MulPolygon>();
    const int n = static_cast<int>(points.size());
    // Each point also ends the edge before it, and the last edge is closed after the loop: points
    // A, B, C give the edges A-B, B-C, C-A.
    for (int i = 0; i < n; ++i) {
        const Vec2 p = engine::PointFromString(points[i].asString());
        poly->edges[i].start = p;
        poly->edges[i].end = Vec2(0.0f, 0.0f);
        if (i > 0) poly->edges[i - 1].end = p;
    }
    poly->edges[n - 1].end = poly->edges[0].start;
    poly->count = n;
    // Shoelace sum over the edges. The square (0,0), (10,0), (10,10), (0,10) gives 0 + 100 + 100 +
    // 0 = 200, twice its area. The sign follows the winding, hence fabs, and the negated
    // comparison below also refuses NaN.
    double twiceArea = 0.0;
    for (int i = 0; i < n; ++i) {
        const Line& e = poly->edges[i];
        twiceArea += static_cast<double>(e.start.x) * e.end.y - static_cast<double>(e.end.x) * e.start.y;
    }
    if (!(std::fabs(twiceArea) > 1e-9)) return nullptr;
    return poly;
}

// Each corner is stored twice, as the end of one edge and the start of the next, so a triangle
// gives six calls. `f` must give the same result for equal points, or the chain of edges comes
// apart.
template <class F>
void forEachPoint(PolygonDef* def, F&& f) {
    for (MulPolygon* p = def->polygons.get(); p; p = p->next.get()) {
        for (int k = 0; k < p->count; ++k) {
            f(p->edges[k].start);
            f(p->edges[k].end);
        }
    }
}

// The first points (edge starts) of the polygon; returns how many.
int copyPoints(const MulPolygon* p, Vec2* out) {
    // Callers pass arrays of MAX_POINTS entries; the clamp keeps the copy inside them.
    const int n = std::min(p->count, MulPolygon::MAX_POINTS);
    for (int i = 0; i < n; ++i) out[i] = p->edges[i].start;
    return n;
}

}  // namespace

PolygonShape* PolygonShape::s_current = nullptr;

PolygonShape::PolygonShape() = default;

// A registry can be destroyed without reset, and getInstance must not then return a dangling
// pointer. After a reset another registry may be current, so the pointer is cleared only when it
// is this one.
PolygonShape::~PolygonShape() {
    if (s_current == this) s_current = nullptr;
}

PolygonShape* PolygonShape::getInstance() {
    if (!s_current) {
        auto* shape = new PolygonShape();
        // After a failed init nothing is remembered, so the next call tries again.
        if (!shape->init()) {
            shape->release();
            return nullptr;
        }
        s_current = shape;
    }
    return s_current;
}

bool PolygonShape::init() {
    if (!Node::init()) return false;
    PolygonDef::copyTimes = 0;
    return true;
}

// Coordinates stay in pixels; no ratio is read. A bad body, fixture or polygon is skipped and the
// result is still true. Fixtures without "polygons", such as circles, add nothing, and a body left
// with no polygons is still registered as an empty outline.
bool PolygonShape::addShapesWithFile(const std::string& path) {
    const std::string fullPath = engine::FileUtils::getInstance()->fullPathForFilename(path);
    if (fullPath.empty()) {
        KIVLOG("%s: %s %s", "PolygonShape::addShapesWithFile", "file not found", path.c_str());
        return false;
    }
    const ValueMap dict = engine::FileUtils::getInstance()->getValueMapFromFile(fullPath);
    auto bodiesIt = dict.find("bodies");
    if (bodiesIt == dict.end() || bodiesIt->second.getType() != Value::Type::MAP) {
        KIVLOG("%s: %s %s", "PolygonShape::addShapesWithFile", "no \"bodies\" in", path.c_str());
        return false;
    }
    for (const auto& body : bodiesIt->second.asValueMap()) {
        const ValueVector* fixtures =
            body.second.getType() == Value::Type::MAP ? vectorAt(body.second.asValueMap(), "fixtures") : nullptr;
        if (!fixtures) {
            KIVLOG("%s: %s %s", "PolygonShape::addShapesWithFile", "no \"fixtures\" in body", body.first.c_str());
            continue;
        }
        auto def = std::make_unique<PolygonDef>();
        def->name = body.first;
        for (const Value& fixture : *fixtures) {
            const ValueVector* polygons =
                fixture.getType() == Value::Type::MAP ? vectorAt(fixture.asValueMap(), "polygons") : nullptr;
            if (!polygons) {
                KIVLOG("%s: %s %s", "PolygonShape::addShapesWithFile", "no \"polygons\" in a fixture of body",
                       body.first.c_str());
                continue;
            }
            for (const Value& polygon : *polygons) {
                std::unique_ptr<MulPolygon> poly = readPolygon(polygon);
                if (!poly) {
                    KIVLOG("%s: %s %s", "PolygonShape::addShapesWithFile",
                           "polygon refused (it needs 3 to 8 points and an area) in body", body.first.c_str());
                    continue;
                }
                def->append(std::move(poly));
            }
        }
        // Taken after the last append and before any binding, because following a node overwrites
        // the points in `def`.
        def->templateDef = def->copyAs(def->name);
        registerDef(std::move(def));
    }
    return true;
}

void PolygonShape::registerDef(std::unique_ptr<PolygonDef> def) {
    const std::string name = def->name;
    auto it = shapes.find(name);
    if (it == shapes.end()) {
        shapes.emplace(name, std::move(def));
        return;
    }
    // Nodes bound to the replaced outline go on using it.
    if (it->second->isBound()) _replaced.push_back(std::move(it->second));
    // If the old outline was never bound, this destroys it; no binding can refer to it. Pointers
    // got earlier from getPolygon by name then dangle.
    it->second = std::move(def);
}

// The first binding uses the registered outline itself and later ones use copies. In a fresh
// registry, binding "ship" to three nodes gives them "ship", "ship1" and "ship2". The counter is
// shared by all names, so a copy of "rock" made next is "rock3".
bool PolygonShape::bindShapeToSprite(const std::string& name, Node* node) {
    if (!node) {
        KIVLOG("%s: %s %s", "PolygonShape::bindShapeToSprite", "no node for", name.c_str());
        return false;
    }
    auto it = shapes.find(name);
    if (it == shapes.end()) {
        KIVLOG("%s: %s %s", "PolygonShape::bindShapeToSprite", "unknown shape", name.c_str());
        return false;
    }
    PolygonDef* def = it->second.get();
    if (def->isBound()) {
        // The copy comes from the template because the points of the bound outline may already
        // have been moved, turned and scaled with its node.
        const PolygonDef* source = def->templateDef.get();
        if (!source) {
            KIVLOG("%s: %s %s", "PolygonShape::bindShapeToSprite", "a bound copy cannot be copied again:",
                   name.c_str());
            return false;
        }
        ++PolygonDef::copyTimes;
        std::unique_ptr<PolygonDef> copy = source->copyAs(source->name + std::to_string(PolygonDef::copyTimes));
        // Taken before ownership moves to the registry; moving the unique_ptr does not change the
        // object's address.
        def = copy.get();
        registerDef(std::move(copy));
    }
    def->boundNode = node;
    def->bound = true;
    // A node keeps its first binding; an entry left by a destroyed node at this address is replaced.
    auto b = bindings.find(node);
    if (b == bindings.end() || b->second->boundNode.get() != node) bindings[node] = def;
    return true;
}

void PolygonShape::mountNode(Node* parent, bool followNodes, bool debugDraw) {
    // The flags are fixed by the first successful call; a later call changes nothing.
    if (!parent || _mounted) {
        KIVLOG("%s: %s", "PolygonShape::mountNode", parent ? "already mounted" : "no parent");
        return;
    }
    _mounted = true;
    _followNodes = followNodes;
    _debugDraw = debugDraw;
    // Gives up the reference held since getInstance made the registry; from addChild on, the
    // parent keeps it alive. This is why reset releases only a registry that was never mounted.
    autorelease();
    parent->addChild(this);
    engine::DrawNode* draw = engine::DrawNode::create();
    parent->addChild(draw, 1000);
    // Held weakly, as the parent owns the drawing node and may drop it first; step checks for
    // that.
    _drawNode = draw;
    // Scheduled even with both flags off; step then just clears dead bindings.
    schedule([this](float) { step(); }, "step");
}

void PolygonShape::dropDeadBindings() {
    for (auto it = bindings.begin(); it != bindings.end();) {
        // The weak handle reads null once the node is gone, so it no longer equals the key. The
        // key is compared as an address and not dereferenced.
        if (it->second->boundNode.get() != it->first) {
            it = bindings.erase(it);
        } else {
            ++it;
        }
    }
}

PolygonDef* PolygonShape::boundDef(Node* node) {
    auto it = bindings.find(node);
    if (it == bindings.end()) return nullptr;
    // A new node can be given the address of a destroyed one. The weak handle exposes such a stale
    // entry, so the new node does not inherit the old outline.
    if (it->second->boundNode.get() != node) {
        bindings.erase(it);
        return nullptr;
    }
    return it->second;
}

void PolygonShape::step() {
    // Must come first: the follow loop below dereferences the node pointers used as keys.
    dropDeadBindings();
    // Drawing comes before following, so the lines show the points as they were before this step
    // moves them.
    if (_debugDraw) {
        if (engine::DrawNode* draw = _drawNode.get()) {
            draw->clear();
            const engine::Color4F grey(0.5f, 0.5f, 0.5f, 1.0f);
            for (const auto& b : bindings) {
                for (const MulPolygon* p = b.second->polygons.get(); p; p = p->next.get()) {
                    for (int k = 0; k < p->count; ++k) draw->drawLine(p->edges[k].start, p->edges[k].end, grey);
                }
            }
        }
    }
    if (_followNodes) {
        for (const auto& b : bindings) {
            // Position goes first because the other two parts turn and scale about
            // `def->position`, which applyPos sets to the node's current centre.
            applyPos(b.second, b.first);
            applyRotate(b.second, b.first);
            applyScale(b.second, b.first);
        }
    }
}

bool PolygonShape::isPointInPolygon(const Vec2& point, Node* node) {
    PolygonDef* def = boundDef(node);
    if (!def) {
        KIVLOG("%s: %s", "PolygonShape::isPointInPolygon", "node has no shape");
        return false;
    }
    Vec2 points[MulPolygon::MAX_POINTS];
    for (const MulPolygon* p = def->polygons.get(); p; p = p->next.get()) {
        const int n = copyPoints(p, points);
        if (PointInPolygon(point, points, n)) return true;
    }
    return false;
}

// Only corners of the second outline are tested against polygons of the first. If A lies wholly
// inside a larger B, no corner of B is in A and the result is false; with the arguments swapped it
// is true.
bool PolygonShape::isMulPolygonCross(Node* nodeA, Node* nodeB) {
    PolygonDef* a = boundDef(nodeA);
    PolygonDef* b = boundDef(nodeB);
    if (!a || !b) {
        KIVLOG("%s: %s", "PolygonShape::isMulPolygonCross", "node has no shape");
        return false;
    }
    // The scratch arrays are refilled on each call, so the points of `b` are gathered once and not
    // again for each polygon of `a`.
    _crossPoints.clear();
    _crossCounts.clear();
    for (const MulPolygon* p = b->polygons.get(); p; p = p->next.get()) {
        _crossPoints.emplace_back();
        _crossCounts.push_back(copyPoints(p, _crossPoints.back().data()));
    }
    bool hit = false;
    Vec2 points[MulPolygon::MAX_POINTS];
    for (const MulPolygon* p = a->polygons.get(); p; p = p->next.get()) {
        const int n = copyPoints(p, points);
        for (size_t j = 0; j < _crossPoints.size(); ++j) {
            for (int k = 0; k < _crossCounts[j]; ++k) {
                // The loops run on after a hit; that changes the time taken and the rand() values
                // used, not the result.
                if (PointInPolygon(_crossPoints[j][k], points, n)) hit = true;
            }
        }
    }
    return hit;
}

// A node without a binding is ignored, with no log line.
void PolygonShape::destroyShapeData(Node* node) { bindings.erase(node); }

void PolygonShape::reset() {
    // Bindings are plain pointers into `shapes` and `_replaced`, so they go before the outlines
    // they refer to.
    bindings.clear();
    shapes.clear();
    _replaced.clear();
    // A registry that is no longer current has been reset before, so a second call must not
    // release it again. A mounted one stays with its parent, stepping over empty maps, while the
    // next getInstance makes a new registry.
    if (s_current != this) return;
    s_current = nullptr;
    // Never mounted: nothing else holds the registry.
    if (!_mounted) release();
}

PolygonDef* PolygonShape::getPolygon(Node* node) {
    PolygonDef* def = boundDef(node);
    if (!def) KIVLOG("%s: %s", "PolygonShape::getPolygon", "node has no shape");
    return def;
}

PolygonDef* PolygonShape::getPolygon(const std::string& name) {
    auto it = shapes.find(name);
    if (it == shapes.end()) {
        KIVLOG("%s: %s %s", "PolygonShape::getPolygon", "unknown shape", name.c_str());
        return nullptr;
    }
    return it->second.get();
}

// Callers that drive the three parts by hand should call this one first, since the other two pivot
// on the position it records.
void PolygonShape::changePos(Node* node) {
    if (PolygonDef* def = boundDef(node)) {
        applyPos(def, node);
    } else {
        KIVLOG("%s: %s", "PolygonShape::changePos", "node has no shape");
    }
}

void PolygonShape::changeRotate(Node* node) {
    if (PolygonDef* def = boundDef(node)) {
        applyRotate(def, node);
    } else {
        KIVLOG("%s: %s", "PolygonShape::changeRotate", "node has no shape");
    }
}

void PolygonShape::changeScale(Node* node) {
    if (PolygonDef* def = boundDef(node)) {
        applyScale(def, node);
    } else {
        KIVLOG("%s: %s", "PolygonShape::changeScale", "node has no shape");
    }
}

// A new outline lies about (0, 0), so the first call shifts it by the whole centre. With the
// centre at (100, 50), the point (-10, 5) goes to (90, 55); when the centre moves on to (103, 50),
// only the difference of 3 is added.
void PolygonShape::applyPos(PolygonDef* def, Node* node) {
    const engine::Rect box = calculateAABBInWorld(node);
    const Vec2 centre(box.getMidX(), box.getMidY());
    const Vec2 d(centre.x - def->position.x, centre.y - def->position.y);
    def->position = centre;
    forEachPoint(def, [&](Vec2& q) {
        q.x += d.x;
        q.y += d.y;
    });
}

// Turns the points by the change since the last call. When the node goes from 0 to 90 degrees, `r`
// is -90, the sine -1 and the cosine about 0, so a point 10 to the right of the centre ends 10
// below it, with y pointing up.
void PolygonShape::applyRotate(PolygonDef* def, Node* node) {
    const float r = -node->getRotationSkewX();
    const float delta = (r - def->rotation) * 0.017453292f;
    def->rotation = r;
    const float s = static_cast<float>(std::sin(static_cast<double>(delta)));
    const float k = static_cast<float>(std::cos(static_cast<double>(delta)));
    const Vec2 c = def->position;
    forEachPoint(def, [&](Vec2& q) {
        const float dx = q.x - c.x;
        const float dy = q.y - c.y;
        q.x = c.x + (dx * k - dy * s);
        q.y = c.y + (dx * s + dy * k);
    });
}

// Undoes the last scale and applies the new one about the recorded position: going from 2 to 3, an
// offset of 20 becomes 20 / 2 * 3 = 30.
void PolygonShape::applyScale(PolygonDef* def, Node* node) {
    const float sx = node->getScaleX();
    const float sy = node->getScaleY();
    // A scale of 0 cannot be undone incrementally: that axis keeps its last scale until it is non-zero again.
    const bool doX = sx != 0.0f && std::isfinite(sx);
    const bool doY = sy != 0.0f && std::isfinite(sy);
    const Vec2 c = def->position;
    forEachPoint(def, [&](Vec2& q) {
        if (doX) q.x = c.x + (q.x - c.x) / def->scaleX * sx;
        if (doY) q.y = c.y + (q.y - c.y) / def->scaleY * sy;
    });
    // Stored after the loop because the lambda divides by the old value. Both scales start at 1
    // and take only finite non-zero values here, so that divisor is not 0.
    if (doX) def->scaleX = sx;
    if (doY) def->scaleY = sy;
}

// Positive when p2 lies to the left of the direction p0 to p1, with y pointing up: (0,0), (1,0),
// (0,1) gives 1. It is 0 when the three points are in line.
double cross(const Vec2& p0, const Vec2& p1, const Vec2& p2) {
    const float v = (p1.x - p0.x) * (p2.y - p0.y) - (p1.y - p0.y) * (p2.x - p0.x);
    return static_cast<double>(v);
}

// Counts the edges crossed by the segment from `p` to a far point; an odd count means inside. No
// points, or no usable ray within the tries, gives 0.
int PointInPolygon(const Vec2& p, const Vec2* points, int count) {
    if (!points || count <= 0) return 0;
    for (int ray = 0; ray < kMaxRays; ++ray) {
        // rand() + 1000, wrapping in 32 bits without signed overflow.
        const uint32_t r1 = static_cast<uint32_t>(std::rand()) + 1000u;
        const uint32_t r2 = static_cast<uint32_t>(std::rand()) + 1000u;
        const Vec2 far(static_cast<float>(static_cast<int32_t>(r1)), static_cast<float>(static_cast<int32_t>(r2)));
        int crossings = 0;
        bool again = false;
        for (int i = 0; i < count; ++i) {
            const Vec2& a = points[i];
            const Vec2& b = points[(i + 1) % count];
            // On the border means in line with the edge and between its ends on both axes. For p
            // (5,0) on the edge (0,0)-(10,0) the products are -25 and 0, so it counts.
            if (std::fabs(cross(p, a, b)) < kEpsilon && static_cast<double>((a.x - p.x) * (b.x - p.x)) < kEpsilon &&
                static_cast<double>((a.y - p.y) * (b.y - p.y)) < kEpsilon) {
                return 1;  // on the edge
            }
            // A corner on the ray belongs to two edges, and the parity could come out wrong
            // however it was counted.
            if (std::fabs(cross(p, far, a)) < kEpsilon) {
                again = true;  // a point on the ray: try another one
                break;
            }
            // A crossing needs `a` and `b` on opposite sides of the ray, and `p` and `far` on
            // opposite sides of the edge; each product is then negative.
            if (cross(p, a, far) * cross(p, b, far) < -kEpsilon && cross(a, p, b) * cross(a, far, b) < -kEpsilon) {
                ++crossings;
            }
        }
        if (!again) return crossings % 2;
    }
    return 0;
}

engine::Rect calculateAABBInWorld(Node* node) {
    if (!node) return engine::Rect::ZERO;
    const engine::Rect box = node->getBoundingBox();
    Node* parent = node->getParent();
    if (!parent) return box;
    // The bounding box is already in the parent's space, so it takes the parent's transform; the
    // node's own would be applied twice.
    return engine::RectApplyTransform(box, parent->getNodeToWorldTransform());
}

// The ends count as on the segment: there a difference is 0 on each axis, which passes the `<= 0`
// tests.
bool IsOnline(const Vec2& p, const Line& line) {
    const Vec2& s = line.start;
    const Vec2& e = line.end;
    return std::fabs(cross(s, e, p)) < kEpsilon && (p.x - s.x) * (p.x - e.x) <= 0.0f &&
           (p.y - s.y) * (p.y - e.y) <= 0.0f;
}

bool Intersect(const Line& l1, const Line& l2) {
    const Vec2& a = l1.start;
    const Vec2& b = l1.end;
    const Vec2& e = l2.start;
    const Vec2& f = l2.end;
    // The cross products below cannot part segments that lie in one line: for (0,0)-(1,0) and
    // (2,0)-(3,0) all of them are 0. The box test refuses that pair, since 1 is less than 2.
    if (!(std::max(a.x, b.x) >= std::min(e.x, f.x) && std::max(e.x, f.x) >= std::min(a.x, b.x) &&
          std::max(a.y, b.y) >= std::min(e.y, f.y) && std::max(e.y, f.y) >= std::min(a.y, b.y))) {
        return false;
    }
    // The argument order makes the two factors agree in sign when the ends of one segment lie on
    // opposite sides of the other, hence `>= 0`, where isLineCross has `<= 0`. Touching gives 0
    // and counts.
    return cross(e, b, a) * cross(b, f, a) >= 0.0 && cross(a, f, e) * cross(f, b, e) >= 0.0;
}

// Segments in one line give 0 throughout and count as crossing even when they are apart, unlike in
// Intersect.
bool isLineCross(const Line& l1, const Line& l2) {
    const Vec2& a = l1.start;
    const Vec2& b = l1.end;
    const Vec2& e = l2.start;
    const Vec2& f = l2.end;
    return cross(a, b, e) * cross(a, b, f) <= 0.0 && cross(e, f, a) * cross(e, f, b) <= 0.0;
}
