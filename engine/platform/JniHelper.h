#pragma once
#include <string>

// JNI is there on a device and wherever the build found a JDK.
#if defined(__ANDROID__) || defined(PEMBERLO_HAVE_JNI)
#define ENGINE_HAS_JNI 1
#include <jni.h>
#else
#define ENGINE_HAS_JNI 0
#endif

namespace engine {

#if ENGINE_HAS_JNI
// A static Java method found by JniHelper::getStaticMethodInfo. `classID` is a
// local reference the caller deletes.
struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;
    jmethodID methodID = nullptr;
};
#endif

// The engine's JNI utility: the virtual machine kept from JNI_OnLoad, the
// calling thread's environment (threads it attaches are detached when they
// end), static method look-up, and text between UTF-8 and Java strings.
class JniHelper {
public:
#if ENGINE_HAS_JNI
    static void setJavaVM(JavaVM* vm);
    // Null until JNI_OnLoad ran, that is outside a virtual machine.
    static JavaVM* getJavaVM();
    // The calling thread's environment, attaching the thread when needed.
    // Null (logged) without a VM or when the attach fails.
    static JNIEnv* getEnv();
    // Finds the class by its path ("a/b/C") and the static method by name and
    // signature, on every call. False (logged, the Java exception cleared)
    // when either is missing; `info` is then empty.
    static bool getStaticMethodInfo(JniMethodInfo& info, const char* classPath, const char* methodName,
                                    const char* signature);
    // True when the last call left a Java exception: it is printed and cleared.
    static bool clearException(JNIEnv* env);
    // A new local Java string holding the UTF-8 text; null when the VM refuses.
    static jstring newStringUTF(JNIEnv* env, const std::string& utf8);
    // The text of a Java string as UTF-8; "" for null.
    static std::string jstring2string(JNIEnv* env, jstring str);
#endif

    // A Java string's bytes (modified UTF-8: characters beyond U+FFFF as two
    // 3-byte surrogates, U+0000 as C0 80) from UTF-8 and back. Malformed
    // input becomes U+FFFD, so the VM is never handed invalid bytes.
    static std::string toModifiedUtf8(const std::string& utf8);
    static std::string fromModifiedUtf8(const std::string& modified);
};

}  // namespace engine
