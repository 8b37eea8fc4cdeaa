/*
 * Threads beads onto a line and keeps the list beads in step with what is drawn there. A bead
 * enters through addBeadFromTop after a tap or insertBead after a drop, and rest positions follow
 * from list order and saved scales, so the list has to change before positions are worked out.
 * canAddBead is the lock: it is false while a bead moves in or one is pushed off, and taps, lifts
 * and drops are refused meanwhile. nextButtonClicked hands the list to P004_003 ahead of the scene
 * change.
 */
#include "scenes/P004_002.h"

#include <cstdio>

#include "activities/BeadScroll.h"
#include "app/Common.h"
#include "app/GameNumber.h"
#include "app/Loading.h"
#include "app/PLoader.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"
#include "framework/bridge/KivUtils.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/nodes/KivButton.h"
#include "framework/nodes/KivLayer.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivLayerJsonPreload.h"
#include "framework/nodes/KivScrollItem.h"
#include "framework/nodes/KivSprite.h"
#include "framework/nodes/KivTouchEvent.h"
#include "scenes/P004_003.h"
#include "toolkit/HuxActionHelper.h"
#include "toolkit/HuxUtils.h"
#include "toolkit/SceneHelpers.h"
#include "toolkit/SceneLog.h"
#include "toolkit/StarBar.h"
#include "toolkit/StarProgressBar.h"
#include "widgets/DiyItem.h"

using namespace engine;
constexpr auto formatPicture = &SceneHelpers::numbered;

namespace {

const char* const kTag = "P004_002";
const SceneLog logMissing(kTag);

Node* createScene(void* userData) { return P004_002::createSceneNode(userData); }

PLoader s_loader(GAME_P004_002, &createScene, &P004_002::asyncLoadSceneResource);

}  // namespace

// Static because the choice is made before this scene exists. It starts at 1 for a visit without a
// choice and keeps the last number between visits.
int P004_002::s_iSelectedBracelet = 1;

P004_002* P004_002::createSceneNode(void* userData) {
    auto* scene = new P004_002();
    scene->userData = userData;
    scene->autorelease();
    if (!scene->init()) {
        logMissing("P004_002::createSceneNode", "scene set-up");
        return nullptr;
    }
    return scene;
}

void P004_002::asyncLoadSceneResource() {
    KivLayerJsonPreload::getInstance()->asyncPreload(LAYOUT_FILE, nullptr, nullptr);
}

void P004_002::setSelectedBracelet(int number) { s_iSelectedBracelet = number; }

P004_002::~P004_002() { beads.clear(); }

bool P004_002::init() {
    if (!PBase::init()) return false;
    diyKind = 4;
    initSceneJson(LAYOUT_FILE);
    if (sceneJson == nullptr) return false;
    initBracelet();
    initBeadScroll();
    if (sceneJson != nullptr) {
        lineRect = sceneJson->getSubLayer("line_rect");
        if (lineRect == nullptr) logMissing("init", "line_rect");
        recycleLayer = sceneJson->getSubLayer("recycle_layer");
        KivSkeletonAnimation* back = sceneJson->getSubSkeleton("recycle_back");
        KivSkeletonAnimation* front = sceneJson->getSubSkeleton("front");
        if (recycleLayer == nullptr || back == nullptr || front == nullptr)
            logMissing("init", "recycle_layer/recycle_back/front");
        initRecycle(recycleLayer, back, front);
    }
    if (beadScroll != nullptr)
        beadScroll->dragoutNodeEndedCallback = [this](Node* icon, KivTouchEvent* event) {
            beadScrollItemDragEnd(icon, event);
        };
    starBar = StarBar::create(this, 1.0f);
    return true;
}

void P004_002::initBracelet() {
    braceletLine = sceneJson ? sceneJson->getSubSprite("line") : nullptr;
    if (braceletLine == nullptr) {
        logMissing("initBracelet", "line");
        return;
    }
    braceletLine->loadSpriteTexture(formatPicture(LINE_PICTURE, s_iSelectedBracelet), false, true);
    braceletLine->setOpacity(0);
}

