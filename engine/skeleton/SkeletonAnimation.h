#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/math/BlendFunc.h"
#include "engine/renderer/TrianglesCommand.h"
#include "engine/renderer/VertexTypes.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SlotData.h"
#include "engine/skeleton/TrackEntry.h"

namespace engine {

class GLProgramState;
class Texture2D;

namespace skeleton {

class Animation;
class AnimationState;
class AnimationStateData;
class Atlas;
class Attachment;
class Bone;
class SkeletonData;
class Slot;

// The scene-graph node of an animated skeleton: owns one posed `Skeleton` and its
// `AnimationState`, advances them every frame while it runs, and draws the pose as textured
// triangles. Skeleton space is the node's own space (y up, one unit one point); the node's
// content size stays zero.
//
// Drawing: every slot's colour (skeleton x slot x attachment) is multiplied by the node's
// displayed colour and opacity; for pages with premultiplied alpha (the default for PNG) the
// vertex colour is premultiplied too. Slot blend modes map to blend functions suited to the
// page: normal, additive, multiply and screen. A slot with two-colour tint (a dark colour) is
// drawn alone with the two-colour program: the picture's light parts take the slot colour, its
// dark parts the dark colour; that needs the node's default program (with another program the
// dark colour is ignored). Clipping attachments cut what they cover on the CPU. Consecutive slots of one page and blend mode
// make one triangles command, and the renderer merges commands of several skeletons that share
// a page. The default program is the position-texture-colour program without model-view, so any
// program built on that vertex program works here.
//
// Listeners: the animation state reports to an entry's own listeners first (set with
// setTrackStartListener and the others), then to the node's. Both run inside update() or inside
// the call that caused them (setAnimation, clearTracks, ...); they may change animations and may
// remove and release the node. Main thread only.
class SkeletonAnimation : public Node {
public:
    using StartListener = std::function<void(int trackIndex)>;
    using EndListener = std::function<void(int trackIndex)>;
    // `loopCount`: loops completed so far (1 for the single run of an entry that does not loop).
    using CompleteListener = std::function<void(int trackIndex, int loopCount)>;
    using EventListener = std::function<void(int trackIndex, Event* event)>;

    // The listeners of one track entry, kept with the entry (they go when it does).
    struct TrackListeners {
        StartListener start;
        EndListener end;
        CompleteListener complete;
        EventListener event;
    };

    // A node over shared skeleton data: retains `data` and, when given, the atlas its attachments
    // were made from (so the pictures outlive every other holder). Null (and a log line) for null
    // data. Autoreleased.
    static SkeletonAnimation* createWithData(SkeletonData* data, Atlas* atlas = nullptr);
    // Reads the atlas and the skeleton file (positions and lengths times `scale`); the node owns
    // what it read. Null, and a log line naming both paths, when either file is missing or damaged.
    // Installs the texture cache as the page-texture loader. Autoreleased.
    static SkeletonAnimation* createWithJsonFile(const std::string& jsonPath, const std::string& atlasPath,
                                                 float scale = 1.0f);
    // Reads the skeleton file against an atlas already read (retained).
    static SkeletonAnimation* createWithJsonFile(const std::string& jsonPath, Atlas* atlas, float scale = 1.0f);

    // The same as the create functions, for subclasses; each may be called again to rebuild.
    bool initWithData(SkeletonData* data, Atlas* atlas = nullptr);
    bool initWithJsonFile(const std::string& jsonPath, const std::string& atlasPath, float scale = 1.0f);
    bool initWithJsonFile(const std::string& jsonPath, Atlas* atlas, float scale = 1.0f);

    // ---- what the node is built of (null before a successful init) ----
    Skeleton* getSkeleton() const { return _skeleton.get(); }
    AnimationState* getState() const { return _state.get(); }
    SkeletonData* getSkeletonData() const { return _data; }
    AnimationStateData* getStateData() const { return _stateData; }
    // The atlas the node read or was given; null when built over data alone.
    Atlas* getAtlas() const { return _atlas; }
    // True when the node read the skeleton file itself (the file constructors).
    bool ownsSkeletonData() const { return _ownsData; }

    // ---- per frame ----
    // Multiplies the frame's time step (0 pauses the animations, negative plays them backwards).
    void setTimeScale(float scale) { _timeScale = scale; }
    float getTimeScale() const { return _timeScale; }
    // Advances the state by dt x time scale, applies it and updates the world transforms.
    // Scheduled while the node runs.
    void update(float dt) override;
    void onEnter() override;

