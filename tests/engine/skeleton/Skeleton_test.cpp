#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/AtlasAttachmentLoader.h"
#include "engine/skeleton/BoundingBoxAttachment.h"
#include "engine/skeleton/MeshAttachment.h"
#include "engine/skeleton/RegionAttachment.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonBounds.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonJson.h"
#include "tests/engine/skeleton/SkeletonTestSupport.h"

using namespace engine::skeleton;
using engine::Rect;
using engine::Ref;
using engine::Vec2;
using skeletontest::FakeTexture;

namespace {

constexpr float kEps = 1e-4f;

void expectPoint(const Vec2& p, float x, float y, const char* what) {
    EXPECT_NEAR(p.x, x, kEps) << what;
    EXPECT_NEAR(p.y, y, kEps) << what;
}

Vec2 worldOf(const Bone* bone) { return Vec2(bone->getWorldX(), bone->getWorldY()); }

// The hero fixture, with a fake page texture so triangle lists carry one.
class SkeletonTest : public ::testing::Test {
protected:
    void SetUp() override {
        page = new FakeTexture(64, 64);
        engine::skeleton::Atlas::setPageTextureHook([this](const std::string&, int& w, int& h) -> Ref* {
            w = h = 64;
            return page;
        });
        atlas = Atlas::createFromFile(skeletontest::fixturePath("hero.atlas"));
        Atlas::setPageTextureHook(nullptr);
        ASSERT_NE(atlas, nullptr);
        SkeletonJson reader(atlas);
        data = reader.readSkeletonDataFile(skeletontest::fixturePath("hero.json"));
        ASSERT_NE(data, nullptr) << reader.getError();
        skeleton = std::make_unique<Skeleton>(data);
    }
    void TearDown() override {
        skeleton.reset();
        engine::safeRelease(data);
        engine::safeRelease(atlas);
        engine::safeRelease(page);
    }

    FakeTexture* page = nullptr;
    Atlas* atlas = nullptr;
    SkeletonData* data = nullptr;
    std::unique_ptr<Skeleton> skeleton;
};

TEST_F(SkeletonTest, BonesFollowTheirParentsInWorldSpace) {
    const struct {
        const char* name;
        float rootRotation, rootScaleX, armRotation, skeletonX;
        float tipX, tipY, tipRotation, tipScaleX;
    } rows[] = {
        {"setup", 0, 1, 0, 0, 60, 0, 0, 1},
        {"arm turned", 0, 1, 90, 0, 10, 50, 90, 1},
        {"root turned", 90, 1, 0, 0, 0, 60, 90, 1},
        {"root scaled", 0, 2, 0, 0, 120, 0, 0, 2},
        {"both turned", 45, 1, 45, 0, 10 * std::sqrt(0.5f), 10 * std::sqrt(0.5f) + 50, 90, 1},
        {"skeleton moved", 0, 1, 0, 5, 65, 0, 0, 1},
    };
    Bone* root = skeleton->findBone("root");
    Bone* arm = skeleton->findBone("arm");
    Bone* tip = skeleton->findBone("tip");
    ASSERT_TRUE(root && arm && tip);
    EXPECT_EQ(skeleton->getRootBone(), root);
    EXPECT_EQ(tip->getParent(), arm);
    EXPECT_EQ(arm->getChildren(), std::vector<Bone*>{tip});
    for (const auto& r : rows) {
        skeleton->setBonesToSetupPose();
        root->rotation = r.rootRotation;
        root->scaleX = r.rootScaleX;
        arm->rotation = r.armRotation;
        skeleton->x = r.skeletonX;
        skeleton->updateWorldTransform();
        expectPoint(worldOf(tip), r.tipX, r.tipY, r.name);
        EXPECT_NEAR(tip->getWorldRotationX(), r.tipRotation, kEps) << r.name;
        EXPECT_NEAR(tip->getWorldScaleX(), r.tipScaleX, kEps) << r.name;
        const Vec2 local(3, -4);
        const Vec2 back = tip->worldToLocal(tip->localToWorld(local));
        expectPoint(back, 3, -4, r.name);
    }
}

TEST_F(SkeletonTest, ChildrenCanRefuseTheParentsRotationOrScale) {
    SkeletonJson reader(atlas);
    SkeletonData* d = reader.readSkeletonData(R"({"bones": [
        {"name": "root", "rotation": 90, "scaleX": 2, "scaleY": 2},
        {"name": "fixed", "parent": "root", "x": 10, "inheritRotation": false},
        {"name": "plain", "parent": "root", "x": 10, "inheritScale": false}]})");
    ASSERT_NE(d, nullptr) << reader.getError();
    Skeleton s(d);
    d->release();
    const Bone* fixed = s.findBone("fixed");
    const Bone* plain = s.findBone("plain");
    // Both sit where the parent puts them: 10 units along its turned, doubled x axis.
    expectPoint(worldOf(fixed), 0, 20, "fixed");
    expectPoint(worldOf(plain), 0, 20, "plain");
    EXPECT_NEAR(fixed->getWorldRotationX(), 0, kEps);
    EXPECT_NEAR(fixed->getWorldScaleX(), 2, kEps);
    EXPECT_NEAR(plain->getWorldRotationX(), 90, kEps);
    EXPECT_NEAR(plain->getWorldScaleX(), 1, kEps);
}

