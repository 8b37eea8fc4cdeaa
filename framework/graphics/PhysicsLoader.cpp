/*
 * Turns a property list of shapes into Box2D fixture definitions, keeps them by body name and
 * later creates fixtures from them on bodies the caller passes in. addShapesWithFile checks the
 * file and its scale, then readBody builds one definition per body, with pixel lengths already
 * divided into metres. The two addFixtures methods walk the stored list of a name and pass its
 * entries to CreateFixture. Definitions are shared state: a filter written for one body is seen by
 * later calls for that name.
 */
#include "framework/graphics/PhysicsLoader.h"

#include <cmath>
#include <vector>

#include "engine/base/Log.h"
#include "engine/math/Geometry.h"
#include "engine/platform/FileUtils.h"
#include "framework/graphics/BodyDef.h"
#include "framework/graphics/FixtureDef.h"

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

// An absent key reads as a null value: 0, 0.0, false or "".
const Value& valueAt(const ValueMap& map, const char* key) {
    auto it = map.find(key);
    return it == map.end() ? Value::Null : it->second;
}

// Null stands for both an absent key and a value of another type, so callers need one check. The
// result points into `map` and is good only while that map lives.
const ValueMap* mapAt(const ValueMap& map, const char* key) {
    auto it = map.find(key);
    return (it != map.end() && it->second.getType() == Value::Type::MAP) ? &it->second.asValueMap() : nullptr;
}

// An empty array still gives a non-null pointer; readBody relies on this to tell "empty" from
// "absent".
const ValueVector* vectorAt(const ValueMap& map, const char* key) {
    auto it = map.find(key);
    return (it != map.end() && it->second.getType() == Value::Type::VECTOR) ? &it->second.asValueVector() : nullptr;
}

// The material, filter and callback value that every fixture of one entry shares.
struct FixtureValues {
    // Its shape stays unset here; makeFixtureDef fills it in on a copy.
    b2FixtureDef fixture;
    int32_t callbackValue = 0;
};

// Absent keys give zeros, not Box2D's defaults: without "filter_maskBits" the mask is 0, which
// matches no category. The casts keep the low 16 bits, so -1 and 65535 both become the mask
// 0xFFFF.
FixtureValues readFixtureValues(const ValueMap& entry) {
    FixtureValues v;
    v.fixture.filter.categoryBits = static_cast<uint16>(valueAt(entry, "filter_categoryBits").asInt());
    v.fixture.filter.maskBits = static_cast<uint16>(valueAt(entry, "filter_maskBits").asInt());
    v.fixture.filter.groupIndex = static_cast<int16>(valueAt(entry, "filter_groupIndex").asInt());
    // Set explicitly: the library's default friction is 0.2, an absent key means 0.
    v.fixture.friction = valueAt(entry, "friction").asFloat();
    v.fixture.density = valueAt(entry, "density").asFloat();
    v.fixture.restitution = valueAt(entry, "restitution").asFloat();
    v.fixture.isSensor = valueAt(entry, "isSensor").asBool();
    v.callbackValue = valueAt(entry, "userdataCbValue").asInt();
    return v;
}

// Copies the shared values so that each shape gets a definition of its own. The callback value is
// kept beside the Box2D definition, and the fixture's own user data stays 0.
std::unique_ptr<FixtureDef> makeFixtureDef(const FixtureValues& values, b2Shape* shape) {
    auto def = std::make_unique<FixtureDef>();
    def->fixture = values.fixture;
    def->fixture.shape = shape;
    def->fixture.userData.pointer = 0;
    def->callbackValue = values.callbackValue;
    return def;
}

}  // namespace

PhysicsLoader* PhysicsLoader::getInstance() {
    static PhysicsLoader instance;
    return &instance;
}

// Constructor and destructor are defined here because the header only forward-declares BodyDef,
// and destroying the map's unique_ptr values needs the complete type.
PhysicsLoader::PhysicsLoader() = default;

PhysicsLoader::~PhysicsLoader() = default;

// Pointers obtained from getBodyDef dangle after this. `ptmRatio` keeps its last value, and
// fixtures already made stay, since Box2D clones the shape when it creates a fixture.
void PhysicsLoader::reset() { bodyDefs.clear(); }

