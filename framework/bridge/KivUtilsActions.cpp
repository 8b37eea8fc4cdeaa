// The requests of KivUtils to the Java part: one action code each, one packed text.
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/UserDefault.h"
#include "framework/bridge/KivUtils.h"

bool KivUtils::s_adsDisabled = false;
int KivUtils::s_adsLastPosY = -1;
std::string KivUtils::s_deviceType;
int KivUtils::s_isIPhone5 = -2;
int KivUtils::s_isLowPerformanceDevice = -2;
int KivUtils::s_isIosLowPerformanceDevice = -1;
std::string KivUtils::s_platformStoreName;
std::string KivUtils::s_pemberloChannel;
std::string KivUtils::s_wexmoorPageUrl;
int KivUtils::s_interstitialCallCount = 0;

namespace {

const char* orEmpty(const char* s) { return s ? s : ""; }

// The largest banner side in pixels an answer may give.
constexpr float kMaxAdPixels = 100000.0f;

// A field value without the characters of its request's separator.
std::string field(const char* value, const char* separators) {
    return KivUtils::stripSeparators(orEmpty(value), separators);
}

const char* flag(bool on) { return on ? "1" : "0"; }

std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    va_list again;
    va_copy(again, args);
    int n = vsnprintf(nullptr, 0, fmt, args);
    va_end(args);
    std::string out;
    if (n > 0) {
        out.resize(static_cast<size_t>(n) + 1);
        vsnprintf(&out[0], out.size(), fmt, again);
        out.resize(static_cast<size_t>(n));
    }
    va_end(again);
    return out;
}

// "x,y,w,h" of a design rectangle in screen pixels, positions without the viewport origin.
std::string pixelRect(const engine::Rect& r) {
    return format("%d,%d,%d,%d", KivUtils::design2RuntimeX(static_cast<int>(r.origin.x), KivAlignmentNoOrigin),
                  KivUtils::design2RuntimeY(static_cast<int>(r.origin.y), KivAlignmentNoOrigin),
                  KivUtils::design2RuntimeW(static_cast<int>(r.size.width)),
                  KivUtils::design2RuntimeH(static_cast<int>(r.size.height)));
}

std::string titledText(const char* title, const char* text) {
    if (!title) return field(text, "|");
    return field(title, "|") + "|" + field(text, "|");
}

// The four fields of the rating requests: a,b,c,flag.
std::string ratingText(const char* a, const char* b, const char* c, bool on) {
    return field(a, ",") + "," + field(b, ",") + "," + field(c, ",") + "," + flag(on);
}

