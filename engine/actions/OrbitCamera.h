#pragma once
#include "engine/actions/Action.h"
#include "engine/math/Vec3.h"

namespace engine {

// Turns the target in depth as a camera circling it would show it: the eye on a
// sphere about the target's anchor point, looking at it, with the radius, the
// angle Z (from the z axis towards the screen plane) and the angle X (about the
// z axis) each going from its start by its delta; angles in degrees. Angle Z 0
// shows the target face on; with angle X 0, angle Z 90 or -90 shows it edge on,
// turned about its vertical axis. The view is the target's additional transform,
// which stays when the action ends; only the direction of the eye matters.
class OrbitCamera : public ActionInterval {
public:
    static OrbitCamera* create(float duration, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                               float angleX, float deltaAngleX);
    bool initWithDuration(float duration, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                          float angleX, float deltaAngleX);
    void startWithTarget(Node* target) override;
    void update(float time) override;
    OrbitCamera* clone() const override;
    // From the end back to the start.
    OrbitCamera* reverse() const override;

    // The eye at `time` (0..1) of the turn, relative to the anchor point.
    Vec3 eyeAt(float time) const;

protected:
    OrbitCamera() = default;
    void applyView(const Vec3& eye);

    float _radius = 1.0f;
    float _deltaRadius = 0.0f;
    float _angleZ = 0.0f;
    float _deltaAngleZ = 0.0f;
    float _angleX = 0.0f;
    float _deltaAngleX = 0.0f;
};

}  // namespace engine
