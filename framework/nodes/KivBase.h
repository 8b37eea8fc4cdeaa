#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"
#include "framework/bridge/KivEvents.h"
#include "framework/nodes/KivTouchEvent.h"

namespace engine {
class Event;
class EventListenerCustom;
class EventListenerTouchAllAtOnce;
class EventListenerTouchOneByOne;
class Node;
class Touch;
}  // namespace engine

// Touch callbacks get this node's engine node and the event record.
using KivTouchBoolCallback = std::function<bool(engine::Node*, KivTouchEvent*)>;
using KivTouchCallback = std::function<void(engine::Node*, KivTouchEvent*)>;
using KivSelectedCallback = std::function<void(engine::Node*, bool)>;

// The touch-and-effect part of every framework node. A node class derives
// from an engine node class first and from KivBase second; the two parts reach
// each other by dynamic cast (nodeInstance, convertToKivBase).
//
// It gives the node single-finger click, double click and drag, two-finger
// zoom and rotation, a press effect, picture variants, saved-property
// snapshots, fade and move helpers, following another node and cloning.
// Main thread only.
class KivBase {
public:
    // Results of nodeKivInstanceType / getKivInstanceType.
    enum KivInstanceType {
        KIV_TYPE_NONE = 0,
        KIV_TYPE_SPRITE = 1,
        KIV_TYPE_LAYER = 2,
        KIV_TYPE_SKELETON = 3,
        KIV_TYPE_SPRITE3D = 4,
    };
    // cloneToNode's z meaning "keep this node's local z".
    static constexpr int CLONE_KEEP_Z = -99999;
    // Prefix of the one-shot scheduler keys of endThisTouch.
    static constexpr const char* END_TOUCH_KEY = "EndTouchId";
    // Custom event that ends every touch in progress (a full-screen overlay started).
    static constexpr const char* EVENT_GET_FREE_STARTED = KivEvents::NAMES[KivEvents::GET_FREE_STARTED];

    // Id of the touch that most recently became owned by a node; -1 none.
    static int globalMovingTouchId;

    KivBase();
    // Stops following, releases the user reference, drops pending end-touch
    // calls and any listener still registered.
    virtual ~KivBase();
    KivBase(const KivBase&) = delete;
    KivBase& operator=(const KivBase&) = delete;

    // ---- identity ----
    // The engine node of this object (never null for a live framework node).
    engine::Node* nodeInstance() const;
    // The KivBase part of an engine node; null for null or a plain node.
    static KivBase* convertToKivBase(engine::Node* node);
    // 1 sprite, 2 layer, 3 skeleton, 4 3D sprite, 0 otherwise or null.
    static int nodeKivInstanceType(engine::Node* node);
    // Each node class returns its KivInstanceType (KivSprite 1, KivLayer 2,
    // the skeleton node 3, the 3D sprite 4); classes derived from them inherit it.
    virtual int getKivInstanceType() const { return KIV_TYPE_NONE; }

    // ---- hooks: each calls its callback; override in a node class ----
    virtual bool doEventTouchAble(engine::Node* node, KivTouchEvent* event);
    virtual void doEventClick(engine::Node* node, KivTouchEvent* event);
    virtual void doEventDblClick(engine::Node* node, KivTouchEvent* event);
    virtual bool doEventWillMoveTo(engine::Node* node, KivTouchEvent* event);
    virtual void doEventMoving(engine::Node* node, KivTouchEvent* event);
    virtual void doEventMoveEnded(engine::Node* node, KivTouchEvent* event);
    virtual void doEventSelected(engine::Node* node, bool selected);
    virtual void doEventTouchEnded(engine::Node* node, KivTouchEvent* event);
    virtual void doEventTouchCancelled(engine::Node* node, KivTouchEvent* event);
    // The node class calls these first when the node enters / leaves the running scene.
    virtual void doOnEnter();
    virtual void doOnExit();

