// The native side of the JVM test runner (class kiv.utils.KivUtilsJvmTest):
// starts the engine headless on the runner's thread and drives the bridge
// through libpemberlo.so. Texts cross as UTF-8 byte arrays, so that the
// bridge's own conversions are the only ones under test.
#include <jni.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/core/Director.h"
#include "engine/core/Event.h"
#include "engine/core/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/platform/JniHelper.h"
#include "engine/platform/UserDefault.h"
#include "framework/bridge/KivUtils.h"

namespace {

// A fixed time step, so that a test's frames do not depend on how fast the machine runs.
constexpr float kFrame = 1.0f / 60.0f;

// What the callback and the event listeners leave behind until the Java side asks for it through
// the getters below. `startEngine` sets it back to empty.
struct DriverState {
    std::thread::id engineThread;
    int callbackCount = 0;
    int callbackParam = 0;
    std::string callbackData;
    bool callbackOffThread = false;
    // One counter and one last value for all names listened to, so they do not tell which event
    // came.
    int eventCount = 0;
    std::string eventValue;
};

DriverState& state() {
    static DriverState s;
    return s;
}

// Copies the bytes as they are, zero bytes included, so no array elements have to be released
// afterwards. A null array gives an empty string, like an array of length 0.
std::string bytesToString(JNIEnv* env, jbyteArray bytes) {
    if (!bytes) return std::string();
    const jsize n = env->GetArrayLength(bytes);
    std::string out(static_cast<size_t>(n), '\0');
    if (n > 0) env->GetByteArrayRegion(bytes, 0, n, reinterpret_cast<jbyte*>(&out[0]));
    return out;
}

// An empty text gives an array of length 0, not null. Null comes back only when the array could
// not be made, and Java then sees the pending exception.
jbyteArray stringToBytes(JNIEnv* env, const std::string& text) {
    jbyteArray out = env->NewByteArray(static_cast<jsize>(text.size()));
    if (out && !text.empty())
        env->SetByteArrayRegion(out, 0, static_cast<jsize>(text.size()), reinterpret_cast<const jbyte*>(text.data()));
    return out;
}

// `GetStringUTFChars` gives modified UTF-8, which is why texts under test travel as byte arrays
// and this serves for paths, event names and log texts. The characters are copied before they are
// released.
std::string javaText(JNIEnv* env, jstring text) {
    if (!text) return std::string();
    const char* chars = env->GetStringUTFChars(text, nullptr);
    std::string out = chars ? chars : "";
    if (chars) env->ReleaseStringUTFChars(text, chars);
    return out;
}

}  // namespace

