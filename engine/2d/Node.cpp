/*
 * Base of the scene tree: keeps a node's children, transform, colour, opacity, running state,
 * actions and callbacks, and draws the subtree. Transform setters change a field and raise dirty
 * flags; matrices and child order are rebuilt when next read or visited. Colour and opacity are
 * instead pushed down at once, as products of a node's own value and its parent's. Entering and
 * leaving pass through the children and resume or pause the scheduler, action manager and event
 * dispatcher for each node. visit combines the parent's matrix with the node's own, then draws
 * children and node in z order.
 */
#include "engine/2d/Node.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/2d/Scene.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Touch.h"
#include "engine/math/Geometry.h"
#include "engine/renderer/GLProgram.h"

namespace engine {

namespace {
// Shared by all nodes: a larger number means added or reordered later, which settles the order
// among equal z values.
uint64_t g_orderOfArrival = 0;
}  // namespace

Node* Node::create() {
    Node* n = new Node();
    if (n->init()) {
        n->autorelease();
        return n;
    }
    delete n;
    return nullptr;
}

Node::Node() : _program(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP) {
    Director* d = Director::getInstance();
    _scheduler = d->getScheduler();
    _actionManager = d->getActionManager();
    _eventDispatcher = d->getEventDispatcher();
    safeRetain(_scheduler);
    safeRetain(_actionManager);
    safeRetain(_eventDispatcher);
    _orderOfArrival = ++g_orderOfArrival;
}

Node::~Node() {
    expireWeakHandles();  // a node not deleted through release() (member, static)
    safeRelease(_userObject);
    // A child may be held elsewhere and outlive this node, so its parent pointer is cleared before
    // the list lets go. No exit callbacks run here.
    for (Node* child : _children) child->_parent = nullptr;
    _children.clear();
    // The services know this node by address, so its entries must go before the references to them
    // are dropped.
    if (_actionManager) _actionManager->removeAllActionsFromTarget(this);
    if (_scheduler) _scheduler->unscheduleAllForTarget(this);
    if (_eventDispatcher) _eventDispatcher->removeEventListenersForTarget(this);
    safeRelease(_scheduler);
    safeRelease(_actionManager);
    safeRelease(_eventDispatcher);
}

bool Node::init() { return true; }

std::string Node::getDescription() const {
    char buf[128];
    // snprintf cuts the text to 127 characters, so a long name is shortened rather than
    // overrunning the buffer.
    std::snprintf(buf, sizeof buf, "<Node | Tag = %d, Name = %s>", _tag, _name.c_str());
    return buf;
}

// ---- tree ----

void Node::addChild(Node* child) { addChild(child, child ? child->_localZOrder : 0, child ? child->_tag : INVALID_TAG); }

void Node::addChild(Node* child, int localZOrder) { addChild(child, localZOrder, child ? child->_tag : INVALID_TAG); }

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) {
        Log::assertion("Node::addChild", "child must not be null");
        return;
    }
    // A node has one parent at a time: it must be removed from the old one before it can be added
    // here. A refused child keeps its tag, which is set only after the checks.
    if (child->_parent) {
        Log::assertion("Node::addChild", "child already added; it cannot be added again");
        return;
    }
    if (child == this) {
        Log::assertion("Node::addChild", "a node cannot be its own child");
        return;
    }
    child->_tag = tag;
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child || child->_parent || child == this) {
        Log::assertion("Node::addChild", "invalid child");
        return;
    }
    child->_name = name;
    insertChild(child, localZOrder);
}

void Node::insertChild(Node* child, int z) {
    // The child goes to the end of the list for now; the flag makes the next read or visit sort it
    // into place.
    _reorderChildDirty = true;
    _children.pushBack(child);
    child->_localZOrder = z;
    child->_orderOfArrival = ++g_orderOfArrival;
    child->setParent(this);
    // 255 and white are neutral factors: without cascading the child shows its own opacity and
    // colour.
    child->updateDisplayedOpacity(_cascadeOpacityEnabled ? _displayedOpacity : 255);
    child->updateDisplayedColor(_cascadeColorEnabled ? _displayedColor : Color3B::WHITE);
    // A tree already running has had its enter calls, so a late child gets them here, the second
    // only if the transition is over.
    if (_running) {
        child->onEnter();
        if (_isTransitionFinished) child->onEnterTransitionDidFinish();
    }
}

