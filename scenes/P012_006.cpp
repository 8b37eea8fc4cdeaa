/*
 * Runs the frame around the decoration waves: loading the layout, steering the wand by touch,
 * counting down and moving on to P012_005. A touch rings decorations through onTouchDeco while it
 * begins or moves, and lifting the finger sends the ringed ones to the pot. With s_bShowNoviceTips
 * set, the tutorial wave comes first and the countdown waits until that wave is collected;
 * otherwise random waves start in init and the countdown follows the transition. m_bGameOver, set
 * by the last tick, stops further ringing, collecting and new waves. The counts per kind leave
 * through the static P012_005::s_vecTagData.
 */
#include "scenes/P012_006.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "app/Common.h"
#include "app/Loading.h"
#include "app/PLoader.h"
#include "engine/2d/Label.h"
#include "engine/2d/MotionStreak.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/base/Log.h"
#include "engine/core/Touch.h"
#include "framework/graphics/PolygonShape.h"
#include "framework/nodes/KivButton.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivLayerJsonPreload.h"
#include "framework/nodes/KivSprite.h"
#include "scenes/P012_005.h"
#include "toolkit/HuxActionHelper.h"
#include "toolkit/HuxTipHelper.h"
#include "toolkit/HuxUtils.h"
#include "toolkit/SceneLog.h"
#include "toolkit/StarBar.h"
#include "toolkit/StarProgressBar.h"

using namespace engine;

namespace {

const char* const kTag = "P012_006";
const SceneLog logMissing(kTag);
const char* const kTimeKey = "time";

PLoader s_loader(GAME_P012_006, &P012_006::createSceneNode, &P012_006::asyncLoadSceneResource);

const char* const kRingSounds[P012_006::RING_SOUNDS] = {"P012:021", "P012:030", "P012:031", "P012:032",
                                                        "P012:033", "P012:034", "P012:035"};

}  // namespace

bool P012_006::s_bShowNoviceTips = true;

// The label text is itself the countdown's state: "30" gives 29, and "1" gives 0 with `ended` set.
// Text that doesn't start with a number, or one too large for long, counts as 0, so the result is
// -1 and the game ends on that tick.
int P012_006::countdownTick(const std::string& label, bool& ended) {
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(label.c_str(), &end, 10);
    if (end == label.c_str() || errno != 0) v = 0;
    const int next = static_cast<int>(v) - 1;
    ended = next <= 0;
    return next;
}

// The index is clamped at both ends: -1 gives the first sound and 9 gives entry 6, the last.
const char* P012_006::ringSoundOf(int index) {
    if (index < 0) index = 0;
    if (index >= RING_SOUNDS) index = RING_SOUNDS - 1;
    return kRingSounds[index];
}

// Kinds start at 1 and the list at 0, so kind 1 raises counts[0] and kind 12 raises counts[11].
// The size is tested too, because a shorter list would be written past its end.
bool P012_006::addCollected(std::vector<int>& counts, int kind) {
    if (kind < 1 || kind > DECO_KINDS || static_cast<size_t>(kind) > counts.size()) {
        Log::print(LOG_WARN, kTag, "%s: %s %d", "addCollected", "no counter for kind", kind);
        return false;
    }
    ++counts[static_cast<size_t>(kind - 1)];
    return true;
}

std::vector<float> P012_006::rowCentres(float middleX, const std::vector<float>& widths) {
    const int n = static_cast<int>(widths.size());
    std::vector<float> xs(widths.size(), middleX);
    // An empty row must leave here, since m below would become -1.
    if (n == 0) return xs;
    // Four pictures give index 1, five give index 2.
    const int m = (n + 1) / 2 - 1;
    xs[static_cast<size_t>(m)] = middleX;
    // Works outwards from the middle, as a centre depends on its inner neighbour's. With middleX
    // 480 and widths 100, 60, 80 the centres are 400, 480 and 550: 480 - 30 - 50 on the left, 480
    // + 30 + 40 on the right.
    for (int i = m - 1; i >= 0; --i)
        xs[static_cast<size_t>(i)] = xs[static_cast<size_t>(i + 1)] - widths[static_cast<size_t>(i + 1)] / 2 -
                                     widths[static_cast<size_t>(i)] / 2;
    for (int i = m + 1; i < n; ++i)
        xs[static_cast<size_t>(i)] = xs[static_cast<size_t>(i - 1)] + widths[static_cast<size_t>(i - 1)] / 2 +
                                     widths[static_cast<size_t>(i)] / 2;
    return xs;
}