TEST_F(SkeletonTest, SetupPoseRestoresBonesAndSlots) {
    Bone* arm = skeleton->findBone("arm");
    Slot* body = skeleton->findSlot("body");
    Attachment* setupBody = body->getAttachment();
    ASSERT_NE(setupBody, nullptr);
    arm->rotation = 33;
    arm->x = 99;
    body->color.a = 0.25f;
    body->setAttachment(nullptr);
    std::swap(skeleton->getDrawOrder()[0], skeleton->getDrawOrder()[1]);

    skeleton->setSlotsToSetupPose();
    EXPECT_FLOAT_EQ(arm->rotation, 33);  // bones untouched
    EXPECT_EQ(body->getAttachment(), setupBody);
    EXPECT_FLOAT_EQ(body->color.a, 1);
    EXPECT_EQ(skeleton->getDrawOrder()[0], body);

    skeleton->setToSetupPose();
    EXPECT_FLOAT_EQ(arm->rotation, 0);
    EXPECT_FLOAT_EQ(arm->x, 10);
}

TEST_F(SkeletonTest, SkinsSwitchWhatSlotsShow) {
    Slot* body = skeleton->findSlot("body");
    Slot* hand = skeleton->findSlot("hand");
    auto path = [](const Slot* s) {
        const Attachment* a = s->getAttachment();
        if (!a) return std::string("(none)");
        if (a->getType() == AttachmentType::Region) return static_cast<const RegionAttachment*>(a)->getPath();
        return static_cast<const MeshAttachment*>(a)->getPath();
    };
    EXPECT_EQ(path(body), "body");
    Attachment* defaultHand = hand->getAttachment();

    EXPECT_TRUE(skeleton->setSkinByName("red"));  // no skin before: the new skin's setup attachments
    EXPECT_EQ(path(body), "body_red");
    EXPECT_EQ(hand->getAttachment(), defaultHand);

    EXPECT_TRUE(skeleton->setSkinByName("blue"));  // only what the old skin showed is swapped
    EXPECT_EQ(path(body), "body_blue");
    EXPECT_EQ(hand->getAttachment(), defaultHand);
    skeleton->setSlotsToSetupPose();
    EXPECT_EQ(path(hand), "hand_blue");

    EXPECT_FALSE(skeleton->setSkinByName("green"));
    EXPECT_EQ(skeleton->getSkin(), data->findSkin("blue"));
    EXPECT_TRUE(skeleton->setSkinByName(nullptr));
    EXPECT_EQ(skeleton->getSkin(), nullptr);
    EXPECT_EQ(path(body), "body_blue");  // dropping the skin keeps what slots show
    skeleton->setSlotsToSetupPose();
    EXPECT_EQ(path(body), "body");
}

TEST_F(SkeletonTest, AttachmentLookUpTriesTheSkinThenTheDefaultSkin) {
    EXPECT_EQ(skeleton->getAttachment("hand", "hand"), data->getDefaultSkin()->getAttachment(1, "hand"));
    skeleton->setSkinByName("blue");
    EXPECT_EQ(skeleton->getAttachment("hand", "hand"), data->findSkin("blue")->getAttachment(1, "hand"));
    EXPECT_EQ(skeleton->getAttachment("hitbox", "hitbox"), data->getDefaultSkin()->getAttachment(2, "hitbox"));
    EXPECT_EQ(skeleton->getAttachment("nope", "hand"), nullptr);
    EXPECT_EQ(skeleton->getAttachment("hand", "nope"), nullptr);

    EXPECT_TRUE(skeleton->setAttachment("hand", ""));
    EXPECT_EQ(skeleton->findSlot("hand")->getAttachment(), nullptr);
    EXPECT_FALSE(skeleton->setAttachment("hand", "nope"));
    EXPECT_FALSE(skeleton->setAttachment("nope", "hand"));
    EXPECT_TRUE(skeleton->setAttachment("hand", "hand"));
    EXPECT_NE(skeleton->findSlot("hand")->getAttachment(), nullptr);
}