Node* Node::getChildByTag(int tag) const {
    // Looks at direct children only and returns the first match in present list order, which may
    // not be sorted yet.
    for (Node* c : _children)
        if (c->_tag == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    if (name.empty()) return nullptr;
    for (Node* c : _children)
        if (c->_name == name) return c;
    return nullptr;
}

Vector<Node*>& Node::getChildren() {
    // Callers see the children in drawing order, so a pending reorder is applied first. The
    // reference is to the live list, which is why the enter and exit methods walk a copy.
    sortAllChildren();
    return _children;
}

const Vector<Node*>& Node::getChildren() const {
    const_cast<Node*>(this)->sortAllChildren();
    return _children;
}

void Node::setParent(Node* parent) {
    _parent = parent;
    markTransformDirty();
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent) _parent->removeChild(this, cleanup);
}

void Node::detachChild(Node* child, bool cleanup) {
    // Erasing drops the list's hold on the child and its callbacks may drop others, so the guard
    // keeps it alive to the end.
    RefGuard keep(child);
    if (_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup, the actions and callbacks of a running child stay registered, paused by
    // onExit, and carry on when it enters again.
    if (cleanup) child->cleanup();
    child->setParent(nullptr);
    _children.eraseObject(child);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || _children.empty()) return;
    if (_children.getIndex(child) < 0) return;
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* c = getChildByName(name)) removeChild(c, cleanup);
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Callbacks of leaving children may change the list; work on a copy.
    Vector<Node*> children = _children;
    for (Node* child : children) {
        // An exit callback of an earlier sibling may already have taken this child away.
        if (child->_parent != this) continue;
        if (_running) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanup();
        child->setParent(nullptr);
    }
    for (Node* child : children)
        if (child->_parent == nullptr) _children.eraseObject(child);
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->_parent != this) return;
    _reorderChildDirty = true;
    // A fresh number puts the child last among its equals, so even reordering to the same z draws
    // it on top of them.
    child->_orderOfArrival = ++g_orderOfArrival;
    child->_localZOrder = localZOrder;
}

void Node::sortAllChildren() {
    if (!_reorderChildDirty) return;
    // Ascending z, then arrival: (z 1, arrival 5), (0, 9), (1, 3) becomes (0, 9), (1, 3), (1, 5).
    _children.stableSort([](const Node* a, const Node* b) {
        return a->_localZOrder < b->_localZOrder ||
               (a->_localZOrder == b->_localZOrder && a->_orderOfArrival < b->_orderOfArrival);
    });
    _reorderChildDirty = false;
}

void Node::setLocalZOrder(int z) {
    // With a parent the change must pass through it, as its list has to be marked for sorting.
    if (_parent) {
        _parent->reorderChild(this, z);
    } else {
        _localZOrder = z;
        _orderOfArrival = ++g_orderOfArrival;
    }
}

// ---- transform ----

void Node::markTransformDirty() {
    _transformDirty = _inverseDirty = true;
    // Stays set until the next visit, even if reading the matrix clears _transformDirty before;
    // otherwise the visit would miss the move.
    _transformUpdated = true;
}

void Node::setPosition(const Vec2& p) {
    if (_position == p) return;
    _position = p;
    markTransformDirty();
}

void Node::setPosition(float x, float y) { setPosition(Vec2(x, y)); }

void Node::getPosition(float* x, float* y) const {
    if (x) *x = _position.x;
    if (y) *y = _position.y;
}

void Node::setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
void Node::setPositionY(float y) { setPosition(Vec2(_position.x, y)); }

void Node::setPositionZ(float z) {
    if (_positionZ == z) return;
    _positionZ = z;
    markTransformDirty();
}

void Node::setNormalizedPosition(const Vec2& p) {
    // Converted once, from the parent's present size: (0.5, 0.5) in a 200 by 100 parent gives
    // (100, 50). A later resize does not move the node, and without a parent the result is the
    // origin.
    Size s = _parent ? _parent->getContentSize() : Size::ZERO;
    setPosition(Vec2(p.x * s.width, p.y * s.height));
}

void Node::setAnchorPoint(const Vec2& a) {
    if (a == _anchorPoint) return;
    _anchorPoint = a;
    _anchorPointInPoints = Vec2(_contentSize.width * a.x, _contentSize.height * a.y);
    markTransformDirty();
}

