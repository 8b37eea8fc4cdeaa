/*
 * Pins down axis-aligned boxes, turned boxes and rays with cases small enough to work out by hand.
 * Boxes are moved by matrix products whose rightmost factor acts first, and results are compared
 * with a tolerance because turning leaves rounding errors. The ray cases run against a box and a
 * turned copy of it, so rows where the answers differ show the effect of the turn.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/3d/AABB.h"
#include "engine/3d/OBB.h"
#include "engine/3d/Ray.h"
#include "engine/math/Mat4.h"

using namespace engine;

namespace {

::testing::AssertionResult near3(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    // A NaN fails these comparisons, so it is reported as a difference.
    if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not (" << b.x << ", "
                                         << b.y << ", " << b.z << ")";
}

// A positive angle turns the x axis towards the y axis.
Mat4 rotationZDegrees(float d) { return Mat4::rotationZ(d * 3.14159265f / 180.0f); }

}  // namespace

TEST(AABBTest, CornersComeInTheDocumentedOrder) {
    // Sides of 1, 2 and 3 make a mixed-up axis visible, which a cube would hide.
    AABB box(Vec3(0, 0, 0), Vec3(1, 2, 3));
    Vec3 c[8];
    box.getCorners(c);
    const Vec3 expected[8] = {
        Vec3(0, 2, 3), Vec3(0, 0, 3), Vec3(1, 0, 3), Vec3(1, 2, 3),  // near face (z max)
        Vec3(1, 2, 0), Vec3(1, 0, 0), Vec3(0, 0, 0), Vec3(0, 2, 0),  // far face (z min)
    };
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(near3(c[i], expected[i])) << "corner " << i;
    // The cube's twelve edges each join corners differing in exactly one coordinate.
    const int edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                              {6, 7}, {7, 4}, {0, 7}, {1, 6}, {2, 5}, {3, 4}};
    for (const auto& e : edges) {
        Vec3 d = c[e[0]] - c[e[1]];
        // Each comparison adds 0 or 1. Corners 0 and 7, (0, 2, 3) and (0, 2, 0), differ in z
        // alone, so the sum is 1.
        int changed = (d.x != 0) + (d.y != 0) + (d.z != 0);
        EXPECT_EQ(changed, 1) << "edge " << e[0] << "-" << e[1];
    }
    EXPECT_TRUE(near3(box.getCenter(), Vec3(0.5f, 1, 1.5f)));
}

TEST(AABBTest, EmptyMergeContainAndTransform) {
    AABB empty;
    EXPECT_TRUE(empty.isEmpty());
    AABB box(Vec3(-1, -1, -1), Vec3(1, 1, 1));
    EXPECT_FALSE(box.intersects(empty));
    // Merging into an empty box gives exactly the other box; the empty one adds no point of its
    // own.
    empty.merge(box);
    EXPECT_TRUE(near3(empty._min, box._min));
    EXPECT_TRUE(near3(empty._max, box._max));
    box.merge(AABB(Vec3(0, 0, 0), Vec3(3, 0.5f, 0.5f)));
    EXPECT_TRUE(near3(box._max, Vec3(3, 1, 1)));
    EXPECT_TRUE(box.containPoint(Vec3(3, 1, 1))) << "the border is inside";
    EXPECT_FALSE(box.containPoint(Vec3(3.01f, 0, 0)));
    EXPECT_TRUE(box.intersects(AABB(Vec3(2.5f, 0, 0), Vec3(5, 5, 5))));
    EXPECT_FALSE(box.intersects(AABB(Vec3(3.5f, 0, 0), Vec3(5, 5, 5))));

    AABB moved(Vec3(0, 0, 0), Vec3(2, 1, 1));
    // The turn comes first and maps x 0..2, y 0..1 to x -1..0, y 0..2; the shift then moves x to
    // 9..10.
    moved.transform(Mat4::translation(10, 0, 0) * rotationZDegrees(90));
    EXPECT_TRUE(near3(moved._min, Vec3(9, 0, 0)));
    EXPECT_TRUE(near3(moved._max, Vec3(10, 2, 1)));
}

TEST(OBBTest, FollowsTheTransformIncludingScale) {
    OBB box(AABB(Vec3(-1, -1, -1), Vec3(1, 1, 1)));
    // Scaling acts before the turn, so it stretches the box along its own x axis. The stretch goes
    // into the extents, while the axis keeps length 1.
    box.transform(Mat4::translation(5, 0, 0) * rotationZDegrees(45) * Mat4::scaling(2, 1, 1));
    EXPECT_TRUE(near3(box._center, Vec3(5, 0, 0)));
    EXPECT_NEAR(box._extents.x, 2.0f, 1e-5f);
    EXPECT_NEAR(box._extents.y, 1.0f, 1e-5f);
    const float h = std::sqrt(0.5f);
    EXPECT_TRUE(near3(box._xAxis, Vec3(h, h, 0)));
    EXPECT_TRUE(box.containPoint(Vec3(5 + 1.9f * h, 1.9f * h, 0)));
    EXPECT_FALSE(box.containPoint(Vec3(5 + 2.1f * h, 2.1f * h, 0))) << "past the scaled x extent";
    EXPECT_FALSE(box.containPoint(Vec3(5 - 1.1f * h, 1.1f * h, 0))) << "past the y extent";
    Vec3 c[8];
    box.getCorners(c);
    // Corners carry rounding errors, so this needs containPoint to accept points on the border.
    for (const Vec3& corner : c) EXPECT_TRUE(box.containPoint(corner));
}

TEST(RayTest, HitsAndMissesBoxes) {
    const AABB unit(Vec3(-0.5f, -0.5f, -0.5f), Vec3(0.5f, 0.5f, 0.5f));
    OBB turned(unit);
    turned.transform(rotationZDegrees(45));  // its corners reach 0.707 along x and y
    struct Case {
        const char* name;
        Vec3 origin, direction;
        bool hitsBox, hitsTurned;
        float distance;  // to the axis-aligned box, when hit
    };
    // Straight hits enter at z 0.5, so the distance is 10 - 0.5 = 9.5. The point (0.6, 0.6) is
    // 0.85 from the centre along the turned box's axis, past its extent of 0.5.
    const Case cases[] = {
        {"straight at it", Vec3(0, 0, 10), Vec3(0, 0, -1), true, true, 9.5f},
        {"not normalised", Vec3(0, 0, 10), Vec3(0, 0, -7), true, true, 9.5f},
        {"beside it", Vec3(2, 0, 10), Vec3(0, 0, -1), false, false, 0},
        {"only the turned box reaches x 0.6", Vec3(0.6f, 0, 10), Vec3(0, 0, -1), false, true, 0},
        {"turned box's corner gap", Vec3(0.6f, 0.6f, 10), Vec3(0, 0, -1), false, false, 0},
        {"from inside", Vec3(0.1f, 0.1f, 0.1f), Vec3(1, 0, 0), true, true, 0.0f},
        {"pointing away", Vec3(0, 0, 10), Vec3(0, 0, 1), false, false, 0},
        {"slanted", Vec3(-10, 0, 0.2f), Vec3(1, 0, 0), true, true, 9.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The constructor scales the direction to length 1, which is why a direction of length 7
        // still gives 9.5.
        Ray ray(c.origin, c.direction);
        EXPECT_NEAR(ray._direction.length(), 1.0f, 1e-6f);
        float d = -1;
        EXPECT_EQ(ray.intersects(unit, &d), c.hitsBox);
        if (c.hitsBox) {
            EXPECT_NEAR(d, c.distance, 1e-4f);
        }
        // The distance pointer is optional.
        EXPECT_EQ(ray.intersects(OBB(unit), nullptr), c.hitsBox) << "an unturned OBB is the AABB";
        EXPECT_EQ(ray.intersects(turned), c.hitsTurned);
    }
    EXPECT_FALSE(Ray(Vec3(0, 0, 5), Vec3(0, 0, -1)).intersects(AABB())) << "an empty box is never hit";
}
