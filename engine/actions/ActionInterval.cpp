/*
 * Animates one property of a node from a value read at the start. The init functions store the
 * settings, startWithTarget() records the node's present state and derives differences from it,
 * and update() receives the progress, 1 at the end, and computes the value afresh from that
 * record, so rounding does not build up from frame to frame. Starting must therefore come before
 * updating. The relative moves, jumps and curves also compare the node's position with the one
 * they last set, to absorb outside moves; their absolute versions switch this off through
 * _stackable. Copies are built from the settings, not from the progress made.
 */
#include "engine/actions/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/2d/Node.h"
#include "engine/actions/ActionCreate.h"
#include "engine/actions/TweenFunction.h"

namespace engine {

namespace {

uint8_t clampByte(float v) {
    return static_cast<uint8_t>(std::lround(std::max(0.0f, std::min(255.0f, v))));
}

// Signed difference in (-180, 180] that turns `from` onto `to`.
float shortestTurn(float from, float to) {
    // fmod keeps the sign of the difference, so the result lies strictly between -360 and 360 and
    // one correction is enough. From 350 to 10 the difference is -340, which becomes 20; from 10
    // to 350 it is 340, which becomes -20. A half turn either way comes out as 180.
    float diff = std::fmod(to - from, 360.0f);
    if (diff > 180.0f) diff -= 360.0f;
    if (diff <= -180.0f) diff += 360.0f;
    return diff;
}

// Equal angles go through the plain rotation setter; different ones are set per axis.
void setRotations(Node* target, float x, float y) {
    if (x == y) {
        target->setRotation(x);
    } else {
        target->setRotationSkewX(x);
        target->setRotationSkewY(y);
    }
}

}  // namespace

// ---- DelayTime ----

DelayTime* DelayTime::create(float duration) {
    auto* a = new DelayTime();
    return finishCreate(a, a->initWithDuration(duration));
}

// Leaves the target alone; the action matters only for the time its duration takes up.
void DelayTime::update(float) {}

DelayTime* DelayTime::clone() const { return DelayTime::create(_duration); }
DelayTime* DelayTime::reverse() const { return DelayTime::create(_duration); }

// ---- MoveBy / MoveTo ----

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* a = new MoveBy();
    return finishCreate(a, a->initWithDuration(duration, delta));
}

bool MoveBy::initWithDuration(float duration, const Vec2& delta) {
    _positionDelta = delta;
    return ActionInterval::initWithDuration(duration);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Both positions begin equal, so the first update() sees no outside move unless the node was
    // moved after the start.
    _previousPosition = _startPosition = target ? target->getPosition() : Vec2::ZERO;
}

void MoveBy::update(float time) {
    if (!_target) return;
    // Whatever moved the node since the last update is added to the start, which shifts the rest
    // of the path. With a delta of 100 from 0, the node is at 50 halfway; if other code puts it at
    // 60, the start becomes 10 and the move ends at 110. This must come before _previousPosition
    // is overwritten.
    if (_stackable) _startPosition += _target->getPosition() - _previousPosition;
    _previousPosition = _startPosition + _positionDelta * time;
    _target->setPosition(_previousPosition);
}

MoveBy* MoveBy::clone() const { return MoveBy::create(_duration, _positionDelta); }
MoveBy* MoveBy::reverse() const { return MoveBy::create(_duration, -_positionDelta); }

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* a = new MoveTo();
    return finishCreate(a, a->initWithDuration(duration, position));
}

bool MoveTo::initWithDuration(float duration, const Vec2& position) {
    _endPosition = position;
    // With stacking off, a position set by other code is overwritten at the next update. The zero
    // delta passed on is a placeholder until startWithTarget() knows where the node is.
    _stackable = false;
    return MoveBy::initWithDuration(duration, Vec2::ZERO);
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // The base call has to come first, since it records the start position used here. Working the
    // delta out at each start lets the same action run again from another place.
    _positionDelta = _endPosition - _startPosition;
}

void MoveTo::update(float time) {
    // The end is set directly because start plus difference may miss it by a rounding error. Other
    // progress values, including ones beyond 1, are interpolated by the base.
    if (_target && time == 1.0f) _target->setPosition(_endPosition);
    else MoveBy::update(time);
}