    // ---- options ----
    // Greatest time between two clicks that makes the second a double click (ms).
    virtual int64_t getDoubleClickSpeed() const { return _doubleClickSpeed; }
    virtual void setDoubleClickSpeed(int64_t ms) { _doubleClickSpeed = ms; }
    // A clickable node shows the press effect while pressed.
    virtual bool getClickEffect() const { return _clickEffect; }
    virtual void setClickEffect(bool on) { _clickEffect = on; }
    // Dragging changes x / y.
    virtual bool getHorizontalMove() const { return _horizontalMove; }
    virtual void setHorizontalMove(bool on) { _horizontalMove = on; }
    virtual bool getVerticalMove() const { return _verticalMove; }
    virtual void setVerticalMove(bool on) { _verticalMove = on; }
    // A draggable node shows the press effect while pressed.
    virtual bool getMoveEffect() const { return _moveEffect; }
    virtual void setMoveEffect(bool on) { _moveEffect = on; }
    // Parent-space area a dragged node's position is clamped into; zero width
    // and height means no clamp.
    virtual const engine::Rect& getMoveAbleRect() const { return _moveAbleRect; }
    virtual void setMoveAbleRect(const engine::Rect& rect) { _moveAbleRect = rect; }
    // Absolute scale bounds of two-finger zoom.
    virtual float getZoomMinScale() const { return _zoomMinScale; }
    virtual void setZoomMinScale(float s) { _zoomMinScale = s; }
    virtual float getZoomMaxScale() const { return _zoomMaxScale; }
    virtual void setZoomMaxScale(float s) { _zoomMaxScale = s; }
    // The press effect changes opacity / tints the node.
    virtual bool getEffectOpacityEnabled() const { return _effectOpacityEnabled; }
    virtual void setEffectOpacityEnabled(bool on) { _effectOpacityEnabled = on; }
    virtual uint8_t getEffectOpacity() const { return _effectOpacity; }
    virtual void setEffectOpacity(uint8_t opacity) { _effectOpacity = opacity; }
    virtual bool getEffectColorEnabled() const { return _effectColorEnabled; }
    virtual void setEffectColorEnabled(bool on) { _effectColorEnabled = on; }
    virtual const engine::Color3B& getEffectColor() const { return _effectColor; }
    virtual void setEffectColor(const engine::Color3B& color) { _effectColor = color; }
    // While another finger owns a node, this node refuses a new finger.
    virtual bool getTouchOneNodeOnce() const { return _touchOneNodeOnce; }
    virtual void setTouchOneNodeOnce(bool on) { _touchOneNodeOnce = on; }

