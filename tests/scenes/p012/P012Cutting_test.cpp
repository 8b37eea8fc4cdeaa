// The cutting stage of the pumpkin scene: the pumpkin as a body on the board, finger
// strokes that cut pieces, the start point's re-anchoring, slivers thrown away, the tips,
// the finger's particle, pieces kept on screen, and the end after more than 20 pieces or
// when no piece is left that a cut could split.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/GameNumber.h"
#include "app/PLoader.h"
#include "engine/2d/MotionStreak.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/base/Ref.h"
#include "framework/graphics/PhysicsLoader.h"
#include "framework/graphics/SpritePolygonEx.h"
#include "tests/scenes/p012/P012TestSupport.h"

using engine::Node;
using engine::Rect;
using engine::Vec2;

namespace {

using p012test::P012Test;

// Drives the cutting stage with simulated touches and stepped frames, then checks the physics
// world, the piece nodes and the scene's own records of the stroke. The fixture's helpers turn a
// piece's box and centre of mass, given in metres by its body, into strokes in pixels. Every test
// but the one for the tips builds its scene with makeCuttingScene, and those that cut let the
// pumpkin drop first, since strokes are aimed at where a piece lies beforehand. Tests that reach
// the end of the stage register this bare scene under the filling's number, so the handover has
// something light to load.
engine::Node* stubScene(void*) { return engine::Node::create(); }

class P012CuttingTest : public P012Test {
protected:
    // The largest piece whose box lies on screen, or null.
    KivLayer* largestPiece() const {
        KivLayer* best = nullptr;
        float bestArea = 0.0f;
        for (KivLayer* piece : pieces()) {
            const Rect box = worldBox(piece);
            // The middle of the box decides, so a piece that is half outside still counts. There
            // is no upper limit: a piece above the top edge is accepted, because it will fall back
            // into view.
            if (box.getMidY() < _scene->visibleOrigin.y || box.getMidX() < _scene->visibleOrigin.x ||
                box.getMidX() > _scene->visibleOrigin.x + _scene->visibleSize.width)
                continue;
            const float a = totalArea(P012::bodyOfNode(piece));
            // The strict comparison keeps the first of two equal pieces, and a piece with no area
            // can never be chosen.
            if (a > bestArea) {
                bestArea = a;
                best = piece;
            }
        }
        return best;
    }
    // A downward stroke across the piece's box through its centre of mass, 10 px a move,
    // starting and ending outside it.
    void cutDown(KivLayer* piece) {
        const Rect box = worldBox(piece);
        // A line through the centre of mass has part of the piece on both sides, which the middle
        // of the box does not promise for a lopsided piece.
        const float x = P012::bodyOfNode(piece)->GetWorldCenter().x * engine::physics::PTM_RATIO;
        // The 25 px margins make the finger enter and leave the piece. A box 250 px high gives a
        // 300 px stroke in 30 moves; the lower bound of two keeps a tiny piece from getting fewer.
        stroke({Vec2(x, box.getMaxY() + 25.0f), Vec2(x, box.getMinY() - 25.0f)},
               std::max(2, static_cast<int>((box.size.height + 50.0f) / 10.0f)));
    }
    // A stroke across the piece that crosses no other piece; false when there is none.
    bool cutClear(KivLayer* piece) {
        Vec2 from, to;
        // The end points are used only after success. On failure no touch has been sent, so the
        // caller can still cut the same piece with cutDown.
        if (!p012test::clearStrokeAcross(_scene->m_pWorld, P012::bodyOfNode(piece), from, to)) return false;
        stroke({from, to}, std::max(2, static_cast<int>(from.distance(to) / 10.0f)));
        return true;
    }
    // Pieces outside the screen are included, so the sum stays the same across a cut unless a
    // sliver was thrown away.
    float piecesArea() const {
        float sum = 0.0f;
        for (KivLayer* piece : pieces()) sum += totalArea(P012::bodyOfNode(piece));
        return sum;
    }
};

TEST_F(P012CuttingTest, ThePumpkinBecomesOnePieceFallingOntoTheBoard) {
    makeCuttingScene();
    ASSERT_EQ(_scene->pieceCount(), 1);
    KivLayer* piece = pieces().front();
    b2Body* body = P012::bodyOfNode(piece);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(P012::layerOfBody(body), piece) << "a piece and its body point at each other";
    EXPECT_EQ(body->GetType(), b2_dynamicBody);
    int fixtures = 0;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        ++fixtures;
        // These are Box2D's default filter values, with which a fixture collides with every other
        // default one; a narrower mask could let pieces fall through the board or each other.
        EXPECT_EQ(f->GetFilterData().categoryBits, 1);
        EXPECT_EQ(f->GetFilterData().maskBits, 0xFFFF);
    }
    EXPECT_EQ(fixtures, 2) << "the pumpkin's convex decomposition";
    // Before the first cut the picture is a plain sprite; the pieces made by a cut carry
    // SpritePolygonEx children instead.
    auto* picture = dynamic_cast<KivSprite*>(piece->getChildren().front());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getSpriteFileName(), "game/03_minigame/p012/pumpking.png");
    EXPECT_EQ(_scene->sceneJson->getSubNodeIndexByKey("pumpking"), -1)
        << "the pumpkin sprite is gone from the layout's name table too";

    KivSprite* board = _scene->sceneJson->getSubSprite("caiban");
    b2Body* boardBody = P012::bodyOfNode(board);
    ASSERT_NE(boardBody, nullptr);
    EXPECT_EQ(boardBody->GetType(), b2_staticBody);
    // The sprite is placed by its anchor, so the anchor must be the one that belongs to the shape,
    // or the picture would be drawn beside the body that holds the pieces up.
    EXPECT_EQ(board->getAnchorPoint(), PhysicsLoader::getInstance()->getAnchorPointForShape("caiban"));
    const Vec2 boardAt = worldOf(board);
    // Resting on the board, and the board never moves.
    stepFor(2.0f);
    const Rect box = worldBox(piece);
    const float boardTop = board->getContentRectInWorld().getMaxY();
    // The tolerance leaves room for the thin gap Box2D keeps between resting polygons.
    EXPECT_NEAR(box.getMinY(), boardTop, 3.0f);
    EXPECT_EQ(worldOf(board), boardAt);
    // Body positions are in metres and node positions in pixels, 32 to the metre.
    EXPECT_NEAR(worldOf(piece).x, body->GetPosition().x * 32.0f, 0.01f) << "the piece follows its body";
    EXPECT_TRUE(_scene->sceneJson->isEnabled());
}