MoveTo* MoveTo::clone() const { return MoveTo::create(_duration, _endPosition); }

// A destination does not tell where the move began, so there is nothing to build a reverse from.
// Callers get null and must check for it; the other "To" actions below do the same.
MoveBy* MoveTo::reverse() const {
    Action::reverse();
    return nullptr;
}

// ---- ScaleTo / ScaleBy ----

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* a = new ScaleTo();
    return finishCreate(a, a->initWithDuration(duration, scaleX, scaleY));
}

bool ScaleTo::initWithDuration(float duration, float scaleX, float scaleY) {
    _endScaleX = scaleX;
    _endScaleY = scaleY;
    return ActionInterval::initWithDuration(duration);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startScaleX = target ? target->getScaleX() : 1.0f;
    _startScaleY = target ? target->getScaleY() : 1.0f;
    _deltaX = _endScaleX - _startScaleX;
    _deltaY = _endScaleY - _startScaleY;
    // The final scale is kept apart from the requested one so that ScaleBy can replace it and
    // still have its factors for copying and for the next start.
    _finalX = _endScaleX;
    _finalY = _endScaleY;
}

void ScaleTo::update(float time) {
    if (!_target) return;
    if (time == 1.0f) _target->setScale(_finalX, _finalY);
    else _target->setScale(_startScaleX + _deltaX * time, _startScaleY + _deltaY * time);
}

ScaleTo* ScaleTo::clone() const { return ScaleTo::create(_duration, _endScaleX, _endScaleY); }

ScaleTo* ScaleTo::reverse() const {
    Action::reverse();
    return nullptr;
}

ScaleBy* ScaleBy::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    auto* a = new ScaleBy();
    return finishCreate(a, a->initWithDuration(duration, scaleX, scaleY));
}

// The base records the start scale, but takes the factors for absolute scales, so the final values
// and differences are worked out again. A node at scale 2 with factor 3 ends at 6, a difference of
// 4, where the base had computed 1.
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // Here the end scales are factors.
    _finalX = _startScaleX * _endScaleX;
    _finalY = _startScaleY * _endScaleY;
    _deltaX = _finalX - _startScaleX;
    _deltaY = _finalY - _startScaleY;
}

ScaleBy* ScaleBy::clone() const { return ScaleBy::create(_duration, _endScaleX, _endScaleY); }

// The inverse factor brings the scale back: a factor of 4 is undone by 0.25.
ScaleBy* ScaleBy::reverse() const { return ScaleBy::create(_duration, 1.0f / _endScaleX, 1.0f / _endScaleY); }

// ---- RotateTo / RotateBy ----

RotateTo* RotateTo::create(float duration, float angle) { return create(duration, angle, angle); }

RotateTo* RotateTo::create(float duration, float angleX, float angleY) {
    auto* a = new RotateTo();
    return finishCreate(a, a->initWithDuration(duration, angleX, angleY));
}

bool RotateTo::initWithDuration(float duration, float angleX, float angleY) {
    _dstAngleX = angleX;
    _dstAngleY = angleY;
    return ActionInterval::initWithDuration(duration);
}

// For a node at 350 turning to 10, the difference is 20 and the start becomes -10, so the angle
// runs from -10 up to 10. Starting from 350 instead would end at 370, the same direction but not
// the number asked for.
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    const float fromX = target ? target->getRotationSkewX() : 0.0f;
    const float fromY = target ? target->getRotationSkewY() : 0.0f;
    _diffAngleX = shortestTurn(fromX, _dstAngleX);
    _diffAngleY = shortestTurn(fromY, _dstAngleY);
    // Start from the angle equal (mod 360) to the current one that ends the
    // turn exactly on the destination.
    _startAngleX = _dstAngleX - _diffAngleX;
    _startAngleY = _dstAngleY - _diffAngleY;
}

void RotateTo::update(float time) {
    if (!_target) return;
    if (time == 1.0f) setRotations(_target, _dstAngleX, _dstAngleY);
    else setRotations(_target, _startAngleX + _diffAngleX * time, _startAngleY + _diffAngleY * time);
}

RotateTo* RotateTo::clone() const { return RotateTo::create(_duration, _dstAngleX, _dstAngleY); }

