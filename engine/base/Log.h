#pragma once
#include <cstdarg>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

// Android log priorities.
enum LogPriority {
    LOG_VERBOSE = 2,
    LOG_DEBUG = 3,
    LOG_INFO = 4,
    LOG_WARN = 5,
    LOG_ERROR = 6,
    LOG_FATAL = 7,
};

// Android-style log: lines "D/Tag: message" on standard error, also kept in
// a capture buffer that tests read.
class Log {
public:
    static void print(int priority, const char* tag, const char* fmt, ...)
        __attribute__((format(printf, 3, 4)));
    static void vprint(int priority, const char* tag, const char* fmt, va_list args);

    // The engine's assertion line (a failed precondition that does not stop the program).
    static void assertion(const char* where, const char* message);

    // Capture: every line is appended while enabled (on by default).
    static std::vector<std::string> captured();
    static void clearCaptured();
    static bool capturedContains(const std::string& text);
    static void setEchoToStderr(bool echo);

    static char priorityLetter(int priority);
};

}  // namespace engine

// The tag and the debug priority the game's own lines use.
#define KIV_LOG_TAG "KivUtils"
#define KIVLOG(...) ::engine::Log::print(::engine::LOG_DEBUG, KIV_LOG_TAG, __VA_ARGS__)