TEST_F(SkeletonTest, WorldVerticesAndBoundsFollowThePose) {
    std::vector<float> v;
    skeleton->computeWorldVertices(*skeleton->findSlot("body"), v);
    EXPECT_EQ(v, (std::vector<float>{-20, 0, -20, 40, 20, 40, 20, 0}));
    skeleton->computeWorldVertices(*skeleton->findSlot("hand"), v);
    EXPECT_EQ(v, (std::vector<float>{55, -5, 55, 5, 65, 5, 65, -5}));

    Rect box;
    ASSERT_TRUE(skeleton->getBounds(box));
    EXPECT_EQ(box, Rect(-20, -5, 85, 45));

    skeleton->findBone("arm")->rotation = 90;
    skeleton->updateWorldTransform();
    skeleton->computeWorldVertices(*skeleton->findSlot("hand"), v);
    ASSERT_EQ(v.size(), 8u);
    EXPECT_NEAR(v[0], 15, kEps);  // (-5, -5) around the tip, now at (10, 50), turned a quarter
    EXPECT_NEAR(v[1], 45, kEps);

    skeleton->setAttachment("body", "");
    skeleton->setAttachment("hand", "");
    EXPECT_FALSE(skeleton->getBounds(box));
    EXPECT_TRUE(skeleton->getBounds(box, true));  // the bounding box alone
    EXPECT_EQ(box, Rect(-20, 0, 40, 40));
}

TEST_F(SkeletonTest, WeightedVerticesBlendTheirBones) {
    SkeletonJson reader(atlas);
    SkeletonData* d = reader.readSkeletonData(R"({
        "bones": [{"name": "root"}, {"name": "a", "parent": "root", "x": 10}],
        "slots": [{"name": "s", "bone": "root", "attachment": "m"}],
        "skins": {"default": {"s": {"m": {"type": "weightedmesh", "path": "hand", "uvs": [0, 0, 1, 0],
            "triangles": [], "vertices": [1, 0, 1, 2, 1,   2, 0, 4, 0, 0.5, 1, 4, 0, 0.5]}}}}
    })");
    ASSERT_NE(d, nullptr) << reader.getError();
    Skeleton s(d);
    d->release();
    s.findBone("a")->rotation = 90;
    s.updateWorldTransform();
    std::vector<float> v;
    s.computeWorldVertices(*s.findSlot("s"), v);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_NEAR(v[0], 1, kEps);
    EXPECT_NEAR(v[1], 2, kEps);
    // Half of (4, 0) in root space plus half of (4, 0) in "a" space, (10, 4).
    EXPECT_NEAR(v[2], 7, kEps);
    EXPECT_NEAR(v[3], 2, kEps);
}

TEST_F(SkeletonTest, BoundingBoxPolygonsAnswerHitTests) {
    SkeletonBounds bounds;
    bounds.update(*skeleton);
    ASSERT_EQ(bounds.getBoundingBoxes().size(), 1u);
    BoundingBoxAttachment* hitbox = bounds.getBoundingBoxes()[0];
    const struct { float x, y; bool hit; } upright[] = {{0, 20, true}, {-19, 1, true}, {30, 20, false}, {0, -1, false}};
    for (const auto& p : upright) {
        EXPECT_EQ(bounds.containsPoint(p.x, p.y) == hitbox, p.hit) << p.x << "," << p.y;
        EXPECT_EQ(bounds.aabbContainsPoint(p.x, p.y), p.hit) << p.x << "," << p.y;
    }
    skeleton->findBone("root")->rotation = 90;
    skeleton->updateWorldTransform();
    bounds.update(*skeleton);
    EXPECT_EQ(bounds.containsPoint(-20, 0), hitbox);
    EXPECT_EQ(bounds.containsPoint(0, 20.5f), nullptr);
    EXPECT_EQ(bounds.containsPoint(10, 30), nullptr);
    // A non-convex polygon: the notch of a U is outside.
    const std::vector<float> u = {0, 0, 30, 0, 30, 30, 20, 30, 20, 10, 10, 10, 10, 30, 0, 30};
    EXPECT_TRUE(SkeletonBounds::polygonContainsPoint(u, 5, 20));
    EXPECT_FALSE(SkeletonBounds::polygonContainsPoint(u, 15, 20));
    EXPECT_TRUE(SkeletonBounds::polygonContainsPoint(u, 15, 5));
}

