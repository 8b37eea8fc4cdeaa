// The Java part's answers and events: a sequence of results and events sent to
// the bridge's export (random codes, params and strings), requests with
// pending callbacks, and stepped frames, then enough frames for every
// deferred result to run. Listeners read each event's payload as the game does.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/base/Value.h"
#include "engine/core/Director.h"
#include "engine/core/Event.h"
#include "engine/core/EventDispatcher.h"
#include "framework/bridge/KivJni.h"
#include "framework/bridge/KivUtils.h"
#include "host/JavaPart.h"
#include "host/RecordingJavaPart.h"

namespace {

const int kCodes[] = {15, 16, 56, 68, 69, 70, 76, 94, 95, 119, 120, 121, 122, 141, 142, 6002, 0, -1, 1, 200};

host::RecordingJavaPart g_java;
// Adding up sizes here makes the listeners and callbacks really read the text they are handed.
size_t g_payloadBytes = 0;

// Bytes 0 to 239 pick from the table, and since 240 is 12 * 20, its entries are equally likely: 45
// % 20 is 5, which gives code 70. The other 16 values take the next four bytes as a free code.
int pickCode(fuzz::Bytes& in) {
    uint8_t b = in.byte();
    if (b < 240) return kCodes[b % (sizeof kCodes / sizeof kCodes[0])];
    return in.int32();
}

int pickParam(fuzz::Bytes& in) {
    uint8_t b = in.byte();
    if (b < 240) return b % 20;
    return in.int32();
}

void readValue(engine::EventCustom* e) {
    if (auto* value = static_cast<engine::Value*>(e->getUserData())) g_payloadBytes += value->asString().size();
}

void readText(engine::EventCustom* e) {
    if (auto* text = static_cast<const char*>(e->getUserData())) g_payloadBytes += std::string(text).size();
}

// User data is an untyped pointer, so each name must be tied to the reader that casts to the type
// sent with it.
void addListeners() {
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    for (const char* name : {"tovInterstitialStartedNotif", "tovInterstitialClosedNotif", "tovInterstitialFailNotif",
                             "tovAdsClick", "tovFeedListShowNotif", "tovFeedListHideNotif",
                             "tovAndroidPermissionNotif", "fuzz", "a"})
        events->addCustomEventListener(name, readValue);
    events->addCustomEventListener("tovMoreGameEvent", readText);
}

// The bridge keeps its state in statics, which outlive the director. Without this reset an input's
// outcome would depend on the inputs before it.
void resetBridge() {
    KivUtils::clearActionCallback();
    KivUtils::s_lastActionCallbackType = -1;
    KivUtils::s_javaResultParam = 0;
    KivUtils::s_javaResultCode = 0;
    KivUtils::s_started = false;
    KivUtils::permissionListCache.clear();
    g_java.clearCalls();
    g_java.clearAnswers();
}

void result(int param, const std::string& data, int code) {
    // The string lives only until this function returns.
    KivJavaString text{data};
    Java_kiv_utils_KivUtils_cppcallback(nullptr, nullptr, param, &text, code);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::initEngine(false);
    host::JavaPart::install(&g_java);
    KivUtils::registerNativeCallback();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Bytes in(data, size);
    // Added anew for each input, because resetDirector at the end of the previous one replaced the
    // director and its dispatcher.
    addListeners();
    int ops = 0;
    // At most 64 operations run, which bounds the time a long input can take.
    while (!in.empty() && ops++ < 64) {
        switch (in.byte() % 7) {
            case 0: {
                int param = pickParam(in);
                int code = pickCode(in);
                result(param, in.text(64), code);
                break;
            }
            case 1: {
                int param = pickParam(in);
                // An answer that carries no string at all, unlike the empty text case 0 can send.
                Java_kiv_utils_KivUtils_cppcallback(nullptr, nullptr, param, nullptr, pickCode(in));
                break;
            }
            case 2: {
                int code = pickCode(in);
                int param = pickParam(in);
                const uint8_t mode = in.byte();
                // `mode` is captured by value because the callback may run after this block has
                // ended. Depending on it, the callback only counts, clears the callback slot while
                // running from it, or makes a new request from inside. Masking `p` to one bit
                // keeps a negative value from becoming a huge size.
                KivUtils::callaction_void_callback(code, param, in.text(32).c_str(), [mode](int p, const char* text) {
                    g_payloadBytes += std::string(text ? text : "").size() + static_cast<size_t>(p & 1);
                    if (mode % 3 == 1) KivUtils::clearActionCallback();
                    if (mode % 3 == 2) KivUtils::callaction_void_callback(7, 1, "again", nullptr);
                });
                break;
            }
            case 3: {
                // The answer is set before the request, so it is in place when the call reaches
                // the Java part.
                int code = pickCode(in);
                g_java.setCallbackAnswer(code, in.text(32), in.byte() % 2 ? -1 : pickCode(in));
                KivUtils::callaction_void_callback(code, pickParam(in), "ask", [](int, const char* text) {
                    g_payloadBytes += std::string(text ? text : "").size();
                });
                break;
            }
            // Between 0 and 7 frames, so deferred results can fall between later operations.
            case 4: fuzz::stepFrames(in.byte() % 8); break;
            case 5: {
                int code = pickCode(in);
                g_java.setAnswer(code, in.text(32));
                KivUtils::callaction_retstr(code, "q");
                break;
            }
            default: KivUtils::start(); break;
        }
    }
    // Deferred results run 0.1 s later; answers posted by the Java part at the next update.
    fuzz::stepFrames(12);
    // Those 12 frames last 0.2 s, longer than the delay. Resetting sooner would clear callbacks
    // that are still waiting for their result.
    resetBridge();
    fuzz::resetDirector();
    fuzz::endInput();
    return 0;
}