RotateTo* RotateTo::reverse() const {
    Action::reverse();
    return nullptr;
}

RotateBy* RotateBy::create(float duration, float deltaAngle) { return create(duration, deltaAngle, deltaAngle); }

RotateBy* RotateBy::create(float duration, float deltaAngleX, float deltaAngleY) {
    auto* a = new RotateBy();
    return finishCreate(a, a->initWithDuration(duration, deltaAngleX, deltaAngleY));
}

bool RotateBy::initWithDuration(float duration, float deltaAngleX, float deltaAngleY) {
    _deltaAngleX = deltaAngleX;
    _deltaAngleY = deltaAngleY;
    return ActionInterval::initWithDuration(duration);
}

// The angles are recorded as they are and the deltas are not reduced, unlike in RotateTo, so turns
// beyond 360 degrees are carried out in full.
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startAngleX = target ? target->getRotationSkewX() : 0.0f;
    _startAngleY = target ? target->getRotationSkewY() : 0.0f;
}

void RotateBy::update(float time) {
    if (_target) setRotations(_target, _startAngleX + _deltaAngleX * time, _startAngleY + _deltaAngleY * time);
}

RotateBy* RotateBy::clone() const { return RotateBy::create(_duration, _deltaAngleX, _deltaAngleY); }
RotateBy* RotateBy::reverse() const { return RotateBy::create(_duration, -_deltaAngleX, -_deltaAngleY); }

// ---- FadeTo / FadeIn / FadeOut ----

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* a = new FadeTo();
    return finishCreate(a, a->initWithDuration(duration, opacity));
}

bool FadeTo::initWithDuration(float duration, uint8_t opacity) {
    _toOpacity = opacity;
    return ActionInterval::initWithDuration(duration);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Only the start is recorded; the difference is left to update().
    _fromOpacity = target ? target->getOpacity() : 255;
}

void FadeTo::update(float time) {
    // The bytes are promoted to int before the subtraction, so fading down works: from 200 to 50
    // the difference is -150, and halfway the opacity is 125.
    if (_target) _target->setOpacity(clampByte(_fromOpacity + (_toOpacity - _fromOpacity) * time));
}

FadeTo* FadeTo::clone() const { return FadeTo::create(_duration, _toOpacity); }

FadeTo* FadeTo::reverse() const {
    Action::reverse();
    return nullptr;
}

FadeIn* FadeIn::create(float duration) {
    auto* a = new FadeIn();
    return finishCreate(a, a->initWithDuration(duration, 255));
}

// The override keeps the copy a FadeIn; the inherited version would return a FadeTo, whose
// reverse() gives null.
FadeIn* FadeIn::clone() const { return FadeIn::create(_duration); }
// The reverse goes to 0 from whatever opacity the node then has. It does not return to the opacity
// the fade began with: a node that faded in from 100 fades out to 0.
FadeTo* FadeIn::reverse() const { return FadeOut::create(_duration); }

FadeOut* FadeOut::create(float duration) {
    auto* a = new FadeOut();
    return finishCreate(a, a->initWithDuration(duration, 0));
}

FadeOut* FadeOut::clone() const { return FadeOut::create(_duration); }
FadeTo* FadeOut::reverse() const { return FadeIn::create(_duration); }

// ---- TintTo / TintBy ----

TintTo* TintTo::create(float duration, const Color3B& color) {
    auto* a = new TintTo();
    return finishCreate(a, a->initWithDuration(duration, color));
}

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
    return create(duration, Color3B(red, green, blue));
}

bool TintTo::initWithDuration(float duration, const Color3B& color) {
    _to = color;
    return ActionInterval::initWithDuration(duration);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target ? target->getColor() : Color3B::WHITE;
}

void TintTo::update(float time) {
    if (!_target) return;
    // The channels move independently and reach their targets together; a channel that already
    // matches stays as it is.
    _target->setColor(Color3B(clampByte(_from.r + (_to.r - _from.r) * time),
                              clampByte(_from.g + (_to.g - _from.g) * time),
                              clampByte(_from.b + (_to.b - _from.b) * time)));
}

TintTo* TintTo::clone() const { return TintTo::create(_duration, _to); }

TintTo* TintTo::reverse() const {
    Action::reverse();
    return nullptr;
}

