/*
 * Copies and advances a touch's world and view positions, with both kept in step so that a delta
 * spans one report.
 */
#include "engine/core/Touch.h"

namespace engine {

// The Ref base is default constructed, not copied; the assignment then copies the touch fields and
// leaves the base alone.
Touch::Touch(const Touch& o) : Ref() { *this = o; }

Touch& Touch::operator=(const Touch& o) {
    _id = o._id;
    _started = o._started;
    _ended = o._ended;
    _point = o._point;
    _prevPoint = o._prevPoint;
    _startPoint = o._startPoint;
    _viewPoint = o._viewPoint;
    _prevViewPoint = o._prevViewPoint;
    _startViewPoint = o._startViewPoint;
    return *this;
}

void Touch::setTouchInfo(int id, const Vec2& world, const Vec2& view) {
    _id = id;
    _started = true;
    _point = _prevPoint = _startPoint = world;
    _viewPoint = _prevViewPoint = _startViewPoint = view;
}

void Touch::moveTo(const Vec2& world, const Vec2& view) {
    _prevPoint = _point;
    _prevViewPoint = _viewPoint;
    _point = world;
    _viewPoint = view;
}

}  // namespace engine
