/*
 * Gives an engine node touch input, press effects, fades, saved state, following of other nodes,
 * and cloning. It is meant to be inherited beside a Node class, and nodeInstance() finds that node
 * by a cross cast. Settings and callbacks switch on flags, the flags decide which listeners are
 * registered on entering the scene, and the listeners drive one touch from touchBegan through
 * touchMoved to touchEnded, with a second finger handled by the touches... methods. The start
 * points, previous points and flags set in touchBegan are shared by all those steps, and one
 * static touch id links every instance. The scheduler and the listeners hold callbacks to this
 * object, so the destructor withdraws them.
 */
#include "framework/nodes/KivBase.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/2d/LayerColor.h"
#include "engine/2d/Node.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Touch.h"
#include "engine/platform/GLView.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "framework/bridge/KivUtils.h"
#include "framework/graphics/KivSpriteShaderGray.h"
#include "framework/nodes/KivActionSetEnabled.h"

using engine::Color3B;
using engine::Node;
using engine::Rect;
using engine::RefGuard;
using engine::Touch;
using engine::Vec2;

// Id of the touch last claimed by an instance, -1 when free. touchBegan sets it, and touchEnded,
// resetVariable or a refused touchBegan gives it back. While it is set, nodes whose
// getTouchOneNodeOnce() is true refuse touches with another id.
int KivBase::globalMovingTouchId = -1;
// Appended to the schedule key in endThisTouch, so two deferred ends never share one key.
int KivBase::s_endTouchCounter = 0;

