/*
 * Changes the target in a single step: each update() first runs the ActionInstant version, then
 * sets one property, removes the node or calls a function. The create functions build the object,
 * set its value where it takes one, and hand both the object and the init result to finishCreate.
 * Copies and reverses are built anew from the stored settings and take nothing from the running
 * target. Apart from the callbacks, a null target makes the step do nothing.
 */
#include "engine/actions/ActionInstant.h"

#include "engine/2d/Node.h"
#include "engine/actions/ActionCreate.h"
#include "engine/base/Log.h"

namespace engine {

// ---- Show / Hide / ToggleVisibility ----

Show* Show::create() { return finishCreate(new Show(), true); }

void Show::update(float time) {
    ActionInstant::update(time);
    if (_target) _target->setVisible(true);
}

Show* Show::clone() const { return Show::create(); }
ActionInstant* Show::reverse() const { return Hide::create(); }

Hide* Hide::create() { return finishCreate(new Hide(), true); }

void Hide::update(float time) {
    ActionInstant::update(time);
    if (_target) _target->setVisible(false);
}

Hide* Hide::clone() const { return Hide::create(); }
ActionInstant* Hide::reverse() const { return Show::create(); }

ToggleVisibility* ToggleVisibility::create() { return finishCreate(new ToggleVisibility(), true); }

void ToggleVisibility::update(float time) {
    ActionInstant::update(time);
    if (_target) _target->setVisible(!_target->isVisible());
}

ToggleVisibility* ToggleVisibility::clone() const { return ToggleVisibility::create(); }
// Toggling undoes itself, so the reverse is one more toggle: visible, hidden, visible again.
ToggleVisibility* ToggleVisibility::reverse() const { return ToggleVisibility::create(); }

// ---- RemoveSelf ----

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* a = new RemoveSelf();
    return finishCreate(a, a->init(cleanup));
}

bool RemoveSelf::init(bool cleanup) {
    _cleanup = cleanup;
    return true;
}

void RemoveSelf::update(float time) {
    ActionInstant::update(time);
    // The action manager holds the target for the rest of this step.
    if (_target) _target->removeFromParentAndCleanup(_cleanup);
}

RemoveSelf* RemoveSelf::clone() const { return RemoveSelf::create(_cleanup); }
// The reverse removes the target too; it does not put the node back under its parent.
RemoveSelf* RemoveSelf::reverse() const { return RemoveSelf::create(_cleanup); }

// ---- FlipX / FlipY ----

FlipX* FlipX::create(bool flipped) {
    auto* a = new FlipX();
    return finishCreate(a, a->initWithFlipX(flipped));
}

bool FlipX::initWithFlipX(bool flipped) {
    _flipped = flipped;
    return true;
}

void FlipX::update(float time) {
    ActionInstant::update(time);
    if (!_target) return;
    // The cast finds out at run time whether this node supports mirroring; a target that does not
    // is left unchanged and reported through the log.
    if (auto* f = dynamic_cast<Flippable*>(_target)) f->setFlippedX(_flipped);
    else Log::assertion("FlipX::update", "the target cannot be flipped");
}

FlipX* FlipX::clone() const { return FlipX::create(_flipped); }
// Reversing negates the stored flag and does not look at the target: the reverse of a flip to true
// sets false, even if the picture was already mirrored before the action ran.
FlipX* FlipX::reverse() const { return FlipX::create(!_flipped); }

FlipY* FlipY::create(bool flipped) {
    auto* a = new FlipY();
    return finishCreate(a, a->initWithFlipY(flipped));
}

bool FlipY::initWithFlipY(bool flipped) {
    _flipped = flipped;
    return true;
}

void FlipY::update(float time) {
    ActionInstant::update(time);
    if (!_target) return;
    if (auto* f = dynamic_cast<Flippable*>(_target)) f->setFlippedY(_flipped);
    else Log::assertion("FlipY::update", "the target cannot be flipped");
}

FlipY* FlipY::clone() const { return FlipY::create(_flipped); }
FlipY* FlipY::reverse() const { return FlipY::create(!_flipped); }

// ---- Place ----

Place* Place::create(const Vec2& position) {
    auto* a = new Place();
    return finishCreate(a, a->initWithPosition(position));
}

bool Place::initWithPosition(const Vec2& position) {
    _position = position;
    return true;
}

void Place::update(float time) {
    ActionInstant::update(time);
    if (_target) _target->setPosition(_position);
}

Place* Place::clone() const { return Place::create(_position); }
// The earlier position is not recorded, so the reverse places the target at the same point again.
Place* Place::reverse() const { return Place::create(_position); }

// ---- CallFunc / CallFuncN ----

CallFunc* CallFunc::create(const std::function<void()>& func) {
    auto* a = new CallFunc();
    return finishCreate(a, a->initWithFunction(func));
}

bool CallFunc::initWithFunction(const std::function<void()>& func) {
    _function = func;
    return true;
}

void CallFunc::update(float time) {
    ActionInstant::update(time);
    // The callback may drop the last outside reference to this action.
    RefGuard keepSelf(this);
    // Both guards must be in place before execute(), because the callback may release the node as
    // well, and CallFuncN passes that node on.
    RefGuard keepTarget(_target);
    execute();
}

// This is the step that subclasses replace; update() keeps the guards around whichever version
// runs. An empty function is skipped, since calling an empty std::function throws.
void CallFunc::execute() {
    if (_function) _function();
}

CallFunc* CallFunc::clone() const { return CallFunc::create(_function); }
// A function has no inverse to derive, so a reversed sequence calls the same one.
CallFunc* CallFunc::reverse() const { return CallFunc::create(_function); }

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& func) {
    auto* a = new CallFuncN();
    return finishCreate(a, a->initWithFunction(func));
}

// Fills its own field and leaves the inherited _function empty, which is harmless because the
// override of execute() below reads _functionN alone.
bool CallFuncN::initWithFunction(const std::function<void(Node*)>& func) {
    _functionN = func;
    return true;
}

void CallFuncN::execute() {
    // The node is read at the time of the call, not when the action is created, so one action can
    // serve different targets in turn.
    if (_functionN) _functionN(_target);
}

CallFuncN* CallFuncN::clone() const { return CallFuncN::create(_functionN); }
CallFuncN* CallFuncN::reverse() const { return CallFuncN::create(_functionN); }

}  // namespace engine
