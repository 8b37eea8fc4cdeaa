#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Vector.h"
#include "engine/math/AffineTransform.h"
#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/math/Rect.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"
#include "engine/renderer/ProgramSlot.h"

namespace engine {

class Action;
class ActionManager;
class GLProgram;
class GLProgramState;
class EventDispatcher;
class Renderer;
class Scene;
class Scheduler;
class Touch;

// Flags passed down by visit().
enum : uint32_t {
    FLAGS_TRANSFORM_DIRTY = 1u << 0,
    FLAGS_CONTENT_SIZE_DIRTY = 1u << 1,
    FLAGS_RENDER_AS_3D = 1u << 3,
    FLAGS_DIRTY_MASK = FLAGS_TRANSFORM_DIRTY | FLAGS_CONTENT_SIZE_DIRTY,
};

// Camera flags of the camera mask; the engine has one default camera.
enum class CameraFlag : unsigned short { DEFAULT = 1 };

// A node of the scene graph: a transform (position, anchor, scale, rotation
// in degrees clockwise, skew), children sorted by (local z, order of arrival),
// colour and opacity with optional cascading, actions, schedules and
// event listeners bound to it. Coordinates: y up, origin bottom-left.
class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    static Node* create();
    // Safe to call more than once.
    virtual bool init();

    // ---- tree ----
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    virtual Node* getChildByTag(int tag) const;
    virtual Node* getChildByName(const std::string& name) const;
    template <class T>
    T getChildByTag(int tag) const { return dynamic_cast<T>(getChildByTag(tag)); }
    template <class T>
    T getChildByName(const std::string& name) const { return dynamic_cast<T>(getChildByName(name)); }
    // Children in drawing order (sorted by local z, then order of arrival).
    virtual Vector<Node*>& getChildren();
    virtual const Vector<Node*>& getChildren() const;
    virtual size_t getChildrenCount() const { return _children.size(); }
    virtual void setParent(Node* parent);
    virtual Node* getParent() { return _parent; }
    virtual const Node* getParent() const { return _parent; }
    virtual void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    virtual void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    virtual void reorderChild(Node* child, int localZOrder);
    virtual void sortAllChildren();

    // ---- z order ----
    // Setting a z (even the current one) puts the node after its equals.
    virtual void setLocalZOrder(int localZOrder);
    virtual int getLocalZOrder() const { return _localZOrder; }
    virtual void setGlobalZOrder(float globalZOrder) { _globalZOrder = globalZOrder; }
    virtual float getGlobalZOrder() const { return _globalZOrder; }
    uint64_t getOrderOfArrival() const { return _orderOfArrival; }