    // ---- listeners and touch handling ----
    virtual void autoAddTouchEventListener();
    virtual void addTouchEventListener(bool singleTouch, bool multiTouch);
    virtual void removeTouchEventListener();
    virtual bool containsTouchLocation(engine::Touch* touch);
    virtual bool touchBegan(engine::Touch* touch, engine::Event* event);
    virtual void touchMoved(engine::Touch* touch, engine::Event* event);
    virtual void touchEnded(engine::Touch* touch, engine::Event* event);
    virtual void touchCancelled(engine::Touch* touch, engine::Event* event);
    virtual void touchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event);
    virtual void touchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event);
    virtual void touchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event);
    virtual void touchesCancelled(const std::vector<engine::Touch*>& touches, engine::Event* event);

    // The layout editor's action tag of the node (timelines bind by it).
    virtual int getAnimationActionTag() const { return _animationActionTag; }
    virtual void setAnimationActionTag(int tag) { _animationActionTag = tag; }

    // ---- node-class operations ----
    // Load / drop the node's pictures (and its children's).
    virtual void loadSpriteTexture(bool async) = 0;
    virtual void unloadSpriteTexture() = 0;
    virtual engine::Size getContentScaleSize() = 0;
    virtual engine::Rect getContentRectInWorld() = 0;
    // The area that counts as the node for the default hit test, in its own space.
    virtual engine::Rect getContentRectInNode() = 0;

    // ---- opacity and colour over the tree ----
    virtual void setOpacityAndChildren(uint8_t opacity);
    virtual void setColorAndChildren(const engine::Color3B& color);

    // ---- action helpers ----
    // setOpacityAndChildren(0), then a fade to 255.
    virtual void runActionFadeIn(float duration, float delay, bool show, int depth, bool stopActions);
    // Fades from 0 to the current opacity.
    virtual void runActionFadeInCurrentOpacity(float duration, float delay, bool show, int depth, bool stopActions);
    // Fades from 0 to the saved opacity (plain children to 255).
    virtual void runActionFadeInSavedOpacity(float duration, float delay, bool show, int depth, bool stopActions);
    virtual void runActionFadeOut(float duration, float delay, bool hide, int depth, bool stopActions);
    // opacity 0..255 fades there; -1 from 0 to the current opacity; -2 from 0 to
    // the saved opacity; another negative value from 0 to it as a byte.
    virtual void runActionFadeTo(float duration, int opacity, float delay, bool show, int depth, bool stopActions);
    // Starts hidden at position + offset; after the delay shows and moves back.
    virtual void runActionMoveIn(float duration, const engine::Vec2& offset, float delay);
    // After the delay moves by offset, hides, and jumps back to the start.
    virtual void runActionMoveOut(float duration, const engine::Vec2& offset, float delay);
    virtual void runActionMoveTo(float duration, const engine::Vec2& position, float delay);
    virtual void runActionDelayRemoveSelf(float delay);
    virtual void runActionDelay(float delay, const std::function<void()>& callback);
    virtual void runActionRepeat(float delay, unsigned int count, const std::function<void()>& callback);
    virtual void runActionRepeatForever(float delay, const std::function<void()>& callback);

    // ---- cloning (node class) ----
    // A new node of the same class (autoreleased) with copied properties and
    // cloned children; withTouchSettings also copies callbacks and touch
    // options, clonePlainChildren also plain engine children.
    virtual KivBase* clone(bool withTouchSettings, bool clonePlainChildren) = 0;

    // ---- enabled and grey ----
    // With `recursive`, every framework child follows (recursively).
    virtual void setEnabled(bool enabled, bool recursive = true);
    virtual bool isEnabled() const { return _enabled; }
    // Grey draws the node with the shared grey program; off gives it the
    // standard picture program, whatever it had before. With `recursive`,
    // framework children follow at any depth and plain sprite children one level.
    virtual void setGrayEnabled(bool gray, bool recursive);
    virtual bool isGrayEnabled() const { return _grayEnabled; }

    // ---- picture variants (node class) ----
    // Shows the file name with `suffix` + `extra` before the extension; the
    // suffix "|" means `extra` is a whole other file.
    virtual void loadSpriteTextureAddSuffix(const char* suffix, const char* extra, bool async) = 0;
    // Back to the plain picture; with "|" the normal file name.
    virtual void loadSpriteTextureRemoveSuffix(const char* suffix, bool async) = 0;

    // ---- callbacks (copied; an empty function clears) ----
    void setOnTouchAble(const KivTouchBoolCallback& callback);
    // Click-able follows whether a click or double-click callback is set.
    void setOnClick(const KivTouchCallback& callback);
    const KivTouchCallback& getOnClick() const { return _onClick; }
    void setOnDoubleClick(const KivTouchCallback& callback);
    // Move-able follows whether a moving, will-move or move-ended callback is set.
    void setOnWillMoveTo(const KivTouchBoolCallback& callback);
    void setOnMoving(const KivTouchCallback& callback);
    void setOnMoveEnded(const KivTouchCallback& callback);
    void setOnSelected(const KivSelectedCallback& callback);
    void setOnTouchEnded(const KivTouchCallback& callback);
    void setOnTouchCancelled(const KivTouchCallback& callback);

    // ---- touch settings ----
    // Turning on while running registers the listeners.
    void setClickAble(bool on);
    bool isClickAble() const { return _clickAble; }
    void setMoveAble(bool on);
    bool isMoveAble() const { return _moveAble; }
    // On also makes the node click-able; `reanchor` (shared by both) moves the
    // anchor to the fingers' midpoint when a second finger lands.
    void setZoomAble(bool on, bool reanchor);
    bool isZoomAble() const { return _zoomAble; }
    void setRotateAble(bool on, bool reanchor);
    bool isRotateAble() const { return _rotateAble; }
    void setTouchSwallowsTouches(bool swallow);
    bool isTouchSwallowsTouches() const { return _swallowTouches; }
    // 0 = scene-graph order. A node registered in scene-graph order stays so.
    void setTouchPriority(int priority);
    int getTouchPriority() const { return _touchPriority; }
    // On: each drag step adds to the current position; off: begin position + total offset.
    void setRelativeMove(bool on) { _relativeMove = on; }
    bool isRelativeMove() const { return _relativeMove; }
    void setInvisibleTouchAble(bool on) { _invisibleTouchAble = on; }
    bool isInvisibleTouchAble() const { return _invisibleTouchAble; }
    // Whether entering / leaving the scene registers / removes the listeners.
    void setAutoRegisterTouchEventListener(bool on, bool recursive);
    bool isAutoRegisterTouchEventListener() const { return _autoRegister; }
    // A hit rectangle in the node's own space (inNodeSpace) or world space.
    void setCustomizeTouchRect(const engine::Rect& rect, bool inNodeSpace);
    const engine::Rect& getCustomizeTouchRect() const { return _customTouchRect; }
    void cancelCustomizeTouchRect() { _customTouchRectOn = false; }
    bool isCustomizeTouchRect() const { return _customTouchRectOn; }
    bool isCustomizeTouchRectInNodeSpace() const { return _customTouchRectInNode; }
    // A hole in the custom rectangle (same space); counts only with it.
    void setCustomizeHollowTouchRect(const engine::Rect& rect);
    const engine::Rect& getCustomizeHollowTouchRect() const { return _hollowTouchRect; }
    void cancelCustomizeHollowTouchRect() { _hollowTouchRectOn = false; }
    bool isCustomizeHollowTouchRect() const { return _hollowTouchRectOn; }

    // ---- the current touch ----
    bool isClick() const { return _isClick; }
    void setIsClick(bool click) { _isClick = click; }
    bool isTouching() const { return _touching; }
    // Ends the touch on the next scheduler tick as if the finger was lifted;
    // the finger's later moves and its real end are ignored.
    void endThisTouch(engine::Touch* touch);
    // Drops the touch at once; no callback fires.
    void cancelThisTouch(engine::Touch* touch);
    // A new event for `touch` (the caller deletes it).
    KivTouchEvent* newTouchEvent(engine::Touch* touch);

    // ---- press effect and selection ----
    void setEffect(bool on);
    // No tint, no fade, no effect on press.
    void noClickMoveEffect();
    // Grey tint and opacity 180 on press.
    void defaultClickMoveEffect();
    void setIsSelected(bool selected);
    bool isSelected() const { return _selected; }
    // Null suffix clears it; a null extra keeps the stored one.
    void setSelectedSpriteSuffix(const char* suffix, const char* extra, bool async);
    void setSelectedFileName(const char* file);
    void setDisabledSpriteSuffix(const char* suffix, const char* extra);
    void setDisabledFileName(const char* file);
    void setNormalFileName(const char* file);
    // Null when no suffix is set.
    const char* getSelectedSpriteSuffix() const { return _hasSelectedSuffix ? _selectedSuffix.c_str() : nullptr; }
    const std::string& getSelectedSpriteExtra() const { return _selectedExtra; }
    bool isSelectedSpriteAsync() const { return _selectedAsync; }
    const char* getDisabledSpriteSuffix() const { return _hasDisabledSuffix ? _disabledSuffix.c_str() : nullptr; }
    const std::string& getDisabledSpriteExtra() const { return _disabledExtra; }
    const std::string& getNormalFileName() const { return _normalFileName; }

    // ---- saved properties ----
    void saveCurrentProperties();
    void saveCurrentPosition();
    // duration > 0 moves there; otherwise sets at once.
    void restoreSavedPosition(float duration);
    // Disables during the move (KivActionSetEnabled), waits, moves back,
    // sets enabled after, then calls `callback`.
    void restoreSavedPosition(float duration, bool enabledDuring, bool enabledAfter, bool recursive, float delay,
                              const std::function<void()>& callback);
    void setSavedPosition(const engine::Vec2& position) { _savedPosition = position; }
    const engine::Vec2& getSavedPosition() const { return _savedPosition; }
    void saveCurrentScale();
    void restoreSavedScale(float duration);
    void setSavedScaleX(float sx) { _savedScaleX = sx; }
    void setSavedScaleY(float sy) { _savedScaleY = sy; }
    float getSavedScale() const { return _savedScaleX; }
    float getSavedScaleX() const { return _savedScaleX; }
    float getSavedScaleY() const { return _savedScaleY; }
    void saveCurrentZOrder();
    void restoreSavedZOrder();
    void setSavedZOrder(int z) { _savedZOrder = z; }
    int getSavedZOrder() const { return _savedZOrder; }
    // The engine's float global z truncated toward zero.
    void saveCurrentGlobalZOrder();
    void restoreSavedGlobalZOrder();
    void setSavedGlobalZOrder(int z) { _savedGlobalZOrder = z; }
    int getSavedGlobalZOrder() const { return _savedGlobalZOrder; }
    // Rotation skew x.
    void saveCurrentRotation();
    void restoreSavedRotation(float duration);
    void setSavedRotation(float r) { _savedRotation = r; }
    float getSavedRotation() const { return _savedRotation; }
    void saveCurrentVisible();
    void restoreSavedVisible();
    void setSavedVisible(bool v) { _savedVisible = v; }
    bool getSavedVisible() const { return _savedVisible; }
    void saveCurrentEnabled(bool recursive);
    void restoreSavedEnabled(bool recursive);
    // With `children`, the direct framework children's saved flags too (one level).
    void setSavedEnabled(bool enabled, bool children);
    bool getSavedEnabled() const { return _savedEnabled; }
    void saveCurrentOpacity();
    void restoreSavedOpacity(float duration);
    void setSavedOpacity(uint8_t o) { _savedOpacity = o; }
    uint8_t getSavedOpacity() const { return _savedOpacity; }

    // ---- following and world space ----
    // Each frame puts this node at the followed node's place (+ offset), and
    // with the flags also copies its world scale / rotation. Null stops. The
    // followed node is held weakly: when it is destroyed the follow stops.
    void followNode(engine::Node* node, const engine::Vec2& offset, bool followScale, bool followRotation);
    engine::Node* getFollowingNode() const;
    void setPositionWorld(const engine::Vec2& world);
    void setPositionFromNode(engine::Node* other);
    engine::Vec2 getPositionWorld() const;
    engine::Vec2 getPositionInNode(engine::Node* n) const;
    engine::Vec2 getPositionFromNode(engine::Node* other) const;
    engine::Vec2 getScaleFromNode(engine::Node* other) const;
    engine::Vec2 getScaleInNode(engine::Node* n) const;
    float getRotationFromNode(engine::Node* other) const;
    float getRotationInNode(engine::Node* n) const;
    engine::Vec2 getRotationFromNodeXY(engine::Node* other) const;
    engine::Vec2 getRotationInNodeXY(engine::Node* n) const;

    // ---- copying and cloning ----
    static void copyProperties(KivBase* from, KivBase* to, bool withTouchSettings);
    static void cloneSubNodes(engine::Node* from, engine::Node* to, bool withTouchSettings, bool clonePlainChildren);
    // A clone added to `parent` that looks the same on screen; z CLONE_KEEP_Z
    // keeps this node's local z.
    KivBase* cloneToNode(engine::Node* parent, int z, bool withTouchSettings, bool clonePlainChildren);

    // ---- free user values ----
    void setUserTag(float tag) { _userTag = tag; }
    float getUserTag() const { return _userTag; }
    void setUserString(const std::string& text) { _userString = text; }
    const std::string& getUserString() const { return _userString; }
    // One reference is held.
    void setUserRef(engine::Ref* ref);
    engine::Ref* getUserRef() const { return _userRef; }

