// The Java bridge of KivUtils: the three outgoing calls, the one pending
// native callback, the results handled at once by code, and the export.
#include <cassert>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/JniHelper.h"
#include "engine/platform/JniJavaBridge.h"
#include "engine/platform/UserDefault.h"
#include "engine/renderer/TextureCache.h"
#include "framework/bridge/KivEvents.h"
#include "framework/bridge/KivUtils.h"
#include "framework/bridge/KivUtilsTimer.h"

KivUtils::ActionCallback KivUtils::s_pendingActionCallback;
int KivUtils::s_lastActionCallbackType = -1;
int KivUtils::s_javaResultParam = 0;
int KivUtils::s_javaResultCode = 0;
char* KivUtils::s_javaResultData = nullptr;
bool KivUtils::s_started = false;
KivUtilsTimer* KivUtils::s_utilsTimer = nullptr;
int KivUtils::s_utilsTimerCount = 0;
std::vector<AndroidPermission> KivUtils::permissionListCache;

namespace {

// The text of the result being handled (owned by the export during the call).
const char* g_currentResultData = nullptr;

// The thread of the frame loop: the first one that used the bridge.
std::thread::id& mainThreadId() {
    static std::thread::id id;
    return id;
}

void noteMainThread() {
    if (mainThreadId() == std::thread::id()) mainThreadId() = std::this_thread::get_id();
}

[[maybe_unused]] bool onMainThread() {
    noteMainThread();
    return mainThreadId() == std::this_thread::get_id();
}

// Copy of a result text: its length plus 3 bytes, zero-filled.
char* copyResultText(const char* text) {
    size_t n = text ? strlen(text) : 0;
    char* copy = new char[n + 3]();
    if (n) memcpy(copy, text, n);
    return copy;
}

// After 0.1 s on the main thread: the event with a string variant of `data`.
void postLater(KivEvents::Id event, const std::string& data) {
    KivUtilsTimer::delayExecute(0.1f, [event, data](float) {
        engine::Value value(data);
        KivEvents::dispatch(event, &value);
    });
}

// After 0.1 s: the event with a pointer to a constant text.
void postConstantLater(KivEvents::Id event, const char* constant) {
    KivUtilsTimer::delayExecute(0.1f,
                                [event, constant](float) { KivEvents::dispatch(event, const_cast<char*>(constant)); });
}

}  // namespace

// A host without a VM passes a null environment and a KivJavaString; the VM's
// strings are read as UTF-8 into a copy that the release frees.
const char* kivGetStringUTFChars(JNIEnv* env, jstring s) {
    if (!s) return nullptr;
#if ENGINE_HAS_JNI
    if (env) {
        const std::string text = engine::JniHelper::jstring2string(env, s);
        char* copy = new char[text.size() + 1];
        memcpy(copy, text.c_str(), text.size() + 1);
        return copy;
    }
#else
    (void)env;
#endif
    return static_cast<KivJavaString*>(s)->utf.c_str();
}

void kivReleaseStringUTFChars(JNIEnv* env, jstring, const char* chars) {
#if ENGINE_HAS_JNI
    if (env) delete[] chars;
#else
    (void)env;
    (void)chars;
#endif
}

// ---- outgoing calls ----

void KivUtils::registerNativeCallback() {
    noteMainThread();
    // Inside a VM the Java part calls the export itself; a host hands its results to it.
    if (engine::JavaBridge::hasNativeCallback()) return;
    engine::JavaBridge::setNativeCallback([](int param, const std::string& data, int code) {
        KivJavaString text{data};
        Java_kiv_utils_KivUtils_cppcallback(nullptr, nullptr, param, &text, code);
    });
}

engine::JavaBridge* KivUtils::javaBridge() {
    registerNativeCallback();
#if ENGINE_HAS_JNI
    if (engine::JniHelper::getJavaVM()) {
        static engine::JniJavaBridge jni("kiv/utils/KivUtils");
        return &jni;
    }
#endif
    return engine::JavaBridge::installed();
}

void KivUtils::callaction_void(int code, const char* text) {
    engine::JavaBridge* bridge = javaBridge();
    if (!bridge) return;
    bridge->actionVoid(code, text ? text : "");
}

void KivUtils::callaction_void_callback(int code, int param, const char* text, const ActionCallback& callback) {
    s_lastActionCallbackType = code;
    s_pendingActionCallback = callback;
    engine::JavaBridge* bridge = javaBridge();
    if (!bridge) return;
    bridge->actionVoidCallback(code, param, text ? text : "");
}

std::string KivUtils::callaction_retstr(int code, const char* text) {
    engine::JavaBridge* bridge = javaBridge();
    if (!bridge) return std::string();
    return bridge->actionRetString(code, text ? text : "");
}

std::string KivUtils::stripSeparators(const std::string& value, const char* separators) {
    if (!separators || !*separators || value.find_first_of(separators) == std::string::npos) return value;
    std::string out;
    out.reserve(value.size());
    for (char c : value)
        if (!strchr(separators, c)) out += c;
    KIVLOG("%s: %s \"%s\"", "stripSeparators", "removed separators from a request field:", separators);
    return out;
}

