#pragma once
#include "engine/2d/Node.h"
#include "engine/math/Mat4.h"
#include "engine/math/Size.h"
#include "engine/math/Vec3.h"

namespace engine {

// A viewpoint for 3D picking: an eye, a target and an up vector (scene space)
// and a projection. The engine draws through the director's projection; a
// camera made by createDefault() matches the director's default (3D) one, so
// points unprojected through it are where the drawing shows them.
class Camera : public Node {
public:
    enum class Type { PERSPECTIVE, ORTHOGRAPHIC };

    // `fieldOfView` in degrees (vertical), looking from (0, 0, 0) down -z.
    static Camera* createPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane);
    // A `width` x `height` view centred on the eye.
    static Camera* createOrthographic(float width, float height, float nearPlane, float farPlane);
    // The director's default projection of the window: 60 degrees, the eye
    // above the window's centre at height / 1.1566, looking at it.
    static Camera* createDefault();
    // The camera of the scene: its first child camera with the DEFAULT flag,
    // null when it has none.
    static Camera* getDefaultCamera(const Node* scene);

    Type getType() const { return _type; }
    CameraFlag getCameraFlag() const { return _cameraFlag; }
    void setCameraFlag(CameraFlag flag) { _cameraFlag = flag; }

    // The eye (the node's x, y and z position).
    void setPosition3D(const Vec3& eye);
    Vec3 getPosition3D() const;
    void lookAt(const Vec3& target, const Vec3& up = Vec3(0, 1, 0));

    const Mat4& getProjectionMatrix() const { return _projection; }
    Mat4 getViewMatrix() const;
    Mat4 getViewProjectionMatrix() const;

    // A point of the view (x right and y down from the top-left, in the units
    // of `viewport`; z 0 on the near plane, 1 on the far plane) to scene space.
    void unproject(const Size& viewport, const Vec3* src, Vec3* dst) const;
    Vec3 unproject(const Size& viewport, const Vec3& src) const;
    // A scene point to the view (x, y as unproject takes them; z depth 0..1).
    Vec3 project(const Size& viewport, const Vec3& world) const;

protected:
    Camera() = default;

    Type _type = Type::PERSPECTIVE;
    CameraFlag _cameraFlag = CameraFlag::DEFAULT;
    Mat4 _projection;
    Vec3 _target{0, 0, -1};
    Vec3 _up{0, 1, 0};
};

}  // namespace engine
