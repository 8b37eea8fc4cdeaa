// P007: the world with its walls and floor, monsters and props with their
// bodies, spawning, landing and the per-frame body work.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/Common.h"
#include "engine/2d/Node.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "framework/bridge/KivUtils.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/graphics/PhysicsLoader.h"
#include "framework/nodes/KivSprite.h"
#include "framework/nodes/KivTouchEvent.h"
#include "scenes/P007.h"
#include "toolkit/HuxUtils.h"
#include "toolkit/SceneLog.h"
#include "widgets/Model.h"

using namespace engine;
using engine::physics::PTM_RATIO;

namespace {

// Fills the Box2D world and ties nodes to bodies through user data on both sides. spawnStep asks
// fallBody for a monster or a prop, createBodyForNode gives it a body and puts that into
// m_vecBodies, and syncBodiesToNodes copies body positions back to the nodes. A first contact
// arrives in BeginContact while the world is locked, so disableUpdateBody only marks the node as
// landed and queues or delays the body work. stepWorld frees the queued bodies once the step is
// over. A node's enabled flag doubles as the "still falling" state throughout.
const char* const kTag = "P007";
const SceneLog logMissing(kTag);

constexpr float kRadiansToDegrees = 57.29578f;
constexpr float kDegreesToRadians = 0.017453292f;
// Monsters and props share this one category and a mask with all 16 bits set, so filtering never
// keeps two of them apart.
constexpr uint16_t kCategory = 1;
constexpr uint16_t kMask = 0xFFFF;

struct MonsterRow {
    int trim;
    const char* shape;
};
// Monsters 1 to 10.
constexpr MonsterRow kMonsters[10] = {{60, "small"}, {60, "small"},  {80, "small"},  {80, "small"},
                                      {180, "big"},  {180, "big"},   {180, "big"},   {120, "small"},
                                      {92, "small"}, {92, "small"}};

// Clamps before indexing, so the table is never read out of bounds: 0 gives the row of monster 1,
// and 14 gives that of monster 10.
const MonsterRow& monsterRow(int index) { return kMonsters[std::min(std::max(index, 1), 10) - 1]; }

}  // namespace

int P007::monsterTrim(int index) { return monsterRow(index).trim; }

const char* P007::monsterShape(int index) { return monsterRow(index).shape; }

// Works from the key because a released monster no longer has its index at hand: "monster006"
// gives "big", "monster010" gives "small".
const char* P007::releasedMonsterShape(const std::string& modelKey) {
    for (const char* end : {"5", "6", "7", "8"})
        if (KivUtils::endWith(modelKey, end)) return "big";
    return "small";
}

// The name does double duty in createProp, as skeleton folder and file name and as the shape name
// of the body.
const char* P007::propName(int kind) {
    switch (kind) {
        case PROP_ABSORB: return "absorb";
        case PROP_FAST: return "fast";
        case PROP_MORE: return "more";
        case PROP_BOOM: return "boom";
        case PROP_SPACECRAFT: return "spacecraft";
        default: return "";
    }
}

// ---- links ----

b2Body* P007::bodyOfNode(Node* node) { return node ? static_cast<b2Body*>(node->getUserData()) : nullptr; }

Node* P007::nodeOfBody(b2Body* body) { return body ? static_cast<Node*>(physics::getUserData(body)) : nullptr; }

// Sets both directions at once. Either side may be null, and then the other side's link is
// cleared.
void P007::linkNodeAndBody(Node* node, b2Body* body) {
    if (node) node->setUserData(body);
    if (body) physics::setUserData(body, node);
}

// The tag is stored as a float; adding 0.1 before the cut keeps a value a hair below 3 from
// turning into 2. A node that is no KivBase gives -1, which matches no kind.
int P007::kindOfNode(Node* node) {
    KivBase* base = KivBase::convertToKivBase(node);
    return base ? static_cast<int>(base->getUserTag() + 0.1f) : -1;
}

// ---- world ----

