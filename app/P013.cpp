/*
 * Runs the title screen, the intro and the change to the main map as layers of one scene, stacked
 * by z order and all built in init. A tap on play starts a chain of timed actions on the black
 * curtain: it darkens, the layers are swapped beneath it, it clears, and the intro page is played.
 * introPage carries the state between these steps. The chain ends in skipIntroAnimation, by a tap
 * or after the last page, which reveals the hidden map, drops the title and intro layers and,
 * after a short delay, lets the map take touches.
 */
#include "app/P013.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/Common.h"
#include "app/DataManager.h"
#include "app/Loading.h"
#include "app/PLoader.h"
#include "config/ConfigLanguageSetting.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/Node.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/skeleton/Animation.h"
#include "framework/bridge/ConParam.h"
#include "framework/bridge/KivUtils.h"
#include "framework/bridge/TovToolbar.h"
#include "framework/graphics/KivSkeletonAnimation.h"
#include "framework/graphics/KivSkeletonDataCache.h"
#include "framework/nodes/KivButton.h"
#include "framework/nodes/KivLayer.h"
#include "framework/nodes/KivLayerJson.h"
#include "framework/nodes/KivLayerJsonPreload.h"
#include "framework/nodes/KivSprite.h"
#include "toolkit/HuxActionHelper.h"
#include "toolkit/HuxUtils.h"
#include "toolkit/SceneLog.h"
#include "widgets/Model.h"

// The main map is reached through the scene registry; its class is used only
// for the two calls of the hand-over, when it is part of the build.
#if __has_include("app/P014.h")
#include "app/P014.h"
// Set only when the map's header exists, so this scene still builds without it. The two helpers
// below then do nothing, and the map is handled purely as a PBase.
#define P013_WITH_MAIN_MAP_CLASS 1
#endif

using namespace engine;

namespace {

const char* const kTag = "P013";
const SceneLog logMissing(kTag);

// Static object that ties the scene number to its creation and preload functions, so the scene can
// be built through the registry without naming this class.
PLoader s_loader(GAME_P013, &P013::createSceneNode, &P013::asyncLoadSceneResource);

// Name of a page's layer in the intro layout, padded to three digits: page 2 gives "002".
std::string pageName(int page) {
    char name[8];
    std::snprintf(name, sizeof name, "%03i", page);
    return name;
}

// Skeleton names carry the plain number, unlike the layer names: page 2 gives "TovSpine_2".
std::string pageSkeletonName(int page) { return "TovSpine_" + std::to_string(page); }

void setMainMapFromWelcome(bool fromWelcome) {
#ifdef P013_WITH_MAIN_MAP_CLASS
    P014::setInitFromWelcome(fromWelcome);
#else
    (void)fromWelcome;
#endif
}

// The cast lets a null map, or one of another class, pass without effect.
void startMainMapArrival(PBase* map) {
#ifdef P013_WITH_MAIN_MAP_CLASS
    if (auto* mainMap = dynamic_cast<P014*>(map)) mainMap->dealOnEnterFinish();
#else
    (void)map;
#endif
}

}  // namespace

// Pages count from 1 and the tables from 0, hence page - 1. Page 4 reads index 3: 6 seconds for
// language 1, 4 seconds for any other. The range test keeps page 0 or 6 from reading outside the
// tables.
float P013::introPageSeconds(int page, int language) {
    static const float chinese[PAGE_COUNT] = {7, 5, 5, 6, 5};
    static const float other[PAGE_COUNT] = {7, 6, 6, 4, 5};
    if (page < 1 || page > PAGE_COUNT) return 0;
    return (language == 1 ? chinese : other)[page - 1];
}

// Key numbers do not follow page numbers: page 3 has no narration, so page 4 uses "Title:003".
// skipIntroAnimation stops these keys by name, so a key added here has to be added there too.
const char* P013::introPageNarration(int page) {
    switch (page) {
        case 1: return "Title:001";
        case 2: return "Title:002";
        case 4: return "Title:003";
        default: return nullptr;
    }
}