TEST_F(P012CuttingTest, AStrokeAcrossThePumpkinCutsItIntoTwoPiecesOfTheSamePicture) {
    makeCuttingScene();
    // cutDown reads the box and the centre once, before its moves are sent. A piece still falling
    // would slide away from the planned stroke.
    stepFor(1.0f);
    const float before = piecesArea();
    // A new playback shows up as a different id, so comparing ids proves the sound started during
    // this stroke even if it had been played earlier.
    const int cutSound = audioIdOf("P012:027");
    cutDown(pieces().front());
    ASSERT_EQ(_scene->pieceCount(), 2);
    // The allowance of 0.2 percent covers rounding at the new corners; a lost or doubled fixture
    // would change the sum by far more.
    EXPECT_NEAR(piecesArea(), before, before * 0.002f) << "the halves cover the pumpkin";
    EXPECT_NE(audioIdOf("P012:027"), cutSound);
    for (KivLayer* piece : pieces()) {
        b2Body* body = P012::bodyOfNode(piece);
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(P012::layerOfBody(body), piece);
        EXPECT_GT(body->GetMass(), P012::MIN_PIECE_MASS);
        ASSERT_FALSE(piece->getChildren().empty());
        for (Node* child : piece->getChildren()) {
            auto* polygon = dynamic_cast<SpritePolygonEx*>(child);
            ASSERT_NE(polygon, nullptr);
            EXPECT_EQ(polygon->getSpriteFileName(), "game/03_minigame/p012/pumpking.png");
        }
        // A cut can add corners: slicing one corner off an octagon leaves a shape with nine. Box2D
        // stores a polygon's corners in an array of fixed size, so no fixture may end up above
        // that limit.
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
            EXPECT_LE(static_cast<b2PolygonShape*>(f->GetShape())->m_count, b2_maxPolygonVertices);
    }
    // Both halves are pushed the same way: down, along the stroke.
    stepFrames(1);
    for (KivLayer* piece : pieces()) EXPECT_LT(P012::bodyOfNode(piece)->GetLinearVelocity().y, 0.0f);
    // The maps are keyed by piece, and the piece that was cut no longer exists, so an entry left
    // behind would refer to a dead node.
    EXPECT_TRUE(_scene->m_mapEntryPoints.empty());
    EXPECT_TRUE(_scene->m_mapExitPoints.empty());

    // Cut again: the pieces of a piece cut from polygon sprites keep the picture.
    cutDown(largestPiece());
    EXPECT_EQ(_scene->pieceCount(), 3);
    // The comparison is still with the uncut pumpkin, so the rounding of two cuts adds up and the
    // tolerance is a little wider.
    EXPECT_NEAR(piecesArea(), before, before * 0.003f);
}

