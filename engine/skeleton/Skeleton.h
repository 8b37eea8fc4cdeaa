#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/skeleton/Bone.h"
#include "engine/skeleton/Slot.h"
#include "engine/skeleton/SlotData.h"

namespace engine {

class Ref;

namespace skeleton {

class Attachment;
class IkConstraint;
class PathConstraint;
class SkeletonData;
class Skin;
class TransformConstraint;

// What a renderer draws for one slot: textured triangles in skeleton space.
struct SlotTriangles {
    const Slot* slot = nullptr;
    Ref* texture = nullptr;  // the atlas page texture (not retained; null when the page has none)
    BlendMode blendMode = BlendMode::Normal;
    Color4F color;                       // skeleton x slot x attachment colour, not premultiplied
    bool twoColor = false;               // the slot tints the picture's dark parts with `darkColor`
    Color4F darkColor = Color4F(0, 0, 0, 1);
    std::vector<float> positions;        // x, y per vertex
    std::vector<float> uvs;              // u, v per vertex (v down)
    std::vector<unsigned short> indices;  // three per triangle
};

// A posed instance of skeleton data: bones, slots, the current skin and drawing order.
// One per skeleton node; main-thread use. Retains its data.
class Skeleton {
public:
    // Builds the setup pose (default skin attachments) and its world transforms.
    explicit Skeleton(SkeletonData* data);
    ~Skeleton();
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    SkeletonData* getData() const { return _data; }
    const std::vector<Bone*>& getBones() const { return _bones; }
    const std::vector<Slot*>& getSlots() const { return _slots; }
    std::vector<Slot*>& getDrawOrder() { return _drawOrder; }
    const std::vector<Slot*>& getDrawOrder() const { return _drawOrder; }
    // The first bone (the file's root), or null for a skeleton without bones.
    Bone* getRootBone() const { return _bones.empty() ? nullptr : _bones[0]; }

    // Offset of the root bones in skeleton space, and a colour multiplying every slot's.
    float x = 0, y = 0;
    Color4F color = Color4F(1, 1, 1, 1);

    // World transforms of every bone, parents first, with the constraints applied in their order.
    void updateWorldTransform();
    // Rebuilds the order of bones and constraints; needed after a skin change adds path
    // attachments with other bones (setSkin calls it).
    void updateCache();

    const std::vector<IkConstraint*>& getIkConstraints() const { return _ikConstraints; }
    const std::vector<TransformConstraint*>& getTransformConstraints() const { return _transformConstraints; }
    const std::vector<PathConstraint*>& getPathConstraints() const { return _pathConstraints; }
    IkConstraint* findIkConstraint(const std::string& name) const;
    TransformConstraint* findTransformConstraint(const std::string& name) const;
    PathConstraint* findPathConstraint(const std::string& name) const;
    void setToSetupPose();
    void setBonesToSetupPose();
    // Every slot back to its setup colour and attachment; the setup drawing order.
    void setSlotsToSetupPose();

    Bone* findBone(const std::string& name) const;
    int findBoneIndex(const std::string& name) const;
    Slot* findSlot(const std::string& name) const;
    int findSlotIndex(const std::string& name) const;

    Skin* getSkin() const { return _skin; }
    // Switches skin: where a slot shows an attachment of the old skin, the new skin's attachment
    // of the same name takes its place; with no old skin, slots take the new skin's setup
    // attachments. Null drops the skin (slots keep what they show).
    void setSkin(Skin* skin);
    // By name; null or "" drops the skin. False (nothing changes) for an unknown name.
    bool setSkinByName(const char* name);

    // The named attachment for the slot: the current skin's, else the default skin's, else null.
    Attachment* getAttachment(int slotIndex, const std::string& attachmentName) const;
    Attachment* getAttachment(const std::string& slotName, const std::string& attachmentName) const;
    // Shows the named attachment in the slot ("" shows nothing). False when the slot or the
    // attachment is unknown.
    bool setAttachment(const std::string& slotName, const std::string& attachmentName);

    // World vertices of the slot's attachment into `out` (x, y pairs); empty when it shows none.
    void computeWorldVertices(const Slot& slot, std::vector<float>& out) const;
    // Smallest box around the world vertices of the shown region and mesh attachments (and
    // bounding boxes when asked). False, and a zero box, when there are none.
    bool getBounds(Rect& out, bool includeBoundingBoxes = false) const;
    // Triangle lists of every slot that shows a region or mesh, in drawing order, cut to the
    // polygon of a clipping attachment where one is shown. Reuses the storage of `out`.
    void collectTriangles(std::vector<SlotTriangles>& out) const;

private:
    struct UpdateStep {
        enum Kind { BonePose, BoneApplied, Ik, Transform, Path } kind;
        void* item;
    };
    void sortBone(Bone* bone, std::vector<char>& sorted, std::vector<char>& constrained);
    void resetChildren(Bone* bone, std::vector<char>& sorted, const std::vector<Bone*>& keep);
    void clipTriangles(SlotTriangles& t, const std::vector<float>& clipTriangles) const;

    SkeletonData* _data;
    std::vector<std::unique_ptr<Bone>> _boneStorage;
    std::vector<std::unique_ptr<Slot>> _slotStorage;
    std::vector<Bone*> _bones;
    std::vector<Slot*> _slots;
    std::vector<Slot*> _drawOrder;
    Skin* _skin = nullptr;
    std::vector<std::unique_ptr<IkConstraint>> _ikStorage;
    std::vector<std::unique_ptr<TransformConstraint>> _transformStorage;
    std::vector<std::unique_ptr<PathConstraint>> _pathStorage;
    std::vector<IkConstraint*> _ikConstraints;
    std::vector<TransformConstraint*> _transformConstraints;
    std::vector<PathConstraint*> _pathConstraints;
    std::vector<UpdateStep> _updateCache;
    mutable std::vector<float> _scratch;
    mutable std::vector<float> _clipPolygon;
};

}  // namespace skeleton
}  // namespace engine
