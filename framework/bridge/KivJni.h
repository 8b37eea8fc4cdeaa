#pragma once
// The JNI types of the bridge's export: the VM's wherever JNI is there (a
// device, or a build with a JDK). A host without a VM calls the export with
// a null environment and hands the Java part's text over in a KivJavaString.
#include <string>
#include <utility>

#include "engine/platform/JniHelper.h"

#if ENGINE_HAS_JNI
// A Java string as a host passes it (null environment): UTF-8 bytes.
struct KivJavaString : _jstring {
    KivJavaString() = default;
    KivJavaString(std::string text) : utf(std::move(text)) {}
    std::string utf;
};
#else
#include <cstdint>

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

// Characters of a Java string as UTF-8 (null stays null) and their release.
const char* kivGetStringUTFChars(JNIEnv* env, jstring s);
void kivReleaseStringUTFChars(JNIEnv* env, jstring s, const char* chars);
