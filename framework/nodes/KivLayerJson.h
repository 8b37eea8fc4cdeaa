#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "framework/nodes/KivLayer.h"

namespace engine {
class Label;
class Node;
class ParticleSystem;
class TMXTiledMap;
namespace skeleton {
class Json;
}  // namespace skeleton
}  // namespace engine

class KivActionTimeline;
class KivButton;
class KivScrollLayer;
class KivSkeletonAnimation;
class KivSprite;
class KivSpriteImageView;

// Kind of a layout node (a plain integer; the same numbers for both editor generations).
enum JsonNodeType {
    JSON_NODE_NONE = 0,        // not recognised: the item and its subtree are skipped
    JSON_NODE_LAYER = 1,       // KivLayer
    JSON_NODE_SPRITE = 2,      // KivSprite
    JSON_NODE_BUTTON = 3,      // KivButton
    JSON_NODE_LABEL = 4,       // engine label
    JSON_NODE_SKELETON = 5,    // KivSkeletonAnimation
    JSON_NODE_BMFONT = 6,      // engine label with a bitmap font
    JSON_NODE_SCROLLVIEW = 7,  // KivHScrollLayer / KivVScrollLayer
    JSON_NODE_LISTVIEW = 8,
    JSON_NODE_PAGEVIEW = 9,
    JSON_NODE_IMAGEVIEW = 10,  // KivSpriteImageView (newer generation only)
    JSON_NODE_PARTICLE = 11,   // engine particle system (newer generation only)
    JSON_NODE_LAYERJSON = 12,  // nested KivLayerJson2x (newer generation only)
    JSON_NODE_TMXMAP = 13,     // engine tile map (newer generation only)
};

// Called with the timeline a play operation started, before its first frame plays.
using KivTimelineStartCallback = std::function<void(KivActionTimeline*)>;

// A layer built from a layout file of the UI editor; the common, abstract base
// of the two generations' readers (KivLayerJson1x for files whose root has
// "widgetTree", KivLayerJson2x for the others). It owns the table from editor
// names to the nodes the reader made, gives typed look-ups by editor name and
// makes the framework node for each kind of layout node. Main thread only,
// except the static file helpers, which hold no state.
class KivLayerJson : public KivLayer {
public:
    // Action tag of every timeline a layout plays.
    static constexpr int ANIMATION_ACTION_TAG = 32019;
    // Node tag of a layer's background nodes in its protected node.
    static constexpr int BACKGROUND_TAG = 32020;

    // The reader of the file's generation, built and autoreleased; null when the
    // file is missing, empty, not valid JSON, or the reader fails. It constructs
    // the reader with `new` (each reader makes KivLayerJson a friend).
    static KivLayerJson* create(const char* fileName);
    static KivLayerJson* create(const std::string& fileName) { return create(fileName.c_str()); }

    // ---- file helpers (any thread) ----
    // The file's bytes, found through the search paths; empty when missing.
    static std::string readJsonFileData(const char* fileName);
    // The parse tree of the file (free it with disposeJson), or null; `flag` is set to false.
    // A missing, empty or damaged file gives null with an error line naming the file and
    // the reason (for damaged JSON also the line and column, counted from 1).
    static engine::skeleton::Json* readJsonFromFile(const char* fileName, bool& flag);
    static void disposeJson(engine::skeleton::Json* json, bool flag);
    // The index-th child (from 0; a negative index gives the first); null past the end.
    static engine::skeleton::Json* Json_getItemAt(engine::skeleton::Json* json, int index);
    // True only for the literal true; any other present value false; absent the default.
    static bool Json_getBool(engine::skeleton::Json* json, const char* key, bool defaultValue);
    // The root object has "widgetTree" (keys compared without regard to case).
    static bool isJson1x(engine::skeleton::Json* json);

    // ---- nesting limit (the readers and scans recurse over the tree) ----
    // Most levels of items (objects, arrays and values in one another) a tree may have,
    // counted together with the layouts being read further out on the same thread.
    static constexpr int MAX_JSON_DEPTH = 256;
    // Levels of items on the longest path from `json` down (1 for a value or an empty
    // container, 0 for null); counting stops once it passes `limit`. No recursion.
    static int getJsonDepth(engine::skeleton::Json* json, int limit = MAX_JSON_DEPTH);
    // True when `json` may be read on this thread; false, with a log line naming the file,
    // when its depth plus that of the layouts being read further out passes MAX_JSON_DEPTH.
    // `depth` gets the tree's depth (for ReadChainEntry).
    static bool acceptJsonDepth(engine::skeleton::Json* json, const char* fileName, int* depth = nullptr);