protected:
    // Back to no touch: touching off, ids cleared, gesture ended.
    void resetVariable();
    // The press effect applies to this node's press.
    bool hasPressEffect() const;
    // Whether a callback is set (the hooks may be overridden).
    bool hasDoubleClickCallback() const { return static_cast<bool>(_onDoubleClick); }
    void followUpdate(float dt);
    void onGetFreeStarted();

    // options
    int64_t _doubleClickSpeed = 250;
    bool _clickEffect = true;
    bool _horizontalMove = true;
    bool _verticalMove = true;
    bool _moveEffect = true;
    engine::Rect _moveAbleRect;
    float _zoomMinScale = 0.5f;
    float _zoomMaxScale = 2.0f;
    bool _effectOpacityEnabled = true;
    uint8_t _effectOpacity = 200;
    bool _effectColorEnabled = true;
    engine::Color3B _effectColor = engine::Color3B::GRAY;
    bool _touchOneNodeOnce = true;
    int _animationActionTag = 0;

    // settings
    bool _clickAble = false;
    bool _moveAble = false;
    bool _zoomAble = false;
    bool _rotateAble = false;
    bool _reanchor = false;
    bool _swallowTouches = true;
    int _touchPriority = 0;
    bool _relativeMove = true;
    bool _enabled = true;
    bool _invisibleTouchAble = false;
    bool _autoRegister = true;
    bool _customTouchRectOn = false;
    engine::Rect _customTouchRect;
    bool _customTouchRectInNode = false;
    bool _hollowTouchRectOn = false;
    engine::Rect _hollowTouchRect;
    bool _selected = false;

    // callbacks
    KivTouchBoolCallback _onTouchAble;
    KivTouchCallback _onClick;
    KivTouchCallback _onDoubleClick;
    KivTouchBoolCallback _onWillMoveTo;
    KivTouchCallback _onMoving;
    KivTouchCallback _onMoveEnded;
    KivSelectedCallback _onSelected;
    KivTouchCallback _onTouchEnded;
    KivTouchCallback _onTouchCancelled;

    // touch state
    int64_t _lastClickTime = 0;
    double _lastDistance = 0.0;
    double _lastAngle = 0.0;
    bool _ignoreTouch = false;
    engine::Vec2 _beginNodePosition;
    engine::Vec2 _beginParentPoint;
    engine::Vec2 _beginWorldPoint;
    engine::Vec2 _prevParentPoint;
    engine::Vec2 _prevWorldPoint;
    engine::Vec2 _directionRefPoint;
    engine::Vec2 _maxWorldOffset;
    int64_t _beginTime = 0;
    bool _lastRight = true;
    bool _lastUp = true;
    bool _noMoveYet = true;
    int _touchId = -1;
    int _firstFingerId = -1;
    int _secondFingerId = -1;
    bool _touching = false;
    bool _gestureActive = false;
    bool _secondFingerLanded = false;
    bool _isClick = false;

    engine::EventListenerTouchOneByOne* _singleListener = nullptr;  // retained
    engine::EventListenerTouchAllAtOnce* _multiListener = nullptr;  // retained
    engine::EventListenerCustom* _customListener = nullptr;         // retained

    // effects, variants, user values
    bool _grayEnabled = false;
    bool _hasSelectedSuffix = false;
    std::string _selectedSuffix;
    std::string _selectedExtra;
    bool _selectedAsync = false;
    std::string _normalFileName;
    bool _hasDisabledSuffix = false;
    std::string _disabledSuffix;
    std::string _disabledExtra;
    float _userTag = -1.0f;
    std::string _userString;
    engine::Ref* _userRef = nullptr;  // retained

    // saved properties
    engine::Vec2 _savedPosition;
    float _savedScaleX = 1.0f;
    float _savedScaleY = 1.0f;
    int _savedZOrder = 0;
    int _savedGlobalZOrder = 0;
    float _savedRotation = 0.0f;
    bool _savedEnabled = true;
    bool _savedVisible = true;
    uint8_t _savedOpacity = 255;

    // following
    engine::WeakPtr<engine::Node> _followNode;
    bool _following = false;
    engine::Vec2 _followOffset;
    bool _followScale = false;
    bool _followRotation = false;

private:
    static int s_endTouchCounter;
    mutable engine::Node* _node = nullptr;
};
