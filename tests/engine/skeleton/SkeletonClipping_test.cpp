/*
 * Checks how a clipping attachment cuts the triangles of the slots drawn after it, up to and
 * including its end slot. Each row writes a small skeleton with one clip polygon, collects the
 * triangles of its slots and compares area, right edge and texture coordinates with values worked
 * out by hand. The slot order mask, body, after matters: the clip starts at the first, ends with
 * the second and must leave the third alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"
#include "tests/engine/skeleton/SkeletonTestSupport.h"

using namespace engine::skeleton;

namespace {

// Area of the triangles of one slot's list.
float area(const SlotTriangles& t) {
    // Each index picks an x, y pair, so it is doubled to reach the float. Half the absolute cross
    // product is the area of a triangle whichever way it winds; overlapping triangles would count
    // twice, so a cut that covers a spot twice shows up as too large.
    float sum = 0;
    for (size_t i = 0; i + 2 < t.indices.size(); i += 3) {
        const float* a = &t.positions[t.indices[i] * 2u];
        const float* b = &t.positions[t.indices[i + 1] * 2u];
        const float* c = &t.positions[t.indices[i + 2] * 2u];
        sum += std::fabs((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])) / 2;
    }
    return sum;
}

// Null means the slot has no list at all. The result points into lists, so it holds only while
// that vector is left unchanged.
const SlotTriangles* find(const std::vector<SlotTriangles>& lists, const char* slot) {
    for (const auto& t : lists) {
        if (t.slot->getData().name == slot) return &t;
    }
    return nullptr;
}

}  // namespace

TEST(SkeletonClippingTest, SlotsUpToTheEndAreCutToThePolygon) {
    // The body is the square (-20, -20) to (20, 20), u running 0 to 1 left to right; "after"
    // comes past the end slot.
    const struct {
        const char* name;
        const char* polygon;
        // The uncut body is 40 * 40 = 1600. Its left half is 20 * 40 = 800, the triangle 40 * 40 /
        // 2 = 800, and the L lacks one 20 * 20 corner, which leaves 1200.
        float area;  // of the body's triangles; 0: the body is dropped
        float maxX, maxU;
        bool refused = false;  // not a simple polygon: the reader warns, nothing is cut
    } rows[] = {
        {"the left half", "-30, -30, 0, -30, 0, 30, -30, 30", 800, 0, 0.5f},
        {"a triangle", "-20, -20, 20, -20, -20, 20", 800, 20, 1},
        {"a concave L", "-20, -20, 20, -20, 20, 0, 0, 0, 0, 20, -20, 20", 1200, 20, 1},
        {"the whole body and more", "-50, -50, 50, -50, 50, 50, -50, 50", 1600, 20, 1},
        {"elsewhere", "100, 100, 110, 100, 100, 110", 0, 0, 0},
        {"a crossed polygon clips nothing", "-20, -20, 20, 20, 20, -20, -20, 20", 1600, 20, 1, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        std::string error;
        const std::string text = r.polygon;
        // Turns commas into vertices: four points have 7 commas, so 8 numbers and 4 pairs. The
        // count has to agree with the vertices list written into the skeleton.
        const int count = static_cast<int>(std::count(text.begin(), text.end(), ',') + 1) / 2;
        SkeletonData* data = skeletontest::readPlain(std::string(R"({
            "bones": [{"name": "root"}],
            "slots": [{"name": "mask", "bone": "root", "attachment": "clip"},
                      {"name": "body", "bone": "root", "attachment": "body"},
                      {"name": "after", "bone": "root", "attachment": "body"}],
            "skins": {"default": {
                "mask": {"clip": {"type": "clipping", "end": "body", "vertexCount": )") + std::to_string(count) +
                                                     R"(, "vertices": [)" + r.polygon + R"(]}},
                "body": {"body": {"width": 40, "height": 40}},
                "after": {"body": {"width": 40, "height": 40}}}}
        })", &error);
        ASSERT_NE(data, nullptr) << error;
        // The error text can hold a warning even when the data was read, so it is searched here
        // although data is not null.
        EXPECT_EQ(error.find("clips nothing") != std::string::npos, r.refused) << error;
        Skeleton skeleton(data);
        std::vector<SlotTriangles> lists;
        skeleton.collectTriangles(lists);
        const SlotTriangles* body = find(lists, "body");
        // A body wholly outside the polygon gets no list, not an empty one.
        if (r.area == 0) {
            EXPECT_EQ(body, nullptr);
        } else {
            ASSERT_NE(body, nullptr);
            EXPECT_NEAR(area(*body), r.area, 0.01f);
            float maxX = -1e9f, maxU = -1e9f;
            for (size_t i = 0; i < body->positions.size(); i += 2) maxX = std::max(maxX, body->positions[i]);
            for (size_t i = 0; i < body->uvs.size(); i += 2) maxU = std::max(maxU, body->uvs[i]);
            EXPECT_NEAR(maxX, r.maxX, 1e-4f);
            // Cut at x = 0, the new corners need u = (0 + 20) / 40 = 0.5; keeping the old corner
            // values would give 1.
            EXPECT_NEAR(maxU, r.maxU, 1e-4f) << "texture coordinates follow the cut";
        }
        const SlotTriangles* after = find(lists, "after");
        ASSERT_NE(after, nullptr);
        EXPECT_NEAR(area(*after), 1600, 0.01f) << "past the end slot nothing is cut";
        EXPECT_EQ(find(lists, "mask"), nullptr) << "the clip itself is not drawn";
        data->release();
    }
}