void P004_002::onEnterTransitionDidFinish() {
    PBase::onEnterTransitionDidFinish();
    showEntry();
}

// Runs its timeline on braceletLine, which is why the callbacks use that pointer unchecked:
// sparkle at 1.0 s, fade until 1.3 s, then the bead strip. Without a line it stops after the
// buttons and stars.
void P004_002::showEntry() {
    showPlayInterface(starProgressBar);
    if (braceletLine == nullptr) return;
    auto sparkle = CallFunc::create([this]() {
        if (ParticleSystem* stick = HuxUtils::playParticle("stick.plist", this, PARTICLE_Z)) {
            stick->setPosition(convertToNodeSpace(
                braceletLine->getParent()->convertToWorldSpace(braceletLine->getPosition())));
            stick->setRotation(KivUtils::getNodeToWorldRotation(braceletLine));
        }
        Common::sound.play("Common:014");
    });
    auto strip = CallFunc::create([this]() {
        if (beadScroll == nullptr) return;
        const Size size = braceletLine->getContentSize();
        beadScroll->showWithDragTip(nullptr, braceletLine->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)),
                                    1.0f);
    });
    braceletLine->runAction(Sequence::create(DelayTime::create(1.0f), sparkle, FadeIn::create(0.3f), strip));
}

void P004_002::onExit() { PBase::onExit(); }
void P004_002::onSnapshotBefore() { PBase::onSnapshotBefore(); }
void P004_002::onSnapshotClosed() { PBase::onSnapshotClosed(); }

// ---- geometry

float P004_002::beadWidth(KivSprite* bead) { return bead->getContentSize().width * bead->getSavedScale(); }

// GAP counts between neighbours only: three beads of 80 give 2 x 10 + 240 = 260. For an empty list
// the sum starts at -10 and is clamped to 0.
float P004_002::getBeadsTotalWidth() {
    float total = GAP * (static_cast<float>(beads.size()) - 1.0f);
    for (KivSprite* bead : beads) total += beadWidth(bead);
    return total < 0 ? 0 : total;
}

bool P004_002::isBeadsFull() {
    if (braceletLine == nullptr) return false;
    const bool full = braceletLine->getContentSize().width - 2 * MARGIN - getBeadsTotalWidth() < FULL_ROOM;
    if (full) {
        if (nextButton) showCommonButton(nextButton, 0.5f, ButtonActionFade);
        if (starProgressBar) starProgressBar->lightToStar(1, true, true);
    }
    return full;
}

// Gives the centre of a listed bead by adding up the widths and gaps to its left. With beads of 80
// the centres are 90 + 40 = 130, then 130 + 80 + 10 = 220, then 310. Starting from the bead's own
// half width keeps the gaps equal when sizes differ.
float P004_002::getToPos(KivSprite* bead) {
    float x = MARGIN + beadWidth(bead) / 2;
    if (beads.size() == 0) return x;
    long k = 0;
    for (KivSprite* walked : beads) {
        if (walked == bead) {
            x += GAP * static_cast<float>(k);
            return x;
        }
        x += beadWidth(walked);
        ++k;
    }
    return x;
}

Vec2 P004_002::restPosition(KivSprite* bead) {
    const float half = braceletLine ? braceletLine->getContentSize().height / 2 : 0;
    return Vec2(getToPos(bead), half);
}

// Returns the list index for a bead at its present place, or -1 when that is outside line_rect.
// Here p is in lineRect's space while the listed x values are in braceletLine's, so the layout has
// to keep the two aligned and equally scaled.
int P004_002::getInsertIndex(KivSprite* bead) {
    if (bead == nullptr || lineRect == nullptr || bead->getParent() == nullptr) return -1;
    const Vec2 p = lineRect->convertToNodeSpace(bead->getParent()->convertToWorldSpace(bead->getPosition()));
    const Size size = lineRect->getContentSize();
    if (!Rect(0, 0, size.width, size.height).containsPoint(p)) return -1;
    int index = 0;
    for (KivSprite* listed : beads) {
        // The first bead further right gives the index: with beads at 130, 220 and 310, p.x = 250
        // gives 2 and p.x = 400 gives 3, the end.
        if (listed->getPositionX() > p.x) return index;
        ++index;
    }
    return index;
}