void Node::setContentSize(const Size& size) {
    if (size == _contentSize) return;
    _contentSize = size;
    // The anchor is a fraction of the size, so its value in points must follow: 0.5 of a width of
    // 80 is 40.
    _anchorPointInPoints = Vec2(_contentSize.width * _anchorPoint.x, _contentSize.height * _anchorPoint.y);
    _contentSizeDirty = true;
    markTransformDirty();
}

void Node::setScale(float s) { setScale(s, s); }

void Node::setScale(float sx, float sy) {
    if (_scaleX == sx && _scaleY == sy && _scaleZ == sx) return;
    _scaleX = sx;
    _scaleY = sy;
    // z takes the x scale, so the check above has to include it; setScaleX leaves z alone.
    _scaleZ = sx;
    markTransformDirty();
}

void Node::setScaleX(float sx) {
    if (_scaleX == sx) return;
    _scaleX = sx;
    markTransformDirty();
}

void Node::setScaleY(float sy) {
    if (_scaleY == sy) return;
    _scaleY = sy;
    markTransformDirty();
}

void Node::setRotation(float r) {
    if (_rotationX == r && _rotationY == r) return;
    _rotationX = _rotationY = r;
    markTransformDirty();
}

void Node::setRotationSkewX(float r) {
    if (_rotationX == r) return;
    _rotationX = r;
    markTransformDirty();
}

void Node::setRotationSkewY(float r) {
    if (_rotationY == r) return;
    _rotationY = r;
    markTransformDirty();
}

void Node::setSkewX(float s) {
    if (_skewX == s) return;
    _skewX = s;
    markTransformDirty();
}

void Node::setSkewY(float s) {
    if (_skewY == s) return;
    _skewY = s;
    markTransformDirty();
}

void Node::setVisible(bool v) {
    if (v == _visible) return;
    _visible = v;
    // visit skips hidden nodes, so parent moves made meanwhile did not reach the cached model-view
    // matrix; this forces a rebuild.
    if (v) markTransformDirty();
}

bool Node::isVisibleInAllParents() const {
    for (const Node* n = this; n; n = n->_parent)
        if (!n->_visible) return false;
    return true;
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    if (ignore == _ignoreAnchorPointForPosition) return;
    _ignoreAnchorPointForPosition = ignore;
    markTransformDirty();
}

const Mat4& Node::getNodeToParentTransform() const {
    if (!_transformDirty) return _transform;

    float x = _position.x, y = _position.y;
    // Adding the anchor cancels the shift applied further down: the position then places the
    // corner of the unrotated, unscaled node, while rotation and scale still act about the anchor.
    if (_ignoreAnchorPointForPosition) {
        x += _anchorPointInPoints.x;
        y += _anchorPointInPoints.y;
    }
    // Clockwise degrees: negate for the counter-clockwise matrix.
    float rx = -degreesToRadians(_rotationX);
    float ry = -degreesToRadians(_rotationY);
    // _rotationX turns the y axis and _rotationY the x axis; equal values make a plain rotation.
    // At 90 degrees the x axis (1, 0) maps to (0, -1), a clockwise quarter turn.
    float cx = std::cos(rx), sx = std::sin(rx);
    float cy = std::cos(ry), sy = std::sin(ry);

    Mat4 m;
    // Columns: x axis, y axis.
    m.m[0] = cy * _scaleX;
    m.m[1] = sy * _scaleX;
    m.m[4] = -sx * _scaleY;
    m.m[5] = cx * _scaleY;
    m.m[10] = _scaleZ;
    if (_skewX != 0.0f || _skewY != 0.0f) {
        Mat4 k;
        k.m[1] = std::tan(degreesToRadians(_skewY));
        k.m[4] = std::tan(degreesToRadians(_skewX));
        // Multiplied on the right, so the skew acts before scale and rotation.
        m = m * k;
    }
    // Anchor: translate(-anchor) after rotation and scale.
    float ax = -_anchorPointInPoints.x, ay = -_anchorPointInPoints.y;
    // Makes the anchor land on (x, y). A 100 by 50 node at (200, 100) with a centred anchor and
    // scale 2 gets 200 - 2 * 50 = 100 and 100 - 2 * 25 = 50.
    m.m[12] = x + m.m[0] * ax + m.m[4] * ay;
    m.m[13] = y + m.m[1] * ax + m.m[5] * ay;
    m.m[14] = _positionZ;
    if (_useAdditionalTransform) m = m * _additionalTransform;

    _transform = m;
    _transformDirty = false;
    return _transform;
}

