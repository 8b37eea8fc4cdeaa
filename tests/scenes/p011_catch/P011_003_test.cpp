// The catching step: the geometric catch, hit and miss rules, the plate's
// joint and drag limits, scoring on a fixed seed, the particle that follows the
// plate, the countdown and the fresh count of a new visit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/Random.h"
#include "framework/bridge/KivUtils.h"
#include "framework/bridge/TovModalDialog.h"
#include "framework/nodes/KivButton.h"
#include "tests/scenes/p011_catch/P011CatchSupport.h"

using engine::Node;
using engine::Vec2;

namespace {

using p011test::P011Test;

// The rule is a static function, so it is checked on bare numbers without a scene. It looks at
// height first: below -50 an item is gone wherever it is. Otherwise a pancake must be at or below
// the front's y and a bomb at or below 169, both within half a plate of the front's x.
TEST(P011CatchRules, FallOutcomeByKindAndPlace) {
    // Plate front at (600, 110), 280 wide: x from 460 to 740.
    const float fx = 600.0f, fy = 110.0f, w = 280.0f;
    // Rows come in pairs on either side of a limit. With half of 280 being 140, x 740 is still 600
    // + 140 and counts, while 740.5 does not. A bomb reaches the plate 59 higher than a pancake,
    // at 169 against 110.
    const struct {
        bool bomb;
        Vec2 at;
        P011_003::FallOutcome outcome;
    } rows[] = {
        {false, {600, 110}, P011_003::FALL_CAUGHT},   // centre, at the front's height
        {false, {460, 110}, P011_003::FALL_CAUGHT},   // left edge counts
        {false, {740, 100}, P011_003::FALL_CAUGHT},   // right edge counts
        {false, {600, 110.5f}, P011_003::FALL_FALLING},  // still above the front
        {false, {740.5f, 0}, P011_003::FALL_FALLING},    // just beside it
        {false, {459.5f, -40}, P011_003::FALL_FALLING},
        {false, {300, -50}, P011_003::FALL_FALLING},   // -50 itself is not gone yet
        {false, {300, -50.5f}, P011_003::FALL_GONE},
        {false, {600, -60}, P011_003::FALL_GONE},      // gone comes first
        {true, {600, 169}, P011_003::FALL_HIT},
        {true, {740, 120}, P011_003::FALL_HIT},
        {true, {600, 169.5f}, P011_003::FALL_FALLING},
        {true, {741, 100}, P011_003::FALL_FALLING},
        {true, {600, -51}, P011_003::FALL_GONE},
    };
    for (const auto& row : rows)
        EXPECT_EQ(P011_003::fallOutcome(row.bomb, row.at, fx, fy, w), row.outcome)
            << (row.bomb ? "bomb" : "pancake") << " at " << row.at.x << ", " << row.at.y;
}

// The clamp works on the plate's centre, so the limits are half a plate in from the visible edges,
// and a value between them comes back unchanged.
TEST(P011CatchRules, PlateTargetStaysHalfAPlateInsideTheVisibleEdges) {
    // Half of 280 is 140, so the centre may run from 0 + 140 to 0 + 1363 - 140 = 1223. Both limits
    // and a value just inside the left one are listed.
    const struct {
        float x, expected;
    } rows[] = {{-500, 140}, {0, 140}, {140, 140}, {141, 141}, {681.5f, 681.5f}, {1223, 1223}, {1300, 1223}, {5000, 1223}};
    for (const auto& row : rows) EXPECT_FLOAT_EQ(P011_003::clampPlateX(row.x, 0, 1363, 280), row.expected) << row.x;
    // A visible area that does not start at 0.
    EXPECT_FLOAT_EQ(P011_003::clampPlateX(0, 32, 1300, 200), 132);
    // The right limit counts from the origin as well: 32 + 1300 - 100 = 1232. Leaving the origin
    // out would give 1200.
    EXPECT_FLOAT_EQ(P011_003::clampPlateX(2000, 32, 1300, 200), 1232);
}

// The count is static and outlives the scene, so a value from an earlier chain would otherwise
// carry over. It can also be below zero, since bombs take more than one, hence the -5.
TEST_F(P011Test, ANewVisitStartsWithNoPancakes) {
    for (int earlier : {-5, 0, 7, 40}) {
        P011_004::s_iPanCakeNum = earlier;
        // Play is not started here, so the reset has to come from making and entering the scene,
        // not from beginAnimation.
        makeCatch(false);
        EXPECT_EQ(P011_004::s_iPanCakeNum, 0) << earlier;
        // makeCatch overwrites the fixture's pointer without releasing the previous scene, so each
        // round has to drop its own first.
        drop();
    }
}

TEST_F(P011Test, SetUpMovesThePlateOutOfTheLayoutAndHidesThePanelsParts) {
    P011_003* scene = makeCatch(false);
    ASSERT_NE(scene->m_pPlate, nullptr);
    ASSERT_NE(scene->m_pPlateFront, nullptr);
    // The name table holds the sprites in use, not the removed layout ones.
    EXPECT_EQ(scene->sceneJson->getSubNode("plate"), scene->m_pPlate);
    // Both lookups must give the live sprites. Code that finds the plate by name would otherwise
    // move or measure a sprite that is no longer shown.
    EXPECT_EQ(scene->sceneJson->getSubNode("plate_f"), scene->m_pPlateFront);
    EXPECT_EQ(scene->m_pPlate->getParent(), scene);
    EXPECT_EQ(scene->m_pPlate->getLocalZOrder(), P011_003::Z_PLATE);
    EXPECT_EQ(scene->m_pPlateFront->getParent(), scene);
    EXPECT_EQ(scene->m_pPlateFront->getLocalZOrder(), P011_003::Z_FRONT);
    EXPECT_EQ(scene->m_pPlate->getUserString(), "box");
    // The link runs both ways: the node leads to its body, and the body's user data leads back to
    // the node. Fixed rotation keeps the plate level whatever lands on it.
    b2Body* plate = P011_003::bodyOfNode(scene->m_pPlate);
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(engine::physics::getUserData(plate), scene->m_pPlate);
    EXPECT_TRUE(plate->IsFixedRotation());
    EXPECT_FLOAT_EQ(plate->GetLinearDamping(), 1000.0f);
    ASSERT_NE(scene->m_pMouseJoint, nullptr);
    EXPECT_FLOAT_EQ(scene->m_pMouseJoint->GetMaxForce(), plate->GetMass() * 1000000.0f);
    // The target height is kept in physics units, 32 points to one, so it is multiplied back
    // before it is compared with the node's position.
    EXPECT_NEAR(scene->m_fPlateTargetY * 32.0f, scene->m_pPlate->getPositionY(), 0.5f);

    EXPECT_FALSE(scene->sceneJson->getSubNode("drop")->isVisible());
    EXPECT_FALSE(scene->sceneJson->getSubNode("handlayer")->isVisible());
    Node* time = scene->sceneJson->getSubNode("time");
    EXPECT_FALSE(time->getChildByName("number")->isVisible());
    EXPECT_FALSE(time->getChildByName("seconds")->isVisible());
    EXPECT_GT(time->getPositionY(), scene->visibleOrigin.y + scene->visibleSize.height) << "waits above the top";
    ASSERT_NE(scene->m_pDialog, nullptr);
    EXPECT_EQ(scene->m_pDialog->getContent(), KivBase::convertToKivBase(scene->sceneJson->getSubNode("pop")));
    EXPECT_TRUE(scene->m_vecFallItems.empty());
}

TEST_F(P011Test, FallingItemsAreBoundToTheirBodiesAndStartOneHeightAboveTheTop) {
    // The items get random x positions. A fixed seed makes the same twenty come up in each run.
    engine::Random::fixSeed(11);
    P011_003* scene = makeCatch(false);
    const float top = scene->visibleOrigin.y + scene->visibleSize.height;
    // Every fourth item is a bomb, which gives 15 pancakes and 5 bombs. No frame is stepped in the
    // loop, so each item is still exactly where it was made when its position is read.
    for (int i = 0; i < 20; ++i) {
        const bool bomb = i % 4 == 3;
        if (bomb) scene->fallBomb(0);
        else scene->fallPancake(0);
        Node* node = scene->m_vecFallItems.back();
        KivBase* base = KivBase::convertToKivBase(node);
        ASSERT_NE(base, nullptr);
        EXPECT_EQ(base->getUserString(), bomb ? "boom" : "minigame_pancake");
        if (!bomb) {
            // The tag 1 means that the pancake's miss sound is still to come; it turns to 0 once
            // the sound has been played.
            EXPECT_FLOAT_EQ(base->getUserTag(), 1.0f);
        }
        EXPECT_EQ(node->getLocalZOrder(), P011_003::Z_FALL);
        b2Body* body = P011_003::bodyOfNode(node);
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(engine::physics::getUserData(body), node);
        EXPECT_EQ(body->GetType(), b2_dynamicBody);
        EXPECT_NE(body->GetFixtureList(), nullptr);
        EXPECT_GE(node->getPositionX(), scene->visibleOrigin.x + 300.0f);
        EXPECT_LE(node->getPositionX(), scene->visibleOrigin.x + scene->visibleSize.width - 301.0f);
        EXPECT_FLOAT_EQ(node->getPositionY(), top + node->getContentSize().height);
    }
    // Once the game is over new items stay where they are made.
    scene->m_bGameOver = true;
    // A static body ignores gravity, so a late item stays above the screen and can no longer
    // change the count.
    scene->fallPancake(0);
    EXPECT_EQ(P011_003::bodyOfNode(scene->m_vecFallItems.back())->GetType(), b2_staticBody);
    engine::Random::releaseSeed();
}

TEST_F(P011Test, PancakesOnThePlateAddOneAndBombsTakeThree) {
    P011_003* scene = makeCatch();
    holdSpawns();
    // Without gravity a placed item stays where it is put, so the single frame that follows judges
    // it at exactly that point.
    scene->m_pWorld->SetGravity(b2Vec2(0, 0));
    frame();
    const Vec2 front = frontWorld();
    const float half = frontWidth() / 2;

    // The two pancakes sit on opposite edges of the front. Only the height differs in effect: one
    // is level with the front and caught, the other is 3 points too high.
    Node* edge = place(false, Vec2(front.x + half, front.y));
    Node* above = place(false, Vec2(front.x - half, front.y + 3.0f));
    frame();
    EXPECT_FALSE(falling(edge)) << "the edge counts as the plate";
    EXPECT_TRUE(falling(above)) << "still above the front";
    EXPECT_EQ(P011_004::s_iPanCakeNum, 1);
    EXPECT_TRUE(played("P011:011"));

    // A bomb hit with a count of 1 leaves -2 and throws 1 to 3 pancakes off the plate.
    scene->m_vecFallItems.clear();
    // The uncaught pancake is taken out of the list and then off the scene, so that from here on
    // only the bomb can change the count.
    above->removeFromParent();
    const std::string drop = scene->sceneJson->getSubSprite("drop")->getSpriteFileName();
    // Thrown pancakes are recognised by the picture of the layout's "drop" sprite together with
    // the panel's z order. Only direct children of the scene are looked at.
    auto thrown = [&] {
        int n = 0;
        for (Node* child : scene->getChildren()) {
            auto* sprite = dynamic_cast<KivSprite*>(child);
            if (sprite && child->getLocalZOrder() == P011_003::Z_PANEL && sprite->getSpriteFileName() == drop) ++n;
        }
        return n;
    };
    Node* bomb = place(true, Vec2(front.x, P011_003::BOMB_HIT_Y));
    frame();
    EXPECT_FALSE(falling(bomb));
    // 1 - 3 = -2: the count is not held at zero.
    EXPECT_EQ(P011_004::s_iPanCakeNum, -2);
    EXPECT_GE(thrown(), 1);
    EXPECT_LE(thrown(), 3);
    EXPECT_TRUE(played("P011:025"));
    stepFor(0.3f);
    EXPECT_TRUE(played("P011:012")) << "the first thrown pancake's sound";
    // A bomb beside the plate, low down, is no hit.
    Node* beside = place(true, Vec2(front.x + half + 60.0f, 100.0f));
    frame();
    EXPECT_TRUE(falling(beside));
    EXPECT_EQ(P011_004::s_iPanCakeNum, -2);
}

TEST_F(P011Test, AMissedPancakeSoundsOnceAndWaitsForTheOtherSounds) {
    P011_003* scene = makeCatch();
    holdSpawns();
    scene->m_pWorld->SetGravity(b2Vec2(0, 0));
    frame();
    const Vec2 front = frontWorld();
    // A point 100 beyond the front's right edge cannot be a catch, so height alone decides what
    // happens to the pancakes placed there.
    const float beside = front.x + frontWidth() / 2 + 100.0f;

    // Above y 50 it makes no sound.
    Node* high = place(false, Vec2(beside, 51.0f));
    frame();
    EXPECT_FALSE(played("P011:018"));
    EXPECT_FLOAT_EQ(KivBase::convertToKivBase(high)->getUserTag(), 1.0f);

    // While a bomb's sound plays the miss waits.
    Common::sound.play("P011:025");
    ASSERT_TRUE(Common::sound.isPlaying("P011:025"));
    Node* low = place(false, Vec2(beside + 150.0f, 20.0f));
    frame();
    EXPECT_FALSE(played("P011:018"));
    EXPECT_FLOAT_EQ(KivBase::convertToKivBase(low)->getUserTag(), 1.0f);
    // The pancake still lies at y 20, so the delayed sound comes by itself when the bomb's sound
    // has ended. The tag stays 1 until then, which is what keeps the miss from being lost.
    ASSERT_TRUE(stepUntil([] { return played("P011:018"); }, 3.0f));
    EXPECT_FLOAT_EQ(KivBase::convertToKivBase(low)->getUserTag(), 0.0f);
    const int id = audioIdOf("P011:018");
    // With no gravity the pancake stays below 50 all this time. Only the cleared tag keeps it from
    // sounding again on each frame.
    stepFor(1.5f);
    EXPECT_EQ(audioIdOf("P011:018"), id) << "once per pancake";

    // Falling on below -50 removes it.
    b2Body* body = P011_003::bodyOfNode(low);
    // The body is moved rather than the node, because the node takes its position from the body.
    // -51 is divided by 32 to get physics units, and x is kept.
    body->SetTransform(b2Vec2(body->GetPosition().x, -51.0f / 32.0f), 0);
    frame();
    EXPECT_FALSE(falling(low));
}

TEST_F(P011Test, TheCatchParticleIsSharedTheBombsIsNewAndAnEndedOneIsLetGo) {
    P011_003* scene = makeCatch();
    holdSpawns();
    scene->m_pWorld->SetGravity(b2Vec2(0, 0));
    frame();
    const Vec2 front = frontWorld();

    place(false, front);
    frame();
    engine::ParticleSystem* first = scene->m_pPlateParticle;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getParent(), scene);
    EXPECT_EQ(first->getLocalZOrder(), P011_003::Z_PARTICLE);
    EXPECT_TRUE(played("Common:007"));
    // The second catch comes one frame after the first, well before the first particle is cleared,
    // so one system serves both.
    place(false, front);
    frame();
    EXPECT_EQ(scene->m_pPlateParticle, first) << "a catch within 0.5 s reuses it";
    EXPECT_EQ(particlesOnScene(), 1);