void P007::initBox2dWorld() {
    m_pWorld = new b2World(b2Vec2(0.0f, -10.0f));
    m_pWorld->SetAllowSleeping(true);
    m_pWorld->SetContinuousPhysics(true);
    m_pWorld->SetContactListener(this);

    // The loader is a shared instance, so it is reset before this room's shapes go in. Bodies get
    // their fixtures from it by shape name.
    m_pPhysicsLoader = PhysicsLoader::getInstance();
    m_pPhysicsLoader->reset();
    if (!m_pPhysicsLoader->addShapesWithFile(SHAPES_FILE)) logMissing("initBox2dWorld", SHAPES_FILE);

    b2BodyDef groundDef;
    m_pGroundBody = m_pWorld->CreateBody(&groundDef);
    // Box2D works in metres: at 32 pixels per metre a visible width of 960 becomes 30.
    const float left = visibleOrigin.x / PTM_RATIO;
    const float right = (visibleOrigin.x + visibleSize.width) / PTM_RATIO;
    const float bottom = visibleOrigin.y / PTM_RATIO;
    const float top = (visibleOrigin.y + visibleSize.height) / PTM_RATIO;
    // Left wall, right wall and floor. There is no ceiling, because nodes spawn above the visible
    // top and must fall in. All three edges sit on the ground body, which has no node, so
    // BeginContact treats touching a wall like touching the floor.
    const b2Vec2 edges[3][2] = {{{left, bottom}, {left, top}}, {{right, bottom}, {right, top}},
                                {{left, bottom}, {right, bottom}}};
    for (const auto& edge : edges) {
        b2EdgeShape shape;
        physics::setEdge(shape, edge[0], edge[1]);
        b2FixtureDef fixture;
        fixture.shape = &shape;
        fixture.density = 1.0f;
        m_pGroundBody->CreateFixture(&fixture);
    }
}

b2Body* P007::createBodyForNode(Node* node, std::string shape, _p007prop tag, unsigned short categoryBits,
                                unsigned short maskBits) {
    KivBase* base = KivBase::convertToKivBase(node);
    if (!node || !base || !m_pWorld) return nullptr;
    b2BodyDef def;
    def.type = b2_dynamicBody;
    // Takes the node's own position as a world position, so the node must already be placed in the
    // scene itself and not in a nested parent.
    def.position.Set(node->getPositionX() / PTM_RATIO, node->getPositionY() / PTM_RATIO);
    // Node rotation is clockwise in degrees, Box2D angles are counterclockwise in radians: 30
    // degrees becomes about -0.52. syncBodiesToNodes applies the reverse.
    def.angle = -(node->getRotation() * kDegreesToRadians);
    b2Body* body = m_pWorld->CreateBody(&def);
    if (m_pPhysicsLoader) m_pPhysicsLoader->addFixturesToBody(body, shape, categoryBits, maskBits, 0);
    linkNodeAndBody(node, body);
    base->setUserTag(static_cast<float>(tag));
    // Kept so that replaceWithStaticBody can ask for the same fixtures again after landing.
    base->setUserString(shape);
    // New bodies go to the front, while static replacements are appended, so a walk over the list
    // meets recent fallers before settled monsters.
    m_vecBodies.insert(m_vecBodies.begin(), body);
    return body;
}

Node* P007::createMonster(int index, Node* parent, Vec2 position, bool withBody) {
    char key[16];
    std::snprintf(key, sizeof(key), "monster%03i", index);
    Model* monster = parent ? Model::create(nullptr, key, false, false) : nullptr;
    if (!monster) {
        logMissing("createMonster", key);
        return nullptr;
    }
    monster->setScale(0.5f);
    // The trim shortens the content box the anchor is centred on. With a height of 400 and a trim
    // of 180 the box is 220 high, while the touch area stays 400. A picture lower than its trim
    // ends at height 0.
    const float trim = static_cast<float>(monsterTrim(index));
    const Size size = monster->getContentSize();
    const float height = std::max(size.height - trim, 0.0f);
    monster->setContentSize(Size(size.width, height));
    monster->setAnchorPoint(Vec2(0.5f, 0.5f));
    // The untrimmed size stays tappable.
    monster->setCustomizeTouchRect(Rect(0.0f, 0.0f, size.width, height + trim), true);
    parent->addChild(monster, 1);
    monster->setPosition(position);
    monster->setRotation(static_cast<float>(KivUtils::randomInt(80) - 40));
    // Comes last because the body copies the position and the tilt (-40 to 39 degrees) set just
    // above. Monsters packed into "more" get no body until they are released.
    if (withBody) createBodyForNode(monster, monsterShape(index), PROP_MONSTER, kCategory, kMask);
    return monster;
}

