#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Rect.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "framework/nodes/KivBase.h"

class KivSkeletonData;

namespace engine {
class Image;
class Texture2D;
namespace skeleton {
class AtlasAttachmentLoader;
class RegionAttachment;
struct EventData;
}  // namespace skeleton
}  // namespace engine

// The framework's skeleton node: an animated character, animal or prop that can also be
// clicked, dragged and cloned like any framework node. Built over the shared data of
// KivSkeletonDataCache (retained for the node's life). Adds animations by name and track,
// the name each track last started, slot pictures of its own and writes into the shared atlas
// page, nodes that follow bones, timed slot fades, bone and slot positions, and a bounding box
// and hit test that follow the pose. Main thread only.
//
// Units: skeleton units are node points; rotations of bones are degrees counter-clockwise,
// of engine nodes degrees clockwise. Geometry calls for a bone or slot the skeleton lacks, or
// for a skeleton without a bone named "root", give zero values (or false).
class KivSkeletonAnimation : public engine::skeleton::SkeletonAnimation, public KivBase {
public:
    using TrackEntry = engine::skeleton::TrackEntry;
    using Animation = engine::skeleton::Animation;
    using Bone = engine::skeleton::Bone;
    using Slot = engine::skeleton::Slot;

    // ---- creation (autoreleased; null when no node was made) ----
    // `name` + ".json" and `name` + ".atlas"; the scale has no effect.
    static KivSkeletonAnimation* createWithFile(const char* name, float scale = 1.0f);
    // Through the shared cache; the scale has no effect and the paths are not recorded.
    static KivSkeletonAnimation* createWithFile(const char* jsonPath, const char* atlasPath, float scale);
    // Over shared data, which the node retains; null data gives null.
    static KivSkeletonAnimation* createWithData(KivSkeletonData* data);
    // Over runtime data, which the node does not own; it holds a reference to the data and to
    // `atlas` (the atlas the attachments were made from), so both outlive their other holders.
    static KivSkeletonAnimation* createWithData(engine::skeleton::SkeletonData* data,
                                                engine::skeleton::Atlas* atlas = nullptr);
    // Parses the JSON with the given atlas at the given scale and owns the result.
    static KivSkeletonAnimation* createWithFile(const char* jsonPath, engine::skeleton::Atlas* atlas, float scale);
    // Parses both files at the given scale, owns the result and records both paths. Not
    // autoreleased (one reference for the caller); without a skeleton when a file fails.
    KivSkeletonAnimation(const char* jsonPath, const char* atlasPath, float scale);

    int getKivInstanceType() const override { return KIV_TYPE_SKELETON; }

    // ---- engine node ----
    void onEnter() override;
    void onExit() override;
    // Rotated nodes: the pose's box carried by the node-to-parent transform; else the runtime's box.
    engine::Rect getBoundingBox() const override;
    // The runtime's update, then the bound nodes, then (for dt > 0) the slot fades.
    void update(float dt) override;

    // ---- animations (tracks are signed 32-bit) ----
    // Makes a negative time scale positive, then replaces what plays on the track. Null (and
    // nothing changes) for an animation the skeleton lacks.
    TrackEntry* playAnimation(const char* name, bool loop, int track = 0);
    // Queues after the track's current entry; delay as AnimationState::addAnimation takes it.
    TrackEntry* addAnimation(const char* name, bool loop, int track = 0, float delay = 0.0f);
    // Plays backwards from the end on track 0 (a looping one through up to 10000 loops).
    TrackEntry* playAnimationReverse(const char* name, bool loop);
    void stopAnimation(int track);
    void stopAllAnimation();
    // The node's time scale to 0 / to `timeScale`; slot fades keep running.
    void pauseAllAnimation();
    void resumeAllAnimation(float timeScale = 1.0f);
    void pauseAnimation(TrackEntry* entry);
    void resumeAnimation(TrackEntry* entry, float timeScale = 1.0f);
    // Seconds of the entry's own time.
    void seekAnimation(TrackEntry* entry, float time);
    // Cross-fade seconds; the last argument is not used.
    void setAnimationMix(const char* from, const char* to, float duration, int unused = 0);
    // Every ordered pair of different names among the first `count`.
    void setAnimationMix(const char** names, int count, float duration, int unused = 0);
    Animation* getAnimation(const char* name) const;
    engine::skeleton::EventData* getEvent(const char* name) const;
    // Seconds of the first key of `event` (with that string value, unless null) in the
    // animation's timelines (all of them for -1, else the one at that index); -1 when none.
    float getAnimationEventTime(const char* animation, const char* event, const char* stringValue = nullptr,
                                int timeline = -1) const;
    // The animation of the track's current entry, or "".
    const char* getPlayingAnimationName(int track) const;
    // The animation last started on the track (kept after it ended or was cleared), or "".
    const char* getAnimationName(int track) const;
    bool isAnimationLoop(int track) const;
    // True for an empty track, else whether the entry's time has reached one duration.
    bool isSkeletonAniCompleted(int track) const;

