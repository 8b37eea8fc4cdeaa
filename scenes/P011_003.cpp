/*
 * Runs a timed catching game in which a Box2D world moves the items and the plate, while plain
 * geometry decides what was caught. init() loads the layout and builds the world, tip dialog,
 * clock and plate, in an order the later steps rely on. Nothing falls until the tip closes, or is
 * found missing, and beginAnimation() schedules update(). Each frame then steps the world, spawns
 * items, copies body positions to sprites and settles catches, hits and losses in
 * P011_004::s_iPanCakeNum. A separate one-second tick, time(), counts down and opens the next
 * scene. Node and body point at each other through their user data.
 */
#include "scenes/P011_003.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/Common.h"
#include "app/GameNumber.h"
#include "app/Loading.h"
#include "app/PLoader.h"
#include "engine/2d/Label.h"
#include "engine/2d/Node.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Touch.h"
#include "framework/bridge/KivUtils.h"
#include "framework/bridge/TovModalDialog.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/graphics/PhysicsLoader.h"
#include "framework/nodes/KivButton.h"
#include "framework/nodes/KivLayer.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivLayerJsonPreload.h"
#include "framework/nodes/KivSprite.h"
#include "framework/nodes/KivTouchEvent.h"
#include "scenes/P011_004.h"
#include "toolkit/HuxActionHelper.h"
#include "toolkit/HuxUtils.h"
#include "toolkit/SceneLog.h"

using namespace engine;
using engine::physics::PTM_RATIO;

namespace {

const SceneLog logMissing("P011_003");

constexpr float kRadiansToDegrees = 57.29578f;
// Plate, pancakes and bombs share this one category, and the mask accepts every category, so they
// all collide with one another.
constexpr uint16_t kCategory = 1;
constexpr uint16_t kMask = 0xFFFF;
constexpr float kSpawnSideMargin = 300.0f;

Node* createScene(void* userData) { return P011_003::createSceneNode(userData); }

PLoader s_loader(GAME_P011_003, &createScene, &P011_003::asyncLoadSceneResource);

// A node's position is relative to its parent, so the parent does the conversion. A node without a
// parent has its position taken as world coordinates already.
Vec2 worldOf(Node* node) {
    Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

Node* childNamed(Node* parent, const char* name) { return parent ? parent->getChildByName(name) : nullptr; }

}  // namespace

// ---- rules ----

bool P011_003::overPlate(float x, float frontX, float frontWidth) {
    // With frontX 500 and frontWidth 200 this accepts 400 to 600. A width of 0 accepts only x
    // equal to frontX.
    return x >= frontX - frontWidth / 2 && x <= frontX + frontWidth / 2;
}

// The lower limit is tested first, so an item below GONE_Y is gone even when it is over the plate.
// With the front at (500, 120) and 200 wide, a pancake at (450, 118) is caught, one at (350, 118)
// keeps falling, and a bomb at (450, 160) already hits because bombs use the fixed height 169
// instead of frontY. There is no lower bound on a catch besides GONE_Y, so an item that gets over
// the front late still counts.
P011_003::FallOutcome P011_003::fallOutcome(bool bomb, const Vec2& item, float frontX, float frontY,
                                            float frontWidth) {
    if (item.y < GONE_Y) return FALL_GONE;
    if (!overPlate(item.x, frontX, frontWidth)) return FALL_FALLING;
    if (bomb) return item.y <= BOMB_HIT_Y ? FALL_HIT : FALL_FALLING;
    return item.y <= frontY ? FALL_CAUGHT : FALL_FALLING;
}

// For a view from 0 to 1024 and a plate 200 wide the result stays between 100 and 924, so a finger
// at 1000 gives 924.
float P011_003::clampPlateX(float x, float visibleLeft, float visibleWidth, float plateWidth) {
    const float low = visibleLeft + plateWidth / 2;
    const float high = visibleLeft + visibleWidth - plateWidth / 2;
    if (x < low) return low;
    if (x > high) return high;
    return x;
}

// ---- life ----

P011_003* P011_003::createSceneNode(void* userData) {
    auto* scene = new P011_003();
    // Set before init() so that the set-up code can already read it.
    scene->userData = userData;
    scene->autorelease();
    scene->init();
    return scene;
}

// Loads the same layout that init() opens, so both must keep using LAYOUT_FILE.
void P011_003::asyncLoadSceneResource() {
    KivLayerJsonPreload::getInstance()->asyncPreload(LAYOUT_FILE, nullptr, nullptr);
}

// A new visit of the chain starts from an empty plate.
P011_003::P011_003() { P011_004::s_iPanCakeNum = 0; }

// Gives back the reference held on the particle. The item list holds bare pointers, so clearing it
// releases nothing, and the bodies go with the world.
P011_003::~P011_003() {
    setPlateParticle(nullptr);
    m_vecFallItems.clear();
    // The world owns its bodies and the joint.
    delete m_pWorld;
    m_pWorld = nullptr;
    m_pMouseJoint = nullptr;
    m_pGroundBody = nullptr;
}

// The order matters: every step looks its nodes up in sceneJson, and initPlate() needs the world,
// the ground body and the loaded shapes from initBox2dWorld(). Without a layout, init fails before
// a world exists.
bool P011_003::init() {
    const bool ok = PBase::init();
    if (!ok) return ok;
    initSceneJson(LAYOUT_FILE);
    if (sceneJson == nullptr) return false;
    initBox2dWorld();
    initDialogTip();
    initTime();
    initPlate();
    return ok;
}

// The tip waits for the transition to finish, and because closing the tip starts the game, play
// cannot begin during the transition either.
void P011_003::onEnterTransitionDidFinish() {
    PBase::onEnterTransitionDidFinish();
    if (homeButton) showCommonButton(homeButton, 0.5f, ButtonActionFly);
    if (cameraButton) showCommonButton(cameraButton, 0.5f, ButtonActionFly);
    showDialogTip();
}

void P011_003::onExit() { PBase::onExit(); }

void P011_003::onSnapshotBefore() { PBase::onSnapshotBefore(); }

void P011_003::onSnapshotClosed() { PBase::onSnapshotClosed(); }

void P011_003::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    KivLayer::visit(renderer, parentTransform, parentFlags);
}