namespace {

// Click threshold: a touch stays a click while it is within this many world points of its start.
constexpr float kClickSlop = 15.0f;
// A drag step larger than this (world points) sets the drag direction.
constexpr float kDirectionStep = 20.0f;
// Degrees per radian as the rotation gesture has always used it.
constexpr double kDegreesPerRadian = 57.29578;

// The children of `node`, copied so callbacks may change the tree.
engine::Vector<Node*> childrenOf(Node* node) { return node ? node->getChildren() : engine::Vector<Node*>(); }

// A parentless node has no parent space, so the world point stands in for it.
Vec2 toParentSpace(const Node* node, const Vec2& world) {
    const Node* parent = node->getParent();
    return parent ? parent->convertToNodeSpace(world) : world;
}

// A node's position is given in its parent's space, so the parent converts it, not the node
// itself.
Vec2 worldPositionOf(const Node* node) {
    const Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

// In these three helpers null stands for the world itself: scale 1 and rotation 0 leave the
// divisions and subtractions of their callers unchanged.
Vec2 worldScaleOf(const Node* node) { return node ? KivUtils::getNodeToWorldScale(node) : Vec2(1, 1); }
float worldRotationOf(const Node* node) { return node ? KivUtils::getNodeToWorldRotation(node) : 0.0f; }
Vec2 worldRotationXYOf(const Node* node) { return node ? KivUtils::getNodeToWorldRotationXY(node) : Vec2::ZERO; }

// Limits the size of a value and keeps its sign, so a mirrored node stays mirrored while zooming:
// -0.2 with limits 0.5 and 3 becomes -0.5. Zero counts as positive and becomes minAbs.
float clampAbs(float value, float minAbs, float maxAbs) {
    float sign = value < 0 ? -1.0f : 1.0f;
    if (std::fabs(value) < minAbs) value = sign * minAbs;
    if (std::fabs(value) > maxAbs) value = sign * maxAbs;
    return value;
}

// Opacity target of a fade: -1 the current opacity, -2 `saved`, another
// negative value that value as a byte; for negative values the node starts at 0.
uint8_t fadeTarget(Node* node, int opacity, uint8_t saved) {
    // With an explicit target the node keeps its present opacity, and the fade starts from there.
    if (opacity >= 0) return static_cast<uint8_t>(opacity);
    // The current opacity has to be read before the node is set to 0 below, otherwise -1 would
    // fade to 0. As a byte, -3 becomes 253.
    uint8_t target = opacity == -1 ? node->getOpacity() : opacity == -2 ? saved : static_cast<uint8_t>(opacity);
    node->setOpacity(0);
    return target;
}

// Wait, then show (or a zero wait), then fade to `target`.
void runFade(Node* node, float duration, uint8_t target, float delay, bool show) {
    // A zero wait fills the middle slot when nothing is to be shown, so both cases share one
    // sequence. The casts give the two branches a common type, which the conditional operator
    // needs.
    engine::FiniteTimeAction* middle = show ? static_cast<engine::FiniteTimeAction*>(engine::Show::create())
                                            : static_cast<engine::FiniteTimeAction*>(engine::DelayTime::create(0));
    node->runAction(engine::Sequence::create(engine::DelayTime::create(delay), middle,
                                             engine::FadeTo::create(duration, target)));
}

// Hide runs last, so the node stays drawn until its fade has finished.
void runFadeOut(Node* node, float duration, float delay, bool hide) {
    if (hide)
        node->runAction(engine::Sequence::create(engine::DelayTime::create(delay), engine::FadeOut::create(duration),
                                                 engine::Hide::create()));
    else
        node->runAction(
            engine::Sequence::create(engine::DelayTime::create(delay), engine::FadeOut::create(duration)));
}

// The lambda holds its own copy of the callback, because the action runs long after the caller's
// reference may be gone. An empty callback makes the action do nothing.
engine::CallFunc* callOf(const std::function<void()>& callback) {
    return engine::CallFunc::create([callback]() {
        if (callback) callback();
    });
}

// Grey mode's program: the shared grey program (a state of the node's own),
// or the engine's standard picture program state, whatever the node had before.
void setNodeGray(Node* node, bool gray) {
    if (gray) node->setGLProgram(KivSpriteShaderGray::getShader());
    else
        node->setGLProgramState(engine::GLProgramState::getOrCreateWithGLProgramName(
            engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
}

// A copy of a plain engine child, by kind; null for kinds that are not copied.
Node* copyPlainNode(Node* child) {
    // The gradient test comes before the plain colour test, so that a gradient layer which also
    // passes as a LayerColor still gets its two colours and its vector copied.
    Node* copy = nullptr;
    if (auto* sprite = dynamic_cast<engine::Sprite*>(child)) {
        // Keeps the texture rectangle, so a frame of an atlas stays that frame.
        engine::Sprite* s = sprite->getTexture() ? engine::Sprite::createWithSpriteFrame(sprite->getSpriteFrame())
                                                 : engine::Sprite::create();
        // Creation from a sprite frame can fail, and the null then falls through to the check
        // after the chain.
        if (s) s->setBlendFunc(sprite->getBlendFunc());
        copy = s;
    } else if (auto* gradient = dynamic_cast<engine::LayerGradient*>(child)) {
        engine::LayerGradient* g = engine::LayerGradient::create();
        g->setContentSize(gradient->getContentSize());
        g->setStartColor(gradient->getStartColor());
        g->setStartOpacity(gradient->getStartOpacity());
        g->setEndColor(gradient->getEndColor());
        g->setEndOpacity(gradient->getEndOpacity());
        g->setVector(gradient->getVector());
        copy = g;
    } else if (auto* layerColor = dynamic_cast<engine::LayerColor*>(child)) {
        engine::LayerColor* l = engine::LayerColor::create();
        l->setContentSize(layerColor->getContentSize());
        l->setColor(layerColor->getColor());
        l->setOpacity(layerColor->getOpacity());
        copy = l;
    } else if (auto* nine = dynamic_cast<engine::Scale9Sprite*>(child)) {
        engine::Scale9Sprite* n = engine::Scale9Sprite::create();
        if (nine->getSprite()) n->initWithSprite(nine->getSprite(), Rect::ZERO, nine->getCapInsets());
        n->setContentSize(nine->getContentSize());
        n->setScale9Enabled(nine->isScale9Enabled());
        copy = n;
    }
    // Null tells cloneSubNodes to leave this child out. For the kinds that are copied, only the
    // node itself is taken over, not its children.
    if (!copy) return nullptr;
    copy->setPosition(child->getPosition());
    copy->setScale(child->getScale());
    copy->setRotationSkewX(child->getRotationSkewX());
    copy->setRotationSkewY(child->getRotationSkewY());
    copy->setVisible(child->isVisible());
    copy->setAnchorPoint(child->getAnchorPoint());
    return copy;
}

}  // namespace

// ---------------------------------------------------------------- identity

KivBase::KivBase() = default;

KivBase::~KivBase() {
    // The node part is still alive here (it is destroyed after this part);
    // it is known only when something was scheduled or registered through it.
    if (_node) {
        // The follow update and the deferred end of a touch are scheduled with this object as
        // target and capture it, so they must be withdrawn before it is gone.
        if (engine::Scheduler* scheduler = _node->getScheduler()) scheduler->unscheduleAllForTarget(this);
        _following = false;
        removeTouchEventListener();
    }
    _followNode.reset();
    engine::safeRelease(_userRef);
}

Node* KivBase::nodeInstance() const {
    // KivBase is not itself a Node, so this casts across to the Node part of the concrete object
    // and keeps the result. A failed cast is not remembered and is tried again on the next call.
    // Most callers use the result unchecked, so the concrete class has to be a Node as well.
    if (!_node) _node = dynamic_cast<Node*>(const_cast<KivBase*>(this));
    return _node;
}

// The way back from nodeInstance(): gives null for plain engine nodes, which is how the tree walks
// below tell the two sorts of children apart.
KivBase* KivBase::convertToKivBase(Node* node) { return node ? dynamic_cast<KivBase*>(node) : nullptr; }

// Null and plain engine nodes both report KIV_TYPE_NONE.
int KivBase::nodeKivInstanceType(Node* node) {
    KivBase* base = convertToKivBase(node);
    return base ? base->getKivInstanceType() : KIV_TYPE_NONE;
}

// ---------------------------------------------------------------- hooks

bool KivBase::doEventTouchAble(Node* node, KivTouchEvent* event) {
    // With no callback set the touch is accepted, so a node needs none to be touchable.
    if (!_onTouchAble) return true;
    KivTouchBoolCallback callback = _onTouchAble;  // the callback may replace itself
    return callback(node, event);
}

void KivBase::doEventClick(Node* node, KivTouchEvent* event) {
    if (!_onClick) return;
    KivTouchCallback callback = _onClick;
    callback(node, event);
}

void KivBase::doEventDblClick(Node* node, KivTouchEvent* event) {
    if (!_onDoubleClick) return;
    KivTouchCallback callback = _onDoubleClick;
    callback(node, event);
}

bool KivBase::doEventWillMoveTo(Node* node, KivTouchEvent* event) {
    // With no callback set the move is allowed. The callback may also rewrite event->point, which
    // touchMoved then uses as the new position.
    if (!_onWillMoveTo) return true;
    KivTouchBoolCallback callback = _onWillMoveTo;
    return callback(node, event);
}

void KivBase::doEventMoving(Node* node, KivTouchEvent* event) {
    if (!_onMoving) return;
    KivTouchCallback callback = _onMoving;
    callback(node, event);
}

void KivBase::doEventMoveEnded(Node* node, KivTouchEvent* event) {
    if (!_onMoveEnded) return;
    KivTouchCallback callback = _onMoveEnded;
    callback(node, event);
}

void KivBase::doEventSelected(Node* node, bool selected) {
    if (!_onSelected) return;
    KivSelectedCallback callback = _onSelected;
    callback(node, selected);
}

void KivBase::doEventTouchEnded(Node* node, KivTouchEvent* event) {
    if (!_onTouchEnded) return;
    KivTouchCallback callback = _onTouchEnded;
    callback(node, event);
}

void KivBase::doEventTouchCancelled(Node* node, KivTouchEvent* event) {
    if (!_onTouchCancelled) return;
    KivTouchCallback callback = _onTouchCancelled;
    callback(node, event);
}

void KivBase::doOnEnter() { autoAddTouchEventListener(); }

// Listeners registered by hand, with automatic registration off, outlive leaving the scene, and so
// does the touch state. Otherwise the reset comes along with the removal, because no end event
// will arrive any more and the global touch id would stay claimed.
void KivBase::doOnExit() {
    if (!_autoRegister) return;
    resetVariable();
    removeTouchEventListener();
}

// ---------------------------------------------------------------- callback setters

void KivBase::setOnTouchAble(const KivTouchBoolCallback& callback) { _onTouchAble = callback; }

void KivBase::setOnClick(const KivTouchCallback& callback) {
    _onClick = callback;
    // Clickability follows from both callbacks: clearing the click callback keeps the node
    // clickable while a double click callback remains, and clearing both switches it off. This
    // also overrides an earlier explicit setClickAble.
    setClickAble(_onClick || _onDoubleClick);
}

void KivBase::setOnDoubleClick(const KivTouchCallback& callback) {
    _onDoubleClick = callback;
    setClickAble(_onClick || _onDoubleClick);
}

void KivBase::setOnWillMoveTo(const KivTouchBoolCallback& callback) {
    _onWillMoveTo = callback;
    // Any one of the three move callbacks makes the node draggable, and clearing the last of them
    // stops that. The other two setters apply the same rule.
    setMoveAble(_onMoving || _onWillMoveTo || _onMoveEnded);
}

void KivBase::setOnMoving(const KivTouchCallback& callback) {
    _onMoving = callback;
    setMoveAble(_onMoving || _onWillMoveTo || _onMoveEnded);
}

void KivBase::setOnMoveEnded(const KivTouchCallback& callback) {
    _onMoveEnded = callback;
    setMoveAble(_onMoving || _onWillMoveTo || _onMoveEnded);
}

void KivBase::setOnSelected(const KivSelectedCallback& callback) { _onSelected = callback; }
void KivBase::setOnTouchEnded(const KivTouchCallback& callback) { _onTouchEnded = callback; }
void KivBase::setOnTouchCancelled(const KivTouchCallback& callback) { _onTouchCancelled = callback; }

// ---------------------------------------------------------------- settings

void KivBase::setClickAble(bool on) {
    // Switching off leaves the listener registered, as touchBegan checks the flags on each touch.
    // A node not yet running is registered later by doOnEnter.
    _clickAble = on;
    if (on && nodeInstance()->isRunning()) autoAddTouchEventListener();
}

void KivBase::setMoveAble(bool on) {
    _moveAble = on;
    if (on && nodeInstance()->isRunning()) autoAddTouchEventListener();
}

void KivBase::setZoomAble(bool on, bool reanchor) {
    _zoomAble = on;
    // Zoom and rotation share this one flag, so the later of the two calls decides.
    _reanchor = reanchor;
    if (!on) return;
    // The two-finger handlers work only while _touching is set, and only touchBegan of the
    // single-touch listener sets it. A zoomable node therefore needs that listener too. Switching
    // zoom off again does not take the click flag back.
    _clickAble = true;
    if (nodeInstance()->isRunning()) autoAddTouchEventListener();
}

void KivBase::setRotateAble(bool on, bool reanchor) {
    _rotateAble = on;
    _reanchor = reanchor;
    if (!on) return;
    // Needed for the same reason as in setZoomAble: the first finger has to be accepted by the
    // single-touch listener.
    _clickAble = true;
    if (nodeInstance()->isRunning()) autoAddTouchEventListener();
}

void KivBase::setTouchSwallowsTouches(bool swallow) {
    // A listener that already exists is updated here; a later one picks the value up when
    // addTouchEventListener creates it.
    if (swallow != _swallowTouches && _singleListener) _singleListener->setSwallowTouches(swallow);
    _swallowTouches = swallow;
}

void KivBase::setTouchPriority(int priority) {
    // A value other than 0 means that existing listeners were added with a fixed priority, so the
    // dispatcher can change it in place.
    if (_touchPriority != 0) {
        _touchPriority = priority;
        // The dispatcher has no fixed priority 0: a listener keeps its last one.
        if (priority == 0) return;
        engine::EventDispatcher* dispatcher = nodeInstance()->getEventDispatcher();
        if (_singleListener) dispatcher->setPriority(_singleListener, priority);
        if (_multiListener) dispatcher->setPriority(_multiListener, priority);
        return;
    }
    // Listeners added with priority 0 are ordered by the scene graph, and they are not converted
    // to a fixed priority. With such a listener present, a call with 5 changes nothing; once the
    // listeners are removed, 5 is stored and used at the next registration.
    if (!_singleListener && !_multiListener) _touchPriority = priority;
}

void KivBase::setAutoRegisterTouchEventListener(bool on, bool recursive) {
    // Only the flag changes here; no listener is added or removed until the next enter, exit or
    // settings call. The recursion runs through KivBase children only, so a plain engine node in
    // between ends that branch.
    _autoRegister = on;
    if (!recursive) return;
    for (Node* child : childrenOf(nodeInstance()))
        if (KivBase* base = convertToKivBase(child)) base->setAutoRegisterTouchEventListener(on, true);
}

void KivBase::setCustomizeTouchRect(const Rect& rect, bool inNodeSpace) {
    _customTouchRectOn = true;
    _customTouchRect = rect;
    // When false, the rectangle is compared with the touch's world location and does not move
    // along with the node.
    _customTouchRectInNode = inNodeSpace;
}

void KivBase::setCustomizeHollowTouchRect(const Rect& rect) {
    // containsTouchLocation looks at the hollow only while a customised touch rectangle is set.
    _hollowTouchRectOn = true;
    _hollowTouchRect = rect;
}

// ---------------------------------------------------------------- listeners

void KivBase::autoAddTouchEventListener() {
    // Clicks and drags come from the single-touch listener, zoom and rotation from the multi-touch
    // one. Nodes that use neither register nothing.
    if (_autoRegister) addTouchEventListener(_clickAble || _moveAble, _zoomAble || _rotateAble);
}

// May be called repeatedly: each listener is created only while its member is null, so a later
// call adds just the kind that was missing.
void KivBase::addTouchEventListener(bool singleTouch, bool multiTouch) {
    Node* node = nodeInstance();
    engine::EventDispatcher* dispatcher = node->getEventDispatcher();
    if (!dispatcher) return;
    if (singleTouch && !_singleListener) {
        auto* listener = engine::EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(_swallowTouches);
        listener->onTouchBegan = [this](Touch* t, engine::Event* e) { return touchBegan(t, e); };
        listener->onTouchMoved = [this](Touch* t, engine::Event* e) { touchMoved(t, e); };
        listener->onTouchEnded = [this](Touch* t, engine::Event* e) { touchEnded(t, e); };
        listener->onTouchCancelled = [this](Touch* t, engine::Event* e) { touchCancelled(t, e); };
        // The member is a raw pointer, so it takes a reference of its own;
        // removeTouchEventListener gives it back.
        listener->retain();
        _singleListener = listener;
        // The value 0 selects scene graph order, in which the listener is tied to the node. Any
        // other value is a fixed priority independent of drawing order.
        if (_touchPriority != 0) dispatcher->addEventListenerWithFixedPriority(listener, _touchPriority);
        else dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
        if (!_customListener) {
            // Created along with the single-touch listener, because only that one can start a
            // touch which the EVENT_GET_FREE_STARTED event would have to end.
            auto* custom = engine::EventListenerCustom::create(EVENT_GET_FREE_STARTED,
                                                               [this](engine::EventCustom*) { onGetFreeStarted(); });
            custom->retain();
            _customListener = custom;
            dispatcher->addEventListenerWithFixedPriority(custom, 1);
        }
    }
    if (multiTouch && !_multiListener) {
        auto* listener = engine::EventListenerTouchAllAtOnce::create();
        using Touches = std::vector<Touch*>;
        listener->onTouchesBegan = [this](const Touches& t, engine::Event* e) { touchesBegan(t, e); };
        listener->onTouchesMoved = [this](const Touches& t, engine::Event* e) { touchesMoved(t, e); };
        listener->onTouchesEnded = [this](const Touches& t, engine::Event* e) { touchesEnded(t, e); };
        listener->onTouchesCancelled = [this](const Touches& t, engine::Event* e) { touchesCancelled(t, e); };
        listener->retain();
        _multiListener = listener;
        if (_touchPriority != 0) dispatcher->addEventListenerWithFixedPriority(listener, _touchPriority);
        else dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
    }
}

void KivBase::removeTouchEventListener() {
    // The cached pointer is preferred because this also runs from the destructor, where the
    // derived part is already gone and a new cast could not find the node.
    Node* node = _node ? _node : nodeInstance();
    engine::EventDispatcher* dispatcher = node ? node->getEventDispatcher() : nullptr;
    // Takes the member by reference and clears it, so a second removal does nothing and
    // addTouchEventListener can create the listener anew. The listeners are released only after
    // the dispatcher has been told to drop them.
    auto drop = [dispatcher](auto*& listener) {
        if (!listener) return;
        if (dispatcher) dispatcher->removeEventListener(listener);
        listener->release();
        listener = nullptr;
    };
    drop(_customListener);
    drop(_singleListener);
    drop(_multiListener);
}

// ---------------------------------------------------------------- touch handling

bool KivBase::containsTouchLocation(Touch* touch) {
    Node* node = nodeInstance();
    if (_customTouchRectOn) {
        Vec2 p = _customTouchRectInNode ? node->convertTouchToNodeSpace(touch) : touch->getLocation();
        // The hollow is cut out of the customised rectangle. With a rectangle from 0 to 100 on
        // both axes and a hollow from 40 to 60, the point (20, 50) hits and (50, 50) does not.
        if (_hollowTouchRectOn) return _customTouchRect.containsPoint(p) && !_hollowTouchRect.containsPoint(p);
        return _customTouchRect.containsPoint(p);
    }
    return getContentRectInNode().containsPoint(node->convertTouchToNodeSpace(touch));
}

// Builds a snapshot of the current touch for the callbacks. The caller owns it and wraps it in a
// unique_ptr. The call also widens _maxWorldOffset, so it is more than a plain read.
KivTouchEvent* KivBase::newTouchEvent(Touch* touch) {
    Node* node = nodeInstance();
    // Without a touch the last known world point is used.
    Vec2 world = touch ? touch->getLocation() : _prevWorldPoint;
    Vec2 parentPoint = node->getParent() ? node->getParent()->convertToNodeSpace(world) : _prevParentPoint;

    auto* event = new KivTouchEvent();
    event->point = parentPoint;
    event->offset = parentPoint - _beginParentPoint;
    event->worldOffset = world - _beginWorldPoint;
    // Keeps the farthest distance per axis, not the present one: a finger that goes 30 points
    // right and comes back to 5 has a worldOffset.x of 5 and a maximum of 30.
    _maxWorldOffset.x = std::max(_maxWorldOffset.x, std::fabs(event->worldOffset.x));
    _maxWorldOffset.y = std::max(_maxWorldOffset.y, std::fabs(event->worldOffset.y));
    event->maxWorldOffset = _maxWorldOffset;
    event->elapsed = KivUtils::millisecond() - _beginTime;
    event->touch = touch;
    event->base = this;
    // Measured from the previous move, which works only because touchMoved advances
    // _prevWorldPoint after its events have been built.
    event->worldStep = world - _prevWorldPoint;
    // The distance since the last change of drag direction, or since the start of the touch if
    // there was none.
    event->turnOffset = world - _directionRefPoint;
    return event;
}

bool KivBase::hasPressEffect() const {
    // A selected suffix counts as a press effect for both clicking and dragging, even when the
    // separate effect switches are off.
    bool suffix = _hasSelectedSuffix;
    return (_clickAble && (getClickEffect() || suffix)) || (_moveAble && (getMoveEffect() || suffix));
}

bool KivBase::touchBegan(Touch* touch, engine::Event*) {
    Node* node = nodeInstance();
    // Callbacks may remove the node from its parent, so a reference keeps it alive until the
    // method returns. The other touch handlers do the same.
    RefGuard keep(node);
    if (!_clickAble && !_moveAble) return false;
    if (!isEnabled()) return false;
    if (!_invisibleTouchAble && !KivUtils::isVisibleInParent(node)) return false;
    // The same finger may be taken by several nodes; only a different finger is turned away while
    // a touch is claimed.
    if (globalMovingTouchId != -1 && globalMovingTouchId != touch->getID() && getTouchOneNodeOnce()) return false;
    // One touch per node: a further finger on a node that is already held belongs to the
    // two-finger handlers.
    if (_touching || _secondFingerLanded) return false;
    if (!containsTouchLocation(touch)) return false;

    // _touchId is cleared when the touch ends, while _firstFingerId stays and lets touchesBegan
    // tell the second finger from the first.
    _touchId = _firstFingerId = touch->getID();
    _secondFingerId = -1;
    _touching = true;
    _ignoreTouch = false;
    globalMovingTouchId = touch->getID();

    _beginNodePosition = node->getPosition();
    // All start and previous points are set before the first event is built, so its offsets and
    // its step come out as zero.
    _beginWorldPoint = _prevWorldPoint = _directionRefPoint = touch->getLocation();
    _beginParentPoint = _prevParentPoint = toParentSpace(node, touch->getLocation());
    _maxWorldOffset = Vec2::ZERO;
    _beginTime = KivUtils::millisecond();
    _noMoveYet = true;
    _isClick = true;
    // Zero marks a missing baseline for zoom and rotation; touchesMoved records one before it
    // changes anything.
    _lastDistance = _lastAngle = 0.0;

    std::unique_ptr<KivTouchEvent> event(newTouchEvent(touch));
    bool accepted = doEventTouchAble(node, event.get());
    event.reset();

    // _ignoreTouch was cleared above, so it can be true here only if the callback ended or
    // cancelled the touch. The claim is undone in either case, and no press effect has been shown
    // yet.
    if (!accepted || _ignoreTouch) {
        _touching = false;
        _touchId = -1;
        globalMovingTouchId = -1;
        _secondFingerLanded = false;
        // Ended or dropped from the callback: the touch stays claimed and is ignored.
        return accepted;
    }
    if (hasPressEffect()) setEffect(true);
    return true;
}

void KivBase::touchMoved(Touch* touch, engine::Event*) {
    Node* node = nodeInstance();
    RefGuard keep(node);
    Vec2 world = touch->getLocation();
    // A parentless node (listeners registered by hand) keeps its last parent point.
    Vec2 parentPoint = node->getParent() ? node->getParent()->convertToNodeSpace(world) : _prevParentPoint;

    // During a two-finger gesture the first finger neither drags nor clicks, but the previous
    // points at the end of the method still advance, as touchesMoved measures from them.
    if (!_gestureActive && !_ignoreTouch) {
        // Once lost, the click does not come back: a finger that strays 20 points and returns to
        // its start no longer clicks.
        if (_isClick) {
            if (_secondFingerLanded) _isClick = false;
            else
                _isClick = std::fabs(world.x - _beginWorldPoint.x) < kClickSlop &&
                           std::fabs(world.y - _beginWorldPoint.y) < kClickSlop;
        }
        bool effectRule = true;
        if (_moveAble) {
            std::unique_ptr<KivTouchEvent> event(newTouchEvent(touch));
            float dy = world.y - _prevWorldPoint.y;
            float dx = world.x - _prevWorldPoint.x;
            bool up = _lastUp;
            bool right = _lastRight;
            // Only a step above 20 points changes the remembered direction. A step of 25 upwards
            // sets it to up, and a following step of 10 downwards leaves it there.
            if (dy > kDirectionStep) up = true;
            else if (dy < -kDirectionStep) up = false;
            if (dx > kDirectionStep) right = true;
            else if (dx < -kDirectionStep) right = false;
            // On a turn, the point where the finger stood before this step becomes the new
            // reference for turnOffset. The first step is left out, because the remembered
            // direction may still stem from an earlier touch.
            if (!_noMoveYet && (right != _lastRight || up != _lastUp)) _directionRefPoint = _prevWorldPoint;
            _lastRight = right;
            _lastUp = up;
            _noMoveYet = false;

            bool horizontal = getHorizontalMove();
            bool vertical = getVerticalMove();
            // With both axes locked the node stays where it is and doEventWillMoveTo is not asked;
            // the drag is only reported.
            if (!horizontal && !vertical) {
                doEventMoving(node, event.get());
            } else {
                Vec2 position;
                // Relative mode adds the latest finger step to the present position, so changes
                // made to the position between steps are kept. Absolute mode starts from the
                // touch's beginning each time: a node begun at x 100 with the finger going from 40
                // to 55 lands at 115.
                if (_relativeMove) {
                    position = node->getPosition();
                    if (horizontal) position.x += parentPoint.x - _prevParentPoint.x;
                    if (vertical) position.y += parentPoint.y - _prevParentPoint.y;
                } else {
                    position = _beginNodePosition;
                    if (horizontal) position.x = _beginNodePosition.x + (parentPoint.x - _beginParentPoint.x);
                    if (vertical) position.y = _beginNodePosition.y + (parentPoint.y - _beginParentPoint.y);
                }
                const Rect& area = getMoveAbleRect();
                // An area with zero width and height means no limit. At the edge the two modes
                // differ: with a right limit of 100 and a finger 30 beyond it, coming back by 5
                // moves a relative node to 95, while an absolute one waits until the finger is
                // inside again.
                if (area.size.width != 0 || area.size.height != 0) {
                    position.x = std::min(std::max(position.x, area.getMinX()), area.getMaxX());
                    position.y = std::min(std::max(position.y, area.getMinY()), area.getMaxY());
                }
                // From here on point holds the proposed node position instead of the finger's. The
                // limits have been applied already, so a value the callback writes is used as it
                // is.
                event->point = position;
                bool allowed = doEventWillMoveTo(node, event.get());
                // The callback may refuse, switch dragging off or end the touch. In all three
                // cases the node must stay put and no moving event may follow.
                if (!allowed || !_moveAble || _ignoreTouch) {
                    effectRule = false;
                } else {
                    node->setPosition(event->point);
                    doEventMoving(node, event.get());
                }
            }
        }
        // Once the finger has gone too far for a click, a node that cannot be dragged drops its
        // pressed look. Draggable nodes keep it until the touch ends.
        if (effectRule && _clickAble && !_isClick && !_moveAble && (getClickEffect() || _hasSelectedSuffix))
            setEffect(isSelected());
    }
    // Must come last, since the event steps, the direction test and relative moves above all
    // compare with the previous values.
    _prevParentPoint = parentPoint;
    _prevWorldPoint = world;
}

void KivBase::touchEnded(Touch* touch, engine::Event*) {
    Node* node = nodeInstance();
    RefGuard keep(node);
    // Covers touches that were cancelled, ended early or never accepted, so the finger's real end
    // is not handled a second time.
    if (_ignoreTouch || !_touching) return;
    // Goes back to the selected look rather than simply off, so a selected node keeps its effect
    // after a press.
    if (hasPressEffect()) setEffect(isSelected());
    std::unique_ptr<KivTouchEvent> event(newTouchEvent(touch));

    if (_clickAble && _isClick) {
        // The enabled state is checked again, so a node disabled while it was held does not click.
        if (!_secondFingerLanded && isEnabled()) {
            int64_t now = KivUtils::millisecond();
            // The first click of a pair is reported at once as a plain click. With a limit of 300
            // ms, clicks at 1000 and 1200 give a click and then a double click, and a third at
            // 1350 gives another double click because the time is renewed on each one.
            if (now - _lastClickTime <= getDoubleClickSpeed() && _onDoubleClick) doEventDblClick(node, event.get());
            else doEventClick(node, event.get());
            _lastClickTime = now;
        }
    } else if (_moveAble) {
        doEventMoveEnded(node, event.get());
    }

    // Gives the global claim back only if it is still this node's own; another node may have
    // claimed a different finger meanwhile.
    if (_touchId == globalMovingTouchId) globalMovingTouchId = -1;
    _touching = false;
    _touchId = -1;
    _secondFingerLanded = false;
    // Runs after the state has been cleared, so its handler finds the node free again, whereas the
    // click and move-ended handlers above still run inside the touch.
    doEventTouchEnded(node, event.get());
}

void KivBase::touchCancelled(Touch* touch, engine::Event* e) {
    Node* node = nodeInstance();
    RefGuard keep(node);
    KIVLOG("%s: %s", "touchCancelled", "touch cancelled");
    {
        std::unique_ptr<KivTouchEvent> event(newTouchEvent(touch));
        doEventTouchCancelled(node, event.get());
    }
    // The cancel callback has run by now. The normal end then clears the state and reports the
    // touch as ended too, unless the callback has already dropped the touch.
    touchEnded(touch, e);
}

void KivBase::touchesBegan(const std::vector<Touch*>& touches, engine::Event*) {
    // The first finger must have been accepted by touchBegan, and a third finger is ignored once a
    // second one is known. The second finger does not have to hit the node.
    if (!_touching || !(_zoomAble || _rotateAble) || _secondFingerId != -1) return;
    Touch* second = nullptr;
    for (Touch* t : touches) {
        if (t && t->getID() != _firstFingerId) {
            second = t;
            break;
        }
    }
    if (!second) return;
    Node* node = nodeInstance();
    RefGuard keep(node);
    _secondFingerId = second->getID();
    // From now on touchMoved stops dragging and touchesMoved takes over.
    _gestureActive = true;
    _secondFingerLanded = true;
    _isClick = false;

    if (_reanchor && !node->isIgnoreAnchorPointForPosition()) {
        const engine::Size& size = node->getContentSize();
        // A node without content (a skeleton, say) has no anchor to move.
        if (size.width == 0 || size.height == 0) return;
        // Moves the anchor to the point midway between the fingers, so that the node turns and
        // scales around it. With a content size of 200 by 100 and fingers at (50, 50) and (150,
        // 50) the midpoint is (100, 50) and the anchor becomes (0.5, 0.5).
        Vec2 a = node->convertToNodeSpace(_prevWorldPoint);
        Vec2 b = node->convertToNodeSpace(second->getLocation());
        Vec2 mid((a.x + b.x) / 2, (a.y + b.y) / 2);
        // Has to be computed before the anchor changes, as the conversion uses the node's present
        // transform. Setting this position afterwards keeps the node where it was on screen.
        Vec2 position = toParentSpace(node, node->convertToWorldSpace(mid));
        node->setAnchorPoint(Vec2(mid.x / size.width, mid.y / size.height));
        node->setPosition(position);
    }
}

void KivBase::touchesMoved(const std::vector<Touch*>& touches, engine::Event*) {
    if (!_touching || !_gestureActive || _ignoreTouch) return;
    Touch* second = nullptr;
    for (Touch* t : touches) {
        if (t && t->getID() == _secondFingerId) {
            second = t;
            break;
        }
    }
    if (!second) return;
    Node* node = nodeInstance();
    RefGuard keep(node);
    Vec2 w = second->getLocation();
    // The first finger's place comes from _prevWorldPoint, which touchMoved keeps up to date even
    // during a gesture.
    double dx = static_cast<double>(w.x) - _prevWorldPoint.x;
    double dy = static_cast<double>(w.y) - _prevWorldPoint.y;
    double d = std::sqrt(dx * dx + dy * dy);
    // The first move of a gesture only records the distance, so the node does not jump.
    if (_lastDistance == 0) {
        _lastDistance = d;
        return;
    }

    if (_zoomAble) {
        double width = engine::Director::getInstance()->getWinSize().width;
        // The change in finger distance is measured against the window width: at a width of 1000,
        // fingers 50 points farther apart give 1 + 2 * 50 / 1000 = 1.1.
        auto factor = static_cast<float>(1.0 + 2.0 * (d - _lastDistance) / width);
        float minScale = getZoomMinScale();
        float maxScale = getZoomMaxScale();
        float sx = clampAbs(factor * node->getScaleX(), minScale, maxScale);
        // Axes with equal scales are set together; otherwise each axis is multiplied and limited
        // by itself. Once one of them reaches a limit, their proportion changes.
        if (node->getScaleX() == node->getScaleY()) {
            node->setScale(sx);
        } else {
            float sy = clampAbs(factor * node->getScaleY(), minScale, maxScale);
            node->setScaleX(sx);
            node->setScaleY(sy);
        }
    }

    // Coinciding fingers have no direction: no rotate step.
    if (_rotateAble && (dx != 0 || dy != 0)) {
        // atan2 gives -180 to 180 degrees, which is brought into the range from 0 to below 360 so
        // that it can be compared with the last angle.
        double a = std::atan2(dy, dx) * kDegreesPerRadian;
        if (a < 0) a += 360.0;
        if (a >= 360.0) a -= 360.0;
        // The first angle is only recorded. The distance must be stored as well before leaving, or
        // the next zoom step would count this change twice.
        if (_lastAngle == 0) {
            _lastAngle = a;
            _lastDistance = d;
            return;
        }
        // The node's rotation runs opposite to the angle of atan2, hence the subtraction: fingers
        // turning from 80 to 90 degrees take a node from 30 to 20. Crossing zero works too: from
        // 359 to 1 gives 30 + 358 = 388, which the next lines bring back to 28.
        float r = node->getRotation() - static_cast<float>(a - _lastAngle);
        if (r > 360) r -= 360;
        else if (r < 0) r += 360;
        node->setRotation(r);
        _lastAngle = a;
    }
    _lastDistance = d;
}

void KivBase::touchesEnded(const std::vector<Touch*>&, engine::Event*) {
    // Any lifted finger ends the gesture. _secondFingerLanded stays set until the touch itself
    // ends, so the finger that remains cannot click.
    _gestureActive = false;
    _lastDistance = _lastAngle = 0.0;
}

void KivBase::touchesCancelled(const std::vector<Touch*>& touches, engine::Event* event) {
    KIVLOG("%s: %s", "touchesCancelled", "touches cancelled");
    touchesEnded(touches, event);
}

void KivBase::endThisTouch(Touch* touch) {
    // Blocks moves and the finger's real end at once, while the end handling itself is put off to
    // the scheduler and so runs outside the callback that called this.
    _ignoreTouch = true;
    ++s_endTouchCounter;
    std::string key = std::string(END_TOUCH_KEY) + std::to_string(s_endTouchCounter);
    // The engine's touch may be gone by the time the scheduled call runs, so it is copied. Touch
    // is reference counted, so the deleter calls release instead of delete.
    std::shared_ptr<Touch> copy(touch ? new Touch(*touch) : new Touch(), [](Touch* t) { t->release(); });
    // With no touch given, one is made up from the stored id and the last world point.
    if (!touch) copy->setTouchInfo(_touchId, _prevWorldPoint, Vec2::ZERO);
    Node* node = nodeInstance();
    node->getScheduler()->schedule(
        [this, copy](float) {
            RefGuard keep(nodeInstance());
            // Lifted just for this call, since touchEnded returns early while the flag is set.
            // Afterwards it blocks the finger's real end again, and the next touchBegan clears it.
            _ignoreTouch = false;
            touchEnded(copy.get(), nullptr);
            _ignoreTouch = true;
        },
        this, 0.0f, 0, 0.0f, false, key);
}

void KivBase::cancelThisTouch(Touch*) {
    // Unlike endThisTouch, this drops the touch immediately and fires no click, move or end
    // callback; only the press effect is taken back. The finger's later events are ignored.
    if (hasPressEffect()) setEffect(isSelected());
    _ignoreTouch = true;
    resetVariable();
}

// Clears the running touch and releases the global claim if it is this node's. _ignoreTouch is
// left alone, because a cancelled finger must stay ignored until the next touchBegan.
void KivBase::resetVariable() {
    if (_touchId == globalMovingTouchId) globalMovingTouchId = -1;
    _touching = false;
    _touchId = -1;
    _secondFingerLanded = false;
    _gestureActive = false;
    _lastDistance = _lastAngle = 0.0;
}

void KivBase::onGetFreeStarted() {
    if (_ignoreTouch || !_touching) return;
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    if (!view) return;
    // The first touch known to the view is the one passed on. With no touches there, the node
    // keeps its state.
    std::vector<Touch*> touches = view->getAllTouches();
    if (!touches.empty()) endThisTouch(touches.front());
}

// ---------------------------------------------------------------- press effect and selection

void KivBase::setEffect(bool on) {
    if (_hasSelectedSuffix) {
        // Local copies keep the character pointers valid should the loading call change the
        // members.
        std::string suffix = _selectedSuffix;
        std::string extra = _selectedExtra;
        if (on) loadSpriteTextureAddSuffix(suffix.c_str(), extra.c_str(), _selectedAsync);
        else loadSpriteTextureRemoveSuffix(suffix.c_str(), _selectedAsync);
    }
    // Off means white here and full opacity on the next line, not whatever colour or opacity the
    // node had before the effect.
    if (getEffectColorEnabled()) setColorAndChildren(on ? getEffectColor() : Color3B::WHITE);
    if (getEffectOpacityEnabled()) setOpacityAndChildren(on ? getEffectOpacity() : 255);
}

void KivBase::noClickMoveEffect() {
    setClickEffect(false);
    setMoveEffect(false);
    setEffectColor(Color3B::WHITE);
    setEffectOpacityEnabled(false);
    setEffectOpacity(255);
    setEffectColorEnabled(false);
}

// The pressed look is grey with an opacity of 180 out of 255, about 71 percent. noClickMoveEffect
// undoes it switch by switch.
void KivBase::defaultClickMoveEffect() {
    setClickEffect(true);
    setMoveEffect(true);
    setEffectColor(Color3B::GRAY);
    setEffectOpacityEnabled(true);
    setEffectOpacity(180);
    setEffectColorEnabled(true);
}

void KivBase::setIsSelected(bool selected) {
    _selected = selected;
    // Applied without asking hasPressEffect, so selection shows even on nodes that are neither
    // clickable nor draggable. The callback fires on each call, also when the value is unchanged.
    setEffect(selected);
    doEventSelected(nodeInstance(), selected);
}

void KivBase::setSelectedSpriteSuffix(const char* suffix, const char* extra, bool async) {
    _hasSelectedSuffix = suffix != nullptr;
    _selectedSuffix = suffix ? suffix : "";
    // A null suffix switches the picture change off, whereas a null extra keeps the previous
    // extra.
    if (extra) _selectedExtra = extra;
    _selectedAsync = async;
}

// A complete file name travels through the suffix mechanism as the extra, with a fixed suffix and
// synchronous loading.
void KivBase::setSelectedFileName(const char* file) { setSelectedSpriteSuffix("|", file, false); }

void KivBase::setDisabledSpriteSuffix(const char* suffix, const char* extra) {
    _hasDisabledSuffix = suffix != nullptr;
    _disabledSuffix = suffix ? suffix : "";
    if (extra) _disabledExtra = extra;
}

void KivBase::setDisabledFileName(const char* file) { setDisabledSpriteSuffix("|", file); }

void KivBase::setNormalFileName(const char* file) { _normalFileName = file ? file : ""; }

// ---------------------------------------------------------------- enabled, grey, opacity, colour

void KivBase::setEnabled(bool enabled, bool recursive) {
    // Sets the flag only and leaves the node's look alone. With recursion, KivBase children get
    // the same value whatever they had before.
    _enabled = enabled;
    if (!recursive) return;
    for (Node* child : childrenOf(nodeInstance()))
        if (KivBase* base = convertToKivBase(child)) base->setEnabled(enabled, true);
}

void KivBase::setGrayEnabled(bool gray, bool recursive) {
    Node* node = nodeInstance();
    // The program is exchanged only on a real change, so switching grey off on a node that was
    // never grey does not replace a program of its own. The children are visited in either case,
    // as their state may differ.
    if (gray != _grayEnabled) {
        _grayEnabled = gray;
        setNodeGray(node, gray);
    }
    if (!recursive) return;
    for (Node* child : childrenOf(node)) {
        if (KivBase* base = convertToKivBase(child)) base->setGrayEnabled(gray, true);
        else if (auto* sprite = dynamic_cast<engine::Sprite*>(child)) setNodeGray(sprite, gray);
    }
}

void KivBase::setOpacityAndChildren(uint8_t opacity) {
    Node* node = nodeInstance();
    node->setOpacity(opacity);
    // With cascading on, the engine already multiplies the parent's opacity into the children.
    // Setting both would count it twice: 128 on parent and child would show the child at about 64.
    if (node->isCascadeOpacityEnabled()) return;
    for (Node* child : childrenOf(node)) {
        if (KivBase* base = convertToKivBase(child)) base->setOpacityAndChildren(opacity);
        else child->setOpacity(opacity);
    }
}

void KivBase::setColorAndChildren(const Color3B& color) {
    Node* node = nodeInstance();
    node->setColor(color);
    // Colours cascade by multiplication as well, so the children are left alone here too.
    if (node->isCascadeColorEnabled()) return;
    for (Node* child : childrenOf(node)) {
        if (KivBase* base = convertToKivBase(child)) base->setColorAndChildren(color);
        else child->setColor(color);
    }
}

// ---------------------------------------------------------------- action helpers

void KivBase::runActionFadeIn(float duration, float delay, bool show, int depth, bool stopActions) {
    // Starts the whole subtree from 0. The explicit target of 255 makes fadeTarget leave the
    // opacity alone, so nothing else would do this.
    setOpacityAndChildren(0);
    runActionFadeTo(duration, 255, delay, show, depth, stopActions);
}

// Fades up to the opacity each node has at the moment of the call; fadeTarget reads it and then
// sets the node to 0.
void KivBase::runActionFadeInCurrentOpacity(float duration, float delay, bool show, int depth, bool stopActions) {
    runActionFadeTo(duration, -1, delay, show, depth, stopActions);
}

void KivBase::runActionFadeInSavedOpacity(float duration, float delay, bool show, int depth, bool stopActions) {
    runActionFadeTo(duration, -2, delay, show, depth, stopActions);
}

void KivBase::runActionFadeTo(float duration, int opacity, float delay, bool show, int depth, bool stopActions) {
    Node* node = nodeInstance();
    bool cascade = node->isCascadeOpacityEnabled();
    // A layer whose opacity does not cascade would gain nothing from a fade of its own, so it is
    // only shown if hidden and its children do the fading.
    if (getKivInstanceType() != KIV_TYPE_LAYER || cascade) {
        if (stopActions) node->stopAllActions();
        uint8_t target = fadeTarget(node, opacity, _savedOpacity);
        runFade(node, duration, target, delay, show);
    } else if (show && !node->isVisible()) {
        node->runAction(engine::Sequence::create(engine::DelayTime::create(delay), engine::Show::create()));
    }
    // With cascading, the node's own fade already carries the children along.
    if (cascade) return;

    // depth limits only the Show step, not the fade: with 1 the direct children are shown and
    // faded, while grandchildren are faded but keep their visibility.
    bool childShow = depth > 0 ? show : false;
    int childDepth = depth - 1;
    for (Node* child : childrenOf(node)) {
        if (KivBase* base = convertToKivBase(child)) {
            base->runActionFadeTo(duration, opacity, delay, childShow, childDepth, stopActions);
        } else {
            // Plain nodes have no saved opacity.
            if (stopActions) child->stopAllActions();
            uint8_t target = fadeTarget(child, opacity, 255);
            runFade(child, duration, target, delay, childShow);
        }
    }
}

void KivBase::runActionFadeOut(float duration, float delay, bool hide, int depth, bool stopActions) {
    Node* node = nodeInstance();
    bool cascade = node->isCascadeOpacityEnabled();
    if (getKivInstanceType() != KIV_TYPE_LAYER || cascade) {
        if (stopActions) node->stopAllActions();
        runFadeOut(node, duration, delay, hide);
    } else if (hide) {
        // Waits for the whole length of the children's fades before hiding them with their parent:
        // a delay of 0.5 and a duration of 1 hide the layer after 1.5 seconds.
        node->runAction(engine::Sequence::create(engine::DelayTime::create(delay + duration), engine::Hide::create()));
    }
    if (cascade) return;

    int childDepth = depth - 1;
    for (Node* child : childrenOf(node)) {
        if (KivBase* base = convertToKivBase(child)) {
            base->runActionFadeOut(duration, delay, depth > 0 ? hide : false, childDepth, stopActions);
        } else if (child->isVisible()) {
            if (stopActions) child->stopAllActions();
            runFadeOut(child, duration, delay, hide);
        }
    }
}

void KivBase::runActionMoveIn(float duration, const Vec2& offset, float delay) {
    Node* node = nodeInstance();
    // The present position is the destination, so the node should be at rest: a call during an
    // earlier move would take a point on the way as its goal.
    Vec2 start = node->getPosition();
    node->setPosition(start + offset);
    // Hidden during the delay, so the node is not seen waiting at the offset position.
    node->setVisible(false);
    node->runAction(engine::Sequence::create(engine::DelayTime::create(delay), engine::Show::create(),
                                             engine::MoveTo::create(duration, start)));
}

void KivBase::runActionMoveOut(float duration, const Vec2& offset, float delay) {
    Node* node = nodeInstance();
    Vec2 start = node->getPosition();
    // After hiding, a move of zero length puts the node back at its start, so showing it again
    // finds it in place.
    node->runAction(engine::Sequence::create(engine::DelayTime::create(delay),
                                             engine::MoveTo::create(duration, start + offset), engine::Hide::create(),
                                             engine::MoveTo::create(0, start)));
}

void KivBase::runActionMoveTo(float duration, const Vec2& position, float delay) {
    Node* node = nodeInstance();
    if (delay > 0)
        node->runAction(
            engine::Sequence::create(engine::DelayTime::create(delay), engine::MoveTo::create(duration, position)));
    else
        node->runAction(engine::MoveTo::create(duration, position));
}

void KivBase::runActionDelayRemoveSelf(float delay) {
    nodeInstance()->runAction(
        engine::Sequence::create(engine::DelayTime::create(delay), engine::RemoveSelf::create(true)));
}

void KivBase::runActionDelay(float delay, const std::function<void()>& callback) {
    nodeInstance()->runAction(engine::Sequence::create(engine::DelayTime::create(delay), callOf(callback)));
}

// The wait comes before each call: a delay of 2 with a count of 3 calls back after 2, 4 and 6
// seconds.
void KivBase::runActionRepeat(float delay, unsigned int count, const std::function<void()>& callback) {
    nodeInstance()->runAction(engine::Repeat::create(
        engine::Sequence::create(engine::DelayTime::create(delay), callOf(callback)), count));
}

// Runs until the node's actions are stopped, which the fades above also do when called with
// stopActions.
void KivBase::runActionRepeatForever(float delay, const std::function<void()>& callback) {
    nodeInstance()->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::DelayTime::create(delay), callOf(callback))));
}