    // A bomb always starts its own; the older one's late clear leaves it alone.
    stepFor(0.2f);
    place(true, Vec2(front.x, 150.0f));
    frame();
    engine::ParticleSystem* boom = scene->m_pPlateParticle;
    ASSERT_NE(boom, nullptr);
    EXPECT_NE(boom, first);
    EXPECT_EQ(boom->getPlistFile().find("011boom") != std::string::npos, true) << boom->getPlistFile();
    // This is about 0.6 s after the first catch but under 0.4 s after the hit. The clear set by
    // the catch has come due by now, while the bomb's own has not.
    stepFor(0.35f);
    EXPECT_EQ(scene->m_pPlateParticle, boom);
    stepFor(0.3f);
    EXPECT_EQ(scene->m_pPlateParticle, nullptr) << "cleared 0.55 s after the hit";

    // A particle that ended (and left the scene) before its clear is no longer held:
    // the next catch starts a new one that follows the plate.
    place(false, front);
    frame();
    engine::ParticleSystem* held = scene->m_pPlateParticle;
    ASSERT_NE(held, nullptr);
    // Stopping and removing the particle by hand stands for one that has run out. The pointer is
    // not used after this, since the scene may have held the last reference.
    held->stopSystem();
    held->removeFromParent();
    frame();
    EXPECT_EQ(scene->m_pPlateParticle, nullptr);
    // Counted after the removal, because particles from the earlier steps may still be on the
    // scene. Only the difference of one matters.
    const int before = particlesOnScene();
    place(false, front);
    frame();
    ASSERT_NE(scene->m_pPlateParticle, nullptr);
    EXPECT_EQ(scene->m_pPlateParticle->getParent(), scene);
    EXPECT_EQ(particlesOnScene(), before + 1);
}

