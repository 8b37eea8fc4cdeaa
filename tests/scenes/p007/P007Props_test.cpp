// Taps in the monster game: a monster, each of the five props, and touches on
// nodes that an absorb pull took while the finger was down.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "tests/scenes/p007/P007TestSupport.h"
#include "widgets/Model.h"

using engine::Node;
using engine::Vec2;

namespace {

using p007test::P007Test;

// One frame; true when a monster spawned in it (the spawn restarts the fall timer).
bool monsterSpawnedIn(P007* scene, const std::function<void()>& frame) {
    frame();
    // Every frame without a spawn adds its time to the timer, so exact zero after a frame can only
    // come from the restart.
    return scene->m_fFallTime == 0.0f;
}

TEST_F(P007Test, AMonsterTappedIsOnePointAndGone) {
    P007* scene = makeScene();
    Node* monster = dropMonster(4, Vec2(681.5f, 500.0f));
    // Counted with the monster already in the world, so the tap must leave exactly one body fewer.
    const int bodies = scene->m_pWorld->GetBodyCount();
    // The place is noted before the tap, because afterwards the monster is gone and cannot be
    // asked for it.
    const Vec2 at = worldOf(monster);
    tapNode(monster);
    EXPECT_EQ(score(), "001");
    EXPECT_FALSE(inScene(monster, scene));
    EXPECT_EQ(scene->m_pWorld->GetBodyCount(), bodies - 1);
    EXPECT_TRUE(played("P007:006"));
    EXPECT_TRUE(played("Common:043"));
    tap(at);
    stepFor(0.5f);
    EXPECT_EQ(score(), "001") << "a second touch there finds nothing";
}

TEST_F(P007Test, AMonsterTakesTapsOnItsUntrimmedHeightToo) {
    P007* scene = makeScene();
    // Monster 5 is trimmed the most: 180 of its 360 points.
    Node* monster = dropMonster(5, Vec2(681.5f, 400.0f));
    b2Body* body = P007::bodyOfNode(monster);
    // Without gravity and at angle 0 the monster stays upright and in place, so an offset straight
    // up runs along its height. The frame that follows copies the body's angle to the node.
    body->SetGravityScale(0.0f);
    body->SetTransform(body->GetPosition(), 0.0f);
    frame();
    ASSERT_FLOAT_EQ(monster->getRotation(), 0.0f);
    // 100 points above the centre: above the trimmed box (45 points), inside the untrimmed one.
    tap(worldOf(monster) + Vec2(0.0f, 100.0f));
    // At scale 0.5 the trimmed height of 180 reaches only 180 x 0.5 / 2 = 45 points above the
    // centre, so the point can only come from the larger touch box.
    EXPECT_EQ(score(), "001");
    (void)scene;
}

// A touch begun on a falling monster that an absorb pulls in before the finger
// lifts (right after the pull, or after the pulled body was destroyed too): the
// pull's point only, and its body destroyed once.
class P007PullTest : public P007Test {
protected:
    // The frame count picks the moment the finger lifts: after one frame the monster is taken but
    // its body still exists, after two the body is gone as well. Either way the touch must not
    // score again or queue the body a second time.
    void liftAfter(int frames) {
        P007* scene = makeScene();
        Node* absorb = dropProp(PROP_ABSORB, Vec2(300.0f, 450.0f));
        tapNode(absorb);
        ASSERT_EQ(scene->m_iCurrentProp, PROP_ABSORB);

        Node* monster = dropMonster(1, Vec2(1000.0f, 600.0f));
        // The pull removes the monster from the scene while the test still asks about it, so the
        // guard holds a reference until the end.
        engine::RefGuard keep(monster);
        const Vec2 at = worldOf(monster);
        touchBegin(3, at);
        for (int i = 0; i < frames; ++i) frame();
        EXPECT_FALSE(isEnabled(monster)) << "taken by the pull";
        touchEnd(3, at);
        stepFor(1.0f);
        // One point in all: a lift that also counted as a tap would show "002".
        EXPECT_EQ(score(), "001");
        EXPECT_EQ(scene->m_pWorld->GetBodyCount(), 1) << "only the ground is left";
        EXPECT_TRUE(scene->m_vecBodiesToDestroy.empty());
    }
};

TEST_F(P007PullTest, LiftedBeforeTheBodyIsDestroyed) { liftAfter(1); }
TEST_F(P007PullTest, LiftedAfterTheBodyIsDestroyed) { liftAfter(2); }

TEST_F(P007Test, AnAbsorbPullsEveryFallingNodeForSixSecondsAPointEach) {
    P007* scene = makeScene();
    Node* absorb = dropProp(PROP_ABSORB, Vec2(681.5f, 450.0f));
    tapNode(absorb);
    auto* skeleton = dynamic_cast<KivSkeletonAnimation*>(absorb);
    EXPECT_EQ(scene->m_iCurrentProp, PROP_ABSORB);
    EXPECT_EQ(scene->m_pCurrentProp, absorb);
    EXPECT_NEAR(scene->m_fPropEffectTime, 6.0f, 0.001f);
    EXPECT_EQ(P007::bodyOfNode(absorb), nullptr);
    EXPECT_STREQ(skeleton->getAnimationName(0), "aniBoom01");
    EXPECT_TRUE(played("P007:018"));

    // A prop falling at the time is pulled too, and monsters spawn silently, no prop.
    dropProp(PROP_FAST, Vec2(1000.0f, 700.0f));
    // Clears what was played so far, so the later check on "P007:005" speaks only of the monsters
    // spawned during the pull.
    Common::sound.clearAllExcept(std::vector<std::string>{});
    scene->m_fFallTime = 0.0f;
    // At zero a prop would be due at once, so if none appears the running absorb must be what
    // holds props back.
    scene->m_fPropTime = 0.0f;
    int spawned = 0;
    bool propSpawned = false;
    while (scene->m_iCurrentProp == PROP_ABSORB) {
        const float propTime = scene->m_fPropTime;
        if (monsterSpawnedIn(scene, [this] { frame(); })) ++spawned;
        // A prop spawn would restart the prop timer.
        propSpawned = propSpawned || (scene->m_iCurrentProp == PROP_ABSORB && scene->m_fPropTime > propTime);
        ASSERT_LT(spawned, 20);
    }
    EXPECT_FALSE(propSpawned);
    EXPECT_GE(spawned, 3);
    EXPECT_FALSE(played("P007:005"));
    // The last monster taken may still be on its way when the effect ends; half a second lets its
    // point arrive.
    stepFor(0.5f);
    char points[16];
    // The extra one is the fast prop dropped by hand above: with 14 monsters spawned the label
    // must read "015".
    std::snprintf(points, sizeof points, "%03i", spawned + 1);
    EXPECT_EQ(score(), points) << "each pulled node is a point";

    // The end: the prop timer restarts and the absorb goes after "aniBoom03".
    EXPECT_EQ(scene->m_pCurrentProp, nullptr);
    EXPECT_FLOAT_EQ(scene->m_fFallInterval, P007::FALL_INTERVAL);
    // The timer went back to 5 seconds when the effect ended, and the half second stepped since
    // then has already been taken off.
    EXPECT_NEAR(scene->m_fPropTime, 5.0f - 0.5f, 0.05f);
    EXPECT_STREQ(skeleton->getAnimationName(0), "aniBoom03");
    ASSERT_TRUE(stepUntil([&] { return !inScene(absorb, scene); }, 2.0f));
    EXPECT_TRUE(played("Common:014"));
}

TEST_F(P007Test, AFastTapDropsMonstersEveryPointFourSecondsForFiveSeconds) {
    P007* scene = makeScene();
    // Started by hand so that the sound has an entry; the end of the effect must leave it done.
    Common::sound.play("P007:010");
    Node* fast = dropProp(PROP_FAST, Vec2(681.5f, 450.0f));
    tapNode(fast);
    EXPECT_EQ(scene->m_iCurrentProp, PROP_FAST);
    EXPECT_FLOAT_EQ(scene->m_fFallInterval, P007::FAST_FALL_INTERVAL);
    EXPECT_TRUE(inScene(fast, scene));

    scene->m_fFallTime = 0.0f;
    scene->m_fPropTime = 0.0f;
    int spawned = 0;
    while (scene->m_iCurrentProp == PROP_FAST) {
        if (monsterSpawnedIn(scene, [this] { frame(); })) ++spawned;
        ASSERT_LT(spawned, 30);
    }
    // Five seconds at one monster every 0.4 s is 12.5 intervals, so about 12 spawns. One either
    // way allows for the frames at both ends.
    EXPECT_GE(spawned, 11);
    EXPECT_LE(spawned, 13);
    EXPECT_FALSE(inScene(fast, scene));
    EXPECT_EQ(scene->m_pCurrentProp, nullptr);
    EXPECT_FLOAT_EQ(scene->m_fFallInterval, P007::FALL_INTERVAL);
    EXPECT_EQ(stateOf("P007:010"), ConParam::kStateDone);
}

TEST_F(P007Test, AMoreTapReleasesThreeTappableMonstersUpAndOutwards) {
    P007* scene = makeScene();
    Node* more = dropProp(PROP_MORE, Vec2(681.5f, 450.0f));
    std::vector<Model*> inside;
    // The little monsters are collected before the tap, because the tap moves them from the prop
    // to the scene and removes the prop.
    for (Node* child : more->getChildren())
        if (auto* model = dynamic_cast<Model*>(child)) inside.push_back(model);
    ASSERT_EQ(inside.size(), 3u);
    const engine::Size picture = more->getContentSize();
    EXPECT_EQ(picture, engine::Size(200.0f, 150.0f));
    for (Model* little : inside) {
        EXPECT_EQ(P007::bodyOfNode(little), nullptr) << "no body while inside";
        // Positions are in the prop's own space, so the picture's rectangle starts at 0, 0.
        EXPECT_TRUE(engine::Rect(0.0f, 0.0f, picture.width, picture.height).containsPoint(little->getPosition()));
        EXPECT_FLOAT_EQ(little->getScale(), 0.3f);
    }

    tapNode(more);
    EXPECT_FALSE(inScene(more, scene));
    EXPECT_EQ(scene->m_pCurrentProp, nullptr);
    EXPECT_TRUE(played("P007:012"));
    std::vector<float> vx;
    for (Model* little : inside) {
        ASSERT_EQ(little->getParent(), scene);
        EXPECT_EQ(little->getLocalZOrder(), 1);
        EXPECT_FLOAT_EQ(little->getScale(), 0.5f);
        // A released monster takes its shape from its key and not from the table by index, so
        // "monster008" is "big" here.
        EXPECT_EQ(little->getUserString(), P007::releasedMonsterShape(little->modelKey));
        b2Body* body = P007::bodyOfNode(little);
        ASSERT_NE(body, nullptr);
        EXPECT_FLOAT_EQ(body->GetGravityScale(), 8.0f);
        EXPECT_FLOAT_EQ(body->GetLinearVelocity().y, 20.0f);
        vx.push_back(body->GetLinearVelocity().x);
        EXPECT_TRUE(isEnabled(little));
    }
    // In child order the three fly left, straight up and right. The speeds are set directly and no
    // frame has run yet, so exact values can be compared.
    EXPECT_EQ(vx, (std::vector<float>{-6.0f, 0.0f, 6.0f}));

    stepFor(0.1f);
    tapNode(inside[1]);
    EXPECT_EQ(score(), "001");
}

TEST_F(P007Test, ABoomTapGivesNoPointAndHoldsTheNextPropSevenSeconds) {
    P007* scene = makeScene();
    Node* boom = dropProp(PROP_BOOM, Vec2(681.5f, 450.0f));
    const int bodies = scene->m_pWorld->GetBodyCount();
    tapNode(boom);
    EXPECT_EQ(score(), "0");
    // The boom sets the wait for the next prop to its own interval in place of the usual one, and
    // since its effect is over at once no current prop remains.
    EXPECT_FLOAT_EQ(scene->m_fPropTime, P007::BOOM_PROP_INTERVAL);
    EXPECT_FALSE(inScene(boom, scene));
    EXPECT_EQ(scene->m_pCurrentProp, nullptr);
    EXPECT_EQ(scene->m_pWorld->GetBodyCount(), bodies - 1);
    EXPECT_TRUE(played("P007:013"));
}

// Fifteen landed monsters: the spacecraft takes ten (a point each, after 1.0 s),
// leaves by the nearer side and the other five stay.
class P007SpacecraftTest : public P007Test {
protected:
    void collectFrom(float x, bool leavesLeft) {
        P007* scene = makeScene();
        std::vector<Node*> landed;
        std::deque<engine::RefGuard> keep;
        for (int i = 0; i < 15; ++i) {
            // The kinds run from 1 to 10 and then 1 to 5 again, at x 200 to 1110 in steps of 65,
            // already close to the floor.
            Node* monster = dropMonster(1 + i % 10, Vec2(200.0f + 65.0f * static_cast<float>(i), 60.0f));
            // Marks the monster as landed directly, without waiting for it to touch the floor.
            scene->disableUpdateBody(P007::bodyOfNode(monster));
            // The spacecraft removes ten of these nodes and all fifteen are asked about later, so
            // each needs its own reference. A deque never relocates its elements as it grows, so
            // the guards stay where they were built.
            keep.emplace_back(monster);
            landed.push_back(monster);
        }
        Node* craft = dropProp(PROP_SPACECRAFT, Vec2(x, 520.0f));
        engine::RefGuard keepCraft(craft);
        tapNode(craft);
        // Taken right after the tap and before the craft moves, as the reference for which side it
        // leaves by.
        const Vec2 tapped = worldOf(craft);
        // Ten bodies are queued for destruction at once, while their nodes stay on screen and
        // travel to the craft.
        EXPECT_EQ(scene->m_vecBodiesToDestroy.size(), 10u);
        int moving = 0;
        // The ones taken are raised from z-order 1 to 2, which tells them apart from the five that
        // stay.
        for (Node* monster : landed) moving += monster->getLocalZOrder() == 2 ? 1 : 0;
        EXPECT_EQ(moving, 10);

        // Just past the 1.0 s the collecting takes, so all ten points are in and the ten nodes are
        // gone.
        stepFor(1.1f);
        EXPECT_EQ(score(), "010");
        int left = 0;
        for (Node* monster : landed) left += inScene(monster, scene) ? 1 : 0;
        EXPECT_EQ(left, 5);
        stepFor(0.3f);
        EXPECT_EQ(worldOf(craft).x < tapped.x, leavesLeft);
        stepFor(0.4f);
        EXPECT_FALSE(inScene(craft, scene));
        EXPECT_EQ(scene->m_pCurrentProp, nullptr);
        // The prop timer restarts around the time the craft leaves; the tolerance covers the part
        // of the last step that has already run off it.
        EXPECT_NEAR(scene->m_fPropTime, P007::PROP_INTERVAL, 0.3f);

        // The ones left become obstacles as any landed monster.
        stepFor(9.0f);
        // With the 1.8 s stepped before, 10.8 s have passed since these landed, longer than the
        // ten seconds or so a landed body stays dynamic.
        for (Node* monster : landed)
            if (inScene(monster, scene)) {
                EXPECT_EQ(P007::bodyOfNode(monster)->GetType(), b2_staticBody);
            }
    }
};

TEST_F(P007SpacecraftTest, FromTheLeftHalfItLeavesLeft) { collectFrom(300.0f, true); }
TEST_F(P007SpacecraftTest, FromTheRightHalfItLeavesRight) { collectFrom(1060.0f, false); }

}  // namespace
