#pragma once
#include <functional>
#include <string>

namespace engine {

// The app's Java part as the library sees it: the three static methods of its
// bridge class, each taking an action code and one text.
//
//   cpp_actionvoid           "(ILjava/lang/String;)V"                  -> actionVoid
//   cpp_actionvoid_callback  "(IILjava/lang/String;)V"                 -> actionVoidCallback
//   cpp_action_retstring     "(ILjava/lang/String;)Ljava/lang/String;" -> actionRetString
//
// Inside a virtual machine the calls are JNI calls (JniJavaBridge); outside one
// a host installs a stand-in (the desktop runner's, or a recording one in tests).
class JavaBridge {
public:
    // The native side of the Java part's `cppcallback(int param, String data, int code)`
    // as a stand-in calls it: the game registers the body of its export here.
    using NativeCallback = std::function<void(int param, const std::string& data, int code)>;

    virtual ~JavaBridge();

    virtual void actionVoid(int code, const std::string& text) = 0;
    // `param` is the caller's tag; the Java part echoes it as the param of its answer.
    virtual void actionVoidCallback(int code, int param, const std::string& text) = 0;
    virtual std::string actionRetString(int code, const std::string& text) = 0;

    // The stand-in installed by a host, or null. Not owned.
    static JavaBridge* installed();
    static void install(JavaBridge* bridge);

    static void setNativeCallback(NativeCallback callback);
    static bool hasNativeCallback();
    // A copy of the registered callback (empty when none).
    static NativeCallback nativeCallback();
};

}  // namespace engine
