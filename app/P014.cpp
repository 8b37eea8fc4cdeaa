/*
 * Builds the map scene from a JSON layout, stands the characters beside the current room and turns
 * a room tap into a scene change. init first settles the room from the star award; initMainMap,
 * initModels and initIdeaAir then run in that order, because the bubble is hung on a model that
 * must already exist. Taps and drags stay locked until the arrival sequence ends in bonusClose. A
 * room tap locks the scene again, flies the bats if the room is new, and ends in openGame, which
 * unlocks it if the change is refused. The statics outlive the scene, so the room and the flags
 * carry over between visits.
 */
#include "app/P014.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/Common.h"
#include "app/DataManager.h"
#include "app/Loading.h"
#include "app/MainEvents.h"
#include "app/PLoader.h"
#include "engine/2d/Node.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "framework/bridge/KivUtils.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/nodes/KivLayer.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivLayerJsonPreload.h"
#include "framework/nodes/KivSprite.h"
#include "toolkit/HuxActionHelper.h"
#include "toolkit/HuxMapLayer.h"
#include "toolkit/HuxUtils.h"
#include "toolkit/SceneHelpers.h"
#include "toolkit/SceneLog.h"
#include "toolkit/StarBar.h"
#include "widgets/Model.h"

using namespace engine;
using SceneHelpers::numbered;

namespace {

const char* const kTag = "P014";
const SceneLog logMissing(kTag);

Node* createMainMap(void* userData) { return P014::createSceneNode(userData); }

PLoader s_loader(GAME_P014, &createMainMap, &P014::asyncLoadSceneResource);

}  // namespace

// Static, so the next map opens at the room tapped last; 5 serves until an award or a tap sets
// another.
int P014::s_currentRoom = 5;
bool P014::s_initFromWelcome = false;
// The two dress flags last for one visit: addStarFinish reads them to choose the voices and onExit
// clears them.
bool P014::s_quennaDressChanged = false;
bool P014::s_torviDressChanged = false;
// Cleared by the gift's close button; initFiveStar hides the gift on later visits while this is
// false.
bool P014::s_rateGiftEnabled = true;
bool P014::s_storeVisitStarted = false;

// userData is stored before init so that init can already read it. The object is autoreleased
// before init runs, so a failed init needs no delete here; the caller just gets null.
P014* P014::createSceneNode(void* userData) {
    auto* scene = new P014();
    scene->userData = userData;
    scene->autorelease();
    return scene->init() ? scene : nullptr;
}

void P014::asyncLoadSceneResource() { KivLayerJsonPreload::getInstance()->asyncPreload(LAYOUT_FILE, nullptr, nullptr); }

void P014::setInitFromWelcome(bool fromWelcome) { s_initFromWelcome = fromWelcome; }

// Accepts just the two character names; any other string changes nothing and reports nothing.
void P014::setModelDressIsChanged(std::string model, bool changed) {
    if (KivUtils::equals(model, "torvi")) s_torviDressChanged = changed;
    else if (KivUtils::equals(model, "quenna")) s_quennaDressChanged = changed;
}

// Numbers from GAME_P001 to GAME_P012 return unchanged, so the switch decides only for numbers
// outside that range. GAME_P011_003, for example, gives GAME_P011, and its award then belongs to
// that room. Callers must treat 0 as no room.
int P014::roomOfGame(int game) {
    if (game >= GAME_P001 && game <= GAME_P012) return game;
    switch (game) {
        case GAME_P002: return GAME_P002_SELECT;
        case GAME_P004_002: case GAME_P004_003: return GAME_P004;
        case GAME_P011_002: case GAME_P011_003: case GAME_P011_004: return GAME_P011;
        case GAME_P012_002: case GAME_P012_003: case GAME_P012_004: case GAME_P012_005: case GAME_P012_006:
            return GAME_P012;
        default: return 0;
    }
}

// The second loop adds its seven rooms without a condition, so the list is never empty and
// initIdeaAir can index it unchecked. With lastGame 3 the first loop gives 1, 5, 8 and 12, which
// makes eleven entries.
std::vector<int> P014::ideaCandidates(int lastGame) {
    std::vector<int> rooms;
    for (int room : {1, 3, 5, 8, 12}) {
        // init hides room 8 under the same flag, so it must not be suggested either.
        if (room == 8 && g_isSpeAndroid) continue;
        if (room != lastGame) rooms.push_back(room);
    }
    for (int room : {2, 4, 6, 7, 9, 10, 11}) rooms.push_back(room);
    return rooms;
}