    // ---- layout files being read on this thread (nested layouts may not repeat one) ----
    // The key of a file in the chain: its full path when it resolves, else the name.
    static std::string readChainKey(const char* fileName);
    static bool isInReadChain(const char* fileName);
    // Logs a warning naming the innermost layout being read on this thread, once per kind
    // and read, that the items of `kind` (the file's own kind name) are left out.
    static void warnUnreadKind(const char* tag, const char* kind);
    // Puts a file, and the depth of its tree, in the chain for its lifetime.
    class ReadChainEntry {
    public:
        explicit ReadChainEntry(const char* fileName, int depth = 0);
        ~ReadChainEntry();
        ReadChainEntry(const ReadChainEntry&) = delete;
        ReadChainEntry& operator=(const ReadChainEntry&) = delete;

    private:
        int depth;
    };

    // ---- node factory and reader hooks ----
    // The new, autoreleased node of a kind, or null. `name`, `file` and
    // `secondFile` may be null; for a skeleton `file` is the JSON and
    // `secondFile` the atlas; `horizontal` chooses the scroll layer.
    virtual engine::Node* createJsonNodeByType(const char* name, int type, const char* file, const char* secondFile,
                                               bool horizontal);
    // Called after a node and its whole subtree were read.
    virtual void readJsonNodeCompleted(const char* name, engine::Node* node);

    // ---- animations (each generation plays them its own way) ----
    virtual KivActionTimeline* playAllAnimation(bool stopOthers, bool loop, engine::Node* target,
                                                const KivTimelineStartCallback& onStart) = 0;
    virtual KivActionTimeline* playAnimation(const char* name, bool stopOthers, bool loop, engine::Node* target,
                                             const KivTimelineStartCallback& onStart) = 0;
    virtual KivActionTimeline* playAnimationOnly(const char* name, bool stopOthers, bool loop, engine::Node* target,
                                                 const KivTimelineStartCallback& onStart);
    virtual KivActionTimeline* playAnimationFramesOnly(const char* name, bool stopOthers, bool loop,
                                                       engine::Node* target,
                                                       const KivTimelineStartCallback& onStart);
    virtual KivActionTimeline* playAnimationRelative(engine::Node* target, const char* name, bool stopOthers, bool loop,
                                                     const KivTimelineStartCallback& onStart);
    virtual void stopAllAnimation() = 0;
    // Seconds.
    virtual float getAnimationDuration(const char* name) = 0;
    // The newer generation's master timeline; null here.
    virtual KivActionTimeline* getActionTimeline();
    // Stores the file name, removes every child (with clean-up) and empties
    // the name table; each reader then reads the tree.
    virtual bool initFromJson(engine::skeleton::Json* json, const char* fileName);

    const std::string& getJsonFileName() const { return jsonFileName; }

    // ---- name table (names compared byte by byte; duplicates kept in order) ----
    // A registered node destroyed elsewhere reads as null.
    int getSubNodeCount() const { return static_cast<int>(subNodeKeys.size()); }
    // Index of the first entry of `name`, or -1.
    int getSubNodeIndexByKey(const char* name) const;
    engine::Node* getSubNode(const char* name) const;
    engine::Node* getSubNodeByIndex(int index) const;
    const char* getSubKeyByIndex(int index) const;
    // The name of the first entry holding `node`, or null.
    const char* getSubKeyByNode(engine::Node* node) const;
    void addSubNode(const char* name, engine::Node* node);
    // The first entry of `name` gets `node`; appended when there is none.
    void setSubNode(const char* name, engine::Node* node);
    // Removes the first entry's node from its parent and erases the entry.
    void removeSubNode(const char* name, bool cleanup);
    // `node` takes the old node's name, place in the parent (z, tag) and, with
    // copyProperties, position, scale, rotation, opacity and colour; the old node is removed.
    void replaceSubNode(const char* name, engine::Node* node, bool copyProperties);

    // ---- typed look-ups: null when absent or of another class ----
    KivBase* getSubBase(const char* name) const;
    KivSprite* getSubSprite(const char* name) const;
    KivSpriteImageView* getSubImageView(const char* name) const;
    KivLayer* getSubLayer(const char* name) const;
    KivButton* getSubButton(const char* name) const;
    engine::Label* getSubLabel(const char* name) const;
    KivSkeletonAnimation* getSubSkeleton(const char* name) const;
    KivScrollLayer* getSubScrollLayer(const char* name) const;
    engine::ParticleSystem* getSubParticle(const char* name) const;
    KivLayerJson* getSubLayerJson(const char* name) const;
    engine::TMXTiledMap* getSubTMXTiledMap(const char* name) const;

    // Click callback on the named node's KivBase part; effect 0 no press
    // effect, 1 the default one, other values keep it. Null when the name is
    // absent or the node has no KivBase part.
    KivBase* setSubNodeOnClick(const char* name, const KivTouchCallback& onClick, int effect, int priority,
                               bool swallow);

protected:
    KivLayerJson() = default;
    ~KivLayerJson() override;

    std::string jsonFileName;
    std::vector<std::string> subNodeKeys;
    // Parallel to subNodeKeys; not retained (the scene graph owns the nodes).
    std::vector<engine::WeakPtr<engine::Node>> subNodes;
};
