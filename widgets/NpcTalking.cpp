/*
 * Plays a two-turn conversation over a scene and runs the scene's callback when it ends. show()
 * opens a prepared layer or builds a new one; both go through buildNextPart, one part a frame from
 * the scheduler or the rest at once in open, which then draws the blurred still. Entering the
 * scene starts a chain of timed actions: speakers, buttons, turn 1, turn 2, skipTalking. The
 * turns' actions live on the speakers' skeletons, where stopTurns cuts them, and isSkipping blocks
 * a turn still pending. s_talkIndexMap outlives the layers: getConfigKey reads the variant from it
 * and onExit moves it on.
 */
#include "widgets/NpcTalking.h"

#include "framework/graphics/KivPictureCache.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <utility>

#include "app/Common.h"
#include "app/GameApp.h"
#include "app/Loading.h"
#include "config/AnimeTemplate.h"
#include "config/ModelConfig.h"
#include "config/tables/SoundTemplate.h"
#include "engine/2d/RenderTexture.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/base/Vector.h"
#include "engine/core/Director.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/skeleton/Animation.h"
#include "framework/bridge/KivUtils.h"
#include "framework/bridge/TovAudioControllerT.h"
#include "framework/graphics/KivPictureCache.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/graphics/KivSkeletonDataCache.h"
#include "framework/graphics/KivSpriteShaderBlurQuick.h"
#include "framework/nodes/KivButton.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivSprite.h"
#include "toolkit/HuxActionHelper.h"
#include "toolkit/HuxUtils.h"
#include "widgets/Model.h"

using engine::Log;
using engine::LOG_ERROR;
using engine::Node;
using engine::Vec2;

namespace {

const char* const kTag = "KivUtils";

// Room prefix ("p001") to the variant it plays next, for the life of the process.
std::map<std::string, int> s_talkIndexMap;

// Runs the callback on the next frame, on `node` when there is one, so that it
// ends with the scene.
void runSoon(Node* node, std::function<void()> callback) {
    if (!callback) return;
    if (node != nullptr) {
        HuxUtils::delayExecuteWithNode(node, 0.0f, engine::CallFunc::create(std::move(callback)));
        return;
    }
    KivUtils::delayExecute(0.0f, [callback](float) { callback(); });
}

float animationDuration(KivSkeletonAnimation* skeleton, const char* name) {
    if (skeleton == nullptr) return 0.0f;
    KivSkeletonAnimation::Animation* animation = skeleton->getAnimation(name);
    return animation != nullptr ? animation->getDuration() : 0.0f;
}

}  // namespace

// ---------------------------------------------------------------- variants

std::string NpcTalking::convertGameNoToString(GameNumber number) {
    char text[16];
    std::snprintf(text, sizeof(text), "p%03i", static_cast<int>(number));
    return text;
}

int NpcTalking::getTalkIndex(const std::string& prefix) {
    // operator[] adds a 0 for a prefix not seen yet, and that 0 fails the test below and triggers
    // the draw. The result is stored, so later calls for the room agree until setNextTalkIndex
    // moves it.
    int& value = s_talkIndexMap[prefix];
    if (value != 1 && value != 2) value = KivUtils::randomInt(2) + 1;
    return value;
}

void NpcTalking::setNextTalkIndex(const std::string& prefix) {
    int& value = s_talkIndexMap[prefix];
    value = value + 1 < 3 ? value + 1 : 1;
}

// Number 6 in variant 2 gives "p006_2", the form initSpeaker compares with. The call may itself
// draw the room's variant, so asking for the key is enough to settle it.
std::string NpcTalking::getConfigKey(GameNumber number) {
    const std::string prefix = convertGameNoToString(number);
    char text[16];
    std::snprintf(text, sizeof(text), "_%i", getTalkIndex(prefix));
    return prefix + text;
}

// ---------------------------------------------------------------- building