// The number is padded to three digits: room 8 looks up "p008". A missing layout also gives null,
// so callers need to test only the result.
KivLayer* P014::roomLayer(int room) const {
    if (sceneJson == nullptr) return nullptr;
    return sceneJson->getSubLayer(numbered("p%03i", room).c_str());
}

bool P014::init() {
    if (!PBase::init()) return false;
    initSceneJson(LAYOUT_FILE);
    // A map without its layout is a black screen with nothing to tap.
    if (sceneJson == nullptr) {
        Log::print(LOG_FATAL, kTag, "the main map's layout %s cannot be read", LAYOUT_FILE);
        return false;
    }

    // The characters stand at the award's room: a chain step counts as its room,
    // any other number leaves the last room.
    const EventAddStar award = MainEvents::getStarEvent();
    // A chain step is mapped to its room here, and a result of 0 leaves the remembered room alone.
    if (award.stars > 0) {
        const int room = roomOfGame(award.game);
        if (room > 0) s_currentRoom = room;
    }
    // The room number is built into layout names such as "p005" and "Panel_005", so it is forced
    // into 1 to 12 before anything uses it.
    s_currentRoom = std::min(std::max(s_currentRoom, 1), 12);

    initMainMap();
    initModels();
    initIdeaAir();

    for (int n = 1; n <= 12 && sceneJson != nullptr; ++n) {
        if (ParticleSystem* particle = sceneJson->getSubParticle(numbered("Particle_%03i", n).c_str()))
            particle->setPositionType(ParticleSystem::PositionType::RELATIVE);
    }

    starBar = StarBar::create(this, 1);
    // The award is in the store already; the counter shows it as its stars land.
    starsToLand = std::max(award.stars, 0);
    // starsToLand has to be set before this refresh. With 120 stars stored and an award of 5 the
    // counter opens at 115 and reaches 120 when the fifth star lands.
    if (starBar != nullptr) starBar->refresh(DataManager::getTotalStars() - starsToLand);
    entryDone = false;

    // Duration 0 places the map at once, before the player sees it move.
    scrollGameIconToVisible(s_currentRoom, 0);
    // Dragging stays off until bonusClose turns it on together with entryDone.
    if (mapLayer != nullptr) mapLayer->touchEnabled = false;
    if (g_isSpeAndroid) {
        if (KivLayer* room8 = roomLayer(8)) room8->setVisible(false);
    }
    return true;
}

// A missing room layer is logged and skipped, so the other rooms still work.
void P014::initMainMap() {
    if (sceneJson == nullptr) {
        logMissing("P014::initMainMap", LAYOUT_FILE);
        return;
    }
    mapLayer = HuxMapLayer::create(visibleSize, sceneJson);
    if (mapLayer == nullptr) {
        logMissing("P014::initMainMap", "map window");
        return;
    }
    mapLayer->setPosition(Vec2(winSize.width / 2, winSize.height / 2));
    addChild(mapLayer);

    for (int n = 1; n <= 12; ++n) {
        KivLayer* room = roomLayer(n);
        if (room == nullptr) {
            logMissing("P014::initMainMap", numbered("p%03i", n));
            continue;
        }
        const Size size = room->getContentSize();
        room->setCustomizeTouchRect(Rect(0, 0, size.width, size.height), true);
        room->setClickAble(true);
        room->noClickMoveEffect();
        // The tag carries the room number to minigameLayerClicked, which casts it back to int;
        // values from 1 to 12 are exact in a float.
        room->setUserTag(static_cast<float>(n));
        room->setOnClick([this](Node* node, KivTouchEvent* event) { minigameLayerClicked(node, event); });
    }
}

