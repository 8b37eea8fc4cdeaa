/*
 * Formats each message into one line, then echoes and stores it under a single mutex so lines from
 * different threads do not mix. The mutex, buffer and echo flag are function-local statics, built
 * on first use, so logging also works from other static initializers.
 */
#include "engine/base/Log.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {
std::mutex& logMutex() {
    static std::mutex m;
    return m;
}
std::vector<std::string>& buffer() {
    static std::vector<std::string> b;
    return b;
}
bool& echo() {
    // The environment is read once, at first use: unset, empty or starting with '0' leaves the
    // echo on, while "1" silences it. Callers hold logMutex().
    static bool e = [] {
        const char* quiet = std::getenv("ENGINE_LOG_QUIET");
        return quiet == nullptr || quiet[0] == '\0' || quiet[0] == '0';
    }();
    return e;
}
constexpr size_t kMaxCaptured = 20000;
}  // namespace

char Log::priorityLetter(int priority) {
    switch (priority) {
        case LOG_VERBOSE: return 'V';
        case LOG_DEBUG: return 'D';
        case LOG_INFO: return 'I';
        case LOG_WARN: return 'W';
        case LOG_ERROR: return 'E';
        case LOG_FATAL: return 'F';
        default: return 'D';
    }
}

void Log::vprint(int priority, const char* tag, const char* fmt, va_list args) {
    char stackBuf[1024];
    va_list copy;
    // Formatting consumes a va_list, and a long message needs a second pass, so the first pass
    // works on a copy.
    va_copy(copy, args);
    int n = std::vsnprintf(stackBuf, sizeof stackBuf, fmt ? fmt : "", copy);
    va_end(copy);
    std::string message;
    if (n < 0) {
        message = "(format error)";
    } else if (static_cast<size_t>(n) < sizeof stackBuf) {
        message.assign(stackBuf, static_cast<size_t>(n));
    } else {
        // vsnprintf reports the full length without the terminator; one extra byte makes room for
        // it and is cut off again afterwards.
        message.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(&message[0], message.size(), fmt, args);
        message.resize(static_cast<size_t>(n));
    }
    std::string line;
    line.reserve(message.size() + 16);
    line += priorityLetter(priority);
    line += '/';
    line += tag ? tag : "";
    line += ": ";
    line += message;

    std::lock_guard<std::mutex> lock(logMutex());
    if (echo()) std::fprintf(stderr, "%s\n", line.c_str());
    auto& b = buffer();
    // Drops the older half in one go, so the cost of shifting the rest is paid once per 10000
    // lines instead of on every line.
    if (b.size() >= kMaxCaptured) b.erase(b.begin(), b.begin() + kMaxCaptured / 2);
    b.push_back(std::move(line));
}

void Log::print(int priority, const char* tag, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    vprint(priority, tag, fmt, args);
    va_end(args);
}

void Log::assertion(const char* where, const char* message) {
    print(LOG_ERROR, "engine", "Assert failed: %s: %s", where, message);
}

// Returns a copy, so the caller can walk it while other threads go on logging.
std::vector<std::string> Log::captured() {
    std::lock_guard<std::mutex> lock(logMutex());
    return buffer();
}

void Log::clearCaptured() {
    std::lock_guard<std::mutex> lock(logMutex());
    buffer().clear();
}

bool Log::capturedContains(const std::string& text) {
    std::lock_guard<std::mutex> lock(logMutex());
    for (const auto& l : buffer())
        if (l.find(text) != std::string::npos) return true;
    return false;
}

void Log::setEchoToStderr(bool e) {
    std::lock_guard<std::mutex> lock(logMutex());
    echo() = e;
}

}  // namespace engine
