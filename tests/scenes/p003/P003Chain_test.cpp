// The necklace chains: the built fan, the rope bounds while the chains swing,
// the lift floor, which worlds step, and the mouse-joint drive.
#include <gtest/gtest.h>

#include <cmath>

#include "P003TestSupport.h"

using engine::Vec2;
using p003test::P003Test;

namespace {

// At 32 points to the metre this is 1.6 points.
constexpr float kSlop = 0.05f;  // metres the solver may overshoot a rope

float distance(const b2Vec2& a, const b2Vec2& b) { return (a - b).Length(); }

// Walks the world's joint list. The tests compare counts before and after a call, so they need not
// know how many joints a necklace is built with.
int jointCount(b2World* world) {
    int n = 0;
    for (b2Joint* j = world->GetJointList(); j != nullptr; j = j->GetNext()) ++n;
    return n;
}

TEST_F(P003Test, EveryNecklaceIsBuiltAsAVWithAFlatMiddleLink) {
    P003* scene = makeScene();
    ASSERT_EQ(scene->chainLinks.size(), 7u);
    // Two hangers belong to each necklace: necklace n uses 2n on the left and 2n + 1 on the right,
    // so necklace 3 hangs from 6 and 7.
    ASSERT_EQ(scene->hangerBodies.size(), 14u);
    ASSERT_EQ(scene->liftFloors.size(), 7u);
    for (int n = 0; n < 7; ++n) {
        SCOPED_TRACE(n);
        ASSERT_EQ(scene->chainLinks[n].size(), 21u);
        // Fresh worlds: the copy of the bodies has not run for a world built last.
        const std::vector<b2Body*>& links = scene->chainLinks[n];
        // Link 10 is the middle of the 21. A link hangs along its own downward axis, so a quarter
        // turn, 1.5708 radians, lays it flat.
        EXPECT_NEAR(links[10]->GetAngle(), 90.0f * 0.017453292f, 1e-4f);
        for (int i = 1; i <= 10; ++i) EXPECT_LT(links[i]->GetPosition().y, links[i - 1]->GetPosition().y) << i;
        for (int i = 12; i < 21; ++i) EXPECT_GT(links[i]->GetPosition().y, links[i - 1]->GetPosition().y) << i;
        // The chain starts under the left hanger and its last link ends at the right one.
        const b2Vec2 left = scene->hangerBodies[2 * n]->GetPosition();
        const b2Vec2 right = scene->hangerBodies[2 * n + 1]->GetPosition();
        // Built 0.3125 metres from the hanger, a little more than the 0.3 metre rope tested below,
        // which fits within the allowed overshoot.
        EXPECT_NEAR(distance(links[0]->GetPosition(), left), 10.0f / 32.0f, 1e-3f);
        // (the chain starts 10 points under the left hanger, so it ends 10 points under the right one)
        EXPECT_LT(distance(links[20]->GetWorldPoint(b2Vec2(0, -1)), right), 10.0f / 32.0f + 0.01f);
        // The shapes alternate (three for the seventh necklace).
        const std::vector<std::string> names = scene->getShapeNames(n);
        ASSERT_EQ(names.size(), n == 6 ? 3u : 2u);
        // The shapes repeat along the chain: link 4 has shape 0 in a necklace of two shapes (4 %
        // 2) and shape 1 in the seventh (4 % 3).
        for (int i = 0; i < 21; ++i)
            EXPECT_EQ(P003::pictureOfBody(links[i])->getUserString(), names[i % names.size()]) << i;
    }
}

TEST_F(P003Test, TheRopesHoldTheEndsAndTheMiddleWhileTheChainsSwing) {
    P003* scene = makeScene();
    // The middle rope's length: the first depth of the middle link below the hangers, and slack.
    std::vector<float> ropes;
    for (int n = 0; n < 7; ++n) {
        // The middle rope is recognised by its type and by the middle link being its second body.
        // The length stays at -1 when no such joint exists, and the assertion after the loop then
        // fails.
        float length = -1;
        for (b2Joint* j = scene->worlds[n]->GetJointList(); j != nullptr; j = j->GetNext())
            if (j->GetType() == e_distanceJoint && j->GetBodyB() == scene->chainLinks[n][10])
                length = static_cast<b2DistanceJoint*>(j)->GetMaxLength();
        ASSERT_GT(length, 0.3f) << n;
        ropes.push_back(length);
    }
    // The bounds are checked after each of four seconds and not only at the end, so a rope that
    // gives way while the chain still swings is noticed.
    for (int second = 0; second < 4; ++second) {
        stepFor(1.0f);
        for (int n = 0; n < 7; ++n) {
            SCOPED_TRACE(n);
            const std::vector<b2Body*>& links = scene->chainLinks[n];
            const b2Vec2 left = scene->hangerBodies[2 * n]->GetPosition();
            const b2Vec2 right = scene->hangerBodies[2 * n + 1]->GetPosition();
            EXPECT_LE(distance(links[0]->GetPosition(), left), 0.3f + kSlop);
            EXPECT_LE(distance(links[20]->GetWorldPoint(b2Vec2(0, -1)), right), 0.3f + kSlop);
            const b2Vec2 middle((scene->hangLeftX + scene->hangRightX) * 0.5f, scene->hangY);
            // The rope holds a point half a metre along the middle link from its origin, so that
            // point is measured and not the body's position.
            EXPECT_LE(distance(links[10]->GetWorldPoint(b2Vec2(0, -0.5f)), middle), ropes[n] + kSlop);
            // A position that has become infinite or not a number would show that the simulation
            // has blown up.
            for (b2Body* link : links) EXPECT_TRUE(link->GetPosition().IsValid());
        }
    }
    // The pictures follow their bodies.
    KivSprite* picture = linkPicture(1, 5);
    // linkPicture counts necklaces from 1 while chainLinks counts from 0, so both refer to the
    // first necklace.
    const b2Vec2 at = scene->chainLinks[0][5]->GetPosition();
    EXPECT_NEAR(picture->getPositionX(), at.x * 32, 0.01f);
    EXPECT_NEAR(picture->getPositionY(), at.y * 32, 0.01f);
    // The physics angle is in radians and counts anticlockwise, the sprite's is in degrees and
    // counts clockwise, hence the factor and the minus sign.
    EXPECT_NEAR(picture->getRotation(), -scene->chainLinks[0][5]->GetAngle() * 57.29578f, 0.01f);
}

TEST_F(P003Test, TheLiftFloorStopsOnceItHasRisenThirtyPoints) {
    P003* scene = makeScene();
    struct Case {
        float seconds;
        bool rising;
    };
    // Thirty points are 0.9375 metres. At half a metre a second that takes 1.875 seconds, so the
    // floor is still rising at 1.8 (0.9 metres) and has stopped at 1.95.
    const Case cases[] = {{0.5f, true}, {1.0f, true}, {1.8f, true}, {1.95f, false}, {3.0f, false}};
    float stepped = 0;
    for (const Case& c : cases) {
        // The times in the table count from the start, so only the difference is stepped: 0.5,
        // 0.5, 0.8, 0.15 and 1.05 seconds. The rows must stay in rising order.
        stepFor(c.seconds - stepped);
        stepped = c.seconds;
        for (int n = 0; n < 7; ++n) {
            EXPECT_EQ(scene->liftRising[n], c.rising) << c.seconds << " s, necklace " << n;
            const float risen = scene->liftFloors[n]->GetPosition().y - scene->liftStartY[n];
            if (c.rising) {
                EXPECT_LT(risen, 0.9375f);
            } else {
                // The floor is stopped in whole steps and may end slightly past the height, by at
                // most the way of one step: 0.5 / 60 metres.
                EXPECT_NEAR(risen, 0.9375f, 0.5f / 60.0f + 1e-4f);
            }
            if (!c.rising) {
                EXPECT_EQ(scene->liftFloors[n]->GetLinearVelocity().y, 0.0f);
            }
        }
    }
}

TEST_F(P003Test, AfterTheChoiceOnlyTheChosenWorldStepsAndAStopFreezesAll) {
    P003* scene = makeScene();
    stepFor(0.3f);
    choose(3);
    std::vector<b2Vec2> before;
    // Taken after the choice, so that movement from the time when all worlds were stepping is not
    // counted.
    for (int n = 0; n < 7; ++n) before.push_back(scene->chainLinks[n][10]->GetPosition());
    const float lift = scene->liftFloors[0]->GetPosition().y;
    stepFor(0.5f);
    for (int n = 0; n < 7; ++n) {
        const bool moved = distance(before[n], scene->chainLinks[n][10]->GetPosition()) > 1e-5f;
        // choose(3) counts from 1, so the chosen necklace has index 2.
        EXPECT_EQ(moved, n == 2) << n;
    }
    // The lift of the first necklace was still rising at 0.3 seconds, so it would have moved on if
    // its world had been stepped; an exact comparison is right for a world at rest.
    EXPECT_EQ(scene->liftFloors[0]->GetPosition().y, lift);

    KivSprite* bead = hangBead(10);
    scene->physicsRunning = false;
    const b2Vec2 frozen = scene->chainLinks[2][10]->GetPosition();
    const Vec2 beadAt = bead->getPosition();
    stepFor(0.5f);
    // With the physics stopped even the chosen world must stand still, to the last bit, and the
    // bead on it as well.
    EXPECT_EQ(scene->chainLinks[2][10]->GetPosition().x, frozen.x);
    EXPECT_EQ(scene->chainLinks[2][10]->GetPosition().y, frozen.y);
    EXPECT_EQ(bead->getPosition(), beadAt);
}

TEST_F(P003Test, AStrungBeadHangsUprightAtItsLinkCentre) {
    P003* scene = makeScene();
    choose(1);
    KivSprite* bead = hangBead(4);
    for (int i = 0; i < 30; ++i) {
        frame();
        const Vec2 centre = centreOf(linkPicture(1, 4));
        // The bead and the link's picture are compared in world coordinates, as their own
        // positions may be relative to different parents.
        const Vec2 beadWorld = bead->getParent()->convertToWorldSpace(bead->getPosition());
        EXPECT_LT(beadWorld.distance(centre), 0.5f) << i;
        EXPECT_EQ(bead->getRotation(), 0.0f);
    }
    // A sleeping link is not copied, nor is its bead moved.
    b2Body* link = scene->chainLinks[0][4];
    link->SetAwake(false);
    const Vec2 beadAt = bead->getPosition();
    // The sleeping link is moved a whole metre, 32 points, so a copy made by mistake would be
    // plain to see. It is put to sleep again afterwards to be sure it sleeps when the copy runs.
    link->SetTransform(link->GetPosition() + b2Vec2(1, 0), link->GetAngle());
    link->SetAwake(false);
    scene->updateBodiesPosition(0.0f, true);
    EXPECT_EQ(bead->getPosition(), beadAt);
}

TEST_F(P003Test, TheFanAngleNeverLeavesTheRangeOfTheCosine) {
    struct Case {
        float span, middle, half;
        float angle;
        bool logged;
    };
    // The cosine is half of the span without the middle link, divided by the half chain. For the
    // first row (560 - 32) / 2 = 264, and 264 / 320 = 0.825 gives about 0.6 radians; the third
    // gives 434 / 320 = 1.36, which no angle has, so it is held at 1.
    const Case cases[] = {
        {560, 32, 320, std::acos(264.0f / 320.0f), false},  // the room's own chains
        {672, 32, 320, 0.0f, false},                          // exactly straight
        {900, 32, 320, 0.0f, true},                           // too short: laid straight
        {-900, 32, 320, 3.14159265f, true},                   // hangers crossed
        {560, 32, 0, 0.0f, true},                             // no height at all
    };
    for (const Case& c : cases) {
        engine::Log::clearCaptured();
        const float a = P003::fanAngle(c.span, c.middle, c.half);
        // The arc cosine of a value outside -1 to 1 is not a number, and such an angle would
        // spread to every link placed with it.
        EXPECT_FALSE(std::isnan(a)) << c.span << " " << c.half;
        EXPECT_NEAR(a, c.angle, 1e-4f) << c.span << " " << c.half;
        // Only inputs that had to be corrected are logged; the exactly straight chain is the limit
        // of the valid range and stays silent.
        EXPECT_EQ(!errorLines().empty(), c.logged) << c.span << " " << c.half;
    }
}

TEST_F(P003Test, ADrivenBodyAimsAtItsTargetAndIsPinnedThere) {
    P003* scene = makeScene();
    choose(1);
    b2Body* link = scene->chainLinks[0][10];
    const b2Vec2 start = link->GetPosition();
    const b2Vec2 target = start + b2Vec2(0, 2.0f);  // 64 points up
    const int joints = jointCount(scene->worlds[0]);
    scene->moveBody(0, link, target, 1.0f);
    ASSERT_EQ(scene->moveRecords.size(), 1u);
    EXPECT_EQ(jointCount(scene->worlds[0]), joints + 1);
    P003::MoveRecord& record = scene->moveRecords.front();
    // The speed is the distance divided by the time: 2 metres in 1 second.
    EXPECT_NEAR(record.velocity.y, 2.0f, 1e-4f);

    // Less than 30 points short, the target jumps to the final one.
    scene->updateMoveRecords(0.5f);
    EXPECT_NEAR(record.currentTarget.y, start.y + 1.0f, 1e-4f);
    scene->updateMoveRecords(0.02f);  // 30.7 points short
    EXPECT_NEAR(record.currentTarget.y, start.y + 1.04f, 1e-4f);
    scene->updateMoveRecords(0.02f);  // 29.4 points short
    // Compared exactly, because the final target is taken over as it is and not reached by adding
    // steps.
    EXPECT_EQ(record.currentTarget.x, target.x);
    EXPECT_EQ(record.currentTarget.y, target.y);
    EXPECT_EQ(record.joint->GetTarget().y, target.y);

    // Once within a point, pinned where it is.
    link->SetTransform(target + b2Vec2(0.01f, 0), link->GetAngle());
    // The link is placed 0.01 metres from the target, 0.32 points, which is within the one point
    // that ends the drive.
    scene->updateMoveRecords(1.0f / 60);
    EXPECT_FALSE(record.active);
    // The pin is a second joint beside the mouse joint, so the count is two above the start. The
    // next update adds no third, as the record is no longer active.
    EXPECT_EQ(jointCount(scene->worlds[0]), joints + 2);
    scene->updateMoveRecords(1.0f / 60);
    EXPECT_EQ(jointCount(scene->worlds[0]), joints + 2);
}

}  // namespace
