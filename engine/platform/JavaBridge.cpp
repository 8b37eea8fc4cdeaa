/*
 * Keeps two process-wide slots, an atomic bridge pointer and a callback guarded by a mutex, so one
 * thread can read them while another replaces them.
 */
#include "engine/platform/JavaBridge.h"

#include <atomic>
#include <mutex>
#include <utility>

namespace engine {

namespace {
std::atomic<JavaBridge*> g_installed{nullptr};
std::mutex g_callbackMutex;
JavaBridge::NativeCallback g_callback;
}  // namespace

JavaBridge::~JavaBridge() = default;

JavaBridge* JavaBridge::installed() { return g_installed.load(); }

void JavaBridge::install(JavaBridge* bridge) { g_installed.store(bridge); }

void JavaBridge::setNativeCallback(NativeCallback callback) {
    std::lock_guard<std::mutex> lock(g_callbackMutex);
    g_callback = std::move(callback);
}

bool JavaBridge::hasNativeCallback() {
    std::lock_guard<std::mutex> lock(g_callbackMutex);
    return static_cast<bool>(g_callback);
}

JavaBridge::NativeCallback JavaBridge::nativeCallback() {
    std::lock_guard<std::mutex> lock(g_callbackMutex);
    // Returning a copy lets the caller run it after the lock is released, so a callback that
    // registers another one does not deadlock.
    return g_callback;
}

}  // namespace engine