    // ---- transform ----
    virtual void setPosition(const Vec2& position);
    virtual void setPosition(float x, float y);
    virtual const Vec2& getPosition() const { return _position; }
    virtual void getPosition(float* x, float* y) const;
    virtual void setPositionX(float x);
    virtual float getPositionX() const { return _position.x; }
    virtual void setPositionY(float y);
    virtual float getPositionY() const { return _position.y; }
    virtual void setPositionZ(float z);
    virtual float getPositionZ() const { return _positionZ; }
    // Position as a fraction of the parent's content size.
    virtual void setNormalizedPosition(const Vec2& position);
    virtual void setAnchorPoint(const Vec2& anchor);
    virtual const Vec2& getAnchorPoint() const { return _anchorPoint; }
    virtual const Vec2& getAnchorPointInPoints() const { return _anchorPointInPoints; }
    virtual void setContentSize(const Size& size);
    virtual const Size& getContentSize() const { return _contentSize; }
    virtual void setScale(float scale);
    virtual void setScale(float scaleX, float scaleY);
    // The uniform scale: scale x.
    virtual float getScale() const { return _scaleX; }
    virtual void setScaleX(float sx);
    virtual float getScaleX() const { return _scaleX; }
    virtual void setScaleY(float sy);
    virtual float getScaleY() const { return _scaleY; }
    virtual void setScaleZ(float sz) { _scaleZ = sz; }
    virtual float getScaleZ() const { return _scaleZ; }
    // Degrees, clockwise; sets both rotation skews.
    virtual void setRotation(float degrees);
    virtual float getRotation() const { return _rotationX; }
    virtual void setRotationSkewX(float degrees);
    virtual float getRotationSkewX() const { return _rotationX; }
    virtual void setRotationSkewY(float degrees);
    virtual float getRotationSkewY() const { return _rotationY; }
    virtual void setSkewX(float degrees);
    virtual float getSkewX() const { return _skewX; }
    virtual void setSkewY(float degrees);
    virtual float getSkewY() const { return _skewY; }
    virtual void setVisible(bool visible);
    virtual bool isVisible() const { return _visible; }
    // True when this node and all its ancestors are visible.
    bool isVisibleInAllParents() const;
    // When on (the default for layers and scenes), the anchor does not move the node.
    virtual void setIgnoreAnchorPointForPosition(bool ignore);
    virtual bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }

    virtual const Mat4& getNodeToParentTransform() const;
    // A transform applied in the node's own space, inside its position, rotation
    // and scale (a camera action's view of the node); null removes it.
    void setAdditionalTransform(const Mat4* transform);
    bool hasAdditionalTransform() const { return _useAdditionalTransform; }
    const Mat4& getAdditionalTransform() const { return _additionalTransform; }
    virtual AffineTransform getNodeToParentAffineTransform() const;
    virtual const Mat4& getParentToNodeTransform() const;
    virtual Mat4 getNodeToWorldTransform() const;
    virtual AffineTransform getNodeToWorldAffineTransform() const;
    virtual Mat4 getWorldToNodeTransform() const;
    virtual AffineTransform getWorldToNodeAffineTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // Relative to the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(Touch* touch) const;
    // Axis-aligned box of the content in the parent's space.
    virtual Rect getBoundingBox() const;
    // Sum of this node's and its ancestors' rotations (degrees).
    float getWorldRotation() const;
    // Product of this node's and its ancestors' scales.
    Vec2 getWorldScale() const;
    // Set while the transform changed since the node was last drawn.
    bool isTransformUpdated() const { return _transformUpdated; }

    // ---- colour and opacity ----
    virtual void setOpacity(uint8_t opacity);
    virtual uint8_t getOpacity() const { return _realOpacity; }
    virtual uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void setCascadeOpacityEnabled(bool enabled);
    virtual bool isCascadeOpacityEnabled() const { return _cascadeOpacityEnabled; }
    virtual void setColor(const Color3B& color);
    virtual const Color3B& getColor() const { return _realColor; }
    virtual const Color3B& getDisplayedColor() const { return _displayedColor; }
    virtual void updateDisplayedColor(const Color3B& parentColor);
    virtual void setCascadeColorEnabled(bool enabled);
    virtual bool isCascadeColorEnabled() const { return _cascadeColorEnabled; }
    virtual void setOpacityModifyRGB(bool) {}
    virtual bool isOpacityModifyRGB() const { return false; }

    // ---- identity ----
    virtual void setTag(int tag) { _tag = tag; }
    virtual int getTag() const { return _tag; }
    virtual void setName(const std::string& name) { _name = name; }
    virtual const std::string& getName() const { return _name; }
    virtual void setUserData(void* data) { _userData = data; }
    virtual void* getUserData() const { return _userData; }
    // A retained user object.
    virtual void setUserObject(Ref* object);
    virtual Ref* getUserObject() const { return _userObject; }
    virtual std::string getDescription() const;

    // ---- lifecycle ----
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions and schedules of this node and its children.
    virtual void cleanup();
    virtual bool isRunning() const { return _running; }
    virtual Scene* getScene() const;

    // ---- drawing ----
    virtual void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    virtual void draw(Renderer* renderer, const Mat4& transform, uint32_t flags);
    // The transform of the last visit (parent model-view times node-to-parent).
    const Mat4& getModelViewTransform() const { return _modelViewTransform; }
    // Visits with the director's renderer and model-view matrix, without the
    // parent's transform (a node drawn on its own, e.g. into a render target).
    void visit();
    // The program drawing nodes draw with: the node's own state, or the shared
    // state of the node kind's built-in program until one is set (null resets).
    virtual void setGLProgram(GLProgram* program);
    virtual GLProgram* getGLProgram();
    virtual void setGLProgramState(GLProgramState* state);
    virtual GLProgramState* getGLProgramState();
    virtual void setCameraMask(unsigned short mask, bool applyChildren = true);
    virtual unsigned short getCameraMask() const { return _cameraMask; }
    bool isVisitableByVisitingCamera() const;

    // ---- actions ----
    virtual Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    void stopActionsByFlags(unsigned int flags);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;
    size_t getNumberOfRunningActionsByTag(int tag) const;
    ActionManager* getActionManager() const { return _actionManager; }
    virtual void setActionManager(ActionManager* manager);

    // ---- scheduling (paused while the node is not running) ----
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);
    void schedule(const std::function<void(float)>& callback, const std::string& key);
    void schedule(const std::function<void(float)>& callback, float interval, const std::string& key);
    void schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat, float delay,
                  const std::string& key);
    void scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    // Pauses or resumes this node's schedules, actions and listeners.
    virtual void pause();
    virtual void resume();
    Scheduler* getScheduler() const { return _scheduler; }
    virtual void setScheduler(Scheduler* scheduler);

    // ---- events ----
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    virtual void setEventDispatcher(EventDispatcher* dispatcher);