// Contacts carry no game logic. Bodies still push each other, but update() decides catches and
// hits from positions.
void P011_003::BeginContact(b2Contact*) {}

// ---- set-up ----

void P011_003::initBox2dWorld() {
    // Box2D works in metres, so at 32 pixels a metre this gravity is 640 pixels per second squared
    // downwards.
    m_pWorld = new b2World(b2Vec2(0.0f, -20.0f));
    m_pWorld->SetAllowSleeping(true);
    m_pWorld->SetContinuousPhysics(true);
    m_pWorld->SetContactListener(this);
    // A default body definition is static. This body gets no fixtures and serves only as the fixed
    // end of the plate's mouse joint.
    b2BodyDef ground;
    m_pGroundBody = m_pWorld->CreateBody(&ground);

    m_pPhysicsLoader = PhysicsLoader::getInstance();
    // The loader is a shared instance, so it is reset before this scene's shapes go in.
    m_pPhysicsLoader->reset();
    if (!m_pPhysicsLoader->addShapesWithFile(SHAPES_FILE)) logMissing("initBox2dWorld", SHAPES_FILE);
    // The layout's "drop" sprite is only a template: it stays hidden, and fallPancake() and
    // throwPancake() take their image file from it.
    if (Node* drop = sceneJson ? sceneJson->getSubSprite("drop") : nullptr) drop->setVisible(false);
    else logMissing("initBox2dWorld", "drop");
}