void Node::setAdditionalTransform(const Mat4* transform) {
    _useAdditionalTransform = transform != nullptr;
    // Copied, so the caller's matrix need not live on; null turns the extra transform off.
    _additionalTransform = transform != nullptr ? *transform : Mat4::IDENTITY;
    markTransformDirty();
}

AffineTransform Node::getNodeToParentAffineTransform() const {
    return AffineTransform::fromMat4(getNodeToParentTransform());
}

const Mat4& Node::getParentToNodeTransform() const {
    // The inverse has its own flag because reading the forward matrix clears only _transformDirty.
    if (_inverseDirty || _transformDirty) {
        _inverse = getNodeToParentTransform().getInversed();
        _inverseDirty = false;
    }
    return _inverse;
}

Mat4 Node::getNodeToWorldTransform() const {
    Mat4 t = getNodeToParentTransform();
    // Each ancestor goes on the left, so the node's own transform applies first and the root's
    // last. The product is not cached: the cost grows with the depth.
    for (const Node* p = _parent; p; p = p->_parent) t = p->getNodeToParentTransform() * t;
    return t;
}

AffineTransform Node::getNodeToWorldAffineTransform() const {
    return AffineTransform::fromMat4(getNodeToWorldTransform());
}

Mat4 Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().getInversed(); }

AffineTransform Node::getWorldToNodeAffineTransform() const {
    return AffineTransform::fromMat4(getWorldToNodeTransform());
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().transformPoint(worldPoint); }

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().transformPoint(nodePoint); }

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    // Measured from the anchor: in a 100 by 50 node with a centred anchor, the corner (0, 0) reads
    // (-50, -25).
    return convertToNodeSpace(worldPoint) - _anchorPointInPoints;
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + _anchorPointInPoints);
}

Vec2 Node::convertTouchToNodeSpace(Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2::ZERO;
}

Vec2 Node::convertTouchToNodeSpaceAR(Touch* touch) const {
    return touch ? convertToNodeSpaceAR(touch->getLocation()) : Vec2::ZERO;
}

Rect Node::getBoundingBox() const {
    return RectApplyTransform(Rect(0, 0, _contentSize.width, _contentSize.height), getNodeToParentTransform());
}

float Node::getWorldRotation() const {
    float r = 0.0f;
    // Adds up _rotationX alone; skew and a differing _rotationY are not reflected.
    for (const Node* n = this; n; n = n->_parent) r += n->_rotationX;
    return r;
}

Vec2 Node::getWorldScale() const {
    Vec2 s(1.0f, 1.0f);
    for (const Node* n = this; n; n = n->_parent) {
        s.x *= n->_scaleX;
        s.y *= n->_scaleY;
    }
    return s;
}

// ---- colour and opacity ----

void Node::setOpacity(uint8_t opacity) {
    // _realOpacity is what was asked for and _displayedOpacity what is drawn after the parent's
    // share, worked out next.
    _displayedOpacity = _realOpacity = opacity;
    updateCascadeOpacity();
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The product is an int, so it does not overflow a byte: 128 under a parent of 128 gives 16384
    // / 255 = 64.
    _displayedOpacity = static_cast<uint8_t>(_realOpacity * parentOpacity / 255);
    if (_cascadeOpacityEnabled)
        for (Node* c : _children) c->updateDisplayedOpacity(_displayedOpacity);
}

void Node::updateCascadeOpacity() {
    uint8_t parentOpacity = 255;
    if (_parent && _parent->isCascadeOpacityEnabled()) parentOpacity = _parent->getDisplayedOpacity();
    updateDisplayedOpacity(parentOpacity);
}

void Node::disableCascadeOpacity() {
    _displayedOpacity = _realOpacity;
    // Pushing 255 takes this node's share back out of the children.
    for (Node* c : _children) c->updateDisplayedOpacity(255);
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (_cascadeOpacityEnabled == enabled) return;
    _cascadeOpacityEnabled = enabled;
    if (enabled) updateCascadeOpacity();
    else disableCascadeOpacity();
}

void Node::setColor(const Color3B& color) {
    _displayedColor = _realColor = color;
    updateCascadeColor();
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    // Worked out per channel: 200 under a parent's 100 gives 78, and a white parent changes
    // nothing.
    _displayedColor.r = static_cast<uint8_t>(_realColor.r * parentColor.r / 255);
    _displayedColor.g = static_cast<uint8_t>(_realColor.g * parentColor.g / 255);
    _displayedColor.b = static_cast<uint8_t>(_realColor.b * parentColor.b / 255);
    if (_cascadeColorEnabled)
        for (Node* c : _children) c->updateDisplayedColor(_displayedColor);
}