// ---- threading

void P004_002::scrollItemClicked(Node* icon, KivTouchEvent*) {
    auto* base = dynamic_cast<KivBase*>(icon);
    const int tag = base ? static_cast<int>(base->getUserTag()) : 0;
    // Tags 1 to 99 name a stock picture, so 7 loads 007.png; from 100 up the bead comes from the
    // item's own file under the writable path. Lower tags add nothing, yet the strip is resumed
    // all the same.
    if (tag >= 1 && tag <= 99) {
        addBeadFromTop(formatPicture(BEAD_PICTURE, tag), 1.0f);
    } else if (tag >= 100) {
        DiyItem* item = getDiyItemWithIcon(icon);
        auto found = item ? item->itemData.find("diy_file") : engine::ValueMap::iterator();
        if (item != nullptr && found != item->itemData.end()) {
            float scale = beadIconScale;
            if (Node* content = item->getContentNode())
                if (Node* iconNode = content->getChildByName("item_icon")) scale = iconNode->getScale();
            addBeadFromTop(FileUtils::getInstance()->getWritablePath() + found->second.asString(), scale);
        } else {
            Log::print(LOG_WARN, kTag, "%s: %d", "scrollItemClicked no own bead", tag);
        }
    }
    if (beadScroll) beadScroll->resumeScroll(icon);
}

void P004_002::addBeadFromTop(std::string file, float scale) {
    if (!canAddBead || braceletLine == nullptr) return;
    // Measured before the new bead joins the list, so it tells whether there was still room. The
    // result is carried into the callback, since a test made there would count the newcomer too.
    const bool full = isBeadsFull();
    KivSprite* bead = KivSprite::create(file, true);
    if (bead == nullptr) {
        logMissing("addBeadFromTop", file);
        return;
    }
    beads.pushBack(bead);
    bead->setScale(scale);
    // Saved after the scale is set, because beadWidth multiplies by the saved scale and is used
    // from here on.
    bead->saveCurrentProperties();
    const Size line = braceletLine->getContentSize();
    braceletLine->addChild(bead, BEAD_Z);
    bead->setPosition(Vec2(line.width + beadWidth(bead) / 2, line.height / 2));
    canAddBead = false;
    addBeadTouchEvent(bead);
    auto arrived = CallFunc::create([this, bead, full]() {
        Common::sound.play("P004:006");
        if (full) removeFirstBead(bead);
        else settleBead(bead);
    });
    bead->runAction(Sequence::create(EaseIn::create(MoveTo::create(0.5f, restPosition(bead)), 1.0f), arrived));
}

void P004_002::playSettleParticles(KivSprite* bead) {
    const Vec2 world = bead->getParent() ? bead->getParent()->convertToWorldSpace(bead->getPosition()) : Vec2();
    if (ParticleSystem* p = HuxUtils::orderPlayParticle(this, 2, "click.plist", "deco004.plist"))
        p->setPosition(convertToNodeSpace(world));
}

void P004_002::settleBead(KivSprite* bead) {
    playSettleParticles(bead);
    HuxActionHelper::playBounceAction(bead, 1, false);
    canAddBead = true;
    // The landed bead is in the list by now, so this call is what brings the next button when it
    // has filled the line.
    isBeadsFull();
}

