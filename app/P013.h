#pragma once
#include <string>

#include "app/PBase.h"

namespace engine {
class LayerColor;
class Node;
}  // namespace engine
class KivLayer;
class KivLayerJson;
class KivSprite;
class KivTouchEvent;
class Model;
class TovToolbar;

// The welcome scene, game 13: the title screen (logo, the heroine and her
// friend, the play button, a small toolbar), then five intro pages with
// narration that may be skipped, then the main map built hidden inside this
// scene takes over without a scene change. Main thread only.
class P013 : public PBase {
public:
    static constexpr const char* WELCOME_LAYOUT = "game/json/p013_welcome.json";
    static constexpr const char* INTRO_LAYOUT = "game/json/anime.json";
    static constexpr const char* SKIP_FILE = "game/01_common/ui/skip.png";
    // The skip button's node name (scripts tap it).
    static constexpr const char* SKIP_NAME = "skip";
    static constexpr const char* MORE_FILE = "button/more.png";
    // The privacy-policy page, in Chinese and for every other language.
    static constexpr const char* PRIVACY_LINK_CN = "https://www.pemberlo.com/privacy/zh-cn";
    static constexpr const char* PRIVACY_LINK = "https://www.pemberlo.com/privacy";

    // Toolbar button tags.
    static constexpr int INFO_TAG = 126;
    static constexpr int PRIVACY_TAG = 132;
    static constexpr int AGE_TIP_TAG = 133;
    static constexpr int MUSIC_TAG = 3102;
    // Bridge action of the store's more button.
    static constexpr int MORE_ACTION = 7000;

    // Children's z orders.
    static constexpr int MAIN_MAP_Z = 0;
    static constexpr int WELCOME_Z = 10;
    static constexpr int TOOLBAR_Z = 10;  // inside welcomeLayer
    static constexpr int INTRO_Z = 20;
    static constexpr int SKIP_Z = 1000;   // inside introJson
    static constexpr int CURTAIN_Z = 30;
    static constexpr int PARTICLE_Z = 200;
    static constexpr int MORE_Z = 999999;

    static constexpr int PAGE_COUNT = 5;
    // Seconds a page stays before the next change (1 to 5; 0 for other pages).
    static float introPageSeconds(int page, int language);
    // The narration key of a page, null when it has none.
    static const char* introPageNarration(int page);

    // Builds the scene with `userData` (registered under 13); the node is returned whatever init gave.
    static engine::Node* createSceneNode(void* userData);
    // Queues the title and intro layouts in the background preloader.
    static void asyncLoadSceneResource();

    bool init() override;
    int getGameNumber() override { return 13; }
    void onEnterTransitionDidFinish() override;

    void initWelcomeScene();
    void initToolbar();
    void initIntroAnimation();
    void initMainScene();

    void onToolbarClick(engine::Node* button, KivTouchEvent* event);
    void playClicked(engine::Node* node, KivTouchEvent* event);
    // Shows the current page and schedules the next.
    void playIntroAnimation();
    // Ends the intro: `button` is the skip button when tapped, null when the last page ran out.
    void skipIntroAnimation(engine::Node* button, KivTouchEvent* event);
    // Throws the welcome layers away and hands over to the main map after `delay` seconds.
    void releaseMemory(float delay);

    KivSprite* moreButton = nullptr;
    TovToolbar* toolbar = nullptr;
    KivLayer* welcomeLayer = nullptr;
    KivLayerJson* introJson = nullptr;
    KivSprite* skipButton = nullptr;
    engine::LayerColor* blackCurtain = nullptr;
    int startAnimationTimes = 0;
    Model* quennaModel = nullptr;
    Model* torviModel = nullptr;
    // The hidden main map, as the scene registry builds game 14; null when none is registered.
    PBase* mainMap = nullptr;
    KivSprite* playButton = nullptr;
    int introPage = 0;

protected:
    P013() = default;

private:
    // Shows page `page` alone and starts its skeleton (or, on page 3 without one, "003cloud").
    void showIntroPage(int page);
    // The map shown but taking no taps until the hand-over ends.
    void revealMainMap();
    // Runs after the hand-over delay.
    void handOverToMainMap();
    // Drops the base's button layer and the buttons in it.
    void removeTopButtonLayer();
};
