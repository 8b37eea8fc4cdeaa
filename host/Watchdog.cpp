/*
 * A second thread wakes about every 100 ms, reads the current frame's start and CPU time from the
 * input, and ends the process once either limit is passed.
 */
#include "host/Watchdog.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "engine/base/Clock.h"
#include "host/EngineInput.h"

namespace host {

// _thread is the last member, so the mutex, the condition and the stop flag exist before watch
// starts using them.
Watchdog::Watchdog(const EngineInput& input, double hangSeconds)
    : _input(input), _hangSeconds(hangSeconds), _thread([this]() { watch(); }) {}

Watchdog::~Watchdog() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stop = true;
    }
    _wake.notify_all();
    _thread.join();
}

void Watchdog::watch() {
    std::unique_lock<std::mutex> lock(_mutex);
    while (!_stop) {
        _wake.wait_for(lock, std::chrono::milliseconds(100));
        double started = _input.frameStartedAt();
        if (started <= 0) continue;
        const double running = engine::Clock::monotonicSeconds() - started;
        const double cpu = _input.frameCpuSeconds();
        // With a limit of 20 s, a frame is ended after more than 20 s of CPU or more than 200 s in
        // all.
        if (cpu > _hangSeconds || running > _hangSeconds * WAIT_FACTOR) {
            std::fprintf(stderr,
                         "watchdog: frame %lld has taken %.1f s of CPU in %.1f s (limits %.1f s of CPU, %.1f s in "
                         "all): the run hangs\n",
                         static_cast<long long>(_input.framesRun() + 1), cpu, running, _hangSeconds,
                         _hangSeconds * WAIT_FACTOR);
            std::fflush(stderr);
            // _Exit runs no destructors or exit handlers, which could block on the stuck main
            // thread; hence the flush by hand above.
            std::_Exit(EXIT_HUNG);
        }
    }
}

}  // namespace host
