// The link game's decoration waves: making and placing them, their flights, the
// rings of the wand streak and the collection into the pot.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/Common.h"
#include "engine/2d/Label.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Touch.h"
#include "framework/bridge/KivUtils.h"
#include "framework/graphics/PolygonShape.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivSprite.h"
#include "scenes/P012_005.h"
#include "scenes/P012_006.h"
#include "toolkit/HuxUtils.h"
#include "toolkit/SceneHelpers.h"
#include "toolkit/SceneLog.h"

using namespace engine;

namespace {

const SceneLog logMissing("P012_006");

std::string kindName(const char* stem, int kind) { return stem + std::to_string(kind); }

std::string shapeName(int kind) { return SceneHelpers::numbered("%03d", kind); }

}  // namespace

// A null node gives 0, which is no valid kind and is refused by addCollected.
int P012_006::kindOf(Node* deco) { return deco ? deco->getTag() : 0; }

// The user tag is a float holding 0 or 1. Adding 0.1 before the cast keeps a value slightly below
// 1 from being cut to 0.
bool P012_006::isRinged(KivSprite* deco) { return deco && static_cast<int>(deco->getUserTag() + 0.1f) == 1; }

// Rings and particles are found again by stem and kind, such as "outline5" for kind 5. This works
// because the names are set with the same kindName, and it needs each kind to occur once in a
// wave.
Node* P012_006::namedChild(Node* parent, const char* stem, int kind) const {
    return parent ? parent->getChildByName(kindName(stem, kind)) : nullptr;
}

// Makes a sprite part of the wave. Its tag must already hold the kind, because the outline's name
// comes from it: kind 7 binds shape "007". The reference taken here is given back by
// removeDecoData or the destructor.
void P012_006::creatBoxDeco(KivSprite* deco) {
    if (deco == nullptr) return;
    if (PolygonShape* shapes = PolygonShape::getInstance()) {
        shapes->bindShapeToSprite(shapeName(kindOf(deco)), deco);
        // The shape node is shared by the whole wave, so it is mounted with the first decoration
        // only.
        if (shapes->getParent() == nullptr) shapes->mountNode(this, true, false);
    }
    deco->setUserTag(0);
    deco->retain();
    m_vecDecorations.push_back(deco);
}

// Takes the tutorial wave from the layout instead of creating sprites. These decorations get no
// flight, so they stay in place until they are collected.
void P012_006::initSceneDeco() {
    if (Node* outline = sceneJson->getSubNode("outline")) outline->setVisible(false);
    Node* layer = sceneJson->getSubNode("decolayer");
    if (layer == nullptr) {
        logMissing("initSceneDeco", "decolayer");
        return;
    }
    for (Node* child : layer->getChildren()) {
        auto* deco = dynamic_cast<KivSprite*>(child);
        const char* key = deco ? sceneJson->getSubKeyByNode(deco) : nullptr;
        if (key == nullptr) continue;
        // The layout key is the kind in digits, so key "5" gives tag 5. Children without a key or
        // of another type are skipped.
        deco->setTag(std::atoi(key));
        creatBoxDeco(deco);
    }
}

// Builds the next random wave, once the previous one has left or at the start when there is no
// tutorial. Positions are set before the flights, which return to the saved places.
void P012_006::initRandDeco() {
    // Each wave starts its ring sounds from the first one again.
    m_iOutlineSoundIndex = -1;
    if (sceneJson == nullptr) return;
    for (const char* name : {"outline", "decolayer"})
        if (Node* node = sceneJson->getSubNode(name)) node->setVisible(false);
    // Decorations still landing after the countdown has ended must not bring up a new wave.
    if (m_bGameOver) return;
    const std::vector<int> kinds = HuxUtils::getShuffleVector(1, DECO_KINDS);
    // Gives 4 to 7 decorations, so even the largest wave has a ring sound for each. A picture that
    // can't be loaded just leaves the wave smaller.
    const int count = std::rand() % 4 + 4;
    for (int n = 0; n < count && n < static_cast<int>(kinds.size()); ++n) {
        const std::string file = SceneHelpers::numbered(DECO_PICTURE, kinds[static_cast<size_t>(n)]);
        KivSprite* deco = KivSprite::create(file, true);
        if (deco == nullptr) {
            logMissing("initRandDeco", file);
            continue;
        }
        deco->setTag(kinds[static_cast<size_t>(n)]);
        sceneJson->addChild(deco, DECO_Z + n);
        creatBoxDeco(deco);
    }
    setRandDecoFirstPos();
    setRandDecoAnimation();
}

