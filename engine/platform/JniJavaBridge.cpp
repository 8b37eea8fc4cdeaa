/*
 * Forwards each action to a static Java method in the same steps: look the method up, turn the
 * text into a Java string, make the call, clear a thrown exception and delete the local
 * references. Only actionRetString goes on to turn a Java string back into UTF-8.
 */
#include "engine/platform/JniJavaBridge.h"

#if ENGINE_HAS_JNI

#include <utility>

namespace engine {

JniJavaBridge::JniJavaBridge(std::string classPath) : _classPath(std::move(classPath)) {}

void JniJavaBridge::actionVoid(int code, const std::string& text) {
    JniMethodInfo t;
    if (!JniHelper::getStaticMethodInfo(t, _classPath.c_str(), "cpp_actionvoid", "(ILjava/lang/String;)V")) return;
    jstring arg = JniHelper::newStringUTF(t.env, text);
    t.env->CallStaticVoidMethod(t.classID, t.methodID, static_cast<jint>(code), arg);
    JniHelper::clearException(t.env);
    // On a native thread that getEnv attached, no return to Java frees local references, so they
    // are deleted by hand; otherwise repeated calls would pile them up until the thread detaches.
    if (arg) t.env->DeleteLocalRef(arg);
    t.env->DeleteLocalRef(t.classID);
}

void JniJavaBridge::actionVoidCallback(int code, int param, const std::string& text) {
    JniMethodInfo t;
    if (!JniHelper::getStaticMethodInfo(t, _classPath.c_str(), "cpp_actionvoid_callback", "(IILjava/lang/String;)V"))
        return;
    jstring arg = JniHelper::newStringUTF(t.env, text);
    t.env->CallStaticVoidMethod(t.classID, t.methodID, static_cast<jint>(code), static_cast<jint>(param), arg);
    JniHelper::clearException(t.env);
    if (arg) t.env->DeleteLocalRef(arg);
    t.env->DeleteLocalRef(t.classID);
}

std::string JniJavaBridge::actionRetString(int code, const std::string& text) {
    JniMethodInfo t;
    if (!JniHelper::getStaticMethodInfo(t, _classPath.c_str(), "cpp_action_retstring",
                                        "(ILjava/lang/String;)Ljava/lang/String;"))
        return std::string();
    jstring arg = JniHelper::newStringUTF(t.env, text);
    jstring ret =
        static_cast<jstring>(t.env->CallStaticObjectMethod(t.classID, t.methodID, static_cast<jint>(code), arg));
    std::string answer;
    // The result is read only when the call threw nothing. After an exception the answer stays
    // empty, which the caller cannot tell from an empty or null Java string.
    if (!JniHelper::clearException(t.env)) answer = JniHelper::jstring2string(t.env, ret);
    if (ret) t.env->DeleteLocalRef(ret);
    if (arg) t.env->DeleteLocalRef(arg);
    t.env->DeleteLocalRef(t.classID);
    return answer;
}

}  // namespace engine

#endif  // ENGINE_HAS_JNI