void P011_003::initDialogTip() {
    KivSprite* pop = sceneJson ? sceneJson->getSubSprite("pop") : nullptr;
    if (!pop) {
        logMissing("initDialogTip", "pop");
        return;
    }
    // Taking the node from its parent may drop the last reference to it. The guard keeps it alive
    // until the dialog has been built around it.
    RefGuard keep(pop);
    pop->removeFromParent();
    pop->setPosition(Vec2(winSize.width / 2, winSize.height / 2));
    m_pDialog = TovModalDialog::create(pop, true);
    if (!m_pDialog) {
        logMissing("initDialogTip", "dialog");
        return;
    }
    // The game starts from this callback, whether the button or the timer closed the tip. Stopping
    // the actions cancels a timer that is still pending, and the cleared pointer makes later calls
    // of closeDialogTip() return at once.
    m_pDialog->setOnDialogClose([this](TovModalDialog* dialog) {
        dialog->stopAllActions();
        // The dialog removes itself after closing.
        m_pDialog = nullptr;
        beginAnimation();
    });
    m_pDialog->setOnDialogShown([](TovModalDialog*) {});
    addChild(m_pDialog, Z_PANEL);

    KivSprite* close = sceneJson->getSubSprite("close");
    if (!close) {
        logMissing("initDialogTip", "close");
        return;
    }
    close->noClickMoveEffect();
    close->setClickAble(true);
    close->setOnClick([this](Node*, KivTouchEvent*) { closeDialogTip(); });
}

// Reached from the close button and from the timer set in showDialogTip().
void P011_003::closeDialogTip() {
    if (!m_pDialog) return;
    m_pDialog->close(-1);
    Common::sound.play("Common:close");
}

void P011_003::initTime() {
    Node* time = sceneJson ? sceneJson->getSubNode("time") : nullptr;
    if (!time) {
        logMissing("initTime", "time");
        return;
    }
    // Parks the clock above the screen, turned by a full circle, for timeAnimation() to bring in.
    // Its digits and unit stay hidden until it has arrived.
    HuxUtils::setNodeOutScreen(time, DirectionTop);
    time->setRotation(360.0f);
    for (const char* name : {"number", "seconds"}) {
        if (Node* child = childNamed(time, name)) child->setVisible(false);
        else logMissing("initTime", name);
    }
}

void P011_003::initPlate() {
    if (Node* hands = sceneJson ? sceneJson->getSubNode("handlayer") : nullptr) hands->setVisible(false);
    else logMissing("initPlate", "handlayer");

    // The plate is two sprites so that falling items, at Z_FALL, are drawn between its back
    // (Z_PLATE) and its front rim (Z_FRONT).
    const char* names[2] = {"plate", "plate_f"};
    KivSprite* made[2] = {nullptr, nullptr};
    for (int i = 0; i < 2; ++i) {
        KivSprite* old = sceneJson ? sceneJson->getSubSprite(names[i]) : nullptr;
        if (!old) {
            logMissing("initPlate", names[i]);
            continue;
        }
        KivSprite* sprite = KivSprite::create(old->getSpriteFileName(), true);
        if (!sprite) {
            logMissing("initPlate", old->getSpriteFileName());
            continue;
        }
        // Anchor and position are read from the layout's sprite before it is replaced in the name
        // table.
        sprite->setAnchorPoint(old->getAnchorPoint());
        sprite->setPosition(old->getSavedPosition());
        // The name table then holds the new sprite, never the removed one.
        sceneJson->replaceSubNode(names[i], sprite, false);
        HuxUtils::reorderNodeToOtherParent(sprite, this, i == 0 ? Z_PLATE : Z_FRONT);
        sprite->saveCurrentProperties();
        made[i] = sprite;
    }
    m_pPlate = made[0];
    m_pPlateFront = made[1];
    // Without a plate sprite there is no body, touch handling or joint.
    if (!m_pPlate || !m_pWorld) return;

    b2BodyDef def;
    def.type = b2_dynamicBody;
    const Vec2 at = worldOf(m_pPlate);
    // Pixels become metres here: x 512 gives 16.
    def.position.Set(at.x / PTM_RATIO, at.y / PTM_RATIO);
    def.angle = 0.0f;
    // Damping this heavy takes away nearly all speed at each step, so the plate stops when the
    // joint no longer pulls instead of sliding on.
    def.linearDamping = 1000.0f;
    def.angularDamping = 0.0f;
    // Keeps the plate level when items strike it off centre.
    def.fixedRotation = true;
    def.allowSleep = true;
    def.awake = true;
    physics::setActive(def, true);
    def.gravityScale = 1.0f;
    physics::setUserData(def, m_pPlate);
    b2Body* body = m_pWorld->CreateBody(&def);
    if (m_pPhysicsLoader) m_pPhysicsLoader->addFixturesToBody(body, PLATE_SHAPE, kCategory, kMask, 0);
    // bodyOfNode() casts this pointer back without a check, so the user data of the plate and of
    // falling items must hold a b2Body or null.
    m_pPlate->setUserData(body);
    m_pPlate->setUserString(PLATE_SHAPE);

    initPlateEvent();
    // Must come after the body is stored on the plate and has its fixtures, because the joint
    // finds the body there and uses its mass.
    initB2MouseJoint();
}

