#pragma once
#include <condition_variable>
#include <mutex>
#include <thread>

namespace host {

class EngineInput;

// Ends the process (status 3, with a line naming the cause) when one frame
// has been running for longer than `hangSeconds`: a frame that never ends
// would otherwise stall a headless run for ever. Runs its own thread.
class Watchdog {
public:
    static constexpr int EXIT_HUNG = 3;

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