Node* P007::createProp(_p007prop kind, Vec2 position, bool withBody) {
    const std::string name = propName(kind);
    if (name.empty()) return nullptr;
    Node* node = nullptr;
    if (kind == PROP_MORE) {
        node = KivSprite::create(MORE_PICTURE, true);
        if (!node) logMissing("createProp", MORE_PICTURE);
    } else {
        // For "absorb" this gives "game/skeleton/p007/absorb/absorb".
        const std::string path = "game/skeleton/p007/" + name + "/" + name;
        KivSkeletonAnimation* skeleton = KivSkeletonAnimation::createWithFile(path.c_str(), 1.0f);
        if (skeleton) {
            if (!skeleton->playAnimation("aniIdle", true, 0)) logMissing("createProp", path + " aniIdle");
            node = skeleton;
        } else {
            logMissing("createProp", path);
        }
    }
    if (!node) return nullptr;
    addChild(node, 1);

    // "more" is a back picture, three still monsters at layer 1 and a front picture at layer 10,
    // so the monsters appear to sit inside it. They are real Model children, which moreTapped
    // later finds and sets free.
    if (kind == PROP_MORE) {
        const Size size = node->getContentSize();
        for (float e : {-30.0f, 0.0f, 30.0f}) {
            Node* little =
                createMonster(KivUtils::randomInt(10) + 1, node, Vec2(size.width * 0.5f + e, size.height * 0.5f), false);
            if (auto* model = dynamic_cast<Model*>(little)) {
                if (model->skeleton) model->skeleton->stopAllAnimation();
                model->setScale(0.3f);
            }
        }
        if (KivSprite* front = KivSprite::create(MORE_FRONT_PICTURE, true)) {
            front->setPosition(Vec2(size.width * 0.5f, size.height * 0.5f));
            node->addChild(front, 10);
        } else {
            logMissing("createProp", MORE_FRONT_PICTURE);
        }
    }

    node->setPosition(position);
    if (withBody) createBodyForNode(node, name, kind, kCategory, kMask);
    return node;
}

// Draws until the place is far enough from the last spawn. At a visible width of 500 the span is
// 200, so two offsets (0 to 199) can never be 200 apart; once the last x lies in that range, the
// 64th draw is taken. A negative span is raised to 0.
float P007::nextFallX() {
    const float lowest = visibleOrigin.x + SPAWN_SIDE_MARGIN;
    const int span = static_cast<int>(visibleSize.width - 2.0f * SPAWN_SIDE_MARGIN);
    float x = lowest + static_cast<float>(KivUtils::randomInt(std::max(span, 0)));
    for (int draws = 1; std::fabs(x - m_fLastFallX) < SPAWN_MIN_GAP && draws < SPAWN_MAX_DRAWS; ++draws)
        x = lowest + static_cast<float>(KivUtils::randomInt(std::max(span, 0)));
    m_fLastFallX = x;
    return x;
}

Node* P007::fallBody(bool monster) {
    const float x = nextFallX();
    const float y = visibleOrigin.y + visibleSize.height + 150.0f;
    Node* node = nullptr;
    if (monster) {
        node = createMonster(KivUtils::randomInt(10) + 1, this, Vec2(x, y), true);
        if (m_iCurrentProp != PROP_ABSORB) Common::sound.play("P007:005", 0.0f, 0.5f, false, nullptr, 1.0f);
    } else {
        // The spacecraft is the last of the five falling kinds, so drawing from 4 instead of 5
        // leaves it out until enough monsters lie on the ground for it to collect.
        const int choices = countLandedBodies() >= SPACECRAFT_MIN_LANDED ? 5 : 4;
        const auto kind = static_cast<_p007prop>(KivUtils::randomInt(choices));
        if (kind == PROP_SPACECRAFT) Common::sound.play("P007:011", 0.0f, 0.5f, false, nullptr, 1.0f);
        node = createProp(kind, Vec2(x, y), true);
    }
    if (node) attachTouchEvent(node);
    return node;
}