void P012_006::setRandDecoFirstPos() {
    if (m_vecDecorations.empty()) return;
    Node* band = sceneJson->getSubNode("movelayer");
    // Fallback for a layout without the band: the middle of the visible area.
    float middle = visibleOrigin.x + visibleSize.width / 2;
    if (KivBase* base = KivBase::convertToKivBase(band))
        middle = band->getPositionX() + base->getContentScaleSize().width / 2;
    else
        logMissing("setRandDecoFirstPos", "movelayer");
    std::vector<float> widths;
    for (KivSprite* deco : m_vecDecorations) widths.push_back(deco->getContentScaleSize().width);
    const std::vector<float> xs = rowCentres(middle, widths);
    for (size_t i = 0; i < m_vecDecorations.size(); ++i) {
        KivSprite* deco = m_vecDecorations[i];
        // Starts below the lower edge: a picture 80 high is placed at y -80. That is under
        // TOUCH_FLOOR, so it can't be ringed before it has risen.
        deco->setPosition(Vec2(xs[i], -deco->getContentScaleSize().height));
        // The flight's second half comes back to this position.
        deco->saveCurrentPosition();
    }
}

// Each decoration spins without end while a separate action carries it up and back in 3.4 s. The
// two are kept apart so that collecting can stop the flight and leave the spin running.
void P012_006::setRandDecoAnimation() {
    const int n = static_cast<int>(m_vecDecorations.size());
    for (int i = 0; i < n; ++i) {
        KivSprite* deco = m_vecDecorations[static_cast<size_t>(i)];
        deco->runAction(RepeatForever::create(RotateBy::create(0.6f, -100.0f)));
        float delay = 0.0f;
        // The draw is repeated for each decoration, so a wave may have several late starters or
        // none. A late one waits about 0.10 to 0.13 s.
        if (KivUtils::randomInt(n) == i) delay = 0.05f + Random::randomReal(0.05f, 0.08f);
        const Vec2 saved = deco->getSavedPosition();
        // The peak lies up to 40 to either side of the start and between y 490 and 600.
        const Vec2 target(saved.x + static_cast<float>(Random::randomInt(-40, 40)),
                          480.0f + static_cast<float>(Random::randomInt(10, 120)));
        // The launch sound belongs to the wave, not to the single decoration, so only the first
        // one plays it.
        const bool first = i == 0;
        auto* start = CallFunc::create([this, first]() {
            if (first) HuxUtils::delayExecuteWithNode(this, 0.3f, CallFunc::create([]() { Common::sound.play("P012:020"); }));
        });
        auto* over = CallFunc::create([this, deco]() { flightOver(deco); });
        auto* flight = Sequence::create(DelayTime::create(delay), start,
                                        EaseSineInOut::create(MoveTo::create(1.7f, target)),
                                        EaseSineInOut::create(MoveTo::create(1.7f, saved)), over);
        // The kind is part of the tag, for example 13005 for kind 5, so decoFinishAnimation can
        // stop exactly this action.
        flight->setTag(FLIGHT_TAG + kindOf(deco));
        deco->runAction(flight);
    }
}

