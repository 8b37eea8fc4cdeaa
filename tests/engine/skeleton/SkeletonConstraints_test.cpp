/*
 * Checks where bones end up once IK, transform and path constraints and the bone transform modes
 * have run, against values worked out by hand. A test writes a small skeleton as JSON text, often
 * with a few fields varied per row, and hands it to Posed, which reads it and owns the result.
 * pose() goes back to the setup pose, applies an animation if one is named and updates the world
 * transform; the test then compares world positions, rotations and scales. Those world values
 * belong to the last update, so a bone changed by hand needs another updateWorldTransform() before
 * it is checked.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/skeleton/Animation.h"
#include "engine/skeleton/Bone.h"
#include "engine/skeleton/IkConstraint.h"
#include "engine/skeleton/PathConstraint.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/TransformConstraint.h"
#include "tests/engine/skeleton/SkeletonTestSupport.h"

using namespace engine::skeleton;
using engine::Vec2;

namespace {

// Used both for positions in skeleton units and for angles in degrees, so it has to absorb the
// rounding of chained float sines and cosines.
constexpr float kEps = 2e-3f;
// Radians in one degree: multiply by it before std::cos or std::sin, divide by it to turn a
// std::atan2 result into degrees.
constexpr float kDeg = 3.14159265358979323846f / 180.0f;

// A posed skeleton over data read from text; the data is released with it.
struct Posed {
    // A refused text leaves data null and skeleton empty, with the reason in error. Tests
    // therefore assert on data before they call pose(), bone() or world().
    explicit Posed(const std::string& json) {
        data = skeletontest::readPlain(json, &error);
        if (data) skeleton = std::make_unique<Skeleton>(data);
    }
    // The skeleton was built over data, so it goes first. Left to the unique_ptr's own destructor,
    // it would go after this body, when data has already been released.
    ~Posed() {
        skeleton.reset();
        engine::safeRelease(data);
    }
    // Poses the named animation at `time` (or the setup pose for "") and updates the world.
    void pose(const std::string& animation = "", float time = 0) {
        // Starting from the setup pose makes calls independent: a test can pose the same object at
        // several times in a row without the previous row's mixes or rotations showing through.
        skeleton->setToSetupPose();
        if (!animation.empty()) {
            const Animation* a = data->findAnimation(animation);
            // A failed ASSERT here returns from pose() alone, not from the calling test, which
            // goes on with a world transform that was not updated.
            ASSERT_NE(a, nullptr) << animation;
            // The null pointer means no list for fired events is passed; the animations in these
            // tests have none.
            a->apply(*skeleton, 0, time, false, nullptr);
        }
        // Constraints take effect in this call, so it has to come after the animation, which may
        // have keyed their mixes.
        skeleton->updateWorldTransform();
    }
    // The name has to exist in the skeleton, as the result of the lookup is dereferenced directly.
    Bone& bone(const char* name) { return *skeleton->findBone(name); }
    // Gives the bone's origin, not its tip. To check where a bone ends, the tests hang a child at
    // its length, such as "hand" at x 10 of "lower".
    Vec2 world(const char* name) { return Vec2(bone(name).getWorldX(), bone(name).getWorldY()); }

    // Holds the reference that readPlain hands over, given back in the destructor. The unique_ptr
    // below makes the struct non-copyable, so that happens once per object.
    SkeletonData* data = nullptr;
    std::unique_ptr<Skeleton> skeleton;
    std::string error;
};

// A macro rather than a function, so a failure reports the line of the test that used it. The
// do/while makes it one statement, usable after an if without braces. The point expression is
// evaluated twice, which is fine for world() because it just reads.
#define EXPECT_POINT(p, ex, ey)          \
    do {                                 \
        EXPECT_NEAR((p).x, (ex), kEps);  \
        EXPECT_NEAR((p).y, (ey), kEps);  \
    } while (0)

// Two bones of length 10 from the origin, both turned 30 degrees in the setup pose; "hand"
// sits at the end of the lower bone; the target bone is placed by the caller.
std::string twoBoneChain(float tx, float ty, const std::string& ikExtras) {
    // The finished text has to fit in here, since snprintf cuts off what does not and the JSON
    // would then be incomplete. The extras are placed straight after the "target" field of the IK
    // constraint, so they must begin with a comma or be empty.
    char buf[1400];
    std::snprintf(buf, sizeof buf, R"({
        "bones": [
            {"name": "root"},
            {"name": "upper", "parent": "root", "length": 10, "rotation": 30},
            {"name": "lower", "parent": "upper", "x": 10, "length": 10, "rotation": 30},
            {"name": "hand", "parent": "lower", "x": 10},
            {"name": "target", "parent": "root", "x": %g, "y": %g}
        ],
        "ik": [{"name": "reach", "bones": ["upper", "lower"], "target": "target" %s}],
        "animations": {"bend": {"ik": {"reach": [{"time": 0, "mix": 0}, {"time": 1, "mix": 1, "bendPositive": false}]}}}
    })", tx, ty, ikExtras.c_str());
    return buf;
}

}  // namespace

// The target (10, 10) is 14.14 away, which is 10 times the root of 2, so two bones of length 10
// meet at a right angle. Bending counter-clockwise puts the joint at (10, 0), with rotations 0 and
// 90; bending clockwise puts it at (0, 10), with 90 and 0. The target (0, 30) is beyond the total
// length of 20, so the hand stops at (0, 20).
TEST(IkConstraintTest, TwoBonesReachTheTarget) {
    // Needed for the half mix. The upper bone goes from 30 half way to 0, giving 15; the lower
    // one's local rotation goes from 30 half way to 90, giving 60, or 75 in the world. The hand is
    // then at 10 * (cos 15 + cos 75), and cos 75 equals sin 15.
    const float c15 = std::cos(15 * kDeg), s15 = std::sin(15 * kDeg);
    const struct {
        const char* name;
        float tx, ty;
        const char* extras;
        float upperRotation, lowerRotation;  // world, degrees
        float handX, handY;
    } rows[] = {
        {"bending counter-clockwise", 10, 10, "", 0, 90, 10, 10},
        {"bending clockwise", 10, 10, R"(, "bendPositive": false)", 90, 0, 10, 10},
        {"out of reach: straight towards it", 0, 30, "", 90, 90, 0, 20},
        {"mix 0 keeps the pose", 10, 10, R"(, "mix": 0)", 30, 60, 5 + 10 * std::cos(30 * kDeg), 5 + 10 * std::cos(30 * kDeg)},
        {"half mix: half way in each bone's rotation", 10, 10, R"(, "mix": 0.5)", 15, 75, 10 * (c15 + s15), 10 * (c15 + s15)},
    };
    for (const auto& r : rows) {
        // Adds the row's name to any failure below, as the line number is the same for all rows.
        SCOPED_TRACE(r.name);
        Posed p(twoBoneChain(r.tx, r.ty, r.extras));
        ASSERT_NE(p.data, nullptr) << p.error;
        p.pose();
        EXPECT_NEAR(p.bone("upper").getWorldRotationX(), r.upperRotation, kEps);
        EXPECT_NEAR(p.bone("lower").getWorldRotationX(), r.lowerRotation, kEps);
        EXPECT_POINT(p.world("hand"), r.handX, r.handY);
        // The joint has to stay on the end of the upper bone whatever the mix: the constraint
        // turns bones and must not pull the chain apart.
        EXPECT_POINT(p.world("lower"), 10 * std::cos(r.upperRotation * kDeg), 10 * std::sin(r.upperRotation * kDeg));
    }
}

// Tells local from world rotation, which are equal under an unturned root. The arm must point
// along 180 degrees in the skeleton, and with the root at 90 that leaves 90 for its own rotation.
TEST(IkConstraintTest, OneBonePointsAtTheTargetUnderATurnedParent) {
    Posed p(R"({
        "bones": [
            {"name": "root", "rotation": 90},
            {"name": "arm", "parent": "root", "length": 10, "rotation": 30},
            {"name": "tip", "parent": "arm", "x": 10},
            {"name": "target", "parent": "root", "y": 10}
        ],
        "ik": [{"name": "aim", "bones": ["arm"], "target": "target"}]
    })");
    ASSERT_NE(p.data, nullptr) << p.error;
    p.pose();
    // The target's local (0, 10) under the turned root is (-10, 0) in the skeleton.
    EXPECT_POINT(p.world("target"), -10, 0);
    // The tip sits 10 along the arm and the target is 10 away, so they coincide when the direction
    // is right.
    EXPECT_POINT(p.world("tip"), -10, 0);
    // arotation is compared here instead of the world rotation: 180 in the world less the root's
    // 90, no longer the 30 of the setup pose.
    EXPECT_NEAR(p.bone("arm").arotation, 90, kEps) << "the local rotation that points there";
}

// The mix is interpolated between keys while the bend direction holds until the next key is
// reached. At 0.5 the mix is half but the bend is still that of the first key, so the upper bone
// is at 15, between 30 and 0. Had the clockwise bend applied already, it would be at 60, between
// 30 and 90.
TEST(IkConstraintTest, TimelinesKeyTheMixAndTheBendDirection) {
    Posed p(twoBoneChain(10, 10, ""));
    ASSERT_NE(p.data, nullptr) << p.error;
    const float c15 = std::cos(15 * kDeg), s15 = std::sin(15 * kDeg);
    const struct { const char* name; float time, upper, lower, handX, handY; } rows[] = {
        {"mix 0 at the start", 0, 30, 60, 5 + 10 * std::cos(30 * kDeg), 5 + 10 * std::cos(30 * kDeg)},
        {"half way: mix 0.5, still bending counter-clockwise", 0.5f, 15, 75, 10 * (c15 + s15), 10 * (c15 + s15)},
        {"the end: full mix, bending clockwise", 1, 90, 0, 10, 10},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // One Posed serves all rows; pose() resets it, so a row does not depend on the one before.
        p.pose("bend", r.time);
        EXPECT_NEAR(p.bone("upper").getWorldRotationX(), r.upper, kEps);
        EXPECT_NEAR(p.bone("lower").getWorldRotationX(), r.lower, kEps);
        EXPECT_POINT(p.world("hand"), r.handX, r.handY);
    }
    p.pose();
    EXPECT_FLOAT_EQ(p.skeleton->findIkConstraint("reach")->mix, 1) << "the setup pose restores the mix";
}

// The source is at (20, 0), turned 30 and stretched by 2 along x; the follower is at (-10, 0),
// turned 10. A mix left out counts as 1, so a row has to switch off the mixes it does not test.
// Half the rotation gives 10 + (30 - 10) * 0.5 = 20, an offset of 15 gives 45, and relative adds
// 30 to the follower's own 10. The scale row gives 2 + 0.5 = 2.5.
TEST(TransformConstraintTest, CopiesTheTargetsTransformByTheMixes) {
    const float c30 = std::cos(30 * kDeg), s30 = std::sin(30 * kDeg);
    const struct {
        const char* name;
        const char* fields;
        float rotation, x, y, scaleX;
    } rows[] = {
        {"copies the rotation", R"("translateMix": 0, "scaleMix": 0, "shearMix": 0)", 30, -10, 0, 1},
        {"half the rotation", R"("rotateMix": 0.5, "translateMix": 0, "scaleMix": 0, "shearMix": 0)", 20, -10, 0, 1},
        {"with a rotation offset", R"("rotation": 15, "translateMix": 0, "scaleMix": 0, "shearMix": 0)", 45, -10, 0, 1},
        // The offset is in the target's space, which is scaled by 2.
        {"the position, offset in the target's space", R"("rotateMix": 0, "x": 4, "scaleMix": 0, "shearMix": 0)", 10,
         20 + 8 * c30, 8 * s30, 1},
        {"the scale plus an offset", R"("rotateMix": 0, "translateMix": 0, "scaleX": 0.5, "shearMix": 0)", 10, -10, 0, 2.5f},
        {"relative: adds the rotation", R"("relative": true, "translateMix": 0, "scaleMix": 0, "shearMix": 0)", 40, -10,
         0, 1},
        {"local: copies the local rotation", R"("local": true, "translateMix": 0, "scaleMix": 0, "shearMix": 0)", 30, -10,
         0, 1},
        {"local and relative", R"("local": true, "relative": true, "translateMix": 0, "scaleMix": 0, "shearMix": 0)", 40,
         -10, 0, 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // The raw text ends in the middle of the constraint object, after a comma. The row's
        // fields complete it, so they must hold at least one field and no trailing comma.
        Posed p(std::string(R"({
            "bones": [
                {"name": "root"},
                {"name": "source", "parent": "root", "x": 20, "rotation": 30, "scaleX": 2},
                {"name": "follower", "parent": "root", "x": -10, "rotation": 10},
                {"name": "leaf", "parent": "follower", "x": 5}
            ],
            "transform": [{"name": "copy", "bones": ["follower"], "target": "source", )") + r.fields + "}]}");
        ASSERT_NE(p.data, nullptr) << p.error;
        p.pose();
        const Bone& f = p.bone("follower");
        EXPECT_NEAR(f.getWorldRotationX(), r.rotation, kEps);
        EXPECT_POINT(p.world("follower"), r.x, r.y);
        // In the rows with scaleMix 0 this must stay 1, although the source is scaled by 2.
        EXPECT_NEAR(f.getWorldScaleX(), r.scaleX, kEps);
        // Children follow the constrained bone.
        EXPECT_POINT(p.world("leaf"), r.x + 5 * r.scaleX * std::cos(r.rotation * kDeg),
                     r.y + 5 * r.scaleX * std::sin(r.rotation * kDeg));
    }
}

// Keyed mixes replace the constraint's own. The follower's rotation is 10 + 20 * rotateMix, so the
// mixes 1, 0.5 and 0 give 30, 20 and 10.
TEST(TransformConstraintTest, TimelinesKeyTheMixes) {
    Posed p(R"({
        "bones": [
            {"name": "root"},
            {"name": "source", "parent": "root", "rotation": 30},
            {"name": "follower", "parent": "root", "rotation": 10}
        ],
        "transform": [{"name": "copy", "bones": ["follower"], "target": "source", "translateMix": 0}],
        "animations": {"fade": {"transform": {"copy": [
            {"time": 0, "rotateMix": 1, "translateMix": 0}, {"time": 1, "rotateMix": 0, "translateMix": 0}]}}}
    })");
    ASSERT_NE(p.data, nullptr) << p.error;
    const struct { float time, rotation; } rows[] = {{0, 30}, {0.5f, 20}, {1, 10}};
    for (const auto& r : rows) {
        p.pose("fade", r.time);
        EXPECT_NEAR(p.bone("follower").getWorldRotationX(), r.rotation, kEps) << "at " << r.time;
    }
}

// The IK has order 0, and the copying constraint runs after it with 1 or before it with -1. Run
// after, the follower gets the solved 90 degrees; run before, it gets the lower bone's setup
// rotation, 30 + 30 = 60.
TEST(ConstraintOrderTest, ALaterConstraintSeesTheEarlierOnesResult) {
    const struct { const char* name; int order; float rotation; } rows[] = {
        {"after the IK: copies the solved bone", 1, 90},
        {"before the IK: copies the setup pose", -1, 60},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        std::string json = twoBoneChain(10, 10, R"(, "order": 0)");
        // A follower copying the lower bone's rotation, ordered around the IK constraint.
        const std::string follower = R"({"name": "follower", "parent": "root"},)";
        // Goes in front of the target bone, which keeps the list valid because the inserted text
        // ends in a comma. The search text opens with a brace, so it matches the bone and not the
        // IK constraint's "target" field.
        json.insert(json.find(R"({"name": "target")"), follower);
        // The last brace closes the whole document, so the text inserted before it becomes another
        // top-level block.
        json.insert(json.rfind('}'), std::string(R"(, "transform": [{"name": "copy", "bones": ["follower"], "target": "lower",)"
                                                 R"( "translateMix": 0, "order": )") + std::to_string(r.order) + "}]");
        Posed p(json);
        ASSERT_NE(p.data, nullptr) << p.error;
        p.pose();
        // The same in both rows: the copying constraint reads the lower bone and must not change
        // what the IK made of it.
        EXPECT_NEAR(p.bone("lower").getWorldRotationX(), 90, kEps);
        EXPECT_NEAR(p.bone("follower").getWorldRotationX(), r.rotation, kEps);
    }
}

namespace {

// One open curve from (0, 0) over handles (0, 40) and (40, 40) to (40, 0); the outer handles
// are ignored. Saved length 100, so without constant speed a position is the curve parameter.
std::string pathSkeleton(const std::string& constraint, int riders, const std::string& animations = "{}") {
    // Builds the bone list and the matching list of names for the constraint side by side, so
    // rider0 is the first bone placed and rider1 the second. Riders start at (5, 5), off the
    // curve, so a bone that was not moved can be told from one that was. `constraint` is a run of
    // fields without a comma at either end.
    std::string bones = R"({"name": "root"})";
    std::string names;
    for (int i = 0; i < riders; ++i) {
        bones += R"(, {"name": "rider)" + std::to_string(i) + R"(", "parent": "root", "x": 5, "y": 5, "length": 0})";
        names += std::string(i ? ", " : "") + "\"rider" + std::to_string(i) + "\"";
    }
    return R"({"bones": [)" + bones + R"(],
        "slots": [{"name": "track", "bone": "root", "attachment": "track"}],
        "path": [{"name": "ride", "target": "track", "bones": [)" + names + "], " + constraint + R"(}],
        "skins": {"default": {"track": {"track": {"type": "path", "constantSpeed": false, "lengths": [100],
            "vertexCount": 6, "vertices": [-10, 0, 0, 0, 0, 40, 40, 40, 40, 0, 50, 0]}}}},
        "animations": )" + animations + "}";
}

}  // namespace

TEST(PathConstraintTest, PlacesBonesAlongTheCurve) {
    // At parameter 0.25 the curve is at (6.25, 22.5) heading along (45, 60); at 0.75, mirrored,
    // at (33.75, 22.5) heading along (45, -60).
    const float heading = std::atan2(60.0f, 45.0f) / kDeg;
    // The saved length of 100 ties the modes together: a share of 0.25 and a fixed 25 are the same
    // point, and a spacing of 50 or 0.5 puts the second bone at 75, parameter 0.75. In the chain
    // row the point after that is at 125, which is 25 past the end, at (40, -25); seen from
    // (33.75, 22.5) that is (6.25, -47.5).
    const struct {
        const char* name;
        const char* constraint;
        int riders;
        float x0, y0, r0, x1, y1, r1;
    } rows[] = {
        {"a share of the length, along the tangent", R"("position": 0.25)", 1, 6.25f, 22.5f, heading, 0, 0, 0},
        {"a fixed position", R"("positionMode": "fixed", "position": 25)", 1, 6.25f, 22.5f, heading, 0, 0, 0},
        {"fixed spacing between two bones", R"("position": 0.25, "spacingMode": "fixed", "spacing": 50)", 2, 6.25f,
         22.5f, heading, 33.75f, 22.5f, -heading},
        {"spacing as a share of the length", R"("position": 0.25, "spacingMode": "percent", "spacing": 0.5)", 2, 6.25f,
         22.5f, heading, 33.75f, 22.5f, -heading},
        {"rotation only: the bone stays put", R"("position": 0.25, "translateMix": 0)", 1, 5, 5, heading, 0, 0, 0},
        {"with a rotation offset", R"("position": 0.25, "rotation": 10)", 1, 6.25f, 22.5f, heading + 10, 0, 0, 0},
        // Chained: each bone points at the next point; the last one at a point past the end,
        // straight on down from (40, 0) along the end's tangent.
        {"chain", R"("position": 0.25, "spacingMode": "fixed", "spacing": 50, "rotateMode": "chain")", 2, 6.25f, 22.5f,
         0, 33.75f, 22.5f, std::atan2(-47.5f, 6.25f) / kDeg},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        Posed p(pathSkeleton(r.constraint, r.riders));
        ASSERT_NE(p.data, nullptr) << p.error;
        p.pose();
        EXPECT_POINT(p.world("rider0"), r.x0, r.y0);
        EXPECT_NEAR(p.bone("rider0").getWorldRotationX(), r.r0, kEps);
        // Rows with one rider have no "rider1" to look up, and their second set of numbers is just
        // filler.
        if (r.riders > 1) {
            EXPECT_POINT(p.world("rider1"), r.x1, r.y1);
            EXPECT_NEAR(p.bone("rider1").getWorldRotationX(), r.r1, kEps);
        }
    }
}

// By parameter, x at 0.5 is (0 + 3 * 25 + 3 * 30 + 30) / 8 = 24.375, while half the length of 30
// is 15. The same position has to give different places depending on the flag alone.
TEST(PathConstraintTest, ConstantSpeedMeasuresByArcLength) {
    // A straight path whose handles bunch up at the far end: by parameter, half way is at
    // x = 24.375; by length, at 15.
    const struct { const char* name; bool constantSpeed; float x; } rows[] = {
        {"by arc length", true, 15},
        {"by curve parameter", false, 24.375f},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        Posed p(std::string(R"({"bones": [{"name": "root"}, {"name": "rider", "parent": "root"}],
            "slots": [{"name": "track", "bone": "root", "attachment": "track"}],
            "path": [{"name": "ride", "target": "track", "bones": ["rider"], "position": 0.5}],
            "skins": {"default": {"track": {"track": {"type": "path", "lengths": [30], "constantSpeed": )") +
                (r.constantSpeed ? "true" : "false") +
                R"(, "vertexCount": 6, "vertices": [0, 0, 0, 0, 25, 0, 30, 0, 30, 0, 30, 0]}}}}})");
        ASSERT_NE(p.data, nullptr) << p.error;
        p.pose();
        // Wider than kEps, yet far smaller than the 9.375 between the two rows, so one cannot pass
        // for the other.
        EXPECT_NEAR(p.world("rider").x, r.x, 0.05f);
        EXPECT_NEAR(p.world("rider").y, 0, kEps);
    }
}

// The position, spacing and mix timelines are separate and must all act in one pose. The keys are
// linear, so the middle values are the plain averages.
TEST(PathConstraintTest, TimelinesKeyPositionSpacingAndMixes) {
    Posed p(pathSkeleton(R"("position": 0, "spacingMode": "fixed", "spacing": 0)", 2, R"({
        "move": {"path": {"ride": {
            "position": [{"time": 0, "position": 0}, {"time": 1, "position": 0.5}],
            "spacing": [{"time": 0, "spacing": 0}, {"time": 1, "spacing": 100}],
            "mix": [{"time": 0, "rotateMix": 1, "translateMix": 1}, {"time": 1, "rotateMix": 0, "translateMix": 0}]}}}})"));
    ASSERT_NE(p.data, nullptr) << p.error;
    p.pose("move", 0.5f);
    // Position 0.25 of the length, spacing 50, mixes 0.5: half way from (5, 5) to the curve.
    EXPECT_POINT(p.world("rider0"), (5 + 6.25f) / 2, (5 + 22.5f) / 2);
    // 25 + 50 = 75 along the curve is (33.75, 22.5), and the half mix leaves the bone at (19.375,
    // 13.75). This fails if the keyed spacing is ignored, as both riders would then share a place.
    EXPECT_POINT(p.world("rider1"), (5 + 33.75f) / 2, (5 + 22.5f) / 2);
    // The riders have no rotation of their own, so a half mix turns them by half the heading,
    // about 26.6 degrees.
    EXPECT_NEAR(p.bone("rider0").getWorldRotationX(), std::atan2(60.0f, 45.0f) / kDeg / 2, kEps);
}

// The child is turned 30 at x 10. Under a parent turned 90 and scaled by 2, a mode that takes the
// rotation gives 120 instead of 30, and one that takes the scale gives 2 instead of 1. A parent
// with scaleY -1 flips the child's 30 to -30 unless the mode drops reflection. The turned parents
// are scaled evenly, so no skew blurs the expected angles.
TEST(BoneTransformModeTest, ModesTakeTheirShareOfTheParent) {
    const struct {
        const char* name;
        const char* parent;  // the parent's setup pose
        const char* mode;
        float rotation, scaleX;
        bool mirrored;
    } rows[] = {
        {"normal", R"("rotation": 90, "scaleX": 2, "scaleY": 2)", "normal", 120, 2, false},
        {"only translation", R"("rotation": 90, "scaleX": 2, "scaleY": 2)", "onlyTranslation", 30, 1, false},
        {"no rotation", R"("rotation": 90, "scaleX": 2, "scaleY": 2)", "noRotationOrReflection", 30, 2, false},
        {"no scale", R"("rotation": 90, "scaleX": 2, "scaleY": 2)", "noScale", 120, 1, false},
        {"no scale or reflection", R"("rotation": 90, "scaleX": 2, "scaleY": 2)", "noScaleOrReflection", 120, 1, false},
        {"normal under a mirror", R"("scaleY": -1)", "normal", -30, 1, true},
        {"no scale keeps the mirror", R"("scaleY": -1, "scaleX": 3)", "noScale", -30, 1, true},
        {"no scale or reflection drops it", R"("scaleY": -1, "scaleX": 3)", "noScaleOrReflection", 30, 1, false},
        {"no rotation or reflection drops it", R"("scaleY": -1)", "noRotationOrReflection", 30, 1, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        Posed p(std::string(R"({"bones": [{"name": "root", )") + r.parent +
                R"(}, {"name": "child", "parent": "root", "x": 10, "rotation": 30, "transform": ")" + r.mode + R"("}]})");
        ASSERT_NE(p.data, nullptr) << p.error;
        p.pose();
        const Bone& child = p.bone("child");
        EXPECT_NEAR(child.getWorldRotationX(), r.rotation, kEps);
        EXPECT_NEAR(child.getWorldScaleX(), r.scaleX, kEps);
        // A negative determinant of the 2x2 world matrix means the axes are mirrored, which
        // rotation and x scale alone do not reveal.
        EXPECT_EQ(child.getA() * child.getD() - child.getB() * child.getC() < 0, r.mirrored);
        // Every mode keeps the position the parent gives.
        const Bone& root = p.bone("root");
        // A and C are where the parent sends its x axis, so the child's (10, 0) lands at 10 times
        // them. With the parent turned 90 and scaled by 2 that is (0, 20), whatever the mode.
        EXPECT_POINT(p.world("child"), root.getA() * 10, root.getC() * 10);
    }
}

TEST(PathConstraintTest, AClosedPathWrapsAround) {
    // Two curves: the one above from (0, 0) to (40, 0), and its mirror below back to the start.
    // Saved lengths 100 each. A quarter into the lower curve: (33.75, -22.5), heading (-45, -60).
    const float up = std::atan2(60.0f, 45.0f) / kDeg, down = std::atan2(-60.0f, -45.0f) / kDeg;
    // Positions are shares of the total of 200; the saved lengths are running totals, one per
    // curve. So 0.125 is 25, a quarter into the first curve, and 0.625 is 125, a quarter into the
    // second. Past the end, 1.125 is 225 and wraps to 25; before the start, -0.375 is -75 and
    // wraps to 125.
    const struct { const char* name; float position, x, y, rotation; } rows[] = {
        {"on the first curve", 0.125f, 6.25f, 22.5f, up},
        {"on the second curve", 0.625f, 33.75f, -22.5f, down},
        {"past the end: round again", 1.125f, 6.25f, 22.5f, up},
        {"before the start: from the end", -0.375f, 33.75f, -22.5f, down},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        char position[32];
        // These positions are exact in a few digits, so %g loses nothing on the way through the
        // text.
        std::snprintf(position, sizeof position, "%g", r.position);
        Posed p(std::string(R"({"bones": [{"name": "root"}, {"name": "rider", "parent": "root"}],
            "slots": [{"name": "track", "bone": "root", "attachment": "loop"}],
            "path": [{"name": "ride", "target": "track", "bones": ["rider"], "position": )") + position + R"(}],
            "skins": {"default": {"track": {"loop": {"type": "path", "closed": true, "constantSpeed": false,
                "lengths": [100, 200], "vertexCount": 6, "vertices": [0, -40, 0, 0, 0, 40, 40, 40, 40, 0, 40, -40]}}}}})");
        ASSERT_NE(p.data, nullptr) << p.error;
        p.pose();
        EXPECT_POINT(p.world("rider"), r.x, r.y);
        EXPECT_NEAR(p.bone("rider").getWorldRotationX(), r.rotation, kEps);
    }
}

// A vertex is written as bone count, bone index, x, y and weight, so "1, 2, 10, 0, 1" hangs wholly
// from bone 2, the anchor. The curve runs from (100, 50) to (130, 50) with evenly spaced handles,
// so 15 along it is x 115 by length and by parameter alike.
TEST(PathConstraintTest, AWeightedPathMovesWithItsBonesEvenWhenListedLater) {
    // The path hangs from "anchor", listed after the rider: the anchor must be posed first.
    Posed p(R"({"bones": [{"name": "root"}, {"name": "rider", "parent": "root"},
            {"name": "anchor", "parent": "root", "x": 100, "y": 50}],
        "slots": [{"name": "track", "bone": "root", "attachment": "line"}],
        "path": [{"name": "ride", "target": "track", "bones": ["rider"], "positionMode": "fixed", "position": 15}],
        "skins": {"default": {"track": {"line": {"type": "path", "lengths": [30], "vertexCount": 6, "vertices": [
            1, 2, -10, 0, 1,  1, 2, 0, 0, 1,  1, 2, 10, 0, 1,  1, 2, 20, 0, 1,  1, 2, 30, 0, 1,  1, 2, 40, 0, 1]}}}}})");
    ASSERT_NE(p.data, nullptr) << p.error;
    p.pose();
    EXPECT_POINT(p.world("rider"), 115, 50);
    // The same update's anchor, not the last one's.
    p.bone("anchor").y = -50;
    // Updates directly instead of through pose(), which would go back to the setup pose and lose
    // the anchor's new y.
    p.skeleton->updateWorldTransform();
    EXPECT_POINT(p.world("rider"), 115, -50);
}