int P007::countLandedBodies() const {
    if (!m_pWorld || m_pWorld->IsLocked()) return 0;
    int count = 0;
    for (b2Body* body : m_vecBodies) {
        KivBase* base = KivBase::convertToKivBase(nodeOfBody(body));
        // A landed monster counts both while its body is still dynamic and after the change to a
        // static one, since its node stays disabled.
        if (base && !base->isEnabled()) ++count;
    }
    return count;
}

// Used for fresh spawns and for monsters released from "more". The tap handler holds a plain
// pointer to the scene, so such nodes must not receive touches after the scene is gone.
void P007::attachTouchEvent(Node* node) {
    KivBase* base = KivBase::convertToKivBase(node);
    if (!base) return;
    base->setMoveAble(true);
    base->noClickMoveEffect();
    base->setOnTouchAble([](Node*, KivTouchEvent*) { return true; });
    // Never follows the finger: the end of the touch is the tap.
    base->setOnWillMoveTo([](Node*, KivTouchEvent*) { return false; });
    base->setOnTouchEnded([this](Node* n, KivTouchEvent* event) { bodyClicked(n, event); });
}

// Destroys at once and does not test for a locked world, so code reached from a contact callback
// must use queueBodyToDestroy instead. Taking the body out of both lists keeps a later flush from
// destroying it twice.
void P007::destoryBody(b2Body* body) {
    if (!body || !m_pWorld) return;
    bool known = false;
    auto live = std::find(m_vecBodies.begin(), m_vecBodies.end(), body);
    if (live != m_vecBodies.end()) {
        m_vecBodies.erase(live);
        known = true;
    }
    auto queued = std::find(m_vecBodiesToDestroy.begin(), m_vecBodiesToDestroy.end(), body);
    if (queued != m_vecBodiesToDestroy.end()) {
        m_vecBodiesToDestroy.erase(queued);
        known = true;
    }
    // A body already destroyed (or never ours) must not reach the world again.
    if (!known) {
        Log::print(LOG_WARN, kTag, "%s: %s", "destoryBody", "unknown body");
        return;
    }
    Node* node = nodeOfBody(body);
    // The link is cleared only if it still points to this body; the node may have been given
    // another one.
    if (node && bodyOfNode(node) == body) node->setUserData(nullptr);
    m_pWorld->DestroyBody(body);
}

void P007::BeginContact(b2Contact* contact) {
    b2Body* a = contact->GetFixtureA()->GetBody();
    b2Body* b = contact->GetFixtureB()->GetBody();
    Node* nodeA = nodeOfBody(a);
    Node* nodeB = nodeOfBody(b);
    if (!nodeA && !nodeB) return;
    // Exactly one side has a node, as when something meets a wall or the floor: that one has
    // landed.
    if (!nodeA || !nodeB) {
        disableUpdateBody(nodeA ? a : b);
        return;
    }
    KivBase* baseA = KivBase::convertToKivBase(nodeA);
    KivBase* baseB = KivBase::convertToKivBase(nodeB);
    // Two falling nodes touching keep falling.
    if (baseA && baseB && baseA->isEnabled() && baseB->isEnabled()) return;
    // At least one of the two has landed already. disableUpdateBody ignores it, so only the one
    // still falling changes.
    disableUpdateBody(a);
    disableUpdateBody(b);
}