// Starts the counts afresh for this visit. Twelve zeros differ from an empty list, which the
// plating step reads as 10 stickers of each kind.
P012_006::P012_006() { P012_005::s_vecTagData.assign(DECO_KINDS, 0); }

// Gives back the references still held: decorations not yet removed by removeDecoData, the finger
// particle and the touch listener, whose lambdas capture this scene.
P012_006::~P012_006() {
    for (KivSprite* deco : m_vecDecorations)
        if (deco) deco->release();
    m_vecDecorations.clear();
    dropFingerParticle();
    if (m_pTouchListener) {
        getEventDispatcher()->removeEventListener(m_pTouchListener);
        m_pTouchListener->release();
        m_pTouchListener = nullptr;
    }
}

void P012_006::asyncLoadSceneResource() { KivLayerJsonPreload::getInstance()->asyncPreload(LAYOUT_FILE, nullptr, nullptr); }

Node* P012_006::createSceneNode(void* param) {
    auto* scene = new P012_006();
    scene->userData = param;
    scene->autorelease();
    // The result is not looked at, so a scene without a layout is returned as well; that is why
    // the methods called later from outside test sceneJson.
    scene->init();
    return scene;
}

bool P012_006::init() {
    if (!PBase::init()) return false;
    initSceneJson(LAYOUT_FILE);
    if (sceneJson == nullptr) {
        logMissing("P012_006::init", LAYOUT_FILE);
        return false;
    }
    // The outlines must be loaded before the first wave is made, because creatBoxDeco binds them
    // to the sprites by name.
    if (PolygonShape* shapes = PolygonShape::getInstance()) {
        shapes->addShapesWithFile(OUTLINE_FILE_1);
        shapes->addShapesWithFile(OUTLINE_FILE_2);
    }
    if (s_bShowNoviceTips)
        initSceneDeco();
    else
        initRandDeco();
    initMotionStreak();
    initSceneTouch();
    initTime();
    starBar = StarBar::create(this, 1.0f);
    m_pStarProgress = StarProgressBar::create(this, DirectionLeft);
    if (m_pStarProgress) m_pStarProgress->lightToStar(2, false, false);
    return true;
}

void P012_006::initMotionStreak() {
    m_pWandStreak = MotionStreak::create(0.1f, 0.05f, 20.0f, Color3B(240, 240, 240), STREAK_PICTURE);
    if (m_pWandStreak == nullptr) {
        logMissing("initMotionStreak", STREAK_PICTURE);
        return;
    }
    addChild(m_pWandStreak, STREAK_Z);
}

void P012_006::initSceneTouch() {
    m_pTouchListener = EventListenerTouchOneByOne::create();
    m_pTouchListener->retain();
    m_pTouchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    m_pTouchListener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    m_pTouchListener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    // A cancelled touch is handled like a lifted finger, so the streak and particle go away and
    // ringed decorations are still collected.
    m_pTouchListener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_pTouchListener, this);
}

// Prepares the clock for timeAnimation, which brings it in and then shows the two children hidden
// here.
void P012_006::initTime() {
    const char* fn = "initTime";
    Node* time = sceneJson->getSubNode("time");
    if (time == nullptr) {
        logMissing(fn, "time");
    } else {
        HuxUtils::setNodeOutScreen(time, DirectionTop);
        time->setRotation(360.0f);
        for (const char* name : {"number", "seconds"}) {
            if (Node* child = time->getChildByName(name))
                child->setVisible(false);
            else
                logMissing(fn, name);
        }
    }
    if (Label* count = sceneJson->getSubLabel("count")) {
        // saveDecoNum reads this text back and adds one, so it has to start as a number.
        count->setString("0");
        count->setVisible(false);
    } else {
        logMissing(fn, "count");
    }
}

