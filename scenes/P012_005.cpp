/*
 * Lets the player pick a plate, decorate it with stickers and send the finished dish on to the
 * eating scene. m_iStep splits this in two: in step 0 the plate bar feeds replacePlate, in step 1
 * the sticker bar feeds the decoration layer. nextButtonClicked moves from one to the other, then
 * renders the dish and leaves. The stickers left of a kind are kept as the text of its badge
 * label, filled by createDecoNum from s_vecTagData and lowered by reduceDecoNum.
 */
#include "scenes/P012_005.h"

#include <cstdio>
#include <cstdlib>

#include "activities/CommonEat.h"
#include "activities/PlateDecorating.h"
#include "app/Common.h"
#include "app/Loading.h"
#include "app/PLoader.h"
#include "config/ConfigDataTemplate.h"
#include "config/tables/ScrollItemsConfig.h"
#include "engine/2d/Label.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "framework/bridge/KivUtils.h"
#include "framework/nodes/KivButton.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivLayerJsonPreload.h"
#include "framework/nodes/KivScrollItem.h"
#include "framework/nodes/KivSprite.h"
#include "toolkit/DecorationLayer.h"
#include "toolkit/HuxUtils.h"
#include "toolkit/SceneHelpers.h"
#include "toolkit/StarBar.h"
#include "toolkit/StarProgressBar.h"
#include "widgets/ScrollLayer.h"
#include "widgets/VScrollLayer.h"

using namespace engine;
using SceneHelpers::tagOf;

