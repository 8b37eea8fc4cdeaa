#pragma once
#include <string>

#include "engine/math/Vec2.h"
#include "framework/nodes/KivLayerJson.h"
#include "toolkit/SceneLog.h"

namespace engine {
class Node;
class ParticleSystem;
}  // namespace engine
class KivSkeletonAnimation;
class KivSprite;
class KivTouchEvent;

// Small helpers the rooms share: names built from a number, layout look-ups that log what the
// pack lacks, node tags, positions and z orders. A unit names the ones it uses
// (`using SceneHelpers::numbered;`) so its calls read as before.
namespace SceneHelpers {

// `format` (one int conversion, e.g. "wheel_%i") with `n`; never cut short.
std::string numbered(const char* format, int n);

// The user tag of a layout node rounded to an int (0 for a node that is not a layout node).
int tagOf(engine::Node* node);

// The path of `name` in the writable folder.
std::string writable(const std::string& name);

// Whether `local` (in a node's space) lies on a content box of `size`, edges included.
bool insideContent(const engine::Vec2& local, const engine::Size& size);
// Whether the world point lies on the node's content box (false for no node).
bool insideContent(engine::Node* node, const engine::Vec2& world);

// Moves the node by a finger's step in world space (its parent may be scaled or turned).
void moveByWorldStep(engine::Node* node, const engine::Vec2& worldStep);

// A node taken by the finger: its actions stopped, a 0.15 s move to the touch (in its
// parent's space) with the pick-up sound "Common:005". Only the stop without an event.
void liftToTouch(engine::Node* node, KivTouchEvent* event);

// The world position of the node (its own position for a node without a parent, zero for none).
engine::Vec2 worldOf(engine::Node* node);

// One more than the highest local z among the layout's children (1 for an empty or missing layout).
int frontZ(KivLayerJson* layout);

// The animation's length in seconds; 0 for no skeleton, and 0 with "<function>: <name>" logged
// when the skeleton lacks the animation.
float animationSeconds(KivSkeletonAnimation* skeleton, const char* name, const SceneLog& log, const char* function);
// The same without a log line.
float animationSeconds(KivSkeletonAnimation* skeleton, const char* name);

// Plays particle `file` in `parent` at z, placed on the target's world position; logs
// "<function>: <file>" when it cannot be made. Null (and nothing played) without a parent or target.
engine::ParticleSystem* particleOn(const char* file, engine::Node* parent, int z, engine::Node* target,
                                   const SceneLog& log, const char* function);

// A switch's hint: the switch bounces once, breathes from 0.6 s on, and the finger taps it
// (the finger is returned, null when none could be shown; nothing without a layout or switch).
KivSprite* showSwitchTip(KivLayerJson* layout, KivSprite* sw);
// Ends the switch's hint: the switch stops and takes its saved scale back, the finger fades.
// The finger is stopped whenever there is a layout, with or without the switch.
void stopSwitchTip(KivLayerJson* layout, KivSprite* sw);

// The layout's node `name` as a T; logs "<function>: <name>" when the layout is missing, lacks
// the name, or the node is not a T.
template <class T = engine::Node>
T* layoutChild(const KivLayerJson* layout, const SceneLog& log, const char* function, const std::string& name) {
    T* node = layout != nullptr ? dynamic_cast<T*>(layout->getSubNode(name.c_str())) : nullptr;
    if (node == nullptr) log(function, name);
    return node;
}

}  // namespace SceneHelpers
