#pragma once
#include <cstdint>

#include "engine/actions/Action.h"
#include "engine/math/Color.h"
#include "engine/math/Vec2.h"

// The interval actions that change one property of the target over time.
// Durations are in seconds; positions in the parent's space (points); angles
// in degrees, clockwise. "By" actions are relative to the value at the start,
// "To" actions reach an absolute value.

namespace engine {

// Waits; changes nothing.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    void update(float time) override;
    DelayTime* clone() const override;
    DelayTime* reverse() const override;

protected:
    DelayTime() = default;
};

// Moves the target by a delta. Relative moves add up: a move made by someone
// else meanwhile (another MoveBy, a setPosition) shifts the rest of the path.
// Subclasses may override update() and read the start position recorded by
// startWithTarget().
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    bool initWithDuration(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float time) override;
    MoveBy* clone() const override;
    MoveBy* reverse() const override;

    const Vec2& getDelta() const { return _positionDelta; }
    const Vec2& getStartPosition() const { return _startPosition; }

protected:
    MoveBy() = default;
    Vec2 _positionDelta;
    Vec2 _startPosition;
    Vec2 _previousPosition;  // where this action last put the target
    bool _stackable = true;  // false: an absolute path (MoveTo)
};

// Moves the target to a position, ending exactly there. Has no reverse.
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    bool initWithDuration(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    void update(float time) override;
    MoveTo* clone() const override;
    MoveBy* reverse() const override;

protected:
    MoveTo() = default;
    Vec2 _endPosition;
};

// Scales the target to a uniform or per-axis scale. Has no reverse.
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool initWithDuration(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float time) override;
    ScaleTo* clone() const override;
    ScaleTo* reverse() const override;

protected:
    ScaleTo() = default;
    float _startScaleX = 1.0f, _startScaleY = 1.0f;
    float _endScaleX = 1.0f, _endScaleY = 1.0f;  // factors for ScaleBy
    float _deltaX = 0.0f, _deltaY = 0.0f;
    float _finalX = 1.0f, _finalY = 1.0f;  // the scales at the end, set exactly
};

// Multiplies the target's scale by a factor.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;

protected:
    ScaleBy() = default;
};

// Turns the target to an angle the shortest way round; it ends exactly on the
// angle asked for. Two angles set the rotation skews separately. No reverse.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float angle);
    static RotateTo* create(float duration, float angleX, float angleY);
    bool initWithDuration(float duration, float angleX, float angleY);
    void startWithTarget(Node* target) override;
    void update(float time) override;
    RotateTo* clone() const override;
    RotateTo* reverse() const override;

protected:
    RotateTo() = default;
    float _dstAngleX = 0.0f, _dstAngleY = 0.0f;
    float _startAngleX = 0.0f, _startAngleY = 0.0f;
    float _diffAngleX = 0.0f, _diffAngleY = 0.0f;
};

// Turns the target by an angle (any size: 720 is two turns).
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float deltaAngle);
    static RotateBy* create(float duration, float deltaAngleX, float deltaAngleY);
    bool initWithDuration(float duration, float deltaAngleX, float deltaAngleY);
    void startWithTarget(Node* target) override;
    void update(float time) override;
    RotateBy* clone() const override;
    RotateBy* reverse() const override;

protected:
    RotateBy() = default;
    float _deltaAngleX = 0.0f, _deltaAngleY = 0.0f;
    float _startAngleX = 0.0f, _startAngleY = 0.0f;
};

// Fades the target from its current opacity to a value (0..255). No reverse.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    bool initWithDuration(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float time) override;
    FadeTo* clone() const override;
    FadeTo* reverse() const override;

protected:
    FadeTo() = default;
    uint8_t _toOpacity = 255;
    uint8_t _fromOpacity = 255;
};

// Fades from the current opacity to 255.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
    FadeTo* reverse() const override;

protected:
    FadeIn() = default;
};

// Fades from the current opacity to 0.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
    FadeTo* reverse() const override;

protected:
    FadeOut() = default;
};

// Tints the target's colour to a value. No reverse.
class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, const Color3B& color);
    static TintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);
    bool initWithDuration(float duration, const Color3B& color);
    void startWithTarget(Node* target) override;
    void update(float time) override;
    TintTo* clone() const override;
    TintTo* reverse() const override;

protected:
    TintTo() = default;
    Color3B _to;
    Color3B _from;
};

// Adds signed amounts to the target's colour channels (clamped to 0..255).
class TintBy : public ActionInterval {
public:
    static TintBy* create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);
    bool initWithDuration(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);
    void startWithTarget(Node* target) override;
    void update(float time) override;
    TintBy* clone() const override;
    TintBy* reverse() const override;

protected:
    TintBy() = default;
    int16_t _deltaR = 0, _deltaG = 0, _deltaB = 0;
    int16_t _fromR = 0, _fromG = 0, _fromB = 0;
};

// Moves the target by a delta in `jumps` parabolic hops of `height` points;
// adds up with other moves as MoveBy does.
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
    bool initWithDuration(float duration, const Vec2& delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float time) override;
    JumpBy* clone() const override;
    JumpBy* reverse() const override;

protected:
    JumpBy() = default;
    Vec2 _startPosition;
    Vec2 _previousPosition;
    bool _stackable = true;
    Vec2 _delta;
    float _height = 0.0f;
    int _jumps = 0;
};

// Jumps to a position, ending exactly there. No reverse.
class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
    bool initWithDuration(float duration, const Vec2& position, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float time) override;
    JumpTo* clone() const override;
    JumpBy* reverse() const override;

protected:
    JumpTo() = default;
    Vec2 _endPosition;
};

// A cubic Bezier path: two control points and an end point (the start is
// where the target is when the action starts).
struct BezierConfig {
    Vec2 endPosition;
    Vec2 controlPoint_1;
    Vec2 controlPoint_2;

    BezierConfig() = default;
    BezierConfig(const Vec2& end, const Vec2& control1, const Vec2& control2)
        : endPosition(end), controlPoint_1(control1), controlPoint_2(control2) {}
};

// Moves along a Bezier path whose points are relative to the start position;
// adds up with other moves as MoveBy does.
class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float duration, const BezierConfig& config);
    bool initWithDuration(float duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    void update(float time) override;
    BezierBy* clone() const override;
    BezierBy* reverse() const override;

protected:
    BezierBy() = default;
    BezierConfig _config;
    Vec2 _startPosition;
    Vec2 _previousPosition;
    bool _stackable = true;
};

// Moves along a Bezier path of absolute points, from wherever the target is,
// ending exactly on the end point. No reverse.
class BezierTo : public BezierBy {
public:
    static BezierTo* create(float duration, const BezierConfig& config);
    bool initWithDuration(float duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    void update(float time) override;
    BezierTo* clone() const override;
    BezierBy* reverse() const override;

protected:
    BezierTo() = default;
    BezierConfig _toConfig;
};

// Blinks the target `times` times over the duration (each blink: hidden for
// the first half of its slice, shown for the second); the visibility it had
// at the start comes back when the action finishes.
class Blink : public ActionInterval {
public:
    static Blink* create(float duration, int times);
    bool initWithDuration(float duration, int times);
    void startWithTarget(Node* target) override;
    void update(float time) override;
    void stop() override;
    Blink* clone() const override;
    Blink* reverse() const override;

protected:
    Blink() = default;
    int _times = 0;
    bool _originalVisible = true;
};

}  // namespace engine