    // ---- files ----
    const char* getSkeletonDataFile() const { return _skeletonDataFile.c_str(); }
    const char* getAtlasFile() const { return _atlasFile.c_str(); }
    void setSkeletonDataFile(const char* file) { _skeletonDataFile = file ? file : ""; }
    void setAtlasFile(const char* file) { _atlasFile = file ? file : ""; }
    // True when the node parsed its skeleton and atlas files itself.
    bool isOwnsSkeletonData() const { return _ownsSkeletonData; }
    // The shared data the node was built over, or null.
    KivSkeletonData* getKivSkeletonData() const { return _skeletonData; }

    // ---- slots ----
    // Alpha = opacity / 255; an unknown slot is ignored.
    void setSlotOpacity(const char* slot, uint8_t opacity);
    // Alpha x 255 truncated; 255 for an unknown slot.
    uint8_t getSlotOpacity(const char* slot) const;
    // Fades the slot's alpha over `seconds` of frame time (not the node's time scale).
    void slotFadeTo(const char* slot, float seconds, uint8_t opacity);
    void slotFadeIn(const char* slot, float seconds) { slotFadeTo(slot, seconds, 255); }
    void slotFadeOut(const char* slot, float seconds) { slotFadeTo(slot, seconds, 0); }
    // Drops the slot's running fade; the alpha stays where it is.
    void stopSlotFadeTo(const char* slot);
    void stopSlotFadeTo(Slot* slot);
    void clearSlotFadeTo();

    // ---- slot pictures ----
    // Shows a picture file (or a texture registered under that path in the slot-picture
    // registry) in the slot on this node only, stretched into the box of the slot's setup
    // attachment (else of the attachment it shows; a picture at its own size centred on the
    // slot's bone when neither is a region); `flipY` mirrors it vertically. An earlier picture of
    // this node in the slot is disposed of. Nothing changes for an unknown slot, a picture that
    // cannot be loaded or an unknown format name.
    void setSlotTexture(const char* slot, const char* picturePath, const char* formatName, bool flipY);
    // The same for a texture in memory, which the picture retains.
    void setSlotTexture(const char* slot, engine::Texture2D* texture, bool flipY);
    // Disposes of the picture setSlotTexture gave the slot, if it shows one, and empties the slot.
    void clearSlotTexture(const char* slot);
    // Writes the image into the page texture, over the region of the slot's attachment (the
    // named one, else the one it shows, else its setup one): every node of that atlas shows it.
    // The image's top-left corner goes to the picture's top-left corner; only what fits in the
    // region is written, and a region packed turned in its page gets the image turned with it.
    // A null image makes the region transparent. False for an unknown slot, no attachment, an
    // attachment that is not a region or mesh, or a page without a texture.
    bool setSlotAttachmentTexture(const char* slot, const char* attachment, engine::Image* image);
    // Loads the image file first; false (nothing written) when it cannot be loaded.
    bool setSlotAttachmentTexture(const char* slot, const char* attachment, const std::string& imagePath);

    // ---- geometry (node space: the node's own space, where the runtime places the bones) ----
    // Root bone's world position plus the bone's.
    engine::Vec2 getBonePosition(const Bone* bone) const;
    engine::Vec2 getBonePosition(const char* bone) const;
    engine::Vec2 getBoneWorldPosition(const char* bone) const;
    // The position of the slot's bone.
    engine::Vec2 getSlotPosition(const Slot* slot) const;
    engine::Vec2 getSlotPosition(const char* slot) const;
    engine::Vec2 getSlotWorldPosition(const char* slot) const;
    // Where the slot's bone sits inside the slot's region picture, as an anchor point; zero
    // (false) when the slot shows no region attachment.
    engine::Vec2 getSlotAnchorPoint(const char* slot) const;
    bool getSlotAnchorPoint(const char* slot, engine::Vec2& out) const;
    // Anchor as above; position = node position + root + slot bone (parent space, without the
    // node's scale or rotation); size of the region; the slot bone's local rotation (degrees).
    bool getSlotInfo(const Slot* slot, engine::Vec2& anchor, engine::Vec2& position, engine::Size& size,
                     float& rotation) const;
    bool getSlotInfo(const char* slot, engine::Vec2& anchor, engine::Vec2& position, engine::Size& size,
                     float& rotation) const;
    engine::Size getContentScaleSize() override;
    // The bounding box carried to world space by the parent; zero without a parent.
    engine::Rect getContentRectInWorld() override;
    engine::Rect getContentRectInNode() override { return getSpContentRectInNode(); }
    // The runtime's box brought back into the node's own unscaled space.
    engine::Rect getSpContentRectInNode() const;
    // Custom touch rectangle of that size around the anchor, in node space.
    void setTouchAbleSize(const engine::Size& size);
    bool containsTouchLocation(engine::Touch* touch) override;

