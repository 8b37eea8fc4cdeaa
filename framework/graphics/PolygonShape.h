#pragma once
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/base/Ref.h"
#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"
#include "framework/graphics/Line.h"
#include "framework/graphics/PolygonDef.h"

namespace engine {
class DrawNode;
}

// Registry of named outlines (lists of polygons of at most 8 points, in pixels about the centre
// of the picture they will follow) read from the physics-shape property lists. Outlines bound to
// nodes follow them in world coordinates once the registry is mounted, and answer touch and
// overlap tests. One current instance; main thread only.
class PolygonShape : public engine::Node {
public:
    // The current registry; made (and initialised) when there is none. Not autoreleased.
    static PolygonShape* getInstance();

    // Registers one outline per body of the file (found through the search paths), replacing an
    // outline of the same name. False, with a log line, when the file cannot be read or has no
    // "bodies". Polygons outside 3 to 8 points, or without area, are left out with a log line.
    bool addShapesWithFile(const std::string& path);
    // Binds the named outline to the node, or a fresh copy of it when the outline was bound before.
    // False, with a log line, for an unknown name, a null node, or a bound copy (it has no template).
    bool bindShapeToSprite(const std::string& name, engine::Node* node);
    // Hands the registry to the parent (once), adds a line-drawing node to the parent at z 1000 and
    // steps every frame under the key "step": following the bound nodes and/or drawing the outlines.
    void mountNode(engine::Node* parent, bool followNodes, bool debugDraw);
    // Whether the world point lies inside or on the border of a polygon of the node's outline.
    bool isPointInPolygon(const engine::Vec2& point, engine::Node* node);
    // Whether a point of `nodeB`'s outline lies inside or on a polygon of `nodeA`'s (not symmetric).
    bool isMulPolygonCross(engine::Node* nodeA, engine::Node* nodeB);
    // Drops the node's binding; the outline stays registered and marked as bound.
    void destroyShapeData(engine::Node* node);
    // Destroys every outline, drops every binding and forgets this registry as the current one.
    void reset();

    // The outline bound to the node / registered under the name; null (with a log line) when none.
    PolygonDef* getPolygon(engine::Node* node);
    PolygonDef* getPolygon(const std::string& name);

    // The three parts of the per-frame follow step for one bound node.
    void changePos(engine::Node* node);
    void changeRotate(engine::Node* node);
    void changeScale(engine::Node* node);

    bool init() override;
    ~PolygonShape() override;

protected:
    PolygonShape();

private:
    void step();
    // The live binding of the node, or null; a binding whose node is gone is dropped here.
    PolygonDef* boundDef(engine::Node* node);
    void dropDeadBindings();
    // Puts `def` under its name; a definition it replaces is kept until reset when it was ever bound.
    void registerDef(std::unique_ptr<PolygonDef> def);
    static void applyPos(PolygonDef* def, engine::Node* node);
    static void applyRotate(PolygonDef* def, engine::Node* node);
    static void applyScale(PolygonDef* def, engine::Node* node);

    // Name -> outline (owned), ordered byte-wise.
    std::map<std::string, std::unique_ptr<PolygonDef>> shapes;
    // Node (by address) -> its outline; owns nothing. Valid while the outline's node handle reads that node.
    std::map<engine::Node*, PolygonDef*> bindings;
    // Outlines taken out of `shapes` while nodes may still be bound to them.
    std::vector<std::unique_ptr<PolygonDef>> _replaced;
    // isMulPolygonCross's copy of the second outline; grows as needed and is kept.
    std::vector<std::array<engine::Vec2, MulPolygon::MAX_POINTS>> _crossPoints;
    std::vector<int> _crossCounts;
    engine::WeakPtr<engine::DrawNode> _drawNode;
    bool _followNodes = false;
    bool _debugDraw = false;
    bool _mounted = false;

    static PolygonShape* s_current;
};

// Geometry helpers on points in pixels.

// (p1 - p0) x (p2 - p0), computed in single precision.
double cross(const engine::Vec2& p0, const engine::Vec2& p1, const engine::Vec2& p2);
// 1 when `p` lies inside or on the border of the polygon of `count` points, else 0 (crossings
// along a ray to a random far point, taken from the process rand()).
int PointInPolygon(const engine::Vec2& p, const engine::Vec2* points, int count);
// The node's bounding box carried into world space (the box itself without a parent).
engine::Rect calculateAABBInWorld(engine::Node* node);
// Whether `p` lies on the segment.
bool IsOnline(const engine::Vec2& p, const Line& line);
// Whether the segments meet (with a bounding-box test first).
bool Intersect(const Line& l1, const Line& l2);
// Whether each segment's line separates the other's ends (no bounding-box test).
bool isLineCross(const Line& l1, const Line& l2);