void P011_003::initPlateEvent() {
    if (!m_pPlate) return;
    m_pPlate->noClickMoveEffect();
    m_pPlate->setMoveAble(true);
    m_pPlate->setOnTouchAble([this](Node* node, KivTouchEvent* event) { return onPlateTouchBegin(node, event); });
    // The handler returns false on every path. It only moves the joint's target, and the sprite
    // follows its body in update().
    m_pPlate->setOnWillMoveTo([this](Node* node, KivTouchEvent* event) { return onPlateTouchMoving(node, event); });
    m_pPlate->setOnTouchEnded([this](Node* node, KivTouchEvent* event) { onPlateTouchEnd(node, event); });
}

void P011_003::initB2MouseJoint() {
    b2Body* plate = bodyOfNode(m_pPlate);
    if (!plate || !m_pGroundBody || !m_pWorld) return;
    const Vec2 at = worldOf(m_pPlate);
    b2MouseJointDef def;
    def.bodyA = m_pGroundBody;
    def.bodyB = plate;
    def.collideConnected = true;
    // Box2D takes the first target as the point where the body is held, so it has to match the
    // plate's own position.
    def.target.Set(at.x / PTM_RATIO, at.y / PTM_RATIO);
    // Scaling by mass gives the same top acceleration whatever the plate's shape weighs. It has to
    // be large to overcome the plate's damping.
    def.maxForce = plate->GetMass() * 1000000.0f;
    physics::setMouseJointSpring(def, 5.0f, 0.7f);
    m_pMouseJoint = static_cast<b2MouseJoint*>(m_pWorld->CreateJoint(&def));
    // Kept in metres and reused for every later target, which is why dragging moves the plate
    // sideways only.
    m_fPlateTargetY = at.y / PTM_RATIO;
}

// ---- play ----

void P011_003::showDialogTip() {
    if (!m_pDialog) {
        // Without the tip there is nothing to wait for.
        beginAnimation();
        return;
    }
    m_pDialog->show(TovModalDialogAnimationTypeEaseBack);
    Common::sound.play("Common:popup");
    // The timer runs on the dialog itself, so the stopAllActions() call in the close callback ends
    // it.
    m_pDialog->runAction(
        Sequence::create(DelayTime::create(TIP_SECONDS), CallFunc::create([this]() { closeDialogTip(); }), nullptr));
    HuxUtils::playVoice("P011:015", 0, 0);
}

// Entered from the tip's close callback, or directly when there is no tip. Items start to fall
// while the clock is still coming in, and the countdown begins once it is in place.
void P011_003::beginAnimation() {
    timeAnimation();
    m_fPancakeInterval = PANCAKE_INTERVAL;
    m_fBombInterval = BOMB_INTERVAL;
    m_fPancakeTime = 0.0f;
    m_fBombTime = 0.0f;
    scheduleUpdate();
}

void P011_003::timeAnimation() {
    Node* time = sceneJson ? sceneJson->getSubNode("time") : nullptr;
    if (!time) {
        logMissing("timeAnimation", "time");
        return;
    }
    // The panel may be gone by the time the animation ends, so the callback checks a weak pointer
    // instead of capturing the raw one.
    WeakPtr<Node> panel(time);
    HuxActionHelper::moveRotateInAction(time, 0.5f, 0.0f, [this, panel]() {
        Node* t = panel.get();
        if (!t) return;
        for (const char* name : {"number", "seconds"})
            if (Node* child = childNamed(t, name)) child->setVisible(true);
        HuxUtils::reorderNodeToOtherParent(t, this, Z_PANEL);
        // The key lets time() stop the tick. The method needs this-> because the local variable of
        // the same name hides it.
        schedule([this](float dt) { this->time(dt); }, 1.0f, TIME_KEY);
    });
}