// Every check that can return false comes before the first change to a member, so a refused file
// leaves the loader as it was. After that, bad bodies, fixtures or polygons are skipped one by one
// and the result is still true.
bool PhysicsLoader::addShapesWithFile(const std::string& path) {
    const std::string fullPath = engine::FileUtils::getInstance()->fullPathForFilename(path);
    if (fullPath.empty()) {
        KIVLOG("%s: %s %s", "PhysicsLoader::addShapesWithFile", "file not found", path.c_str());
        return false;
    }
    // `metadata`, `bodies` and the references used while reading point into this local, so it has
    // to outlive the loop below.
    const ValueMap dict = engine::FileUtils::getInstance()->getValueMapFromFile(fullPath);
    const ValueMap* metadata = mapAt(dict, "metadata");
    const ValueMap* bodies = mapAt(dict, "bodies");
    if (!metadata || !bodies) {
        KIVLOG("%s: %s %s", "PhysicsLoader::addShapesWithFile", "no \"metadata\" or \"bodies\" in", path.c_str());
        return false;
    }
    // "format" is read and ignored: any value, or none, is accepted.
    const float ratio = valueAt(*metadata, "ptm_ratio").asFloat();
    // The negated comparison also refuses NaN. An infinite ratio would shrink every coordinate to
    // 0.
    if (!(ratio > 0.0f) || !std::isfinite(ratio)) {
        KIVLOG("%s: %s %g in %s", "PhysicsLoader::addShapesWithFile", "refused ptm_ratio", ratio, path.c_str());
        return false;
    }
    // Bodies loaded from earlier files are unaffected, because their lengths were divided by their
    // own file's ratio when read.
    ptmRatio = ratio;

    for (const auto& entry : *bodies) {
        if (entry.second.getType() != Value::Type::MAP) {
            KIVLOG("%s: %s %s in %s", "PhysicsLoader::addShapesWithFile", "body is not a dictionary",
                   entry.first.c_str(), path.c_str());
            continue;
        }
        // A null result leaves an earlier definition of the same name in place.
        std::unique_ptr<BodyDef> body = readBody(entry.first, entry.second.asValueMap(), ratio);
        // A later body of the same name replaces the earlier one; fixtures made from it stay.
        if (body) bodyDefs[entry.first] = std::move(body);
    }
    return true;
}

// Gives null only for a missing or empty "fixtures" array. If each fixture is skipped or refused,
// the body is still returned, with no fixtures.
std::unique_ptr<BodyDef> PhysicsLoader::readBody(const std::string& name, const ValueMap& body, float ratio) const {
    const ValueVector* fixtures = vectorAt(body, "fixtures");
    if (!fixtures) {
        KIVLOG("%s: %s %s", "PhysicsLoader::addShapesWithFile", "no \"fixtures\" in body", name.c_str());
        return nullptr;
    }
    // A body with an empty "fixtures" array is not registered.
    if (fixtures->empty()) return nullptr;

    auto def = std::make_unique<BodyDef>();
    // The anchor is stored as written, not divided by `ratio` like the shape coordinates.
    def->anchorPoint = engine::PointFromString(valueAt(body, "anchorpoint").asString());

    for (const Value& item : *fixtures) {
        if (item.getType() != Value::Type::MAP) {
            KIVLOG("%s: %s %s", "PhysicsLoader::addShapesWithFile", "fixture is not a dictionary in body",
                   name.c_str());
            continue;
        }
        const ValueMap& entry = item.asValueMap();
        // Read once per entry: a POLYGON entry with three accepted polygons gives three fixtures
        // with the same material, filter and callback value.
        const FixtureValues values = readFixtureValues(entry);
        const std::string type = valueAt(entry, "fixture_type").asString();

        if (type == "POLYGON") {
            const ValueVector* polygons = vectorAt(entry, "polygons");
            if (!polygons) {
                KIVLOG("%s: %s %s", "PhysicsLoader::addShapesWithFile", "no \"polygons\" in body", name.c_str());
                continue;
            }
            for (const Value& polygon : *polygons) {
                const ValueVector& points = polygon.asValueVector();
                std::vector<b2Vec2> vertices;
                // A value that is no array, or has too many points, leaves `vertices` empty, so it
                // ends in the same refusal and log line as a degenerate polygon.
                if (polygon.getType() == Value::Type::VECTOR && points.size() <= b2_maxPolygonVertices) {
                    for (const Value& p : points) {
                        const engine::Vec2 v = engine::PointFromString(p.asString());
                        // With a ratio of 32, the point (64, 16) becomes (2, 0.5) metres.
                        vertices.emplace_back(v.x / ratio, v.y / ratio);
                    }
                }
                // Checked before the shape is allocated, so a refused polygon has nothing to free.
                if (!engine::physics::isValidPolygon(vertices.data(), static_cast<int32>(vertices.size()))) {
                    KIVLOG("%s: %s (%zu points) in body %s", "PhysicsLoader::addShapesWithFile",
                           "polygon refused: it needs 3 to 8 points and an area", points.size(), name.c_str());
                    continue;
                }
                auto* shape = new b2PolygonShape();
                // The skin radius stays the library's polygon radius (0.01 m).
                engine::physics::setPolygon(*shape, vertices.data(), static_cast<int32>(vertices.size()));
                def->append(makeFixtureDef(values, shape));
            }
        } else if (type == "CIRCLE") {
            const ValueMap* circle = mapAt(entry, "circle");
            if (!circle) {
                KIVLOG("%s: %s %s", "PhysicsLoader::addShapesWithFile", "no \"circle\" in body", name.c_str());
                continue;
            }
            auto* shape = new b2CircleShape();
            // Radius and centre need the same division as polygon points, or circles would not
            // line up with them.
            shape->m_radius = valueAt(*circle, "radius").asFloat() / ratio;
            const engine::Vec2 centre = engine::PointFromString(valueAt(*circle, "position").asString());
            shape->m_p.Set(centre.x / ratio, centre.y / ratio);
            def->append(makeFixtureDef(values, shape));
        }
        // Any other type gives no fixture; the body is registered all the same.
    }
    return def;
}

