/*
 * Wraps bridge calls, stored settings and online parameters behind static functions, with the
 * sound controller as the one shared object. The rating functions fetch and parse the online JSON
 * anew on each call and fall back to a fixed answer when it is unusable. Banner calls take their
 * ad unit from the config table and their placement from the constants below.
 */
#include "app/Common.h"

#include <rapidjson/document.h>

#include <vector>

#include "config/CommonTemplate.h"
#include "config/ConfigDataTemplate.h"
#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"
#include "framework/bridge/KivUtils.h"

TovAudioControllerT<SoundTemplate> Common::sound;

namespace {

constexpr const char* kAdsIdKey = "Google:GOOGLE_ADS_ID";
constexpr int kAdsPlacementX = -2;
constexpr int kAdsPlacementTop = -1;
constexpr int kAdsPlacementBottom = -2;

// The online-parameter JSON of the Java part; false when it is not one whole JSON value.
bool readOnlineParams(rapidjson::Document& doc) {
    const std::string text = KivUtils::callaction_retstr(Common::ONLINE_PARAMS_ACTION, "");
    // The length is passed along, so the text need not end at a null byte. Empty text and extra
    // content after the value both count as parse errors.
    doc.Parse(text.data(), text.size());
    // A bare number or array passes too, so callers must check IsObject before they look up a
    // member.
    return !doc.HasParseError();
}

}  // namespace

void Common::loadCommonEffect() {
    std::vector<std::string> keys;
    // The keys are copied first and null rows skipped, so the config list is no longer being
    // walked while sounds load.
    for (const SoundTemplate* row : *ConfigDataTemplate<SoundTemplate>::Lis("Common"))
        if (row) keys.push_back(row->key);
    for (const std::string& key : keys) sound.preloadOne(key);
}

engine::Size Common::getAdsSize() { return KivUtils::getAdsSize(ADS_KIND); }

void Common::showAds(bool top) {
    const std::string adUnit = CommonTemplate::valueOf(kAdsIdKey);
    KivUtils::showAds(adUnit.c_str(), ADS_KIND, kAdsPlacementX, top ? kAdsPlacementTop : kAdsPlacementBottom, 0, 0,
                      KivAlignmentOrigin, engine::Size(0, 0));
}

// Any last position other than the top value, -1, selects the bottom.
void Common::showAds() { showAds(KivUtils::getAdsLastPosY() == kAdsPlacementTop); }

void Common::showChartBoost(int location, bool force1, bool force2) {
    // The number is cast without a range check, so it has to be a valid KivChartboostLocation
    // value.
    KivUtils::showChartboost(1, force1, force2, static_cast<KivChartboostLocation>(location));
}

void Common::showChartBoostOnPlayButton(bool flag) { KivUtils::showChartboostOnPlayButton(flag, true, true, 1); }

void Common::showHuaweiSignInButton() { KivUtils::callaction_void(115, ""); }

void Common::hideHuaweiSignInButton() { KivUtils::callaction_void(116, ""); }

bool Common::IsNewAndroidAdRule() {
    const bool on = KivUtils::isUseNewAndroidAdRule() && KivUtils::getPemberloChannel() != "HUAWEI";
    engine::Log::print(engine::LOG_DEBUG, KIV_LOG_TAG, "%s: %s", "IsNewAndroidAdRule",
                       on ? "new android ad rule: true" : "new android ad rule: false");
    return on;
}

bool Common::isRate5() { return engine::UserDefault::getInstance()->getBoolForKey(IS_REVIEWED_STORE_KEY, false); }

void Common::setRate5(bool reviewed) {
    engine::UserDefault* settings = engine::UserDefault::getInstance();
    settings->setBoolForKey(IS_REVIEWED_STORE_KEY, reviewed);
    // The reward is given once: keep the mark even when the process dies soon after.
    settings->flush();
}

bool Common::isShow5RateButton() {
    rapidjson::Document doc;
    if (!readOnlineParams(doc) || !doc.IsObject()) return false;
    const auto it = doc.FindMember("ifButtShow");
    // The string "true" or the number 1 does not count.
    return it != doc.MemberEnd() && it->value.IsTrue();
}

// The stored mark is tested first, so a rewarded player costs no bridge call and no parsing.
bool Common::isShowRateSkeleton() { return !isRate5() && isShow5RateButton(); }

int Common::get5StarsRateCloseButtonTime() {
    rapidjson::Document doc;
    if (!readOnlineParams(doc) || !doc.IsObject()) return DEFAULT_RATE_CLOSE_SECONDS;
    const auto it = doc.FindMember("buttCloseCountdown");
    // 12 gives 12 and -3 gives 0, while 7.5 or the string "5" gives the default of 7.
    if (it == doc.MemberEnd() || !it->value.IsInt()) return DEFAULT_RATE_CLOSE_SECONDS;
    const int seconds = it->value.GetInt();
    return seconds < 0 ? 0 : seconds;
}

std::string Common::getGameName(GameNumber number) { return gameNumberName(number); }

GameNumber Common::getGameNumber(const std::string& name) { return gameNumberOfName(name); }
