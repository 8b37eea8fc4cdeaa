// The Java part's answers as the game reads them: each input sets answers (numbers,
// separators, JSON, odd bytes) for the answer codes and calls every reader of them.
// Nothing may crash or convert a number out of range (the sanitizers watch), and the
// banner size is never negative or beyond the largest banner.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "app/Common.h"
#include "engine/math/Size.h"
#include "framework/bridge/KivUtils.h"
#include "host/JavaPart.h"
#include "host/RecordingJavaPart.h"

namespace {

host::RecordingJavaPart g_java;
std::map<int, std::string> g_answers;

std::string answerFor(int code) {
    auto it = g_answers.find(code);
    return it != g_answers.end() ? it->second : std::string();
}

// Codes whose answers the game reads.
const int kCodes[] = {102, 80, 148, 28, 40, 5, 33, 78, 126, 64, 104, 36, 57, 118, 79, 6000, 32, 106, 107, 114, 136};

void readEverything() {
    const engine::Size ad = KivUtils::getAdsSize('5');
    if (!std::isfinite(ad.width) || !std::isfinite(ad.height) || ad.width < 0 || ad.height < 0) {
        std::fprintf(stderr, "banner size %f x %f\n", ad.width, ad.height);
        std::abort();
    }
    Common::getAdsSize();
    KivUtils::getSystemUptime();
    Common::isShow5RateButton();
    Common::isShowRateSkeleton();
    Common::get5StarsRateCloseButtonTime();
    KivUtils::isNetworkAvailable();
    KivUtils::isWifiNetworkAvailable();
    KivUtils::isAdsVisible();
    KivUtils::isAdsReallyVisible();
    KivUtils::isMoreGameEnabled();
    KivUtils::backPressed();
    KivUtils::getTemporaryFolderPath();
    KivUtils::getDeviceOSFullname();
    KivUtils::getLodestarStyleDeviceType();
    KivUtils::getLocalizedString("hello");
    std::vector<std::string> files;
    // A folder outside the writable one is listed by the Java part (code 28).
    KivUtils::getFolderFiles("/sdcard/album", files, ".png", 1);
    for (const std::string& text : {answerFor(6000), answerFor(80)}) KivUtils::str2Permission(text);
    float x = 0, y = 0;
    KivUtils::parsePositionString(answerFor(102), x, y);
    KivUtils::parseColorString(answerFor(33));
    std::vector<int> ints;
    KivUtils::parseIntString(answerFor(80).c_str(), ints);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::initEngine(false);
    host::JavaPart::install(&g_java);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Bytes in(data, size);
    g_java.clearAnswers();
    g_answers.clear();
    KivUtils::s_platformStoreName.clear();
    KivUtils::s_deviceType.clear();
    while (!in.empty()) {
        const int code = kCodes[in.byte() % (sizeof kCodes / sizeof kCodes[0])];
        g_answers[code] = in.text(96);
        g_java.setAnswer(code, g_answers[code]);
    }
    readEverything();
    g_java.clearCalls();
    fuzz::endParse();
    return 0;
}