TEST_F(P011Test, DraggingStopsHalfThePlateInsideEitherEdgeAndKeepsItsHeight) {
    P011_003* scene = makeCatch();
    holdSpawns();
    // The plate's height is read after half a second of simulation, as the resting height that
    // each drag has to keep.
    stepFor(0.5f);
    const float y = scene->m_pPlate->getPositionY();
    const float half = scene->m_pPlate->getContentSize().width / 2;
    const float left = scene->visibleOrigin.x;
    const float right = left + scene->visibleSize.width;
    const struct {
        float toX;
        float expected;
    } rows[] = {{left - 300.0f, left + half}, {right + 300.0f, right - half}, {681.5f, 681.5f}};
    // The drags follow one another, so the second starts from the left stop where the first one
    // ended and crosses the whole width.
    for (const auto& row : rows) {
        const Vec2 grip = scene->m_pPlate->getPosition();
        touchBegin(0, grip);
        frame();
        for (int i = 1; i <= 10; ++i) {
            // The finger also climbs 120 points on the way, which shows that only its x reaches
            // the plate.
            touchMove(0, grip.lerp(Vec2(row.toX, grip.y + 120.0f), i / 10.0f));
            frame();
        }
        touchEnd(0, Vec2(row.toX, grip.y + 120.0f));
        // The clamped target is in place as soon as the finger lifts. The heavily damped body
        // needs time to get there, hence the wait before its position is compared.
        EXPECT_FLOAT_EQ(scene->m_pMouseJoint->GetTarget().x * 32.0f, row.expected) << row.toX;
        stepFor(2.5f);
        EXPECT_NEAR(scene->m_pPlate->getPositionX(), row.expected, 2.0f) << row.toX;
        EXPECT_NEAR(scene->m_pPlate->getPositionY(), y, 2.0f);
        EXPECT_EQ(scene->m_pPlateFront->getPosition(), scene->m_pPlate->getPosition());
    }
}

