#pragma once
#include <memory>
#include <string>

#include "engine/2d/Node.h"
#include "engine/base/Ref.h"
#include "engine/math/Vec2.h"
#include "framework/graphics/MulPolygon.h"

// One named outline: its polygons and the position, rotation and scale last applied to them
// while they follow a node.
class PolygonDef {
public:
    // Copies made by PolygonShape::bindShapeToSprite; 0 when a registry is initialised.
    static int copyTimes;

    PolygonDef();
    // Destroys the polygons and the template.
    ~PolygonDef();
    PolygonDef(const PolygonDef&) = delete;
    PolygonDef& operator=(const PolygonDef&) = delete;

    // Adds the polygon at the end of the list.
    void append(std::unique_ptr<MulPolygon> polygon);
    // A definition of `newName` at the initial position, rotation and scale with a copy of the polygons.
    std::unique_ptr<PolygonDef> copyAs(const std::string& newName) const;
    // Whether the outline has ever been bound (it stays so after unbinding or the node's end).
    bool isBound() const { return bound; }

    // The node the outline follows; held weakly, so it reads null once the node is gone.
    engine::WeakPtr<engine::Node> boundNode;
    bool bound = false;
    // World point the polygons were last moved to (centre of the node's world bounding box).
    engine::Vec2 position;
    // Degrees: the negated node rotation last applied.
    float rotation = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    std::string name;
    // In file order: every polygon of every fixture of the body.
    std::unique_ptr<MulPolygon> polygons;
    // The untouched outline as read; only on outlines read from a file, none on copies.
    std::unique_ptr<PolygonDef> templateDef;
};