// ---------------------------------------------------------------- saved properties

void KivBase::saveCurrentProperties() {
    // There is one slot per property, so a second save overwrites the first. The enabled flag is
    // saved for this node alone; use saveCurrentEnabled(true) for the children.
    saveCurrentPosition();
    saveCurrentRotation();
    saveCurrentScale();
    saveCurrentZOrder();
    saveCurrentGlobalZOrder();
    saveCurrentVisible();
    saveCurrentEnabled(false);
    saveCurrentOpacity();
}

void KivBase::saveCurrentPosition() { _savedPosition = nodeInstance()->getPosition(); }

void KivBase::restoreSavedPosition(float duration) {
    Node* node = nodeInstance();
    if (duration > 0) node->runAction(engine::MoveTo::create(duration, _savedPosition));
    else node->setPosition(_savedPosition);
}

void KivBase::restoreSavedPosition(float duration, bool enabledDuring, bool enabledAfter, bool recursive, float delay,
                                   const std::function<void()>& callback) {
    // The steps run strictly in order, so the callback already sees the final enabled state. The
    // saved position is read now, while building the sequence; saving another one during the move
    // does not change its goal.
    nodeInstance()->runAction(engine::Sequence::create(
        KivActionSetEnabled::create(enabledDuring, recursive), engine::DelayTime::create(delay),
        engine::MoveTo::create(duration, _savedPosition), KivActionSetEnabled::create(enabledAfter, recursive),
        callOf(callback)));
}