// Takes a new bead or one lifted off the line earlier. The callers compute the index while the
// bead is not in the list, so it counts only the other beads.
void P004_002::insertBead(KivSprite* bead, int index) {
    if (bead == nullptr || braceletLine == nullptr) return;
    RefGuard keep(bead);
    const bool full = isBeadsFull();
    if (beads.contains(bead)) beads.eraseObject(bead);
    beads.insert(index < 0 ? beads.size() : static_cast<size_t>(index), bead);
    addBeadTouchEvent(bead);
    bead->stopAllActions();
    bead->setOpacity(255);
    HuxUtils::reorderNodeToOtherParent(bead, braceletLine, BEAD_Z);
    Common::sound.play("P004:006", 0, 0.2f, false, nullptr, 1.0f);
    // No move is started here: after taking another bead off the list, removeFirstBead sends the
    // remaining ones, this one included, to their places.
    if (full) {
        removeFirstBead(bead);
        return;
    }
    canAddBead = false;
    auto done = CallFunc::create([this, bead]() {
        isBeadsFull();
        canAddBead = true;
        HuxActionHelper::playBounceAction(bead, 1, false);
        playSettleParticles(bead);
    });
    bead->runAction(Sequence::create(Spawn::create(MoveTo::create(0.2f, restPosition(bead)),
                                                   RotateTo::create(0.2f, 0.0f),
                                                   ScaleTo::create(0.2f, bead->getSavedScale())),
                                     done));
    const long at = beads.getIndex(bead);
    // Only the beads behind the new one move, because a rest position depends on what stands to
    // the left.
    for (size_t i = static_cast<size_t>(at) + 1; i < beads.size(); ++i) {
        KivSprite* after = beads.at(i);
        after->stopAllActions();
        after->runAction(MoveTo::create(0.15f, restPosition(after)));
    }
}

// Takes the leftmost bead other than newBead off the list, closes up the rest and lets it fly
// away. The erase comes before resetBeadsPosition so that the new places are computed without it.
// When newBead is the only bead, it simply settles.
void P004_002::removeFirstBead(KivSprite* newBead) {
    canAddBead = false;
    // The bead that arrived stays on the line even when it went in first.
    KivSprite* first = nullptr;
    for (KivSprite* listed : beads)
        if (listed != newBead) {
            first = listed;
            break;
        }
    if (first == nullptr) {
        settleBead(newBead);
        return;
    }
    first->retain();  // released when its flight ends
    beads.eraseObject(first);
    first->stopAllActions();

    // The chain runs on the departing bead and may go on after the scene or the new bead is gone,
    // so both are held weakly and tested on use.
    WeakPtr<P004_002> self(this);
    WeakPtr<KivSprite> arrived(newBead);
    auto fly = CallFunc::create([self, first, arrived]() {
        P004_002* scene = self.get();
        if (scene == nullptr) {
            first->release();
            return;
        }
        Node* layout = scene->sceneJson ? static_cast<Node*>(scene->sceneJson) : static_cast<Node*>(scene);
        HuxUtils::reorderNodeToOtherParent(first, layout, FLIGHT_Z);
        const auto points = KivUtils::readBezierPonitsFromPlist(OUT_PATH, 10, 8);
        auto paths = KivUtils::readBezierActionPlist(OUT_PATH, 0.15f, false);
        Vector<FiniteTimeAction*> steps;
        if (!points.empty() && !points.front().empty()) steps.pushBack(MoveTo::create(0.15f, points.front().front()));
        else logMissing("removeFirstBead", OUT_PATH);
        // Queued ahead of the path, so the line opens again when the bead reaches the path's
        // start, not after the whole flight. It is also queued when the plist gave no points;
        // otherwise canAddBead would stay false.
        steps.pushBack(CallFunc::create([self, arrived]() {
            P004_002* owner = self.get();
            KivSprite* bead = arrived.get();
            if (owner == nullptr || bead == nullptr) return;
            owner->canAddBead = true;
            bead->stopAllActions();
            bead->setPosition(owner->restPosition(bead));
            bead->setScale(bead->getSavedScale());
            HuxActionHelper::playBounceAction(bead, 1, false);
            owner->playSettleParticles(bead);
        }));
        if (!paths.empty()) steps.pushBack(paths.front());
        steps.pushBack(RemoveSelf::create());
        steps.pushBack(CallFunc::create([first]() { first->release(); }));
        first->runAction(Sequence::create(steps));
    });
    first->runAction(Sequence::create(MoveTo::create(0.15f, Vec2(-first->getContentSize().width / 2,
                                                                 first->getPositionY())),
                                      fly));
    resetBeadsPosition();
}