// The scene is autoreleased before init runs, so when init fails the pool frees it and the caller
// gets null. userData is set first so that init can already read it.
Node* P013::createSceneNode(void* userData) {
    auto* scene = new P013();
    scene->userData = userData;
    scene->autorelease();
    return scene->init() ? scene : nullptr;
}

// These are the two layouts that init reads through initJson; a layout added there belongs here as
// well to be loaded ahead. No callbacks are passed, as nothing here waits for the result.
void P013::asyncLoadSceneResource() {
    KivLayerJsonPreload* preload = KivLayerJsonPreload::getInstance();
    preload->asyncPreload(WELCOME_LAYOUT, nullptr, nullptr);
    preload->asyncPreload(INTRO_LAYOUT, nullptr, nullptr);
}

// Fails only when the base fails or there is no play button. A missing intro, map, more button or
// curtain leaves its pointer null, and the later steps test for that.
bool P013::init() {
    if (!PBase::init()) return false;
    initWelcomeScene();
    // Without its play button the game could go nowhere from here.
    if (playButton == nullptr) {
        Log::print(LOG_FATAL, kTag, "the welcome scene's layout %s cannot be read or has no play button", WELCOME_LAYOUT);
        return false;
    }
    initIntroAnimation();
    initMainScene();

    // Shown on a single channel. The button is a direct child of the scene, so hiding welcomeLayer
    // does not hide it; playClicked does that separately.
    if (KivUtils::getPemberloChannel() == "OPPO") {
        moreButton = KivSprite::create(MORE_FILE, true);
        if (moreButton == nullptr) {
            logMissing("P013::init", MORE_FILE);
        } else {
            addChild(moreButton, MORE_Z);
            moreButton->setPosition(Vec2(visibleRect.getMaxX() - 90, visibleRect.getMaxY() - 90));
            moreButton->setOnClick([](Node*, KivTouchEvent*) {
                KivUtils::callaction_void(MORE_ACTION, "");
                Log::print(LOG_DEBUG, kTag, "%s", "more button clicked");
            });
        }
    }

    // The curtain lies above the map, title and intro but below the particles. It starts fully
    // transparent, and besides darkening the screen it carries the actions that time the intro.
    blackCurtain = LayerColor::create(Color4B(0, 0, 0, 255), winSize.width, winSize.height);
    if (blackCurtain != nullptr) {
        addChild(blackCurtain, CURTAIN_Z);
        blackCurtain->setOpacity(0);
    }
    return true;
}

// Every early return leaves playButton null, which init takes as failure. The toolbar is built
// before the layout is tested because it does not depend on it.
void P013::initWelcomeScene() {
    welcomeLayer = KivLayer::create();
    if (welcomeLayer == nullptr) return;
    welcomeLayer->setClickAble(true);
    welcomeLayer->noClickMoveEffect();
    addChild(welcomeLayer, WELCOME_Z);

    sceneJson = initJson(WELCOME_LAYOUT);
    if (sceneJson != nullptr) {
        welcomeLayer->addChild(sceneJson);
        sceneJson->playAllAnimation(false, true, nullptr, nullptr);
    }

    initToolbar();
    if (toolbar != nullptr) {
        // The resting position has to be saved before the bar is moved 80 units down, because
        // onEnterTransitionDidFinish slides it back to the saved position.
        toolbar->saveCurrentPosition();
        toolbar->setPosition(toolbar->getPosition() - Vec2(0, 80));
    }
    if (sceneJson == nullptr) return;

    if (Node* place = sceneJson->getSubNode("model")) {
        quennaModel = Model::create(place, "quenna", true, false);
    } else {
        logMissing("P013::initWelcomeScene", "model");
    }
    if (quennaModel != nullptr) {
        quennaModel->setAutoAnimationFromConfig();
        quennaModel->setAutoAnimationEnable(true, 5, 15);
        // playClicked stops this voice and the other model's by their literal keys, so a changed
        // key has to be changed there too.
        quennaModel->clickVoiceKey = "Common:076";
        quennaModel->setClickAnimationEnable(true, 0);
        quennaModel->setClickAnimationFromConfig();
    }

    if (Node* place = sceneJson->getSubNode("torvi")) {
        torviModel = Model::create(place, "torvi", true, false);
    } else {
        logMissing("P013::initWelcomeScene", "torvi");
    }
    if (torviModel != nullptr) {
        torviModel->setAutoAnimationEnable(true, 3, 15);
        torviModel->setClickAnimationEnable(true, 0);
        torviModel->clickVoiceKey = "Common:080";
        torviModel->setClickAnimationFromConfig();
    }

    playButton = sceneJson->getSubSprite("play");
    if (playButton != nullptr) {
        // Scale 0 keeps the button out of sight until onEnterTransitionDidFinish grows it to full
        // size.
        playButton->setScale(0);
        playButton->setOnClick([this](Node* n, KivTouchEvent* e) { playClicked(n, e); });
    } else {
        logMissing("P013::initWelcomeScene", "play");
    }

    // The logo holds the first frame of its entrance until the transition ends.
    if (KivSkeletonAnimation* logo = sceneJson->getSubSkeleton("logo")) {
        // The animation is started, set to time 0 and applied with a zero-length update, so the
        // skeleton takes the pose of the first frame. Stopping it then keeps it from running
        // during the transition.
        if (auto* entry = logo->playAnimation("aniEnter", false, 0)) logo->seekAnimation(entry, 0);
        logo->update(0);
        logo->stopAllAnimation();
    } else {
        logMissing("P013::initWelcomeScene", "logo");
    }
}

