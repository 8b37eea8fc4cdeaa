/*
 * Builds a live skeleton from its data, poses it and turns it into triangles. updateCache flattens
 * bones and constraints into an ordered list of steps and updateWorldTransform replays that list,
 * so callers change local poses first, update next, and read vertices, bounds or triangles last.
 * The skin in use decides which attachment a name resolves to and, through weighted paths, can
 * change the order of the steps. Triangles are collected along the draw order, with the clipping
 * state carried from slot to slot.
 */
#include "engine/skeleton/Skeleton.h"

#include <algorithm>
#include <limits>

#include "engine/2d/Triangulator.h"
#include "engine/skeleton/BoundingBoxAttachment.h"
#include "engine/skeleton/ClippingAttachment.h"
#include "engine/skeleton/IkConstraint.h"
#include "engine/skeleton/MeshAttachment.h"
#include "engine/skeleton/PathConstraint.h"
#include "engine/skeleton/RegionAttachment.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/TransformConstraint.h"

namespace engine {
namespace skeleton {

namespace {
// Two triangles sharing the diagonal from corner 0 to corner 2, in the region's corner order.
const unsigned short kQuadIndices[6] = {0, 1, 2, 2, 3, 0};

Color4F multiply(const Color4F& a, const Color4F& b) { return Color4F(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a); }
}  // namespace

// A bone finds its parent by index among those already built, so parents must precede their
// children in the data. Slots need the bones, and constraints are handed the skeleton itself, so
// they follow once both are in place. Null data leaves the skeleton empty.
Skeleton::Skeleton(SkeletonData* data) : _data(data) {
    // Bones, slots and constraints are built from objects inside the data, so the skeleton holds a
    // reference for as long as it lives.
    safeRetain(_data);
    if (!_data) return;
    for (const auto& boneData : _data->getBones()) {
        Bone* parent = boneData->parent ? _bones[static_cast<size_t>(boneData->parent->index)] : nullptr;
        _boneStorage.push_back(std::make_unique<Bone>(*boneData, *this, parent));
        Bone* bone = _boneStorage.back().get();
        if (parent) parent->addChild(bone);
        _bones.push_back(bone);
    }
    for (const auto& slotData : _data->getSlots()) {
        _slotStorage.push_back(std::make_unique<Slot>(*slotData, *_bones[static_cast<size_t>(slotData->boneData->index)]));
        _slots.push_back(_slotStorage.back().get());
    }
    for (const auto& c : _data->getIkConstraints()) {
        _ikStorage.push_back(std::make_unique<IkConstraint>(*c, *this));
        _ikConstraints.push_back(_ikStorage.back().get());
    }
    for (const auto& c : _data->getTransformConstraints()) {
        _transformStorage.push_back(std::make_unique<TransformConstraint>(*c, *this));
        _transformConstraints.push_back(_transformStorage.back().get());
    }
    for (const auto& c : _data->getPathConstraints()) {
        _pathStorage.push_back(std::make_unique<PathConstraint>(*c, *this));
        _pathConstraints.push_back(_pathStorage.back().get());
    }
    // The order matters: the world transforms need both the list of steps and a pose to start
    // from.
    updateCache();
    setToSetupPose();
    updateWorldTransform();
}

Skeleton::~Skeleton() {
    // Torn down in reverse of construction, with the data released after the objects built from
    // it.
    _pathStorage.clear();
    _transformStorage.clear();
    _ikStorage.clear();
    _slotStorage.clear();
    _boneStorage.clear();
    safeRelease(_data);
}

// Queues a bone after its ancestors, because a child's world transform builds on its parent's. A
// bone already marked adds nothing, but one whose mark resetChildren has cleared is queued a
// second time.
void Skeleton::sortBone(Bone* bone, std::vector<char>& sorted, std::vector<char>& constrained) {
    const auto i = static_cast<size_t>(bone->getData().index);
    if (sorted[i]) return;
    if (bone->getParent()) sortBone(bone->getParent(), sorted, constrained);
    // A bone that an earlier constraint has moved starts from its applied pose, since its local
    // pose would discard the constraint's result.
    _updateCache.push_back({constrained[i] ? UpdateStep::BoneApplied : UpdateStep::BonePose, bone});
    sorted[i] = 1;
}

// Clears the marks below a constrained bone so that its descendants are computed again from the
// moved ancestor. Bones in `keep` belong to the constraint itself and keep their marks, yet the
// walk still goes on to their children.
void Skeleton::resetChildren(Bone* bone, std::vector<char>& sorted, const std::vector<Bone*>& keep) {
    for (Bone* child : bone->getChildren()) {
        if (std::find(keep.begin(), keep.end(), child) == keep.end()) sorted[static_cast<size_t>(child->getData().index)] = 0;
        resetChildren(child, sorted, keep);
    }
}

// Rebuilds the list of steps, needed whenever the constraints or the paths they depend on change.
// For example, take a root with children arm and aim, a hand below arm, and an IK constraint that
// moves arm towards aim: the steps become root, aim, arm, IK, hand. The hand comes after the
// constraint and so follows the moved arm.
void Skeleton::updateCache() {
    _updateCache.clear();
    std::vector<char> sorted(_bones.size(), 0), constrained(_bones.size(), 0);
    struct Entry {
        int order;
        UpdateStep::Kind kind;
        void* item;
        const std::vector<Bone*>* bones;
    };
    std::vector<Entry> entries;
    for (IkConstraint* c : _ikConstraints) entries.push_back({c->getData().order, UpdateStep::Ik, c, &c->getBones()});
    for (TransformConstraint* c : _transformConstraints)
        entries.push_back({c->getData().order, UpdateStep::Transform, c, &c->getBones()});
    for (PathConstraint* c : _pathConstraints)
        entries.push_back({c->getData().order, UpdateStep::Path, c, &c->getBones()});
    // Stable, so constraints with equal order run IK first, then transform, then path, as they
    // were added above.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });

    for (const Entry& e : entries) {
        // What the constraint reads comes first: its target, and its bones' own pose.
        if (e.kind == UpdateStep::Ik) {
            if (Bone* t = static_cast<IkConstraint*>(e.item)->getTarget()) sortBone(t, sorted, constrained);
        } else if (e.kind == UpdateStep::Transform) {
            if (Bone* t = static_cast<TransformConstraint*>(e.item)->getTarget()) sortBone(t, sorted, constrained);
        } else if (Slot* slot = static_cast<PathConstraint*>(e.item)->getTarget()) {
            sortBone(&slot->getBone(), sorted, constrained);
            // A weighted path moves with its bones: every path of the slot in the skins in use.
            const int slotIndex = slot->getData().index;
            // The default skin counts as well, because getAttachment falls back to it for names
            // the skin in use lacks.
            for (const Skin* skin : {_skin, _data ? _data->getDefaultSkin() : nullptr}) {
                if (!skin) continue;
                for (const auto& entry : skin->getAttachments()) {
                    if (entry.first.first != slotIndex || entry.second->getType() != AttachmentType::Path) continue;
                    const std::vector<int>& weights = static_cast<VertexAttachment*>(entry.second)->getBones();
                    for (size_t w = 0; w < weights.size();) {
                        // The list holds a count followed by that many bone indices for one vertex
                        // after another: 2, 4, 7, 1, 4 puts the first vertex on bones 4 and 7 and
                        // the second on bone 4. An empty list queues nothing.
                        const int n = weights[w++];
                        for (int k = 0; k < n && w < weights.size(); ++k, ++w)
                            sortBone(_bones[static_cast<size_t>(weights[w])], sorted, constrained);
                    }
                }
            }
        }
        for (Bone* b : *e.bones) sortBone(b, sorted, constrained);
        _updateCache.push_back({e.kind, e.item});
        for (Bone* b : *e.bones) {
            // Marked after the constraint's own step is queued, so the steps above still use the
            // local pose unless an earlier constraint had already marked the bone.
            constrained[static_cast<size_t>(b->getData().index)] = 1;
            resetChildren(b, sorted, *e.bones);
        }
    }
    // Picks up the bones no constraint asked for and those whose marks were cleared and not set
    // again.
    for (Bone* bone : _bones) sortBone(bone, sorted, constrained);
}

// Replays the steps in list order. Local poses and constraint settings can change freely between
// calls, but the list itself must match the current constraints and skin.
void Skeleton::updateWorldTransform() {
    for (const UpdateStep& step : _updateCache) {
        switch (step.kind) {
            case UpdateStep::BonePose:
                static_cast<Bone*>(step.item)->updateWorldTransform();
                break;
            case UpdateStep::BoneApplied: {
                // Once more after a constraint moved an ancestor: from the pose the constraint left.
                Bone* b = static_cast<Bone*>(step.item);
                // The next call rebuilds the world transform from the applied values, so they are
                // brought up to date first.
                if (!b->appliedValid) b->updateAppliedTransform();
                b->updateWorldTransformWith(b->ax, b->ay, b->arotation, b->ascaleX, b->ascaleY, b->ashearX, b->ashearY);
                break;
            }
            case UpdateStep::Ik:
                static_cast<IkConstraint*>(step.item)->update();
                break;
            case UpdateStep::Transform: {
                auto* c = static_cast<TransformConstraint*>(step.item);
                c->update();
                // Derives the applied pose from what the constraint has just done, so that a later
                // BoneApplied step for the same bone starts from its result.
                for (Bone* b : c->getBones()) b->updateAppliedTransform();
                break;
            }
            case UpdateStep::Path: {
                auto* c = static_cast<PathConstraint*>(step.item);
                c->update();
                for (Bone* b : c->getBones()) b->updateAppliedTransform();
                break;
            }
        }
    }
}

// Does not run updateWorldTransform; the constructor calls that afterwards, as a caller must
// before reading vertices.
void Skeleton::setToSetupPose() {
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose() {
    for (Bone* bone : _bones) bone->setToSetupPose();
    // Constraint settings are reset along with the bones, so values left by constraint timelines
    // do not survive this call.
    for (IkConstraint* c : _ikConstraints) c->setToSetupPose();
    for (TransformConstraint* c : _transformConstraints) c->setToSetupPose();
    for (PathConstraint* c : _pathConstraints) c->setToSetupPose();
}

template <class T>
static T* findByName(const std::vector<T*>& items, const std::string& name) {
    // A linear search in which the first match wins; null means there is no such name.
    for (T* c : items) {
        if (c->getData().name == name) return c;
    }
    return nullptr;
}

IkConstraint* Skeleton::findIkConstraint(const std::string& name) const { return findByName(_ikConstraints, name); }

TransformConstraint* Skeleton::findTransformConstraint(const std::string& name) const {
    return findByName(_transformConstraints, name);
}

PathConstraint* Skeleton::findPathConstraint(const std::string& name) const {
    return findByName(_pathConstraints, name);
}

void Skeleton::setSlotsToSetupPose() {
    // Slot order is the setup draw order, so earlier reordering is undone too.
    _drawOrder = _slots;
    for (Slot* slot : _slots) slot->setToSetupPose();
}

Bone* Skeleton::findBone(const std::string& name) const {
    // The bones were added in data order, so an index from the data is valid here as well.
    const int i = findBoneIndex(name);
    return i < 0 ? nullptr : _bones[static_cast<size_t>(i)];
}

int Skeleton::findBoneIndex(const std::string& name) const { return _data ? _data->findBoneIndex(name) : -1; }

Slot* Skeleton::findSlot(const std::string& name) const {
    const int i = findSlotIndex(name);
    return i < 0 ? nullptr : _slots[static_cast<size_t>(i)];
}

int Skeleton::findSlotIndex(const std::string& name) const { return _data ? _data->findSlotIndex(name) : -1; }

// Coming from another skin, attachAll does the swap with the old skin at hand. Coming from none, a
// slot takes its setup attachment from the new skin if the skin has it and otherwise keeps what it
// shows. Null leaves the attachments in the slots alone.
void Skeleton::setSkin(Skin* skin) {
    if (skin) {
        if (_skin) {
            skin->attachAll(*this, *_skin);
        } else {
            for (Slot* slot : _slots) {
                const std::string& name = slot->getData().attachmentName;
                if (name.empty()) continue;
                if (Attachment* a = skin->getAttachment(slot->getData().index, name)) slot->setAttachment(a);
            }
        }
    }
    _skin = skin;
    // Must follow the assignment, because updateCache reads the skin to find weighted paths.
    // Without path constraints the skin has no effect on the order.
    if (!_pathConstraints.empty()) updateCache();
}

bool Skeleton::setSkinByName(const char* name) {
    // A null or empty name removes the skin and counts as success, while an unknown name returns
    // false and changes nothing.
    if (!name || !*name) {
        setSkin(nullptr);
        return true;
    }
    Skin* skin = _data ? _data->findSkin(name) : nullptr;
    if (!skin) return false;
    setSkin(skin);
    return true;
}

Attachment* Skeleton::getAttachment(int slotIndex, const std::string& attachmentName) const {
    // The skin in use wins, and the default skin supplies what it lacks.
    if (_skin) {
        if (Attachment* a = _skin->getAttachment(slotIndex, attachmentName)) return a;
    }
    Skin* fallback = _data ? _data->getDefaultSkin() : nullptr;
    return fallback ? fallback->getAttachment(slotIndex, attachmentName) : nullptr;
}

Attachment* Skeleton::getAttachment(const std::string& slotName, const std::string& attachmentName) const {
    const int index = findSlotIndex(slotName);
    return index < 0 ? nullptr : getAttachment(index, attachmentName);
}

bool Skeleton::setAttachment(const std::string& slotName, const std::string& attachmentName) {
    Slot* slot = findSlot(slotName);
    if (!slot) return false;
    // An empty name empties the slot, whereas a name that resolves to nothing leaves the slot as
    // it was and returns false.
    if (attachmentName.empty()) {
        slot->setAttachment(nullptr);
        return true;
    }
    Attachment* a = getAttachment(slot->getData().index, attachmentName);
    if (!a) return false;
    slot->setAttachment(a);
    return true;
}

void Skeleton::computeWorldVertices(const Slot& slot, std::vector<float>& out) const {
    // An empty slot or a point leaves the output empty, so callers can loop over it without
    // checking the type.
    out.clear();
    Attachment* a = slot.getAttachment();
    if (!a) return;
    if (a->getType() == AttachmentType::Region) {
        out.resize(8);
        static_cast<RegionAttachment*>(a)->computeWorldVertices(slot.getBone(), out.data());
        return;
    }
    if (a->getType() == AttachmentType::Point) return;
    // The types not handled above are cast to VertexAttachment, so a new type that does not derive
    // from it needs its own branch before this line.
    auto* v = static_cast<VertexAttachment*>(a);
    out.resize(static_cast<size_t>(v->getWorldVerticesLength()));
    v->computeWorldVertices(slot, out.data());
}

// Uses the bones' current world transforms, so updateWorldTransform must have run. Returns false
// and a zero rectangle when no vertex counts.
bool Skeleton::getBounds(Rect& out, bool includeBoundingBoxes) const {
    // The limits start inside out, so the first vertex replaces all four.
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    bool any = false;
    for (const Slot* slot : _drawOrder) {
        const Attachment* a = slot->getAttachment();
        if (!a || (a->getType() == AttachmentType::BoundingBox && !includeBoundingBoxes)) continue;
        const AttachmentType type = a->getType();
        if (type == AttachmentType::Path || type == AttachmentType::Point || type == AttachmentType::Clipping) continue;
        // The scratch buffer is a member written from a const method, so calls on one skeleton
        // must not run at the same time.
        computeWorldVertices(*slot, _scratch);
        for (size_t i = 0; i + 1 < _scratch.size(); i += 2) {
            minX = std::min(minX, _scratch[i]);
            maxX = std::max(maxX, _scratch[i]);
            minY = std::min(minY, _scratch[i + 1]);
            maxY = std::max(maxY, _scratch[i + 1]);
            any = true;
        }
    }
    out = any ? Rect(minX, minY, maxX - minX, maxY - minY) : Rect::ZERO;
    return any;
}

namespace {

// Sutherland-Hodgman: `poly` (x, y, u, v per point) cut to the inside of the convex triangle
// `c` (either winding).
void clipToTriangle(std::vector<float>& poly, const float* c, std::vector<float>& scratch) {
    // Twice the signed area. Its sign gives the winding, and multiplying by `side` makes the
    // inside positive for both windings.
    const float area = (c[2] - c[0]) * (c[5] - c[1]) - (c[3] - c[1]) * (c[4] - c[0]);
    const float side = area < 0 ? -1.0f : 1.0f;
    for (int e = 0; e < 3 && !poly.empty(); ++e) {
        const float ax = c[e * 2], ay = c[e * 2 + 1];
        const float bx = c[((e + 1) % 3) * 2], by = c[((e + 1) % 3) * 2 + 1];
        // The cross product of the edge and the vector from its start to the point; a point
        // exactly on the edge counts as inside.
        auto inside = [&](const float* p) { return side * ((bx - ax) * (p[1] - ay) - (by - ay) * (p[0] - ax)) >= 0; };
        scratch.clear();
        const size_t n = poly.size() / 4;
        for (size_t i = 0; i < n; ++i) {
            const float* p = &poly[i * 4];
            const float* q = &poly[((i + 1) % n) * 4];
            const bool pin = inside(p), qin = inside(q);
            if (pin) scratch.insert(scratch.end(), p, p + 4);
            if (pin != qin) {
                const float dp = (bx - ax) * (p[1] - ay) - (by - ay) * (p[0] - ax);
                const float dq = (bx - ax) * (q[1] - ay) - (by - ay) * (q[0] - ax);
                // Just one of the two points is inside, so dp and dq differ and the divisor is not
                // zero. With dp = 2 and dq = -6, t is 0.25, a quarter of the way from p to q; u
                // and v are interpolated along with the position.
                const float t = dp / (dp - dq);
                for (int k = 0; k < 4; ++k) scratch.push_back(p[k] + (q[k] - p[k]) * t);
            }
        }
        poly.swap(scratch);
        // Twelve floats make three points. Anything less has no area, and clearing it ends the
        // loop over the edges.
        if (poly.size() < 12) poly.clear();
    }
}

}  // namespace

// Cuts each triangle against each triangle of the clipping polygon, six floats apiece, and gathers
// the pieces. The clipping triangles come from one simple outline and do not overlap, so neither
// do the pieces of a source triangle. Pieces get their own vertices, so the counts can grow.
void Skeleton::clipTriangles(SlotTriangles& t, const std::vector<float>& clip) const {
    std::vector<float> positions, uvs, poly, scratch;
    std::vector<unsigned short> indices;
    for (size_t i = 0; i + 2 < t.indices.size(); i += 3) {
        for (size_t c = 0; c + 5 < clip.size(); c += 6) {
            poly.clear();
            for (size_t k = 0; k < 3; ++k) {
                const size_t v = t.indices[i + k];
                poly.insert(poly.end(), {t.positions[v * 2], t.positions[v * 2 + 1], t.uvs[v * 2], t.uvs[v * 2 + 1]});
            }
            clipToTriangle(poly, &clip[c], scratch);
            const size_t n = poly.size() / 4;
            // Indices have 16 bits, so a piece that would take the total past 65535 vertices is
            // left out.
            if (n < 3 || positions.size() / 2 + n > 65535) continue;
            const auto base = static_cast<unsigned short>(positions.size() / 2);
            for (size_t k = 0; k < n; ++k) {
                positions.insert(positions.end(), {poly[k * 4], poly[k * 4 + 1]});
                uvs.insert(uvs.end(), {poly[k * 4 + 2], poly[k * 4 + 3]});
            }
            // A piece is convex, so a fan from its first point covers it: five points give 0 1 2,
            // 0 2 3 and 0 3 4.
            for (size_t k = 1; k + 1 < n; ++k) {
                indices.insert(indices.end(), {base, static_cast<unsigned short>(base + k),
                                               static_cast<unsigned short>(base + k + 1)});
            }
        }
    }
    // Swapped in after the loop, which reads the old arrays throughout.
    t.positions.swap(positions);
    t.uvs.swap(uvs);
    t.indices.swap(indices);
}

// Writes one entry per visible slot in draw order. Entries from an earlier call are overwritten in
// place to reuse their buffers; `used` counts those filled so far, and the final resize drops the
// rest.
void Skeleton::collectTriangles(std::vector<SlotTriangles>& out) const {
    size_t used = 0;
    // Triangles of the clipping polygon in use (x, y per corner), and the slot it ends after.
    std::vector<float> clip;
    const SlotData* clipEnd = nullptr;
    bool clipping = false;
    for (const Slot* slot : _drawOrder) {
        Attachment* a = slot->getAttachment();
        // An empty slot gets a type that draws nothing, yet it still reaches the test that ends
        // clipping.
        const AttachmentType type = a ? a->getType() : AttachmentType::BoundingBox;
        // While one polygon is in use, another clipping attachment does not replace it.
        if (a && type == AttachmentType::Clipping && !clipping) {
            auto* clipper = static_cast<ClippingAttachment*>(a);
            computeWorldVertices(*slot, _clipPolygon);
            std::vector<Vec2> outline;
            for (size_t i = 0; i + 1 < _clipPolygon.size(); i += 2) outline.emplace_back(_clipPolygon[i], _clipPolygon[i + 1]);
            std::vector<unsigned short> triangles;
            clip.clear();
            // A polygon that is not simple (the reader warned of it) clips nothing.
            if (Triangulator::checkOutline(outline).empty() && Triangulator::triangulate(outline, triangles)) {
                for (unsigned short i : triangles) clip.insert(clip.end(), {outline[i].x, outline[i].y});
                clipping = true;
                // A null end slot matches nothing below, so clipping then lasts to the end of the
                // draw order.
                clipEnd = clipper->getEndSlot();
            }
            continue;
        }
        if (a && (type == AttachmentType::Region || type == AttachmentType::Mesh || type == AttachmentType::LinkedMesh ||
                  type == AttachmentType::WeightedMesh || type == AttachmentType::WeightedLinkedMesh)) {
            if (used == out.size()) out.emplace_back();
            // Taken after the possible emplace_back, which may move the entries and would
            // invalidate an earlier reference.
            SlotTriangles& t = out[used++];
            t.slot = slot;
            t.blendMode = slot->getData().blendMode;
            t.twoColor = slot->getData().hasDarkColor;
            t.darkColor = slot->darkColor;
            computeWorldVertices(*slot, t.positions);
            t.uvs.clear();
            t.indices.clear();
            if (type == AttachmentType::Region) {
                auto* region = static_cast<RegionAttachment*>(a);
                t.texture = region->getTexture();
                t.color = multiply(multiply(color, slot->color), region->getColor());
                t.uvs.assign(region->getUVs(), region->getUVs() + 8);
                t.indices.assign(kQuadIndices, kQuadIndices + 6);
            } else {
                auto* mesh = static_cast<MeshAttachment*>(a);
                t.texture = mesh->getTexture();
                t.color = multiply(multiply(color, slot->color), mesh->getColor());
                t.uvs = mesh->getUVs();
                t.indices = mesh->getTriangles();
            }
            if (clipping) {
                clipTriangles(t, clip);
                // A slot cut away completely gives its entry back to the next one.
                if (t.indices.empty()) --used;
            }
        }
        // Tested after the slot's triangles are handled, so the end slot itself is still clipped.
        if (clipping && clipEnd == &slot->getData()) {
            clipping = false;
            clipEnd = nullptr;
        }
    }
    out.resize(used);
}

}  // namespace skeleton
}  // namespace engine