TEST_F(SkeletonTest, ANegativeOriginalHeightMirrorsTheRegion) {
    auto corners = [](bool flip, std::vector<float>& uvs) {
        char text[512];
        std::snprintf(text, sizeof text,
                      "\npic.png\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\nkivattachment\n"
                      "  rotate: false\n  xy: 0, 0\n  size: %f, %f\n  orig: %f, %f\n  offset: 0, %f\n  index: -1\n",
                      30.0f, 20.0f, 30.0f, flip ? -20.0f : 20.0f, flip ? -20.0f : 0.0f);
        Atlas* a = Atlas::createFromText(text, "");
        auto* loader = new AtlasAttachmentLoader(a);
        a->release();  // the loader holds it
        RegionAttachment* r = loader->newRegionAttachment(nullptr, "kivattachment", "kivattachment");
        // The box of a template attachment: 60 x 40 at (5, 10).
        r->setX(5);
        r->setY(10);
        r->setWidth(60);
        r->setHeight(40);
        r->updateOffset();
        loader->configureAttachment(r);
        std::vector<float> out(r->getOffset(), r->getOffset() + 8);
        uvs.assign(r->getUVs(), r->getUVs() + 8);
        r->release();
        loader->release();
        return out;
    };
    std::vector<float> uvPlain, uvFlipped;
    const std::vector<float> plain = corners(false, uvPlain);
    const std::vector<float> flipped = corners(true, uvFlipped);
    // Corners bottom-left, top-left, top-right, bottom-right; the picture's bottom (v = 1) goes on top.
    EXPECT_EQ(plain, (std::vector<float>{-25, -10, -25, 30, 35, 30, 35, -10}));
    EXPECT_EQ(flipped, (std::vector<float>{-25, 30, -25, -10, 35, -10, 35, 30}));
    EXPECT_EQ(uvPlain, uvFlipped);
    EXPECT_EQ(uvPlain, (std::vector<float>{0, 1, 0, 0, 1, 0, 1, 1}));
}

TEST_F(SkeletonTest, TriangleListsCarryWhatARendererNeeds) {
    std::vector<SlotTriangles> lists;
    skeleton->color.a = 0.5f;
    skeleton->collectTriangles(lists);
    ASSERT_EQ(lists.size(), 2u);  // the bounding box is not drawn
    const SlotTriangles& body = lists[0];
    EXPECT_EQ(body.slot, skeleton->findSlot("body"));
    EXPECT_EQ(body.texture, page);
    EXPECT_EQ(body.indices, (std::vector<unsigned short>{0, 1, 2, 2, 3, 0}));
    EXPECT_EQ(body.positions.size(), 8u);
    EXPECT_EQ(body.uvs, (std::vector<float>{0, 0.25f, 0, 0, 0.25f, 0, 0.25f, 0.25f}));
    EXPECT_FLOAT_EQ(body.color.a, 0.5f);
    const SlotTriangles& hand = lists[1];
    EXPECT_EQ(hand.texture, page);
    EXPECT_EQ(hand.indices.size(), 6u);
    EXPECT_EQ(hand.uvs.size(), hand.positions.size());
    EXPECT_NEAR(hand.color.a, 0.5f * 128 / 255.0f, 1e-6);
    EXPECT_FLOAT_EQ(hand.uvs[0], 0);  // picture (0, 1) of the hand region at (0, 16) in the page
    EXPECT_FLOAT_EQ(hand.uvs[1], 0.5f);

    skeleton->setSkinByName("blue");
    skeleton->setSlotsToSetupPose();
    std::swap(skeleton->getDrawOrder()[0], skeleton->getDrawOrder()[1]);
    skeleton->collectTriangles(lists);
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0].slot, skeleton->findSlot("hand"));
    // The linked mesh shows the turned region: picture (0, 1) lands at the page rectangle's top-left.
    EXPECT_FLOAT_EQ(lists[0].uvs[0], 16.0f / 64);
    EXPECT_FLOAT_EQ(lists[0].uvs[1], 16.0f / 64);
}

}  // namespace