// Which buttons appear depends on two separate values, the store name for the info button and the
// channel for the privacy and age buttons. Positions count from the visible area, not from the
// window, so they stay on screen when the origin is not 0.
void P013::initToolbar() {
    toolbar = TovToolbar::create([this](Node* button, KivTouchEvent* event) { onToolbarClick(button, event); });
    if (toolbar == nullptr) return;
    const float ox = visibleOrigin.x;
    const float oy = visibleOrigin.y;
    const float maxX = visibleRect.getMaxX();
    const float maxY = visibleRect.getMaxY();
    const std::string store = KivUtils::getPlatformStoreName();
    const std::string channel = KivUtils::getPemberloChannel();

    if (store != "Huawei_InTouch" && store != "China_Telecom" && store != "XIAOMI" && store != "OPPO") {
        KivButton* info = toolbar->addButton("button/uiButton014.png", ox + 20, oy + 20, INFO_TAG, 1.0f, nullptr,
                                             nullptr, 0, 0);
        if (info != nullptr) {
            info->setAnchorPoint(Vec2(0, 0));
            const Size size = info->getContentSize();
            // Doubles the touch width to the right: a button of 60 by 50 takes touches over 120 by
            // 50.
            info->setCustomizeTouchRect(Rect(0, 0, size.width * 2, size.height), true);
        }
    }
    if (channel != "GOOGLE_PLAY" && channel != "AMAZON") {
        if (KivButton* privacy = toolbar->addButton("button/privacypolicy.png", ox + 200, oy + 20, PRIVACY_TAG, 1.0f,
                                                    nullptr, nullptr, 0, 0))
            privacy->setAnchorPoint(Vec2(0, 0));
        if (KivButton* age = toolbar->addButton("button/agetip.png", maxX - 20, maxY - 20, AGE_TIP_TAG, 1.0f, nullptr,
                                                nullptr, 0, 0)) {
            // With the anchor in the top right corner, the scale below shrinks the button towards
            // that corner, so its 20 unit margins stay the same.
            age->setAnchorPoint(Vec2(1, 1));
            age->setScale(0.55f);
        }
    }
    const bool small = KivUtils::isSmallScreen();
    const Vec2 musicAt = small ? Vec2(maxX - 260, oy + 20) : Vec2(maxX - 220, oy + 25);
    if (KivButton* music =
            toolbar->addButton("base/none.png", musicAt.x, musicAt.y, MUSIC_TAG, 1.0f, nullptr, nullptr, 0, 0))
        music->setAnchorPoint(Vec2(1, 0));
    toolbar->setMusicButtonFile("button/uiButton015.png", "button/uiButton016.png");
    // As a child of welcomeLayer the toolbar is hidden and removed together with the title.
    if (welcomeLayer != nullptr) welcomeLayer->addChild(toolbar, TOOLBAR_Z);
    else addChild(toolbar, WELCOME_Z);
}

