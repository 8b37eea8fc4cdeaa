/*
 * Keeps the pointer to the installed Java part and brings its answers back to the native callback,
 * either at once or queued through the Director's scheduler.
 */
#include "host/JavaPart.h"

#include <atomic>
#include <utility>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"

namespace host {

namespace {
std::atomic<JavaPart*> g_part{nullptr};
}  // namespace

JavaPart* JavaPart::current() { return g_part.load(); }

void JavaPart::install(JavaPart* part) {
    g_part.store(part);
    engine::JavaBridge::install(part);
}

void JavaPart::setNativeCallback(NativeCallback callback) {
    engine::JavaBridge::setNativeCallback(std::move(callback));
}

bool JavaPart::hasNativeCallback() { return engine::JavaBridge::hasNativeCallback(); }

bool JavaPart::deliverResult(int param, const std::string& data, int code) {
    NativeCallback cb = engine::JavaBridge::nativeCallback();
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
    // The lambda copies the text because the caller's string may be gone by the time it runs. The
    // callback is looked up at delivery, not here, so one registered in between still gets the
    // result.
    engine::Director::getInstance()->getScheduler()->performFunctionInMainThread(
        [param, data, code]() { deliverResult(param, data, code); });
}

}  // namespace host