NpcTalking* NpcTalking::show(KivLayerJson* sceneLayout, GameNumber number, std::function<void()> callback,
                             NpcTalking* prepared) {
    // A dialogue prepared for another room, or before the variant changed, is not this one.
    if (prepared != nullptr && (prepared->gameNumber != number || prepared->configKey != getConfigKey(number))) {
        prepared->release();
        prepared = nullptr;
    }
    NpcTalking* overlay = prepared;
    bool opened;
    if (overlay != nullptr) {
        // The callback is copied into the layer and not moved, because the failure path below
        // still has to run it.
        opened = overlay->open(sceneLayout, callback);
    } else {
        overlay = new NpcTalking();
        opened = overlay->init(sceneLayout, number, callback);
    }
    if (opened) {
        // The scene holds its own reference after open, so the one from new or prepare goes to the
        // autorelease pool. When open fails, the release further down gives that one back instead.
        overlay->autorelease();
        return overlay;
    }
    Log::print(LOG_ERROR, kTag, "%s: %s %d", "NpcTalking::show", "no dialogue for game", static_cast<int>(number));
    overlay->release();
    Node* host = sceneLayout != nullptr && sceneLayout->getParent() != nullptr ? sceneLayout->getParent()
                                                                                : sceneLayout;
    runSoon(host, std::move(callback));
    return nullptr;
}

NpcTalking* NpcTalking::prepare(GameNumber number) {
    auto* talk = new NpcTalking();
    if (!talk->begin(number)) {
        talk->release();
        return nullptr;
    }
    // Not in a scene yet, so on the director's scheduler; the layer's end takes it off.
    talk->getScheduler()->schedule(
        [talk](float) {
            // Four calls finish a layer that meets no failure, and the call that finishes or fails
            // takes the entry off. The lambda holds a plain pointer and does not keep the layer
            // alive.
            if (!talk->buildNextPart() || talk->builtParts >= PART_COUNT)
                talk->getScheduler()->unschedule(PREPARE_KEY, talk);
        },
        talk, 0.0f, false, PREPARE_KEY);
    return talk;
}

void NpcTalking::preloadSpeaker(const std::string& modelKey) {
    Model::preloadOutfit(modelKey, true);
    KivSpriteShaderBlurQuick::getShader();
}

bool NpcTalking::begin(GameNumber number) {
    if (!KivLayer::init()) return false;
    gameNumber = number;
    // The variant is settled here for the layer's life: row lookups use this copy, and a later
    // change in the map does not reach it. show compares the two to spot a stale layer.
    configKey = getConfigKey(number);
    return true;
}

bool NpcTalking::init(KivLayerJson* sceneLayout, GameNumber number, std::function<void()> callback) {
    return begin(number) && open(sceneLayout, std::move(callback));
}

bool NpcTalking::open(KivLayerJson* sceneLayout, std::function<void()> callback) {
    getScheduler()->unschedule(PREPARE_KEY, this);
    endCallback = std::move(callback);
    if (sceneLayout == nullptr || sceneLayout->getParent() == nullptr) {
        Log::print(LOG_ERROR, kTag, "%s: %s", "NpcTalking::init", "the scene layout is not in a scene");
        return false;
    }
    // Builds just the remainder: a layer prepared for two frames has its layout and buttons, so
    // the two speakers are made here, within this one frame.
    while (builtParts < PART_COUNT)
        if (!buildNextPart()) return false;
    if (!initShaderBlur(sceneLayout)) return false;
    // Adding comes last, so the returns above leave no half-built layer in the scene, and the
    // opening sequence that follows the entry finds its speakers and buttons in place.
    sceneLayout->getParent()->addChild(this, OVERLAY_Z);
    return true;
}

// The order is fixed, as the speakers look up their places and bubbles in the layout made by part
// 0. Parts 2 and 3 are turns 1 and 2, hence builtParts - 1 below.
bool NpcTalking::buildNextPart() {
    if (buildFailed) return false;
    if (builtParts >= PART_COUNT) return true;
    bool built = false;
    switch (builtParts) {
        case 0: built = initLayerJson(); break;
        case 1: built = initSkipAndBack(); break;
        default: built = initSpeaker(builtParts - 1); break;
    }
    ++builtParts;
    buildFailed = !built;
    // Once the speakers are dressed, their outfit pictures are in their atlas pages.
    if (buildFailed || builtParts == PART_COUNT) KivPictureCache::getInstance()->clear();
    return built;
}

