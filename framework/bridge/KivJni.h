#pragma once
// The JNI types of the bridge's export. On a device they are the VM's; on the
// desktop the host hands the Java part's text over in a KivJavaString and
// there is no VM environment.
#if defined(__ANDROID__)
#include <jni.h>
#else
#include <cstdint>
#include <string>

typedef int32_t jint;
struct KivJavaClass {};
// A Java string as the desktop host passes it: UTF-8 bytes.
struct KivJavaString {
    std::string utf;
};
struct KivJavaEnv {};
typedef KivJavaClass* jclass;
typedef KivJavaString* jstring;
typedef KivJavaEnv JNIEnv;
#endif

// Characters of a Java string (null stays null) and their release.
const char* kivGetStringUTFChars(JNIEnv* env, jstring s);
void kivReleaseStringUTFChars(JNIEnv* env, jstring s, const char* chars);
