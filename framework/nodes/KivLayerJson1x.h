#pragma once
#include <map>
#include <string>

#include "framework/nodes/KivLayerJson.h"

namespace engine {
class ActionInterval;
class FiniteTimeAction;
}  // namespace engine

class KivJsonAnimation;
struct PreloadJsonResourceInfo;

// The layout of the older editor generation (files whose root has "widgetTree"). Builds the
// tree with the framework's nodes, places each child relative to its parent's anchor point,
// registers every node under its editor name, and makes one KivJsonAnimation per entry of
// the file's action list. It has no timeline: its play operations return null and ignore the
// target and the start callback. Main thread only, except parseJsonPreloadRoot.
class KivLayerJson1x : public KivLayerJson {
public:
    // Autoreleased; null when the file is missing, not valid JSON or the reader fails.
    static KivLayerJson1x* create(const char* fileName);

    // The JsonNodeType of a node object's "classname".
    static int getJsonNodeType(engine::skeleton::Json* json);
    // The "path" string of the sub-object `key`, or null.
    static const char* getJsonOptionsPath(engine::skeleton::Json* options, const char* key);
    // The preloader's scan (any thread): sprite-sheet pictures, node pictures and skeletons.
    static void parseJsonPreloadRoot(engine::skeleton::Json* root, const char* fileName,
                                     PreloadJsonResourceInfo* info);
    // Easing of a key frame's "tweenType" around `action` (the action itself for 0 and
    // unknown types); autoreleased.
    static engine::ActionInterval* easeByTweenType(engine::ActionInterval* action, int tweenType);

    // ---- KivLayerJson ----
    // The base's node, with cascading colour and opacity switched on.
    engine::Node* createJsonNodeByType(const char* name, int type, const char* file, const char* secondFile,
                                       bool horizontal) override;
    // Every animation in name order, each as playAnimation(name, stopOthers, ...); null.
    KivActionTimeline* playAllAnimation(bool stopOthers, bool loop, engine::Node* target,
                                        const KivTimelineStartCallback& onStart) override;
    // Restarts the named animation on its nodes (stopOthers: the nodes stop all their other
    // actions); the file's loop flag counts. Null.
    KivActionTimeline* playAnimation(const char* name, bool stopOthers, bool loop, engine::Node* target,
                                     const KivTimelineStartCallback& onStart) override;
    void stopAllAnimation() override;
    // Seconds; 0 for an unknown name.
    float getAnimationDuration(const char* name) override;
    bool initFromJson(engine::skeleton::Json* json, const char* fileName) override;

    // ---- own operations (an unknown name does nothing and gives false) ----
    virtual void stopAnimation(const char* name);
    virtual bool isAnimationLoop(const char* name);
    virtual bool isAnimationPlaying(const char* name);
    // Parses the file and reads it; false when it cannot be read.
    virtual bool initFromJsonFile(const char* fileName);

    bool getUsesSpriteSheets() const { return usesSpriteSheets; }
    // The named animation, or null.
    KivJsonAnimation* getJsonAnimation(const char* name) const;
    int getJsonAnimationCount() const { return static_cast<int>(animations.size()); }

    // ---- tree walk ----
    // The node of an item with its subtree, or null (kind 0 or dropped).
    engine::Node* createAndReadJsonNode(engine::skeleton::Json* json);
    // Reads the item's options onto `node` (made here for kinds 5, 7, 8, 9) and its children
    // into the result.
    engine::Node* readJsonNode(engine::skeleton::Json* json, engine::Node* node);
    engine::Node* readJsonNodeOptions(engine::skeleton::Json* options, engine::Node* node, int kind);
    void readAllJsonAnimation(engine::skeleton::Json* animation);
    void readJsonAnimation(engine::skeleton::Json* item);
    // The node's action for one entry (tagged with its "ActionTag"), or null without key
    // frames; `longest` (seconds) is raised to the entry's last key frame.
    engine::ActionInterval* readJsonNodeAnimation(engine::Node* node, engine::skeleton::Json* entry, bool loop,
                                                  float unitTime, float& longest);
    // One step to a key frame: move, rotate, scale and fade together over `duration`
    // seconds, eased by its "tweenType".
    engine::ActionInterval* readJsonNodeAnimationFrame(engine::Node* node, engine::skeleton::Json* frame,
                                                       float duration);

protected:
    friend class KivLayerJson;  // create() constructs the reader of a file's generation
    KivLayerJson1x() = default;
    // Frees every animation.
    ~KivLayerJson1x() override;

    void clearAnimations();

    bool usesSpriteSheets = false;
    std::map<std::string, KivJsonAnimation*> animations;  // owned
};