void KivBase::saveCurrentScale() {
    Node* node = nodeInstance();
    _savedScaleX = node->getScaleX();
    _savedScaleY = node->getScaleY();
}

void KivBase::restoreSavedScale(float duration) {
    Node* node = nodeInstance();
    if (duration > 0) {
        node->runAction(engine::ScaleTo::create(duration, _savedScaleX, _savedScaleY));
    } else {
        node->setScaleX(_savedScaleX);
        node->setScaleY(_savedScaleY);
    }
}

void KivBase::saveCurrentZOrder() { _savedZOrder = nodeInstance()->getLocalZOrder(); }
void KivBase::restoreSavedZOrder() { nodeInstance()->setLocalZOrder(_savedZOrder); }

void KivBase::saveCurrentGlobalZOrder() { _savedGlobalZOrder = static_cast<int>(nodeInstance()->getGlobalZOrder()); }
void KivBase::restoreSavedGlobalZOrder() { nodeInstance()->setGlobalZOrder(static_cast<float>(_savedGlobalZOrder)); }

void KivBase::saveCurrentRotation() { _savedRotation = nodeInstance()->getRotationSkewX(); }

void KivBase::restoreSavedRotation(float duration) {
    Node* node = nodeInstance();
    if (duration > 0) node->runAction(engine::RotateTo::create(duration, _savedRotation));
    else node->setRotation(_savedRotation);
}

