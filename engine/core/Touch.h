#pragma once
#include "engine/base/Ref.h"
#include "engine/math/Vec2.h"

namespace engine {

// One finger on the screen. Locations are in world (design) coordinates,
// y up; the view locations are in frame pixels, y down. Copyable by value.
class Touch : public Ref {
public:
    Touch() = default;
    Touch(const Touch& o);
    Touch& operator=(const Touch& o);

    int getID() const { return _id; }
    Vec2 getLocation() const { return _point; }
    Vec2 getPreviousLocation() const { return _prevPoint; }
    Vec2 getStartLocation() const { return _startPoint; }
    Vec2 getDelta() const { return _point - _prevPoint; }
    Vec2 getLocationInView() const { return _viewPoint; }
    Vec2 getPreviousLocationInView() const { return _prevViewPoint; }
    Vec2 getStartLocationInView() const { return _startViewPoint; }

    // First report of a finger: start, previous and current are all `world`.
    void setTouchInfo(int id, const Vec2& world, const Vec2& view);
    // A later report: the current location becomes the previous one.
    void moveTo(const Vec2& world, const Vec2& view);
    // Set when the finger is lifted or cancelled: the touch is over, even for
    // a dispatch of it still under way.
    void setEnded() { _ended = true; }
    bool isEnded() const { return _ended; }

private:
    int _id = 0;
    bool _started = false;
    bool _ended = false;
    Vec2 _point, _prevPoint, _startPoint;
    Vec2 _viewPoint, _prevViewPoint, _startViewPoint;
};

}  // namespace engine