bool NpcTalking::initLayerJson() {
    dialogueLayout = KivLayerJson::create(LAYOUT_FILE);
    if (dialogueLayout == nullptr) {
        Log::print(LOG_ERROR, kTag, "%s: %s", "NpcTalking::initLayerJson", LAYOUT_FILE);
        return false;
    }
    engine::Director* director = engine::Director::getInstance();
    dialogueLayout->setIgnoreAnchorPointForPosition(false);
    dialogueLayout->setAnchorPoint(Vec2(0.5f, 0.0f));
    dialogueLayout->setPosition(Vec2(director->getWinSize().width * 0.5f, director->getVisibleOrigin().y));
    dialogueLayout->setScale(TO_SCALE_HEIGHT);
    addChild(dialogueLayout, LAYOUT_Z);
    return true;
}

bool NpcTalking::initSkipAndBack() {
    setTouchSwallowsTouches(true);
    setClickAble(true);
    noClickMoveEffect();

    engine::Director* director = engine::Director::getInstance();
    const Vec2 origin = director->getVisibleOrigin();
    const engine::Size visible = director->getVisibleSize();
    struct Spec {
        KivButton** button;
        const char* picture;
        bool right;
        KivTouchCallback click;
    };
    const Spec specs[] = {
        {&skipButton, SKIP_PICTURE, true, [this](Node* n, KivTouchEvent* e) { skipTalking(n, e); }},
        {&homeButton, HOME_PICTURE, false, [this](Node* n, KivTouchEvent* e) { backToMainScene(n, e); }},
    };
    for (const Spec& spec : specs) {
        KivButton* button = KivButton::create(spec.picture);
        if (button == nullptr) {
            Log::print(LOG_ERROR, kTag, "%s: %s", "NpcTalking::initSkipAndBack", spec.picture);
            return false;
        }
        button->setNormalAniType(KivButton::NORMAL_ANI_WOBBLE);
        button->setClickAniType(KivButton::CLICK_ANI_BOUNCE);
        button->setOnClick(spec.click);
        // Named for scripts: "talk_skip", "talk_home".
        button->setName(spec.right ? "talk_skip" : "talk_home");
        // Unseen and disabled until the opening sequence; runFadeAction enables the button at the
        // end of its fade-in.
        button->setOpacity(0);
        button->setEnabled(false, true);
        const engine::Size size = button->getContentSize();
        // The button keeps 15 units from its side and from the top. With a visible width of 1136
        // starting at 0 and a button 80 wide, the centre is at 1136 - 40 - 15 = 1081 on the right
        // or 40 + 15 = 55 on the left.
        const float x = spec.right ? origin.x + visible.width - size.width * 0.5f - 15
                                   : origin.x + size.width * 0.5f + 15;
        button->setPosition(Vec2(x, origin.y + visible.height - 15 - size.height * 0.5f));
        addChild(button, BUTTON_Z);
        *spec.button = button;
    }
    return true;
}

bool NpcTalking::dialogueRow(AnimeTemplate& out) const {
    return ConfigDataTemplate<AnimeTemplate>::copyOf(configKey, out);
}

Model* NpcTalking::createSpeaker(const std::string& modelKey, const char* personPlace, const char* petPlace) {
    const ModelConfig* row = ConfigDataTemplate<ModelConfig>::find(modelKey);
    if (row == nullptr) {
        Log::print(LOG_ERROR, kTag, "%s: %s", "NpcTalking::initModels no model", modelKey.c_str());
        return nullptr;
    }
    const char* place = row->IsAnimal ? petPlace : personPlace;
    Node* placeholder = dialogueLayout->getSubNode(place);
    if (placeholder == nullptr) {
        Log::print(LOG_ERROR, kTag, "%s: %s", "NpcTalking::initModels no place", place);
        return nullptr;
    }
    Model* model = Model::create(placeholder, modelKey, true, true);
    if (model == nullptr) {
        Log::print(LOG_ERROR, kTag, "%s: %s", "NpcTalking::initModels no character", modelKey.c_str());
        return nullptr;
    }
    model->setOpacity(0);
    return model;
}