void P004_002::resetBeadsPosition() {
    for (KivSprite* bead : beads) {
        bead->stopAllActions();
        bead->runAction(Spawn::create(MoveTo::create(0.15f, restPosition(bead)), RotateTo::create(0.15f, 0.0f),
                                      ScaleTo::create(0.15f, bead->getSavedScale())));
    }
}

void P004_002::addBeadTouchEvent(KivSprite* bead) {
    // Being movable marks a bead that already has its handlers, so one put back on the line is not
    // wired twice.
    if (bead == nullptr || bead->isMoveAble()) return;
    bead->setMoveAble(true);
    bead->noClickMoveEffect();
    // Stores the spot a bead returns to when it is not lifted, and refuses the touch while the
    // line is busy.
    bead->setOnTouchAble([this, bead](Node*, KivTouchEvent*) {
        touchStartPosition = bead->getPosition();
        if (Node* parent = bead->getParent()) parent->reorderChild(bead, BEAD_Z);
        return canAddBead;
    });
    bead->setOnWillMoveTo([this, bead](Node*, KivTouchEvent*) {
        // The enabled flag doubles as the mark for "not lifted yet". Going from (220, 50) to (226,
        // 58) is a distance of 10 and lifts the bead: it leaves the list and the others close up,
        // while the line, as its parent, still holds it.
        if (bead->isEnabled() && bead->getPosition().distance(touchStartPosition) >= LIFT_DISTANCE) {
            bead->setEnabled(false, true);
            beads.eraseObject(bead);
            resetBeadsPosition();
        }
        return true;
    });
    bead->setOnTouchEnded([this, bead](Node*, KivTouchEvent*) {
        if (bead->isEnabled()) {
            bead->runAction(MoveTo::create(0.15f, touchStartPosition));
            return;
        }
        const int index = getInsertIndex(bead);
        if (index >= 0 && canAddBead) {
            bead->setEnabled(true, true);
            insertBead(bead, index);
            return;
        }
        if (nextButton) hideCommonButton(nextButton, 0, false);
        dropBead(bead);
        // The beads left may still fill the line.
        isBeadsFull();
    });
}

void P004_002::beadScrollItemDragEnd(Node* icon, KivTouchEvent*) {
    if (icon == nullptr) return;
    auto* bead = dynamic_cast<KivSprite*>(static_cast<Node*>(icon->getUserData()));
    if (bead != nullptr) {
        RefGuard keep(bead);
        const int index = getInsertIndex(bead);
        if (index < 0 || !canAddBead) dropBead(bead);
        else insertBead(bead, index);
    }
    // Cleared because the guard's reference has ended and the bead may be gone after dropBead; the
    // icon must not keep a stale pointer.
    icon->setUserData(nullptr);
    if (beadScroll) beadScroll->resumeScroll(icon);
}

void P004_002::nextButtonClicked(Node*, KivTouchEvent*) {
    Common::sound.play("Common:button");
    HuxUtils::playParticle("complete.plist", this, PARTICLE_Z);
    setEnabled(false, true);
    Common::sound.play("Common:058");
    // Has to precede the scene change, as P004_003 builds its bracelet from this list during
    // set-up. setBracelet also clears the touch handlers, which capture this scene.
    P004_003::setBracelet(s_iSelectedBracelet, beads);
    // A change the player started meanwhile (the back key to the map) goes first.
    HuxUtils::delayExecuteWithNode(this, 1.0f, CallFunc::create([]() {
                                       if (!Loading::s_isLoading) Loading::gotoScene(GAME_P004_003, nullptr);
                                   }));
}