// The decoration leaves in the next frame, not inside its own action's step.
void P012_006::flightOver(KivSprite* deco) {
    // Hidden at once, so onTouchDeco passes over it in the frame before it is removed.
    deco->setVisible(false);
    HuxUtils::delayExecuteWithNode(this, 0.0f, CallFunc::create([this, deco]() {
        // The decoration may have left the list meanwhile. The pointer is only compared here and
        // not followed, as the object could be gone.
        if (std::find(m_vecDecorations.begin(), m_vecDecorations.end(), deco) == m_vecDecorations.end()) return;
        removeDecoData(deco);
        // Whichever decoration leaves last starts the next wave. Those that come down by
        // themselves are not counted, ringed or not.
        if (m_vecDecorations.empty()) initRandDeco();
    }));
}

void P012_006::onTouchDeco(Touch* touch, Event*) {
    if (touch == nullptr || m_bGameOver) return;
    const Vec2 p = touch->getLocation();
    PolygonShape* shapes = PolygonShape::getInstance();
    if (shapes == nullptr) return;
    // Loops over a copy, so a change to the member list by the calls below can't upset the
    // iteration.
    const std::vector<KivSprite*> list = m_vecDecorations;
    for (KivSprite* deco : list) {
        if (m_bGameOver) return;
        if (isRinged(deco) || !deco->isVisible()) continue;
        if (deco->getPositionY() <= TOUCH_FLOOR || !shapes->isPointInPolygon(p, deco)) continue;
        // Must be set before touchIsDecoAll, which would otherwise still find this one without a
        // ring.
        deco->setUserTag(1);
        creatOutLine(deco);
        // With the last one ringed, the collection starts at once and doesn't wait for the finger
        // to lift.
        if (touchIsDecoAll()) {
            outLineFadeOutAnimation();
            decoFinishAnimation();
        }
        if (ParticleSystem* icon = HuxUtils::playParticle("particles/icon.plist", deco, PARTICLE_Z))
            icon->setName(kindName("icon", kindOf(deco)));
    }
}

// Puts a turning ring around the decoration and plays the wave's next ring sound. If the picture
// is missing, the decoration still counts as ringed and is collected, just without ring and sound.
void P012_006::creatOutLine(KivSprite* deco) {
    KivSprite* ring = KivSprite::create(RING_PICTURE, true);
    if (ring == nullptr) {
        logMissing("creatOutLine", RING_PICTURE);
        return;
    }
    ring->setAnchorPoint(Vec2(0.5f, 0.5f));
    const Size box = deco->getBoundingBox().size;
    // The ring is centred on the decoration while it is its child, and only then moved to the
    // layout, where namedChild looks for it.
    ring->setPosition(Vec2(box.width / 2, box.height / 2));
    ring->setScale(0.4f);
    deco->addChild(ring);
    Node* outline = sceneJson->getSubNode("outline");
    HuxUtils::reorderNodeToOtherParent(ring, sceneJson, outline ? outline->getLocalZOrder() : DECO_Z + 20);
    ring->setName(kindName("outline", kindOf(deco)));
    ring->runAction(RepeatForever::create(RotateBy::create(0.1f, 10.0f)));
    ring->followNode(deco, Vec2(0, 0), false, false);
    // Raised before use: the index rests at -1, so the first ring plays entry 0.
    ++m_iOutlineSoundIndex;
    Common::sound.play(ringSoundOf(m_iOutlineSoundIndex));
}

// An empty list gives false, so a wave that is already gone can't count as completely ringed.
bool P012_006::touchIsDecoAll() {
    bool any = false;
    for (KivSprite* deco : m_vecDecorations) {
        if (deco == nullptr) continue;
        if (!isRinged(deco)) return false;
        any = true;
    }
    return any;
}

