/*
 * Turns the numeric action code of a bridge request into a readable name and the static method
 * that carries it. One constant table holds both answers, and the two lookups scan it from the
 * top, so a code's name and method come from the same row. The table never changes at run time, so
 * the lookups need no setup and no lock.
 */
#include "host/JavaActionCodes.h"

namespace host {

namespace {

using M = JavaActionCodes::Method;

// Codes are unique and ascending, with gaps. The scans don't rely on the order, but a second row
// with the same code would never be reached. The rows are requests only: 16 is exitRequest here,
// while the header's RESULT_END is also 16 in the other direction.
const struct {
    int code;
    const char* name;
    M method;
} kCodes[] = {
    {1, "openURL", M::Void},
    {2, "sendEMail", M::Void},
    {3, "showMessageYesNo", M::VoidCallback},
    {5, "getAlbumFolder", M::RetString},
    {7, "showMessage", M::VoidCallback},
    {8, "sharePhoto", M::Void},
    {12, "showBanner", M::Void},
    {13, "hideBanner", M::Void},
    {14, "splashFinished", M::Void},
    {16, "exitRequest", M::Void},
    {17, "addPictureToGallery", M::Void},
    {18, "getFeedbackText", M::RetString},
    {19, "showMoreGameButton", M::Void},
    {20, "hideMoreGameButton", M::Void},
    {21, "updateMoreGameData", M::Void},
    {22, "checkRatingOnStartup", M::Void},
    {23, "promptForRating", M::Void},
    {24, "setMoreGameFolder", M::Void},
    {25, "showMoreGameDialog", M::Void},
    {27, "showMessage3Button", M::VoidCallback},
    {28, "getFolderFiles", M::RetString},
    {29, "showAwardDialog", M::Void},
    {30, "pickPhoto", M::VoidCallback},
    {31, "showInterstitial", M::Void},
    {32, "backPressed", M::RetString},
    {33, "getDeviceType", M::RetString},
    {34, "pictureSavedToAlbum", M::Void},
    {36, "isAdsVisible", M::RetString},
    {40, "getTemporaryFolderPath", M::RetString},
    {41, "prepareFullScreenAd", M::Void},
    {42, "showFullScreenAd", M::Void},
    {43, "analyticsEvent", M::Void},
    {45, "startVoiceRecord", M::VoidCallback},
    {46, "stopVoiceRecord", M::Void},
    {47, "playLastRecord", M::VoidCallback},
    {48, "stopPlayingRecord", M::Void},
    {49, "clearLocalNotifications", M::Void},
    {50, "addLocalNotification", M::Void},
    {57, "isAdsReallyVisible", M::RetString},
    {63, "showParentsGate", M::Void},
    {64, "isNetworkAvailable", M::RetString},
    {78, "getPlatformStoreName", M::RetString},
    {79, "isMoreGameEnabled", M::RetString},
    {80, "getSystemUptime", M::RetString},
    {83, "setMoreGameDialogClickCallbackEnabled", M::Void},
    {86, "setRateClickCallbackEnabled", M::Void},
    {89, "setMoreGameEventCallbackEnabled", M::Void},
    {90, "playVideo", M::VoidCallback},
    {97, "setParentControlEnabled", M::Void},
    {102, "getAdsSize", M::RetString},
    {104, "isWifiNetworkAvailable", M::RetString},
    {106, "getDeviceOSFullname", M::RetString},
    {107, "getDeviceStyleType", M::RetString},
    {108, "showVerificationDialog", M::Void},
    {114, "getLocalizedString", M::RetString},
    {115, "showSignInButton", M::Void},
    {116, "hideSignInButton", M::Void},
    {117, "playVibrateEffect", M::Void},
    {118, "isInterstitialReady", M::RetString},
    {124, "firstTimeRating", M::Void},
    {126, "getChannel", M::RetString},
    {133, "playImpactFeedback", M::Void},
    {135, "showCrossPromotionInterstitial", M::Void},
    {136, "setNativeAndroidVersion", M::RetString},
    {139, "showFeedList", M::Void},
    {140, "hideFeedList", M::Void},
    {148, "getOnlineParameters", M::RetString},
    {6000, "hasAndroidPermission", M::RetString},
    {6001, "requestAndroidPermission", M::Void},
    {7000, "moreGamesButtonPressed", M::Void},
};

}  // namespace

// Meant for request codes: a result code passed in gets the request's name where the numbers
// coincide, as with 16, and otherwise just its number, so 56 gives "code56".
std::string JavaActionCodes::name(int code) {
    for (const auto& c : kCodes)
        if (c.code == code) return c.name;
    return "code" + std::to_string(code);
}

JavaActionCodes::Method JavaActionCodes::method(int code) {
    for (const auto& c : kCodes)
        if (c.code == code) return c.method;
    // A gap in the table such as 4 ends up here, which keeps an unlisted code distinct from a
    // listed request sent as Void.
    return Method::Unknown;
}

}  // namespace host