KivSkeletonAnimation* NpcTalking::takeBubble(const char* name) {
    KivSkeletonAnimation* bubble = dialogueLayout->getSubSkeleton(name);
    if (bubble == nullptr) {
        Log::print(LOG_ERROR, kTag, "%s: %s", "NpcTalking::initModels no bubble", name);
        return nullptr;
    }
    bubble->clearTracks();
    bubble->setSlotsToSetupPose();
    return bubble;
}

bool NpcTalking::initModels() { return initSpeaker(1) && initSpeaker(2); }

// Speaker and bubble names cross over: turn 1 pairs the left model with "right_model_air", turn 2
// the right model with "left_model_air". Both need dialogueLayout, so initLayerJson must have run.
bool NpcTalking::initSpeaker(int turn) {
    AnimeTemplate row;
    if (!dialogueRow(row)) {
        Log::print(LOG_ERROR, kTag, "%s: %s", "NpcTalking::initModels no dialogue", configKey.c_str());
        return false;
    }
    if (turn == 1) {
        leftModel = createSpeaker(row.Model1, "left_model", "left_pet");
        if (leftModel == nullptr) return false;
        firstTurnBubble = takeBubble("right_model_air");
        return firstTurnBubble != nullptr;
    }
    rightModel = createSpeaker(row.Model2, "right_model", "right_pet");
    if (rightModel == nullptr) return false;
    secondTurnBubble = takeBubble("left_model_air");
    if (secondTurnBubble == nullptr) return false;

    // In "p006_2" the right speaker loops aniPopidle from the start; in "p006_1" only its idle
    // name changes and nothing is played here. A missing animation is logged and does not fail the
    // part.
    if (configKey == "p006_2") {
        if (rightModel->playAnimation("aniPopidle", true, 0) == nullptr)
            Log::print(LOG_ERROR, kTag, "%s: %s", "NpcTalking::initModels no animation", "aniPopidle");
    } else if (configKey == "p006_1") {
        rightModel->idleAnimationName = "aniPopidle";
    }
    return true;
}

// Works in two passes: the layout is drawn into snapshotTexture, then that picture is drawn
// through the blur program into backdropTexture, which stays as a finished picture. The blur is
// thus computed once, while opening, and not in each frame of the dialogue.
bool NpcTalking::initShaderBlur(KivLayerJson* sceneLayout) {
    const engine::Size size = sceneLayout->getContentSize();
    const int w = static_cast<int>(size.width);
    const int h = static_cast<int>(size.height);
    if (w <= 0 || h <= 0) {
        Log::print(LOG_ERROR, kTag, "%s: %s %d", "NpcTalking::initShaderBlur", "empty scene layout", w * h);
        return false;
    }
    engine::Director* director = engine::Director::getInstance();

    engine::RenderTexture* snapshot = engine::RenderTexture::create(w, h);
    if (snapshot == nullptr) {
        Log::print(LOG_ERROR, kTag, "%s: %s", "NpcTalking::initShaderBlur", "no render target");
        return false;
    }
    snapshotTexture = snapshot;
    // create returns an autoreleased object, so the member takes its own reference. It is dropped
    // at the end of this method, or by the destructor when the second target cannot be made.
    snapshotTexture->retain();
    snapshotTexture->getTexture()->setAntiAliasTexParameters();
    snapshotTexture->setPosition(Vec2(size.width / 2, size.height / 2));

    const Vec2 kept = sceneLayout->getPosition();
    sceneLayout->setPosition(Vec2(size.width / 2, size.height / 2));
    snapshotTexture->beginWithClear(0, 0, 0, 0);
    static_cast<Node*>(sceneLayout)->visit();
    snapshotTexture->end();
    // visit only queues draw commands. They are run now, so that the picture exists before the
    // second pass reads it.
    if (engine::Renderer* renderer = director->getRenderer()) renderer->render();
    sceneLayout->setPosition(kept);
    // The next frame places the layout again: its model-view is the snapshot's now.
    const float z = sceneLayout->getPositionZ();
    sceneLayout->setPositionZ(z + 1.0f);
    sceneLayout->setPositionZ(z);

    engine::Sprite* still = snapshotTexture->getSprite();
    engine::GLProgramState* state = engine::GLProgramState::create(KivSpriteShaderBlurQuick::getShader());
    if (still != nullptr && state != nullptr) {
        // Despite its name the uniform gets the size of one pixel in texture coordinates: a layout
        // of 1000 by 500 gives 0.001 and 0.002. When the sprite or the program state is null, the
        // still is drawn without blur.
        state->setUniformVec2("resolution", Vec2(1.0f / size.width, 1.0f / size.height));
        still->setGLProgramState(state);
    }

    backdropTexture = engine::RenderTexture::create(w, h);
    if (backdropTexture == nullptr) {
        Log::print(LOG_ERROR, kTag, "%s: %s", "NpcTalking::initShaderBlur", "no render target");
        return false;
    }
    backdropTexture->getTexture()->setAntiAliasTexParameters();
    const engine::Size window = director->getWinSize();
    backdropTexture->setPosition(Vec2(window.width / 2, window.height / 2));
    backdropTexture->setScale(sceneLayout->getScale());
    addChild(backdropTexture, BACKDROP_Z);

    backdropTexture->beginWithClear(0, 0, 0, 0);
    static_cast<Node*>(snapshotTexture)->visit();
    backdropTexture->end();
    // Flushed before snapshotTexture is released, as the queued commands read its picture.
    if (engine::Renderer* renderer = director->getRenderer()) renderer->render();
    if (engine::Sprite* picture = backdropTexture->getSprite())
        picture->setBlendFunc(engine::BlendFunc::ALPHA_NON_PREMULTIPLIED);

    snapshotTexture->release();
    snapshotTexture = nullptr;
    return true;
}