// Handles the info and privacy buttons; the age and music tags fall through to the default and do
// nothing here.
void P013::onToolbarClick(Node* button, KivTouchEvent*) {
    if (button == nullptr) return;
    switch (button->getTag()) {
        case INFO_TAG:
            showInfoDialog();
            break;
        case PRIVACY_TAG: {
            // Language 1 is Chinese, the same test that introPageSeconds uses to pick its table.
            const bool chinese = ConfigLanguageSetting::instance()->getCurLanguage() == 1;
            KivUtils::openURL(chinese ? PRIVACY_LINK_CN : PRIVACY_LINK, true);
            break;
        }
        default:
            break;
    }
}

// Builds the intro hidden, with page 1 as the visible one among the first four, so that
// playClicked only has to show the layout as a whole.
void P013::initIntroAnimation() {
    introJson = initJson(INTRO_LAYOUT);
    if (introJson != nullptr) {
        addChild(introJson, INTRO_Z);
        introJson->setClickAble(true);
        introJson->noClickMoveEffect();
        introJson->setVisible(false);
        for (int page = 1; page <= 4; ++page) {
            const std::string name = pageName(page);
            if (Node* layer = introJson->getSubLayer(name.c_str())) layer->setVisible(page == 1);
            else logMissing("P013::initIntroAnimation", name);
        }
    }

    skipButton = KivSprite::create(SKIP_FILE, true);
    if (skipButton == nullptr) {
        logMissing("P013::initIntroAnimation", SKIP_FILE);
        return;
    }
    const Size size = skipButton->getContentSize();
    // Centre of the button in world coordinates, 20 units from the top and right edges. With a
    // right edge at 1000 and a width of 100, x is 1000 - 50 - 20 = 930.
    const Vec2 world(visibleOrigin.x + visibleSize.width - size.width / 2 - 20,
                     visibleOrigin.y + visibleSize.height - size.height / 2 - 20);
    // Without the intro layout the button still ends the (empty) intro.
    Node* parent = introJson != nullptr ? static_cast<Node*>(introJson) : this;
    parent->addChild(skipButton, introJson != nullptr ? SKIP_Z : INTRO_Z);
    // Positions are relative to the parent, which may be the layout or the scene, so the world
    // point is converted for whichever was chosen.
    skipButton->setPosition(parent->convertToNodeSpace(world));
    HuxActionHelper::playBreathAction(skipButton, false, 0.95f);
    skipButton->setName(SKIP_NAME);
    skipButton->setOpacity(0);
    skipButton->setOnClick([this](Node* n, KivTouchEvent* e) { skipIntroAnimation(n, e); });
    // Opacity 0 alone would not stop touches, so the button is disabled too until playClicked
    // fades it in.
    skipButton->setEnabled(false, true);
}

void P013::initMainScene() {
    // Set before the map is created, so that its construction can already see that it comes from
    // the welcome scene.
    setMainMapFromWelcome(true);
    PLoader* loader = PLoader::getLoader(GAME_P014);
    if (loader == nullptr || loader->getCreateSceneSelector() == nullptr) return;
    // The map is created through the registry like any other scene, but added as a hidden child
    // instead of being run. If the loader, its function or the node is missing, mainMap stays null
    // and the later steps skip it.
    Node* node = loader->getCreateSceneSelector()(nullptr);
    mainMap = dynamic_cast<PBase*>(node);
    if (mainMap == nullptr) {
        logMissing("P013::initMainScene", "main map scene");
        return;
    }
    addChild(mainMap, MAIN_MAP_Z);
    mainMap->setVisible(false);
}

