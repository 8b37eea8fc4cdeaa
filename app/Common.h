#pragma once
#include <string>

#include "app/GameNumber.h"
#include "config/tables/SoundTemplate.h"
#include "engine/math/Size.h"
#include "framework/bridge/TovAudioControllerT.h"

// Helpers the app shell and the scenes share: the game's one sound controller,
// banner and interstitials, a store's sign-in button, the rating state and the
// online parameters the Java part supplies. Statics only; main thread.
class Common {
public:
    Common() = delete;

    // Banner kind passed to the bridge everywhere.
    static constexpr char ADS_KIND = '5';
    // Settings bool: the player went to the store page from the rating prompt and was rewarded.
    static constexpr const char* IS_REVIEWED_STORE_KEY = "Is_Reviewed_Store";
    static constexpr int ONLINE_PARAMS_ACTION = 148;
    static constexpr int DEFAULT_RATE_CLOSE_SECONDS = 7;

    // The game's sound controller over the sound table; a static object, never released.
    static TovAudioControllerT<SoundTemplate> sound;

    // Preloads every key of sound group "Common".
    static void loadCommonEffect();
    // The banner's size in design units.
    static engine::Size getAdsSize();
    // Shows the banner at the top (`top`) or bottom of the screen.
    static void showAds(bool top);
    // Shows the banner where the last banner request placed it.
    static void showAds();
    // Asks for a full-screen interstitial at `location`.
    static void showChartBoost(int location, bool force1, bool force2);
    static void showChartBoostOnPlayButton(bool flag);
    // A store's sign-in button (actions 115 and 116).
    static void showHuaweiSignInButton();
    static void hideHuaweiSignInButton();
    // The new Android ad rule; never on for the "HUAWEI" channel.
    static bool IsNewAndroidAdRule();
    static bool isRate5();
    static void setRate5(bool reviewed);
    // Online parameter "ifButtShow": only the boolean true shows the button.
    static bool isShow5RateButton();
    // False once the player has been rewarded; else the online parameter.
    static bool isShowRateSkeleton();
    // Online parameter "buttCloseCountdown" in seconds (7 when missing or not an integer).
    static int get5StarsRateCloseButtonTime();

    // Scene names of the game numbers.
    static std::string getGameName(GameNumber number);
    static GameNumber getGameNumber(const std::string& name);
};