void KivBase::saveCurrentVisible() { _savedVisible = nodeInstance()->isVisible(); }
void KivBase::restoreSavedVisible() { nodeInstance()->setVisible(_savedVisible); }

void KivBase::saveCurrentEnabled(bool recursive) {
    _savedEnabled = isEnabled();
    if (!recursive) return;
    for (Node* child : childrenOf(nodeInstance()))
        if (KivBase* base = convertToKivBase(child)) base->saveCurrentEnabled(true);
}

void KivBase::restoreSavedEnabled(bool recursive) {
    // Set without recursion, because each child below gets back its own saved value rather than
    // this node's.
    setEnabled(_savedEnabled, false);
    if (!recursive) return;
    for (Node* child : childrenOf(nodeInstance()))
        if (KivBase* base = convertToKivBase(child)) base->restoreSavedEnabled(true);
}

void KivBase::setSavedEnabled(bool enabled, bool children) {
    _savedEnabled = enabled;
    if (!children) return;
    // Reaches the direct children only, unlike the recursive save and restore above.
    for (Node* child : childrenOf(nodeInstance()))
        if (KivBase* base = convertToKivBase(child)) base->_savedEnabled = enabled;
}

void KivBase::saveCurrentOpacity() { _savedOpacity = nodeInstance()->getOpacity(); }

