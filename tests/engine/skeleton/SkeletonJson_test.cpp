/*
 * Loads skeleton JSON, from the hero fixture and from text written in the tests, and checks either
 * the SkeletonData that comes out or the error text and log lines. Each test gets its own atlas,
 * which the readers use to find picture regions. Most tests go through read(), which makes a new
 * reader, parses the text and keeps the reader's error in the fixture. A non-null result carries a
 * reference that the test must release. Null means the text was refused, while data with a
 * non-empty error means that some parts were skipped.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "engine/base/Log.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/AtlasAttachmentLoader.h"
#include "engine/skeleton/AttachmentTimeline.h"
#include "engine/skeleton/BoundingBoxAttachment.h"
#include "engine/skeleton/DrawOrderTimeline.h"
#include "engine/skeleton/EventTimeline.h"
#include "engine/skeleton/MeshAttachment.h"
#include "engine/skeleton/RegionAttachment.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonJson.h"
#include "engine/skeleton/TranslateTimeline.h"
#include "tests/engine/skeleton/SkeletonTestSupport.h"

using namespace engine::skeleton;
using engine::Log;

namespace {

// Holds what the tests have in common: the atlas handed to the readers and the error of the last
// read(). GoogleTest builds a new fixture object for each test, so neither carries over from one
// test to the next.
class SkeletonJsonTest : public ::testing::Test {
protected:
    // A fatal assertion here keeps the test body from running, so the tests can use atlas without
    // checking it again.
    void SetUp() override {
        atlas = Atlas::createFromFile(skeletontest::fixturePath("hero.atlas"));
        ASSERT_NE(atlas, nullptr);
    }
    void TearDown() override { engine::safeRelease(atlas); }

    // Parses the text with a reader that lives only for this call, so the error has to be copied
    // out before returning. The data outlives the reader, and the caller must release it when it
    // is not null. The scale is set before parsing because it is applied while lengths and
    // positions are read.
    SkeletonData* read(const std::string& json, float scale = 1) {
        SkeletonJson reader(atlas);
        reader.setScale(scale);
        SkeletonData* data = reader.readSkeletonData(json);
        error = reader.getError();
        return data;
    }

    Atlas* atlas = nullptr;
    // Overwritten by each read(), including with the text about skipped parts when the read
    // succeeds. Tests that build their own reader must ask that reader for its error, as this
    // field does not change then.
    std::string error;
};

TEST_F(SkeletonJsonTest, ReadsTheFixtureSkeleton) {
    SkeletonJson reader(atlas);
    SkeletonData* data = reader.readSkeletonDataFile(skeletontest::fixturePath("hero.json"));
    ASSERT_NE(data, nullptr) << reader.getError();
    EXPECT_EQ(reader.getError(), "");
    // The one reference is the caller's, given up by the release() at the end of the test.
    EXPECT_EQ(data->getReferenceCount(), 1u);
    EXPECT_FLOAT_EQ(data->getWidth(), 60);

    ASSERT_EQ(data->getBones().size(), 3u);
    const BoneData* tip = data->findBone("tip");
    ASSERT_NE(tip, nullptr);
    // Parents are compared as pointers: a bone refers to the very BoneData held by the same
    // skeleton, not to a copy with the same name.
    EXPECT_EQ(tip->parent, data->findBone("arm"));
    EXPECT_EQ(data->findBone("root")->parent, nullptr);
    EXPECT_FLOAT_EQ(data->findBone("arm")->length, 50);

    ASSERT_EQ(data->getSlots().size(), 3u);
    const SlotData* hand = data->findSlot("hand");
    EXPECT_EQ(hand->boneData, tip);
    EXPECT_EQ(hand->attachmentName, "hand");
    // Colours are kept as fractions, so an alpha byte of 128 reads as 128 / 255, about 0.502.
    EXPECT_NEAR(hand->color.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(hand->blendMode, BlendMode::Normal);

    ASSERT_NE(data->getDefaultSkin(), nullptr);
    EXPECT_EQ(data->getSkins().size(), 3u);
    Skin* def = data->getDefaultSkin();
    const int bodyIndex = data->findSlotIndex("body");
    const int handIndex = data->findSlotIndex("hand");
    // The cast gives null for a missing attachment and also for one of another class, so the
    // assertion below covers both.
    auto* body = dynamic_cast<RegionAttachment*>(def->getAttachment(bodyIndex, "body"));
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->getY(), 20);
    EXPECT_EQ(body->getRegion(), atlas->findRegion("body"));
    auto* mesh = dynamic_cast<MeshAttachment*>(def->getAttachment(handIndex, "hand"));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getType(), AttachmentType::Mesh);
    EXPECT_EQ(mesh->getTriangles().size(), 6u);
    auto* box = def->getAttachment(data->findSlotIndex("hitbox"), "hitbox");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getType(), AttachmentType::BoundingBox);
    // The blue skin's hand takes its triangles from the default skin's mesh but keeps its own
    // picture, so a link can cross from one skin to another while the region stays separate.
    auto* linked = dynamic_cast<MeshAttachment*>(data->findSkin("blue")->getAttachment(handIndex, "hand"));
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(linked->getType(), AttachmentType::LinkedMesh);
    EXPECT_EQ(linked->getParentMesh(), mesh);
    EXPECT_EQ(linked->getTriangles(), mesh->getTriangles());
    EXPECT_EQ(linked->getRegion(), atlas->findRegion("hand_blue"));

    const EventData* hit = data->findEvent("hit");
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->intValue, 7);
    EXPECT_FLOAT_EQ(hit->floatValue, 0.5f);
    EXPECT_TRUE(hit->hasStringValue);
    // The flag tells an event without a string from one that has a string, which the text alone
    // could not do if that string were empty.
    EXPECT_FALSE(data->findEvent("step")->hasStringValue);

    ASSERT_EQ(data->getAnimations().size(), 2u);
    const Animation* wave = data->findAnimation("wave");
    const Animation* jump = data->findAnimation("jump");
    ASSERT_TRUE(wave && jump);
    EXPECT_FLOAT_EQ(wave->getDuration(), 2);
    EXPECT_FLOAT_EQ(jump->getDuration(), 1);
    // The timeline is looked up by type, so the test does not depend on the order in which the
    // reader stores them. The type check is what makes the static_cast valid, and the pointer is
    // only borrowed from the animation.
    const EventTimeline* events = nullptr;
    for (const auto& t : wave->getTimelines()) {
        if (t->getType() == TimelineType::Event) events = static_cast<const EventTimeline*>(t.get());
    }
    ASSERT_NE(events, nullptr);
    ASSERT_EQ(events->getFrameCount(), 2);
    EXPECT_EQ(events->getEvent(0)->stringValue, "swing");
    EXPECT_EQ(events->getEvent(0)->intValue, 7);  // inherited from the event data
    // The second key's event carries no string, unlike the first key, whose string is "swing".
    EXPECT_FALSE(events->getEvent(1)->hasStringValue);
    const DrawOrderTimeline* order = nullptr;
    for (const auto& t : jump->getTimelines()) {
        if (t->getType() == TimelineType::DrawOrder) order = static_cast<const DrawOrderTimeline*>(t.get());
    }
    ASSERT_NE(order, nullptr);
    // The setup order is 0, 1, 2, so this first key swaps the first two slots and leaves the third
    // in place.
    EXPECT_EQ(order->getDrawOrders()[0], (std::vector<int>{1, 0, 2}));
    data->release();
}

// Reads with a scale of 2. Bone x 2 becomes 4, bone length 4 becomes 8 and region width 10 becomes
// 20, while rotations and scale factors keep the values in the text.
TEST_F(SkeletonJsonTest, ScaleMultipliesLengthsAndPositions) {
    SkeletonData* data = read(R"({
        "bones": [{"name": "root", "x": 2, "y": 3, "length": 4, "rotation": 30, "scaleX": 2}],
        "slots": [{"name": "s", "bone": "root", "attachment": "body"}],
        "skins": {"default": {"s": {"body": {"x": 1, "y": 1, "width": 10, "height": 20, "rotation": 15}}}},
        "animations": {"a": {"bones": {"root": {"translate": [{"time": 0.5, "x": 1, "y": 2}]}}}}
    })", 2);
    ASSERT_NE(data, nullptr) << error;
    const BoneData* root = data->findBone("root");
    EXPECT_FLOAT_EQ(root->x, 4);
    EXPECT_FLOAT_EQ(root->length, 8);
    EXPECT_FLOAT_EQ(root->rotation, 30);  // angles and scales are not lengths
    EXPECT_FLOAT_EQ(root->scaleX, 2);
    auto* body = static_cast<RegionAttachment*>(data->getDefaultSkin()->getAttachment(0, "body"));
    EXPECT_FLOAT_EQ(body->getWidth(), 20);
    EXPECT_FLOAT_EQ(body->getRotation(), 15);
    // The animation has a single bone timeline, so index 0 must be the translate one.
    const auto& t = static_cast<const TranslateTimeline&>(*data->findAnimation("a")->getTimelines()[0]);
    // Frames are stored flat, with the key's x at index 1 and its y at index 2. The key (1, 2)
    // doubles to (2, 4); its time is not a length.
    EXPECT_FLOAT_EQ(t.getFrames()[1], 2);
    EXPECT_FLOAT_EQ(t.getFrames()[2], 4);
    data->release();
}

// Covers the skins written as an array of named objects, and vertices that carry bone weights.
// Each weighted vertex is a bone count followed by bone, x, y and weight for each bone. Here the
// counts are 1, 2 and 1, which takes 5 + 9 + 5 = 19 numbers, against only 6 uv numbers for the
// three vertices.
TEST_F(SkeletonJsonTest, ReadsWeightedMeshesAndSkinsAsAnArray) {
    SkeletonData* data = read(R"({
        "bones": [{"name": "root"}, {"name": "a", "parent": "root"}],
        "slots": [{"name": "s", "bone": "root", "attachment": "m", "blend": "additive"}],
        "skins": [{"name": "default", "attachments": {"s": {"m": {
            "type": "mesh", "path": "hand", "uvs": [0, 0, 1, 0, 1, 1],
            "triangles": [0, 1, 2],
            "vertices": [1, 0, 1, 2, 1,   2, 0, 3, 4, 0.5, 1, 5, 6, 0.5,   1, 1, 7, 8, 1]
        }}}}]
    })");
    ASSERT_NE(data, nullptr) << error;
    EXPECT_EQ(data->findSlot("s")->blendMode, BlendMode::Additive);
    auto* mesh = static_cast<MeshAttachment*>(data->getDefaultSkin()->getAttachment(0, "m"));
    EXPECT_EQ(mesh->getType(), AttachmentType::WeightedMesh);
    // The bone list keeps each count in front of its bone indices: 1 bone (0), 2 bones (0, 1), 1
    // bone (1).
    EXPECT_EQ(mesh->getBones(), (std::vector<int>{1, 0, 2, 0, 1, 1, 1}));
    // Three vertices give six world coordinates, however many bones move them.
    EXPECT_EQ(mesh->getWorldVerticesLength(), 6);
    // Four bone influences in total, each stored as x, y and weight, make 12 numbers.
    EXPECT_EQ(mesh->getVertices().size(), 12u);
    data->release();
}

// Unknown bones, timeline kinds and events do not refuse the whole skeleton. The reader drops
// them, still returns data, and names each one in the error text, so a non-empty error does not by
// itself mean failure.
TEST_F(SkeletonJsonTest, SkippedPartsAreReportedWithUsableData) {
    // Drops log lines captured earlier, so the checks below can only match what this read wrote.
    Log::clearCaptured();
    SkeletonData* data = read(R"({
        "bones": [{"name": "root"}],
        "animations": {"a": {
            "bones": {"ghost": {"rotate": [{"time": 0, "angle": 1}]}, "root": {"wobble": []}},
            "physics": {},
            "events": [{"time": 0, "name": "nobody"}]
        }}
    })");
    ASSERT_NE(data, nullptr) << error;
    EXPECT_NE(error.find("unknown bone ghost"), std::string::npos) << error;
    EXPECT_NE(error.find("wobble"), std::string::npos) << error;
    EXPECT_NE(error.find("physics"), std::string::npos) << error;
    EXPECT_NE(error.find("unknown event nobody"), std::string::npos) << error;
    // Each also gets a warning line.
    EXPECT_TRUE(Log::capturedContains("W/Skeleton: skeleton text: animation a: unknown bone ghost skipped"));
    EXPECT_TRUE(Log::capturedContains("W/Skeleton: skeleton text: physics timelines not supported, skipped"));
    ASSERT_NE(data->findAnimation("a"), nullptr);
    // Everything inside the animation was skipped, yet the animation itself stays and can be found
    // by name.
    EXPECT_TRUE(data->findAnimation("a")->getTimelines().empty());
    data->release();
}

TEST_F(SkeletonJsonTest, MalformedSkeletonsGiveNullAndALogLine) {
    // Each row gives a label for failure messages, the text to refuse, and a fragment the error
    // must contain. Several rows sit just past a limit: triangle index 3 with vertices 0 to 2, or
    // a last vertex that announces 3 bones, needing 12 numbers, when 2 are left. Others use counts
    // no int can work with: 1e30 does not fit, and 2000000000 vertices need 4000000000
    // coordinates, more than a signed 32-bit int holds.
    const struct { const char* name; const char* json; const char* why; } rows[] = {
        {"not JSON", "{\"bones\": [", "JSON error"},
        {"root is an array", "[]", "root"},
        {"bones not an array", R"({"bones": {}})", "not an array"},
        {"bone without name", R"({"bones": [{}]})", "no name"},
        {"bone twice", R"({"bones": [{"name": "a"}, {"name": "a"}]})", "twice"},
        {"parent missing", R"({"bones": [{"name": "a", "parent": "b"}]})", "parent bone not found"},
        {"slot bone missing", R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "b"}]})", "bone of slot"},
        {"bad slot colour", R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a", "color": "red"}]})", "colour"},
        {"bad blend", R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a", "blend": "glow"}]})", "blend"},
        {"region not in atlas", R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
            "skins": {"default": {"s": {"nothere": {}}}}})", "region not found"},
        {"unknown attachment type", R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
            "skins": {"default": {"s": {"body": {"type": "sprite"}}}}})", "unknown attachment type"},
        {"triangle past the vertices", R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
            "skins": {"default": {"s": {"hand": {"type": "mesh", "uvs": [0,0,1,0,1,1], "triangles": [0,1,3],
            "vertices": [0,0,1,0,1,1]}}}}})", "missing vertex"},
        {"weights name a missing bone", R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
            "skins": {"default": {"s": {"hand": {"type": "mesh", "uvs": [0,0,1,0,1,1], "triangles": [0,1,2],
            "vertices": [1,5,0,0,1, 1,0,1,0,1, 1,0,1,1,1]}}}}})", "missing bone"},
        {"weights cut short", R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
            "skins": {"default": {"s": {"hand": {"type": "mesh", "uvs": [0,0,1,0,1,1], "triangles": [0,1,2],
            "vertices": [1,0,0,0,1, 3,0,1]}}}}})", "weights"},
        {"weight count beyond any number", R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
            "skins": {"default": {"s": {"hand": {"type": "mesh", "uvs": [0,0,1,0,1,1], "triangles": [0,1,2],
            "vertices": [1e30,0,0,0,1, 1,0,1,0,1, 1,0,1,1,1]}}}}})", "weights"},
        {"bounding box counting more vertices than it has", R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
            "skins": {"default": {"s": {"b": {"type": "boundingbox", "vertexCount": 2000000000, "vertices": [0,0,1,1,2,2]}}}}})",
            "too few vertices"},
        {"linked mesh without parent", R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
            "skins": {"default": {"s": {"hand": {"type": "linkedmesh", "parent": "nope"}}}}})", "parent mesh not found"},
        {"linked mesh its own parent", R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
            "skins": {"default": {"s": {"hand": {"type": "linkedmesh", "parent": "hand"}}}}})", "its own parent"},
        {"linked meshes parenting each other", R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
            "skins": {"default": {"s": {"hand": {"type": "linkedmesh", "parent": "other"},
            "other": {"type": "linkedmesh", "path": "hand", "parent": "third"},
            "third": {"type": "linkedmesh", "path": "hand", "parent": "hand"}}}}})", "cycle"},
        {"bounding box of two points", R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
            "skins": {"default": {"s": {"b": {"type": "boundingbox", "vertices": [0,0,1,1]}}}}})", "fewer than 3"},
        {"keys out of order", R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate":
            [{"time": 1}, {"time": 0.5}]}}}}})", "out of order"},
        {"bad curve", R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate":
            [{"time": 0, "curve": [1, 2]}]}}}}})", "bad curve"},
        {"draw order offset out of range", R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
            "animations": {"x": {"drawOrder": [{"time": 0, "offsets": [{"slot": "s", "offset": 3}]}]}}})", "out of range"},
        {"animation twice", R"({"animations": {"x": {}, "x": {}}})", "twice"},
    };
    // Each row is read twice, first as a string and then as a file, because the two entry points
    // must both refuse it and the file one must also name its path in the log.
    for (const auto& r : rows) {
        Log::clearCaptured();
        SkeletonData* data = read(r.json);
        EXPECT_EQ(data, nullptr) << r.name;
        // Reached only when the check above has failed; it gives the unexpected data back so that
        // the remaining rows can go on without a leak.
        if (data) data->release();
        EXPECT_NE(error.find(r.why), std::string::npos) << r.name << ": " << error;
        EXPECT_TRUE(Log::capturedContains("not read")) << r.name;

        // The same text as a file: the line names the file.
        skeletontest::TempFile file("bad.json", r.json);
        // The string read has already logged its own refusal, so the log is emptied again before
        // the file is read.
        Log::clearCaptured();
        SkeletonJson reader(atlas);
        data = reader.readSkeletonDataFile(file.path());
        EXPECT_EQ(data, nullptr) << r.name;
        if (data) data->release();
        EXPECT_TRUE(Log::capturedContains(file.path() + " not read")) << r.name;
    }
}

TEST_F(SkeletonJsonTest, ALinkedMeshMayHangFromAnotherLinkedMesh) {
    // Listed child first: the chain is resolved from the plain mesh down, whatever the order.
    SkeletonData* data = read(R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
        "skins": {"default": {"s": {
            "leaf": {"type": "linkedmesh", "path": "hand_blue", "parent": "middle"},
            "middle": {"type": "linkedmesh", "path": "hand", "parent": "root"},
            "root": {"type": "mesh", "path": "hand", "uvs": [0,0,1,0,1,1], "triangles": [0,1,2],
                     "vertices": [0,0,1,0,1,1]}}}}})");
    ASSERT_NE(data, nullptr) << error;
    Skin* skin = data->getDefaultSkin();
    auto* root = dynamic_cast<MeshAttachment*>(skin->getAttachment(0, "root"));
    auto* middle = dynamic_cast<MeshAttachment*>(skin->getAttachment(0, "middle"));
    auto* leaf = dynamic_cast<MeshAttachment*>(skin->getAttachment(0, "leaf"));
    ASSERT_TRUE(root && middle && leaf);
    // Each mesh points to its direct parent, not to the plain mesh at the top of the chain.
    EXPECT_EQ(leaf->getParentMesh(), middle);
    EXPECT_EQ(middle->getParentMesh(), root);
    EXPECT_EQ(leaf->getType(), AttachmentType::LinkedMesh);
    // The leaf and the middle mesh list no geometry of their own, so these triangles and vertices
    // must have come down two links from the root mesh.
    EXPECT_EQ(leaf->getTriangles(), root->getTriangles());
    EXPECT_EQ(leaf->getVertices(), root->getVertices());
    data->release();
}

// A file that cannot be found ends like malformed text: a null result, an error and a log line,
// the last two naming the file.
TEST_F(SkeletonJsonTest, AMissingFileGivesNullAndALogLine) {
    Log::clearCaptured();
    SkeletonJson reader(atlas);
    EXPECT_EQ(reader.readSkeletonDataFile(skeletontest::fixturePath("nothing.json")), nullptr);
    EXPECT_NE(reader.getError().find("nothing.json"), std::string::npos);
    EXPECT_TRUE(Log::capturedContains("nothing.json"));
}

// Four threads each load the fixture ten times with a new reader per round. The atlas is the one
// object they are all given, so reading must not depend on state kept between readers.
TEST_F(SkeletonJsonTest, ReadersOnSeveralThreadsShareNothing) {
    std::vector<std::thread> threads;
    // Sized before the threads start, and each thread writes only its own element, so no lock is
    // needed. The zeros make a thread that never loaded a skeleton fail the final check.
    std::vector<int> bones(4, 0);
    for (int t = 0; t < 4; ++t) {
        // The index is captured by value because the loop goes on changing t. The rest is captured
        // by reference, which holds because the threads are joined before those variables go away.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 10; ++round) {
                SkeletonJson reader(atlas);
                SkeletonData* data = reader.readSkeletonDataFile(skeletontest::fixturePath("hero.json"));
                if (!data) return;
                bones[static_cast<size_t>(t)] = static_cast<int>(data->getBones().size());
                data->release();
            }
        });
    }
    // Joining first makes the counts written by the threads visible here, and keeps the checks on
    // the main thread.
    for (auto& th : threads) th.join();
    for (int b : bones) EXPECT_EQ(b, 3);
}

}  // namespace

// A parser that calls itself for each bracket would need 200000 nested calls here. The text must
// instead end as an ordinary JSON error, both when the nesting starts at the root and when it
// starts inside a known key.
TEST_F(SkeletonJsonTest, DeeplyNestedTextIsRefusedNotOverflowingTheStack) {
    for (const std::string& text : {std::string(200000, '['), "{\"bones\": " + std::string(200000, '[')}) {
        SkeletonData* data = read(text);
        EXPECT_EQ(data, nullptr);
        if (data) data->release();
        EXPECT_NE(error.find("JSON error"), std::string::npos) << error;
    }
}
