#pragma once
// The physics library (Box2D 2.4.1) with the few adaptations the game's code is written against.
// The game includes the library through this header only.
#include <box2d/box2d.h>

#include <cstdint>

namespace engine {
namespace physics {

// Pixels per metre of every world of the game.
constexpr float PTM_RATIO = 32.0f;

// User data: one untyped pointer per body or fixture, kept in the library's `pointer` field.
// (b2Body::SetUserData is declared by the library but not defined, so it is never called.)
inline void setUserData(b2BodyDef& def, void* data) { def.userData.pointer = reinterpret_cast<uintptr_t>(data); }
inline void setUserData(b2FixtureDef& def, void* data) { def.userData.pointer = reinterpret_cast<uintptr_t>(data); }
inline void setUserData(b2Body* body, void* data) { body->GetUserData().pointer = reinterpret_cast<uintptr_t>(data); }
inline void setUserData(b2Fixture* fixture, void* data) {
    fixture->GetUserData().pointer = reinterpret_cast<uintptr_t>(data);
}
inline void* getUserData(b2Body* body) { return reinterpret_cast<void*>(body->GetUserData().pointer); }
inline void* getUserData(b2Fixture* fixture) { return reinterpret_cast<void*>(fixture->GetUserData().pointer); }

// An active body is an enabled one in this library.
inline void setActive(b2BodyDef& def, bool active) { def.enabled = active; }
inline void setActive(b2Body* body, bool active) { body->SetEnabled(active); }
inline bool isActive(const b2Body* body) { return body->IsEnabled(); }

// One world step (there are no particle iterations).
inline void step(b2World* world, float timeStep, int32 velocityIterations, int32 positionIterations) {
    world->Step(timeStep, velocityIterations, positionIterations);
}

// Draws the world through the b2Draw set with SetDebugDraw.
inline void drawDebugData(b2World* world) { world->DebugDraw(); }

// An isolated edge that collides on both sides.
inline void setEdge(b2EdgeShape& shape, const b2Vec2& v1, const b2Vec2& v2) { shape.SetTwoSided(v1, v2); }

// Mouse-joint spring from a frequency (Hz) and a damping ratio, as stiffness (N/m) and damping (N*s/m).
// Set both bodies first: the values depend on their masses.
inline void setMouseJointSpring(b2MouseJointDef& def, float frequencyHz, float dampingRatio) {
    b2LinearStiffness(def.stiffness, def.damping, frequencyHz, dampingRatio, def.bodyA, def.bodyB);
}

// A rope between two local anchors: a distance joint that may shorten to nothing and never stretch
// beyond `maxLength` (metres), with no spring.
inline void initRopeJoint(b2DistanceJointDef& def, b2Body* bodyA, b2Body* bodyB, const b2Vec2& localAnchorA,
                          const b2Vec2& localAnchorB, float maxLength) {
    def.bodyA = bodyA;
    def.bodyB = bodyB;
    def.localAnchorA = localAnchorA;
    def.localAnchorB = localAnchorB;
    def.minLength = 0.0f;
    def.maxLength = maxLength;
    def.length = maxLength;
    def.stiffness = 0.0f;
    def.damping = 0.0f;
}

// True when b2PolygonShape::Set accepts the points (in metres) without its assertions firing:
// 3 to b2_maxPolygonVertices points whose convex hull, after the library welds points closer than
// half a linear slop, still has 3 corners and an area above b2_epsilon. Mirrors the library's steps.
inline bool isValidPolygon(const b2Vec2* points, int32 count) {
    if (!points || count < 3 || count > b2_maxPolygonVertices) return false;
    b2Vec2 ps[b2_maxPolygonVertices];
    int32 n = 0;
    const float weld = (0.5f * b2_linearSlop) * (0.5f * b2_linearSlop);
    for (int32 i = 0; i < count; ++i) {
        const b2Vec2 v = points[i];
        if (!v.IsValid()) return false;
        bool unique = true;
        for (int32 j = 0; j < n; ++j) {
            if (b2DistanceSquared(v, ps[j]) < weld) {
                unique = false;
                break;
            }
        }
        if (unique) ps[n++] = v;
    }
    if (n < 3) return false;

    // Gift wrapping from the right-most (then lowest) point, as the library does.
    int32 i0 = 0;
    float x0 = ps[0].x;
    for (int32 i = 1; i < n; ++i) {
        if (ps[i].x > x0 || (ps[i].x == x0 && ps[i].y < ps[i0].y)) {
            i0 = i;
            x0 = ps[i].x;
        }
    }
    int32 hull[b2_maxPolygonVertices];
    int32 m = 0;
    int32 ih = i0;
    for (;;) {
        if (m >= b2_maxPolygonVertices) return false;
        hull[m] = ih;
        int32 ie = 0;
        for (int32 j = 1; j < n; ++j) {
            if (ie == ih) {
                ie = j;
                continue;
            }
            const b2Vec2 r = ps[ie] - ps[hull[m]];
            const b2Vec2 v = ps[j] - ps[hull[m]];
            const float c = b2Cross(r, v);
            if (c < 0.0f) ie = j;
            if (c == 0.0f && v.LengthSquared() > r.LengthSquared()) ie = j;
        }
        ++m;
        ih = ie;
        if (ie == i0) break;
    }
    if (m < 3) return false;

    float area = 0.0f;
    const b2Vec2 s = ps[hull[0]];
    for (int32 i = 0; i < m; ++i) {
        const b2Vec2 e = ps[hull[i]] - s;
        if ((ps[hull[(i + 1) % m]] - ps[hull[i]]).LengthSquared() <= b2_epsilon * b2_epsilon) return false;
        area += 0.5f * b2Cross(e, ps[hull[(i + 1) % m]] - s);
    }
    return area > b2_epsilon;
}

// b2PolygonShape::Set after isValidPolygon; false, and the shape untouched, when it is refused.
inline bool setPolygon(b2PolygonShape& shape, const b2Vec2* points, int32 count) {
    if (!isValidPolygon(points, count)) return false;
    shape.Set(points, count);
    return true;
}

}  // namespace physics
}  // namespace engine