void KivBase::restoreSavedOpacity(float duration) {
    Node* node = nodeInstance();
    if (duration > 0) node->runAction(engine::FadeTo::create(duration, _savedOpacity));
    else node->setOpacity(_savedOpacity);
}

// ---------------------------------------------------------------- following and world space

void KivBase::followNode(Node* node, const Vec2& offset, bool followScale, bool followRotation) {
    // The update is scheduled only when following starts. A call with another node while following
    // just replaces the target and its options, and null ends it.
    if (node && !_following) {
        nodeInstance()->getScheduler()->scheduleUpdate(this, 0, false, [this](float dt) { followUpdate(dt); });
        _following = true;
    } else if (!node && _following) {
        nodeInstance()->getScheduler()->unscheduleUpdate(this);
        _following = false;
    }
    _followNode = node;
    _followOffset = offset;
    _followScale = followScale;
    _followRotation = followRotation;
}

Node* KivBase::getFollowingNode() const { return _followNode.get(); }

void KivBase::followUpdate(float) {
    Node* followed = _followNode.get();
    if (!followed) {
        // The followed node was destroyed elsewhere: the follow ends.
        if (_following) followNode(nullptr, Vec2::ZERO, false, false);
        return;
    }
    Node* node = nodeInstance();
    // While either node is off the running scene the follow pauses without ending, and resumes by
    // itself.
    if (!followed->isRunning() || !node->isRunning()) return;
    // The offset is added in this node's parent space, so the scale and rotation of the followed
    // node do not affect it.
    Vec2 target = toParentSpace(node, worldPositionOf(followed)) + _followOffset;
    if (!target.equals(node->getPosition())) node->setPosition(target);
    if (_followScale) {
        // The followed node's world scale is converted into a local one, so both look equally
        // large even under differently scaled parents.
        Vec2 s = getScaleFromNode(followed);
        if (s.x != node->getScaleX() || s.y != node->getScaleY()) node->setScale(s.x, s.y);
    }
    if (_followRotation) {
        Vec2 r = getRotationFromNodeXY(followed);
        if (r.x != node->getRotationSkewX()) node->setRotationSkewX(r.x);
        if (r.y != node->getRotationSkewY()) node->setRotationSkewY(r.y);
    }
}