// Bats and models share the same two perch points, so a flight starts where the models vanish. All
// four start hidden: bonusClose shows the models, and a tap on another room shows the bats.
void P014::initModels() {
    if (sceneJson == nullptr) return;
    const Vec2 left = getBatPosInRoom(s_currentRoom, true);
    const Vec2 right = getBatPosInRoom(s_currentRoom, false);

    quennaBat = KivSkeletonAnimation::createWithFile(BAT_SKELETON, 1);
    torviBat = KivSkeletonAnimation::createWithFile(BAT_SKELETON, 1);
    if (quennaBat == nullptr || torviBat == nullptr) {
        logMissing("P014::initModels", BAT_SKELETON);
        // The bats work as a pair: if one fails both pointers become null, and the flight code
        // falls back to a plain delay.
        quennaBat = torviBat = nullptr;
    } else {
        quennaBat->playAnimation("aniIdle", true, 0);
        quennaBat->setSkin("quenna");
        quennaBat->setPosition(left);
        sceneJson->addChild(quennaBat, CHARACTER_Z);
        torviBat->playAnimation("aniIdle", true, 0);
        torviBat->setPosition(right);
        torviBat->setSkin("torvi");
        sceneJson->addChild(torviBat, CHARACTER_Z);
        quennaBat->setVisible(false);
        torviBat->setVisible(false);
    }

    torviModel = Model::create(nullptr, "torvi", true, false);
    if (torviModel != nullptr) {
        torviModel->setPosition(right);
        sceneJson->addChild(torviModel, CHARACTER_Z);
        torviModel->setVisible(false);
        torviModel->setScale(MODEL_SCALE);
    } else {
        logMissing("P014::initModels", "torvi");
    }
    quennaModel = Model::create(nullptr, "quenna", true, false);
    if (quennaModel != nullptr) {
        quennaModel->setPosition(left);
        sceneJson->addChild(quennaModel, CHARACTER_Z);
        quennaModel->setVisible(false);
        quennaModel->setScale(MODEL_SCALE);
    } else {
        logMissing("P014::initModels", "quenna");
    }
}

// Takes the middle of the panel's bottom edge and steps 15 world units to one side, so the two
// perches are 30 apart. The result is in the layout's space because bats and models are its
// children; going through world space and back cancels the map's current scroll.
Vec2 P014::getBatPosInRoom(int room, bool left) {
    if (sceneJson == nullptr) return Vec2::ZERO;
    KivLayer* panel = sceneJson->getSubLayer(numbered("Panel_%03i", room).c_str());
    if (panel == nullptr) {
        logMissing("P014::getBatPosInRoom", numbered("Panel_%03i", room));
        const Size size = sceneJson->getContentSize();
        return Vec2(size.width / 2, size.height / 2);
    }
    Vec2 world = panel->convertToWorldSpace(Vec2(panel->getContentSize().width * 0.5f, 0));
    world.x += left ? -PERCH_SIDE_OFFSET : PERCH_SIDE_OFFSET;
    return sceneJson->convertToNodeSpace(world);
}

void P014::initIdeaAir() {
    if (sceneJson == nullptr) return;
    ideaBubble = sceneJson->getSubSkeleton("left_model_air");
    if (ideaBubble == nullptr) {
        logMissing("P014::initIdeaAir", "left_model_air");
    } else {
        // Stopped and reset to the setup pose, so that nothing of an earlier animation shows when
        // bonusClose plays "aniStart".
        ideaBubble->stopAllAnimation();
        ideaBubble->setSlotsToSetupPose();
        ideaBubble->setVisible(false);
        // Read before the change of parent and applied after it, so the layout's coordinates
        // become an offset inside quennaModel. Without that model the bubble stays hidden, since
        // bonusClose shows it only beside the model.
        const Vec2 saved = ideaBubble->getSavedPosition();
        if (quennaModel != nullptr) {
            HuxUtils::reorderNodeToOtherParent(ideaBubble, quennaModel, -1);
            ideaBubble->setPosition(saved);
        }
    }

    const std::vector<int> rooms = ideaCandidates(PBase::getLastGame());
    // Relies on randomInt giving an index from 0 to size - 1; the list itself is never empty.
    const int pick = rooms[static_cast<size_t>(KivUtils::randomInt(static_cast<int>(rooms.size())))];

    ideaIcon = sceneJson->getSubSprite("icon");
    if (ideaIcon == nullptr) {
        logMissing("P014::initIdeaAir", "icon");
        return;
    }
    // A pick of 5 loads "game/01_common/mainicon/005.png"; the tag below keeps the same number for
    // ideaIconClicked.
    ideaIcon->loadSpriteTexture(numbered(ROOM_ICON_FORMAT, pick), false, true);
    ideaIcon->setUserTag(static_cast<float>(pick));
    ideaIcon->setOnClick([this](Node* node, KivTouchEvent* event) { ideaIconClicked(node, event); });
    ideaIcon->setVisible(false);
    // As a child of the bubble the icon moves and mirrors with it, which bonusClose checks before
    // turning it back.
    if (ideaBubble != nullptr) HuxUtils::reorderNodeToOtherParent(ideaIcon, ideaBubble, -1);
}