    // ---- bound nodes (held weakly: a bound node destroyed elsewhere is dropped) ----
    // Each update places `node` (under its own parent) at the bone + offset (skeleton units),
    // turning and scaling it with the bone when asked. False for an unknown bone.
    bool bindNodeToBone(engine::Node* node, const std::string& bone, const engine::Vec2& offset = engine::Vec2::ZERO,
                        bool followRotation = false, float rotationOffset = 0.0f, bool followScale = false,
                        float scaleFactor = 1.0f);
    // Follows a region attachment of the slot (the named one, else the one it shows, else its
    // setup one). False when the slot or attachment is missing or not a region.
    bool bindNodeToSlotAttachment(engine::Node* node, const std::string& slot, const char* attachment,
                                  bool followRotation, bool followScale, const engine::Vec2& offset,
                                  float rotationOffset, float scaleFactor);
    bool bindNodeToSlotAttachment(engine::Node* node, const std::string& slot, bool followRotation, bool followScale,
                                  const engine::Vec2& offset, float rotationOffset, float scaleFactor);
    // Removes the node's first binding, if any.
    void removeBindNode(engine::Node* node);

    // ---- KivBase node-class operations (pictures: nothing for a skeleton) ----
    void loadSpriteTexture(bool) override {}
    void unloadSpriteTexture() override {}
    void loadSpriteTextureAddSuffix(const char*, const char*, bool) override {}
    void loadSpriteTextureRemoveSuffix(const char*, bool) override {}
    // A new node over the same skeleton with copied properties and cloned children.
    KivBase* clone(bool withTouchSettings, bool clonePlainChildren) override;
    // A node over the same runtime data (holding a reference to it) with the two paths; with
    // `copy` also the properties, opacity and colour. No children.
    virtual KivSkeletonAnimation* cloneWithSkeletonData(bool copy, bool withCallbacks);

protected:
    KivSkeletonAnimation();
    ~KivSkeletonAnimation() override;

    // The runtime's dispatch first, then the start record.
    void onAnimationStateEvent(TrackEntry* entry, engine::skeleton::EventType type, engine::skeleton::Event* event,
                               int loopCount) override;

    // A picture a slot shows instead of its own attachment, owned by this node.
    struct SlotPicture {
        engine::skeleton::Atlas* atlas = nullptr;                 // retained
        engine::skeleton::RegionAttachment* attachment = nullptr;  // retained
        engine::skeleton::AtlasAttachmentLoader* loader = nullptr;  // retained
    };
    // Made on first use; disposed of with the node.
    std::unique_ptr<std::vector<SlotPicture>> _slotPictures;

private:
    struct Binding {
        engine::WeakPtr<engine::Node> node;
        Bone* rootBone = nullptr;
        Bone* bone = nullptr;
        engine::Vec2 offset;
        bool followRotation = false;
        float rotationOffset = 0.0f;
        bool followScale = false;
        float scaleFactor = 1.0f;
        // Slot bindings only; held so that a slot picture disposed of meanwhile stays readable.
        std::shared_ptr<engine::skeleton::RegionAttachment> attachment;
    };
    struct SlotFade {
        Slot* slot = nullptr;
        float rate = 0.0f;    // alpha per second, signed
        float target = 0.0f;  // alpha 0..1
    };

    void initDefaults();
    Bone* rootBone() const;
    engine::skeleton::RegionAttachment* findSlotRegion(Slot* slot, const char* attachment) const;
    bool addBinding(engine::Node* node, Bone* bone, engine::skeleton::RegionAttachment* attachment,
                    const engine::Vec2& offset, bool followRotation, float rotationOffset, bool followScale,
                    float scaleFactor);
    void updateBindings();
    void updateSlotFades(float dt);
    // Disposes of the node's picture that the slot shows now, if any; true when one was.
    bool disposeSlotPicture(Slot* slot);
    static bool anchorOfRegion(const engine::skeleton::RegionAttachment* region, engine::Vec2& out);

    std::string _skeletonDataFile;
    std::string _atlasFile;
    bool _ownsSkeletonData = true;
    KivSkeletonData* _skeletonData = nullptr;  // retained
    std::unique_ptr<std::vector<Binding>> _bindings;
    std::unique_ptr<std::vector<SlotFade>> _slotFades;
    std::map<int, std::string> _startedAnimationNames;
};
