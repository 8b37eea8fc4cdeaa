#pragma once
#include "engine/physics/Physics.h"

// World ray cast of the pumpkin cut: keeps the first polygon piece of a dynamic body the
// world reports and ends the cast there (not necessarily the closest one); fixtures of
// other bodies are skipped.
class RayCastClosestCallback : public b2RayCastCallback {
public:
    RayCastClosestCallback() = default;
    ~RayCastClosestCallback() override = default;

    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override;

    bool m_bHit = false;
    b2Vec2 m_point{0.0f, 0.0f};
    b2Vec2 m_normal{0.0f, 0.0f};
    b2Fixture* m_pFixture = nullptr;
};