void KivBase::setPositionWorld(const Vec2& world) {
    Node* node = nodeInstance();
    // Without a parent there is no space to convert into, and the position stays unchanged.
    if (node->getParent()) node->setPosition(node->getParent()->convertToNodeSpace(world));
}

void KivBase::setPositionFromNode(Node* other) {
    if (other && other->getParent()) setPositionWorld(other->getParent()->convertToWorldSpace(other->getPosition()));
}

Vec2 KivBase::getPositionWorld() const { return worldPositionOf(nodeInstance()); }

Vec2 KivBase::getPositionInNode(Node* n) const {
    Vec2 world = getPositionWorld();
    return n ? n->convertToNodeSpace(world) : world;
}

Vec2 KivBase::getPositionFromNode(Node* other) const {
    // With no other node given, the answer is this node's own local position.
    if (!other) return nodeInstance()->getPosition();
    return toParentSpace(nodeInstance(), worldPositionOf(other));
}

// The local scale this node would need to look as large as the other one: a world scale of 2 under
// a parent scaled by 0.5 gives 4. The parent's world scale is the divisor and must not be 0 on
// either axis.
Vec2 KivBase::getScaleFromNode(Node* other) const {
    Vec2 a = worldScaleOf(other);
    Vec2 b = worldScaleOf(nodeInstance()->getParent());
    return Vec2(a.x / b.x, a.y / b.y);
}