namespace {

const char* const kTag = "P012_005";

PLoader s_loader(GAME_P012_005, &P012_005::createSceneNode, &P012_005::asyncLoadSceneResource);

// Kept for the run of the program, apart from the scene.
int s_chosenDish = 0;
// Shared by the plate bursts (two files in turn) and the sticker bursts (six); nextButtonClicked
// sets it back to 0.
int s_particleCounter = 0;
bool s_firstStickerVoiced = false;

Vec2 worldOf(Node* node) {
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

// STICKER_PICTURE serves as the printf format and takes the kind as its number. The result is cut
// to 63 characters.
std::string stickerOf(int n) {
    char file[64];
    std::snprintf(file, sizeof file, P012_005::STICKER_PICTURE, n);
    return file;
}

}  // namespace

std::vector<int> P012_005::s_vecTagData;

// With an empty list each kind gets EMPTY_COUNT. Otherwise a short list is filled up with zeros
// and surplus entries are dropped: {3, 1} gives kind 1 three stickers, kind 2 one and the later
// kinds none.
std::vector<int> P012_005::decoCountsOf(const std::vector<int>& tagData) {
    if (tagData.empty()) return std::vector<int>(DECO_KINDS, EMPTY_COUNT);
    std::vector<int> counts(DECO_KINDS, 0);
    for (size_t i = 0; i < counts.size() && i < tagData.size(); ++i) counts[i] = tagData[i];
    return counts;
}

Size P012_005::renderSizeOf(const Size& plate, float margin) {
    return Size(static_cast<float>(static_cast<int>(plate.width * RENDER_SCALE * margin)),
                static_cast<float>(static_cast<int>(plate.height * RENDER_SCALE * margin)));
}

int P012_005::chosenDish() { return s_chosenDish; }

// Gives back the reference that createDecoNum took on each stored label; slots without a label are
// null.
P012_005::~P012_005() {
    for (Node* label : m_vecDecoNumLabels)
        if (label) label->release();
    m_vecDecoNumLabels.clear();
}

void P012_005::asyncLoadSceneResource() { KivLayerJsonPreload::getInstance()->asyncPreload(LAYOUT_FILE, nullptr, nullptr); }

Node* P012_005::createSceneNode(void* param) {
    auto* scene = new P012_005();
    scene->userData = param;
    scene->autorelease();
    scene->init();
    return scene;
}

bool P012_005::init() {
    if (!PBase::init()) return false;
    initSceneJson(LAYOUT_FILE);
    if (sceneJson == nullptr) {
        Log::print(LOG_ERROR, kTag, "%s: %s", "P012_005::init", LAYOUT_FILE);
        return false;
    }
    initPlateScroll();
    initDumplingScroll();
    starBar = StarBar::create(this, 1.0f);
    m_pStarProgress = StarProgressBar::create(this, DirectionLeft);
    if (m_pStarProgress) m_pStarProgress->lightToStar(2, false, false);
    return true;
}

void P012_005::initPlateScroll() {
    m_pPlateScroll = ScrollLayer::create(DirectionRight, PLATE_CATEGORY, this);
    if (m_pPlateScroll == nullptr) {
        Log::print(LOG_ERROR, kTag, "%s: %s", "initPlateScroll", PLATE_CATEGORY);
        return;
    }
    m_pPlateScroll->itemClickedCallback = [this](Node* item, KivTouchEvent* e) { onPlateClickEnd(item, e); };
    m_pPlateScroll->dragoutNodeEndedCallback = [this](Node* item, KivTouchEvent* e) { onPlateDragEnd(item, e); };
    m_pPlateScroll->hide(false, true, 0);
    m_pPlateScroll->setItemIsSelected(PLATE_CATEGORY, 1, true, nullptr);
}

void P012_005::initDumplingScroll() {
    m_pPlate = sceneJson->getSubSprite("plate");
    if (m_pPlate == nullptr) {
        Log::print(LOG_ERROR, kTag, "%s: %s", "initDumplingScroll", "plate");
    } else {
        m_pDecoLayer = DecorationLayer::create(m_pPlate, false, false);
        if (m_pDecoLayer) {
            m_pDecoLayer->setMaxDecorations(MAX_STICKERS, nullptr);
            const auto& children = m_pPlate->getChildren();
            // The layer goes one above the z-order of the plate's last child, so to 1 on a plate
            // without children.
            const int z = children.empty() ? 0 : children.back()->getLocalZOrder();
            HuxUtils::reorderNodeToOtherParent(m_pDecoLayer, m_pPlate, z + 1);
        }
    }
    m_pDecoScroll = ScrollLayer::create(DirectionRight, DECO_CATEGORY, this);
    if (m_pDecoScroll == nullptr) {
        Log::print(LOG_ERROR, kTag, "%s: %s", "initDumplingScroll", DECO_CATEGORY);
        return;
    }
    m_pDecoScroll->itemTouchAbleCallback = [this](Node* item, KivTouchEvent* e) { return onDecoTouchBegin(item, e); };
    m_pDecoScroll->itemClickedCallback = [this](Node* item, KivTouchEvent* e) { onDecoClickEnd(item, e); };
    m_pDecoScroll->dragoutNodeEndedCallback = [this](Node* item, KivTouchEvent* e) { onDecoDragEnd(item, e); };
    m_pDecoScroll->hide(false, true, 0);
    createDecoNum();
}

// Puts a badge with the remaining count on the sticker items. An item's tag n is its kind, counted
// from 1, so kind 3 uses counts[2] and slot 2. The slots are set to null before the early return,
// so a lookup then finds no label.
void P012_005::createDecoNum() {
    const std::vector<int> counts = decoCountsOf(s_vecTagData);
    m_vecDecoNumLabels.assign(DECO_KINDS, nullptr);
    if (m_pDecoScroll == nullptr || m_pDecoScroll->itemsView == nullptr) return;
    for (KivScrollItem* item : m_pDecoScroll->itemsView->getItems()) {
        Node* frame = item ? item->getContentNode() : nullptr;
        auto* icon = frame ? dynamic_cast<KivSprite*>(frame->getChildByName(ScrollBaseLayer::ICON_NAME)) : nullptr;
        const int n = tagOf(icon);
        // Tag 0 is the cancel item, which has no count.
        if (n == 0) continue;
        if (n < 1 || n > DECO_KINDS) {
            Log::print(LOG_WARN, kTag, "%s: %s %d", "createDecoNum", "no counter for item", n);
            continue;
        }
        KivSprite* badge = KivSprite::create(BADGE_PICTURE, true);
        if (badge == nullptr) {
            Log::print(LOG_ERROR, kTag, "%s: %s", "createDecoNum", BADGE_PICTURE);
            continue;
        }
        const Size frameSize = frame->getContentSize();
        badge->setScale(0.7f);
        badge->setPosition(Vec2(frameSize.width * 0.5f + 25, frameSize.height * 0.5f - 25));
        frame->addChild(badge, icon->getLocalZOrder() + 1);
        const int count = counts[static_cast<size_t>(n - 1)];
        Label* label = Label::createWithSystemFont(std::to_string(count), BADGE_FONT, 30, Size::ZERO,
                                                   TextHAlignment::CENTER, TextVAlignment::TOP);
        if (label == nullptr) continue;
        label->setTextColor(Color4B(255, 0, 0, 255));
        const Size badgeSize = badge->getContentSize();
        label->setPosition(Vec2(badgeSize.width / 2, badgeSize.height / 2));
        badge->addChild(label);
        Node*& slot = m_vecDecoNumLabels[static_cast<size_t>(n - 1)];
        // If two items carry the same tag the later label wins; the earlier one is released first,
        // so that a slot holds just one reference.
        if (slot) slot->release();
        slot = label;
        // The badge holds the label as its child; this extra reference keeps the pointer valid
        // until the destructor, even if the item is removed.
        label->retain();
        if (count == 0)
            HuxUtils::replaceSpritePic(icon, KivUtils::addFileSuffix(icon->getSpriteFileName().c_str(), "_", "ss").c_str());
    }
}

// Null for the cancel item, for a kind outside the list and for a kind whose badge was not made.
Label* P012_005::decoNumLabel(int n) const {
    if (n < 1 || static_cast<size_t>(n) > m_vecDecoNumLabels.size()) return nullptr;
    return dynamic_cast<Label*>(m_vecDecoNumLabels[static_cast<size_t>(n - 1)]);
}

// The label text is the count. -1 stands for a kind without a counter, which keeps it apart from a
// kind that is used up (0).
int P012_005::decoNumOf(int n) const {
    Label* label = decoNumLabel(n);
    return label ? std::atoi(label->getString().c_str()) : -1;
}

bool P012_005::anyStickerLeft() const {
    for (int n = 1; n <= DECO_KINDS; ++n)
        if (decoNumOf(n) > 0) return true;
    return false;
}

void P012_005::onEnterTransitionDidFinish() {
    PBase::onEnterTransitionDidFinish();
    showPlayInterface(m_pStarProgress);
    showScrollAni(m_pPlateScroll, 0.5f);
}

// The drag tip points to the plate, or to the middle of the screen without one. The voice comes
// 0.6 s after the bar's own delay: at 0.5 + 0.6 = 1.1 s for the plate bar.
void P012_005::showScrollAni(ScrollLayer* bar, float delay) {
    if (bar == nullptr) return;
    char key[64];
    std::snprintf(key, sizeof key, "%s_scroll", bar->currentCategory.c_str());
    bar->showWithDragTip(key, m_pPlate ? worldOf(m_pPlate) : Vec2(visibleSize.width / 2, visibleSize.height / 2), delay);
    HuxUtils::delayExecuteWithNode(bar, delay + 0.6f, CallFunc::create([]() { HuxUtils::playVoice("P012:005", 0, 0); }));
}

void P012_005::onPlateClickEnd(Node* item, KivTouchEvent*) {
    replacePlate(item);
    if (nextButton) showCommonButton(nextButton, 0, ButtonActionFade);
}

// The item's user data holds the dragged node. There are three ends: no usable node, and the bar
// resumes at once; the node overlaps the plate and glides onto it before the plate changes; or it
// is sent back.
void P012_005::onPlateDragEnd(Node* item, KivTouchEvent*) {
    if (item == nullptr || m_pPlateScroll == nullptr) return;
    auto* node = static_cast<Node*>(item->getUserData());
    KivBase* dragged = KivBase::convertToKivBase(node);
    // The callbacks run later, when the item may be gone, so they hold it weakly and check it.
    WeakPtr<Node> keptItem(item);
    // resumeScroll removes the dragged node: never inside that node's own action step.
    auto resume = CallFunc::create([this, keptItem]() {
        HuxUtils::delayExecuteWithNode(this, 0.0f, CallFunc::create([this, keptItem]() {
                                           if (Node* i = keptItem.get())
                                               if (m_pPlateScroll) m_pPlateScroll->resumeScroll(i);
                                       }));
    });
    if (dragged == nullptr) {
        m_pPlateScroll->resumeScroll(item);
        return;
    }
    if (m_pPlate && dragged->getContentRectInWorld().intersectsRect(m_pPlate->getContentRectInWorld())) {
        // MoveTo works in the space of the node's parent, so the plate's position is converted to
        // it.
        const Vec2 target = node->getParent() ? node->getParent()->convertToNodeSpace(worldOf(m_pPlate)) : worldOf(m_pPlate);
        auto* done = CallFunc::create([this, keptItem]() {
            if (Node* i = keptItem.get()) replacePlate(i);
            if (nextButton) showCommonButton(nextButton, 0, ButtonActionFade);
        });
        // The glide takes 0.3 s, the fade to 50 of 255 ends at 0.2 s. The node is hidden before
        // the plate changes, and resume comes last because it leads to the removal of the node
        // that runs this sequence.
        node->runAction(Sequence::create(Spawn::create(MoveTo::create(0.3f, target), FadeTo::create(0.2f, 50)),
                                         Hide::create(), done, resume, nullptr));
        return;
    }
    PlateDecorating::sendBack(this, m_pPlateScroll, item, node);
}

// The config row is found by the item's user string and tag, and its second picture goes on the
// plate. Without a row or picture the plate keeps its old look, but the dish number is already
// stored and the sound still plays.
void P012_005::replacePlate(Node* item) {
    KivBase* base = KivBase::convertToKivBase(item);
    if (base == nullptr) return;
    const int n = tagOf(item);
    s_chosenDish = n;
    char key[64];
    std::snprintf(key, sizeof key, "%s_%d", base->getUserString().c_str(), n);
    const ScrollItemsConfig* row = ConfigDataTemplate<ScrollItemsConfig>::find(key);
    if (row == nullptr || row->secondPicture.empty()) {
        Log::print(LOG_ERROR, kTag, "%s: %s", "replacePlate", key);
    } else if (m_pPlate) {
        HuxUtils::replaceSpritePic(m_pPlate, row->secondPicture.c_str());
    }
    if (m_pPlate && sceneJson) {
        const char* name = s_particleCounter % 2 == 0 ? "particles/bigdecoA.plist" : "particles/bigdecoB.plist";
        ++s_particleCounter;
        if (ParticleSystem* p = HuxUtils::playParticle(name, sceneJson, PARTICLE_Z))
            p->setPosition(sceneJson->convertToNodeSpace(worldOf(m_pPlate)));
    }
    Common::sound.play("P012:024");
}

// A kind that is used up cannot be taken. The cancel item and kinds without a counter (-1) pass
// this test and are left to the bar's own check.
bool P012_005::onDecoTouchBegin(Node* item, KivTouchEvent* event) {
    const int n = tagOf(item);
    if (n != 0 && decoNumOf(n) == 0) return false;
    return m_pDecoScroll ? m_pDecoScroll->isItemTouchAble(item, event) : false;
}

void P012_005::playStickerParticle(Node* sticker) {
    if (sticker == nullptr || sceneJson == nullptr) return;
    char name[40];
    // Steps through deco001 to deco006: counter 0 gives 001, 5 gives 006 and 6 starts at 001
    // again.
    std::snprintf(name, sizeof name, "particles/deco%03d.plist", s_particleCounter % 6 + 1);
    ++s_particleCounter;
    if (ParticleSystem* p = HuxUtils::playParticle(name, sceneJson, PARTICLE_Z))
        p->setPosition(sceneJson->convertToNodeSpace(worldOf(sticker)));
}

// Plays at most once in a run of the program, when the plate holds exactly one sticker, so it must
// be called after the sticker was added.
void P012_005::firstStickerVoice() {
    if (m_pDecoLayer == nullptr || m_pDecoLayer->decoContainer == nullptr) return;
    if (m_pDecoLayer->decoContainer->getChildrenCount() == 1 && !s_firstStickerVoiced) {
        HuxUtils::playVoice("P010:008", 0, 0);
        s_firstStickerVoiced = true;
    }
}

// A tap on the cancel item takes off the latest sticker, a tap on another item adds one. A tap has
// no drop point, so a fixed one is passed where onDecoDragEnd passes the dropped position.
void P012_005::onDecoClickEnd(Node* item, KivTouchEvent*) {
    if (m_pDecoLayer == nullptr) return;
    const int n = tagOf(item);
    if (n == 0) {
        m_pDecoLayer->deleteLatestDecoration(nullptr);
    } else {
        Node* sticker = m_pDecoLayer->addDecoration(stickerOf(n), Vec2(-1000, -1000), true, nullptr, true);
        playStickerParticle(sticker);
        if (nextButton) showCommonButton(nextButton, 0, ButtonActionFade);
        // A full plate takes no sticker and keeps the count.
        if (sticker) reduceDecoNum(dynamic_cast<KivSprite*>(item));
    }
    // Comes after the change, since both calls count the stickers now on the plate.
    addStars(item);
    firstStickerVoice();
}

void P012_005::onDecoDragEnd(Node* item, KivTouchEvent*) {
    if (item == nullptr || m_pDecoScroll == nullptr) return;
    auto* node = static_cast<Node*>(item->getUserData());
    if (node == nullptr) return;
    const int n = tagOf(item);
    // Taken before resumeScroll, which removes the dragged node.
    const Vec2 at = worldOf(node);
    // The cancel item (0) carries no sticker.
    if (n > 0 && m_pDecoLayer && m_pDecoLayer->isAddDecorationEnable(at)) {
        Node* sticker = m_pDecoLayer->addDecoration(stickerOf(n), at, true, nullptr, true);
        playStickerParticle(sticker);
        addStars(item);
        if (nextButton) showCommonButton(nextButton, 0, ButtonActionFade);
        m_pDecoScroll->resumeScroll(item);
        if (sticker) reduceDecoNum(dynamic_cast<KivSprite*>(item));
        firstStickerVoice();
        return;
    }
    PlateDecorating::sendBack(this, m_pDecoScroll, item, node);
}

void P012_005::reduceDecoNum(KivSprite* icon) {
    const int n = tagOf(icon);
    if (n == 0) return;
    Label* label = decoNumLabel(n);
    if (label == nullptr) {
        Log::print(LOG_WARN, kTag, "%s: %s %d", "reduceDecoNum", "no counter for item", n);
        return;
    }
    const int v = std::atoi(label->getString().c_str());
    label->setString(std::to_string(v - 1));
    // 1 drops to 0: the icon gets its used-up picture, and from now on onDecoTouchBegin refuses
    // the item.
    if (v == 1 && icon)
        HuxUtils::replaceSpritePic(icon, KivUtils::addFileSuffix(icon->getSpriteFileName().c_str(), "_", "ss").c_str());
}

// Lights the star at most once per scene, when the plate holds at least STAR_STICKERS stickers;
// taking some off later does not put it out.
void P012_005::addStars(Node* item) {
    if (m_bStarLit || tagOf(item) == 0 || m_pDecoLayer == nullptr || m_pDecoLayer->decoContainer == nullptr) return;
    if (m_pDecoLayer->decoContainer->getChildrenCount() < STAR_STICKERS) return;
    if (m_pStarProgress) m_pStarProgress->lightStar(false, true);
    Common::sound.play("Common:101");
    m_bStarLit = true;
}

bool P012_005::saveDumplingRender() {
    return PlateDecorating::renderPlate(m_pPlate, m_pDecoLayer, RENDER_MARGIN, PICTURE_FILE, kTag, "saveDumplingRender");
}

void P012_005::nextButtonClicked(Node*, KivTouchEvent*) {
    // Locked at once, so that a second tap cannot run the same step twice.
    if (nextButton) nextButton->setEnabled(false, true);
    s_particleCounter = 0;
    if (m_iStep == 0) {
        if (nextButton) hideCommonButton(nextButton, 0, true);
        if (m_pPlateScroll) {
            m_pPlateScroll->setEnabled(false, true);
            m_pPlateScroll->hide(true, true, 0);
        }
        // The step changes after the bar has had 0.6 s to leave. The pointer is cleared with the
        // removal, because the snapshot handlers and a late resume still test it.
        HuxUtils::delayExecuteWithNode(this, 0.6f, CallFunc::create([this]() {
                                           if (m_pPlateScroll) m_pPlateScroll->removeFromParent();
                                           m_pPlateScroll = nullptr;
                                           m_iStep = 1;
                                           // No sticker to place: the plain dish can still be served.
                                           if (!anyStickerLeft() && nextButton)
                                               showCommonButton(nextButton, 0, ButtonActionFade);
                                       }));
        showScrollAni(m_pDecoScroll, 0.6f);
    } else {
        if (m_pDecoScroll) m_pDecoScroll->stopDragTip();
        // The scene takes no more input, so the dish cannot be changed by touch between the render
        // and the change of scene 3 s later.
        setEnabled(false, true);
        HuxUtils::playParticle("particles/complete.plist", this, PARTICLE_Z);
        Common::sound.play("Common:015");
        saveDumplingRender();
        HuxUtils::delayExecuteWithNode(this, 3.0f, CallFunc::create([this]() {
                                           const int stars = m_pStarProgress ? m_pStarProgress->getLitCount() : 2;
                                           // A dish number of 0 means none was picked; it is
                                           // passed on as 1, the item selected in initPlateScroll.
                                           CommonEat::setFromScene(GAME_P012, stars, s_chosenDish != 0 ? s_chosenDish : 1);
                                           Loading::gotoScene(GAME_COMMON_EAT, nullptr);
                                       }));
    }
    Common::sound.play("Common:button");
}

// Both snapshot handlers share this, so what is hidden before is shown again after. The plate bar
// is null once step 1 has begun. Of the layer just the deleting marks are switched; the stickers
// stay in the picture.
void P012_005::setSnapshotPartsVisible(bool visible) {
    if (starBar) starBar->setVisible(visible);
    if (m_pStarProgress) m_pStarProgress->setVisible(visible);
    if (m_pPlateScroll) m_pPlateScroll->setVisible(visible);
    if (m_pDecoScroll) m_pDecoScroll->setVisible(visible);
    if (m_pDecoLayer) m_pDecoLayer->setDecorationsDeletingIsVisible(visible);
}

void P012_005::onSnapshotBefore() {
    PBase::onSnapshotBefore();
    setSnapshotPartsVisible(false);
}

void P012_005::onSnapshotClosed() {
    PBase::onSnapshotClosed();
    setSnapshotPartsVisible(true);
}