// The whole game on seed 7 at 60 frames a second, the plate steered under the
// lowest falling item: every pancake is caught, every bomb hits.
TEST_F(P011Test, ScoringOnAFixedSeedCountsEveryCatchAndEveryHit) {
    // The end of the game asks for the decoration step. This loader answers with an empty node, so
    // the real scene is not built during the test.
    apptest::TestSceneLoader next(GAME_P011_004, &p011test::recordScene20, &p011test::noPreload);
    engine::Random::fixSeed(7);
    P011_003* scene = makeCatch();
    constexpr int kSeen = 7777;
    int pancakes = 0, bombs = 0, catches = 0, hits = 0;
    int lastCount = 0;
    // At most 2400 frames, or 40 s. The loop runs on after the game is over until no dynamic item
    // is left, because items already falling can still score.
    for (int i = 0; i < 60 * 40 && !(scene->m_bGameOver && std::none_of(scene->m_vecFallItems.begin(),
                                                                      scene->m_vecFallItems.end(), [](Node* n) {
                                                                          return P011_003::bodyOfNode(n)->GetType() ==
                                                                                 b2_dynamicBody;
                                                                      }));
         ++i) {
        Node* lowest = nullptr;
        for (Node* n : scene->m_vecFallItems) {
            // The tag marks items already counted, so each is counted once however many frames it
            // falls. Those made static after the end are marked but left out of the totals.
            if (n->getTag() != kSeen) {
                n->setTag(kSeen);
                if (P011_003::bodyOfNode(n)->GetType() == b2_dynamicBody) {
                    if (KivBase::convertToKivBase(n)->getUserString() == "boom") ++bombs;
                    else ++pancakes;
                }
            }
            if (P011_003::bodyOfNode(n)->GetType() == b2_dynamicBody &&
                (!lowest || n->getPositionY() < lowest->getPositionY()))
                lowest = n;
        }
        if (lowest) {
            const float x = P011_003::clampPlateX(lowest->getPositionX(), scene->visibleOrigin.x,
                                                  scene->visibleSize.width, scene->m_pPlate->getContentSize().width);
            // The joint's target is set directly instead of by touch, since drags are refused once
            // the game is over and the last items still have to be met.
            scene->m_pMouseJoint->SetTarget(b2Vec2(x / 32.0f, scene->m_fPlateTargetY));
        }
        frame();
        // +1 is a catch, -3 a hit, and -2 both in one frame (1 - 3), which therefore counts on
        // both sides.
        const int delta = P011_004::s_iPanCakeNum - lastCount;
        // One frame may hold a catch and a hit together.
        if (delta == 1 || delta == -2) ++catches;
        if (delta == -3 || delta == -2) ++hits;
        lastCount = P011_004::s_iPanCakeNum;
    }
    engine::Random::releaseSeed();
    ASSERT_TRUE(scene->m_bGameOver);
    EXPECT_GT(pancakes, 5);
    EXPECT_GT(bombs, 1);
    EXPECT_EQ(catches, pancakes);
    EXPECT_EQ(hits, bombs);
    // For example, 20 pancakes and 4 bombs would leave 20 - 12 = 8.
    EXPECT_EQ(P011_004::s_iPanCakeNum, pancakes - 3 * bombs);
}

