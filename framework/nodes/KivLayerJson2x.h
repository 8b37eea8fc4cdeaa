#pragma once
#include "engine/math/BlendFunc.h"
#include "engine/math/Color.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"
#include "engine/2d/TextAlignment.h"
#include "framework/nodes/KivLayerJson.h"

// The layout of the newer editor generation (files whose root has no
// "widgetTree"; the content is "Content" / "Content"). Every node object
// becomes a framework or engine node with its options, registered under its
// editor name; children of one parent get the z-orders 10, 20, 30, ... in
// document order. The animation section becomes one KivActionTimeline (the
// master), bound to the layout and paused at frame 0; the play operations
// run clones of it. Main thread only.
class KivLayerJson2x : public KivLayerJson {
public:
    // Autoreleased; null when the file is missing or not valid JSON, nests deeper
    // than MAX_JSON_DEPTH, or is already being read (a nested layout naming itself).
    // Valid JSON without "Content" / "Content" gives an empty layer.
    static KivLayerJson2x* create(const char* fileName);

    // ---- number and object conventions of the format (static; any thread) ----
    // Multiplied by 100, truncated toward zero and divided by 100, in single precision.
    static float twoDecimals(float value);
    // "X", "Y" (0 each, 2 decimals); (0, 0) for null.
    static engine::Vec2 parseJsonPosition(engine::skeleton::Json* json);
    // "X", "Y" (0 each, 2 decimals); `present` tells whether the object was there.
    static engine::Size parseJsonSize(engine::skeleton::Json* json, bool* present);
    // "ScaleX", "ScaleY" (1 each, 2 decimals); (1, 1) for null.
    static engine::Vec2 parseJsonScale(engine::skeleton::Json* json);
    // "ScaleX", "ScaleY" (0 each, 2 decimals); (0, 0) for null.
    static engine::Vec2 parseJsonAnchorPoint(engine::skeleton::Json* json);
    // "R", "G", "B" (255 each); white for null. No alpha.
    static engine::Color3B parseJsonColor(engine::skeleton::Json* json);
    // The "Path" string, or null when the object or the key is absent.
    static const char* parseJsonFilePath(engine::skeleton::Json* json);
    // "Src" (1), "Dst" (771); (one, one minus source alpha) for null.
    static engine::BlendFunc parseJsonBlendFunc(engine::skeleton::Json* json);
    // Absent left, "HT_Center" centre, any other text right.
    static engine::TextHAlignment parseJsonTextHAlignment(engine::skeleton::Json* json);
    // Absent top, "VT_Center" centre, any other text bottom.
    static engine::TextVAlignment parseJsonTextVAlignment(engine::skeleton::Json* json);
    // The JsonNodeType of the item's "ctype".
    static int getJsonNodeType(engine::skeleton::Json* json);

    // ---- KivLayerJson ----
    // Kinds 10 to 13 here, the rest by the base; every node made gets both cascades on.
    engine::Node* createJsonNodeByType(const char* name, int type, const char* file, const char* secondFile,
                                       bool horizontal) override;
    KivActionTimeline* playAllAnimation(bool stopOthers, bool loop, engine::Node* target,
                                        const KivTimelineStartCallback& onStart) override;
    KivActionTimeline* playAnimation(const char* name, bool stopOthers, bool loop, engine::Node* target,
                                     const KivTimelineStartCallback& onStart) override;
    // The section's timelines only (key frames outside it kept).
    KivActionTimeline* playAnimationOnly(const char* name, bool stopOthers, bool loop, engine::Node* target,
                                         const KivTimelineStartCallback& onStart) override;
    // The section's timelines only, with the key frames outside it dropped.
    KivActionTimeline* playAnimationFramesOnly(const char* name, bool stopOthers, bool loop, engine::Node* target,
                                               const KivTimelineStartCallback& onStart) override;
    // Moves `target` by the timeline relative to where it stands.
    KivActionTimeline* playAnimationRelative(engine::Node* target, const char* name, bool stopOthers, bool loop,
                                             const KivTimelineStartCallback& onStart) override;
    // Stops every timeline (tag 32019) running on the layout itself.
    void stopAllAnimation() override;
    float getAnimationDuration(const char* name) override;
    KivActionTimeline* getActionTimeline() override { return actionTimeline; }
    bool initFromJson(engine::skeleton::Json* json, const char* fileName) override;

    // ---- own operations ----
    virtual KivActionTimeline* playAnimationFramesOnly(const char* name, bool stopOthers, bool loop,
                                                       engine::Node* target, const KivTimelineStartCallback& onStart,
                                                       bool cutFrames);
    // Option readers: each returns the node that stands for the item (the one
    // passed in, or one it made), or null to drop the item and its subtree.
    virtual engine::Node* readJsonNodeOptionsGeneral(engine::skeleton::Json* json, engine::Node* node, int type);
    virtual engine::Node* readJsonNodeOptionsLayer(engine::skeleton::Json* json, engine::Node* node);
    virtual engine::Node* readJsonNodeOptionsSprite(engine::skeleton::Json* json, engine::Node* node);
    virtual engine::Node* readJsonNodeOptionsImageView(engine::skeleton::Json* json, engine::Node* node);
    virtual engine::Node* readJsonNodeOptionsButton(engine::skeleton::Json* json, engine::Node* node);
    virtual engine::Node* readJsonNodeOptionsParticle(engine::skeleton::Json* json, const char* name);
    virtual engine::Node* readJsonNodeOptionsSpine(engine::skeleton::Json* json, const char* name);
    virtual engine::Node* readJsonNodeOptionsLabel(engine::skeleton::Json* json, engine::Node* node);
    virtual engine::Node* readJsonNodeOptionsBMFont(engine::skeleton::Json* json, engine::Node* node);
    virtual engine::Node* readJsonNodeOptionsScrollLayer(engine::skeleton::Json* json, const char* name, int type);
    virtual engine::Node* readJsonNodeOptionsTMXTiledMap(engine::skeleton::Json* json, const char* name);
    virtual engine::Node* readJsonNodeOptionsLayerJson(engine::skeleton::Json* json, engine::Node* node);
    // Parses the file and reads it; false when it cannot be read or is already being read.
    virtual bool initFromJsonFile(const char* fileName);

    // ---- tree walk ----
    // The node of an item with its subtree, or null (kind 0 or dropped); `type` gets the kind.
    engine::Node* createAndReadJsonNode(engine::skeleton::Json* json, int& type);
    // Reads the item's options onto `node` and its children into the result.
    engine::Node* readJsonNode(engine::skeleton::Json* json, engine::Node* node);
    engine::Node* readJsonNodeOptions(engine::skeleton::Json* json, engine::Node* node, int& type);

protected:
    friend class KivLayerJson;  // create() constructs the reader of a file's generation
    KivLayerJson2x() = default;
    ~KivLayerJson2x() override;

    // A clone of the master run on `target` (or the layout) with tag 32019; null without a master.
    KivActionTimeline* runMasterClone(engine::Node* target);

    KivActionTimeline* actionTimeline = nullptr;  // retained
};
