/*
 * Converts text between UTF-8 and the modified UTF-8 of JNI strings, and gives native code a
 * JNIEnv for the thread it runs on. Both conversions read through decode() and write through
 * appendUtf8(); they differ in how they treat surrogates and U+0000. On the JNI side the VM
 * pointer must be stored first, by JNI_OnLoad, because getEnv() starts from it and the method
 * look-up starts from getEnv().
 */
#include "engine/platform/JniHelper.h"

#include <atomic>
#include <cstdint>
#include <mutex>

#include "engine/base/Log.h"

#if ENGINE_HAS_JNI
#include <pthread.h>
#endif

namespace engine {

namespace {

const char* const kTag = "JniHelper";

// Does not check the code point. Surrogates pass through as three bytes each, which toModifiedUtf8
// relies on. U+20AC, for example, gives E2 82 AC.
void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

constexpr uint32_t kReplacement = 0xFFFD;
// Lies above U+10FFFF, so it cannot be mistaken for a decoded character.
constexpr uint32_t kMalformed = 0xFFFFFFFFu;

bool isHighSurrogate(uint32_t cp) { return cp >= 0xD800 && cp <= 0xDBFF; }
bool isLowSurrogate(uint32_t cp) { return cp >= 0xDC00 && cp <= 0xDFFF; }

// One sequence at s[i], moving i past it: the code point, or kMalformed (one
// byte consumed). `modified` accepts what a Java string holds besides UTF-8:
// encoded surrogates and C0 80 for U+0000.
uint32_t decode(const std::string& s, size_t& i, bool modified) {
    const unsigned char b0 = static_cast<unsigned char>(s[i]);
    size_t len;
    uint32_t cp;
    uint32_t min;
    if (b0 < 0x80) {
        ++i;
        return b0;
    } else if (modified && b0 == 0xC0 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x80) {
        i += 2;
        return 0;
    } else if (b0 >= 0xC2 && b0 <= 0xDF) {
        // C0 and C1 could only begin overlong two-byte forms, so they are left to the malformed
        // branch below.
        len = 2;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        ++i;
        return kMalformed;
    }
    // A sequence cut off by the end of the string costs one byte, and the bytes after it are
    // examined again on their own. A final E2 82 therefore counts as two malformed bytes.
    if (i + len > s.size()) {
        ++i;
        return kMalformed;
    }
    for (size_t k = 1; k < len; ++k) {
        const unsigned char b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return kMalformed;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // `min` rejects overlong forms: E0 80 80 decodes to 0, which is below 0x800. The upper bound
    // is still needed after the lead byte test, since F4 90 80 80 reaches 0x110000.
    if (cp < min || cp > 0x10FFFF || (!modified && (isHighSurrogate(cp) || isLowSurrogate(cp)))) {
        ++i;
        return kMalformed;
    }
    i += len;
    return cp;
}

// For bytes 01 to 7F both encodings are identical, so such text is returned unchanged. A zero byte
// does not count as plain because its modified form is C0 80.
bool plainAscii(const std::string& s) {
    for (char c : s) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (b == 0 || b >= 0x80) return false;
    }
    return true;
}

}  // namespace

std::string JniHelper::toModifiedUtf8(const std::string& utf8) {
    if (plainAscii(utf8)) return utf8;
    std::string out;
    out.reserve(utf8.size() + 8);
    size_t i = 0;
    while (i < utf8.size()) {
        uint32_t cp = decode(utf8, i, false);
        if (cp == kMalformed) cp = kReplacement;
        if (cp == 0) {
            out += "\xC0\x80";
        } else if (cp >= 0x10000) {
            // The 20 bits left after the subtraction are split in two halves: U+1F600 leaves
            // 0xF600, which gives the surrogates D83D and DE00.
            cp -= 0x10000;
            appendUtf8(out, 0xD800 + (cp >> 10));
            appendUtf8(out, 0xDC00 + (cp & 0x3FF));
        } else {
            appendUtf8(out, cp);
        }
    }
    return out;
}

std::string JniHelper::fromModifiedUtf8(const std::string& modified) {
    if (plainAscii(modified)) return modified;
    std::string out;
    out.reserve(modified.size());
    size_t i = 0;
    while (i < modified.size()) {
        uint32_t cp = decode(modified, i, true);
        if (cp == kMalformed) {
            cp = kReplacement;
        } else if (isHighSurrogate(cp)) {
            // Looks ahead with a second index. `i` moves past the next sequence only when it
            // completes the pair, so a character that follows a lone high surrogate is still
            // decoded in its own right.
            size_t next = i;
            uint32_t low = next < modified.size() ? decode(modified, next, true) : kMalformed;
            if (low != kMalformed && isLowSurrogate(low)) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                i = next;
            } else {
                cp = kReplacement;
            }
        } else if (isLowSurrogate(cp)) {
            cp = kReplacement;
        }
        appendUtf8(out, cp);
    }
    return out;
}