// Moves the map only when the room is not wholly inside the visible area; touching an edge counts
// as outside. The half of the window holding the room's right or top edge decides which side it is
// aligned to.
void P014::scrollGameIconToVisible(int room, float duration) {
    KivLayer* layer = roomLayer(room);
    if (layer == nullptr || mapLayer == nullptr) {
        logMissing("P014::scrollGameIconToVisible", numbered("p%03i", room));
        return;
    }
    const Size size = layer->getContentSize();
    const Vec2 bl = layer->convertToWorldSpace(Vec2::ZERO);
    const Vec2 tr = layer->convertToWorldSpace(Vec2(size.width, size.height));
    const float ox = visibleOrigin.x, oy = visibleOrigin.y;
    const float vw = visibleSize.width, vh = visibleSize.height;

    const bool insideX = bl.x > ox && tr.x < ox + vw;
    const bool insideY = bl.y > oy && tr.y < oy + vh;
    if (insideX && insideY) return;

    float dx = 0;
    // With a window from 0 to 1000, a room spanning 950 to 1100 gives 1000 - 1100 - 50 = -150, so
    // its right edge stops at 950. A room spanning -80 to 70 gives 80 + 50 = 130, so its left edge
    // stops at 50.
    if (!insideX) dx = tr.x > winSize.width * 0.5f ? ox + vw - tr.x - SCROLL_MARGIN_X : ox - bl.x + SCROLL_MARGIN_X;
    float dy = 0;
    // No margin vertically: the room ends flush with the top or bottom edge.
    if (!insideY) dy = tr.y > winSize.height * 0.5f ? oy + vh - tr.y : oy - bl.y;
    mapLayer->scrollWithOffset(Vec2(dx, dy), duration);
}

// Hangs a node under another parent at the same world position and z-order; scale and rotation are
// not converted. With a delay the move runs as an action on the node, so newParent must still
// exist by then.
void P014::layerChange(Node* node, Node* newParent, float delay) {
    if (node == nullptr || newParent == nullptr) return;
    auto move = [node, newParent]() {
        // Detaching may drop the last reference, so the node is held until the new parent has it.
        node->retain();
        Vec2 world = node->getPosition();
        if (Node* parent = node->getParent()) world = parent->convertToWorldSpace(world);
        const Vec2 position = newParent->convertToNodeSpace(world);
        const int z = node->getLocalZOrder();
        node->removeFromParentAndCleanup(false);
        newParent->addChild(node, z);
        node->setPosition(position);
        node->release();
    };
    if (delay == 0) {
        move();
        return;
    }
    node->runAction(Sequence::create(DelayTime::create(delay), CallFunc::create(move)));
}