// Starts the entrances that init only prepared: toolbar, logo and play button. They wait for the
// end of the transition so that they are not spent while the scene is still fading in.
void P013::onEnterTransitionDidFinish() {
    PBase::onEnterTransitionDidFinish();
    if (KivUtils::isMoreGameEnabled()) KivUtils::showMoreGameButtonNew(20, 10, 2, 2, true);
    showForParents();
    if (toolbar != nullptr) {
        TovToolbar* bar = toolbar;
        // The bar waits 0.5 s and then slides for 0.5 s, so it is in place 1 s after the
        // transition.
        HuxUtils::delayExecuteWithNode(bar, 0.5f, CallFunc::create([bar]() {
                                           bar->runAction(MoveTo::create(0.5f, bar->getSavedPosition()));
                                       }));
    }
    Common::showHuaweiSignInButton();

    if (KivSkeletonAnimation* logo = sceneJson != nullptr ? sceneJson->getSubSkeleton("logo") : nullptr) {
        logo->playAnimation("aniEnter", false, 0);
        Common::sound.play("Common:103");
        const skeleton::Animation* enter = logo->getAnimation("aniEnter");
        // The idle animation is queued with the length of the entrance as its delay, so it follows
        // when that has run out; if the entrance is not found the delay is 0.
        logo->addAnimation("aniIdle", true, 0, enter != nullptr ? enter->getDuration() : 0.0f);
    }

    if (playButton != nullptr) {
        KivSprite* play = playButton;
        // No taps until the entrance is over: 1.5 s of waiting and 1.5 s of growing make 3 s. An
        // earlier tap would start playClicked while this sequence still changes the button's
        // scale.
        play->setEnabled(false, true);
        play->runAction(Sequence::create(
            DelayTime::create(1.5f), CallFunc::create([this, play]() {
                // The button sits inside the layout while the particle is added to the scene, so
                // its world position is converted to the scene's space.
                const Vec2 at = convertToNodeSpace(play->getPositionWorld());
                KivUtils::playParticle("particles/deco004.plist", this, PARTICLE_Z, true, false, at, 1.0f, 0.0f);
            }),
            Spawn::create(RotateBy::create(1.5f, -1080.0f), ScaleTo::create(1.5f, 1.0f)), CallFunc::create([play]() {
                play->stopAllActions();
                // The spin ends at -1080 degrees, three full turns, which looks the same as 0; the
                // reset gives the next animation a plain starting value.
                play->setRotation(0);
                HuxActionHelper::playBreathAction(play, true, 0.95f);
                play->setEnabled(true, true);
            })));
    }
}

// Leaves the title in overlapping steps that all start now: sounds stop, the button shrinks, the
// curtain closes and the skip button is scheduled. The button is disabled at once so that a second
// tap cannot start a second chain.
void P013::playClicked(Node*, KivTouchEvent*) {
    Common::sound.play("Common:button1");
    Common::sound.stop("Common:076");
    Common::sound.stop("Common:080");
    for (Model* model : {quennaModel, torviModel}) {
        if (model == nullptr) continue;
        // Stopping the sounds covers only what is playing now; clearing the keys takes away what
        // the models would speak later, over the narration.
        model->clickVoiceKey.clear();
        model->autoVoiceKey.clear();
    }
    if (moreButton != nullptr) moreButton->setVisible(false);
    // Kept for skipIntroAnimation, which reports it as the second number of its event.
    startAnimationTimes = DataManager::playStartAnimation();

    float particleSeconds = 0;
    if (playButton != nullptr) {
        const Vec2 at = convertToNodeSpace(playButton->getPositionWorld());
        if (ParticleSystem* particle = KivUtils::playParticle("particles/play.plist", this,
                                                              playButton->getLocalZOrder() - 1, true, false, at,
                                                              1.0f, 0.0f))
            particleSeconds = particle->getDuration();
        playButton->stopAllActions();
        playButton->setEnabled(false, true);
        playButton->runAction(Spawn::create(ScaleTo::create(1.0f, 0), RotateBy::create(1.0f, 720.0f)));
    }

    if (blackCurtain != nullptr) {
        blackCurtain->runAction(Sequence::create(
            DelayTime::create(std::max(0.0f, particleSeconds - 0.3f)), FadeTo::create(0.3f, 255),
            CallFunc::create([this]() {
                // Runs while the screen is black, so the swap from title to intro is not seen. The
                // title is only hidden here; releaseMemory removes it.
                if (topButtonLayer != nullptr) topButtonLayer->setVisible(false);
                if (welcomeLayer != nullptr) welcomeLayer->setVisible(false);
                KivUtils::hideMoreGameButton();
                if (introJson != nullptr) introJson->setVisible(true);
            }),
            FadeTo::create(0.3f, 0), CallFunc::create([this]() {
                introPage = 1;
                if (introJson != nullptr) {
                    // Page 1 is started here because showIntroPage is called only for page 2
                    // onwards.
                    if (KivSkeletonAnimation* spine = introJson->getSubSkeleton(pageSkeletonName(1).c_str()))
                        spine->playAnimation("animation", true, 0);
                }
                playIntroAnimation();
            })));
    }

    if (skipButton != nullptr) {
        KivSprite* skip = skipButton;
        // Timed from the tap on play and not from the curtain: 2.6 s of waiting and 0.2 s of
        // fading, so skipping is possible after 2.8 s.
        skip->runAction(Sequence::create(DelayTime::create(2.6f), FadeIn::create(0.2f),
                                         CallFunc::create([skip]() { skip->setEnabled(true, true); })));
    }
    Common::hideHuaweiSignInButton();
}