void Node::updateCascadeColor() {
    Color3B parentColor = Color3B::WHITE;
    if (_parent && _parent->isCascadeColorEnabled()) parentColor = _parent->getDisplayedColor();
    updateDisplayedColor(parentColor);
}

void Node::disableCascadeColor() {
    _displayedColor = _realColor;
    for (Node* c : _children) c->updateDisplayedColor(Color3B::WHITE);
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (_cascadeColorEnabled == enabled) return;
    _cascadeColorEnabled = enabled;
    if (enabled) updateCascadeColor();
    else disableCascadeColor();
}

void Node::setUserObject(Ref* object) { assignRetained(_userObject, object); }

// ---- lifecycle ----

void Node::onEnter() {
    _isTransitionFinished = false;
    // A child's callback could drop the last outside reference to this node; the guard keeps it
    // valid to the end.
    RefGuard keep(this);
    // A copy, since callbacks may add or remove children; the parent test skips those that have
    // left.
    Vector<Node*> children = getChildren();
    for (Node* c : children)
        if (c->_parent == this) c->onEnter();
    resume();
    _running = true;
}

void Node::onEnterTransitionDidFinish() {
    _isTransitionFinished = true;
    RefGuard keep(this);
    Vector<Node*> children = getChildren();
    for (Node* c : children)
        if (c->_parent == this) c->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    RefGuard keep(this);
    Vector<Node*> children = getChildren();
    for (Node* c : children)
        if (c->_parent == this) c->onExitTransitionDidStart();
}

void Node::onExit() {
    RefGuard keep(this);
    pause();
    // This node stops before its children do, the reverse of onEnter.
    _running = false;
    Vector<Node*> children = getChildren();
    for (Node* c : children)
        if (c->_parent == this) c->onExit();
}

void Node::cleanup() {
    // Removes actions and callbacks here and below, where pause would only hold them. The nodes
    // stay attached and event listeners stay registered.
    stopAllActions();
    unscheduleAllCallbacks();
    Vector<Node*> children = _children;
    for (Node* c : children) c->cleanup();
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->_parent) n = n->_parent;
    // The root may be an ordinary node, as in a detached branch; the cast then gives null.
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

// ---- drawing ----

uint32_t Node::processParentFlags(const Mat4& parentTransform, uint32_t parentFlags) {
    uint32_t flags = parentFlags;
    // The returned flags go to the children too, so one moved node makes its visible subtree
    // rebuild its matrices, while an unmoved branch reuses them.
    if (_transformUpdated || _transformDirty) flags |= FLAGS_TRANSFORM_DIRTY;
    if (_contentSizeDirty) flags |= FLAGS_CONTENT_SIZE_DIRTY;
    if (flags & FLAGS_DIRTY_MASK) _modelViewTransform = parentTransform * getNodeToParentTransform();
    _transformUpdated = false;
    _contentSizeDirty = false;
    return flags;
}

void Node::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // Hides the children as well, and leaves the dirty flags set for the next visible visit.
    if (!_visible) return;
    uint32_t flags = processParentFlags(parentTransform, parentFlags);
    Director* director = Director::getInstance();
    director->pushMatrix(MatrixStack::MODELVIEW);
    director->loadMatrix(MatrixStack::MODELVIEW, _modelViewTransform);

    // Governs this node's own draw only; children are visited and decide for themselves.
    bool visitable = isVisitableByVisitingCamera();
    // The loops below rely on negative z values coming first. With z of -1, 0 and 2, the first
    // child is drawn, then this node, then the other two.
    sortAllChildren();
    size_t i = 0;
    for (; i < _children.size(); ++i) {
        Node* c = _children[i];
        if (c->_localZOrder >= 0) break;
        c->visit(renderer, _modelViewTransform, flags);
    }
    if (visitable) draw(renderer, _modelViewTransform, flags);
    for (; i < _children.size(); ++i) _children[i]->visit(renderer, _modelViewTransform, flags);

    // Pairs with the push; the early return above comes before it, so the stack stays balanced.
    director->popMatrix(MatrixStack::MODELVIEW);
}

void Node::draw(Renderer*, const Mat4&, uint32_t) {}