NpcTalking::~NpcTalking() {
    if (snapshotTexture != nullptr) snapshotTexture->release();
    // The layer's children are still alive in this body, and their skeleton data with them; they
    // go with the base class destructor. The purge waits 0.1 s so that it can find that data
    // unused. The lambda captures nothing, because the layer is gone when it runs.
    KivUtils::delayExecute(0.1f, [](float) {
        KivSkeletonDataCache::getInstance()->removeUnusedSkeletonData();
        engine::Director::getInstance()->purgeCachedData();
    });
}

// ---------------------------------------------------------------- playing

void NpcTalking::onEnterTransitionDidFinish() {
    KivLayer::onEnterTransitionDidFinish();
    for (Model* model : {leftModel, rightModel})
        if (model != nullptr) model->runAction(engine::FadeTo::create(0.2f, 255));
    // Counted from the end of the transition: the speakers are fully visible at 0.2 s, the buttons
    // start to fade in at 0.7 s and are enabled at 1.0 s, and turn 1 starts at 1.2 s.
    runAction(engine::Sequence::create(engine::DelayTime::create(0.7f), engine::CallFunc::create([this] {
                                           runFadeAction(skipButton, 255, 0);
                                           runFadeAction(homeButton, 255, 0);
                                       }),
                                       engine::DelayTime::create(0.5f),
                                       engine::CallFunc::create([this] { startSpeak(1, 0); })));
}

void NpcTalking::runFadeAction(Node* node, float opacity, float delay) {
    if (node == nullptr) return;
    // The shared tag lets the newest fade win: a fade-out cancels a fade-in still running,
    // together with the step that would enable the button.
    node->stopActionByTag(ACTION_TAG);
    auto* sprite = dynamic_cast<KivSprite*>(node);
    const bool enable = sprite != nullptr && opacity > 200;
    engine::Action* fade = engine::Sequence::create(
        engine::DelayTime::create(delay), engine::FadeTo::create(0.3f, static_cast<uint8_t>(opacity)),
        engine::CallFunc::create([sprite, enable] {
            if (enable) sprite->setEnabled(true, true);
        }));
    fade->setTag(ACTION_TAG);
    node->runAction(fade);
}