std::string KivUtils::permission2Str(const std::vector<AndroidPermission>& list) {
    std::string out;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i) out += ',';
        out += std::to_string(static_cast<int>(list[i]));
    }
    return out;
}

// ---- results ----

bool KivUtils::isReservedEventName(const std::string& name) { return KivEvents::isInternal(name); }

bool KivUtils::handleActionCallback() {
    const std::string data(g_currentResultData ? g_currentResultData : "");
    switch (s_javaResultCode) {
        case 16:
            engine::Director::getInstance()->end();
            return true;
        case 68: postConstantLater(KivEvents::MORE_GAME, "show"); return true;
        case 69: postConstantLater(KivEvents::MORE_GAME, "close"); return true;
        case 70: postConstantLater(KivEvents::MORE_GAME, "selected"); return true;
        case 76:
        case 95:
            resumeGameSound();
            return true;
        case 94:
            pauseGameSound();
            return true;
        case 119:
            pauseGameSound();
            KivUtilsTimer::delayExecute(0.1f, [data](float) {
                KivEvents::dispatch(KivEvents::GET_FREE_STARTED);
                engine::Value value(data);
                KivEvents::dispatch(KivEvents::INTERSTITIAL_STARTED, &value);
            });
            engine::Director::getInstance()->stopAnimation();
            return true;
        case 120:
            engine::Director::getInstance()->startAnimation();
            resumeGameSound();
            postLater(KivEvents::INTERSTITIAL_CLOSED, data);
            return true;
        case 121: postLater(KivEvents::INTERSTITIAL_FAIL, data); return true;
        case 122: postLater(KivEvents::ADS_CLICK, data); return true;
        case 141: postLater(KivEvents::FEED_LIST_SHOW, data); return true;
        case 142: postLater(KivEvents::FEED_LIST_HIDE, data); return true;
        case 6002:
            postLater(KivEvents::ANDROID_PERMISSION, data == "Y" ? permission2Str(permissionListCache) : std::string());
            return true;
        default: return false;
    }
}

void KivUtils::clearActionCallback() {
    s_pendingActionCallback = nullptr;
    delete[] s_javaResultData;
    s_javaResultData = nullptr;
}

bool KivUtils::hasPendingActionCallback() { return static_cast<bool>(s_pendingActionCallback); }

int KivUtils::getLastActionCallbackType() { return s_lastActionCallbackType; }

// ---- start and first-run flags ----

void KivUtils::start() {
    if (s_started) return;
    s_started = true;
    registerNativeCallback();
    KivUtilsTimer::getInstance();
    engine::UserDefault* ud = engine::UserDefault::getInstance();
    if (ud->getBoolForKey("isFirstRunAfterInstall2", true)) ud->setBoolForKey("isFirstRunAfterInstall2", false);
    else ud->setBoolForKey("isFirstRunAfterInstall", false);
    ud->flush();
}

bool KivUtils::isFirstRunAfterInstall() {
    return engine::UserDefault::getInstance()->getBoolForKey("isFirstRunAfterInstall", true);
}

bool KivUtils::isInstallRun() {
    return engine::UserDefault::getInstance()->getBoolForKey("isFirstRunAfterInstall2", true);
}

void KivUtils::onAppResume(bool) {}

// ---- the export ----

extern "C" void Java_kiv_utils_KivUtils_cppcallback(JNIEnv* env, jclass, jint param, jstring data, jint code) {
    // The bridge state takes no lock: the Java part must call on the frame loop's thread.
    assert(onMainThread() && "Java_kiv_utils_KivUtils_cppcallback off the main thread");

    if (param == 15) {
        engine::TextureCache::getInstance()->removeUnusedTextures();
        return;
    }

    const char* chars = kivGetStringUTFChars(env, data);
    if (code == 56) {
        const std::string text(chars ? chars : "");
        kivReleaseStringUTFChars(env, data, chars);
        size_t comma = text.find(',');
        if (comma == std::string::npos || comma == 0) return;
        const std::string name = text.substr(0, comma);
        if (KivUtils::isReservedEventName(name)) {
            KIVLOG("%s: %s %s", "cppcallback", "refused event name", name.c_str());
            return;
        }
        engine::Value value(text.substr(comma + 1));
        engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(name, &value);
        return;
    }

    KivUtils::s_javaResultCode = code;
    char* copy = copyResultText(chars);
    kivReleaseStringUTFChars(env, data, chars);

    g_currentResultData = copy;
    bool handled = KivUtils::handleActionCallback();
    g_currentResultData = nullptr;

    if (handled || !KivUtils::s_pendingActionCallback) {
        delete[] copy;
        return;
    }
    delete[] KivUtils::s_javaResultData;
    KivUtils::s_javaResultData = copy;
    KivUtils::s_javaResultParam = param;
    KivUtilsTimer::getInstance()->start();
}