TintBy* TintBy::create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
    auto* a = new TintBy();
    return finishCreate(a, a->initWithDuration(duration, deltaRed, deltaGreen, deltaBlue));
}

bool TintBy::initWithDuration(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
    _deltaR = deltaRed;
    _deltaG = deltaGreen;
    _deltaB = deltaBlue;
    return ActionInterval::initWithDuration(duration);
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    const Color3B c = target ? target->getColor() : Color3B::WHITE;
    // The channels are widened to signed 16 bits, the type of the deltas they are added to.
    _fromR = c.r;
    _fromG = c.g;
    _fromB = c.b;
}

void TintBy::update(float time) {
    if (!_target) return;
    // Clamping applies to the value shown, not to the stored start. From 240 with a delta of 40,
    // the channel has reached 255 by progress 0.375 and stays there to the end.
    _target->setColor(Color3B(clampByte(_fromR + _deltaR * time), clampByte(_fromG + _deltaG * time),
                              clampByte(_fromB + _deltaB * time)));
}

TintBy* TintBy::clone() const { return TintBy::create(_duration, _deltaR, _deltaG, _deltaB); }

// Negating a 16-bit value yields an int, hence the casts back to the parameter type.
TintBy* TintBy::reverse() const {
    return TintBy::create(_duration, static_cast<int16_t>(-_deltaR), static_cast<int16_t>(-_deltaG),
                          static_cast<int16_t>(-_deltaB));
}

// ---- JumpBy / JumpTo ----

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    auto* a = new JumpBy();
    return finishCreate(a, a->initWithDuration(duration, delta, height, jumps));
}

bool JumpBy::initWithDuration(float duration, const Vec2& delta, float height, int jumps) {
    _delta = delta;
    _height = height;
    // A negative count becomes zero, and with zero jumps the hop height below is always 0, leaving
    // a straight move.
    _jumps = std::max(0, jumps);
    return ActionInterval::initWithDuration(duration);
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _previousPosition = _startPosition = target ? target->getPosition() : Vec2::ZERO;
}

void JumpBy::update(float time) {
    if (!_target) return;
    // Each hop is a parabola of the given height over its share of the time.
    const float frac = std::fmod(time * static_cast<float>(_jumps), 1.0f);
    // The product 4 * frac * (1 - frac) is 0 at both ends of a hop and 1 in its middle. With 2
    // jumps, progress 0.25 gives a frac of 0.5 and the full height, progress 0.5 is back on the
    // ground, and 0.75 is the second peak. From progress 1 on, the hop is forced to 0.
    const float hop = (time >= 1.0f) ? 0.0f : _height * 4.0f * frac * (1.0f - frac);
    // The hop is part of _previousPosition, so it cancels out here and only outside moves shift
    // the start.
    if (_stackable) _startPosition += _target->getPosition() - _previousPosition;
    _previousPosition = _startPosition + Vec2(_delta.x * time, _delta.y * time + hop);
    _target->setPosition(_previousPosition);
}

JumpBy* JumpBy::clone() const { return JumpBy::create(_duration, _delta, _height, _jumps); }
// Only the travel is negated; the height stays, so the way back hops to the same side.
JumpBy* JumpBy::reverse() const { return JumpBy::create(_duration, -_delta, _height, _jumps); }

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    auto* a = new JumpTo();
    return finishCreate(a, a->initWithDuration(duration, position, height, jumps));
}

bool JumpTo::initWithDuration(float duration, const Vec2& position, float height, int jumps) {
    _endPosition = position;
    _stackable = false;
    return JumpBy::initWithDuration(duration, Vec2::ZERO, height, jumps);
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    // Replaces the placeholder zero delta, using the start position that the base call has just
    // recorded.
    _delta = _endPosition - _startPosition;
}

void JumpTo::update(float time) {
    if (_target && time == 1.0f) _target->setPosition(_endPosition);
    else JumpBy::update(time);
}

JumpTo* JumpTo::clone() const { return JumpTo::create(_duration, _endPosition, _height, _jumps); }

JumpBy* JumpTo::reverse() const {
    Action::reverse();
    return nullptr;
}

// ---- BezierBy / BezierTo ----

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    auto* a = new BezierBy();
    return finishCreate(a, a->initWithDuration(duration, config));
}