void P012_006::onEnterTransitionDidFinish() {
    PBase::onEnterTransitionDidFinish();
    showPlayInterface(m_pStarProgress);
    beginAnimation();
}

void P012_006::onExit() {
    PBase::onExit();
    if (PolygonShape* shapes = PolygonShape::getInstance()) shapes->reset();
}

void P012_006::beginAnimation() {
    if (s_bShowNoviceTips)
        noviceTips();
    else
        timeAnimation();
}

// Plays the drag hint across the tutorial row and takes back rings already made. It runs on entry
// and again after a touch that didn't ring the whole row, so the player starts over with nothing
// ringed.
void P012_006::noviceTips() {
    if (sceneJson == nullptr || m_vecDecorations.empty()) return;
    KivSprite* first = m_vecDecorations.front();
    KivSprite* last = m_vecDecorations.back();
    // Half the first picture's width is added at both ends, so the finger travels from the row's
    // outer left edge to about its outer right one.
    const float half = first->getBoundingBox().size.width / 2;
    Vec2 from = first->getParent() ? first->getParent()->convertToWorldSpace(first->getPosition()) : first->getPosition();
    Vec2 to = last->getParent() ? last->getParent()->convertToWorldSpace(last->getPosition()) : last->getPosition();
    from.x -= half;
    to.x += half;
    HuxTipHelper::playFingerDragTip(sceneJson, sceneJson->convertToNodeSpace(from), sceneJson->convertToNodeSpace(to),
                                    0.0f, static_cast<unsigned int>(-2), nullptr, 0.0f, 5.0f);
    HuxUtils::playVoice("P012:026", 0, 0);
    for (KivSprite* deco : m_vecDecorations) {
        if (!isRinged(deco)) continue;
        if (Node* ring = namedChild(sceneJson, "outline", kindOf(deco))) {
            // The ring stays for another 0.2 s while it fades. Without a name it can't be mistaken
            // for the new ring if the same decoration is ringed again meanwhile.
            ring->setName("");
            ring->runAction(Sequence::create(FadeOut::create(0.2f), RemoveSelf::create()));
        }
        deco->setUserTag(0);
    }
}

// Brings in the heart and the clock, and starts the one-second timer when the clock has arrived.
// It is called after the transition, or by landed once the tutorial wave is collected.
void P012_006::timeAnimation() {
    if (sceneJson == nullptr) return;
    const char* fn = "timeAnimation";
    Node* heart = sceneJson->getSubNode("heart");
    if (heart) {
        HuxActionHelper::moveRotateInAction(heart, 0.5f, 0.0f, [heart]() {
            for (const char* name : {"number", "sign"})
                if (Node* child = heart->getChildByName(name)) child->setVisible(true);
        });
    } else {
        logMissing(fn, "heart");
    }
    Node* time = sceneJson->getSubNode("time");
    if (time == nullptr) {
        logMissing(fn, "time");
        return;
    }
    HuxActionHelper::moveRotateInAction(time, 0.5f, 0.0f, [this, time]() {
        for (const char* name : {"number", "seconds"})
            if (Node* child = time->getChildByName(name)) child->setVisible(true);
        // Keeps a second call from scheduling the countdown twice, and a finished game from
        // starting it again.
        if (m_bTimerRunning || m_bGameOver) return;
        m_bTimerRunning = true;
        // The local `time` node hides the method of the same name, hence `this->`.
        schedule([this](float dt) { this->time(dt); }, 1.0f, kTimeKey);
    });
}

