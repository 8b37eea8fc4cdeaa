#include "host/Watchdog.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "engine/base/Clock.h"
#include "host/EngineInput.h"

namespace host {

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
        double running = engine::Clock::monotonicSeconds() - started;
        if (running > _hangSeconds) {
            std::fprintf(stderr, "watchdog: frame %lld has been running for %.1f s (limit %.1f s): the run hangs\n",
                         static_cast<long long>(_input.framesRun() + 1), running, _hangSeconds);
            std::fflush(stderr);
            std::_Exit(EXIT_HUNG);
        }
    }
}

}  // namespace host
