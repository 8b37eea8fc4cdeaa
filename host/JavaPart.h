#pragma once
#include <functional>
#include <string>

#include "engine/platform/JavaBridge.h"

namespace host {

// The app's Java part on the desktop and in tests: the host's side of the
// engine's JavaBridge (the three static methods of class kiv/utils/KivUtils;
// inside a virtual machine the bridge talks JNI instead), and the way its
// answers come back.
//
// Answers reach the native callback (Java_kiv_utils_KivUtils_cppcallback:
// int param, data text, int code) through postResult, which delivers them on
// the main thread from the next scheduler update, as the Java part calls
// the export on the engine's thread.
class JavaPart : public engine::JavaBridge {
public:
    // The installed Java part, or null: then, outside a virtual machine, the
    // methods "are not found" and the bridge sends nothing (and reads "" for
    // an answer). Installing also installs it as the engine's JavaBridge. Not owned.
    static JavaPart* current();
    static void install(JavaPart* part);

    // The game's export as the native callback (kept by engine::JavaBridge).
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