bool P011_003::onPlateTouchBegin(Node*, KivTouchEvent*) { return true; }

bool P011_003::onPlateTouchMoving(Node*, KivTouchEvent* event) {
    // Once the game is over the target no longer changes, so the plate stays where it was last
    // sent.
    if (!m_pMouseJoint || m_bGameOver || !event || !event->touch || !m_pPlate) return false;
    const Vec2 location = event->touch->getLocation();
    const float x = clampPlateX(location.x, visibleOrigin.x, visibleSize.width, m_pPlate->getContentSize().width);
    // A finger at 1000 over a 1024 wide view with a 200 wide plate is held to 924, which is 28.875
    // metres.
    m_pMouseJoint->SetTarget(b2Vec2(x / PTM_RATIO, m_fPlateTargetY));
    return false;
}

void P011_003::onPlateTouchEnd(Node*, KivTouchEvent*) {}

b2Body* P011_003::bodyOfNode(Node* node) { return node ? static_cast<b2Body*>(node->getUserData()) : nullptr; }

// Takes the node's own position as a world position, so callers add the node directly to the scene
// and place it first. The body pointer, the shape name and the list entry set here are what
// update() works from.
b2Body* P011_003::createFallBody(Node* node, const std::string& shape) {
    if (!m_pWorld) return nullptr;
    b2BodyDef def;
    // update() keeps running until the next scene opens, so items can still spawn after the
    // countdown. As static bodies they hang above the view instead of falling in.
    def.type = m_bGameOver ? b2_staticBody : b2_dynamicBody;
    def.position.Set(node->getPositionX() / PTM_RATIO, node->getPositionY() / PTM_RATIO);
    def.angle = 0.0f;
    def.linearVelocity.SetZero();
    def.angularVelocity = 0.0f;
    def.linearDamping = 0.0f;
    def.angularDamping = 0.0f;
    def.allowSleep = true;
    def.awake = true;
    def.bullet = false;
    physics::setActive(def, true);
    def.gravityScale = 1.0f;
    physics::setUserData(def, node);
    b2Body* body = m_pWorld->CreateBody(&def);
    if (m_pPhysicsLoader) m_pPhysicsLoader->addFixturesToBody(body, shape, kCategory, kMask, 0);
    node->setUserData(body);
    if (KivBase* base = KivBase::convertToKivBase(node)) base->setUserString(shape);
    // The list does not retain the node. The scene's child list keeps it alive.
    m_vecFallItems.push_back(node);
    return body;
}

void P011_003::fallPancake(float) {
    KivSprite* drop = sceneJson ? sceneJson->getSubSprite("drop") : nullptr;
    KivSprite* pancake = drop ? KivSprite::create(drop->getSpriteFileName(), true) : nullptr;
    if (!pancake) {
        logMissing("fallPancake", "drop");
        return;
    }
    pancake->setAnchorPoint(Vec2(0.5f, 0.5f));
    addChild(pancake, Z_FALL);
    // Keeps 300 pixels free on both sides: in a view 1024 wide the random part is drawn with 424.
    // The visible width must be more than 600 for that range to be positive.
    const float x = visibleOrigin.x + kSpawnSideMargin +
                    static_cast<float>(KivUtils::randomInt(static_cast<int>(visibleSize.width - 2 * kSpawnSideMargin)));
    // Starts a full sprite height above the top edge, so the pancake enters from out of sight.
    const float y = visibleOrigin.y + visibleSize.height + pancake->getContentSize().height;
    pancake->setPosition(Vec2(x, y));
    createFallBody(pancake, PANCAKE_SHAPE);
    // A tag of 1 means the miss sound is still due for this pancake. update() sets it to 0 after
    // playing it.
    pancake->setUserTag(1.0f);
}