extern "C" {

JNIEXPORT jboolean JNICALL Java_kiv_utils_KivUtilsJvmTest_startEngine(JNIEnv* env, jclass, jstring writable) {
    using namespace engine;
    if (!JniHelper::getJavaVM()) return JNI_FALSE;  // JNI_OnLoad of libpemberlo.so did not run
    state() = DriverState();
    // The calling thread counts as the engine's from here on, and callbacks are compared with it.
    state().engineThread = std::this_thread::get_id();
    Director::reset();
    AudioEngine::destroyInstance();
    AudioEngine::setSinkKind(AudioEngine::SinkKind::Silent);
    // The path is set before the old `UserDefault` is dropped, so an instance made later finds the
    // new path in place.
    FileUtils::getInstance()->setWritablePath(javaText(env, writable));
    UserDefault::destroyInstance();

    Director* director = Director::getInstance();
    GLView* view = GLView::create("JVM test");
    // The frame has the size of the design, so one design point is one pixel.
    view->setFrameSize(1363, 768);
    view->setDesignResolutionSize(1363, 768, ResolutionPolicy::FIXED_HEIGHT);
    director->setOpenGLView(view);
    director->setProjection(Director::Projection::_2D);
    director->runWithScene(Scene::create());
    // One frame is stepped with the new scene before the bridge starts.
    director->stepFrame(kFrame, false);
    KivUtils::start();
    return JNI_TRUE;
}

JNIEXPORT void JNICALL Java_kiv_utils_KivUtilsJvmTest_stepFrame(JNIEnv*, jclass) {
    engine::Director::getInstance()->stepFrame(kFrame, false);
}

JNIEXPORT void JNICALL Java_kiv_utils_KivUtilsJvmTest_requestWithCallback(JNIEnv* env, jclass, jint code, jint param,
                                                                          jbyteArray text) {
    const std::string utf8 = bytesToString(env, text);
    // The lambda captures nothing and writes to `state()`, so it can run after this function has
    // returned and `utf8` is gone. The data is copied because the pointer belongs to the caller.
    KivUtils::callaction_void_callback(code, param, utf8.c_str(), [](int p, const char* data) {
        DriverState& s = state();
        ++s.callbackCount;
        s.callbackParam = p;
        s.callbackData = data ? data : "";
        // Once set, this stays set until the next `startEngine`, so a later callback on the right
        // thread does not hide an earlier one.
        if (std::this_thread::get_id() != s.engineThread) s.callbackOffThread = true;
    });
}

JNIEXPORT jint JNICALL Java_kiv_utils_KivUtilsJvmTest_callbackCount(JNIEnv*, jclass) { return state().callbackCount; }

JNIEXPORT jint JNICALL Java_kiv_utils_KivUtilsJvmTest_callbackParam(JNIEnv*, jclass) { return state().callbackParam; }

JNIEXPORT jbyteArray JNICALL Java_kiv_utils_KivUtilsJvmTest_callbackData(JNIEnv* env, jclass) {
    return stringToBytes(env, state().callbackData);
}

JNIEXPORT jboolean JNICALL Java_kiv_utils_KivUtilsJvmTest_callbackRanOffThread(JNIEnv*, jclass) {
    return state().callbackOffThread ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_kiv_utils_KivUtilsJvmTest_hasPendingCallback(JNIEnv*, jclass) {
    return KivUtils::hasPendingActionCallback() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_kiv_utils_KivUtilsJvmTest_clearCallback(JNIEnv*, jclass) {
    KivUtils::clearActionCallback();
}

JNIEXPORT void JNICALL Java_kiv_utils_KivUtilsJvmTest_listen(JNIEnv* env, jclass, jstring name) {
    engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        javaText(env, name), [](engine::EventCustom* event) {
            DriverState& s = state();
            ++s.eventCount;
            // The cast is unchecked: events listened to here must carry an `engine::Value` or
            // nothing. The marker text lets Java tell a missing value from an empty one.
            auto* value = static_cast<engine::Value*>(event->getUserData());
            s.eventValue = value ? value->asString() : std::string("(no user data)");
        });
}

JNIEXPORT jint JNICALL Java_kiv_utils_KivUtilsJvmTest_eventCount(JNIEnv*, jclass) { return state().eventCount; }

JNIEXPORT jbyteArray JNICALL Java_kiv_utils_KivUtilsJvmTest_lastEventValue(JNIEnv* env, jclass) {
    return stringToBytes(env, state().eventValue);
}

JNIEXPORT jbyteArray JNICALL Java_kiv_utils_KivUtilsJvmTest_retString(JNIEnv* env, jclass, jint code,
                                                                      jbyteArray text) {
    // The temporary string lives until the end of the whole expression, so the pointer stays valid
    // during the call.
    return stringToBytes(env, KivUtils::callaction_retstr(code, bytesToString(env, text).c_str()));
}

JNIEXPORT void JNICALL Java_kiv_utils_KivUtilsJvmTest_sendVoid(JNIEnv* env, jclass, jint code, jbyteArray text) {
    KivUtils::callaction_void(code, bytesToString(env, text).c_str());
}

// `n` one-way requests and `n` answered ones in this one native frame; the
// number of answers equal to `expected`.
JNIEXPORT jint JNICALL Java_kiv_utils_KivUtilsJvmTest_manyCalls(JNIEnv* env, jclass, jint n, jbyteArray expected) {
    const std::string want = bytesToString(env, expected);
    jint same = 0;
    // JNI keeps the local references of a native method until it returns. With a large `n`,
    // references the bridge does not delete pile up within this one call.
    for (jint i = 0; i < n; ++i) {
        KivUtils::callaction_void(7001, "x");
        if (KivUtils::callaction_retstr(114, "y") == want) ++same;
    }
    return same;
}

// `n` answered requests from a new native thread, which ends before this
// returns; the number of answers equal to the text sent.
JNIEXPORT jint JNICALL Java_kiv_utils_KivUtilsJvmTest_retStringOnThread(JNIEnv* env, jclass, jint code,
                                                                        jbyteArray text, jint n) {
    // The text is converted before the thread starts because `env` may be used only on the thread
    // it was given to. The new thread is not attached to the JVM, so the bridge has to get an
    // environment of its own there.
    const std::string sent = bytesToString(env, text);
    jint same = 0;
    std::thread worker([&] {
        for (jint i = 0; i < n; ++i)
            if (KivUtils::callaction_retstr(code, sent.c_str()) == sent) ++same;
    });
    // Joining first makes it sound to read `same` and keeps the captured locals alive as long as
    // the worker uses them.
    worker.join();
    return same;
}

JNIEXPORT jboolean JNICALL Java_kiv_utils_KivUtilsJvmTest_logContains(JNIEnv* env, jclass, jstring text) {
    // The text arrives as modified UTF-8, which differs from UTF-8 only for U+0000 and characters
    // above U+FFFF.
    return engine::Log::capturedContains(javaText(env, text)) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_kiv_utils_KivUtilsJvmTest_clearLog(JNIEnv*, jclass) { engine::Log::clearCaptured(); }

}  // extern "C"