void Node::visit() {
    Director* d = Director::getInstance();
    // The parent's transform does not apply: inside a render target the node
    // is placed by its own transform only.
    visit(d->getRenderer(), d->getMatrix(MatrixStack::MODELVIEW), FLAGS_TRANSFORM_DIRTY);
}

void Node::setGLProgram(GLProgram* program) { _program.setProgram(program); }
GLProgram* Node::getGLProgram() { return _program.getProgram(); }
void Node::setGLProgramState(GLProgramState* state) { _program.setState(state); }
GLProgramState* Node::getGLProgramState() { return _program.getState(); }

void Node::setCameraMask(unsigned short mask, bool applyChildren) {
    _cameraMask = mask;
    if (applyChildren)
        for (Node* c : _children) c->setCameraMask(mask, true);
}

bool Node::isVisitableByVisitingCamera() const {
    return (_cameraMask & static_cast<unsigned short>(CameraFlag::DEFAULT)) != 0;
}

// ---- actions ----

Action* Node::runAction(Action* action) {
    if (!action) {
        Log::assertion("Node::runAction", "action must not be null");
        return nullptr;
    }
    // A node not yet running has its actions added paused; resume in onEnter starts them.
    _actionManager->addAction(action, this, !_running);
    return action;
}

void Node::stopAllActions() { _actionManager->removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { _actionManager->removeAction(action); }
void Node::stopActionByTag(int tag) { _actionManager->removeActionByTag(tag, this); }
void Node::stopAllActionsByTag(int tag) { _actionManager->removeAllActionsByTag(tag, this); }
void Node::stopActionsByFlags(unsigned int flags) { _actionManager->removeActionsByFlags(flags, this); }
Action* Node::getActionByTag(int tag) const { return _actionManager->getActionByTag(tag, this); }
size_t Node::getNumberOfRunningActions() const { return _actionManager->getNumberOfRunningActionsInTarget(this); }
size_t Node::getNumberOfRunningActionsByTag(int tag) const {
    return _actionManager->getNumberOfRunningActionsByTag(this, tag);
}

void Node::setActionManager(ActionManager* manager) {
    if (manager == _actionManager || !manager) return;
    stopAllActions();
    assignRetained(_actionManager, manager);
}

// ---- scheduling ----

void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }

void Node::scheduleUpdateWithPriority(int priority) {
    // The callback holds a bare pointer to this node, so the destructor has to unschedule it. It
    // starts paused unless the node is running and not paused.
    _scheduler->scheduleUpdate(this, priority, !_running || _paused, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() { _scheduler->unscheduleUpdate(this); }

void Node::update(float) {}

void Node::schedule(const std::function<void(float)>& callback, const std::string& key) {
    schedule(callback, 0.0f, Scheduler::REPEAT_FOREVER, 0.0f, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, const std::string& key) {
    schedule(callback, interval, Scheduler::REPEAT_FOREVER, 0.0f, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat, float delay,
                    const std::string& key) {
    _scheduler->schedule(callback, this, interval, repeat, delay, !_running || _paused, key);
}

void Node::scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key) {
    schedule(callback, 0.0f, 0, delay, key);
}

void Node::unschedule(const std::string& key) { _scheduler->unschedule(key, this); }

bool Node::isScheduled(const std::string& key) const { return _scheduler->isScheduled(key, this); }

void Node::unscheduleAllCallbacks() { _scheduler->unscheduleAllForTarget(this); }

void Node::pause() {
    // Remembered so that callbacks scheduled while paused start paused too.
    _paused = true;
    _scheduler->pauseTarget(this);
    _actionManager->pauseTarget(this);
    _eventDispatcher->pauseEventListenersForTarget(this);
}

void Node::resume() {
    _paused = false;
    _scheduler->resumeTarget(this);
    _actionManager->resumeTarget(this);
    _eventDispatcher->resumeEventListenersForTarget(this);
}

void Node::setScheduler(Scheduler* scheduler) {
    if (scheduler == _scheduler || !scheduler) return;
    // Done while _scheduler is still the old one; its callbacks are dropped, not carried over, and
    // must be scheduled again.
    unscheduleAllCallbacks();
    assignRetained(_scheduler, scheduler);
}

void Node::setEventDispatcher(EventDispatcher* dispatcher) {
    if (dispatcher == _eventDispatcher || !dispatcher) return;
    // Listeners are removed from the old dispatcher and not registered with the new one.
    _eventDispatcher->removeEventListenersForTarget(this);
    assignRetained(_eventDispatcher, dispatcher);
}

}  // namespace engine
