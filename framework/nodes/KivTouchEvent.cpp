/*
 * Classifies a touch by its world offset as a directional drag or a click. A drag must pass three
 * tests: far enough along its axis, maxWorldOffset on the other axis below ratioB, and a steep
 * enough ratio between the axes. Click state lives in base.
 */
#include "framework/nodes/KivTouchEvent.h"

#include <cmath>

#include "framework/nodes/KivBase.h"

// A zero cross offset makes the ratio infinite (IEEE rules), so the test passes.
bool KivTouchEvent::ratioX(float ratioA, float ratioB) const {
    // If both offsets are zero the quotient is NaN and the comparison is false.
    return std::fabs(worldOffset.x) / std::fabs(worldOffset.y) > ratioA / ratioB;
}

bool KivTouchEvent::ratioY(float ratioA, float ratioB) const {
    return std::fabs(worldOffset.y) / std::fabs(worldOffset.x) > ratioA / ratioB;
}

// With ratioA 60, ratioB 30 and minDistance 20, an offset of (-50, 10) and a maximum y of 12 pass:
// -50 < -20, 12 < 30 and 5 > 2.
bool KivTouchEvent::isDragOutLeft(float ratioA, float ratioB, float minDistance) const {
    return worldOffset.x < -minDistance && maxWorldOffset.y < ratioB && ratioX(ratioA, ratioB);
}

bool KivTouchEvent::isDragOutRight(float ratioA, float ratioB, float minDistance) const {
    return worldOffset.x > minDistance && maxWorldOffset.y < ratioB && ratioX(ratioA, ratioB);
}

bool KivTouchEvent::isDragOutLeftRight(float ratioA, float ratioB, float minDistance) const {
    return std::fabs(worldOffset.x) > minDistance && maxWorldOffset.y < ratioB && ratioX(ratioA, ratioB);
}

bool KivTouchEvent::isDragOutUp(float ratioA, float ratioB, float minDistance) const {
    return worldOffset.y > minDistance && maxWorldOffset.x < ratioB && ratioY(ratioA, ratioB);
}

bool KivTouchEvent::isDragOutDown(float ratioA, float ratioB, float minDistance) const {
    return worldOffset.y < -minDistance && maxWorldOffset.x < ratioB && ratioY(ratioA, ratioB);
}

bool KivTouchEvent::isDragOutUpDown(float ratioA, float ratioB, float minDistance) const {
    return std::fabs(worldOffset.y) > minDistance && maxWorldOffset.x < ratioB && ratioY(ratioA, ratioB);
}

bool KivTouchEvent::isDragOut(float ratioA, float ratioB, float minDistance) const {
    return isDragOutLeftRight(ratioA, ratioB, minDistance) || isDragOutUpDown(ratioA, ratioB, minDistance);
}

// Without a base the touch is no click, and setIsClick does nothing.
bool KivTouchEvent::isClick() const { return base && base->isClick(); }

void KivTouchEvent::setIsClick(bool click) {
    if (base) base->setIsClick(click);
}