void P007::disableUpdateBody(b2Body* body) {
    Node* node = nodeOfBody(body);
    KivBase* base = KivBase::convertToKivBase(node);
    // Makes landing happen once: later contacts of the same body stop here, so the sound,
    // animation and timer do not start again.
    if (!node || !base || !base->isEnabled()) return;
    base->setEnabled(false, true);
    const int kind = kindOfNode(node);
    if (kind == PROP_MONSTER) {
        if (auto* model = dynamic_cast<Model*>(node)) {
            if (!model->playAnimation("aniChange", false, 0)) logMissing("disableUpdateBody", model->modelKey + " aniChange");
        }
        Common::sound.play("P007:007");
        // Until then the body stays dynamic, so the heap can settle. The action runs on the node
        // and ends with it, which is why the plain node pointer can be captured.
        HuxUtils::delayExecuteWithNode(node, LANDED_TO_STATIC_SECONDS,
                                       CallFunc::create([this, node]() { replaceWithStaticBody(node); }));
        return;
    }
    // Ends the sound that fallBody started for this prop.
    if (kind == PROP_SPACECRAFT) stopSoundKey("P007:011");
    Common::sound.play("P007:017");
    // The world is locked during a contact, so the body and its node go only in the flush after
    // the step.
    queueBodyToDestroy(body);
    if (ParticleSystem* particle = HuxUtils::playParticle("click.plist", this, HuxUtils::ORDER_PARTICLE_Z))
        particle->setPosition(convertToNodeSpace(base->getPositionWorld()));
}

void P007::replaceWithStaticBody(Node* node) {
    b2Body* body = bodyOfNode(node);
    KivBase* base = KivBase::convertToKivBase(node);
    // The body may have been taken meanwhile (collected, destroyed).
    if (!body || !base || !m_pWorld || m_pWorld->IsLocked()) return;
    // Read before destoryBody, which frees the body.
    const b2Vec2 position = body->GetPosition();
    const float angle = body->GetAngle();
    destoryBody(body);
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position = position;
    def.angle = angle;
    b2Body* landed = m_pWorld->CreateBody(&def);
    if (m_pPhysicsLoader) m_pPhysicsLoader->addFixturesToBody(landed, base->getUserString(), kCategory, kMask, 0);
    linkNodeAndBody(node, landed);
    m_vecBodies.push_back(landed);
}

// Clears the link from node to body but leaves the one from body to node. The flush follows the
// latter to remove the node too; a caller that wants the node to live on must clear it as well.
void P007::queueBodyToDestroy(b2Body* body) {
    if (!body) return;
    Node* node = nodeOfBody(body);
    if (node && bodyOfNode(node) == body) node->setUserData(nullptr);
    if (std::find(m_vecBodiesToDestroy.begin(), m_vecBodiesToDestroy.end(), body) == m_vecBodiesToDestroy.end())
        m_vecBodiesToDestroy.push_back(body);
}

void P007::stepWorld(float dt) {
    if (!m_pWorld) return;
    physics::step(m_pWorld, dt, 3, 3);
    flushBodiesToDestroy();
}

void P007::flushBodiesToDestroy() {
    if (!m_pWorld || m_vecBodiesToDestroy.empty() || m_pWorld->IsLocked()) return;
    std::vector<b2Body*> bodies;
    // Works on a local list because destoryBody erases from the member list. Bodies queued while
    // nodes are being removed wait for the next flush.
    bodies.swap(m_vecBodiesToDestroy);
    for (b2Body* body : bodies) {
        // Unlinked first: removing the node may free it.
        Node* node = nodeOfBody(body);
        physics::setUserData(body, nullptr);
        if (node) {
            if (bodyOfNode(node) == body) node->setUserData(nullptr);
            node->removeFromParent();
        }
        destoryBody(body);
    }
}

// Spawns at most one node a call, and a due prop goes first; the monster timer is left as it is,
// so its monster follows on a later call. While a timed effect runs, no prop falls.
void P007::spawnStep() {
    if (m_fPropTime <= 0.0f && m_iCurrentProp == PROP_MONSTER) {
        m_fPropTime = PROP_INTERVAL;
        fallBody(false);
    } else if (m_fFallTime >= m_fFallInterval) {
        m_fFallTime = 0.0f;
        fallBody(true);
    }
}

void P007::syncBodiesToNodes() {
    for (b2Body* body : m_vecBodies) {
        Node* node = nodeOfBody(body);
        // Bodies whose node has been cut loose, such as those pulled by "absorb", are passed over,
        // so the flight action alone moves the node.
        if (!node) continue;
        const b2Vec2 p = body->GetPosition();
        const Vec2 world(p.x * PTM_RATIO, p.y * PTM_RATIO);
        Node* parent = node->getParent();
        node->setPosition(parent ? parent->convertToNodeSpace(world) : world);
        node->setRotation(-(body->GetAngle() * kRadiansToDegrees));
    }
}