protected:
    Node();
    ~Node() override;

    // Computes the model-view transform for this visit and the flags for children.
    uint32_t processParentFlags(const Mat4& parentTransform, uint32_t parentFlags);
    void insertChild(Node* child, int z);
    void updateCascadeOpacity();
    void updateCascadeColor();
    void disableCascadeOpacity();
    void disableCascadeColor();
    void markTransformDirty();
    void detachChild(Node* child, bool cleanup);

    Vec2 _position;
    float _positionZ = 0.0f;
    Vec2 _anchorPoint;
    Vec2 _anchorPointInPoints;
    Size _contentSize;
    bool _contentSizeDirty = true;
    float _scaleX = 1.0f, _scaleY = 1.0f, _scaleZ = 1.0f;
    float _rotationX = 0.0f, _rotationY = 0.0f;
    float _skewX = 0.0f, _skewY = 0.0f;
    bool _visible = true;
    bool _ignoreAnchorPointForPosition = false;

    Mat4 _additionalTransform;
    bool _useAdditionalTransform = false;
    mutable Mat4 _transform;
    mutable Mat4 _inverse;
    mutable bool _transformDirty = true;
    mutable bool _inverseDirty = true;
    bool _transformUpdated = true;
    Mat4 _modelViewTransform;

    int _localZOrder = 0;
    float _globalZOrder = 0.0f;
    uint64_t _orderOfArrival = 0;
    mutable bool _reorderChildDirty = false;

    Vector<Node*> _children;
    Node* _parent = nullptr;

    int _tag = INVALID_TAG;
    std::string _name;
    void* _userData = nullptr;
    Ref* _userObject = nullptr;

    uint8_t _displayedOpacity = 255, _realOpacity = 255;
    Color3B _displayedColor = Color3B::WHITE, _realColor = Color3B::WHITE;
    bool _cascadeOpacityEnabled = false;
    bool _cascadeColorEnabled = false;

    bool _running = false;
    bool _paused = false;  // pause() until resume(): new schedules start paused
    bool _isTransitionFinished = false;
    unsigned short _cameraMask = 1;
    ProgramSlot _program;

    Scheduler* _scheduler = nullptr;
    ActionManager* _actionManager = nullptr;
    EventDispatcher* _eventDispatcher = nullptr;
};

}  // namespace engine
