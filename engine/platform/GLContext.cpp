/*
 * Records which context was made current last, its id and its thread, so that static queries can
 * answer without a context object; derived classes feed the record through becameCurrent().
 */
#include "engine/platform/GLContext.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace engine {

namespace {
std::atomic<GLContext*> g_current{nullptr};
// Ids start at 1 and are not reused, so 0 can mean no current context.
std::atomic<uint64_t> g_nextId{1};
std::atomic<uint64_t> g_currentId{0};
std::mutex g_threadMutex;
std::thread::id g_glThread;
std::string& createError() {
    static std::string e;
    return e;
}
}  // namespace

GLContext::GLContext() : _id(g_nextId.fetch_add(1)) {}

GLContext::~GLContext() {
    GLContext* self = this;
    // Clears the record only when it still names this context; destroying an older one leaves the
    // newer one's record alone.
    if (g_current.compare_exchange_strong(self, nullptr)) {
        g_currentId.store(0);
        std::lock_guard<std::mutex> lock(g_threadMutex);
        g_glThread = std::thread::id();
    }
}

void GLContext::becameCurrent() {
    g_current.store(this);
    g_currentId.store(_id);
    std::lock_guard<std::mutex> lock(g_threadMutex);
    g_glThread = std::this_thread::get_id();
}

GLContext* GLContext::getCurrent() { return g_current.load(); }

bool GLContext::isGLThread() {
    if (!g_current.load()) return false;
    std::lock_guard<std::mutex> lock(g_threadMutex);
    return g_glThread == std::this_thread::get_id();
}

uint64_t GLContext::currentId() { return g_currentId.load(); }

const std::string& GLContext::lastCreateError() { return createError(); }
void GLContext::setCreateError(const std::string& error) { createError() = error; }

}  // namespace engine