TEST_F(P011Test, TheCountdownEndsAtZeroOrBelowAndOpensTheDecoration) {
    // The number is lowered first and checked afterwards, so a start of "0" still takes one tick
    // and shows -1. Text that is no number counts as 0.
    const struct {
        const char* start;
        int ticks;  // seconds until the game is over
        const char* shown;
    } rows[] = {{"3", 3, "0"}, {"1", 1, "0"}, {"0", 1, "-1"}, {"-4", 1, "-5"}, {"soon", 1, "-1"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.start);
        apptest::TestSceneLoader next(GAME_P011_004, &p011test::recordScene20, &p011test::noPreload);
        // The list is static and every row adds a 20 to it, so without clearing it a later row
        // would pass on an earlier row's entry.
        p011test::requestedScenes().clear();
        P011_003* scene = makeCatch(false);
        holdSpawns();
        ASSERT_NE(countdown(), nullptr);
        countdown()->setString(row.start);
        scene->beginAnimation();
        holdSpawns();
        // The panel comes in (0.5 s), then one tick a second.
        stepFor(0.5f + row.ticks - 0.1f);
        EXPECT_FALSE(scene->m_bGameOver);
        stepFor(0.2f);
        EXPECT_TRUE(scene->m_bGameOver);
        EXPECT_EQ(countdown()->getString(), row.shown);
        EXPECT_FALSE(scene->m_pPlate->isEnabled());
        EXPECT_FALSE(scene->homeButton->isEnabled());
        EXPECT_FALSE(scene->cameraButton->isEnabled());
        // Refused drags leave the joint's target alone.
        const b2Vec2 target = scene->m_pMouseJoint->GetTarget();
        KivTouchEvent event;
        EXPECT_FALSE(scene->onPlateTouchMoving(scene->m_pPlate, &event));
        EXPECT_EQ(scene->m_pMouseJoint->GetTarget().x, target.x);
        stepFor(2.0f);
        EXPECT_EQ(countdown()->getString(), row.shown) << "no more ticks";
        EXPECT_TRUE(stepUntil([] { return !p011test::requestedScenes().empty(); }, 5.0f));
        EXPECT_EQ(p011test::requestedScenes().front(), 20);
        drop();
        stepFor(1.0f);
        Loading::s_isLoading = false;
    }
}