bool BezierBy::initWithDuration(float duration, const BezierConfig& config) {
    _config = config;
    return ActionInterval::initWithDuration(duration);
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _previousPosition = _startPosition = target ? target->getPosition() : Vec2::ZERO;
}

void BezierBy::update(float time) {
    if (!_target) return;
    // The first point is 0 because the curve is relative to the start, which is added afterwards.
    const float x = tweenfunc::bezierAt(0.0f, _config.controlPoint_1.x, _config.controlPoint_2.x, _config.endPosition.x, time);
    const float y = tweenfunc::bezierAt(0.0f, _config.controlPoint_1.y, _config.controlPoint_2.y, _config.endPosition.y, time);
    if (_stackable) _startPosition += _target->getPosition() - _previousPosition;
    _previousPosition = _startPosition + Vec2(x, y);
    _target->setPosition(_previousPosition);
}

BezierBy* BezierBy::clone() const { return BezierBy::create(_duration, _config); }

// The old end becomes the origin, so the points are shifted by it and the control points swap
// places. An end of (100, 0) with controls (20, 50) and (80, 50) becomes an end of (-100, 0) with
// controls (-20, 50) and (-80, 50).
BezierBy* BezierBy::reverse() const {
    // The same curve walked backwards, relative to its end.
    BezierConfig r(-_config.endPosition, _config.controlPoint_2 - _config.endPosition,
                   _config.controlPoint_1 - _config.endPosition);
    return BezierBy::create(_duration, r);
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    auto* a = new BezierTo();
    return finishCreate(a, a->initWithDuration(duration, config));
}

bool BezierTo::initWithDuration(float duration, const BezierConfig& config) {
    // The absolute points are kept here untouched, while the inherited _config is rewritten at
    // each start.
    _toConfig = config;
    _stackable = false;
    return BezierBy::initWithDuration(duration, config);
}

void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    // Converts the absolute points to the relative ones that BezierBy::update() expects. For a
    // start at (10, 0), an end of (110, 0) becomes (100, 0). Reading from _toConfig rather than
    // _config keeps a second start from subtracting twice.
    _config.controlPoint_1 = _toConfig.controlPoint_1 - _startPosition;
    _config.controlPoint_2 = _toConfig.controlPoint_2 - _startPosition;
    _config.endPosition = _toConfig.endPosition - _startPosition;
}

void BezierTo::update(float time) {
    if (_target && time == 1.0f) _target->setPosition(_toConfig.endPosition);
    else BezierBy::update(time);
}

// Copies the absolute points, since _config may already be relative to this node's start.
BezierTo* BezierTo::clone() const { return BezierTo::create(_duration, _toConfig); }

BezierBy* BezierTo::reverse() const {
    Action::reverse();
    return nullptr;
}

// ---- Blink ----

Blink* Blink::create(float duration, int times) {
    auto* a = new Blink();
    return finishCreate(a, a->initWithDuration(duration, times));
}

bool Blink::initWithDuration(float duration, int times) {
    _times = std::max(0, times);
    return ActionInterval::initWithDuration(duration);
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _originalVisible = target ? target->isVisible() : true;
}

void Blink::update(float time) {
    // The zero check also protects the division below.
    if (!_target || _times == 0) return;
    // Restores the recorded visibility, which may be hidden, whatever the last blink showed.
    if (time >= 1.0f) {
        _target->setVisible(_originalVisible);
        return;
    }
    const float slice = 1.0f / static_cast<float>(_times);
    const float m = std::fmod(time, slice);
    // With 2 blinks a slice is 0.5: the node is hidden up to progress 0.25, shown until 0.5, then
    // hidden again. During the blinks this also shows a node that was hidden at the start.
    _target->setVisible(m > slice / 2.0f);
}

// Covers an action stopped halfway through a blink, where update() did not reach the end and the
// node could otherwise stay hidden. The visibility is put back before the base version runs.
void Blink::stop() {
    if (_target) _target->setVisible(_originalVisible);
    ActionInterval::stop();
}

Blink* Blink::clone() const { return Blink::create(_duration, _times); }
Blink* Blink::reverse() const { return Blink::create(_duration, _times); }

}  // namespace engine
