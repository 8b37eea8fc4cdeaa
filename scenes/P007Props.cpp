// P007: taps on falling nodes and the prop effects.
#include <vector>

#include "app/Common.h"
#include "engine/2d/Node.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/actions/Actions.h"
#include "engine/base/Ref.h"
#include "framework/bridge/ConParam.h"
#include "framework/bridge/KivUtils.h"
#include "engine/skeleton/Animation.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "scenes/P007.h"
#include "toolkit/HuxUtils.h"
#include "widgets/Model.h"

using namespace engine;

namespace {

// Handles taps on falling nodes and the effects that follow. bodyClicked disables the node, then
// passes it to the handler for its kind. "absorb" and "fast" record themselves in m_iCurrentProp,
// m_pCurrentProp and m_fPropEffectTime, and propEffectStep reads these to run the effect and to
// restore normal spawning at its end. "more" and "boom" finish within the tap, while the
// spacecraft ends through its own action sequence. Points go through scoreAdd1, at once for a
// tapped monster and after the flight for a pulled or collected node.
void playParticleAt(const char* name, Node* scene, const Vec2& world) {
    if (ParticleSystem* particle = HuxUtils::playParticle(name, scene, HuxUtils::ORDER_PARTICLE_Z))
        particle->setPosition(scene->convertToNodeSpace(world));
}

}  // namespace

void P007::stopSoundKey(const std::string& key) { Common::sound.stop(key); }

void P007::bodyClicked(Node* node, KivTouchEvent*) {
    KivBase* base = KivBase::convertToKivBase(node);
    // Disabled: tapped before, landed, or taken by a pull or a collection (its body is gone or queued).
    if (!base || !base->isEnabled()) return;
    // Done before anything else, so a second touch ending on the same node cannot score or trigger
    // the prop again.
    base->setEnabled(false, false);
    const int kind = kindOfNode(node);
    b2Body* body = bodyOfNode(node);
    if (kind < PROP_ABSORB || kind > PROP_MONSTER || !body) return;
    // Read now, because some handlers take the node out of the scene.
    const Vec2 world = base->getPositionWorld();
    switch (kind) {
        case PROP_MONSTER: monsterTapped(node, body, world); break;
        case PROP_ABSORB: absorbTapped(node, body, world); break;
        case PROP_FAST: fastTapped(node, body, world); break;
        case PROP_MORE: moreTapped(node, body, world); break;
        case PROP_BOOM: boomTapped(node, body, world); break;
        case PROP_SPACECRAFT: spacecraftTapped(node, body, world); break;
        default: break;
    }
}

void P007::monsterTapped(Node* node, b2Body* body, const Vec2& world) {
    playParticleAt("icon.plist", this, world);
    playParticleAt("head.plist", this, world);
    Common::sound.play("P007:006");
    Common::sound.play("Common:043");
    // The node is removed while its own touch callback is still running; the guard holds it until
    // this method returns.
    RefGuard keep(node);
    // Looked up first, since the body's link is gone once destoryBody has freed it.
    Node* owner = nodeOfBody(body);
    destoryBody(body);
    if (owner) owner->removeFromParent();
    scoreAdd1();
}

void P007::absorbTapped(Node* node, b2Body* body, const Vec2&) {
    KivSkeletonAnimation* skeleton = dynamic_cast<KivSkeletonAnimation*>(node);
    m_pCurrentProp = node;
    m_iCurrentProp = PROP_ABSORB;
    // The node stays in the scene for the whole effect. Without a body nothing pulls it down, so
    // it hangs where it was tapped and serves as the target of the pull.
    m_fPropEffectTime = ABSORB_SECONDS;
    node->setUserData(nullptr);
    if (skeleton) {
        skeleton->playAnimation("aniBoom01", false, 0);
        const auto* boom = skeleton->getAnimation("aniBoom01");
        // Starts the looping part when the opening one ends, or at once if its length cannot be
        // found.
        skeleton->addAnimation("aniBoom02", true, 0, boom ? boom->getDuration() : 0.0f);
    }
    Common::sound.play("P007:018");
    destoryBody(body);
}