// Comparison result as -1, 0 or 1 (so it never reads as "not yet asked").
int compareSign(const std::string& a, const char* b) {
    int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

void KivUtils::callaction_void_param(int code, int param, const char* text) {
    engine::JavaBridge* bridge = javaBridge();
    if (!bridge) return;
    bridge->actionVoidCallback(code, param, orEmpty(text));
}

// ---- links, mail and sharing ----

void KivUtils::openURL(const char* url, bool on) {
    std::string text = field(url, "|");
    if (on) text += "|||1";
    callaction_void(1, text.c_str());
}

void KivUtils::openWexmoor(const char* url) {
    if (url) {
        openURL(url, false);
        return;
    }
    if (s_wexmoorPageUrl.empty()) {
        KIVLOG("%s: %s", "openWexmoor", "no page set (setWexmoorPageUrl)");
        return;
    }
    openURL(s_wexmoorPageUrl.c_str(), false);
}

void KivUtils::setWexmoorPageUrl(const char* url) { s_wexmoorPageUrl = orEmpty(url); }

void KivUtils::sendEMail(const char* address, const char* subject, const char* body, const char* attachment) {
    std::string text =
        field(address, "|") + "|" + field(subject, "|") + "|" + field(body, "|") + "|" + field(attachment, "|");
    callaction_void(2, text.c_str());
}

void KivUtils::sharePhoto(const char* picture, const char* text, const char* account) {
    std::string packed = field(account, "|") + "|" + field(picture, "|") + "|" + field(text, "|");
    callaction_void(8, packed.c_str());
}

void KivUtils::facebookUploadPhoto(const char* picture, const char* text, const char* account) {
    sharePhoto(picture, text, account);
}

void KivUtils::richSharePhoto(const char* picture, const char* text, const char*, const char*) {
    sharePhoto(picture, text, nullptr);
}

// ---- message boxes ----

void KivUtils::showMessageYesNo(const char* text, int tag, const ActionCallback& callback) {
    showMessageYesNo(nullptr, text, tag, callback);
}

void KivUtils::showMessageYesNo(const char* title, const char* text, int tag, const ActionCallback& callback) {
    callaction_void_callback(3, tag, titledText(title, text).c_str(), callback);
}

void KivUtils::showMessage(const char* text) { showMessage(nullptr, text); }

void KivUtils::showMessage(const char* title, const char* text) {
    // Nobody waits for this box: a yes/no answer still outstanding keeps its callback.
    callaction_void_param(7, -1, titledText(title, text).c_str());
}

void KivUtils::showMessage3Button(const char* text, int tag, const ActionCallback& callback) {
    callaction_void_callback(27, tag, field(text, "|").c_str(), callback);
}

void KivUtils::showMessage3Button(const char* title, const char* text, const char* b1, const char* b2,
                                  const char* b3, int tag, const ActionCallback& callback) {
    std::string packed = field(title, "|") + "|" + field(text, "|") + "|" + field(b1, "|");
    if (b2) packed += "|" + field(b2, "|");
    if (b3) packed += "|" + field(b3, "|");
    callaction_void_callback(27, tag, packed.c_str(), callback);
}

void KivUtils::showAwardDialog(const char* a, const char* b) {
    callaction_void(29, (field(a, "|") + "|" + field(b, "|")).c_str());
}

void KivUtils::showForParentDialog(const char* a, const char* b) {
    callaction_void(63, (field(a, "|") + "|" + field(b, "|")).c_str());
}

void KivUtils::showVerificationDialog(int n) { callaction_void(108, std::to_string(n).c_str()); }

// ---- photos and the AR camera ----

void KivUtils::showARCamera(int tag, const char* text, bool f1, bool f2, bool f3, bool f4,
                            const ActionCallback& callback, bool f5, const char* extra) {
    std::string packed = field(text, "|");
    for (bool f : {f1, f2, f3, f4, f5}) {
        packed += '|';
        packed += flag(f);
    }
    packed += "|" + field(extra, "|");
    callaction_void_callback(30, tag, packed.c_str(), callback);
}

void KivUtils::selectPhotoFromDeviceAlbum(int tag, const ActionCallback& callback, bool on) {
    std::string extra = std::string("OPEN_ALBUM,") + flag(on);
    showARCamera(tag, "", false, false, false, false, callback, false, extra.c_str());
}

void KivUtils::selectPhotoFromDeviceCamera(int tag, const ActionCallback& callback, bool on) {
    std::string extra = std::string("OPEN_CAMERA,") + flag(on);
    showARCamera(tag, "", false, false, false, false, callback, false, extra.c_str());
}

// ---- banner and full-screen ads ----

void KivUtils::showAds(const char* adUnit, char kind, int x, int y, int w, int h, KivAlignment alignment,
                       const engine::Size& size) {
    if (!s_started) {
        // A request made too early is dropped; it must not close the app.
        KIVLOG("%s: %s", "showAds", "please call ::start");
        return;
    }
    s_adsLastPosY = y;
    if (s_adsDisabled) return;
    if (x >= 0) x = design2RuntimeX(x, alignment);
    if (y >= 0) y = design2RuntimeY(y, alignment);
    if (w > 0) w = design2RuntimeW(w);
    if (h > 0) h = design2RuntimeH(h);
    const int sizeW = design2RuntimeW(static_cast<int>(size.width));
    const int sizeH = design2RuntimeH(static_cast<int>(size.height));
    std::string text = format("%c,%d,%d,%d,%d,%s,%d,%d", kind, x, y, w, h, field(adUnit, ",").c_str(), sizeW, sizeH);
    callaction_void(12, text.c_str());
}

void KivUtils::hideAds() { callaction_void(13, ""); }

bool KivUtils::isAdsVisible() { return callaction_retstr(36, "") == "Y"; }

bool KivUtils::isAdsReallyVisible() { return callaction_retstr(57, "") == "Y"; }

engine::Size KivUtils::getAdsSize(char kind) {
    const std::string answer = callaction_retstr(102, std::string(1, kind).c_str());
    float w = 0.0f, h = 0.0f;
    parsePositionCString(answer.c_str(), w, h);
    // A banner's size in pixels; anything else (negative, huge) is no banner.
    auto pixels = [&answer](float v) {
        if (v >= 0.0f && v <= kMaxAdPixels) return static_cast<int>(v);
        KIVLOG("%s: %s %s", "getAdsSize", "size out of range", answer.c_str());
        return 0;
    };
    return engine::Size(runtime2DesignW(pixels(w)), runtime2DesignH(pixels(h)));
}

int KivUtils::getAdsLastPosY() { return s_adsLastPosY; }

void KivUtils::setAdsDisabled(bool disabled) { s_adsDisabled = disabled; }

bool KivUtils::isAdsDisabled() { return s_adsDisabled; }

bool KivUtils::isUseNewAndroidAdRule() {
    return engine::UserDefault::getInstance()->getIntegerForKey("IsNewPemberloAndroidNativeVersion", 0) == 1;
}

void KivUtils::showChartboost(KivChartboostLocation location) {
    if (s_adsDisabled) return;
    callaction_void(31, std::to_string(static_cast<int>(location)).c_str());
}

void KivUtils::showChartboost(int n, bool force1, bool force2, KivChartboostLocation location) {
    ++s_interstitialCallCount;
    // At or past n: a count that passed a smaller n still asks (and starts again).
    if (s_interstitialCallCount >= n || force1 || force2) {
        showChartboost(location);
        s_interstitialCallCount = 0;
    }
}

void KivUtils::showChartboostOnAppStartup(bool skip, bool force1, bool force2, int n) {
    if (!isFirstRunAfterInstall() && !skip) showChartboost(n, force1, force2, KivChartboostLocationStartup);
}

void KivUtils::showChartboostOnAppResume(bool force1, bool force2, int n) {
    showChartboost(n, force1, force2, KivChartboostLocationResume);
}

void KivUtils::showChartboostOnPlayButton(bool, bool force1, bool force2, int n) {
    if (!canClick("playClick", 3000)) return;
    engine::UserDefault* ud = engine::UserDefault::getInstance();
    if (!ud->getBoolForKey("isFirstPlay", true)) showChartboost(n, force1, force2, KivChartboostLocationStartup);
    if (ud->getBoolForKey("isFirstPlay", true)) {
        ud->setBoolForKey("isFirstPlay", false);
        ud->flush();
    }
}

bool KivUtils::isInterstitialReady(KivChartboostLocation) {
    if (s_adsDisabled) return false;
    return callaction_retstr(118, "") == "1";
}

void KivUtils::prepareAdsFullScreen(const char* text) {
    if (s_adsDisabled) return;
    callaction_void(41, orEmpty(text));
}

void KivUtils::showAdsFullScreen() {
    if (s_adsDisabled) return;
    callaction_void(42, "");
}

void KivUtils::showPemberloCrossInterstitial() {
    KIVLOG("%s: %s", "showPemberloCrossInterstitial", "KivUtils::showPemberloCrossInterstitial Play Ads");
    callaction_void(135, "");
}

void KivUtils::setChartboostParentControlEnabled() { callaction_void(97, ""); }

void KivUtils::showFeedList(float x, float y, float w, float h) {
    callaction_void(139, format("%.2f|||%.2f|||%.2f|||%.2f", x, y, w, h).c_str());
}

void KivUtils::hideFeedList() { callaction_void(140, ""); }

// ---- more games ----

void KivUtils::showMoreGameButtonNew(int w, int h, int alignX, int alignY, bool on) {
    auto valid = [](int a) { return a == 1 || a == 2; };
    if (!valid(alignX) || !valid(alignY)) {
        KIVLOG("%s: %s", "showMoreGameButtonNew", "Wrong Alignment Parameter for showMoreGameButtonNew.");
        return;
    }
    callaction_void(19, format("%d,%d,%d,%d,%d", design2RuntimeW(w), design2RuntimeH(h), alignX, alignY, on ? 1 : 0)
                            .c_str());
}

void KivUtils::showMoreGameButton(int x, int y, int w, int h, const char* a, const char* b, KivAlignment alignment,
                                  char c) {
    if (x >= 0) x = design2RuntimeX(x, alignment);
    if (y >= 0) y = design2RuntimeY(y, alignment);
    std::string text = format("%d,%d,%d,%d,%c", x, y, design2RuntimeW(w), design2RuntimeH(h), c);
    text += "," + field(a, ",") + "," + field(b, ",");
    callaction_void(19, text.c_str());
}

void KivUtils::hideMoreGameButton() { callaction_void(20, ""); }

void KivUtils::updateMoreGameData(const char* data, bool on, const char* appId) {
    if (!appId || !*appId || strcmp(appId, "debug_appid") == 0) {
        // A setup fault of the app: the log says so, the child sees no box.
        KIVLOG("%s: %s", "updateMoreGameData", "ERROR: please set APPID");
    }
    if (!s_started) {
        KIVLOG("%s: %s", "updateMoreGameData", "please call ::start");
        return;
    }
    std::string text = field(data, ",") + "," + flag(on) + "," + field(appId, ",");
    callaction_void(21, text.c_str());
}

void KivUtils::setMoreGameFolder(const char* folder) { callaction_void(24, orEmpty(folder)); }

void KivUtils::showMoreGameDialog(const char* a, const char* b) {
    callaction_void(25, (field(a, ",") + "," + field(b, ",")).c_str());
}

bool KivUtils::isMoreGameEnabled() { return callaction_retstr(79, "") != "0"; }

void KivUtils::setMoreGameDialogClickCallbackEnabled(bool on) { callaction_void(83, flag(on)); }

void KivUtils::setMoreGameEventCallbackEnabled() { callaction_void(89, ""); }

// ---- rating ----

void KivUtils::checkRatingOnStartup(const char* a, const char* b, const char* c, bool on) {
    callRating(false, a, b, c, on);
}

void KivUtils::promptForRating(const char* a, const char* b, const char* c, bool on) {
    callRating(true, a, b, c, on);
    umengEvent0("initiativeRate");
}

void KivUtils::callRating(bool prompt, const char* a, const char* b, const char* c, bool on) {
    callaction_void(prompt ? 23 : 22, ratingText(a, b, c, on).c_str());
}

void KivUtils::firstTimeRating(const char* a, const char* b, const char* c) {
    const std::string channel = getPemberloChannel();
    if (channel == "GOOGLE_PLAY" || channel == "CAFE_BAZAAR") {
        std::string text = field(a, ",") + "," + field(b, ",") + "," + field(c, ",");
        callaction_void(124, text.c_str());
        return;
    }
    callRating(false, a, b, c, false);
}

void KivUtils::setRateClickCallbackEnabled(bool on) { callaction_void(86, flag(on)); }

// ---- video, recording, notifications, vibration ----

void KivUtils::playVideo(const char* file, const ActionCallback& callback, const char* text, const engine::Rect& r1,
                         const engine::Rect& r2) {
    std::string packed = field(file, "|") + "|" + field(text, "|") + "|" + pixelRect(r1) + "|" + pixelRect(r2);
    callaction_void_callback(90, 0, packed.c_str(), callback);
}

void KivUtils::talkingStartRecord(float a, float b, float c, bool on, float d, int tag,
                                  const ActionCallback& callback) {
    std::string text = format("%f,%f,%f,%c,%f", a, b, c, on ? '1' : '0', d);
    callaction_void_callback(45, tag, text.c_str(), callback);
}

void KivUtils::talkingStopRecord() { callaction_void(46, ""); }

void KivUtils::talkingStartPlayLast(float x, int tag, const ActionCallback& callback) {
    callaction_void_callback(47, tag, format("%f", x).c_str(), callback);
}

void KivUtils::talkingStopPlaying(bool on) { callaction_void(48, flag(on)); }

void KivUtils::clearAllLocalNotifications() { callaction_void(49, ""); }

void KivUtils::addLocalNotification(const char* text, float seconds, bool on, const char* extra) {
    std::string packed = field(text, "|") + "|" + format("%f", seconds) + "|" + flag(on) + "|" + field(extra, "|");
    callaction_void(50, packed.c_str());
}

void KivUtils::playVibrateEffect() { callaction_void(117, ""); }

void KivUtils::playUIImpactFeedback(int style) { callaction_void(133, std::to_string(style).c_str()); }

// ---- permissions ----

bool KivUtils::hasAndroidPermission(const std::vector<AndroidPermission>& list) {
    return callaction_retstr(6000, permission2Str(list).c_str()) == "Y";
}

bool KivUtils::hasAndroidPermission(AndroidPermission one) {
    return hasAndroidPermission(std::vector<AndroidPermission>{one});
}

void KivUtils::requestAndroidPermission(const std::vector<AndroidPermission>& list) {
    permissionListCache = list;
    const std::string text = permission2Str(list);
    callaction_void(6001, text.c_str());
    KIVLOG("KivUtils Request Android Permission : %s.", text.c_str());
}

void KivUtils::requestAndroidPermission(AndroidPermission one) {
    requestAndroidPermission(std::vector<AndroidPermission>{one});
}

std::vector<AndroidPermission> KivUtils::str2Permission(const std::string& text) {
    std::vector<AndroidPermission> out;
    size_t pos = 0;
    for (size_t comma = text.find(','); comma != std::string::npos; comma = text.find(',', pos)) {
        out.push_back(
            static_cast<AndroidPermission>(readInt(text.substr(pos, comma - pos), INT_MIN, INT_MAX, 0, "str2Permission")));
        pos = comma + 1;
    }
    if (pos < text.size())
        out.push_back(static_cast<AndroidPermission>(readInt(text.substr(pos), INT_MIN, INT_MAX, 0, "str2Permission")));
    return out;
}

// ---- device and store information ----

std::string KivUtils::getTemporaryFolderPath() {
    std::string path = callaction_retstr(40, "");
    // Names are appended to it directly.
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

std::string KivUtils::getDeviceType() {
    if (s_deviceType.empty()) s_deviceType = callaction_retstr(33, "");
    return s_deviceType;
}

std::string KivUtils::getPlatformStoreName() {
    if (s_platformStoreName.empty()) s_platformStoreName = callaction_retstr(78, "");
    return s_platformStoreName;
}

std::string KivUtils::getPemberloChannel() {
    if (s_pemberloChannel.empty()) s_pemberloChannel = callaction_retstr(126, "");
    return s_pemberloChannel;
}

std::string KivUtils::getFullPackageName(const char* base) {
    static const struct {
        const char* channel;
        const char* suffix;
    } kSuffixes[] = {
        {"MEIZU", ".mz"}, {"HUAWEI", ".huawei"}, {"HUAWEI_GAME", ".game.huawei"},
        {"HIAPP", ".huawei.hiapp"}, {"M4399", ".m4399"}, {"XIAOMI", ".mi"},
        {"ALI", ".uc"}, {"WANDOUJIA", ".wdj"}, {"OPPO", ".nearme.gamecenter"},
        {"VIVO", ".vivo"}, {"TOUTIAO", ".toutiao"}, {"CAFE_BAZAAR", ".ir"},
        {"XYX233", ".xyx233"}, {"SHUNWAN", ".sw"}, {"ZHUOYI", ".zy"},
        {"MEITU", ".meitu"}, {"ZS2345", ".zs2345"}, {"CHONGCHONG", ".cc"},
        {"XQ2345", ".xq2345"}, {"CHUANYIN", ".aha"}, {"MMY", ".mmy"},
    };
    const std::string name(orEmpty(base));
    const std::string channel = getPemberloChannel();
    for (const auto& s : kSuffixes) {
        if (channel != s.channel) continue;
        return endWith(name, s.suffix) ? name : name + s.suffix;
    }
    return name;
}

void KivUtils::setPemberloNativeAndroidVersion(int version) {
    if (callaction_retstr(136, std::to_string(version).c_str()) == "Y")
        engine::UserDefault::getInstance()->setIntegerForKey("IsNewPemberloAndroidNativeVersion", 1);
}

bool KivUtils::isNetworkAvailable() { return callaction_retstr(64, "") == "Y"; }

bool KivUtils::isWifiNetworkAvailable() { return callaction_retstr(104, "") == "Y"; }

int KivUtils::getSystemUptime() { return readInt(callaction_retstr(80, ""), INT_MIN, INT_MAX, 0, "getSystemUptime"); }

bool KivUtils::backPressed() {
    const std::string answer = callaction_retstr(32, "");
    return !answer.empty() && answer[0] == '1';
}

std::string KivUtils::getDeviceOSFullname() { return callaction_retstr(106, ""); }

std::string KivUtils::getLodestarStyleDeviceType() { return callaction_retstr(107, ""); }

std::string KivUtils::getLocalizedString(const std::string& key) { return callaction_retstr(114, key.c_str()); }

// The device-type checks keep their result only once the Java part named a type.
bool KivUtils::isIPhone5() {
    if (s_isIPhone5 == -2) {
        const std::string type = getDeviceType();
        if (type.empty()) return false;
        s_isIPhone5 = compareSign(type, "iPhone5");
    }
    return s_isIPhone5 == 0;
}

bool KivUtils::isSmallScreen() { return startWith(getDeviceType(), "iPhone"); }

bool KivUtils::isLowPerformanceDevice() {
    if (s_isLowPerformanceDevice == -2) {
        const std::string type = getDeviceType();
        if (type.empty()) return false;
        s_isLowPerformanceDevice = (type == "iPhone" || startWith(type, "Android")) ? 1 : 0;
    }
    return s_isLowPerformanceDevice == 1;
}

bool KivUtils::isIosLowPerformanceDevice() {
    if (s_isIosLowPerformanceDevice == -1) {
        const std::string type = getDeviceType();
        if (type.empty()) return false;
        s_isIosLowPerformanceDevice = (type == "iPad1" || type == "iPhone") ? 1 : 0;
    }
    return s_isIosLowPerformanceDevice == 1;
}

bool KivUtils::isIosLowPerformanceDeviceIPad2() { return isIosLowPerformanceDevice() || getDeviceType() == "iPad2"; }

bool KivUtils::isIosLowPerformanceDeviceIPad2Mini1() {
    const std::string type = getDeviceType();
    return isIosLowPerformanceDevice() || type == "iPad2" || type == "iPadMini1";
}

bool KivUtils::isIosRetina() { return true; }

int KivUtils::getIOSDisplayScaleTimes() { return 1; }

int KivUtils::getDeviceOSVersion() { return 0; }

std::string KivUtils::getDeviceOrientation() { return "0"; }

std::string KivUtils::getStatusBarOrientation() { return "0"; }

std::string KivUtils::getSystemLanguage() { return "EN"; }

// ---- analytics ----

void KivUtils::umengEvent(const char* name, ...) {
    std::string text = field(name, ",");
    va_list args;
    va_start(args, name);
    for (const char* value = va_arg(args, const char*); value; value = va_arg(args, const char*))
        text += "," + field(value, ",");
    va_end(args);
    callaction_void(43, text.c_str());
}

void KivUtils::umengEvent0(const char* name) { umengEvent(name, static_cast<const char*>(nullptr)); }

void KivUtils::umengEvent1(const char* name, const char* value) {
    umengEvent(name, value, static_cast<const char*>(nullptr));
}