void NpcTalking::startSpeak(int turn, float delay) {
    // The opening sequence runs on the layer itself, out of reach of stopTurns, so this test keeps
    // it from starting turn 1 once the end has begun.
    if (isSkipping) return;
    AnimeTemplate row;
    if (!dialogueRow(row)) return;
    currentTurn = turn;
    const bool first = turn == 1;
    Model* model = first ? leftModel : rightModel;
    KivSkeletonAnimation* bubble = first ? firstTurnBubble : secondTurnBubble;
    if (model == nullptr || model->skeleton == nullptr) return;
    const std::string animation = first ? row.Anime1 : row.Anime2;
    const std::string voice = first ? row.Sound1 : row.Sound2;
    const std::string icon = first ? row.Icon1 : row.Icon2;
    const float duration = first ? row.Time1 : row.Time2;

    KivSkeletonAnimation* skeleton = model->skeleton;
    skeleton->stopActionByTag(ACTION_TAG);

    // With Time1 = 3, turn 1 talks from 0 to 3 s, hands over at 3.4 s, and the second speaker
    // starts 0.5 s later, at 3.9 s. In turn 2 the last step is the automatic end, 1 s after Time2
    // has run out.
    engine::Vector<engine::FiniteTimeAction*> steps;
    steps.pushBack(engine::DelayTime::create(delay));
    steps.pushBack(engine::CallFunc::create(
        [this, model, animation, voice, icon, bubble] { speakStart(model, animation, voice, icon, bubble); }));
    steps.pushBack(engine::DelayTime::create(duration));
    if (!model->isAnimal()) steps.pushBack(engine::CallFunc::create([this, model, bubble] { speakEnd(model, bubble); }));
    if (turn == 2) {
        steps.pushBack(engine::DelayTime::create(1.0f));
        steps.pushBack(engine::CallFunc::create([this] { skipTalking(nullptr, nullptr); }));
    } else {
        steps.pushBack(engine::DelayTime::create(0.4f));
        steps.pushBack(engine::CallFunc::create([this] { startSpeak(currentTurn + 1, 0.5f); }));
    }
    engine::Action* sequence = engine::Sequence::create(steps);
    sequence->setTag(ACTION_TAG);
    // Run on the skeleton and not on the layer, so that stopTurns can cut it. Turn 2 uses the
    // other model's skeleton, so starting it does not stop the sequence it is called from.
    skeleton->runAction(sequence);
}

void NpcTalking::speakStart(Model* model, const std::string& animation, const std::string& voice,
                            const std::string& iconPath, KivSkeletonAnimation* bubble) {
    if (model->playSpecialAnimation(animation.c_str(), true) == nullptr)
        Log::print(LOG_ERROR, kTag, "%s: %s", "NpcTalking::startSpeak no animation", animation.c_str());
    Common::sound.play(voice);
    if (model->isAnimal()) return;

    KivSkeletonAnimation* skeleton = model->skeleton;
    if (skeleton->playAnimation(TALK_ANIMATION, true, 1) == nullptr)
        Log::print(LOG_ERROR, kTag, "%s: %s", "NpcTalking::startSpeak no animation", TALK_ANIMATION);
    if (bubble == nullptr) return;
    // The icon and the idle loop both wait for this: with an aniStart of 0.5 s they come in 0.5 s
    // after the bubble begins to open. Without that animation the wait is 0.
    const float b = animationDuration(bubble, "aniStart");
    Common::sound.play(POP_SOUND);
    if (bubble->playAnimation("aniStart", false, 0) == nullptr)
        Log::print(LOG_ERROR, kTag, "%s: %s", "NpcTalking::startSpeak no bubble animation", "aniStart");
    // Has to come before the icon's delay is set up, so that only earlier actions are cut.
    bubble->stopAllActions();
    HuxUtils::delayExecuteWithNode(bubble, b,
                                   engine::CallFunc::create([this, bubble, iconPath] { showBubbleIcon(bubble, iconPath); }));
    bubble->addAnimation("aniIdle", true, 0, b);
}