TEST_F(P012CuttingTest, AStrokeCutsOnlyOnceItHasLeftThePieceFromOutside) {
    makeCuttingScene();
    stepFor(1.0f);
    KivLayer* piece = pieces().front();
    const Rect box = worldBox(piece);
    const float x = box.getMidX();
    const Vec2 above(x, box.getMaxY() + 20.0f);
    const Vec2 inside(x, box.getMidY());
    const Vec2 below(x, box.getMinY() - 20.0f);

    // In and stopped inside: an entry, no cut.
    stroke({above, inside}, 10, true);
    EXPECT_EQ(_scene->pieceCount(), 1);
    EXPECT_EQ(_scene->m_mapEntryPoints.size(), 1u);
    // On out of it: cut at once.
    stroke({inside, below}, 10, false);
    EXPECT_EQ(_scene->pieceCount(), 2);

    // A new touch that starts inside a piece records no entry for it.
    stepFor(1.0f);
    KivLayer* half = largestPiece();
    const Rect hb = worldBox(half);
    const Vec2 in(hb.getMidX(), hb.getMidY());
    touchBegin(7, in);
    frame();
    // Moving 3 px stays well within the half, so the finger neither enters nor leaves it; a
    // missing entry shows that starting inside does not count as coming in.
    touchMove(7, in + Vec2(0, 3));
    frame();
    EXPECT_EQ(_scene->m_mapEntryPoints.count(half), 0u);
    touchEnd(7, in + Vec2(0, 3));
    frame();
    EXPECT_TRUE(_scene->m_mapEntryPoints.empty()) << "the touch's end forgets the points";
}

