#pragma once
#include <functional>

#include "engine/actions/Action.h"
#include "engine/math/Vec2.h"

namespace engine {

// A node whose picture can be mirrored (sprites implement it); FlipX and
// FlipY act on targets that have it.
class Flippable {
public:
    virtual ~Flippable() = default;
    virtual void setFlippedX(bool flipped) = 0;
    virtual void setFlippedY(bool flipped) = 0;
};

// Makes the target visible.
class Show : public ActionInstant {
public:
    static Show* create();
    void update(float time) override;
    Show* clone() const override;
    ActionInstant* reverse() const override;

protected:
    Show() = default;
};

// Makes the target invisible.
class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(float time) override;
    Hide* clone() const override;
    ActionInstant* reverse() const override;

protected:
    Hide() = default;
};

// Flips the target's visibility.
class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    void update(float time) override;
    ToggleVisibility* clone() const override;
    ToggleVisibility* reverse() const override;

protected:
    ToggleVisibility() = default;
};

// Removes the target from its parent, with or without cleanup (stopping its
// actions and schedules). Later instant steps of the same sequence still run.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    bool init(bool cleanup);
    void update(float time) override;
    RemoveSelf* clone() const override;
    RemoveSelf* reverse() const override;

protected:
    RemoveSelf() = default;
    bool _cleanup = true;
};

// Sets the horizontal flip of a Flippable target.
class FlipX : public ActionInstant {
public:
    static FlipX* create(bool flipped);
    bool initWithFlipX(bool flipped);
    void update(float time) override;
    FlipX* clone() const override;
    FlipX* reverse() const override;

protected:
    FlipX() = default;
    bool _flipped = false;
};

// Sets the vertical flip of a Flippable target.
class FlipY : public ActionInstant {
public:
    static FlipY* create(bool flipped);
    bool initWithFlipY(bool flipped);
    void update(float time) override;
    FlipY* clone() const override;
    FlipY* reverse() const override;

protected:
    FlipY() = default;
    bool _flipped = false;
};

// Puts the target at a position (parent space, points).
class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    bool initWithPosition(const Vec2& position);
    void update(float time) override;
    Place* clone() const override;
    Place* reverse() const override;

protected:
    Place() = default;
    Vec2 _position;
};

// Calls a function. The target and this action stay alive during the call,
// which may remove or release the node and stop any action.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(const std::function<void()>& func);
    bool initWithFunction(const std::function<void()>& func);
    void update(float time) override;
    // Calls the function now.
    virtual void execute();
    CallFunc* clone() const override;
    CallFunc* reverse() const override;

protected:
    CallFunc() = default;
    std::function<void()> _function;
};

// Calls a function with the target node.
class CallFuncN : public CallFunc {
public:
    static CallFuncN* create(const std::function<void(Node*)>& func);
    bool initWithFunction(const std::function<void(Node*)>& func);
    void execute() override;
    CallFuncN* clone() const override;
    CallFuncN* reverse() const override;

protected:
    CallFuncN() = default;
    std::function<void(Node*)> _functionN;
};

}  // namespace engine
