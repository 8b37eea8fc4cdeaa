// The monster game's world: spawn places and kinds with a fixed seed, monsters
// and their shapes, landing on the floor, a wall or a landed monster, landed props.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "config/ModelConfig.h"
#include "engine/base/Random.h"
#include "framework/bridge/KivUtils.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "tests/scenes/p007/P007TestSupport.h"
#include "widgets/Model.h"

using engine::Node;
using engine::Vec2;

namespace {

using p007test::P007Test;

// Trim and shape do not follow one another: monster 8 loses 120 points and is still "small", while
// 5 to 7 lose 180 and are "big". Both have to be looked up by index.
TEST(P007Rules, MonsterTrimAndShapeByIndex) {
    const struct {
        int index;
        int trim;
        const char* shape;
    } rows[] = {{1, 60, "small"}, {2, 60, "small"},  {3, 80, "small"},  {4, 80, "small"},  {5, 180, "big"},
                {6, 180, "big"},  {7, 180, "big"},   {8, 120, "small"}, {9, 92, "small"}, {10, 92, "small"}};
    for (const auto& row : rows) {
        EXPECT_EQ(P007::monsterTrim(row.index), row.trim) << row.index;
        EXPECT_STREQ(P007::monsterShape(row.index), row.shape) << row.index;
    }
}

// This rule differs from the table by index: monster 8 is "small" when it falls by itself but
// "big" when released from a prop. "monster010" ends in 0 and is "small".
TEST(P007Rules, ReleasedMonsterShapeByTheKeysLastDigit) {
    const struct {
        const char* key;
        const char* shape;
    } rows[] = {{"monster001", "small"}, {"monster004", "small"}, {"monster005", "big"}, {"monster007", "big"},
                {"monster008", "big"},   {"monster009", "small"}, {"monster010", "small"}};
    for (const auto& row : rows) EXPECT_STREQ(P007::releasedMonsterShape(row.key), row.shape) << row.key;
}

TEST_F(P007Test, MonstersAreTrimmedModelsWithTheirUntrimmedTouchBoxAndABody) {
    P007* scene = makeScene();
    for (int index = 1; index <= 10; ++index) {
        Node* node = dropMonster(index, Vec2(681.5f, 900.0f));
        auto* monster = dynamic_cast<Model*>(node);
        ASSERT_NE(monster, nullptr) << index;
        // An untrimmed model with the same key gives the reference height. Monster 5, for
        // instance, is 360 points high, so with its trim of 180 the content height must be 180
        // while the touch box keeps all 360.
        Model* plain = Model::create(nullptr, monster->modelKey, false, false);
        ASSERT_NE(plain, nullptr);
        const float trim = static_cast<float>(P007::monsterTrim(index));
        EXPECT_FLOAT_EQ(monster->getContentSize().height, plain->getContentSize().height - trim) << index;
        EXPECT_FLOAT_EQ(monster->getCustomizeTouchRect().size.height, plain->getContentSize().height) << index;
        EXPECT_FLOAT_EQ(monster->getScale(), 0.5f);
        EXPECT_EQ(monster->getAnchorPoint(), Vec2(0.5f, 0.5f));
        // The random tilt is limited to -40 to 39 degrees, both ends included.
        EXPECT_GE(monster->getRotation(), -40.0f);
        EXPECT_LE(monster->getRotation(), 39.0f);
        EXPECT_EQ(monster->getLocalZOrder(), 1);
        EXPECT_EQ(P007::kindOfNode(monster), PROP_MONSTER);
        EXPECT_EQ(monster->getUserString(), P007::monsterShape(index));
        b2Body* body = P007::bodyOfNode(monster);
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(P007::nodeOfBody(body), monster);
        // The order of this list carries meaning: falling bodies are put at the front and landed
        // ones at the back, and other tests read front() to get the newest spawn.
        EXPECT_EQ(scene->m_vecBodies.front(), body) << "new falling bodies go in front";
        EXPECT_NE(body->GetFixtureList(), nullptr) << "shape " << P007::monsterShape(index);
        // Nodes turn clockwise in degrees, while Box2D turns counterclockwise in radians, hence
        // the minus sign and the factor of pi / 180. A node at 30 degrees needs a body angle of
        // about -0.5236.
        EXPECT_NEAR(body->GetAngle(), -monster->getRotation() * 0.017453292f, 1e-4f);
    }
}

TEST_F(P007Test, SpawnsKeepClearOfTheSidesAndOfTheSpawnBefore) {
    P007* scene = makeScene();
    const float left = scene->visibleOrigin.x;
    const float right = left + scene->visibleSize.width;
    for (unsigned seed : {3u, 7u, 11u}) {
        engine::Random::fixSeed(seed);
        KivUtils::randomize();
        // Each seed starts from a last place of 0, matching the local previous below, so the gap
        // check holds for the first spawn as well.
        scene->m_fLastFallX = 0.0f;
        float previous = 0.0f;
        for (int i = 0; i < 40; ++i) {
            const float x = scene->nextFallX();
            EXPECT_GE(x, left + 150.0f);
            EXPECT_LT(x, right - 150.0f);
            // The scene remembers its last place by itself; the test keeps its own copy to compare
            // neighbours, which must be at least 200 points apart.
            EXPECT_GE(std::fabs(x - previous), 200.0f) << "seed " << seed << " spawn " << i;
            previous = x;
        }
    }
}

TEST_F(P007Test, ANarrowScreenStillGetsASpawnPlace) {
    P007* scene = makeScene();
    // 600 points wide: every place lies within 200 of the middle one.
    scene->visibleSize.width = 600.0f;
    // The allowed places run from 150 to 450 and the last spawn was at 300, so no place is more
    // than 150 away and the 200-point gap cannot be met. The call must still return a place within
    // the margins instead of searching forever.
    scene->m_fLastFallX = scene->visibleOrigin.x + 300.0f;
    const float x = scene->nextFallX();
    EXPECT_GE(x, scene->visibleOrigin.x + 150.0f);
    EXPECT_LT(x, scene->visibleOrigin.x + 450.0f);
    // The place is remembered even though it breaks the gap rule.
    EXPECT_EQ(scene->m_fLastFallX, x);
}

TEST_F(P007Test, SpawnsComeAboveTheTopAndTheSpacecraftOnlyOverFiveLanded) {
    P007* scene = makeScene();
    engine::Random::fixSeed(5);
    KivUtils::randomize();
    const float top = scene->visibleOrigin.y + scene->visibleSize.height;
    int kinds[6] = {};
    for (int i = 0; i < 60; ++i) {
        // The argument asks for a monster, so every third call gives one, 20 of the 60, and the
        // other 40 give props.
        Node* node = scene->fallBody(i % 3 == 0);
        ASSERT_NE(node, nullptr);
        EXPECT_FLOAT_EQ(node->getPositionY(), top + 150.0f);
        EXPECT_EQ(node->getLocalZOrder(), 1);
        ++kinds[P007::kindOfNode(node)];
        // The body is destroyed before its node is removed, and no frame runs in between, so
        // nothing lands and the landed count stays at zero throughout the first loop.
        scene->destoryBody(P007::bodyOfNode(node));
        node->removeFromParent();
    }
    EXPECT_EQ(kinds[PROP_SPACECRAFT], 0);
    EXPECT_EQ(kinds[PROP_MONSTER], 20);
    for (int kind : {PROP_ABSORB, PROP_FAST, PROP_MORE, PROP_BOOM}) EXPECT_GT(kinds[kind], 0) << kind;

    // Five monsters landed side by side at x 250 to 1050. Exactly five is already enough for the
    // spacecraft to join the props that can be drawn.
    for (int i = 0; i < 5; ++i) landedMonster(1, 250.0f + 200.0f * static_cast<float>(i));
    ASSERT_EQ(scene->countLandedBodies(), 5);
    int spacecraft = 0;
    for (int i = 0; i < 40; ++i) {
        Node* node = scene->fallBody(false);
        if (P007::kindOfNode(node) == PROP_SPACECRAFT) ++spacecraft;
        scene->destoryBody(P007::bodyOfNode(node));
        node->removeFromParent();
    }
    EXPECT_GT(spacecraft, 0);
    EXPECT_TRUE(played("P007:011"));
}

TEST_F(P007Test, APropDueTakesTheFrameOfTheMonsterCheck) {
    P007* scene = makeScene();
    // The two timers run in opposite directions: the prop timer counts down to zero and the fall
    // timer counts up to its interval. With these values both spawns are due on the next frame.
    scene->m_fPropTime = 0.001f;
    scene->m_fFallTime = 10.0f;
    const size_t before = scene->m_vecBodies.size();
    frame();
    // Only one body is added although both were due: the prop uses up this frame and the monster
    // comes in the next one. Spawning both together would give before + 2 here.
    ASSERT_EQ(scene->m_vecBodies.size(), before + 1);
    EXPECT_NE(P007::kindOfNode(P007::nodeOfBody(scene->m_vecBodies.front())), PROP_MONSTER);
    EXPECT_FLOAT_EQ(scene->m_fPropTime, P007::PROP_INTERVAL);
    frame();
    ASSERT_EQ(scene->m_vecBodies.size(), before + 2);
    EXPECT_EQ(P007::kindOfNode(P007::nodeOfBody(scene->m_vecBodies.front())), PROP_MONSTER);
    EXPECT_FLOAT_EQ(scene->m_fFallTime, 0.0f);
}

TEST_F(P007Test, AMonsterOnTheFloorLandsAndBecomesAStaticObstacle) {
    P007* scene = makeScene();
    Node* node = dropMonster(3, Vec2(681.5f, 300.0f));
    // Landing has two stages. On contact the node is disabled and changes its animation, but the
    // body stays dynamic so it can still settle; only about ten seconds later does it turn static.
    ASSERT_TRUE(stepUntil([node] { return !p007test::P007Test::isEnabled(node); }, 3.0f));
    auto* monster = dynamic_cast<Model*>(node);
    EXPECT_STREQ(monster->skeleton->getAnimationName(0), "aniChange");
    EXPECT_TRUE(played("P007:007"));
    EXPECT_EQ(P007::bodyOfNode(node)->GetType(), b2_dynamicBody);

    stepFor(10.2f);
    b2Body* landed = P007::bodyOfNode(node);
    ASSERT_NE(landed, nullptr);
    EXPECT_EQ(landed->GetType(), b2_staticBody);
    EXPECT_EQ(P007::nodeOfBody(landed), node);
    EXPECT_EQ(scene->m_vecBodies.back(), landed) << "landed bodies go at the back";
    EXPECT_LT(worldOf(node).y, 200.0f);

    // The next one piles on top of it.
    Node* second = dropMonster(1, Vec2(worldOf(node).x, 600.0f));
    ASSERT_TRUE(stepUntil([second] { return !p007test::P007Test::isEnabled(second); }, 3.0f));
    // The second monster is dropped straight above the first, so it stops on top of it. Resting on
    // the floor it would end at about the same height and miss the 40-point margin.
    EXPECT_GT(worldOf(second).y, worldOf(node).y + 40.0f);
}

TEST_F(P007Test, TwoFallingMonstersThatTouchKeepFalling) {
    P007* scene = makeScene();
    Node* lower = dropMonster(1, Vec2(681.5f, 640.0f));
    Node* upper = dropMonster(2, Vec2(681.5f, 760.0f));
    // The upper monster is thrown downwards so that it catches the lower one in mid-air, before
    // either can reach the floor.
    P007::bodyOfNode(upper)->SetLinearVelocity(b2Vec2(0.0f, -25.0f));
    bool touched = false;
    for (int i = 0; i < 30; ++i) {
        frame();
        // Box2D lists a contact as soon as the bounding boxes of two bodies overlap, so IsTouching
        // is needed to know that the shapes really met.
        for (b2ContactEdge* edge = P007::bodyOfNode(upper)->GetContactList(); edge; edge = edge->next)
            touched = touched || (edge->other == P007::bodyOfNode(lower) && edge->contact->IsTouching());
        // Stops while the lower monster is still in the air; landing on the floor would disable it
        // and hide what the mutual touch did.
        if (worldOf(lower).y < 250.0f) break;
    }
    EXPECT_TRUE(touched);
    EXPECT_TRUE(isEnabled(lower));
    EXPECT_TRUE(isEnabled(upper));
    (void)scene;
}

TEST_F(P007Test, AMonsterThatTouchesASideWallLandsThere) {
    P007* scene = makeScene();
    Node* node = dropMonster(1, Vec2(scene->visibleOrigin.x + 120.0f, 600.0f));
    // A sideways push from close to the left wall brings the contact within the first second, long
    // before a fall from 600 could end on the floor.
    P007::bodyOfNode(node)->SetLinearVelocity(b2Vec2(-20.0f, 0.0f));
    ASSERT_TRUE(stepUntil([node] { return !p007test::P007Test::isEnabled(node); }, 1.0f));
    EXPECT_GT(worldOf(node).y, 400.0f) << "landed on the wall, high above the floor";
}

TEST_F(P007Test, ALandedPropIsGoneInTheFrameItTouches) {
    const struct {
        _p007prop kind;
    } rows[] = {{PROP_ABSORB}, {PROP_FAST}, {PROP_MORE}, {PROP_BOOM}, {PROP_SPACECRAFT}};
    P007* scene = makeScene();
    for (const auto& row : rows) {
        Common::sound.clearAllExcept(std::vector<std::string>{});
        // The spacecraft's sound is started by hand so that there is an entry whose state can be
        // read after the landing, when it must be done.
        if (row.kind == PROP_SPACECRAFT) Common::sound.play("P007:011");
        Node* node = dropProp(row.kind, Vec2(681.5f, 200.0f));
        ASSERT_NE(node, nullptr) << P007::propName(row.kind);
        // The scene drops the prop as it lands. The extra reference keeps the node valid for the
        // checks that follow and is given back at the end of each round.
        node->retain();
        b2Body* body = P007::bodyOfNode(node);
        // Counted after the drop, so the prop's own body is included and its removal must leave
        // exactly one fewer.
        const int bodies = scene->m_pWorld->GetBodyCount();
        bool landed = false;
        // The loop ends on the very frame in which the prop is disabled, so the checks below see
        // that frame and not a later one.
        for (int i = 0; i < 120 && !landed; ++i) {
            frame();
            landed = !isEnabled(node);
        }
        ASSERT_TRUE(landed) << P007::propName(row.kind);
        EXPECT_FALSE(inScene(node, scene)) << P007::propName(row.kind) << " removed in the same frame";
        EXPECT_EQ(scene->m_pWorld->GetBodyCount(), bodies - 1);
        // The pointer is only compared here, never followed, because the body it named has been
        // destroyed.
        EXPECT_EQ(std::count(scene->m_vecBodies.begin(), scene->m_vecBodies.end(), body), 0);
        EXPECT_TRUE(scene->m_vecBodiesToDestroy.empty());
        EXPECT_TRUE(played("P007:017"));
        if (row.kind == PROP_SPACECRAFT) {
            EXPECT_EQ(stateOf("P007:011"), ConParam::kStateDone);
        }
        node->release();
    }
}

}  // namespace
