// P012: the cutting stage: the world, the pumpkin and board bodies, the per-frame
// sync, the cut tips, the finger gesture and the end.
#include "app/Common.h"
#include "app/GameNumber.h"
#include "app/Loading.h"
#include "engine/2d/MotionStreak.h"
#include "engine/2d/Node.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Touch.h"
#include "framework/graphics/GLESDebugDraw.h"
#include "framework/graphics/PhysicsLoader.h"
#include "framework/nodes/KivLayer.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivSprite.h"
#include "framework/nodes/KivTouchEvent.h"
#include "scenes/P012.h"
#include "toolkit/HuxUtils.h"
#include "toolkit/SceneLog.h"

using namespace engine;
using engine::physics::PTM_RATIO;

namespace {

// Logs under the scene's tag whatever this stage asks for and does not find: the shapes file, the
// streak picture, the particle or a layout sprite.
const SceneLog logMissing("P012");
constexpr float kRadiansToDegrees = 57.29578f;
constexpr bool kDebugApp = false;
constexpr uint16_t kCategory = 1;
constexpr uint16_t kMask = 0xFFFF;

// A node's position is in its parent's space, so the parent converts it; a node without a parent
// is taken to be in world space already. Null gives the zero point.
Vec2 worldOf(Node* node) {
    if (!node) return Vec2::ZERO;
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

// Takes pixels and stores metres, the unit of the physics world. The user data is the node that
// stepWorld moves with the body, or null for a body with no picture.
b2BodyDef bodyDefAt(b2BodyType type, const Vec2& worldPixels, void* userData) {
    b2BodyDef def;
    def.type = type;
    def.position.Set(worldPixels.x / PTM_RATIO, worldPixels.y / PTM_RATIO);
    def.angle = 0.0f;
    def.linearVelocity.SetZero();
    def.angularVelocity = 0.0f;
    def.linearDamping = 0.0f;
    def.angularDamping = 0.0f;
    def.allowSleep = true;
    def.awake = true;
    def.fixedRotation = false;
    def.bullet = false;
    physics::setActive(def, true);
    def.gravityScale = 1.0f;
    physics::setUserData(def, userData);
    return def;
}

}  // namespace

// Touch is left disabled at the end, so no cut can start before startCutting has made the bodies.
// A shapes file or streak that fails to load is logged and the set-up goes on.
void P012::initBox2d() {
    PhysicsLoader* loader = PhysicsLoader::getInstance();
    loader->reset();
    if (!loader->addShapesWithFile(SHAPES_FILE)) logMissing("initBox2d", SHAPES_FILE);
    m_pWorld = new b2World(b2Vec2(0.0f, -10.0f));
    if (kDebugApp) {
        m_pDebugDraw = new GLESDebugDraw(PTM_RATIO);
        m_pDebugDraw->SetFlags(b2Draw::e_shapeBit);
        m_pWorld->SetDebugDraw(m_pDebugDraw);
    }
    // Order 500 draws the finger trail above the tip streaks and the finger particle at 499. This
    // streak serves every gesture: a new touch resets it instead of making another.
    m_pFingerStreak = MotionStreak::create(0.1f, 2.0f, 7.0f, Color3B::WHITE, STREAK_FILE);
    if (m_pFingerStreak)
        addChild(m_pFingerStreak, 500);
    else
        logMissing("initBox2d", STREAK_FILE);
    if (!sceneJson) return;
    sceneJson->noClickMoveEffect();
    sceneJson->setMoveAble(true);
    sceneJson->setEnabled(false, true);
    sceneJson->setOnTouchAble([this](Node* node, KivTouchEvent* event) { return onSceneTouchAble(node, event); });
    sceneJson->setOnWillMoveTo([this](Node* node, KivTouchEvent* event) { return onSceneWillMoveTo(node, event); });
    sceneJson->setOnTouchEnded([this](Node* node, KivTouchEvent* event) { onSceneTouchEnd(node, event); });
}

// initBox2d has to run first, since the three add calls make no body without a world. The bodies
// are in place before the stepping starts, and touch comes on after them.
void P012::startCutting() {
    addPumpkingBox();
    addCaiBanBox();
    addScreenBounds();
    scheduleUpdate();
    if (sceneJson) sceneJson->setEnabled(true, true);
    cutFirstTip();
    // The strokes of cutFirstTip run from 0 to 1 s and from 1 to 2 s, so the repeated tip at 5 s
    // does not overlap them. The tag lets stopCutTip cancel the wait when the player touches
    // sooner.
    Action* tip = Sequence::create(DelayTime::create(5.0f), CallFunc::create([this]() { cutTip(); }), nullptr);
    tip->setTag(CUT_TIP_TAG);
    runAction(tip);
}

// Copies placement, visibility and draw order, but not the content size, which the caller sets
// itself. The two skew values together carry the rotation.
void P012::copyBaseProperty(Node* source, Node* target) {
    if (!source || !target) return;
    target->setAnchorPoint(source->getAnchorPoint());
    target->setScaleX(source->getScaleX());
    target->setScaleY(source->getScaleY());
    target->setRotationSkewX(source->getRotationSkewX());
    target->setRotationSkewY(source->getRotationSkewY());
    target->setAnchorPoint(source->getAnchorPoint());
    target->setPosition(source->getPosition());
    target->setVisible(source->isVisible());
    target->setLocalZOrder(source->getLocalZOrder());
}

// Swaps the layout's sprite for a layer that holds the picture as its child, the same build a cut
// half gets from createNewBodyAndSprite. sliceBody can then treat the first cut like the later
// ones.
void P012::addPumpkingBox() {
    KivSprite* pumpkin = layoutSprite("addPumpkingBox", "pumpking");
    if (!pumpkin || !sceneJson || !m_pWorld) return;
    if (m_pPiecesLayer) m_pPiecesLayer->removeFromParent();
    m_pPiecesLayer = KivLayer::create();
    sceneJson->addChild(m_pPiecesLayer, pumpkin->getLocalZOrder());
    // With a zero anchor the position means the lower-left corner. copyBaseProperty passes both on
    // to the piece, so the body's origin falls on that corner and the picture turns about the same
    // point as the body.
    HuxUtils::setNodeNewAnchorPoint(pumpkin, Vec2::ZERO);

    KivSprite* picture = KivSprite::create(pumpkin->getSpriteFileName(), true);
    if (!picture) {
        logMissing("addPumpkingBox", pumpkin->getSpriteFileName());
        return;
    }
    picture->setAnchorPoint(Vec2::ZERO);
    KivLayer* piece = KivLayer::create();
    piece->setContentSize(picture->getContentSize());
    piece->setIgnoreAnchorPointForPosition(false);
    piece->addChild(picture);
    copyBaseProperty(pumpkin, piece);
    // Out of the layout's name table too: nothing looks the old sprite up again.
    sceneJson->removeSubNode("pumpking", true);
    m_pPiecesLayer->addChild(piece);

    // Has to follow addChild: worldOf converts through the parent, and the piece had none before.
    const b2BodyDef def = bodyDefAt(b2_dynamicBody, worldOf(piece), piece);
    b2Body* body = m_pWorld->CreateBody(&def);
    PhysicsLoader::getInstance()->addFixturesToBody(body, "pumpking", kCategory, kMask, 0);
    // The body already holds the piece; this is the way back, which bodyOfNode reads when a cut or
    // a mass test starts from the layer.
    piece->setUserData(body);
}

void P012::addCaiBanBox() {
    KivSprite* board = layoutSprite("addCaiBanBox", "caiban");
    if (!board || !m_pWorld) return;
    const b2BodyDef def = bodyDefAt(b2_staticBody, worldOf(board), board);
    b2Body* body = m_pWorld->CreateBody(&def);
    PhysicsLoader::getInstance()->addFixturesToBody(body, "caiban", kCategory, kMask, 0);
    board->setUserData(body);
    // A new anchor leaves the position alone, so the body's origin stays put and the picture
    // shifts round it to match the shape.
    board->setAnchorPoint(PhysicsLoader::getInstance()->getAnchorPointForShape("caiban"));
}

// One static body carries the left wall, the right wall and the floor; the top stays open. It has
// no user data, so stepWorld passes over it.
void P012::addScreenBounds() {
    if (!m_pWorld) return;
    const b2BodyDef def = bodyDefAt(b2_staticBody, Vec2::ZERO, nullptr);
    b2Body* body = m_pWorld->CreateBody(&def);
    const float left = visibleOrigin.x / PTM_RATIO;
    const float right = (visibleOrigin.x + visibleSize.width) / PTM_RATIO;
    const float bottom = visibleOrigin.y / PTM_RATIO;
    const float height = visibleSize.height / PTM_RATIO;
    const float width = visibleSize.width / PTM_RATIO;
    // Thick, and the sides twice the screen's height: a fast piece neither passes nor jumps them.
    const float thick = 2.0f;
    const float wallMid = bottom + height;
    // One shape and one definition serve all three parts, because CreateFixture clones the shape
    // into the body.
    b2PolygonShape wall;
    b2FixtureDef fixture;
    fixture.shape = &wall;
    fixture.friction = 0.8f;
    fixture.filter.categoryBits = kCategory;
    fixture.filter.maskBits = kMask;
    // SetAsBox takes half sizes. With thick 2 the box reaches 1 m to either side of left - 1, so
    // its inner face is at left. The half height round bottom + height spans bottom to bottom + 2
    // * height.
    wall.SetAsBox(thick / 2, height, b2Vec2(left - thick / 2, wallMid), 0.0f);
    body->CreateFixture(&fixture);
    wall.SetAsBox(thick / 2, height, b2Vec2(right + thick / 2, wallMid), 0.0f);
    body->CreateFixture(&fixture);
    // The extra thick in the half width carries the floor 2 m past each screen edge, under the
    // walls, so the corners have no gap.
    wall.SetAsBox(width / 2 + thick, thick / 2, b2Vec2((left + right) / 2, bottom - thick / 2), 0.0f);
    body->CreateFixture(&fixture);
}

void P012::update(float dt) {
    PBase::update(dt);
    stepWorld(dt);
}

// Bodies lead and nodes follow: a position set by hand on a linked node lasts until the next step.
// A body and its layer have to go together, as in sliceBody, because this loop writes through the
// user data of each body.
void P012::stepWorld(float dt) {
    if (!m_pWorld) return;
    physics::step(m_pWorld, dt, 8, 1);
    for (b2Body* body = m_pWorld->GetBodyList(); body; body = body->GetNext()) {
        auto* node = static_cast<Node*>(physics::getUserData(body));
        if (!node) continue;
        const b2Vec2 at = body->GetPosition();
        const Vec2 world(at.x * PTM_RATIO, at.y * PTM_RATIO);
        node->setPosition(node->getParent() ? node->getParent()->convertToNodeSpace(world) : world);
        // Box2D angles are counter-clockwise radians and node rotation is clockwise degrees, hence
        // the minus: a quarter turn of 1.5708 becomes -90.
        node->setRotation(-(body->GetAngle() * kRadiansToDegrees));
    }
}

// ---- cut tips ----

bool P012::boardBox(Vec2& centre, Vec2& half) const {
    KivSprite* board = sceneJson ? sceneJson->getSubSprite("caiban") : nullptr;
    if (!board) {
        logMissing("boardBox", "caiban");
        return false;
    }
    centre = worldOf(board);
    const Size size = board->getContentScaleSize();
    // A size of 300 by 100 gives a half of (150, 50); round a centre of (400, 200) the tips then
    // run between the corners (250, 150) and (550, 250).
    half = Vec2(size.width / 2.0f, size.height / 2.0f);
    return true;
}

MotionStreak* P012::makeTipStreak(const Vec2& at) {
    MotionStreak* streak = MotionStreak::create(0.2f, 0.05f, 20.0f, Color3B::WHITE, STREAK_FILE);
    if (!streak) {
        logMissing("makeTipStreak", STREAK_FILE);
        return nullptr;
    }
    streak->setPosition(at);
    addChild(streak, 499);
    return streak;
}

// Draws one cross over the board: lower left to upper right, then upper left to lower right.
// Neither streak is kept in a member, so stopCutTip does not reach them; each ends by removing
// itself.
void P012::cutFirstTip() {
    Vec2 w, h;
    if (!boardBox(w, h)) return;
    if (MotionStreak* first = makeTipStreak(Vec2(w.x - h.x, w.y - h.y))) {
        first->runAction(Sequence::create(EaseIn::create(MoveTo::create(1.0f, Vec2(w.x + h.x, w.y + h.y)), 3.0f),
                                          CallFunc::create([first]() { first->reset(); }), RemoveSelf::create(),
                                          nullptr));
    }
    if (MotionStreak* second = makeTipStreak(Vec2(w.x - h.x, w.y + h.y))) {
        const Vec2 to(w.x + h.x, w.y - h.y);
        // The wait is as long as the first stroke, so the second begins when the first is done.
        HuxUtils::delayExecuteWithNode(second, 1.0f, CallFunc::create([second, to]() {
                                           second->runAction(Sequence::create(
                                               EaseIn::create(MoveTo::create(1.0f, to), 3.0f),
                                               CallFunc::create([second]() { second->reset(); }),
                                               RemoveSelf::create(), nullptr));
                                       }));
    }
}

void P012::cutTip() {
    Vec2 w, h;
    if (!boardBox(w, h)) return;
    // The member stays set while its loop runs, so a repeated call adds no second streak.
    if (!m_pTipStreakA) {
        m_pTipStreakA = makeTipStreak(Vec2(w.x - h.x, w.y - h.y));
        if (MotionStreak* a = m_pTipStreakA) {
            a->runAction(RepeatForever::create(Sequence::create(
                EaseIn::create(MoveTo::create(1.0f, Vec2(w.x + h.x, w.y + h.y)), 3.0f), CallFunc::create([this, a]() {
                    Vec2 c, s;
                    // MoveTo has a fixed target, so each round needs the streak back at its start
                    // corner or the next stroke would go nowhere. The reset drops the old trail,
                    // which would otherwise stretch across the board with the jump.
                    a->reset();
                    if (boardBox(c, s)) a->setPosition(Vec2(c.x - s.x, c.y - s.y));
                }),
                DelayTime::create(5.0f), nullptr)));
        }
    }
    if (!m_pTipStreakB) {
        m_pTipStreakB = makeTipStreak(Vec2(w.x - h.x, w.y + h.y));
        if (MotionStreak* b = m_pTipStreakB) {
            const Vec2 to(w.x + h.x, w.y - h.y);
            // The one-second wait stands outside the repeat. Both loops take 6 s, a 1 s stroke and
            // a 5 s rest, so this streak stays one second behind the other.
            HuxUtils::delayExecuteWithNode(b, 1.0f, CallFunc::create([this, b, to]() {
                                               b->runAction(RepeatForever::create(Sequence::create(
                                                   EaseIn::create(MoveTo::create(1.0f, to), 3.0f),
                                                   CallFunc::create([this, b]() {
                                                       Vec2 c, s;
                                                       b->reset();
                                                       if (boardBox(c, s)) b->setPosition(Vec2(c.x - s.x, c.y + s.y));
                                                   }),
                                                   DelayTime::create(5.0f), nullptr)));
                                           }));
        }
    }
}

// Handles both states of the tip: still waiting for its tagged delay, or already looping. Every
// new touch calls it.
void P012::stopCutTip() {
    stopActionByTag(CUT_TIP_TAG);
    // The loop goes over the addresses of the members, so that the members themselves become null
    // and cutTip can make new streaks.
    for (MotionStreak** streak : {&m_pTipStreakA, &m_pTipStreakB}) {
        if (!*streak) continue;
        (*streak)->stopAllActions();
        (*streak)->reset();
        (*streak)->removeFromParent();
        *streak = nullptr;
    }
}

// ---- finger gesture ----

void P012::releaseFingerParticle() {
    if (!m_pFingerParticle) return;
    // The release pairs with the retain in onSceneTouchAble. Clearing the pointer afterwards makes
    // a second call do nothing.
    m_pFingerParticle->stopSystem();
    m_pFingerParticle->release();
    m_pFingerParticle = nullptr;
}

bool P012::onSceneTouchAble(Node*, KivTouchEvent* event) {
    const Vec2 at = event && event->touch ? event->touch->getLocation() : Vec2::ZERO;
    m_startPoint = m_currentPoint = at;
    // Entries left from an earlier gesture would pair with an exit of this one and cut along a
    // line the finger never drew.
    m_mapEntryPoints.clear();
    m_mapExitPoints.clear();
    if (m_pFingerStreak) {
        m_pFingerStreak->setPosition(at);
        m_pFingerStreak->reset();
    }
    // Must come before the pointer is overwritten, or the retained particle of the last gesture
    // would never be released.
    releaseFingerParticle();
    m_pFingerParticle = HuxUtils::playParticle(FINGER_PARTICLE, this, 499);
    if (m_pFingerParticle) {
        // Keeps the pointer valid even if the particle system leaves the scene while the finger is
        // still down.
        m_pFingerParticle->retain();
        m_pFingerParticle->setPosition(at);
    } else {
        logMissing("onSceneTouchAble", FINGER_PARTICLE);
    }
    stopCutTip();
    return true;
}

bool P012::onSceneWillMoveTo(Node*, KivTouchEvent* event) {
    if (!event || !event->touch) return false;
    const Vec2 previous = event->touch->getPreviousLocation();
    const Vec2 now = event->touch->getLocation();
    // Both limits are squared pixels, which saves the root: a move from (0, 0) to (30, 40) counts
    // as 2500, not 50. Past either limit the ray starts at the previous touch point, so a long
    // curved swipe is not tested as one straight line from its beginning.
    if (now.distanceSquared(m_startPoint) > REANCHOR_DISTANCE_SQ || now.distanceSquared(previous) > REANCHOR_JUMP_SQ) {
        m_startPoint = previous;
        Common::sound.play("P012:028");
    }
    m_currentPoint = now;
    if (m_pFingerStreak) m_pFingerStreak->setPosition(now);
    if (m_pFingerParticle) m_pFingerParticle->setPosition(now);
    // Reads the start and current points set above, so it has to come after them. It may also end
    // the stage and release the particle.
    testRayCast();
    return false;
}

void P012::onSceneTouchEnd(Node*, KivTouchEvent*) {
    // An entry without its exit is forgotten here: lifting the finger inside a piece does not cut
    // it.
    m_startPoint = m_currentPoint = Vec2::ZERO;
    m_mapEntryPoints.clear();
    m_mapExitPoints.clear();
    if (m_pFingerStreak) m_pFingerStreak->reset();
    releaseFingerParticle();
}

// testRayCast disables touch before it calls this, so no later cut can queue a second scene change
// during the 2.5 s wait. The world keeps stepping meanwhile and the pieces go on moving.
void P012::gameOver() {
    HuxUtils::playParticle(MAGIC_PARTICLE, this, HuxUtils::ORDER_PARTICLE_Z);
    Common::sound.play("Common:058");
    HuxUtils::delayExecuteWithNode(this, 2.5f, CallFunc::create([]() { Loading::gotoScene(GAME_P012_002, nullptr); }));
}