// Once in, the countdown panel lies in the window clear of every common button:
// the home and camera buttons where they rest, and the places the back and next
// buttons and the camera's second slot take.
TEST_F(P011Test, TheCountdownRestsInTheWindowClearOfTheCommonButtons) {
    P011_003* scene = makeCatch(false);
    // Entering BareCatch starts nothing, so the test flies the two buttons in itself. The 1.2 s
    // below covers their flight and the panel's entrance, 0.5 s each.
    scene->showCommonButton(scene->homeButton, 0.5f, ButtonActionFly);
    scene->showCommonButton(scene->cameraButton, 0.5f, ButtonActionFly);
    scene->beginAnimation();
    holdSpawns();
    stepFor(1.2f);
    auto* panel = dynamic_cast<KivSprite*>(scene->sceneJson->getSubNode("time"));
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(countdown()->isVisible()) << "the panel is in";
    const engine::Rect box = panel->getContentRectInWorld();
    // Two opposite corners are enough, as the box and the window are both upright rectangles.
    EXPECT_TRUE(scene->visibleRect.containsPoint(box.origin) &&
                scene->visibleRect.containsPoint(Vec2(box.getMaxX(), box.getMaxY())))
        << box.origin.x << ", " << box.origin.y << " " << box.size.width << " x " << box.size.height;

    const engine::Size buttonSize = scene->cameraButton->getContentSize();
    // The back and next buttons are not on show here, so their places are built around the slot
    // positions with the camera button's size.
    auto slot = [&](const Vec2& centre) {
        return engine::Rect(centre.x - buttonSize.width / 2, centre.y - buttonSize.height / 2, buttonSize.width,
                            buttonSize.height);
    };
    const struct {
        const char* name;
        engine::Rect rect;
    } buttons[] = {
        {"home", scene->homeButton->getContentRectInWorld()},
        {"camera", scene->cameraButton->getContentRectInWorld()},
        {"back", slot(scene->getButtonPosition(true, 1))},
        {"next", slot(scene->getButtonPosition(false, 1))},
        {"camera beside next", slot(scene->getButtonPosition(false, 2))},
    };
    for (const auto& button : buttons)
        EXPECT_FALSE(box.intersectsRect(button.rect))
            << button.name << " at " << button.rect.origin.x << ", " << button.rect.origin.y;
}