TEST_F(P012CuttingTest, TheStartPointIsReAnchoredWhenTheFingerWandersOrJumps) {
    makeCuttingScene();
    struct Case {
        const char* name;
        std::vector<Vec2> moves;  // after a touch at (100, 700), away from every piece
        bool reanchored;
        Vec2 start;
    };
    // The limit is 200 px from the start, and the new start is the finger's previous point, not
    // its current one. At x 302 the distance from 100 is 202, so the start becomes 250. When the
    // very first move is too long, the previous point is the touch itself, so the start keeps its
    // value although it was re-anchored.
    const Case cases[] = {
        {"small moves stay anchored", {{150, 700}, {200, 700}, {250, 700}}, false, {100, 700}},
        {"more than 200 px from the start", {{150, 700}, {200, 700}, {250, 700}, {302, 700}}, true, {250, 700}},
        {"a jump of 250 px at once", {{350, 700}}, true, {100, 700}},
        {"a jump of 240 px is just a move, but 240 px from the start", {{100, 460}}, true, {100, 700}},
        {"199 px away in one move", {{100, 501}}, false, {100, 700}},
    };
    for (const Case& c : cases) {
        touchBegin(7, Vec2(100, 700));
        frame();
        // The start point alone cannot reveal a re-anchoring, as it may be set to the value it
        // already had. The sound's id changes each time, so it serves as the sign.
        int sound = audioIdOf("P012:028");
        bool changed = false;
        for (const Vec2& m : c.moves) {
            touchMove(7, m);
            frame();
            changed = changed || audioIdOf("P012:028") != sound;
            // The id is refreshed after every move, so each comparison covers one move, while the
            // flag remembers a change from an earlier one.
            sound = audioIdOf("P012:028");
        }
        EXPECT_EQ(changed, c.reanchored) << c.name;
        EXPECT_EQ(_scene->m_startPoint, c.start) << c.name;
        EXPECT_EQ(_scene->m_currentPoint, c.moves.back()) << c.name;
        touchEnd(7, c.moves.back());
        frame();
        EXPECT_EQ(_scene->m_startPoint, Vec2::ZERO) << c.name;
        stepFor(0.7f);
    }
}

TEST_F(P012CuttingTest, SliversLighterThanTheLimitDisappear) {
    makeCuttingScene();
    stepFor(1.0f);
    KivLayer* piece = pieces().front();
    b2Body* body = P012::bodyOfNode(piece);
    const float before = totalArea(body);
    // A line 3 px inside the pumpkin's left edge, top to bottom, in body-local metres.
    const b2Vec2 top = body->GetWorldPoint(b2Vec2(3.0f / 32.0f, 300.0f / 32.0f));
    const b2Vec2 bottom = body->GetWorldPoint(b2Vec2(3.0f / 32.0f, -60.0f / 32.0f));
    // Calling the slice directly avoids the touch handling, whose points would not follow such a
    // narrow line exactly.
    _scene->sliceBody(body, top, bottom);
    ASSERT_EQ(_scene->pieceCount(), 1) << "the sliver is thrown away";
    b2Body* rest = P012::bodyOfNode(pieces().front());
    EXPECT_GT(rest->GetMass(), 50.0f);
    EXPECT_LT(totalArea(rest), before);
    // The loss must stay small: 0.6 square metres equals a strip 3 px wide, or 0.094 m, and about
    // 205 px high.
    EXPECT_GT(totalArea(rest), before - 0.6f);
    // A body left over from the uncut pumpkin or from the sliver would raise this to four, and it
    // would go on colliding without a picture.
    EXPECT_EQ(_scene->m_pWorld->GetBodyCount(), 3) << "the rest, the board and the screen's walls";
    // Both lists gather the fixtures for the two sides of one cut; leftovers would mix with those
    // of the next.
    EXPECT_TRUE(_scene->m_vecSliceFixturesA.empty());
    EXPECT_TRUE(_scene->m_vecSliceFixturesB.empty());
}

TEST_F(P012CuttingTest, ACutThatMissesAFixtureSendsItWholeToOneSide) {
    makeCuttingScene();
    stepFor(1.0f);
    b2Body* body = P012::bodyOfNode(pieces().front());
    // Down through the right half only (x 225 px of 300): the left fixture goes whole.
    const b2Vec2 top = body->GetWorldPoint(b2Vec2(225.0f / 32.0f, 300.0f / 32.0f));
    const b2Vec2 bottom = body->GetWorldPoint(b2Vec2(225.0f / 32.0f, -60.0f / 32.0f));
    const float before = totalArea(body);
    _scene->sliceBody(body, top, bottom);
    ASSERT_EQ(_scene->pieceCount(), 2);
    // The larger count is compared because the order of the new pieces is not fixed. The right
    // piece has one fixture, the left piece has two.
    int most = 0;
    for (KivLayer* piece : pieces()) {
        int n = 0;
        for (b2Fixture* f = P012::bodyOfNode(piece)->GetFixtureList(); f; f = f->GetNext()) ++n;
        most = std::max(most, n);
    }
    EXPECT_EQ(most, 2) << "one piece holds the whole left fixture and a part of the right one";
    // An unchanged sum shows that the uncut fixture went to exactly one side, neither dropped nor
    // copied to both.
    EXPECT_NEAR(piecesArea(), before, before * 0.002f);
}