void P007::fastTapped(Node* node, b2Body* body, const Vec2& world) {
    KivSkeletonAnimation* skeleton = dynamic_cast<KivSkeletonAnimation*>(node);
    m_iCurrentProp = PROP_FAST;
    m_pCurrentProp = node;
    // Drops the spawn interval from 1.5 to 0.4 seconds, so the 5 seconds bring about a dozen
    // monsters instead of three. propEffectStep sets it back.
    m_fFallInterval = FAST_FALL_INTERVAL;
    m_fPropEffectTime = FAST_SECONDS;
    playParticleAt("click.plist", this, world);
    HuxUtils::playParticle("fast.plist", this, HuxUtils::ORDER_PARTICLE_Z);
    Common::sound.play("P007:010");
    HuxUtils::playVoice("P007:015", 0, 0);
    node->setUserData(nullptr);
    if (skeleton) skeleton->playAnimation("aniBoom", true, 0);
    destoryBody(body);
}

void P007::moreTapped(Node* node, b2Body* body, const Vec2&) {
    Common::sound.play("P007:012");
    m_pCurrentProp = node;
    RefGuard keep(node);
    // A copy: the little monsters leave the node one by one.
    const Vector<Node*> children = node->getChildren();
    // Counts only the monsters, not the front picture, so that the launch speeds below come out as
    // -6, 0 and 6.
    int i = -1;
    for (Node* child : children) {
        auto* little = dynamic_cast<Model*>(child);
        if (!little) continue;
        ++i;
        attachTouchEvent(little);
        const char* shape = releasedMonsterShape(little->modelKey);
        // Must come before createBodyForNode, which reads the node's position as one in the scene.
        HuxUtils::reorderNodeToOtherParent(little, this, 1);
        little->setScale(0.5f);
        if (b2Body* released = createBodyForNode(little, shape, PROP_MONSTER, 1, 0xFFFF)) {
            // Launches them as a quick fountain. With gravity at 8 times 10, an upward speed of 20
            // is used up after 0.25 seconds and 2.5 metres, or 80 pixels, and then they drop fast.
            released->SetGravityScale(8.0f);
            released->SetLinearVelocity(b2Vec2(-6.0f + 6.0f * static_cast<float>(i), 20.0f));
        }
    }
    destoryBody(body);
    node->removeFromParent();
    m_pCurrentProp = nullptr;
}

void P007::boomTapped(Node* node, b2Body* body, const Vec2&) {
    Common::sound.play("P007:013");
    // The next prop waits 7 seconds instead of the usual 5. m_iCurrentProp stays unchanged, so
    // monsters keep falling at the current pace.
    m_fPropTime = BOOM_PROP_INTERVAL;
    HuxUtils::playParticle("p007boom.plist", this, HuxUtils::ORDER_PARTICLE_Z);
    m_pCurrentProp = node;
    RefGuard keep(node);
    destoryBody(body);
    node->removeFromParent();
    m_pCurrentProp = nullptr;
}

void P007::spacecraftTapped(Node* node, b2Body* body, const Vec2& world) {
    m_pCurrentProp = node;
    // Destroyed before the list is copied: the craft's node is already disabled and would
    // otherwise count as landed and be collected itself.
    destoryBody(body);
    HuxUtils::playVoice("P007:016", 0, 0);
    int collected = 0;
    const std::vector<b2Body*> bodies = m_vecBodies;
    for (b2Body* landed : bodies) {
        if (collected >= SPACECRAFT_MAX_COLLECT) break;
        Node* monster = nodeOfBody(landed);
        KivBase* monsterBase = KivBase::convertToKivBase(monster);
        // An enabled node is still falling and is left alone.
        if (!monster || !monsterBase || monsterBase->isEnabled() || m_pWorld->IsLocked()) continue;
        ++collected;
        // Also cancels a pending change to a static body.
        monster->stopAllActions();
        // The order matters. Queueing needs the body's link to find the node and clear its side;
        // the next line then clears the body's side, so that the flush destroys the body but
        // leaves the node to finish its flight.
        queueBodyToDestroy(landed);
        physics::setUserData(landed, nullptr);
        HuxUtils::reorderNodeToOtherParent(monster, this, 2);
        const Vec2 target = monster->getParent()->convertToNodeSpace(world) - Vec2(0.0f, 30.0f);
        monster->runAction(Sequence::create(
            Spawn::create(MoveTo::create(1.0f, target), FadeTo::create(1.0f, 0), ScaleTo::create(1.0f, 0.3f),
                          nullptr),
            CallFunc::create([this]() { scoreAdd1(); }), RemoveSelf::create(), nullptr));
    }
    // Leaves by the nearer side, 200 pixels past the edge: on a 960 wide window a craft tapped at
    // x 300 goes left.
    const float exitX = world.x < winSize.width * 0.5f ? visibleOrigin.x - 200.0f
                                                         : visibleOrigin.x + visibleSize.width + 200.0f;
    Node* parent = node->getParent();
    const Vec2 exit = parent ? parent->convertToNodeSpace(Vec2(exitX, world.y)) : Vec2(exitX, world.y);
    // The wait of 1.2 seconds outlasts the 1 second flights, so the craft leaves after the
    // monsters have arrived.
    node->runAction(Sequence::create(DelayTime::create(1.2f), MoveTo::create(0.4f, Vec2(exit.x, node->getPositionY())),
                                     CallFunc::create([this]() {
                                         m_fPropTime = PROP_INTERVAL;
                                         if (m_pCurrentProp) m_pCurrentProp->removeFromParent();
                                         m_pCurrentProp = nullptr;
                                     }),
                                     nullptr));
}

