/*
 * Checks how deform keys move mesh vertices, by comparing the world vertices of a slot with
 * expected lists. posedVertices() builds a fresh skeleton over the given data, picks a skin, poses
 * an animation and returns the flat x, y list that expectVertices() compares. The cases cover
 * plain, weighted and linked meshes, keys meant for another attachment, a change of attachment,
 * and keys the reader must refuse. Tests own the SkeletonData they read and release it themselves.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/skeleton/Animation.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/Slot.h"
#include "tests/engine/skeleton/SkeletonTestSupport.h"

using namespace engine::skeleton;

namespace {

// Tighter than a curve's effect by far: the expected values come from simple sums, with bones
// moved but not turned.
constexpr float kEps = 1e-4f;

// World vertices of the slot's attachment after posing `animation` at `time` on a fresh
// skeleton in skin `skin` ("" for the default skin alone).
std::vector<float> posedVertices(SkeletonData* data, const std::string& skin, const std::string& animation, float time,
                                 const char* slot = "s") {
    // A new skeleton per call means no deform or skin carries over from an earlier one, and it is
    // gone before the caller releases the data.
    Skeleton skeleton(data);
    // The skin has to be set before the slots go to the setup pose, so that they look up their
    // attachments in it. The animation follows, because its deform keys act on the attachment a
    // slot shows at that moment.
    if (!skin.empty()) skeleton.setSkinByName(skin.c_str());
    skeleton.setSlotsToSetupPose();
    if (!animation.empty()) data->findAnimation(animation)->apply(skeleton, 0, time, false, nullptr);
    skeleton.updateWorldTransform();
    std::vector<float> out;
    skeleton.computeWorldVertices(*skeleton.findSlot(slot), out);
    return out;
}

void expectVertices(const std::vector<float>& got, const std::vector<float>& want) {
    // Stops here on a size mismatch, since the loop indexes both lists by the length of the first.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], kEps) << "float " << i;
}

// A triangle mesh on bone "b" at x 100: (0, 0), (10, 0), (0, 10) in the bone's space. `keys`
// are the deform keys of the mesh under `section` (`deform` or the older `ffd`).
std::string plainMesh(const std::string& section, const std::string& keys) {
    // Deform keys are nested by skin, slot and attachment name, so these are for "tri" of slot "s"
    // in the default skin. `section` names the block, which lets one mesh test both spellings.
    return R"({"bones": [{"name": "root"}, {"name": "b", "parent": "root", "x": 100}],
        "slots": [{"name": "s", "bone": "b", "attachment": "tri"}],
        "skins": {"default": {"s": {"tri": {"type": "mesh", "uvs": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 2],
            "vertices": [0, 0, 10, 0, 0, 10]}}}},
        "animations": {"a": {")" + section + R"(": {"default": {"s": {"tri": )" + keys + "}}}}}}";
}

}  // namespace

TEST(DeformTimelineTest, KeysMovePlainMeshVertices) {
    // Key 0 is empty (the setup vertices); key 1 moves vertex 1 by (5, 5), given from float 2 on.
    // The curve row runs time evenly (x handles at thirds) and eases the value to 0.875 half way.
    const std::string keys = R"([{"time": 0}, {"time": 1, "offset": 2, "vertices": [5, 5]}])";
    const struct {
        const char* name;
        std::string json;
        float time;
        std::vector<float> want;
    } rows[] = {
        {"an empty key is the setup pose", plainMesh("deform", keys), 0, {100, 0, 110, 0, 100, 10}},
        {"half way", plainMesh("deform", keys), 0.5f, {100, 0, 112.5f, 2.5f, 100, 10}},
        {"the last key", plainMesh("deform", keys), 1, {100, 0, 115, 5, 100, 10}},
        {"past the last key", plainMesh("deform", keys), 3, {100, 0, 115, 5, 100, 10}},
        {"the older name", plainMesh("ffd", keys), 1, {100, 0, 115, 5, 100, 10}},
        {"stepped: holds the first key", plainMesh("deform", R"([{"time": 0, "curve": "stepped"},
            {"time": 1, "offset": 2, "vertices": [5, 5]}])"), 0.5f, {100, 0, 110, 0, 100, 10}},
        {"a curve", plainMesh("deform", R"([{"time": 0, "curve": [0.33333333, 1, 0.66666667, 1]}, {"time": 1, "offset": 2,
            "vertices": [8, 0]}])"), 0.5f, {100, 0, 110 + 8 * 0.875f, 0, 100, 10}},
    };
    // Offset 2 counts floats, not vertices: it skips the x and y of vertex 0. Half way, (5, 5) has
    // grown to (2.5, 2.5), so vertex 1 is at (112.5, 2.5). On the curve the value is 3/8 + 3/8 +
    // 1/8 = 0.875, which moves x by 7 out of 8.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        std::string error;
        SkeletonData* data = skeletontest::readPlain(r.json, &error);
        ASSERT_NE(data, nullptr) << error;
        expectVertices(posedVertices(data, "", "a", r.time), r.want);
        // Reads the same data again without the animation, after it was applied: the deform must
        // live in the skeleton and leave the shared mesh as it was.
        expectVertices(posedVertices(data, "", "", 0), {100, 0, 110, 0, 100, 10});
        data->release();
    }
}

TEST(DeformTimelineTest, KeysMoveEachWeightOfAWeightedMesh) {
    // Vertex 1 hangs half from bone a (at 0) and half from bone b (at 100): (10, 0) in the world.
    // Its deform moves both weights 4 to the right.
    std::string error;
    // In a weighted mesh the deform floats are x, y pairs per weight, not per vertex. Vertex 0 has
    // one weight, floats 0 and 1, so offset 2 starts at vertex 1, whose two weights take floats 2
    // to 5.
    SkeletonData* data = skeletontest::readPlain(R"({
        "bones": [{"name": "root"}, {"name": "a", "parent": "root"}, {"name": "b", "parent": "root", "x": 100}],
        "slots": [{"name": "s", "bone": "root", "attachment": "m"}],
        "skins": {"default": {"s": {"m": {"type": "mesh", "uvs": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 2],
            "vertices": [1, 1, 0, 0, 1,   2, 1, 10, 0, 0.5, 2, -90, 0, 0.5,   1, 2, 0, 10, 1]}}}},
        "animations": {"a": {"deform": {"default": {"s": {"m": [
            {"time": 0}, {"time": 1, "offset": 2, "vertices": [4, 0, 4, 0]}]}}}}}
    })", &error);
    ASSERT_NE(data, nullptr) << error;
    expectVertices(posedVertices(data, "", "", 0), {0, 0, 10, 0, 100, 10});
    expectVertices(posedVertices(data, "", "a", 0.5f), {0, 0, 12, 0, 100, 10});
    // 0.5 * (10 + 4) from bone a plus 0.5 * (100 - 90 + 4) from bone b is 14. Moving just one of
    // the two weights would give 12.
    expectVertices(posedVertices(data, "", "a", 1), {0, 0, 14, 0, 100, 10});
    data->release();
}

// The keys are for "tri" of the default skin, while the slot shows the linked mesh of skin
// "other". Whether they reach it depends on the link's "deform" flag, which counts as true when
// left out.
TEST(DeformTimelineTest, LinkedMeshesFollowTheirParentsKeysWhenTheyInheritDeform) {
    const struct { const char* name; const char* linkFlag; bool moved; } rows[] = {
        {"inherits by default", "", true},
        {"inherits when asked", R"(, "deform": true)", true},
        {"refuses when told", R"(, "deform": false)", false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        std::string error;
        SkeletonData* data = skeletontest::readPlain(std::string(R"({
            "bones": [{"name": "root"}],
            "slots": [{"name": "s", "bone": "root", "attachment": "tri"}],
            "skins": {
                "default": {"s": {"tri": {"type": "mesh", "uvs": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 2],
                    "vertices": [0, 0, 10, 0, 0, 10]}}},
                "other": {"s": {"tri": {"type": "linkedmesh", "parent": "tri", "skin": "default", "path": "tri2")") +
                                                         r.linkFlag + R"(}}}
            },
            "animations": {"a": {"deform": {"default": {"s": {"tri": [{"time": 0, "vertices": [1, 2]}]}}}}}
        })", &error);
        ASSERT_NE(data, nullptr) << error;
        // The key has no offset, so its floats start at vertex 0; the floats it does not give stay
        // at the setup values.
        if (r.moved) expectVertices(posedVertices(data, "other", "a", 0), {1, 2, 10, 0, 0, 10});
        else expectVertices(posedVertices(data, "other", "a", 0), {0, 0, 10, 0, 0, 10});
        data->release();
    }
}

// Both meshes have the same vertices, so a matching size cannot be what decides: the keys have to
// be tied to the attachment itself.
TEST(DeformTimelineTest, KeysForAnotherAttachmentLeaveTheSlotAlone) {
    std::string error;
    SkeletonData* data = skeletontest::readPlain(R"({
        "bones": [{"name": "root"}],
        "slots": [{"name": "s", "bone": "root", "attachment": "tri"}],
        "skins": {"default": {"s": {
            "tri": {"type": "mesh", "uvs": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 2], "vertices": [0, 0, 10, 0, 0, 10]},
            "other": {"type": "mesh", "uvs": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 2], "vertices": [0, 0, 10, 0, 0, 10]}}}},
        "animations": {"a": {"deform": {"default": {"s": {"other": [{"time": 0, "vertices": [1, 2]}]}}}}}
    })", &error);
    ASSERT_NE(data, nullptr) << error;
    expectVertices(posedVertices(data, "", "a", 0), {0, 0, 10, 0, 0, 10});
    data->release();
}

TEST(DeformTimelineTest, ChangingTheAttachmentDropsTheDeform) {
    std::string error;
    SkeletonData* data = skeletontest::readPlain(plainMesh("deform", R"([{"time": 0, "vertices": [1, 2]}])"), &error);
    ASSERT_NE(data, nullptr) << error;
    Skeleton skeleton(data);
    data->findAnimation("a")->apply(skeleton, 0, 0, false, nullptr);
    Slot& slot = *skeleton.findSlot("s");
    // The key gives two floats, but the slot holds a full set, x and y for three vertices.
    EXPECT_EQ(slot.deform.size(), 6u);
    Attachment* tri = slot.getAttachment();
    // A deform is sized for one mesh, so it must not outlive the change. Putting the same mesh
    // back then shows the setup vertices, not the old key.
    slot.setAttachment(nullptr);
    EXPECT_TRUE(slot.deform.empty());
    slot.setAttachment(tri);
    skeleton.updateWorldTransform();
    std::vector<float> out;
    skeleton.computeWorldVertices(slot, out);
    expectVertices(out, {100, 0, 110, 0, 100, 10});
    data->release();
}

TEST(DeformTimelineTest, DamagedKeysAreRefused) {
    // The mesh has 6 floats. Offset 4 with 3 values would reach 7, and offset -1 would start
    // before the first, so both get the same message.
    const struct { const char* name; const char* keys; const char* why; } rows[] = {
        {"past the vertices", R"([{"time": 0, "offset": 4, "vertices": [1, 2, 3]}])", "past its vertices"},
        {"negative offset", R"([{"time": 0, "offset": -1, "vertices": [1]}])", "past its vertices"},
        {"not numbers", R"([{"time": 0, "vertices": ["a"]}])", "bad deform vertices"},
    };
    for (const auto& r : rows) {
        std::string error;
        SkeletonData* data = skeletontest::readPlain(plainMesh("deform", r.keys), &error);
        // EXPECT rather than ASSERT lets the remaining rows run; data that was read after all is
        // then released below.
        EXPECT_EQ(data, nullptr) << r.name;
        if (data) data->release();
        EXPECT_NE(error.find(r.why), std::string::npos) << r.name << ": " << error;
    }
}