// Also called by ideaIconClicked with a null event, so the event must stay unused.
void P014::minigameLayerClicked(Node* room, KivTouchEvent*) {
    if (!entryDone || room == nullptr) return;
    KivBase* roomBase = KivBase::convertToKivBase(room);
    if (roomBase == nullptr) return;
    const int n = static_cast<int>(roomBase->getUserTag());
    // A room without a scene in this build is refused; the map stays as it is.
    if (PLoader::getLoader(static_cast<GameNumber>(n)) == nullptr) {
        logMissing("P014::minigameLayerClicked", "no scene for room " + std::to_string(n));
        return;
    }

    // The flags must be saved before the lock below, or openGame would restore a scene that is
    // disabled throughout.
    enabledBeforeTap = HuxUtils::saveEnabledStates(this);
    setEnabled(false, true);
    HuxActionHelper::playBounceAction(room, 1, false);
    const Vec2 left = getBatPosInRoom(n, true);
    const Vec2 right = getBatPosInRoom(n, false);

    // The characters already stand here, so there is no flight and the game opens after the
    // one-second delay.
    if (n == s_currentRoom) {
        Common::sound.play("Common:016");
        HuxActionHelper::playBounceAction(room, 1, false);
        HuxUtils::playParticle("magic.plist", room, PARTICLE_Z);
        HuxUtils::delayExecuteWithNode(room, OPEN_GAME_DELAY, CallFunc::create([this, n]() { openGame(n); }));
        return;
    }

    // Set before the flight, so after a refused change a second tap on this room takes the short
    // branch above.
    s_currentRoom = n;
    if (quennaModel != nullptr) {
        if (ParticleSystem* smoke = HuxUtils::playParticle("batsmoke.plist", this, PARTICLE_Z)) {
            const Size size = quennaModel->getContentSize();
            // The smoke is a child of the scene, so the middle of the model's right edge is
            // converted through world space into scene coordinates.
            smoke->setPosition(
                convertToNodeSpace(quennaModel->convertToWorldSpace(Vec2(size.width, size.height * 0.5f))));
        }
        quennaModel->setVisible(false);
    }
    if (torviModel != nullptr) torviModel->setVisible(false);
    Common::sound.play("Common:020");

    if (quennaBat != nullptr && torviBat != nullptr) {
        torviBat->setVisible(true);
        quennaBat->setVisible(true);
        // A target to the right, or at the same x, mirrors both bats. fabs keeps the size and
        // makes the sign the same however often they were mirrored before.
        if (left.x >= quennaBat->getPositionX()) {
            quennaBat->setScaleX(-std::fabs(quennaBat->getScaleX()));
            torviBat->setScaleX(-std::fabs(torviBat->getScaleX()));
        }
        quennaBat->playAnimation("aniFly", true, 0);
        torviBat->playAnimation("aniFly", true, 0);
    }
    // The map scrolls for half a second under a two-second flight; the targets stay valid because
    // they are in the layout's own space.
    scrollGameIconToVisible(n, 0.5f);
    Common::sound.play("Common:021", 0, 0.3f, false, nullptr, 1.0f);

    // Shared by the flight and the fallback without bats: both reach it after two seconds, and the
    // game opens one second later.
    auto landed = [this, room, n]() {
        if (quennaBat != nullptr) quennaBat->playAnimation("aniIdle", true, 0);
        if (torviBat != nullptr) torviBat->playAnimation("aniIdle", true, 0);
        HuxUtils::playParticle("magic.plist", room, PARTICLE_Z);
        Common::sound.play("Common:016");
        HuxUtils::delayExecuteWithNode(room, OPEN_GAME_DELAY, CallFunc::create([this, n]() { openGame(n); }));
    };
    if (quennaBat == nullptr || torviBat == nullptr) {
        HuxUtils::delayExecuteWithNode(room, BAT_FLIGHT_SECONDS, CallFunc::create(landed));
        return;
    }
    quennaBat->runAction(MoveTo::create(BAT_FLIGHT_SECONDS, left));
    // Only this bat carries the landing callback, so openGame is scheduled once.
    torviBat->runAction(Sequence::create(MoveTo::create(BAT_FLIGHT_SECONDS, right), CallFunc::create(landed)));
}

void P014::openGame(int room) {
    if (Loading::gotoScene(static_cast<GameNumber>(room), nullptr) != nullptr) return;
    // The change was refused: the map takes taps again.
    logMissing("P014::openGame", "scene change refused for room " + std::to_string(room));
    // Restores each saved flag instead of enabling everything, so nodes that were disabled before
    // the tap stay disabled.
    HuxUtils::restoreEnabledStates(enabledBeforeTap);
    enabledBeforeTap.clear();
}

void P014::ideaIconClicked(Node* icon, KivTouchEvent*) {
    // Checked here as well as in minigameLayerClicked, so an early tap makes no sound or
    // particles.
    if (!entryDone || icon == nullptr) return;
    KivBase* iconBase = KivBase::convertToKivBase(icon);
    if (iconBase == nullptr) return;
    Common::sound.play("Common:016");
    HuxActionHelper::playBounceAction(icon, 1, false);
    HuxUtils::playParticle("click.plist", icon, PARTICLE_Z);
    const int n = static_cast<int>(iconBase->getUserTag());
    KivLayer* room = roomLayer(n);
    if (room == nullptr) {
        logMissing("P014::ideaIconClicked", numbered("p%03i", n));
        return;
    }
    minigameLayerClicked(room, nullptr);
}

void P014::onEnterTransitionDidFinish() {
    PBase::onEnterTransitionDidFinish();
    // While the flag is set the sequence is not started here; dealOnEnterFinish must then be
    // called from elsewhere, because taps stay locked until it has run through.
    if (!s_initFromWelcome) dealOnEnterFinish();
}

void P014::onExit() {
    // Without this the next init would hold the same stars back from the counter and fly them a
    // second time.
    MainEvents::clear();
    setInitFromWelcome(false);
    setModelDressIsChanged("torvi", false);
    setModelDressIsChanged("quenna", false);
    PBase::onExit();
}

void P014::onSnapshotBefore() { PBase::onSnapshotBefore(); }
void P014::onSnapshotClosed() { PBase::onSnapshotClosed(); }
