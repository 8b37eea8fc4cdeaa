#include "host/JavaPart.h"

#include <atomic>
#include <mutex>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"

namespace host {

namespace {
std::atomic<JavaPart*> g_part{nullptr};
std::mutex g_callbackMutex;
JavaPart::NativeCallback g_callback;
}  // namespace

JavaPart* JavaPart::current() { return g_part.load(); }
void JavaPart::install(JavaPart* part) { g_part.store(part); }

void JavaPart::setNativeCallback(NativeCallback callback) {
    std::lock_guard<std::mutex> lock(g_callbackMutex);
    g_callback = std::move(callback);
}

bool JavaPart::hasNativeCallback() {
    std::lock_guard<std::mutex> lock(g_callbackMutex);
    return static_cast<bool>(g_callback);
}

bool JavaPart::deliverResult(int param, const std::string& data, int code) {
    NativeCallback cb;
    {
        std::lock_guard<std::mutex> lock(g_callbackMutex);
        cb = g_callback;
    }
    if (!cb) {
        engine::Log::print(engine::LOG_WARN, "JavaPart", "result param=%d code=%d dropped: no native callback", param,
                           code);
        return false;
    }
    // Called without the lock: the callback may post further results or replace itself.
    cb(param, data, code);
    return true;
}

void JavaPart::postResult(int param, const std::string& data, int code) {
    engine::Director::getInstance()->getScheduler()->performFunctionInMainThread(
        [param, data, code]() { deliverResult(param, data, code); });
}

}  // namespace host