void P007::propEffectStep() {
    // Ends "fast": the prop leaves, and both spawn timings return to normal. Setting
    // m_iCurrentProp back to PROP_MONSTER is what lets spawnStep drop props again.
    if (m_fPropEffectTime <= 0.0f && m_iCurrentProp == PROP_FAST) {
        if (m_pCurrentProp) m_pCurrentProp->removeFromParent();
        m_pCurrentProp = nullptr;
        m_iCurrentProp = PROP_MONSTER;
        m_fFallInterval = FALL_INTERVAL;
        m_fPropTime = PROP_INTERVAL;
        stopSoundKey("P007:010");
    }

    // A pull takes 0.4 seconds, so none starts later than that before the end. One begun with 0.5
    // seconds left arrives with 0.1 to spare.
    if (m_iCurrentProp == PROP_ABSORB && m_fPropEffectTime > 0.4f && m_pCurrentProp) {
        KivBase* absorbBase = KivBase::convertToKivBase(m_pCurrentProp);
        const Vec2 absorbWorld =
            absorbBase ? absorbBase->getPositionWorld() : m_pCurrentProp->convertToWorldSpaceAR(Vec2::ZERO);
        const std::vector<b2Body*> bodies = m_vecBodies;
        for (b2Body* body : bodies) {
            Node* node = nodeOfBody(body);
            KivBase* base = KivBase::convertToKivBase(node);
            // Takes whatever is still falling, props included, and each gives a point. Disabling
            // the node keeps the next call from pulling it again and blocks taps on it.
            if (!node || !base || !base->isEnabled()) continue;
            base->setEnabled(false, true);
            // Both links are cut here, so the flush frees only the body and RemoveSelf takes the
            // node away after its flight.
            physics::setUserData(body, nullptr);
            if (bodyOfNode(node) == body) node->setUserData(nullptr);
            queueBodyToDestroy(body);
            Node* parent = node->getParent();
            const Vec2 target = parent ? parent->convertToNodeSpace(absorbWorld) : absorbWorld;
            // The position is captured by value, so the particle does not depend on the absorb
            // node at arrival.
            node->runAction(Sequence::create(MoveTo::create(0.4f, target), CallFunc::create([this, absorbWorld]() {
                                                 scoreAdd1();
                                                 Common::sound.play("P007:009");
                                                 playParticleAt("click.plist", this, absorbWorld);
                                             }),
                                             RemoveSelf::create(), nullptr));
        }
    }

    if (m_iCurrentProp == PROP_ABSORB && m_fPropEffectTime <= 0.0f) {
        m_iCurrentProp = PROP_MONSTER;
        m_fFallInterval = FALL_INTERVAL;
        m_fPropTime = PROP_INTERVAL;
        // The slot is emptied now, while the node lives on for its closing animation, so a prop
        // tapped meanwhile can take m_pCurrentProp.
        Node* absorb = m_pCurrentProp;
        m_pCurrentProp = nullptr;
        if (absorb) {
            absorb->stopAllActions();
            float seconds = 0.0f;
            if (auto* skeleton = dynamic_cast<KivSkeletonAnimation*>(absorb)) {
                skeleton->playAnimation("aniBoom03", false, 0);
                if (const auto* boom = skeleton->getAnimation("aniBoom03")) seconds = boom->getDuration();
            }
            Common::sound.play("P007:019", 0.0f, 0.3f, false, nullptr, 1.0f);
            // With no closing animation the delay is 0 and the node goes almost at once. Its
            // position is read before the removal, while it still has a parent.
            absorb->runAction(Sequence::create(DelayTime::create(seconds), CallFunc::create([this, absorb]() {
                                                   Common::sound.play("Common:014");
                                                   playParticleAt("magic.plist", this,
                                                                  absorb->convertToWorldSpaceAR(Vec2::ZERO));
                                                   absorb->removeFromParent();
                                               }),
                                               nullptr));
        }
    }
}