void P012_006::time(float) {
    if (m_bGameOver || sceneJson == nullptr) return;
    Node* time = sceneJson->getSubNode("time");
    auto* label = time ? dynamic_cast<Label*>(time->getChildByName("number")) : nullptr;
    bool ended = false;
    // Without the label the text is empty, which counts as 0, so the game ends on the first tick.
    const int next = countdownTick(label ? label->getString() : std::string(), ended);
    if (label) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", next);
        label->setString(text);
    } else {
        logMissing("time", "number");
    }
    if (ended) {
        // Set before leaving, so touches and wave callbacks that still arrive during the scene
        // change do nothing more.
        m_bGameOver = true;
        m_bTimerRunning = false;
        unschedule(kTimeKey);
        if (homeButton) homeButton->setEnabled(false, true);
        if (cameraButton) cameraButton->setEnabled(false, true);
        gameOver();
        Common::sound.play("Common:025");
        return;
    }
    if (ticksAudibly(next)) Common::sound.play("Common:025");
}

// No user data is passed on; P012_005 finds the collected counts in its static list.
void P012_006::gameOver() { Loading::gotoScene(GAME_P012_005, nullptr); }

bool P012_006::onTouchBegan(Touch* touch, Event* event) {
    if (sceneJson) HuxTipHelper::stopFingerDragTip(sceneJson);
    if (m_vecDecorations.empty() || touch == nullptr) return false;
    // Tested on the first contact too, so a tap without any movement can ring a decoration.
    onTouchDeco(touch, event);
    const Vec2 at = convertToNodeSpace(touch->getLocation());
    if (m_pFingerParticle == nullptr) {
        m_pFingerParticle = HuxUtils::playParticle(FINGER_PARTICLE, this, FINGER_PARTICLE_Z);
        if (m_pFingerParticle) m_pFingerParticle->retain();
    }
    if (m_pWandStreak) {
        // Clears the old trail before the jump; otherwise the streak would draw a line from the
        // last touch to this one.
        m_pWandStreak->reset();
        m_pWandStreak->setPosition(at);
    }
    if (m_pFingerParticle) m_pFingerParticle->setPosition(at);
    return true;
}

void P012_006::onTouchMoved(Touch* touch, Event* event) {
    if (touch == nullptr) return;
    const Vec2 at = convertToNodeSpace(touch->getLocation());
    if (m_pWandStreak) m_pWandStreak->setPosition(at);
    if (m_pFingerParticle) m_pFingerParticle->setPosition(at);
    if (!m_vecDecorations.empty()) onTouchDeco(touch, event);
}

void P012_006::onTouchEnded(Touch*, Event*) {
    if (m_pWandStreak) m_pWandStreak->reset();
    dropFingerParticle();
    if (s_bShowNoviceTips) {
        // When the whole tutorial row is ringed, onTouchDeco has already started the collection,
        // so nothing is left to do here.
        if (!touchIsDecoAll()) {
            // The next ring raises this to 0 and so plays the first sound again.
            m_iOutlineSoundIndex = -1;
            noviceTips();
        }
        return;
    }
    if (m_bGameOver) return;
    outLineFadeOutAnimation();
    decoFinishAnimation();
}

// The pointer is cleared along with the reference, so the next touch makes a new particle and the
// destructor doesn't release this one twice.
void P012_006::dropFingerParticle() {
    if (m_pFingerParticle == nullptr) return;
    m_pFingerParticle->stopSystem();
    m_pFingerParticle->release();
    m_pFingerParticle = nullptr;
}

void P012_006::setSnapshotPartsVisible(bool visible) {
    if (starBar) starBar->setVisible(visible);
    if (m_pStarProgress) m_pStarProgress->setVisible(visible);
}

void P012_006::onSnapshotBefore() {
    PBase::onSnapshotBefore();
    setSnapshotPartsVisible(false);
}

void P012_006::onSnapshotClosed() {
    PBase::onSnapshotClosed();
    setSnapshotPartsVisible(true);
}
