/*
 * Filters what a Box2D world ray cast reports: returning -1 skips the fixture and lets the cast go
 * on, returning 0 ends it at the first one accepted.
 */
#include "scenes/RayCastClosestCallback.h"

float RayCastClosestCallback::ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal,
                                            float fraction) {
    (void)fraction;
    b2Body* body = fixture ? fixture->GetBody() : nullptr;
    if (!body || body->GetType() != b2_dynamicBody) return -1.0f;
    const b2Fixture* first = body->GetFixtureList();
    if (!first || first->GetType() != b2Shape::e_polygon) return -1.0f;
    m_bHit = true;
    m_point = point;
    m_normal = normal;
    m_pFixture = fixture;
    return 0.0f;
}