TEST_F(P011Test, TheLastTenSecondsTick) {
    P011_003* scene = makeCatch(false);
    countdown()->setString("12");
    scene->beginAnimation();
    holdSpawns();
    // The panel takes 0.5 s and the first tick comes 1 s later, so 1.55 s holds exactly one tick:
    // 12 to 11, still silent. The next one reaches 10, the first number with a sound.
    stepFor(0.5f + 1.05f);
    EXPECT_EQ(countdown()->getString(), "11");
    EXPECT_FALSE(played("Common:025"));
    stepFor(1.0f);
    EXPECT_EQ(countdown()->getString(), "10");
    EXPECT_TRUE(played("Common:025"));
}

TEST_F(P011Test, TheTipClosesByItsButtonOrAfterFourSecondsAndThenPlayBegins) {
    for (bool byButton : {true, false}) {
        SCOPED_TRACE(byButton ? "button" : "timer");
        P011_003* scene = makeCatch(false);
        scene->showDialogTip();
        stepFor(1.0f);
        ASSERT_NE(scene->m_pDialog, nullptr);
        EXPECT_TRUE(scene->m_vecFallItems.empty());
        // 1.6 s have now passed since the tip was asked for, more than the 1.5 s play needs for
        // its first pancake. An empty list therefore means that play has not begun.
        stepFor(0.6f);
        EXPECT_TRUE(scene->m_vecFallItems.empty()) << "nothing falls while the tip shows";
        if (byButton) {
            Node* close = scene->sceneJson->getSubNode("close");
            tap(close->getParent()->convertToWorldSpace(close->getPosition()));
            frame();
            EXPECT_TRUE(played("Common:close"));
        } else {
            // Together with the 1.6 s above this makes 4.1 s, just past the tip's four seconds.
            stepFor(2.5f);
        }
        EXPECT_EQ(scene->m_pDialog, nullptr);
        stepFor(1.6f);
        EXPECT_FALSE(scene->m_vecFallItems.empty()) << "the first pancake 1.5 s into play";
        drop();
    }
}

}  // namespace