    // ---- animations ----
    // Null (nothing changes) for an unknown animation name or a negative track.
    TrackEntry* setAnimation(int trackIndex, const std::string& name, bool loop);
    // Queues after the track's last entry; see AnimationState::addAnimation for `delay`.
    TrackEntry* addAnimation(int trackIndex, const std::string& name, bool loop, float delay = 0.0f);
    TrackEntry* getCurrent(int trackIndex = 0) const;
    void clearTracks();
    void clearTrack(int trackIndex = 0);
    // Cross-fade seconds from one animation to another; false when either is unknown.
    bool setMix(const std::string& fromAnimation, const std::string& toAnimation, float seconds);
    void setDefaultMix(float seconds);
    Animation* findAnimation(const std::string& name) const;

    // ---- the skeleton ----
    void updateWorldTransform();
    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    Bone* findBone(const std::string& name) const;
    Slot* findSlot(const std::string& name) const;
    // By name; "" drops the skin. False (nothing changes) for an unknown name.
    bool setSkin(const std::string& skinName);
    // The same; null drops the skin.
    bool setSkin(const char* skinName);
    // The named attachment for the slot (current skin, then default skin), or null.
    Attachment* getAttachment(const std::string& slotName, const std::string& attachmentName) const;
    // Shows the named attachment in the slot; "" (or null) shows nothing. False for an unknown
    // slot or attachment.
    bool setAttachment(const std::string& slotName, const std::string& attachmentName);
    bool setAttachment(const std::string& slotName, const char* attachmentName);

    // ---- listeners ----
    void setStartListener(StartListener listener) { _startListener = std::move(listener); }
    void setEndListener(EndListener listener) { _endListener = std::move(listener); }
    void setCompleteListener(CompleteListener listener) { _completeListener = std::move(listener); }
    void setEventListener(EventListener listener) { _eventListener = std::move(listener); }
    // Listeners of one entry (from this node's state). Installing them keeps a listener set on
    // the entry directly: it is called first. An entry from setAnimation has already reported
    // its start when it is returned; one queued by addAnimation reports it when it starts.
    void setTrackStartListener(TrackEntry* entry, StartListener listener);
    void setTrackEndListener(TrackEntry* entry, EndListener listener);
    void setTrackCompleteListener(TrackEntry* entry, CompleteListener listener);
    void setTrackEventListener(TrackEntry* entry, EventListener listener);

    // ---- geometry ----
    // The box around the world vertices of every region and mesh the pose shows, in the node's
    // own space; a zero box at the origin when it shows none.
    Rect getPoseBounds() const;
    // That box scaled by the node's scale and placed at its position, in the parent's space.
    // The node's rotation and skew are not applied (a subclass that needs them starts from
    // getPoseBounds() and the node-to-parent transform).
    Rect getBoundingBox() const override;

    // ---- drawing ----
    // Draws with the node's program state (Node::setGLProgramState).
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    // The blend function of a slot blend mode, for a page with or without premultiplied alpha.
    static BlendFunc blendFuncFor(BlendMode mode, bool premultipliedAlpha);

    std::string getDescription() const override;

protected:
    SkeletonAnimation();
    ~SkeletonAnimation() override;

    // Every report of the animation state, after the entry's own listeners: calls the node's
    // start, end, complete and event listeners.
    virtual void onAnimationStateEvent(TrackEntry* entry, EventType type, Event* event, int loopCount);
    // Every report concerning an entry that has listeners of its own: calls them.
    virtual void onTrackEntryEvent(TrackEntry* entry, EventType type, Event* event, int loopCount);

private:
    struct EntryForwarder;

    bool build(SkeletonData* data, Atlas* atlas, bool owns);
    void reset();
    TrackListeners* trackListeners(TrackEntry* entry, bool create);
    void flushRun(Renderer* renderer, const Mat4& transform, Texture2D* texture, const BlendFunc& blend,
                  GLProgramState* state);
    // A program state of the two-colour program for one slot this frame (made on first need).
    GLProgramState* tintState(const Color4F& dark, bool premultiplied);

    SkeletonData* _data = nullptr;             // retained
    Atlas* _atlas = nullptr;                   // retained; may be null
    AnimationStateData* _stateData = nullptr;  // retained
    std::unique_ptr<Skeleton> _skeleton;
    std::unique_ptr<AnimationState> _state;
    bool _ownsData = false;
    float _timeScale = 1.0f;

    StartListener _startListener;
    EndListener _endListener;
    CompleteListener _completeListener;
    EventListener _eventListener;

    // Drawing scratch, reused every frame.
    std::vector<SlotTriangles> _slotTriangles;
    std::vector<V3F_C4B_T2F> _runVerts;
    std::vector<unsigned short> _runIndices;
    TrianglesCommand _command;
    std::vector<GLProgramState*> _tintStates;  // retained; the first `_tintStatesUsed` serve this frame
    size_t _tintStatesUsed = 0;
};

}  // namespace skeleton
}  // namespace engine
