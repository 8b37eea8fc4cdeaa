/*
 * Checks the thin layer between the game and Box2D: polygon checks before a shape is set, user
 * data, the enabled state, edges, and joint set-up. The polygon cases run as one parameterized
 * test, while the others build a small world of their own. Where a setting matters through its
 * effect, the world is stepped at 1/60 s and the resulting positions are compared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "engine/physics/Physics.h"

using namespace engine::physics;

namespace {

struct PolygonCase {
    std::string name;
    std::vector<b2Vec2> points;
    bool valid;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const PolygonCase& c, std::ostream* os) { *os << c.name; }

class PolygonValidation : public ::testing::TestWithParam<PolygonCase> {};

TEST_P(PolygonValidation, RefusesWhatTheLibraryWouldAssertOn) {
    const PolygonCase& c = GetParam();
    EXPECT_EQ(isValidPolygon(c.points.data(), static_cast<int32>(c.points.size())), c.valid);

    // Starts as a 1 x 1 box so that a refusal can be told from a change: four vertices, with (0.5,
    // 0.5) at index 2.
    b2PolygonShape shape;
    shape.SetAsBox(0.5f, 0.5f);
    // A refused polygon never reaches b2PolygonShape::Set (which aborts on it) and leaves the shape alone.
    EXPECT_EQ(setPolygon(shape, c.points.data(), static_cast<int32>(c.points.size())), c.valid);
    if (c.valid) {
        // A valid input may lose points on the way to its hull, so the exact count is not
        // compared. In ConcaveBecomesItsHull, (1, 0.2) lies inside the square of the other four.
        EXPECT_GE(shape.m_count, 3);
        EXPECT_FLOAT_EQ(shape.m_radius, b2_polygonRadius);
    } else {
        EXPECT_EQ(shape.m_count, 4);
        EXPECT_FLOAT_EQ(shape.m_vertices[2].x, 0.5f);
    }
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Eight points is Box2D's limit, hence the pair of eight and nine. The WeldedTogether points are
// so close that Box2D merges them, leaving fewer than the three a polygon needs. The names become
// part of the test names, so they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, PolygonValidation,
    ::testing::Values(
        PolygonCase{"Triangle", {{0, 0}, {2, -1}, {2, 1}}, true},
        PolygonCase{"EightPoints", {{1, 0}, {0.7f, 0.7f}, {0, 1}, {-0.7f, 0.7f}, {-1, 0}, {-0.7f, -0.7f}, {0, -1},
                                    {0.7f, -0.7f}},
                    true},
        PolygonCase{"ConcaveBecomesItsHull", {{0, 0}, {2, 0}, {1, 0.2f}, {2, 2}, {0, 2}}, true},
        PolygonCase{"TwoPoints", {{0, 0}, {1, 0}}, false},
        PolygonCase{"NinePoints", {{1, 0}, {0.77f, 0.64f}, {0.17f, 0.98f}, {-0.5f, 0.87f}, {-0.94f, 0.34f},
                                   {-0.94f, -0.34f}, {-0.5f, -0.87f}, {0.17f, -0.98f}, {0.77f, -0.64f}},
                    false},
        PolygonCase{"Collinear", {{0, 0}, {1, 0}, {2, 0}}, false},
        PolygonCase{"WeldedTogether", {{0, 0}, {0.001f, 0}, {0, 0.001f}}, false},
        PolygonCase{"NotANumber", {{0, 0}, {kNaN, 0}, {0, 1}}, false},
        PolygonCase{"Empty", {}, false}),
    [](const ::testing::TestParamInfo<PolygonCase>& info) { return info.param.name; });

TEST(PhysicsAdapter, UserDataIsOnePointerOnDefinitionsAndObjects) {
    b2World world(b2Vec2(0, -10));
    int bodyTag = 0, fixtureTag = 0, later = 0;

    b2BodyDef bodyDef;
    setUserData(bodyDef, &bodyTag);
    b2Body* body = world.CreateBody(&bodyDef);
    EXPECT_EQ(getUserData(body), &bodyTag);
    setUserData(body, &later);
    EXPECT_EQ(getUserData(body), &later);

    b2CircleShape circle;
    circle.m_radius = 0.5f;
    b2FixtureDef fixtureDef;
    // CreateFixture clones the shape and copies the definition's values, so both can be locals.
    fixtureDef.shape = &circle;
    setUserData(fixtureDef, &fixtureTag);
    b2Fixture* fixture = body->CreateFixture(&fixtureDef);
    EXPECT_EQ(getUserData(fixture), &fixtureTag);
    setUserData(fixture, nullptr);
    EXPECT_EQ(getUserData(fixture), nullptr);
}

TEST(PhysicsAdapter, ActiveMeansEnabled) {
    b2World world(b2Vec2(0, -10));
    b2BodyDef def;
    setActive(def, false);
    b2Body* body = world.CreateBody(&def);
    EXPECT_FALSE(isActive(body));
    setActive(body, true);
    EXPECT_TRUE(isActive(body));
}

TEST(PhysicsAdapter, TwoSidedEdgeStopsABallFromAbove) {
    b2World world(b2Vec2(0, -10));
    b2BodyDef groundDef;
    b2Body* ground = world.CreateBody(&groundDef);
    b2EdgeShape edge;
    setEdge(edge, b2Vec2(-5, 0), b2Vec2(5, 0));
    // A one-sided edge collides from one side, chosen by its vertex order; a ball arriving from
    // the other would fall through.
    EXPECT_FALSE(edge.m_oneSided);
    ground->CreateFixture(&edge, 0.0f);

    b2BodyDef ballDef;
    ballDef.type = b2_dynamicBody;
    ballDef.position.Set(0, 2);
    b2Body* ball = world.CreateBody(&ballDef);
    b2CircleShape circle;
    circle.m_radius = 0.5f;
    ball->CreateFixture(&circle, 1.0f);
    // 180 steps are 3 s, ample for a 1.5 m drop and for settling. The ball then rests with its
    // centre one radius, 0.5, above the edge.
    for (int i = 0; i < 180; ++i) step(&world, 1.0f / 60.0f, 8, 3);
    EXPECT_NEAR(ball->GetPosition().y, 0.5f, 0.05f);
}

TEST(PhysicsAdapter, RopeNeverStretchesBeyondItsLength) {
    b2World world(b2Vec2(0, -10));
    b2BodyDef anchorDef;
    anchorDef.position.Set(0, 10);
    b2Body* anchor = world.CreateBody(&anchorDef);
    b2BodyDef weightDef;
    weightDef.type = b2_dynamicBody;
    weightDef.position.Set(1, 10);
    b2Body* weight = world.CreateBody(&weightDef);
    b2CircleShape circle;
    circle.m_radius = 0.1f;
    weight->CreateFixture(&circle, 1.0f);

    b2DistanceJointDef rope;
    // The rope is a distance joint with a range: from 0 to 2.0 the bodies move freely, and zero
    // stiffness means no spring pulls them together. The weight starts 1 m away, so it first falls
    // slack.
    initRopeJoint(rope, anchor, weight, b2Vec2(0, 0), b2Vec2(0, 0), 2.0f);
    EXPECT_FLOAT_EQ(rope.minLength, 0.0f);
    EXPECT_FLOAT_EQ(rope.stiffness, 0.0f);
    world.CreateJoint(&rope);
    // It falls slack, then swings on the full length without stretching.
    float longest = 0.0f;
    for (int i = 0; i < 240; ++i) {
        step(&world, 1.0f / 60.0f, 8, 3);
        longest = std::max(longest, b2Distance(weight->GetPosition(), anchor->GetPosition()));
    }
    // Checks both ways: a much smaller value would mean the rope never went taut, a larger one
    // that it stretched.
    EXPECT_NEAR(longest, 2.0f, 0.05f);
    EXPECT_NEAR(b2Distance(weight->GetPosition(), anchor->GetPosition()), 2.0f, 0.05f);
}

TEST(PhysicsAdapter, MouseJointSpringComesFromFrequencyAndDamping) {
    b2World world(b2Vec2(0, -10));
    b2BodyDef groundDef;
    b2Body* ground = world.CreateBody(&groundDef);
    b2BodyDef bodyDef;
    bodyDef.type = b2_dynamicBody;
    b2Body* body = world.CreateBody(&bodyDef);
    b2PolygonShape box;
    box.SetAsBox(0.5f, 0.5f);
    // Must come before the spring is set, because the spring values scale with the body's mass,
    // which comes from its fixtures.
    body->CreateFixture(&box, 1.0f);  // 1 kg

    b2MouseJointDef def;
    def.bodyA = ground;
    def.bodyB = body;
    setMouseJointSpring(def, 5.0f, 0.7f);
    // For 1 kg, stiffness is omega squared and damping 2 x ratio x omega: omega is about 31.4,
    // giving about 987 and 44.
    const float omega = 2.0f * b2_pi * 5.0f;
    EXPECT_NEAR(def.stiffness, omega * omega, 1e-2f);
    EXPECT_NEAR(def.damping, 2.0f * 0.7f * omega, 1e-3f);
}

TEST(PhysicsAdapter, GameWorksAtThirtyTwoPixelsAMetre) { EXPECT_FLOAT_EQ(PTM_RATIO, 32.0f); }

}  // namespace