// Lets the rings of the decorations about to be collected grow and fade, and swaps their icon
// particle for the flight's. A second call passes over those already handled, because their rings
// no longer have a name.
void P012_006::outLineFadeOutAnimation() {
    for (KivSprite* deco : m_vecDecorations) {
        if (!isRinged(deco) || deco->getPositionY() <= TOUCH_FLOOR) continue;
        auto* ring = dynamic_cast<KivSprite*>(namedChild(sceneJson, "outline", kindOf(deco)));
        if (ring == nullptr) continue;
        // The ring stays where it is while the decoration flies off.
        ring->followNode(nullptr, Vec2(0, 0), false, false);
        // Also keeps removeDecoData from cutting the fade short if the decoration is removed
        // first.
        ring->setName("");
        ring->runAction(Sequence::create(
            Spawn::create(ScaleTo::create(0.5f, ring->getScale() * 2), FadeOut::create(0.5f)), RemoveSelf::create()));
        if (auto* icon = dynamic_cast<ParticleSystem*>(namedChild(deco, "icon", kindOf(deco)))) icon->stopSystem();
        if (ParticleSystem* walk = HuxUtils::playParticle("particles/wandwalk.plist", deco, PARTICLE_Z))
            walk->setName(kindName("wandwalk", kindOf(deco)));
    }
}

// Sends each ringed decoration in a curve over the pot and lets it drop in. It can be called twice
// for one gesture, when the last ring closes and when the finger lifts, so decorations already on
// their way are left out.
void P012_006::decoFinishAnimation() {
    Node* pot = sceneJson->getSubNode("pot_f");
    KivBase* potBase = KivBase::convertToKivBase(pot);
    if (potBase == nullptr) {
        logMissing("decoFinishAnimation", "pot_f");
        return;
    }
    const Vec2 p = potBase->getPositionInNode(sceneJson);
    for (KivSprite* deco : m_vecDecorations) {
        const int k = kindOf(deco);
        const float x = deco->getPositionX();
        const float y = deco->getPositionY();
        // At least 1.5, which puts the curve's middle point above both the decoration and the pot.
        // With the pot at y 120, a decoration at 300 and a factor of 1.5 it is 120 + 180 * 1.5 =
        // 390.
        const float f = 1.5f + 0.5f * static_cast<float>(std::rand()) / 2147483648.0f;
        // A low start gets another 100, since the height difference alone may give too flat a
        // curve: from y 80 to a pot at 120 it would be just 140, and so becomes 240.
        const float e = y < 100 ? 100.0f : 0.0f;
        BezierConfig curve;
        curve.controlPoint_1 = Vec2(x, y);
        curve.controlPoint_2 = Vec2(x + 50 + static_cast<float>(KivUtils::randomInt(100)),
                                    std::min(p.y, y) + std::fabs(p.y - y) * f + e);
        // The curve ends 150 above the pot; the short MoveBy below makes up that distance as the
        // final drop.
        curve.endPosition = Vec2(p.x + static_cast<float>(Random::randomInt(-30, 30)), p.y + 150);
        // Between 0.55 and 0.75 s, so decorations collected together don't land at the same
        // moment.
        const float u = 0.5f + 0.05f * static_cast<float>(Random::randomInt(1, 5));
        const float turn = 72.0f * static_cast<float>(Random::randomInt(-8, 8));
        if (!isRinged(deco) || deco->getActionByTag(COLLECT_TAG + k) || y <= TOUCH_FLOOR || m_bGameOver) continue;
        // If the flight went on, it would pull against the curve, and its end would remove the
        // decoration uncounted.
        deco->stopActionByTag(FLIGHT_TAG + k);
        auto* front = CallFunc::create([this, deco]() {
            // Lifts it above the decoration added last, so it passes in front of the others.
            if (!m_vecDecorations.empty() && m_vecDecorations.back())
                deco->setLocalZOrder(m_vecDecorations.back()->getLocalZOrder() + 1);
        });
        auto* land = CallFunc::create([this, deco]() { landed(deco); });
        auto* collect = Sequence::create(
            front,
            Spawn::create(EaseSineIn::create(BezierTo::create(u, curve)), RotateBy::create(u, turn),
                          ScaleTo::create(u, 0.7f)),
            EaseSineInOut::create(MoveBy::create(0.1f, Vec2(0, -150))), FadeOut::create(0.0f), land);
        collect->setTag(COLLECT_TAG + k);
        deco->runAction(collect);
        // Timed for the end of the drop. Several landing close together share one sound, because
        // it isn't started again while it plays.
        HuxUtils::delayExecuteWithNode(this, u + 0.1f, CallFunc::create([]() {
                                           if (!Common::sound.isPlaying("P012:022")) Common::sound.play("P012:022");
                                       }));
    }
}