void P011_003::fallBomb(float) {
    char path[128];
    // The shape name fills both places, giving game/skeleton/p007/boom/boom.
    std::snprintf(path, sizeof path, BOMB_SKELETON_FORMAT, BOMB_SHAPE, BOMB_SHAPE);
    KivSkeletonAnimation* bomb = KivSkeletonAnimation::createWithFile(path, 1.0f);
    if (!bomb) {
        logMissing("fallBomb", path);
        return;
    }
    // A missing animation is only logged, and the bomb still falls.
    if (!bomb->playAnimation("aniIdle", true, 0)) logMissing("fallBomb", std::string(path) + " aniIdle");
    addChild(bomb, Z_FALL);
    const float x = visibleOrigin.x + kSpawnSideMargin +
                    static_cast<float>(KivUtils::randomInt(static_cast<int>(visibleSize.width - 2 * kSpawnSideMargin)));
    const float y = visibleOrigin.y + visibleSize.height + bomb->getContentSize().height;
    bomb->setPosition(Vec2(x, y));
    createFallBody(bomb, BOMB_SHAPE);
}

Vec2 P011_003::frontWorld() const { return m_pPlateFront ? worldOf(m_pPlateFront) : Vec2(); }

// The bounding box includes the sprite's scale. Without a front sprite the width is 0 and
// frontWorld() is (0, 0), so practically nothing counts as over the plate.
float P011_003::frontWidth() const { return m_pPlateFront ? m_pPlateFront->getBoundingBox().size.width : 0.0f; }

// The order matters: the entry leaves the list and the body is destroyed before
// removeFromParent(), which may free the node. Box2D forbids destroying bodies during a step, so
// call this only outside one, as update() does.
void P011_003::removeFallItem(size_t index) {
    if (index >= m_vecFallItems.size()) return;
    Node* node = m_vecFallItems[index];
    m_vecFallItems.erase(m_vecFallItems.begin() + static_cast<long>(index));
    b2Body* body = bodyOfNode(node);
    node->setUserData(nullptr);
    if (body && m_pWorld) {
        physics::setUserData(body, nullptr);
        m_pWorld->DestroyBody(body);
    }
    node->removeFromParent();
}

void P011_003::update(float dt) {
    if (m_pWorld) physics::step(m_pWorld, dt, 3, 3);

    m_fPancakeTime += dt;
    // The timer restarts at 0 and drops any excess: with frames of 0.4 seconds a pancake comes
    // every 1.6 seconds, not 1.5. A long frame spawns one item at most.
    if (m_fPancakeTime >= m_fPancakeInterval) {
        m_fPancakeTime = 0.0f;
        fallPancake(0);
    }
    m_fBombTime += dt;
    if (m_fBombTime >= m_fBombInterval) {
        m_fBombTime = 0.0f;
        fallBomb(0);
    }

    // Read once for all items. The front sprite is moved at the end of update(), so this is its
    // place from the previous frame.
    const Vec2 front = frontWorld();
    const float width = frontWidth();
    // There is no increment in the header: removing an item shifts the next one into index i, so
    // those branches continue without advancing.
    for (size_t i = 0; i < m_vecFallItems.size();) {
        Node* node = m_vecFallItems[i];
        if (b2Body* body = bodyOfNode(node)) {
            const b2Vec2 p = body->GetPosition();
            const Vec2 world(p.x * PTM_RATIO, p.y * PTM_RATIO);
            Node* parent = node->getParent();
            node->setPosition(parent ? parent->convertToNodeSpace(world) : world);
            // Box2D angles are radians counted anticlockwise, while node rotation is in degrees
            // clockwise. A body angle of 0.5 becomes about -28.6.
            node->setRotation(-(body->GetAngle() * kRadiansToDegrees));
        }
        KivBase* base = KivBase::convertToKivBase(node);
        const std::string kind = base ? base->getUserString() : std::string();
        const Vec2 at = worldOf(node);
        if (kind == PANCAKE_SHAPE) {
            // The sound waits while one of these three is playing. The tag stays at 1 meanwhile,
            // so a later frame can still play it as long as the pancake is above GONE_Y. base
            // cannot be null here, since a null one leaves kind empty.
            if (at.y <= MISS_Y && !overPlate(at.x, front.x, width) && base->getUserTag() > 0.5f &&
                !Common::sound.isPlaying("P011:018") && !Common::sound.isPlaying("P011:025") &&
                !Common::sound.isPlaying("P011:012")) {
                Common::sound.play("P011:018");
                base->setUserTag(0.0f);
            }
            const FallOutcome outcome = fallOutcome(false, at, front.x, front.y, width);
            if (outcome == FALL_GONE) {
                removeFallItem(i);
                continue;
            }
            if (outcome == FALL_CAUGHT) {
                removeFallItem(i);
                P011_004::s_iPanCakeNum += 1;
                Common::sound.play("P011:011");
                playPlateParticle(CATCH_PARTICLE, false, CATCH_PARTICLE_SECONDS);
                continue;
            }
        } else if (kind == BOMB_SHAPE) {
            const FallOutcome outcome = fallOutcome(true, at, front.x, front.y, width);
            if (outcome == FALL_GONE) {
                removeFallItem(i);
                continue;
            }
            // The hit bomb is removed before the effects start, so it cannot count again on the
            // next frame.
            if (outcome == FALL_HIT) {
                removeFallItem(i);
                playPlateParticle(BOMB_PARTICLE, true, BOMB_PARTICLE_SECONDS);
                Common::sound.play("P011:025");
                throwPancake();
                continue;
            }
        }
        ++i;
    }

    // The plate follows its body in the same way as the items, but after they have been tested.
    if (b2Body* plate = bodyOfNode(m_pPlate)) {
        const b2Vec2 p = plate->GetPosition();
        const Vec2 world(p.x * PTM_RATIO, p.y * PTM_RATIO);
        Node* parent = m_pPlate->getParent();
        m_pPlate->setPosition(parent ? parent->convertToNodeSpace(world) : world);
        m_pPlate->setRotation(-(plate->GetAngle() * kRadiansToDegrees));
    }
    // Both halves are children of this scene, so the position can be copied without conversion.
    if (m_pPlateFront && m_pPlate) m_pPlateFront->setPosition(m_pPlate->getPosition());
    if (ParticleSystem* particle = plateParticle()) {
        if (m_pPlateFront && particle->getParent())
            particle->setPosition(particle->getParent()->convertToNodeSpace(frontWorld()));
    }
}

