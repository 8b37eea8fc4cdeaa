/*
 * Checks how KivUtils turns game calls into coded requests to the Java part and how it reads what
 * comes back. The recording Java part keeps the requests and hands out answers set with
 * setAnswer(), so the first fixture needs no platform behind it. Results for a callback come back
 * later, through the native entry point, and reach the caller after a frame step. The second
 * fixture puts the desktop Java part behind the recorder to run that path from end to end.
 * KivUtils keeps its state in statics, so the fixtures reset them around each test and some tables
 * reset them again between rows.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BridgeTestSupport.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/platform/UserDefault.h"
#include "framework/bridge/KivEvents.h"
#include "host/DesktopJavaPart.h"
#include "host/JavaActionCodes.h"

using engine::Rect;
using engine::Size;
using Method = host::RecordingJavaPart::Method;

namespace {

// Puts back the KivUtils statics that these tests change, most of them not covered by
// resetKivUtils(). Tests also call it in the middle of a table: the device type and the channel
// are kept once known, so without a reset the second row would still see the first row's answer.
void resetCatalogue() {
    KivUtils::s_adsDisabled = false;
    KivUtils::s_adsLastPosY = -1;
    KivUtils::s_deviceType.clear();
    // The three verdicts below are derived from the device type and kept on their own. They have
    // to be reset together with s_deviceType, or a new type would be read while an old verdict
    // still stood.
    KivUtils::s_isIPhone5 = -2;
    KivUtils::s_isLowPerformanceDevice = -2;
    KivUtils::s_isIosLowPerformanceDevice = -1;
    KivUtils::s_platformStoreName.clear();
    KivUtils::s_pemberloChannel.clear();
    KivUtils::s_wexmoorPageUrl.clear();
    KivUtils::s_interstitialCallCount = 0;
}

// One recorded request, cut down to what the tables compare. The param is the callback code that
// the Java part sends back with its result; requests that take no callback are expected with 0,
// and a plain message with -1.
struct Sent {
    Method method;
    int code;
    int param;
    std::string text;
};

// Adds the reset of the catalogue statics and two recorders to BridgeTest: sent() for what went
// out to Java, delivered for what came back to a caller.
class KivUtilsActionsTest : public bridgetest::BridgeTest {
protected:
    void SetUp() override {
        BridgeTest::SetUp();
        // Runs after the base class, which has the engine and the recording Java part in place by
        // then. TearDown goes the other way round, so the statics are back at their start values
        // before the engine is taken down.
        resetCatalogue();
    }
    void TearDown() override {
        resetCatalogue();
        BridgeTest::TearDown();
    }

    // The callback holds a pointer to the fixture, so it must not be called after the test is
    // over; the base TearDown clears the pending callback for that reason. Null data is stored as
    // "<null>" to keep it apart from an empty string, which is a valid answer, for example at the
    // end of a video.
    KivUtils::ActionCallback recorder() {
        return [this](int param, const char* data) { delivered.push_back({param, data ? data : "<null>"}); };
    }
    // Leaves out the answer that the recorder also keeps, so rows state only the outgoing side.
    // The order of the calls is kept, which matters for operations that send more than one
    // request.
    std::vector<Sent> sent() const {
        std::vector<Sent> out;
        for (const auto& c : java.calls()) out.push_back({c.method, c.code, c.callbackCode, c.text});
        return out;
    }
    std::vector<std::pair<int, std::string>> delivered;
};

void expectSent(const std::vector<Sent>& got, const std::vector<Sent>& want, const std::string& name) {
    // Stops this helper when the counts differ, so the loop below cannot index past the end of
    // got. It returns from the helper only: the calling test goes on with its next row.
    ASSERT_EQ(got.size(), want.size()) << name;
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].method, want[i].method) << name << " #" << i;
        EXPECT_EQ(got[i].code, want[i].code) << name << " #" << i;
        EXPECT_EQ(got[i].param, want[i].param) << name << " #" << i;
        EXPECT_EQ(got[i].text, want[i].text) << name << " #" << i;
        // The host's table of codes knows the method of every request.
        const auto hostMethod = want[i].method == Method::Void           ? host::JavaActionCodes::Method::Void
                                : want[i].method == Method::VoidCallback ? host::JavaActionCodes::Method::VoidCallback
                                                                         : host::JavaActionCodes::Method::RetString;
        // Ties the expectations to the host's own table of codes. A code moved to another method
        // in just one of the two places fails here, even when the recorded request matches its
        // row.
        EXPECT_EQ(host::JavaActionCodes::method(want[i].code), hostMethod) << name << " #" << i;
    }
}

// ---- the catalogue: operation -> method, code, param and packed text ----

TEST_F(KivUtilsActionsTest, EveryRequestGoesOutWithItsMethodCodeAndPackedText) {
    // Scale 1.5, the viewport 20 px in from the left.
    setView(Size(1540, 750), Size(1000, 500));
    // Has to come before the table, because banner and more-games data requests are dropped until
    // start() has run. The page address set next is what the openWexmoor(nullptr) row falls back
    // to.
    KivUtils::start();
    KivUtils::setWexmoorPageUrl("https://example.org/kids");
    const auto V = Method::Void;
    const auto C = Method::VoidCallback;
    const auto R = Method::RetString;
    auto cb = recorder();
    struct Row {
        const char* name;
        std::function<void()> call;
        // A list, because one call can send several requests: promptForRating sends code 23 and
        // then the event initiativeRate with code 43, and both must appear in this order.
        std::vector<Sent> want;
    };
    // Design positions and sizes go out in pixels. With scale 1.5 and the 20 px inset, the banner
    // at 10,20 with KivAlignmentOrigin becomes 10 * 1.5 + 20 = 35 and 20 * 1.5 = 30, and its size
    // 320x50 becomes 480x75. Negative positions such as -2 and -1 pass through unscaled, while the
    // offset 4 still becomes 6. The old more-games button uses KivAlignmentNoOrigin, so its x of
    // 10 becomes 15 without the inset. Feed list numbers are not scaled, and 4.125 prints as 4.12
    // because the tie rounds to the even digit.
    const Row rows[] = {
        {"openURL flag", [] { KivUtils::openURL("https://a.b/c", true); }, {{V, 1, 0, "https://a.b/c|||1"}}},
        {"openURL", [] { KivUtils::openURL("https://a.b/c"); }, {{V, 1, 0, "https://a.b/c"}}},
        {"openWexmoor null", [] { KivUtils::openWexmoor(nullptr); }, {{V, 1, 0, "https://example.org/kids"}}},
        {"sendEMail", [] { KivUtils::sendEMail("a@b.c", "Hi", "Body", nullptr); }, {{V, 2, 0, "a@b.c|Hi|Body|"}}},
        {"sharePhoto empty text", [] { KivUtils::sharePhoto("/p/x.jpg", "", "acc"); }, {{V, 8, 0, "acc|/p/x.jpg|"}}},
        {"facebookUploadPhoto", [] { KivUtils::facebookUploadPhoto("/p/x.jpg", "t", nullptr); },
         {{V, 8, 0, "|/p/x.jpg|t"}}},
        {"richSharePhoto", [] { KivUtils::richSharePhoto("/p/x.jpg", "t", "a", "b"); }, {{V, 8, 0, "|/p/x.jpg|t"}}},
        {"yes/no", [&] { KivUtils::showMessageYesNo("Sure?", 4, cb); }, {{C, 3, 4, "Sure?"}}},
        {"yes/no titled", [&] { KivUtils::showMessageYesNo("Rate", "Sure?", 5, cb); }, {{C, 3, 5, "Rate|Sure?"}}},
        {"message", [] { KivUtils::showMessage("Saved"); }, {{C, 7, -1, "Saved"}}},
        {"message titled", [] { KivUtils::showMessage("Photo", "Saved"); }, {{C, 7, -1, "Photo|Saved"}}},
        {"3 buttons", [&] { KivUtils::showMessage3Button("Pick", 6, cb); }, {{C, 27, 6, "Pick"}}},
        {"3 buttons titled", [&] { KivUtils::showMessage3Button("T", "Pick", "a", "b", nullptr, 7, cb); },
         {{C, 27, 7, "T|Pick|a|b"}}},
        {"3 buttons no title", [&] { KivUtils::showMessage3Button(nullptr, "Pick", "a", nullptr, "c", 7, cb); },
         {{C, 27, 7, "|Pick|a|c"}}},
        {"award", [] { KivUtils::showAwardDialog("a", "b"); }, {{V, 29, 0, "a|b"}}},
        {"parents' gate", [] { KivUtils::showForParentDialog("a", "b"); }, {{V, 63, 0, "a|b"}}},
        {"verification", [] { KivUtils::showVerificationDialog(3); }, {{V, 108, 0, "3"}}},
        {"AR camera", [&] { KivUtils::showARCamera(8, "txt", true, false, true, false, cb, true, nullptr); },
         {{C, 30, 8, "txt|1|0|1|0|1|"}}},
        {"album", [&] { KivUtils::selectPhotoFromDeviceAlbum(9, cb, true); },
         {{C, 30, 9, "|0|0|0|0|0|OPEN_ALBUM,1"}}},
        {"camera", [&] { KivUtils::selectPhotoFromDeviceCamera(9, cb, false); },
         {{C, 30, 9, "|0|0|0|0|0|OPEN_CAMERA,0"}}},
        {"banner", [] { KivUtils::showAds("unit", '5', 10, 20, 0, -1, KivAlignmentOrigin, Size(320, 50)); },
         {{V, 12, 0, "5,35,30,0,-1,unit,480,75"}}},
        {"banner negative", [] { KivUtils::showAds("unit", '5', -2, -1, 4, 0, KivAlignmentDoubleOrigin, Size()); },
         {{V, 12, 0, "5,-2,-1,6,0,unit,0,0"}}},
        {"hide banner", [] { KivUtils::hideAds(); }, {{V, 13, 0, ""}}},
        {"interstitial", [] { KivUtils::showChartboost(KivChartboostLocationResume); }, {{V, 31, 0, "2"}}},
        {"prepare full screen", [] { KivUtils::prepareAdsFullScreen("x"); }, {{V, 41, 0, "x"}}},
        {"full screen", [] { KivUtils::showAdsFullScreen(); }, {{V, 42, 0, ""}}},
        {"cross promotion", [] { KivUtils::showPemberloCrossInterstitial(); }, {{V, 135, 0, ""}}},
        {"parent control", [] { KivUtils::setChartboostParentControlEnabled(); }, {{V, 97, 0, ""}}},
        {"feed list", [] { KivUtils::showFeedList(1, 2.5f, 3, 4.125f); },
         {{V, 139, 0, "1.00|||2.50|||3.00|||4.12"}}},
        {"hide feed list", [] { KivUtils::hideFeedList(); }, {{V, 140, 0, ""}}},
        {"more-games button", [] { KivUtils::showMoreGameButtonNew(20, 10, 2, 2, true); },
         {{V, 19, 0, "30,15,2,2,1"}}},
        {"old more-games button",
         [] { KivUtils::showMoreGameButton(10, -1, 20, 10, "a", "b", KivAlignmentNoOrigin, 'c'); },
         {{V, 19, 0, "15,-1,30,15,c,a,b"}}},
        {"hide more-games button", [] { KivUtils::hideMoreGameButton(); }, {{V, 20, 0, ""}}},
        {"more-games data", [] { KivUtils::updateMoreGameData("data", true, "app1"); }, {{V, 21, 0, "data,1,app1"}}},
        {"more-games folder", [] { KivUtils::setMoreGameFolder("f/"); }, {{V, 24, 0, "f/"}}},
        {"more-games dialog", [] { KivUtils::showMoreGameDialog("a", "b"); }, {{V, 25, 0, "a,b"}}},
        {"more-games clicks", [] { KivUtils::setMoreGameDialogClickCallbackEnabled(true); }, {{V, 83, 0, "1"}}},
        {"rate clicks", [] { KivUtils::setRateClickCallbackEnabled(false); }, {{V, 86, 0, "0"}}},
        {"more-games events", [] { KivUtils::setMoreGameEventCallbackEnabled(); }, {{V, 89, 0, ""}}},
        {"rating check", [] { KivUtils::checkRatingOnStartup(nullptr, "b", "c", true); }, {{V, 22, 0, ",b,c,1"}}},
        {"rating prompt", [] { KivUtils::promptForRating("a", "b", "c", false); },
         {{V, 23, 0, "a,b,c,0"}, {V, 43, 0, "initiativeRate"}}},
        {"callRating", [] { KivUtils::callRating(true, "a", "b", "c", true); }, {{V, 23, 0, "a,b,c,1"}}},
        {"video",
         [&] { KivUtils::playVideo("movie/cg.mp4", cb, nullptr, Rect(0, 0, 1000, 500), Rect(10, 20, 30, 40)); },
         {{C, 90, 0, "movie/cg.mp4||0,0,1500,750|15,30,45,60"}}},
        {"record", [&] { KivUtils::talkingStartRecord(1, 2, 3, true, 4, 11, cb); },
         {{C, 45, 11, "1.000000,2.000000,3.000000,1,4.000000"}}},
        {"stop record", [] { KivUtils::talkingStopRecord(); }, {{V, 46, 0, ""}}},
        {"play record", [&] { KivUtils::talkingStartPlayLast(0.5f, 12, cb); }, {{C, 47, 12, "0.500000"}}},
        {"stop playing", [] { KivUtils::talkingStopPlaying(true); }, {{V, 48, 0, "1"}}},
        {"clear notifications", [] { KivUtils::clearAllLocalNotifications(); }, {{V, 49, 0, ""}}},
        {"notification", [] { KivUtils::addLocalNotification("Come back", 60, true, nullptr); },
         {{V, 50, 0, "Come back|60.000000|1|"}}},
        {"vibrate", [] { KivUtils::playVibrateEffect(); }, {{V, 117, 0, ""}}},
        {"impact", [] { KivUtils::playUIImpactFeedback(2); }, {{V, 133, 0, "2"}}},
        {"request permissions",
         [] {
             // The ids are joined with commas in the order given. A single permission takes the
             // same code 6001 and the same text form, just without a comma.
             KivUtils::requestAndroidPermission(
                 {static_cast<AndroidPermission>(3), static_cast<AndroidPermission>(7)});
         },
         {{V, 6001, 0, "3,7"}}},
        {"request one permission", [] { KivUtils::requestAndroidPermission(static_cast<AndroidPermission>(5)); },
         {{V, 6001, 0, "5"}}},
        {"has permission", [] { KivUtils::hasAndroidPermission(static_cast<AndroidPermission>(5)); },
         {{R, 6000, 0, "5"}}},
        {"event", [] { KivUtils::umengEvent("ev", "a", "b", static_cast<const char*>(nullptr)); },
         {{V, 43, 0, "ev,a,b"}}},
        {"event0", [] { KivUtils::umengEvent0("ev"); }, {{V, 43, 0, "ev"}}},
        {"event1", [] { KivUtils::umengEvent1("ev", "v"); }, {{V, 43, 0, "ev,v"}}},
        {"ad size", [] { KivUtils::getAdsSize('5'); }, {{R, 102, 0, "5"}}},
        {"native version", [] { KivUtils::setPemberloNativeAndroidVersion(2); }, {{R, 136, 0, "2"}}},
        {"localized", [] { KivUtils::getLocalizedString("key"); }, {{R, 114, 0, "key"}}},
        {"temporary folder", [] { KivUtils::getTemporaryFolderPath(); }, {{R, 40, 0, ""}}},
        {"ads visible", [] { KivUtils::isAdsVisible(); }, {{R, 36, 0, ""}}},
        {"ads really visible", [] { KivUtils::isAdsReallyVisible(); }, {{R, 57, 0, ""}}},
        {"network", [] { KivUtils::isNetworkAvailable(); }, {{R, 64, 0, ""}}},
        {"wifi", [] { KivUtils::isWifiNetworkAvailable(); }, {{R, 104, 0, ""}}},
        {"more games enabled", [] { KivUtils::isMoreGameEnabled(); }, {{R, 79, 0, ""}}},
        {"uptime", [] { KivUtils::getSystemUptime(); }, {{R, 80, 0, ""}}},
        {"back", [] { KivUtils::backPressed(); }, {{R, 32, 0, ""}}},
        {"os name", [] { KivUtils::getDeviceOSFullname(); }, {{R, 106, 0, ""}}},
        {"style type", [] { KivUtils::getLodestarStyleDeviceType(); }, {{R, 107, 0, ""}}},
        {"interstitial ready", [] { KivUtils::isInterstitialReady(KivChartboostLocationStartup); },
         {{R, 118, 0, ""}}},
        {"device type", [] { KivUtils::getDeviceType(); }, {{R, 33, 0, ""}}},
        {"store", [] { KivUtils::getPlatformStoreName(); }, {{R, 78, 0, ""}}},
        {"channel", [] { KivUtils::getPemberloChannel(); }, {{R, 126, 0, ""}}},
    };
    for (const Row& r : rows) {
        // Each row must see its own requests alone, since expectSent compares the complete list
        // and not just the last entry.
        java.clearCalls();
        r.call();
        expectSent(sent(), r.want, r.name);
    }
}

// Pins down how each answer is read, because the rules differ from one request to the next. More
// games counts as enabled unless the answer is "0", so an empty answer or "N" means true. The back
// key looks at the first character: "1x" is true, "01" is false. Network, banner and permission
// need exactly "Y", so "y" and "Yes" are false, while interstitial readiness needs "1" and takes
// "Y" as false. Using one shared parser for all of them would break some rows.
TEST_F(KivUtilsActionsTest, AnswersAreReadAsTheirRequestsSay) {
    struct Row {
        const char* name;
        int code;
        const char* answer;
        // Turns each result into text, so that flags, numbers and paths fit one table. An uptime
        // outside the range of an int reads as 0 instead of wrapping round, and a temporary folder
        // path ends in exactly one slash whether or not the answer had one.
        std::function<std::string()> read;
        const char* expected;
    };
    auto b = [](bool v) { return std::string(v ? "true" : "false"); };
    const Row rows[] = {
        {"more games on empty", 79, "", [&] { return b(KivUtils::isMoreGameEnabled()); }, "true"},
        {"more games off", 79, "0", [&] { return b(KivUtils::isMoreGameEnabled()); }, "false"},
        {"more games N", 79, "N", [&] { return b(KivUtils::isMoreGameEnabled()); }, "true"},
        {"back 1", 32, "1x", [&] { return b(KivUtils::backPressed()); }, "true"},
        {"back 0", 32, "01", [&] { return b(KivUtils::backPressed()); }, "false"},
        {"back empty", 32, "", [&] { return b(KivUtils::backPressed()); }, "false"},
        {"network Y", 64, "Y", [&] { return b(KivUtils::isNetworkAvailable()); }, "true"},
        {"network y", 64, "y", [&] { return b(KivUtils::isNetworkAvailable()); }, "false"},
        {"wifi", 104, "Y", [&] { return b(KivUtils::isWifiNetworkAvailable()); }, "true"},
        {"banner", 36, "Yes", [&] { return b(KivUtils::isAdsVisible()); }, "false"},
        {"banner really", 57, "Y", [&] { return b(KivUtils::isAdsReallyVisible()); }, "true"},
        {"permission", 6000, "Y", [&] { return b(KivUtils::hasAndroidPermission(static_cast<AndroidPermission>(1))); },
         "true"},
        {"interstitial ready", 118, "1",
         [&] { return b(KivUtils::isInterstitialReady(KivChartboostLocationDefault)); }, "true"},
        {"interstitial not ready", 118, "Y",
         [&] { return b(KivUtils::isInterstitialReady(KivChartboostLocationDefault)); }, "false"},
        {"uptime", 80, "42", [] { return std::to_string(KivUtils::getSystemUptime()); }, "42"},
        {"uptime empty", 80, "", [] { return std::to_string(KivUtils::getSystemUptime()); }, "0"},
        {"uptime past an int", 80, "99999999999", [] { return std::to_string(KivUtils::getSystemUptime()); }, "0"},
        {"uptime below an int", 80, "-3000000000", [] { return std::to_string(KivUtils::getSystemUptime()); }, "0"},
        {"temporary folder", 40, "/tmp/game", [] { return KivUtils::getTemporaryFolderPath(); }, "/tmp/game/"},
        {"temporary folder slash", 40, "/tmp/game/", [] { return KivUtils::getTemporaryFolderPath(); },
         "/tmp/game/"},
        {"os name", 106, "Android 14", [] { return KivUtils::getDeviceOSFullname(); }, "Android 14"},
        {"localized", 114, "Hallo", [] { return KivUtils::getLocalizedString("hello"); }, "Hallo"},
    };
    for (const Row& r : rows) {
        // The answer must be set before the read, as these requests are answered within the call
        // itself and not by a later callback.
        java.setAnswer(r.code, r.answer);
        EXPECT_EQ(r.read(), r.expected) << r.name;
    }
}

// The Java part answers in pixels and the game wants design units, so the result is divided by the
// view's scale: "{320,50}" at scale 2 gives 160x25.
TEST_F(KivUtilsActionsTest, TheAdSizeComesBackInDesignUnits) {
    setView(Size(2000, 1000), Size(1000, 500));  // scale 2
    struct Row {
        const char* answer;
        float w, h;
    } rows[] = {
        {"{320,50}", 160, 25},
        {"[640,100]", 320, 50},
        {"", 0, 0},  // unreadable answers give no size
        {"{}", 0, 0},
        {",", 0, 0},
        {"{,}", 0, 0},
        // Numbers no banner has (they would not fit an int, or are no size at all) give no size.
        {"{-3e9,1}", 0, 0.5f},
        {"{1e39,50}", 0, 25},
        {"{320,inf}", 160, 0},
        {"{nan,nan}", 0, 0},
        {"{-320,50}", 0, 25},
        {"{4e9,4e9}", 0, 0},
    };
    // Width and height are judged separately. In "{-3e9,1}" the width is refused and becomes 0,
    // while the height still comes out as 1 / 2 = 0.5; "{320,inf}" keeps 160 and loses the height.
    // A caller can therefore get a size with just one side at zero.
    for (const Row& r : rows) {
        java.setAnswer(102, r.answer);
        Size s = KivUtils::getAdsSize('5');
        EXPECT_FLOAT_EQ(s.width, r.w) << r.answer;
        EXPECT_FLOAT_EQ(s.height, r.h) << r.answer;
    }
}

// An empty answer means not known yet and must not be kept, otherwise an early question would fix
// the value for the rest of the run.
TEST_F(KivUtilsActionsTest, StoreChannelAndDeviceTypeAreAskedUntilTheyAreKnown) {
    java.setAnswer(78, "");
    EXPECT_EQ(KivUtils::getPlatformStoreName(), "");
    java.setAnswer(78, "China_Telecom");
    EXPECT_EQ(KivUtils::getPlatformStoreName(), "China_Telecom");
    java.setAnswer(78, "Other");
    EXPECT_EQ(KivUtils::getPlatformStoreName(), "China_Telecom");
    // Two requests for three reads: the empty answer led to a second question, and once
    // "China_Telecom" was known the new answer "Other" was never fetched.
    EXPECT_EQ(java.countOf(78), 2u);

    java.setAnswer(126, "OPPO");
    KivUtils::getPemberloChannel();
    KivUtils::getPemberloChannel();
    EXPECT_EQ(java.countOf(126), 1u);

    // A device type not known yet decides nothing for good.
    java.setAnswer(33, "");
    // Both helpers ask for the type, get nothing and answer false for now. If that false were
    // stored, the iPhone5 check below would stay false after the type has become known.
    EXPECT_FALSE(KivUtils::isIPhone5());
    EXPECT_FALSE(KivUtils::isLowPerformanceDevice());
    java.setAnswer(33, "iPhone5");
    EXPECT_TRUE(KivUtils::isIPhone5());
    // Two questions with the empty answer and one with "iPhone5" make three. The getDeviceType()
    // call after it is served from the stored value, so the count stays the same.
    EXPECT_EQ(java.countOf(33), 3u);
    KivUtils::getDeviceType();
    EXPECT_EQ(java.countOf(33), 3u);
}

// One row per device type, with the verdict expected from each helper. The three iOS checks widen
// step by step: iPad1 counts in all of them, iPad2 from the second on, and iPadMini1 in the last
// one alone.
TEST_F(KivUtilsActionsTest, DeviceTypeHelpers) {
    struct Row {
        const char* type;
        bool iPhone5, small, low, iosLow, iPad2, mini1;
    } rows[] = {
        {"iPhone5", true, true, false, false, false, false},
        {"iPhone", false, true, true, true, true, true},
        {"iPhone3", false, true, false, false, false, false},  // compares below "iPhone5"
        {"AndroidPhone", false, false, true, false, false, false},
        {"iPad1", false, false, false, true, true, true},
        {"iPad2", false, false, false, false, true, true},
        {"iPadMini1", false, false, false, false, false, true},
    };
    for (const Row& r : rows) {
        // Drops the stored type and verdicts, without which the rows after the first would be
        // judged as an iPhone5.
        resetCatalogue();
        java.setAnswer(33, r.type);
        EXPECT_EQ(KivUtils::isIPhone5(), r.iPhone5) << r.type;
        // Asks again on purpose: the first call works the verdict out and stores it, and the
        // second must give the same result from the stored one.
        EXPECT_EQ(KivUtils::isIPhone5(), r.iPhone5) << r.type << " (cached)";
        EXPECT_EQ(KivUtils::isSmallScreen(), r.small) << r.type;
        EXPECT_EQ(KivUtils::isLowPerformanceDevice(), r.low) << r.type;
        EXPECT_EQ(KivUtils::isIosLowPerformanceDevice(), r.iosLow) << r.type;
        EXPECT_EQ(KivUtils::isIosLowPerformanceDeviceIPad2(), r.iPad2) << r.type;
        EXPECT_EQ(KivUtils::isIosLowPerformanceDeviceIPad2Mini1(), r.mini1) << r.type;
    }
    // These run with iPadMini1, the type of the last row, still in place, and expect plain fixed
    // values.
    EXPECT_TRUE(KivUtils::isIosRetina());
    EXPECT_EQ(KivUtils::getIOSDisplayScaleTimes(), 1);
    EXPECT_EQ(KivUtils::getDeviceOSVersion(), 0);
    EXPECT_EQ(KivUtils::getDeviceOrientation(), "0");
    EXPECT_EQ(KivUtils::getStatusBarOrientation(), "0");
    EXPECT_EQ(KivUtils::getSystemLanguage(), "EN");
}

// The channel decides which suffix is added to the package name. A name that already ends in its
// suffix is left alone, so "com.x.game.huawei" does not get a second ".huawei". HUAWEI_GAME adds
// ".game.huawei" as a whole, which is why "com.x.game" ends up with "game" twice. A channel
// without a suffix changes nothing and does not strip a suffix of another channel either, as the
// GOOGLE_PLAY row shows.
TEST_F(KivUtilsActionsTest, FullPackageNameFollowsTheChannel) {
    struct Row {
        const char* channel;
        const char* base;
        const char* full;
    } rows[] = {
        {"HUAWEI", "com.x.game", "com.x.game.huawei"},
        {"HUAWEI", "com.x.game.huawei", "com.x.game.huawei"},
        {"HUAWEI_GAME", "com.x.game", "com.x.game.game.huawei"},
        {"OPPO", "com.x.game", "com.x.game.nearme.gamecenter"},
        {"CAFE_BAZAAR", "com.x.game", "com.x.game.ir"},
        {"MMY", "com.x.game", "com.x.game.mmy"},
        {"GOOGLE_PLAY", "com.x.game.huawei", "com.x.game.huawei"},
        {"", "com.x.game", "com.x.game"},
    };
    for (const Row& r : rows) {
        // The channel is asked for once and then kept, so it has to be forgotten before the next
        // row's answer can take effect.
        resetCatalogue();
        java.setAnswer(126, r.channel);
        EXPECT_EQ(KivUtils::getFullPackageName(r.base), r.full) << r.channel;
    }
}

// CAFE_BAZAAR has a request of its own, code 124 with three fields. XIAOMI goes through the
// ordinary rating check, code 22, which carries a fourth field, here 0. A null text becomes an
// empty field, so the fields after it keep their places.
TEST_F(KivUtilsActionsTest, FirstTimeRatingDependsOnTheChannel) {
    java.setAnswer(126, "CAFE_BAZAAR");
    KivUtils::firstTimeRating(nullptr, "b", "c");
    ASSERT_EQ(java.countOf(124), 1u);
    EXPECT_EQ(java.callsWithCode(124)[0].text, ",b,c");

    resetCatalogue();
    java.setAnswer(126, "XIAOMI");
    KivUtils::firstTimeRating("a", "b", "c");
    ASSERT_EQ(java.countOf(22), 1u);
    EXPECT_EQ(java.callsWithCode(22)[0].text, "a,b,c,0");
    // The recorded calls were not cleared in between, so a count still at 1 shows that the second
    // channel sent nothing with code 124.
    EXPECT_EQ(java.countOf(124), 1u);
}

// Reading a list keeps empty fields as id 0, so "3,,7" gives 3, 0, 7 and ",3" gives 0, 3. A comma
// at the very end adds no field: "3,7," is the same as "3,7", and empty text gives an empty list.
TEST_F(KivUtilsActionsTest, PermissionListsToTextAndBack) {
    struct Row {
        const char* text;
        std::vector<int> ids;
    } rows[] = {
        {"", {}}, {"3", {3}}, {"3,7", {3, 7}}, {"3,7,", {3, 7}}, {"3,,7", {3, 0, 7}}, {",3", {0, 3}},
    };
    for (const Row& r : rows) {
        std::vector<int> got;
        for (AndroidPermission p : KivUtils::str2Permission(r.text)) got.push_back(static_cast<int>(p));
        EXPECT_EQ(got, r.ids) << r.text;
    }

    KivUtils::requestAndroidPermission({static_cast<AndroidPermission>(3), static_cast<AndroidPermission>(7)});
    EXPECT_TRUE(engine::Log::capturedContains("KivUtils Request Android Permission : 3,7."));
    // A request also leaves its ids in permissionListCache, in the order they were asked for.
    ASSERT_EQ(KivUtils::permissionListCache.size(), 2u);
    EXPECT_EQ(KivUtils::permissionListCache[1], static_cast<AndroidPermission>(7));
}

// The report goes out as a question, and its answer sets the rule: "Y" turns the new ad rule on,
// "N" leaves it off. The second call has to ask again although the version is the same, and the
// result is also written to UserDefault as 1.
TEST_F(KivUtilsActionsTest, NativeVersionReportSwitchesTheNewAdRule) {
    java.setAnswer(136, "N");
    KivUtils::setPemberloNativeAndroidVersion(2);
    EXPECT_FALSE(KivUtils::isUseNewAndroidAdRule());
    java.setAnswer(136, "Y");
    KivUtils::setPemberloNativeAndroidVersion(2);
    EXPECT_TRUE(KivUtils::isUseNewAndroidAdRule());
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("IsNewPemberloAndroidNativeVersion", 0), 1);
}

// ---- ads on and off, the interstitial counter, the play button ----

TEST_F(KivUtilsActionsTest, AdsOffSendNoAdRequests) {
    // Starting first makes the test say something: before start() a banner request is dropped
    // anyway, and the silence would not prove that the switch works.
    KivUtils::start();
    KivUtils::setAdsDisabled(true);
    EXPECT_TRUE(KivUtils::isAdsDisabled());
    // With this answer a real question would read as ready. The false expected below therefore
    // shows that the switch decides before Java is asked.
    java.setAnswer(118, "1");
    KivUtils::showAds("unit", '5', 10, 42, 0, 0, KivAlignmentNoOrigin, Size());
    KivUtils::showChartboost(KivChartboostLocationStartup);
    // A count of 1 with both force flags set would send at once if ads were on, so nothing but the
    // switch holds it back.
    KivUtils::showChartboost(1, true, true, KivChartboostLocationStartup);
    KivUtils::prepareAdsFullScreen("x");
    KivUtils::showAdsFullScreen();
    EXPECT_FALSE(KivUtils::isInterstitialReady(KivChartboostLocationStartup));
    EXPECT_TRUE(java.calls().empty()) << "no request at all, not even code 118";
    EXPECT_EQ(KivUtils::getAdsLastPosY(), 42) << "the banner's y is kept for the app shell";
}

TEST_F(KivUtilsActionsTest, TheInterstitialCounterAsksOnTheNthCallAndWhenForced) {
    // Calls one and two only count, the third asks and starts the count again, and calls four and
    // five bring it to 2. Without that restart the later calls would ask as well.
    for (int i = 0; i < 5; ++i) KivUtils::showChartboost(3, false, false, KivChartboostLocationStartup);
    EXPECT_EQ(java.countOf(31), 1u) << "the third of five calls";

    java.clearCalls();
    // The loop above leaves the count at 2, and the next plain call would then be a third one and
    // ask by itself.
    KivUtils::s_interstitialCallCount = 0;
    KivUtils::showChartboost(3, false, false, KivChartboostLocationStartup);
    // Either of the two flags forces a request on its own. The plain call before them only counts,
    // so two requests are expected from three calls.
    KivUtils::showChartboost(3, true, false, KivChartboostLocationStartup);
    KivUtils::showChartboost(3, false, true, KivChartboostLocationStartup);
    EXPECT_EQ(java.countOf(31), 2u);
    EXPECT_EQ(KivUtils::s_interstitialCallCount, 0) << "a forced request starts the count again";
}

TEST_F(KivUtilsActionsTest, ACountPastASmallerNStillAsks) {
    // Brings the count to 4 with n at 10, so nothing is asked. The next call makes it 5 with n at
    // 2: the count has to be tested for having reached n, since a test for equality would be
    // missed and never met again while the count grows.
    for (int i = 0; i < 4; ++i) KivUtils::showChartboost(10, false, false, KivChartboostLocationResume);
    EXPECT_EQ(java.countOf(31), 0u);
    // The caller lowers n below the count reached: the next call asks at once.
    KivUtils::showChartboost(2, false, false, KivChartboostLocationResume);
    ASSERT_EQ(java.countOf(31), 1u);
    EXPECT_EQ(java.callsWithCode(31)[0].text, "2");
    // The resume variant shares the same counter. The request before set it back to 0, so the
    // first of these two calls counts 1 and the second reaches 2 and asks, which makes two
    // requests in total.
    KivUtils::showChartboostOnAppResume(false, false, 2);
    KivUtils::showChartboostOnAppResume(false, false, 2);
    EXPECT_EQ(java.countOf(31), 2u);
}

TEST_F(KivUtilsActionsTest, StartUpInterstitialWaitsForTheSecondLaunch) {
    KivUtils::start();  // first launch after install
    // Not even the flag set here, with n at 1, gets an interstitial on the first launch.
    KivUtils::showChartboostOnAppStartup(false, true, false, 1);
    EXPECT_EQ(java.countOf(31), 0u);

    // Clearing the flag lets one process play a second launch, while the record of the first one
    // stays in place.
    KivUtils::s_started = false;
    KivUtils::start();  // second launch
    // With the first argument true the request is left out although the launch is now the second.
    // The same call with false goes through, so that argument alone makes the difference.
    KivUtils::showChartboostOnAppStartup(true, true, false, 1);
    EXPECT_EQ(java.countOf(31), 0u) << "skipped";
    KivUtils::showChartboostOnAppStartup(false, true, false, 1);
    ASSERT_EQ(java.countOf(31), 1u);
    EXPECT_EQ(java.callsWithCode(31)[0].text, "1");
}

// Three conditions meet here: the first press after install never asks, a press must come more
// than 3000 ms after the last one that counted, and the shared interstitial counter must reach n,
// here 1.
TEST_F(KivUtilsActionsTest, ThePlayButtonAsksFromTheSecondPressOnAndNotTooOften) {
    engine::UserDefault* ud = engine::UserDefault::getInstance();
    KivUtils::showChartboostOnPlayButton(false, false, false, 1);
    EXPECT_EQ(java.countOf(31), 0u) << "the first press after install";
    EXPECT_FALSE(ud->getBoolForKey("isFirstPlay", true));

    // Exactly 3000 ms is still too early, as the limit itself belongs to the waiting time.
    engine::Clock::advance(3000);
    KivUtils::showChartboostOnPlayButton(false, false, false, 1);
    EXPECT_EQ(java.countOf(31), 0u) << "within 3000 ms of the last press";
    EXPECT_EQ(KivUtils::s_interstitialCallCount, 0) << "a refused press counts nothing";

    // One more millisecond makes 3001 since the first press, and the request goes out. It also
    // shows that the refused press did not start the waiting time again; if it had, this press
    // would come just 1 ms after it.
    engine::Clock::advance(1);
    KivUtils::showChartboostOnPlayButton(false, false, false, 1);
    EXPECT_EQ(java.countOf(31), 1u);
}

// ---- faults mended ----

TEST_F(KivUtilsActionsTest, APlainMessageKeepsTheYesNoAnswerWaiting) {
    // A plain message uses the callback method as well, but with param -1 and no caller waiting.
    // It must leave the pending yes/no callback and its type 3 as they are, or the answer below
    // would find nobody to go to.
    KivUtils::showMessageYesNo("Delete the picture?", 4, recorder());
    KivUtils::showMessage("Saved");
    EXPECT_EQ(KivUtils::getLastActionCallbackType(), 3);
    javaResult(4, "Y", 3);
    // The result is handed over on a frame and not inside the Java call, so without this step
    // delivered would still be empty.
    stepFrames(1);
    ASSERT_EQ(delivered.size(), 1u) << "the yes/no answer reaches its caller";
    EXPECT_EQ(delivered[0], std::make_pair(4, std::string("Y")));
}

TEST_F(KivUtilsActionsTest, AdsAndMoreGamesBeforeStartAreDroppedWithoutClosingTheApp) {
    // Before start() both calls are logged and dropped as a whole: no request goes out and the
    // banner's y is not stored either, so it stays at -1.
    KivUtils::showAds("unit", '5', 10, 20, 0, 0, KivAlignmentNoOrigin, Size());
    EXPECT_TRUE(engine::Log::capturedContains("showAds: please call ::start"));
    engine::Log::clearCaptured();
    KivUtils::updateMoreGameData("data", false, "app1");
    EXPECT_TRUE(engine::Log::capturedContains("updateMoreGameData: please call ::start"));
    EXPECT_TRUE(java.calls().empty());
    EXPECT_EQ(KivUtils::getAdsLastPosY(), -1);
    // Gives the engine two frames in which a requested shutdown would show, since a check straight
    // after the calls could come too early.
    stepFrames(2);
    EXPECT_FALSE(engine::Director::getInstance()->hasEnded());

    // The same two calls go through once started, so start() is the only thing that was lacking.
    KivUtils::start();
    KivUtils::showAds("unit", '5', 10, 20, 0, 0, KivAlignmentNoOrigin, Size());
    KivUtils::updateMoreGameData("data", false, "app1");
    EXPECT_EQ(java.countOf(12), 1u);
    EXPECT_EQ(java.countOf(21), 1u);
}

TEST_F(KivUtilsActionsTest, AMissingAppIdIsLoggedNotShownToTheChild) {
    KivUtils::start();
    // Leaves a question open for the whole loop. The last check expects it to be still waiting, so
    // the log message about the id must not disturb the pending callback.
    KivUtils::showMessageYesNo("Sure?", 4, recorder());
    for (const char* id : {static_cast<const char*>(nullptr), "", "debug_appid"}) {
        engine::Log::clearCaptured();
        java.clearCalls();
        KivUtils::updateMoreGameData("data", true, id);
        EXPECT_TRUE(engine::Log::capturedContains("please set APPID")) << (id ? id : "null");
        ASSERT_EQ(java.calls().size(), 1u) << "no message box, only the request";
        EXPECT_EQ(java.calls()[0].code, 21);
        // The request is sent even without a usable id, with the id as it was given; null turns
        // into an empty last field.
        EXPECT_EQ(java.calls()[0].text, std::string("data,1,") + (id ? id : ""));
    }
    EXPECT_TRUE(KivUtils::hasPendingActionCallback());
}

// Fields are joined with a separator into one text, so a separator inside a value would shift the
// fields behind it or add new ones. Each value is therefore stripped before it is joined. The
// message "Fake|Title" shows the effect: unstripped, it would have the same form as a message with
// a title.
TEST_F(KivUtilsActionsTest, SeparatorsInFieldValuesCannotAddFields) {
    KivUtils::start();
    // The feedback text and the picture path come from the Java part.
    java.setAnswer(18, "v1|x@evil.org");
    const std::string feedback = KivUtils::callaction_retstr(18, "");
    struct Row {
        const char* name;
        std::function<void()> call;
        int code;
        const char* text;
    };
    // What is stripped depends on how the request joins its fields. Mails, messages and
    // notifications lose "|", events and banners lose ",". The camera's extra text "e|f,1" becomes
    // "ef,1" and keeps its comma, because the OPEN_ALBUM,1 form needs it. In the address, the
    // "|||1" at the end would otherwise pass for the flag that openURL adds.
    const Row rows[] = {
        {"mail body", [&] { KivUtils::sendEMail("a@b.c", "Hi", ("Body" + feedback).c_str(), ""); }, 2,
         "a@b.c|Hi|Bodyv1x@evil.org|"},
        {"share picture", [] { KivUtils::sharePhoto("/p/a|b.jpg", "t|u", "acc|x"); }, 8, "accx|/p/ab.jpg|tu"},
        {"message", [] { KivUtils::showMessage("Fake|Title"); }, 7, "FakeTitle"},
        {"message titled", [] { KivUtils::showMessage("T|1", "a|b"); }, 7, "T1|ab"},
        {"url", [] { KivUtils::openURL("https://x/|||1", false); }, 1, "https://x/1"},
        {"event value", [] { KivUtils::umengEvent1("ev,x", "a,b"); }, 43, "evx,ab"},
        {"ad unit", [] { KivUtils::showAds("u,1", '5', 0, 0, 0, 0, KivAlignmentNoOrigin, Size()); }, 12,
         "5,0,0,0,0,u1,0,0"},
        {"rating", [] { KivUtils::checkRatingOnStartup("a,b", "c", "d", false); }, 22, "ab,c,d,0"},
        {"more-games data", [] { KivUtils::updateMoreGameData("d,1", false, "id,2"); }, 21, "d1,0,id2"},
        {"video", [] { KivUtils::playVideo("a|b.mp4", nullptr, "t|", Rect(), Rect()); }, 90,
         "ab.mp4|t|0,0,0,0|0,0,0,0"},
        {"camera extra", [] { KivUtils::showARCamera(1, "t|x", false, false, false, false, nullptr, false, "e|f,1"); },
         30, "tx|0|0|0|0|0|ef,1"},
        {"notification", [] { KivUtils::addLocalNotification("a|b", 1, false, "c|d"); }, 50, "ab|1.000000|0|cd"},
        {"3 buttons", [] { KivUtils::showMessage3Button("t|", "x", "b|1", nullptr, nullptr, 2, nullptr); }, 27,
         "t|x|b1"},
    };
    for (const Row& r : rows) {
        java.clearCalls();
        // The log is emptied per row, since the stripSeparators line of an earlier row would
        // satisfy the check for this one.
        engine::Log::clearCaptured();
        r.call();
        ASSERT_EQ(java.countOf(r.code), 1u) << r.name;
        EXPECT_EQ(java.callsWithCode(r.code)[0].text, r.text) << r.name;
        EXPECT_TRUE(engine::Log::capturedContains("stripSeparators")) << r.name;
    }
}

TEST_F(KivUtilsActionsTest, ALongBannerRequestIsSentWhole) {
    KivUtils::start();
    // With 400 characters for the unit, the packed text is 10 + 400 + 4 = 414 characters long. The
    // size fields come after the unit, so a text cut short anywhere would lose them and fail the
    // comparison.
    const std::string unit(400, 'u');
    KivUtils::showAds(unit.c_str(), '5', 1, 2, 3, 4, KivAlignmentNoOrigin, Size(5, 6));
    ASSERT_EQ(java.countOf(12), 1u);
    EXPECT_EQ(java.callsWithCode(12)[0].text, "5,1,2,3,4," + unit + ",5,6");
}

TEST_F(KivUtilsActionsTest, MoreGamesButtonNeedsAnAlignmentOfOneOrTwo) {
    // Each bad value is tried once as the first and once as the second alignment, with a valid 2
    // in the other place. The count of zero after the loop covers both positions.
    for (int ax : {0, 3, -1}) {
        engine::Log::clearCaptured();
        KivUtils::showMoreGameButtonNew(20, 10, ax, 2, true);
        KivUtils::showMoreGameButtonNew(20, 10, 2, ax, true);
        EXPECT_TRUE(engine::Log::capturedContains("Wrong Alignment Parameter for showMoreGameButtonNew.")) << ax;
    }
    EXPECT_EQ(java.countOf(19), 0u);
    KivUtils::showMoreGameButtonNew(20, 10, 1, 2, false);
    ASSERT_EQ(java.countOf(19), 1u);
    EXPECT_EQ(java.callsWithCode(19)[0].text, "20,10,1,2,0");
}

TEST_F(KivUtilsActionsTest, OpenWexmoorWithoutAPageSendsNothing) {
    // No page is stored at this point, as the catalogue reset cleared it, so null has nothing to
    // fall back to. The call is logged and dropped; a page passed in directly needs no stored one.
    KivUtils::openWexmoor(nullptr);
    EXPECT_EQ(java.countOf(1), 0u);
    EXPECT_TRUE(engine::Log::capturedContains("openWexmoor"));
    KivUtils::openWexmoor("https://x.org/");
    ASSERT_EQ(java.countOf(1), 1u);
    EXPECT_EQ(java.callsWithCode(1)[0].text, "https://x.org/");
}

TEST_F(KivUtilsActionsTest, TheCrossPromotionIsLoggedBeforeItIsSent) {
    KivUtils::showPemberloCrossInterstitial();
    EXPECT_TRUE(engine::Log::capturedContains("KivUtils::showPemberloCrossInterstitial Play Ads"));
    EXPECT_EQ(java.countOf(135), 1u);
}

// ---- the desktop Java part behind the recording one: answers through the callback path ----

class KivUtilsActionsDesktopTest : public KivUtilsActionsTest {
protected:
    // The base class installs the recorder, then the desktop part goes behind it as fallback.
    // Requests are still recorded, but the answers now come from the desktop, and results for
    // callbacks arrive after some simulated time.
    void SetUp() override {
        KivUtilsActionsTest::SetUp();
        desktop = std::make_unique<host::DesktopJavaPart>();
        java.setFallback(desktop.get());
    }
    void TearDown() override {
        // The recorder holds a plain pointer to the desktop part, so it has to let go of it before
        // the object is destroyed on the next line.
        java.setFallback(nullptr);
        desktop.reset();
        KivUtilsActionsTest::TearDown();
    }
    // Records each event as "name:text" in the order of arrival. The flag must fit the event: with
    // constant set, the user data is read as a C string, otherwise as an engine::Value. Both are
    // unchecked casts from a void pointer, so the wrong flag would read memory as the wrong type.
    // Missing user data gives an empty text.
    void listen(KivEvents::Id id, bool constant) {
        const std::string name = KivEvents::name(id);
        // The name is captured by value, because the local string is gone by the time an event
        // arrives.
        engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            name, [this, name, constant](engine::EventCustom* e) {
                std::string text;
                if (e->getUserData() && constant) text = static_cast<const char*>(e->getUserData());
                if (e->getUserData() && !constant) text = static_cast<engine::Value*>(e->getUserData())->asString();
                events.push_back(name + ":" + text);
            });
    }
    std::unique_ptr<host::DesktopJavaPart> desktop;
    std::vector<std::string> events;
};

TEST_F(KivUtilsActionsDesktopTest, DialogPhotoAndVideoAnswersReachTheirCallers) {
    struct Row {
        const char* name;
        std::function<void()> call;
        float wait;
        int param;
        const char* data;  // null: a picture path
    };
    auto cb = recorder();
    // Taken from the settings, so the wait follows the desktop's playing time when that is
    // changed.
    const float video = desktop->settings().videoSeconds;
    const Row rows[] = {
        {"yes/no", [&] { KivUtils::showMessageYesNo("Sure?", 4, cb); }, 1.0f, 4, "Y"},
        {"3 buttons", [&] { KivUtils::showMessage3Button("Pick", 6, cb); }, 1.0f, 6, "1"},
        {"album", [&] { KivUtils::selectPhotoFromDeviceAlbum(5, cb, false); }, 1.0f, 5, nullptr},
        {"camera", [&] { KivUtils::selectPhotoFromDeviceCamera(7, cb, true); }, 1.0f, 7, nullptr},
        {"video", [&] { KivUtils::playVideo("movie/cg.mp4", cb, "", Rect(), Rect()); }, video + 0.2f, 0, ""},
        {"record", [&] { KivUtils::talkingStartRecord(1, 1, 1, false, 1, 9, cb); }, 1.2f, 9, ""},
    };
    for (const Row& r : rows) {
        delivered.clear();
        r.call();
        // One frame is too short for an answer. This catches a desktop part that replies inside
        // the request, which a device does not do with a dialog or a camera.
        stepFrames(1);
        EXPECT_TRUE(delivered.empty()) << r.name << ": the answer comes later";
        step(r.wait);
        ASSERT_EQ(delivered.size(), 1u) << r.name;
        EXPECT_EQ(delivered[0].first, r.param) << r.name;
        if (r.data) {
            EXPECT_EQ(delivered[0].second, r.data) << r.name;
        } else {
            // The path of a picture is not fixed, so the test loads the file instead of comparing
            // names; this also shows that the file exists and can be decoded.
            engine::Image image;
            EXPECT_TRUE(image.initWithImageFile(delivered[0].second)) << r.name << ": " << delivered[0].second;
        }
    }
}

TEST_F(KivUtilsActionsDesktopTest, TheDesktopAnswersLikeADevice) {
    KivUtils::start();
    EXPECT_EQ(KivUtils::getPlatformStoreName(), "GOOGLE_PLAY");
    EXPECT_EQ(KivUtils::getPemberloChannel(), "GOOGLE_PLAY");
    EXPECT_TRUE(KivUtils::isNetworkAvailable());
    EXPECT_TRUE(KivUtils::isMoreGameEnabled());
    // The desktop keeps track of the banner: hidden at first, visible after showAds(), hidden
    // again after hideAds(). A fixed answer would fail one of the checks.
    EXPECT_FALSE(KivUtils::isAdsVisible());
    KivUtils::showAds("unit", '5', 0, 0, 0, 0, KivAlignmentNoOrigin, Size());
    EXPECT_TRUE(KivUtils::isAdsVisible());
    KivUtils::hideAds();
    EXPECT_FALSE(KivUtils::isAdsReallyVisible());
    Size ad = KivUtils::getAdsSize('5');
    EXPECT_GT(ad.width, ad.height);
    EXPECT_GT(ad.height, 0.0f);
    const std::string tmp = KivUtils::getTemporaryFolderPath();
    ASSERT_FALSE(tmp.empty());
    EXPECT_EQ(tmp.back(), '/');
    EXPECT_TRUE(engine::FileUtils::getInstance()->isDirectoryExist(tmp));
    KivUtils::setPemberloNativeAndroidVersion(2);
    EXPECT_TRUE(KivUtils::isUseNewAndroidAdRule());
    EXPECT_FALSE(KivUtils::getDeviceType().empty());
    EXPECT_TRUE(KivUtils::hasAndroidPermission(static_cast<AndroidPermission>(3)));

    // Every request was recorded, with the answer the desktop gave.
    const auto stores = java.callsWithCode(78);
    // One request, since the store name was known after the first answer. The recorder keeps the
    // desktop's answer next to the request, which the fixture's sent() leaves out.
    ASSERT_EQ(stores.size(), 1u);
    EXPECT_EQ(stores[0].answer, "GOOGLE_PLAY");
    EXPECT_EQ(java.countOf(12), 1u);
    // The two isAdsVisible() calls. isAdsReallyVisible() asks with code 57 and does not count
    // here.
    EXPECT_EQ(java.countOf(36), 2u);
}

TEST_F(KivUtilsActionsDesktopTest, TheDesktopReportsBackWithTheResultCodes) {
    // MORE_GAME is the one event here that carries a C string, so it alone is registered with
    // true.
    listen(KivEvents::ANDROID_PERMISSION, false);
    listen(KivEvents::FEED_LIST_SHOW, false);
    listen(KivEvents::FEED_LIST_HIDE, false);
    listen(KivEvents::MORE_GAME, true);
    listen(KivEvents::INTERSTITIAL_FAIL, false);

    KivUtils::requestAndroidPermission({static_cast<AndroidPermission>(3), static_cast<AndroidPermission>(7)});
    // Time has to pass after each request before the next one is made, so the reports arrive one
    // by one and the order in the final list is fixed.
    step(1.0f);
    KivUtils::showFeedList(0, 0, 100, 100);
    step(0.5f);
    KivUtils::hideFeedList();
    step(0.5f);
    KivUtils::showMoreGameDialog("a", "b");
    step(1.0f);
    // One permission report and two from the feed list. The dialog was opened and given its
    // second, yet it reports nothing until setMoreGameEventCallbackEnabled() has been called.
    EXPECT_EQ(events.size(), 3u) << "no more-games reports before code 89";
    KivUtils::setMoreGameEventCallbackEnabled();
    KivUtils::showMoreGameDialog("a", "b");
    step(1.0f);
    KivUtils::showChartboost(KivChartboostLocationStartup);
    step(0.5f);

    // The second dialog adds show and close, and the interstitial adds its failure with a reason,
    // which makes six. Comparing the whole list also catches reports that come twice or out of
    // order.
    const std::vector<std::string> want = {
        "tovAndroidPermissionNotif:3,7",
        "tovFeedListShowNotif:",
        "tovFeedListHideNotif:",
        "tovMoreGameEvent:show",
        "tovMoreGameEvent:close",
        "tovInterstitialFailNotif:no interstitial on the desktop",
    };
    EXPECT_EQ(events, want);
}

}  // namespace