TEST_F(P012CuttingTest, TheCutTipsDrawAnXAndStopForGoodAtTheFirstTouch) {
    struct Case {
        const char* name;
        float touchAfter;  // seconds after the start of cutting
        bool repeatingTipShown;
    };
    // The two times lie on either side of the repeating tip's first appearance: at 3 s its streak
    // does not exist yet, at 7 s it does.
    const Case cases[] = {{"touched before the repeating tip", 3.0f, false},
                          {"touched while it repeats", 7.0f, true}};
    for (const Case& c : cases) {
        _scene = p012test::BareP012::make();
        // This reference keeps the scene alive after it leaves its parent; the release at the end
        // of the loop balances it, and the pointer is then cleared so that nothing uses the old
        // scene.
        _scene->retain();
        engine::Director::getInstance()->getRunningScene()->addChild(_scene);
        frame();
        _scene->startCutting();
        frame();
        int streaks = 0;
        // The tip's streaks have no name, so they are recognised by their type together with their
        // z-order.
        for (Node* child : _scene->getChildren())
            if (dynamic_cast<engine::MotionStreak*>(child) && child->getLocalZOrder() == 499) ++streaks;
        EXPECT_EQ(streaks, 2) << c.name << ": the first X";
        EXPECT_NE(_scene->getActionByTag(P012::CUT_TIP_TAG), nullptr) << c.name;
        stepFor(c.touchAfter);
        EXPECT_EQ(_scene->m_pTipStreakA != nullptr, c.repeatingTipShown) << c.name;
        tap(Vec2(100, 700));
        frame();
        EXPECT_EQ(_scene->getActionByTag(P012::CUT_TIP_TAG), nullptr) << c.name;
        EXPECT_EQ(_scene->m_pTipStreakA, nullptr) << c.name;
        EXPECT_EQ(_scene->m_pTipStreakB, nullptr) << c.name;
        // Eight seconds is longer than the 7 s by which the repeating tip had shown itself, so a
        // tip that was still scheduled would appear within this wait.
        stepFor(8.0f);
        EXPECT_EQ(_scene->m_pTipStreakA, nullptr) << c.name << ": the tips never come back";
        streaks = 0;
        for (Node* child : _scene->getChildren())
            if (dynamic_cast<engine::MotionStreak*>(child) && child->getLocalZOrder() == 499) ++streaks;
        EXPECT_EQ(streaks, 0) << c.name << ": the first X removed itself";
        _scene->removeFromParent();
        _scene->release();
        _scene = nullptr;
    }
}

TEST_F(P012CuttingTest, TheFingerParticleIsHeldWhileTheFingerIsDown) {
    makeCuttingScene();
    touchBegin(7, Vec2(100, 700));
    frame();
    engine::ParticleSystem* particle = _scene->m_pFingerParticle;
    ASSERT_NE(particle, nullptr);
    EXPECT_EQ(particle->getPosition(), Vec2(100, 700));
    // Taken away while the finger is still down (a particle that ended removes itself).
    engine::WeakPtr<engine::ParticleSystem> held(particle);
    particle->removeFromParent();
    // The weak pointer does not keep the particle alive, so it can show whether the scene does.
    // The assertion has to stop the test on failure, because the raw pointer is used again below.
    ASSERT_TRUE(held) << "the scene holds the particle it moves";
    touchMove(7, Vec2(140, 700));
    frame();
    EXPECT_EQ(_scene->m_pFingerParticle, particle);
    EXPECT_EQ(particle->getPosition(), Vec2(140, 700));
    touchEnd(7, Vec2(140, 700));
    frame();
    EXPECT_EQ(_scene->m_pFingerParticle, nullptr);
    // Another touch gets a new one; its end stops the emission.
    touchBegin(7, Vec2(100, 700));
    frame();
    engine::WeakPtr<engine::ParticleSystem> second(_scene->m_pFingerParticle);
    ASSERT_TRUE(second);
    touchEnd(7, Vec2(100, 700));
    frame();
    // After the touch ends the particle may already be gone or may still be fading out; if it
    // exists, it must no longer emit.
    if (second) {
        EXPECT_FALSE(second->isActive());
    }
}