// More than a getter: it lets go of a particle that has ended. The reference held here keeps the
// pointer valid for that check after the particle has left the scene.
ParticleSystem* P011_003::plateParticle() {
    // A particle that has ended removes itself: it no longer counts as held.
    if (m_pPlateParticle && (!m_pPlateParticle->getParent() || !m_pPlateParticle->isActive())) setPlateParticle(nullptr);
    return m_pPlateParticle;
}

void P011_003::setPlateParticle(ParticleSystem* particle) {
    if (particle == m_pPlateParticle) return;
    // The new particle is retained before the old one is released. Setting the same one again
    // returns earlier and leaves the serial unchanged.
    if (particle) particle->retain();
    if (m_pPlateParticle) m_pPlateParticle->release();
    m_pPlateParticle = particle;
    ++m_iPlateParticleSerial;
}

// A catch reuses an effect that is still running, while a bomb hit starts a new one. The earlier
// effect is let go, not removed from the scene.
void P011_003::playPlateParticle(const char* file, bool replace, float seconds) {
    ParticleSystem* particle = replace ? nullptr : plateParticle();
    if (!particle) {
        particle = HuxUtils::playParticle(file, this, Z_PARTICLE);
        if (!particle) {
            logMissing("playPlateParticle", file);
            setPlateParticle(nullptr);
            return;
        }
        setPlateParticle(particle);
    }
    particle->setPosition(convertToNodeSpace(frontWorld()));
    if (!replace) Common::sound.play("Common:007");
    // If a catch sets serial 1 with its clear due at 0.5 seconds and a bomb at 0.3 makes it 2, the
    // first clear finds a mismatch and the bomb's effect is held until 0.85. Clearing does not
    // stop an effect, it only ends its following of the plate.
    const int serial = m_iPlateParticleSerial;
    HuxUtils::delayExecuteWithNode(this, seconds, CallFunc::create([this, serial]() {
                                       if (serial == m_iPlateParticleSerial) setPlateParticle(nullptr);
                                   }));
}