void NpcTalking::showBubbleIcon(KivSkeletonAnimation* bubble, const std::string& iconPath) {
    KivSprite* icon = KivSprite::create(iconPath.c_str(), true);
    if (icon == nullptr) {
        Log::print(LOG_ERROR, kTag, "%s: %s", "NpcTalking::startSpeak no icon", iconPath.c_str());
        return;
    }
    // Serves as a mark: speakEnd looks for this pointer among the bubble's children before it
    // fades the icon.
    bubble->setUserData(icon);
    const float s = bubble->getScaleX();
    icon->setPosition(s < 0 ? Vec2(-81, 71) : Vec2(-78, 76));
    bubble->addChild(icon);
    // The reciprocal cancels the bubble's scale and mirroring. At s = -0.5 the icon gets -2
    // across, and -0.5 * -2 = 1 shows it unmirrored at its own width; its height factor is 2,
    // taken from the horizontal scale. A scale of 0 is left out, as it cannot be divided by.
    if (s != 0) {
        icon->setScaleX(1.0f / s);
        icon->setScaleY(std::fabs(1.0f / s));
    }
    icon->saveCurrentProperties();
    HuxActionHelper::playBreathAction(icon, false, 0.95f);
}

void NpcTalking::speakEnd(Model* model, KivSkeletonAnimation* bubble) {
    KivSkeletonAnimation* skeleton = model->skeleton;
    // The talk animation is replayed without looping and moved to its end, and update(0) applies
    // that pose without letting time pass. Only then is track 1 stopped; stopping the loop alone
    // would not bring the mouth to its last pose.
    if (KivSkeletonAnimation::TrackEntry* entry = skeleton->playAnimation(TALK_ANIMATION, false, 1)) {
        skeleton->seekAnimation(entry, entry->getAnimation()->getDuration());
        skeleton->update(0);
    }
    skeleton->stopAnimation(1);
    if (bubble == nullptr) return;
    // The icon is faded only while it is still the bubble's child.
    if (void* data = bubble->getUserData()) {
        for (Node* child : bubble->getChildren()) {
            if (child == data) {
                child->runAction(engine::FadeOut::create(0.2f));
                break;
            }
        }
    }
    bubble->playAnimation("aniEnd", false, 0);
}

// ---------------------------------------------------------------- the end

void NpcTalking::stopTurns() {
    isSkipping = true;
    setEnabled(false, true);
    // This cuts the timed steps of a turn, so neither speakEnd nor the next turn follows. The
    // skeleton animations themselves are not stopped here.
    for (Model* model : {leftModel, rightModel})
        if (model != nullptr && model->skeleton != nullptr) model->skeleton->stopAllActions();
}

void NpcTalking::skipTalking(Node* node, KivTouchEvent* event) {
    // Makes the end happen once: a click during the closing fade, or the automatic end after a
    // click, brings no second callback.
    if (isSkipping) return;
    if (node != nullptr && event != nullptr) Common::sound.play("Common:button");
    stopTurns();
    runFadeAction(skipButton, 0, 0);
    runFadeAction(homeButton, 0, 0);

    AnimeTemplate row;
    if (dialogueRow(row)) {
        for (const std::string* voice : {&row.Sound1, &row.Sound2}) {
            // Both voices are tried, as the skip may come in either turn. One without an entry is
            // passed over, so getFreeConParam is asked only for a voice that findConParam knows.
            if (Common::sound.findConParam(*voice) == nullptr) continue;
            ConParam* param = Common::sound.getFreeConParam(*voice);
            param->paused = false;
            param->state = ConParam::kStateDone;
            KivUtils::stopEffect(param->audioId);
        }
    }

    // The layer is out of view after 0.1 s and the callback runs at 0.6 s. Removal comes after it,
    // so the callback still finds the layer in its parent, and the change of variant in onExit
    // follows the callback.
    runAction(engine::Sequence::create(engine::FadeOut::create(0.1f), engine::Hide::create(),
                                       engine::DelayTime::create(0.5f), engine::CallFunc::create([this] {
                                           if (endCallback) endCallback();
                                       }),
                                       engine::RemoveSelf::create(true)));
}

void NpcTalking::backToMainScene(Node*, KivTouchEvent*) {
    // The turns stop here, so that no automatic end runs the callback in the scene being left.
    stopTurns();
    Common::sound.play("Common:button");
    Loading::gotoScene(GAME_P014, nullptr);
}

void NpcTalking::onExit() {
    // Reached by both ends, the removal after skipTalking and the scene change after home, so the
    // room's next showing takes the other variant: "p006_2" after "p006_1". A layer that was
    // prepared but not shown does not get here and leaves the variant alone.
    setNextTalkIndex(convertGameNoToString(gameNumber));
    KivLayer::onExit();
}
