/*
 * Reads one sample skeleton per generation of the JSON format and checks that the different
 * spellings end in the same kind of data, pose and vertices. Read holds what a test needs: the
 * loader, the data, a skeleton over it and the reader's message. Tests first look at the data as
 * read, then call pose(), which applies the animation "act", and compare bones, slots, draw order
 * and vertices. The last test reads a file with features the reader does not know and checks the
 * captured log instead of a pose.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/skeleton/Animation.h"
#include "engine/skeleton/ClippingAttachment.h"
#include "engine/skeleton/DrawOrderTimeline.h"
#include "engine/skeleton/Event.h"
#include "engine/skeleton/EventData.h"
#include "engine/skeleton/IkConstraint.h"
#include "engine/skeleton/PathAttachment.h"
#include "engine/skeleton/PointAttachment.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonJson.h"
#include "engine/skeleton/Slot.h"
#include "tests/engine/skeleton/SkeletonTestSupport.h"

using namespace engine::skeleton;
using engine::Log;

namespace {

// Values that pass through an eased curve are compared with a wider 0.01 instead, as the curve
// handles are thirds cut to eight digits.
constexpr float kEps = 1e-3f;

// The oldest files: no "skeleton" block, inherit flags, "additive" slots, "skinnedmesh",
// lower-case "draworder", events with strings, deform keys under "ffd".
const char* kOldest = R"({
"bones": [
  {"name": "root"},
  {"name": "arm", "parent": "root", "length": 20, "x": 10, "inheritRotation": false}
],
"slots": [
  {"name": "body", "bone": "root", "attachment": "torso"},
  {"name": "glow", "bone": "arm", "attachment": "shine", "additive": true}
],
"skins": {"default": {
  "body": {"torso": {"name": "chest", "width": 20, "height": 20}},
  "glow": {"flash": {"type": "regionsequence", "fps": 5, "mode": "forward"},
           "shine": {"type": "skinnedmesh", "uvs": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 2],
                     "vertices": [1, 1, 0, 0, 1,  1, 1, 10, 0, 1,  1, 1, 0, 10, 1]}}
}},
"events": {"shout": {"int": 2, "string": "hey"}},
"animations": {"act": {
  "bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}},
  "slots": {"body": {"attachment": [{"time": 0, "name": "torso"}, {"time": 0.75, "name": null}]}},
  "draworder": [{"time": 0.5, "offsets": [{"slot": "body", "offset": 1}]}],
  "events": [{"time": 0.25, "name": "shout", "string": "ho"}, {"time": 0.3, "name": "shout"}],
  "ffd": {"default": {"glow": {"shine": [{"time": 0}, {"time": 1, "offset": 2, "vertices": [2, 0]}]}}}
}}
})";

// The middle generation: a "skeleton" block, transform modes, dark colours, constraints,
// "deform", linked meshes that refuse deform, clipping, point and bounding-box attachments,
// curves as four numbers in 0..1.
const char* kMiddle = R"({
"skeleton": {"hash": "x", "spine": "3.6.53", "width": 100, "height": 200},
"bones": [
  {"name": "root"},
  {"name": "arm", "parent": "root", "length": 20, "x": 10, "transform": "noScale"},
  {"name": "target", "parent": "root", "x": 10, "y": 20}
],
"slots": [
  {"name": "body", "bone": "root", "attachment": "torso", "dark": "102030"},
  {"name": "mask", "bone": "root", "attachment": "clip"},
  {"name": "glow", "bone": "arm", "attachment": "shine", "blend": "screen"},
  {"name": "spot", "bone": "arm", "attachment": "muzzle"},
  {"name": "hit", "bone": "root", "attachment": "box"}
],
"ik": [{"name": "aim", "order": 0, "bones": ["arm"], "target": "target", "mix": 0.75}],
"skins": {
  "default": {
    "body": {"torso": {"width": 20, "height": 20}},
    "mask": {"clip": {"type": "clipping", "end": "glow", "vertexCount": 3, "vertices": [0, 0, 30, 0, 0, 30]}},
    "glow": {"shine": {"type": "mesh", "uvs": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 2], "vertices": [0, 0, 10, 0, 0, 10]}},
    "spot": {"muzzle": {"type": "point", "x": 20, "rotation": 45}},
    "hit": {"box": {"type": "boundingbox", "vertexCount": 3, "vertices": [0, 0, 5, 0, 0, 5]}}
  },
  "alt": {
    "glow": {"shine": {"type": "linkedmesh", "parent": "shine", "skin": "default", "deform": false}}
  }
},
"animations": {"act": {
  "bones": {"root": {"rotate": [{"time": 0, "angle": 0, "curve": [0.33333333, 1, 0.66666667, 1]}, {"time": 1, "angle": 100}]}},
  "drawOrder": [{"time": 0.5, "offsets": [{"slot": "body", "offset": 1}]}],
  "deform": {"default": {"glow": {"shine": [{"time": 0, "vertices": [1, 1]}]}}},
  "slots": {"body": {"twoColor": [{"time": 0, "light": "ffffffff", "dark": "405060"}]}}
}}
})";

// Skins as an array, keys without "time" (0), curves as a number with "c2".."c4".
const char* kLate = R"({
"skeleton": {"spine": "3.8.99"},
"bones": [{"name": "root"}],
"slots": [{"name": "body", "bone": "root", "attachment": "torso"}],
"skins": [{"name": "default", "attachments": {"body": {"torso": {"width": 20, "height": 20}}}}],
"animations": {"act": {
  "bones": {"root": {"rotate": [{"curve": 0.33333333, "c2": 1, "c3": 0.66666667, "c4": 1}, {"time": 1, "angle": 100}]}}
}}
})";

// The newest: skins as an array, "value" keys, curves in times and values, numbers written like
// 1.0E-5, deform keys per attachment, mixes named mixRotate / mixX.
const char* kNewest = R"({
"skeleton": {"hash": "y", "spine": "4.1.17", "x": -5.0E1, "width": 1.0E2, "height": 2.0E2},
"bones": [
  {"name": "root"},
  {"name": "arm", "parent": "root", "length": 20, "x": 1.0E1, "y": 1.0E-5},
  {"name": "source", "parent": "root", "rotation": 30},
  {"name": "mover", "parent": "root"}
],
"slots": [{"name": "glow", "bone": "arm", "color": "ff8000ff", "attachment": "shine"}],
"transform": [{"name": "copy", "bones": ["arm"], "target": "source", "mixRotate": 0.5, "mixX": 0, "mixScaleX": 0, "mixShearY": 0}],
"skins": [{"name": "default", "attachments": {"glow": {"shine": {"type": "mesh", "uvs": [0, 0, 1, 0, 0, 1],
  "triangles": [0, 1, 2], "vertices": [0, 0, 10, 0, 0, 10]}}}}],
"animations": {"act": {
  "bones": {
    "root": {"rotate": [{"curve": [0.33333333, 100, 0.66666667, 100]}, {"time": 1, "value": 100}]},
    "mover": {
      "translate": [{"x": 0, "y": 0, "curve": [0.33333333, 10, 0.66666667, 10, 0.33333333, 0, 0.66666667, 0]},
                    {"time": 1, "x": 10, "y": 10}],
      "shearx": [{"value": 4}]
    }
  },
  "slots": {"glow": {"alpha": [{"value": 1}, {"time": 1, "value": 0}]}},
  "attachments": {"default": {"glow": {"shine": {"deform": [{"time": 0}, {"time": 1, "offset": 2, "vertices": [2.5E0, 0]}]}}}}
}}
})";

// Owns a reference to the loader as well as the data, so a test can still look at the paths the
// loader was asked for once reading is over.
struct Read {
    explicit Read(const char* json) {
        loader = new skeletontest::PlainLoader();
        // The reader lives just for this constructor; what is needed later, the data and the
        // message, is taken out of it.
        SkeletonJson reader(loader);
        data = reader.readSkeletonData(json);
        // Taken on success too, because the reader can return data and still report something it
        // skipped.
        error = reader.getError();
        if (data) skeleton = std::make_unique<Skeleton>(data);
    }
    // Undoes the constructor in reverse: the skeleton before the data it was built over, the
    // loader last.
    ~Read() {
        skeleton.reset();
        engine::safeRelease(data);
        engine::safeRelease(loader);
    }
    // Going through the setup pose also makes the slots look up their attachments again, which a
    // test relies on after it changes the skin.
    void pose(float time) {
        skeleton->setToSetupPose();
        data->findAnimation("act")->apply(*skeleton, 0, time, false, nullptr);
        skeleton->updateWorldTransform();
    }
    // Computes from the last pose, so pose() has to come first. The result is a flat list, with
    // vertex n at 2n and 2n + 1.
    std::vector<float> vertices(const char* slot) {
        std::vector<float> out;
        skeleton->computeWorldVertices(*skeleton->findSlot(slot), out);
        return out;
    }
    skeletontest::PlainLoader* loader;
    SkeletonData* data = nullptr;
    std::unique_ptr<Skeleton> skeleton;
    std::string error;
};

}  // namespace

// Old flags must map to the current settings: "inheritRotation": false becomes a transform mode,
// and "additive": true a blend mode.
TEST(SkeletonFormatTest, TheOldestGeneration) {
    Read r(kOldest);
    ASSERT_NE(r.data, nullptr) << r.error;
    EXPECT_EQ(r.error, "region sequence attachments not supported, skipped") << "the rest is read";
    // The unsupported attachment is left out by itself; "shine" in the same slot is still there.
    EXPECT_EQ(r.skeleton->getAttachment("glow", "flash"), nullptr);
    EXPECT_EQ(r.data->findBone("arm")->transformMode, TransformMode::NoRotationOrReflection);
    EXPECT_EQ(r.data->findSlot("glow")->blendMode, BlendMode::Additive);
    // The attachment is kept under its key and shows the picture its name gives.
    Attachment* torso = r.skeleton->getAttachment("body", "torso");
    ASSERT_NE(torso, nullptr);
    EXPECT_EQ(torso->getName(), "chest");
    EXPECT_EQ(r.loader->paths.front(), "chest");
    EXPECT_EQ(r.skeleton->findSlot("body")->getAttachment(), torso);
    EXPECT_EQ(r.skeleton->getAttachment("glow", "shine")->getType(), AttachmentType::WeightedMesh);

    const Animation* act = r.data->findAnimation("act");
    std::vector<Event*> events;
    r.skeleton->setToSetupPose();
    // Starts at -1 so that the span up to 0.5 takes in the events at 0.25 and 0.3.
    act->apply(*r.skeleton, -1, 0.5f, false, &events);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]->stringValue, "ho");
    // The key overrides the string but gives no int, so the 2 from the event's definition is used.
    EXPECT_EQ(events[0]->intValue, 2);
    EXPECT_EQ(events[1]->stringValue, "hey") << "the event's own string";

    r.pose(0.5f);
    // The arm does not take the parent's rotation, and half way from 0 to 90 is 45.
    EXPECT_NEAR(r.skeleton->findBone("arm")->getWorldRotationX(), 45, kEps);
    // An offset of 1 moves "body" one place later, behind "glow", which becomes the first to be
    // drawn.
    EXPECT_EQ(r.skeleton->getDrawOrder()[0]->getData().name, "glow") << "lower-case draworder";
    // The key that hides the attachment is at 0.75, so at 0.5 it still shows; the pose at 1 is
    // past it.
    EXPECT_NE(r.skeleton->findSlot("body")->getAttachment(), nullptr);
    r.pose(1);
    EXPECT_EQ(r.skeleton->findSlot("body")->getAttachment(), nullptr) << "a null name shows nothing";
    // Taken at time 1, where the deform key holds in full. Floats 2 and 3 are vertex 1, the one
    // that offset 2 moves.
    const std::vector<float> v = r.vertices("glow");
    ASSERT_EQ(v.size(), 6u);
    // The arm turned 90 degrees: (10, 0) + (2, 0) in its space lands at (10, 12).
    EXPECT_NEAR(v[2], 10, kEps);
    EXPECT_NEAR(v[3], 12, kEps);
}

TEST(SkeletonFormatTest, TheMiddleGeneration) {
    Read r(kMiddle);
    ASSERT_NE(r.data, nullptr) << r.error;
    EXPECT_EQ(r.error, "");
    EXPECT_FLOAT_EQ(r.data->getHeight(), 200);
    EXPECT_EQ(r.data->findBone("arm")->transformMode, TransformMode::NoScale);
    const SlotData* body = r.data->findSlot("body");
    EXPECT_TRUE(body->hasDarkColor);
    // The dark colour 102030 is read as two hex digits per channel, so green is 20.
    EXPECT_NEAR(body->darkColor.g, 0x20 / 255.0f, kEps);
    EXPECT_EQ(r.data->findSlot("glow")->blendMode, BlendMode::Screen);
    ASSERT_EQ(r.data->getIkConstraints().size(), 1u);
    EXPECT_FLOAT_EQ(r.data->getIkConstraints()[0]->mix, 0.75f);

    // The cast gives null for any other attachment type, so the assert below checks the type as
    // well as the presence.
    auto* clip = dynamic_cast<ClippingAttachment*>(r.skeleton->getAttachment("mask", "clip"));
    ASSERT_NE(clip, nullptr);
    // The end slot is named in the file and has to be resolved to the very slot data object, not
    // to a copy.
    EXPECT_EQ(clip->getEndSlot(), r.data->findSlot("glow"));
    auto* point = dynamic_cast<PointAttachment*>(r.skeleton->getAttachment("spot", "muzzle"));
    ASSERT_NE(point, nullptr);
    EXPECT_FLOAT_EQ(point->x, 20);
    EXPECT_EQ(r.skeleton->getAttachment("hit", "box")->getType(), AttachmentType::BoundingBox);

    r.pose(0.5f);
    // The handles have values 1 and 1, so half way the curve is at 3/8 + 3/8 + 1/8 = 0.875, which
    // is 87.5 of 100 degrees. Without the curve it would be 50.
    EXPECT_NEAR(r.skeleton->findBone("root")->getWorldRotationX(), 87.5f, 0.01f) << "the curve eases the turn";
    EXPECT_EQ(r.skeleton->getDrawOrder()[0]->getData().name, "mask");
    // The keyed dark colour 405060 replaces the 102030 of the setup pose.
    EXPECT_NEAR(r.skeleton->findSlot("body")->darkColor.r, 0x40 / 255.0f, kEps);
    // The point follows its bone: the IK turns the arm towards the target (mix 0.75).
    const Bone& arm = *r.skeleton->findBone("arm");
    // The point is 20 along the arm's x axis, and A is the x part of that axis in the world, hence
    // the expected x below.
    const engine::Vec2 muzzle = point->computeWorldPosition(arm);
    EXPECT_NEAR(muzzle.x, arm.getWorldX() + 20 * arm.getA(), kEps);
    // Takes off the point's own 45 degrees and folds the rest into -180 to 180, so angles a full
    // turn apart count as equal.
    const float turn = std::remainder(point->computeWorldRotation(arm) - arm.getWorldRotationX() - 45, 360.0f);
    EXPECT_NEAR(turn, 0, kEps);

    // Deform keys move the mesh; a linked mesh that refuses them stays put.
    EXPECT_NEAR(r.vertices("glow")[0], arm.localToWorld(engine::Vec2(1, 1)).x, kEps);
    // Skin "alt" has a linked mesh under the same key. The next pose() makes the slot show it, and
    // as it refuses deform, vertex 0 stays on the arm's origin instead of at (1, 1).
    r.skeleton->setSkinByName("alt");
    r.pose(0.5f);
    EXPECT_NEAR(r.vertices("glow")[0], r.skeleton->findBone("arm")->getWorldX(), kEps);
}

// The first rotate key gives neither time nor angle, so both count as 0. Its curve is the middle
// generation's, spread over "curve" and "c2" to "c4", and must ease to the same 87.5.
TEST(SkeletonFormatTest, TheLateGeneration) {
    Read r(kLate);
    ASSERT_NE(r.data, nullptr) << r.error;
    ASSERT_NE(r.data->getDefaultSkin(), nullptr);
    EXPECT_NE(r.skeleton->findSlot("body")->getAttachment(), nullptr);
    r.pose(0.5f);
    EXPECT_NEAR(r.skeleton->findBone("root")->getWorldRotationX(), 87.5f, 0.01f);
}

// Curve handles are given here in the units of the keyed value, so 100 stands where the earlier
// files have 1, and the turn at half time is again 87.5.
TEST(SkeletonFormatTest, TheNewestGeneration) {
    Read r(kNewest);
    ASSERT_NE(r.data, nullptr) << r.error;
    EXPECT_EQ(r.error, "");
    EXPECT_FLOAT_EQ(r.data->getWidth(), 100);
    EXPECT_FLOAT_EQ(r.data->findBone("arm")->x, 10);
    // Without the exponent this would come out as 1, so it shows that E notation is read.
    EXPECT_FLOAT_EQ(r.data->findBone("arm")->y, 1.0e-5f);
    r.pose(0.5f);
    // The root turns 87.5 degrees; the arm takes half the way to the source's 87.5 + 30.
    const Bone& arm = *r.skeleton->findBone("arm");
    EXPECT_NEAR(r.skeleton->findBone("root")->getWorldRotationX(), 87.5f, 0.01f);
    // The arm's own 87.5 and the source's 117.5 are 30 apart, and mixRotate 0.5 adds half of that.
    EXPECT_NEAR(arm.getWorldRotationX(), 87.5f + 15, 0.01f);
    // Each axis eases along its own curve; one axis may be keyed alone.
    const Bone& mover = *r.skeleton->findBone("mover");
    // The four numbers after the first four belong to y. The x handles are both at 10, which gives
    // 8.75; the y handles are both at 0, which leaves 10 * 1/8 = 1.25.
    EXPECT_NEAR(mover.x, 8.75f, 0.01f);
    EXPECT_NEAR(mover.y, 1.25f, 0.01f);
    EXPECT_FLOAT_EQ(mover.shearX, 4);
    EXPECT_FLOAT_EQ(mover.shearY, 0);
    const engine::Color4F& glow = r.skeleton->findSlot("glow")->color;
    EXPECT_NEAR(glow.a, 0.5f, kEps);
    EXPECT_NEAR(glow.g, 128 / 255.0f, kEps) << "an alpha timeline leaves the colour alone";
    const std::vector<float> v = r.vertices("glow");
    // Vertex 1 starts at x 10, and half of the keyed 2.5 brings it to 11.25 in the arm's space.
    // That point goes through the arm's world transform, so the root's turn and the constraint are
    // part of the expected result.
    const engine::Vec2 moved = arm.localToWorld(engine::Vec2(11.25f, 0));
    EXPECT_NEAR(v[2], moved.x, kEps);
    EXPECT_NEAR(v[3], moved.y, kEps);
}

TEST(SkeletonFormatTest, UnknownFeaturesGetOneWarningLineEachNamingTheFile) {
    skeletontest::TempFile file("future.json", R"({
        "skeleton": {"spine": "4.2.0"},
        "bones": [{"name": "root"}, {"name": "a", "parent": "root", "inherit": "wobbly"}],
        "slots": [{"name": "s", "bone": "root", "attachment": "r"}],
        "physics": [{"name": "p", "bone": "a"}],
        "skins": [{"name": "default", "attachments": {"s": {
            "r": {"width": 2, "height": 2, "sequence": {"count": 3}},
            "q": {"width": 2, "height": 2, "sequence": {"count": 2}}}}}],
        "animations": {"a": {"physics": {}, "bones": {"root": {"inherit": [{"time": 0, "inherit": "noScale"}]}}}}
    })");
    // Drops lines left by earlier tests, so the counts below are for this read alone.
    Log::clearCaptured();
    auto* loader = new skeletontest::PlainLoader();
    SkeletonJson reader(loader);
    // Gives up the test's own reference; the reader keeps one for the read that follows.
    loader->release();
    // Reads from a file rather than from text, as the warnings are expected to name its path.
    SkeletonData* data = reader.readSkeletonDataFile(file.path());
    ASSERT_NE(data, nullptr) << reader.getError();
    data->release();
    const std::vector<std::string> lines = Log::captured();
    // Two attachments in the sample have a "sequence", yet one line is expected: warnings go by
    // feature, not by occurrence.
    const char* features[] = {"bone transform mode wobbly", "physics constraints", "attachment sequences",
                              "physics timelines", "bone timeline inherit"};
    for (const char* feature : features) {
        const auto count = std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(feature) != std::string::npos;
        });
        EXPECT_EQ(count, 1) << feature;
        const auto it = std::find_if(lines.begin(), lines.end(),
                                     [&](const std::string& line) { return line.find(feature) != std::string::npos; });
        // A missing line has already failed the count above; skipping on avoids dereferencing the
        // end iterator.
        if (it == lines.end()) continue;
        // Searching backwards from position 0 can match just at the start, so this checks that the
        // line begins with the warning prefix.
        EXPECT_EQ(it->rfind("W/Skeleton", 0), 0u) << *it;
        EXPECT_NE(it->find(file.path()), std::string::npos) << *it;
    }
}
