#pragma once
#include <functional>
#include <string>

namespace host {

// The app's Java part as the library sees it: the three static methods of
// class kiv/utils/KivUtils, and the way its answers come back. On a device
// they are JNI calls; here the host installs an implementation (the desktop
// stand-in, or the recording one in tests).
//
//   cpp_actionvoid           "(ILjava/lang/String;)V"                  -> actionVoid
//   cpp_actionvoid_callback  "(IILjava/lang/String;)V"                 -> actionVoidCallback
//   cpp_action_retstring     "(ILjava/lang/String;)Ljava/lang/String;" -> actionRetString
//
// Answers reach the native callback (Java_kiv_utils_KivUtils_cppcallback:
// int param, data text, int code) through postResult, which delivers them on
// the main thread from the next scheduler update, as the Java part calls
// the export on the engine's thread.
class JavaPart {
public:
    // The native side of `cppcallback(int param, String data, int code)`:
    // the game registers the body of its exported function here.
    using NativeCallback = std::function<void(int param, const std::string& data, int code)>;

    virtual ~JavaPart() = default;

    virtual void actionVoid(int code, const std::string& param) = 0;
    // `callbackCode` is the caller's tag; the Java part echoes it as the param of its answer.
    virtual void actionVoidCallback(int code, int callbackCode, const std::string& param) = 0;
    virtual std::string actionRetString(int code, const std::string& param) = 0;

    // The installed Java part, or null: then the methods "are not found" and
    // the bridge sends nothing (and reads "" for an answer). Not owned.
    static JavaPart* current();
    static void install(JavaPart* part);

    static void setNativeCallback(NativeCallback callback);
    static bool hasNativeCallback();
    // Any thread: queues (param, data, code) for the native callback on the
    // main thread (Director's scheduler, end of its next update). A result
    // that arrives while no callback is registered is dropped with a log line.
    static void postResult(int param, const std::string& data, int code);
    // Main thread: hands a result to the native callback now (what a queued
    // result does when it is delivered). False when none is registered.
    static bool deliverResult(int param, const std::string& data, int code);
};

}  // namespace host