// The opposite direction: this node's scale as seen from n, which cloneToNode gives to a copy
// placed under n.
Vec2 KivBase::getScaleInNode(Node* n) const {
    Vec2 a = worldScaleOf(nodeInstance());
    Vec2 b = worldScaleOf(n);
    return Vec2(a.x / b.x, a.y / b.y);
}

// The local rotation that lines this node up with the other one: 90 degrees in the world under a
// parent turned by 30 gives 60.
float KivBase::getRotationFromNode(Node* other) const {
    return worldRotationOf(other) - worldRotationOf(nodeInstance()->getParent());
}

float KivBase::getRotationInNode(Node* n) const { return worldRotationOf(nodeInstance()) - worldRotationOf(n); }

// Keeps the two skew axes apart, so followUpdate can also reproduce a skewed node.
Vec2 KivBase::getRotationFromNodeXY(Node* other) const {
    return worldRotationXYOf(other) - worldRotationXYOf(nodeInstance()->getParent());
}

Vec2 KivBase::getRotationInNodeXY(Node* n) const { return worldRotationXYOf(nodeInstance()) - worldRotationXYOf(n); }

// ---------------------------------------------------------------- copying and cloning

void KivBase::copyProperties(KivBase* from, KivBase* to, bool withTouchSettings) {
    if (!from || !to) return;
    Node* f = from->nodeInstance();
    Node* t = to->nodeInstance();
    if (withTouchSettings) {
        // The callbacks come first because their setters derive the click and move flags. The
        // explicit flags further down then win, so a source with a click callback but clicking
        // switched off yields a copy that is not clickable either.
        to->setOnTouchAble(from->_onTouchAble);
        to->setOnClick(from->_onClick);
        to->setOnDoubleClick(from->_onDoubleClick);
        to->setOnMoveEnded(from->_onMoveEnded);
        to->setOnTouchEnded(from->_onTouchEnded);
        to->setOnMoving(from->_onMoving);
        to->setOnWillMoveTo(from->_onWillMoveTo);
    }
    // An empty string in the source leaves the target's own string in place.
    if (!from->_userString.empty()) to->_userString = from->_userString;

    t->setScaleX(f->getScaleX());
    t->setScaleY(f->getScaleY());
    t->setRotationSkewX(f->getRotationSkewX());
    t->setRotationSkewY(f->getRotationSkewY());
    t->setAnchorPoint(f->getAnchorPoint());
    t->setPosition(f->getPosition());
    t->setVisible(f->isVisible());
    t->setName(f->getName());

    if (withTouchSettings) {
        to->setMoveAble(from->_moveAble);
        to->setHorizontalMove(from->getHorizontalMove());
        to->setVerticalMove(from->getVerticalMove());
        to->setClickAble(from->_clickAble);
        to->setTouchPriority(from->_touchPriority);
        to->setTouchSwallowsTouches(from->_swallowTouches);
        to->setMoveEffect(from->getMoveEffect());
        to->setClickEffect(from->getClickEffect());
        to->setEffectColor(from->getEffectColor());
        to->setEffectOpacity(from->getEffectOpacity());
        to->setEffectColorEnabled(from->getEffectColorEnabled());
        to->setEffectOpacityEnabled(from->getEffectOpacityEnabled());
    }
    if (from->_customTouchRectOn) to->setCustomizeTouchRect(from->_customTouchRect, from->_customTouchRectInNode);

    std::string extra = from->_selectedExtra;
    to->setSelectedSpriteSuffix(from->getSelectedSpriteSuffix(), extra.c_str(), false);
    // Shows the selected look at once, so the suffix and the effect settings have to be copied
    // before it.
    to->setIsSelected(from->_selected);

    if (withTouchSettings) {
        // Switching zoom or rotation on also sets the click flag, so these come after the plain
        // copy of that flag.
        to->setZoomAble(from->_zoomAble, from->_reanchor);
        to->setRotateAble(from->_rotateAble, from->_reanchor);
        to->setZoomMinScale(from->getZoomMinScale());
        to->setZoomMaxScale(from->getZoomMaxScale());
        // Copied after the selection was applied, so the source's handler is not called for the
        // copy.
        to->setOnSelected(from->_onSelected);
    }
    // These are taken over whether or not the touch settings were asked for.
    to->_relativeMove = from->_relativeMove;
    to->_enabled = from->_enabled;
    to->_invisibleTouchAble = from->_invisibleTouchAble;
    to->_userTag = from->_userTag;
}

void KivBase::cloneSubNodes(Node* from, Node* to, bool withTouchSettings, bool clonePlainChildren) {
    if (!from || !to) return;
    for (Node* child : childrenOf(from)) {
        if (KivBase* base = convertToKivBase(child)) {
            // clone() builds the whole copy of a KivBase child; one that returns null is left out.
            // Copies keep their source's order and tag.
            if (KivBase* copy = base->clone(withTouchSettings, clonePlainChildren))
                to->addChild(copy->nodeInstance(), child->getLocalZOrder(), child->getTag());
        } else if (clonePlainChildren && child) {
            if (Node* copy = copyPlainNode(child)) to->addChild(copy, child->getLocalZOrder(), child->getTag());
        }
    }
}

KivBase* KivBase::cloneToNode(Node* parent, int z, bool withTouchSettings, bool clonePlainChildren) {
    if (!parent) return nullptr;
    KivBase* copy = clone(withTouchSettings, clonePlainChildren);
    if (!copy) return nullptr;
    Node* node = copy->nodeInstance();
    // Position, rotation and scale are worked out from this node, not from the copy, which has no
    // parent yet. Expressed in the new parent's space they make the copy appear exactly over its
    // source.
    node->setPosition(getPositionInNode(parent));
    node->setRotation(getRotationInNode(parent));
    Vec2 scale = getScaleInNode(parent);
    node->setScaleX(scale.x);
    node->setScaleY(scale.y);
    // CLONE_KEEP_Z is replaced by this node's own local order.
    if (z == CLONE_KEEP_Z) z = nodeInstance()->getLocalZOrder();
    parent->addChild(node, z);
    return copy;
}

// The object is held by a counted reference, which the destructor releases.
void KivBase::setUserRef(engine::Ref* ref) { engine::assignRetained(_userRef, ref); }