// The flying pancakes are decoration: they have no body and are not in m_vecFallItems, so they
// cannot be caught or missed.
void P011_003::throwPancake() {
    KivSprite* drop = sceneJson ? sceneJson->getSubSprite("drop") : nullptr;
    const int n = KivUtils::randomInt(3) + 1;
    const Vec2 front = m_pPlateFront ? m_pPlateFront->getPosition() : Vec2();
    const float halfFront = m_pPlateFront ? m_pPlateFront->getBoundingBox().size.width / 2 : 0.0f;
    for (int i = 1; i <= n && drop; ++i) {
        KivSprite* pancake = KivSprite::create(drop->getSpriteFileName(), true);
        if (!pancake) {
            logMissing("throwPancake", drop->getSpriteFileName());
            break;
        }
        pancake->setAnchorPoint(Vec2(0.5f, 0.5f));
        addChild(pancake, Z_PANEL);
        pancake->setPosition(Vec2(front.x, front.y - 20.0f));
        if (!HuxUtils::playParticle(THROWN_PARTICLE, pancake, HuxUtils::ORDER_PARTICLE_Z))
            logMissing("throwPancake", THROWN_PARTICLE);

        const float side = KivUtils::randomInt(2) == 0 ? -1.0f : 1.0f;
        // Half the front plus a whole pancake puts the outer points of the curve beyond the
        // plate's edge. With a random 40, a pancake 120 wide and a half front of 100, reach is
        // 260.
        const float reach = static_cast<float>(KivUtils::randomInt(100)) + pancake->getBoundingBox().size.width + halfFront;
        const Vec2 start = pancake->getPosition();
        const float r = static_cast<float>(KivUtils::randomInt(101));
        const float seconds = 1.0f + 0.1f * static_cast<float>(KivUtils::randomInt(5));
        const int turns = Random::randomInt(-8, 8);
        BezierConfig path(Vec2(start.x + side * reach, -70.0f), start,
                          Vec2(start.x + side * reach, start.y + 800.0f + r));
        // Flight and spin run together for the same time. Eight units of 72 degrees make 576, a
        // little over one and a half turns.
        pancake->runAction(Spawn::create(BezierTo::create(seconds, path), RotateBy::create(seconds, 72.0f * turns), nullptr));
        // Only the first pancake carries the sound, so it plays once however many fly off.
        if (i == 1)
            pancake->runAction(Sequence::create(DelayTime::create(0.2f),
                                                CallFunc::create([]() { Common::sound.play("P011:012"); }), nullptr));
    }
    if (!drop) logMissing("throwPancake", "drop");
    // The cost is fixed and does not depend on how many pancakes were thrown. A count of 5 becomes
    // 2, and 2 becomes -1, as no lower limit applies here.
    P011_004::s_iPanCakeNum -= BOMB_PENALTY;
}

void P011_003::time(float) {
    Node* panel = sceneJson ? sceneJson->getSubNode("time") : nullptr;
    // The cast gives null for a missing panel, a missing child and a child of another type alike,
    // so one check covers all three.
    auto* label = dynamic_cast<Label*>(childNamed(panel, "number"));
    if (!label) {
        logMissing("time", "number");
        unschedule(TIME_KEY);
        return;
    }
    // The label's text is the only store of the remaining time, so the number in the layout sets
    // the length of the game. A text of 30 becomes 29 on the first tick.
    const int left = std::atoi(label->getString().c_str()) - 1;
    char text[16];
    std::snprintf(text, sizeof text, "%d", left);
    label->setString(text);
    // A start value of 0 or a text that is no number ends at once instead of counting on below 0.
    if (left <= 0) {
        // Stops dragging and makes new bodies static. update() is not stopped, so a catch or hit
        // before the scene changes still alters the count.
        m_bGameOver = true;
        unschedule(TIME_KEY);
        if (m_pPlate) m_pPlate->setEnabled(false, true);
        if (homeButton) homeButton->setEnabled(false, true);
        if (cameraButton) cameraButton->setEnabled(false, true);
        HuxUtils::delayExecuteWithNode(this, LEAVE_DELAY,
                                       CallFunc::create([]() { Loading::gotoScene(GAME_P011_004, nullptr); }));
    } else if (left <= 10) {
        // Sounds on each tick that leaves 10 to 1 seconds. The tick that reaches 0 takes the
        // branch above.
        Common::sound.play("Common:025");
    }
}