// Called once per page, with the page already visible. It plays the narration, moves introPage on
// and schedules the change; the last step of that sequence calls it again. Narrations of following
// pages are thus 0.6 s further apart than the page's own time, for example 7.6 s from page 1 to
// page 2.
void P013::playIntroAnimation() {
    const int page = introPage;
    if (page < 1 || page > PAGE_COUNT) return;
    if (page == 4 && introJson != nullptr) introJson->playAllAnimation(false, false, nullptr, nullptr);
    const float seconds = introPageSeconds(page, ConfigLanguageSetting::instance()->getCurLanguage());
    if (const char* narration = introPageNarration(page)) Common::sound.play(narration);
    // Advanced before scheduling, so the next call finds the new page. After page 5 it is 6, which
    // the range test above rejects.
    introPage = page + 1;
    if (blackCurtain == nullptr) return;

    if (page == PAGE_COUNT) {
        // The last page has no successor to fade to, so it ends the intro itself; the null button
        // marks this as an ending without a tap.
        blackCurtain->runAction(Sequence::create(
            DelayTime::create(seconds), CallFunc::create([this]() { skipIntroAnimation(nullptr, nullptr); })));
        return;
    }
    const int next = page + 1;
    blackCurtain->runAction(Sequence::create(DelayTime::create(seconds), FadeTo::create(0.3f, 255),
                                             CallFunc::create([this, next]() { showIntroPage(next); }),
                                             FadeTo::create(0.3f, 0),
                                             CallFunc::create([this]() { playIntroAnimation(); })));
}

// Called while the curtain is black. Other pages are hidden in the same pass, and only a missing
// layer for the requested page is logged.
void P013::showIntroPage(int page) {
    if (introJson == nullptr) return;
    for (int i = 1; i <= PAGE_COUNT; ++i) {
        const std::string name = pageName(i);
        if (Node* layer = introJson->getSubLayer(name.c_str())) layer->setVisible(i == page);
        else if (i == page) logMissing("P013::showIntroPage", name);
    }
    if (KivSkeletonAnimation* spine = introJson->getSubSkeleton(pageSkeletonName(page).c_str())) {
        spine->playAnimation("animation", false, 0);
    } else if (page == 3) {
        introJson->playAnimation("003cloud", false, false, nullptr, nullptr);
    }
}

// Both endings meet here. Setting introPage past the last page and stopping the curtain's actions
// cancel the pending page change, which would otherwise go on using the intro layout after it is
// removed.
void P013::skipIntroAnimation(Node* button, KivTouchEvent*) {
    introPage = PAGE_COUNT + 1;
    if (blackCurtain != nullptr) blackCurtain->stopAllActions();
    int skips = DataManager::getSkipTimes();
    const bool tapped = button != nullptr;
    if (tapped) {
        Common::sound.stop("Title:001");
        Common::sound.stop("Title:002");
        Common::sound.stop("Title:003");
        Common::sound.play("Common:button");
        DataManager::skipStartAnimation();
        // Adds this tap to the count read above, so the event includes it: 2 earlier skips and 5
        // starts are reported as "3/5".
        ++skips;
    }
    char value[32];
    std::snprintf(value, sizeof value, "%i/%i", skips, startAnimationTimes);
    KivUtils::umengEvent1("animation", value);
    if (skipButton != nullptr) skipButton->setEnabled(false, true);

    if (tapped && blackCurtain != nullptr) {
        // A tap can come in the middle of a page, so the screen is darkened first and the change
        // happens under black. When the last page runs out the curtain is already clear and the
        // map is revealed at once.
        blackCurtain->runAction(Sequence::create(FadeTo::create(0.3f, 255), CallFunc::create([this]() {
                                                     revealMainMap();
                                                     releaseMemory(0.4f);
                                                 })));
    } else {
        revealMainMap();
        releaseMemory(tapped ? 0.4f : 0.5f);
    }
}

