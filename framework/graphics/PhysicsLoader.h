#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/base/Value.h"
#include "engine/math/Vec2.h"
#include "engine/physics/Physics.h"

class BodyDef;

// Reads the physics-shape property lists of the mini-games (the shape editor's Box2D export:
// "metadata" with "format" and "ptm_ratio", "bodies" with an anchor point and fixtures) into
// ready fixture definitions in metres, and makes those fixtures on bodies that a scene created.
// One instance for the process; main thread only.
class PhysicsLoader {
public:
    // Made, empty, on the first call; lives for the whole process.
    static PhysicsLoader* getInstance();

    // Destroys every body definition.
    void reset();
    // Adds the bodies of the file (found through the search paths); a body of a name already
    // known replaces the earlier one. False, with a log line and nothing added, when the file
    // cannot be read, lacks "metadata" or "bodies", or its "ptm_ratio" is not above 0. Polygons
    // the library would refuse (outside 3 to 8 points, or without area) are left out with a log line.
    bool addShapesWithFile(const std::string& path);

    // Writes the filter into the stored definitions of the name (it stays there for later calls),
    // then creates their fixtures on `body`. An unknown name or a null body does nothing and logs.
    void addFixturesToBody(b2Body* body, const std::string& name, uint16_t categoryBits, uint16_t maskBits,
                           uint16_t groupIndex);
    // Creates the fixtures from the stored definitions as they stand.
    void addFixturesToBodyWithFilter(b2Body* body, const std::string& name);
    // The editor's anchor point of the body; (0, 0), with a log line, for an unknown name.
    engine::Vec2 getAnchorPointForShape(const std::string& name) const;
    // Pixels per metre of the file read last (0 before any).
    float getPtmRatio() const { return ptmRatio; }

    // The stored definition of the name, or null.
    const BodyDef* getBodyDef(const std::string& name) const;

    ~PhysicsLoader();

private:
    PhysicsLoader();
    PhysicsLoader(const PhysicsLoader&) = delete;
    PhysicsLoader& operator=(const PhysicsLoader&) = delete;

    std::unique_ptr<BodyDef> readBody(const std::string& name, const engine::ValueMap& body, float ratio) const;

    // Body name -> its definition, ordered byte-wise.
    std::map<std::string, std::unique_ptr<BodyDef>> bodyDefs;
    float ptmRatio = 0.0f;
};
