#pragma once
#include <condition_variable>
#include <mutex>
#include <thread>

namespace host {

class EngineInput;

// Ends the process (status 3, with a line naming the cause) when one frame has
// taken more than `hangSeconds` of the main thread's CPU time, or has been waiting
// for more than ten times that: a frame that never ends would otherwise stall a
// headless run for ever. CPU time, not wall time: a busy machine or a slow
// (sanitizer) build stretches the wall time of a healthy frame. Runs its own thread.
class Watchdog {
public:
    static constexpr int EXIT_HUNG = 3;
    // A frame that takes no CPU (it waits) hangs after this many times the limit.
    static constexpr double WAIT_FACTOR = 10.0;

    Watchdog(const EngineInput& input, double hangSeconds);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    void watch();

    const EngineInput& _input;
    double _hangSeconds;
    std::mutex _mutex;
    std::condition_variable _wake;
    bool _stop = false;
    std::thread _thread;
};

}  // namespace host