// The map lies at the bottom of the z order, so it comes into view only when releaseMemory, called
// right after this, removes the layers above it.
void P013::revealMainMap() {
    if (mainMap == nullptr) return;
    mainMap->setEnabled(false, true);
    mainMap->setVisible(true);
}

void P013::removeTopButtonLayer() {
    if (topButtonLayer == nullptr) return;
    // The base keeps the next button's hint particle retained in the button's user data.
    if (nextButton != nullptr) {
        auto* particle = static_cast<ParticleSystem*>(nextButton->getUserData());
        // The pointer is cleared before the release so that the button does not keep the address
        // of a particle that may be gone.
        nextButton->setUserData(nullptr);
        if (particle != nullptr) particle->release();
    }
    homeButton = backButton = nextButton = cameraButton = forParentsButton = nullptr;
    topButtonLayer->removeFromParent();
    topButtonLayer = nullptr;
}

// Removing a layer destroys its children too, so each pointer into it is set to null here; a
// member added for a node inside these layers needs the same.
void P013::releaseMemory(float delay) {
    // The fade takes 0.3 s and the callers pass 0.4 or 0.5, so the curtain is clear before the
    // hand-over.
    if (blackCurtain != nullptr) blackCurtain->runAction(FadeOut::create(0.3f));
    if (welcomeLayer != nullptr) {
        welcomeLayer->removeFromParent();
        welcomeLayer = nullptr;
        // The title layout, the toolbar, the models and the play button went with it.
        sceneJson = nullptr;
        toolbar = nullptr;
        quennaModel = torviModel = nullptr;
        playButton = nullptr;
    }
    if (introJson != nullptr) {
        // A skip button inside the intro goes with it, so its pointer is dropped first; otherwise
        // the block below would remove a node already gone.
        if (skipButton != nullptr && skipButton->getParent() == introJson) skipButton = nullptr;
        introJson->removeFromParent();
        introJson = nullptr;
    }
    if (skipButton != nullptr) {
        skipButton->removeFromParent();
        skipButton = nullptr;
    }
    removeTopButtonLayer();

    retain();  // kept until the hand-over has run
    // The scene may have been left during the delay, so the hand-over runs only if it is still
    // running. The release comes last, since it may destroy this object.
    KivUtils::delayExecute(delay, [this](float) {
        if (isRunning()) handOverToMainMap();
        release();
    });
}

void P013::handOverToMainMap() {
    // The caches are purged only now, after the title and intro layers are gone, because data they
    // still used would not count as unused.
    KivSkeletonDataCache::getInstance()->removeUnusedSkeletonData();
    Director::getInstance()->purgeCachedData();
    HuxUtils::playParticle("begin.plist", this, PARTICLE_Z);
    HuxUtils::playParticle("wingchange002.plist", this, PARTICLE_Z);
    Common::sound.play("Common:057");
    if (mainMap != nullptr) {
        // Ends the block on touches set in revealMainMap, then starts the map's own arrival, as no
        // scene change takes place to do so.
        mainMap->setEnabled(true, true);
        startMainMapArrival(mainMap);
    }
    // Tells the next loading screen that the map was reached without passing through one.
    g_isHomepageToMain = true;
    if (KivUtils::getPlatformStoreName() != "GOOGLE_PLAY") KivUtils::showChartboostOnPlayButton(true, true, true, 1);
}