#if ENGINE_HAS_JNI

namespace {

std::atomic<JavaVM*> g_vm{nullptr};
// Set only on threads that getEnv attached. A pthread key destructor runs only for a non-null
// value, so threads the VM already knew are not detached by it.
pthread_key_t g_attachedKey;
std::once_flag g_keyOnce;

// Key destructor: a thread that getEnv attached leaves the VM when it ends.
void detachThread(void* vm) { static_cast<JavaVM*>(vm)->DetachCurrentThread(); }

}  // namespace

void JniHelper::setJavaVM(JavaVM* vm) {
    // The key is created before the VM is published, because getEnv uses the key once it sees a
    // VM. The once flag keeps a repeated call from replacing a key that threads already use.
    std::call_once(g_keyOnce, [] { pthread_key_create(&g_attachedKey, detachThread); });
    g_vm.store(vm);
}

JavaVM* JniHelper::getJavaVM() { return g_vm.load(); }

JNIEnv* JniHelper::getEnv() {
    JavaVM* vm = g_vm.load();
    if (!vm) {
        Log::print(LOG_ERROR, kTag, "no Java VM: JNI_OnLoad did not run");
        return nullptr;
    }
    JNIEnv* env = nullptr;
    jint status = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (status == JNI_OK) return env;
    if (status != JNI_EDETACHED) {
        Log::print(LOG_ERROR, kTag, "GetEnv failed: %d", static_cast<int>(status));
        return nullptr;
    }
#if defined(__ANDROID__)
    // Android's jni.h declares this parameter as JNIEnv**, the JDK's as void**, hence the two
    // forms of the call.
    status = vm->AttachCurrentThread(&env, nullptr);
#else
    status = vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr);
#endif
    if (status != JNI_OK || !env) {
        Log::print(LOG_ERROR, kTag, "AttachCurrentThread failed: %d", static_cast<int>(status));
        return nullptr;
    }
    pthread_setspecific(g_attachedKey, vm);
    return env;
}

bool JniHelper::clearException(JNIEnv* env) {
    if (!env || !env->ExceptionCheck()) return false;
    env->ExceptionDescribe();
    env->ExceptionClear();
    return true;
}

bool JniHelper::getStaticMethodInfo(JniMethodInfo& info, const char* classPath, const char* methodName,
                                    const char* signature) {
    info = JniMethodInfo();
    if (!classPath || !methodName || !signature) return false;
    JNIEnv* env = getEnv();
    if (!env) return false;
    jclass classID = env->FindClass(classPath);
    if (!classID) {
        // A failed look-up leaves a Java exception pending, and most JNI functions must not be
        // called until it is cleared.
        env->ExceptionClear();
        Log::print(LOG_ERROR, kTag, "class %s not found", classPath);
        return false;
    }
    jmethodID methodID = env->GetStaticMethodID(classID, methodName, signature);
    if (!methodID) {
        env->ExceptionClear();
        // The caller deletes the class reference only after a success, so this path has to release
        // it here.
        env->DeleteLocalRef(classID);
        Log::print(LOG_ERROR, kTag, "static method %s%s of %s not found", methodName, signature, classPath);
        return false;
    }
    info.env = env;
    info.classID = classID;
    info.methodID = methodID;
    return true;
}

jstring JniHelper::newStringUTF(JNIEnv* env, const std::string& utf8) {
    if (!env) return nullptr;
    // The converted temporary lives until NewStringUTF returns. An embedded U+0000 does not cut
    // the text short at c_str(), since it has become C0 80.
    jstring str = env->NewStringUTF(toModifiedUtf8(utf8).c_str());
    if (!str) {
        env->ExceptionClear();
        Log::print(LOG_ERROR, kTag, "NewStringUTF failed (%zu bytes)", utf8.size());
    }
    return str;
}

std::string JniHelper::jstring2string(JNIEnv* env, jstring str) {
    if (!env || !str) return std::string();
    const char* chars = env->GetStringUTFChars(str, nullptr);
    if (!chars) {
        env->ExceptionClear();
        Log::print(LOG_ERROR, kTag, "GetStringUTFChars failed");
        return std::string();
    }
    // A Java string's bytes hold no zero byte (U+0000 is C0 80).
    std::string text = fromModifiedUtf8(chars);
    // `text` already owns a converted copy, so the VM's buffer can go back now.
    env->ReleaseStringUTFChars(str, chars);
    return text;
}

#endif  // ENGINE_HAS_JNI

}  // namespace engine

#if ENGINE_HAS_JNI
// The VM calls this when it loads the library: from then on the bridge talks JNI.
extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    engine::JniHelper::setJavaVM(vm);
    // The same version that getEnv asks for in GetEnv.
    return JNI_VERSION_1_6;
}
#endif