TEST_F(P012CuttingTest, MoreThanTwentyPiecesEndTheSceneAndHandOverToTheFilling) {
    apptest::TestSceneLoader filling(GAME_P012_002, &stubScene, nullptr);
    makeCuttingScene();
    stepFor(1.0f);
    int strokes = 0;
    // The number of strokes is capped because a stroke need not add a piece: it may miss, or
    // produce slivers that are thrown away.
    while (_scene->pieceCount() <= P012::MAX_PIECES && strokes < 150) {
        KivLayer* piece = largestPiece();
        ASSERT_NE(piece, nullptr) << "no piece left on screen after " << strokes << " strokes";
        // A stroke that crosses a single piece is preferred; when the pieces lie too close
        // together, the vertical one may cut several at once.
        if (!cutClear(piece)) cutDown(piece);
        ++strokes;
        stepFor(0.3f);
    }
    ASSERT_GT(_scene->pieceCount(), P012::MAX_PIECES) << strokes << " strokes";
    EXPECT_FALSE(_scene->sceneJson->isEnabled()) << "no cut after the end";
    EXPECT_EQ(_scene->m_pFingerParticle, nullptr);
    EXPECT_EQ(_scene->m_startPoint, Vec2::ZERO);
    EXPECT_TRUE(played("Common:058"));
    // The count must stay frozen from here, although a stroke that would normally cut is drawn
    // across the largest piece.
    const int count = _scene->pieceCount();
    KivLayer* piece = largestPiece();
    if (piece) cutDown(piece);
    EXPECT_EQ(_scene->pieceCount(), count);
    EXPECT_FALSE(Loading::s_isLoading);
    // The 0.3 s stepped after the last stroke of the loop counts too: 0.3 + 2.3 makes 2.6 s, just
    // past the delay.
    stepFor(2.3f);
    EXPECT_TRUE(Loading::s_isLoading) << "game 21 comes 2.5 s after the end";
}

// A child's strokes: each one long, at a random angle, through a random piece.
class P012ChildStrokes : public P012CuttingTest, public ::testing::WithParamInterface<unsigned> {};