// The group index arrives unsigned and is turned into Box2D's signed one: 65535 becomes -1, and
// fixtures sharing a negative group do not collide.
void PhysicsLoader::addFixturesToBody(b2Body* body, const std::string& name, uint16_t categoryBits,
                                      uint16_t maskBits, uint16_t groupIndex) {
    auto it = bodyDefs.find(name);
    if (it == bodyDefs.end() || !body) {
        // A null body is the reported cause even when the name is unknown too.
        KIVLOG("%s: %s %s", "PhysicsLoader::addFixturesToBody", body ? "unknown body" : "no body for",
               name.c_str());
        return;
    }
    for (FixtureDef* f = it->second->fixtures.get(); f; f = f->next.get()) {
        f->fixture.filter.categoryBits = categoryBits;
        f->fixture.filter.maskBits = maskBits;
        f->fixture.filter.groupIndex = static_cast<int16>(groupIndex);
        // CreateFixture clones the shape, so one stored definition can serve many bodies.
        body->CreateFixture(&f->fixture);
    }
}

// The filter is the one from the file until addFixturesToBody is called for this name; from then
// on it is the one last written there.
void PhysicsLoader::addFixturesToBodyWithFilter(b2Body* body, const std::string& name) {
    auto it = bodyDefs.find(name);
    if (it == bodyDefs.end() || !body) {
        KIVLOG("%s: %s %s", "PhysicsLoader::addFixturesToBodyWithFilter", body ? "unknown body" : "no body for",
               name.c_str());
        return;
    }
    for (FixtureDef* f = it->second->fixtures.get(); f; f = f->next.get()) body->CreateFixture(&f->fixture);
}

engine::Vec2 PhysicsLoader::getAnchorPointForShape(const std::string& name) const {
    auto it = bodyDefs.find(name);
    if (it == bodyDefs.end()) {
        KIVLOG("%s: %s %s", "PhysicsLoader::getAnchorPointForShape", "unknown body", name.c_str());
        return engine::Vec2(0.0f, 0.0f);
    }
    return it->second->anchorPoint;
}

// The loader keeps ownership; the pointer is good until reset or until a later file replaces the
// name. Unlike the other lookups, a miss is not logged.
const BodyDef* PhysicsLoader::getBodyDef(const std::string& name) const {
    auto it = bodyDefs.find(name);
    return it == bodyDefs.end() ? nullptr : it->second.get();
}