// Counted now; the decoration leaves in the next frame, not inside its own action's step.
void P012_006::landed(KivSprite* deco) {
    saveDecoNum(deco);
    deco->setVisible(false);
    if (auto* walk = dynamic_cast<ParticleSystem*>(namedChild(deco, "wandwalk", kindOf(deco)))) walk->stopSystem();
    if (Node* pot = sceneJson->getSubNode("pot_f")) {
        if (ParticleSystem* burst = HuxUtils::playParticle("particles/deco003.plist", pot, PARTICLE_Z))
            burst->setPositionY(burst->getPositionY() - 50);
    }
    // When the last one has left, the next wave starts. After the tutorial wave the flag is
    // cleared first, so later touches follow the normal rules and later visits skip the tutorial,
    // and the countdown begins.
    HuxUtils::delayExecuteWithNode(this, 0.0f, CallFunc::create([this, deco]() {
        if (std::find(m_vecDecorations.begin(), m_vecDecorations.end(), deco) == m_vecDecorations.end()) return;
        removeDecoData(deco);
        if (!m_vecDecorations.empty()) return;
        if (s_bShowNoviceTips) {
            s_bShowNoviceTips = false;
            timeAnimation();
        }
        initRandDeco();
    }));
}

// Keeps two totals: the count per kind, which the plating step uses, and the sum shown on screen.
// Without the label the first is still raised.
void P012_006::saveDecoNum(KivSprite* deco) {
    addCollected(P012_005::s_vecTagData, kindOf(deco));
    Label* count = sceneJson->getSubLabel("count");
    if (count == nullptr) {
        logMissing("saveDecoNum", "count");
        return;
    }
    count->setVisible(true);
    char text[16];
    // The label's own text serves as the running sum, so "9" becomes "10".
    std::snprintf(text, sizeof text, "%d", std::atoi(count->getString().c_str()) + 1);
    count->setString(text);
}

// Takes a decoration out of the shapes, the layout and the list. The list's reference is released
// last, because the steps before it still use the sprite and detaching it from its parent may drop
// the other one.
void P012_006::removeDecoData(KivSprite* deco) {
    if (deco == nullptr) return;
    if (PolygonShape* shapes = PolygonShape::getInstance()) shapes->destroyShapeData(deco);
    // Finds a ring that hasn't been faded yet, as when a ringed decoration comes down before the
    // finger lifts.
    if (Node* ring = namedChild(sceneJson, "outline", kindOf(deco))) ring->removeFromParent();
    deco->stopAllActions();
    // Tutorial decorations are registered in the layout under a key and must be removed there;
    // those of random waves are plain children. The key is copied first, so it stays valid while
    // its entry is deleted.
    if (const char* key = sceneJson->getSubKeyByNode(deco))
        sceneJson->removeSubNode(std::string(key).c_str(), true);
    else
        deco->removeFromParent();
    auto it = std::find(m_vecDecorations.begin(), m_vecDecorations.end(), deco);
    // Releasing just when the decoration was listed keeps a repeated call from giving back the
    // reference twice.
    if (it != m_vecDecorations.end()) {
        m_vecDecorations.erase(it);
        deco->release();
    }
}