TEST_P(P012ChildStrokes, KeepEveryPieceOnScreenAndEndTheStage) {
    apptest::TestSceneLoader filling(GAME_P012_002, &stubScene, nullptr);
    makeCuttingScene();
    stepFor(1.0f);
    // Seeding from the parameter makes a failing run repeatable with the same standard library.
    std::mt19937 rng(GetParam());
    // Half a turn covers every slope a line can have. The offsets move the stroke up to 40 px
    // along both axes, so it can miss a small piece altogether.
    std::uniform_real_distribution<float> angle(0.0f, 3.14159f), offset(-40.0f, 40.0f);
    int strokes = 0;
    for (; strokes < 80 && _scene->sceneJson->isEnabled(); ++strokes) {
        const std::vector<KivLayer*> all = pieces();
        ASSERT_FALSE(all.empty()) << "no piece left after " << strokes << " strokes";
        b2Body* body = P012::bodyOfNode(all[std::uniform_int_distribution<size_t>(0, all.size() - 1)(rng)]);
        const Vec2 through =
            Vec2(body->GetWorldCenter().x, body->GetWorldCenter().y) * 32.0f + Vec2(offset(rng), offset(rng));
        const float a = angle(rng);
        const Vec2 d(std::cos(a), std::sin(a));
        // The stroke is 900 px long in 45 moves, 20 px a move, so it normally starts and ends well
        // outside the chosen piece and may cross others.
        stroke({through - d * 450.0f, through + d * 450.0f}, 45);
        stepFor(0.4f);
        for (KivLayer* piece : pieces()) {
            b2Body* b = P012::bodyOfNode(piece);
            const Vec2 at = Vec2(b->GetWorldCenter().x, b->GetWorldCenter().y) * 32.0f;
            ASSERT_TRUE(_scene->visibleRect.containsPoint(at))
                << "stroke " << strokes << ": a piece left the screen at " << at.x << "," << at.y;
        }
    }
    // The loop also stops after 80 strokes, so this check tells a finished stage from one that ran
    // out of strokes.
    EXPECT_FALSE(_scene->sceneJson->isEnabled()) << "the stage ended; " << _scene->pieceCount() << " pieces";
    stepFor(2.6f);
    EXPECT_TRUE(Loading::s_isLoading) << "game 21 comes 2.5 s after the end";
}

INSTANTIATE_TEST_SUITE_P(Seeds, P012ChildStrokes, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u));

// The last piece that a cut can split is cut into two slivers: the board is empty and
// the stage ends, whatever the count.
TEST_F(P012CuttingTest, TheStageEndsWhenNoPieceIsLeftThatACutCouldSplit) {
    apptest::TestSceneLoader filling(GAME_P012_002, &stubScene, nullptr);
    makeCuttingScene();
    stepFor(1.0f);
    KivLayer* pumpkin = pieces().front();
    b2Body* body = P012::bodyOfNode(pumpkin);
    const std::string picture = dynamic_cast<KivSprite*>(pumpkin->getChildren().front())->getSpriteFileName();
    // The centre is copied here because the body is destroyed before the new one is made; the
    // picture's name is read early for the same reason.
    const b2Vec2 top = body->GetWorldCenter();
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = top + b2Vec2(0.0f, 5.0f);
    _scene->m_pWorld->DestroyBody(body);
    pumpkin->removeFromParent();
    // One small square, 0.81 m^2: half of it is a sliver.
    P012Slicing::SliceFixtures square;
    square.push_back(std::make_unique<P012Slicing::SliceFixture>());
    // SetAsBox takes half the width and height, so the side is 0.9 m. At density 1 the mass is
    // 0.81, and half of that is 0.405.
    square.back()->shape.SetAsBox(0.45f, 0.45f);
    // The definition points to the shape stored beside it. Both live in one heap object, so the
    // pointer stays valid even if the list moves its elements.
    square.back()->def.shape = &square.back()->shape;
    square.back()->def.density = 1.0f;
    b2Body* small = _scene->createNewBodyAndSprite(square, picture, &def);
    ASSERT_NE(small, nullptr);
    stepFor(1.5f);
    ASSERT_EQ(_scene->pieceCount(), 1);
    EXPECT_TRUE(_scene->sceneJson->isEnabled());
    const Vec2 at = Vec2(small->GetWorldCenter().x, small->GetWorldCenter().y) * 32.0f;
    // The square is about 29 px wide, so starting 60 px above its centre and ending 60 px below
    // leaves room to enter and leave it.
    stroke({at + Vec2(0, 60), at - Vec2(0, 60)}, 12);
    EXPECT_EQ(_scene->pieceCount(), 0) << "both halves are slivers";
    EXPECT_FALSE(_scene->sceneJson->isEnabled());
    EXPECT_TRUE(played("Common:058"));
    stepFor(2.6f);
    EXPECT_TRUE(Loading::s_isLoading) << "game 21 comes 2.5 s after the end";
}

}  // namespace
