#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <random>
#include <string>

#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"

namespace host {

class HostInput;

// A seeded random stream of input, the way a UI exerciser plays a phone:
// taps, drags (some cancelled), two-finger pinches and turns, the back and
// menu keys, the app going to the background and back, and pauses. The same
// seed and visible area give the same stream. A run fails when a frame takes
// longer than the limit; a crash or a sanitizer report ends the process
// itself with a non-zero status.
class Monkey {
public:
    struct Options {
        Options();
        int events;  // how many events to play
        unsigned seed;
        double frameLimitSeconds;  // a frame taking more of the main thread's CPU fails the run
    };

    struct Event {
        enum class Kind { Tap, Drag, Pinch, BackKey, MenuKey, Background, Wait };
        Kind kind = Kind::Wait;
        engine::Vec2 a, b;  // tap point / drag ends / pinch centre
        float from = 0, to = 0, degrees = 0;
        int frames = 1;
        bool cancel = false;
        std::string describe() const;
    };

    struct Report {
        int eventsPlayed = 0;
        double longestFrameSeconds = 0;
        std::map<std::string, int> counts;  // events by kind
        std::deque<std::string> recent;     // the last events played, for a failure report
        std::string failure;                // empty when the run went through
        bool appEnded = false;
    };

    explicit Monkey(const Options& options);

    // The next event of the stream for a visible area.
    Event next(const engine::Rect& visible);
    static void play(const Event& event, HostInput& input);
    // Plays `options.events` events; 0 when the run went through (also when the
    // app ended on its own), 2 when a frame took longer than the limit.
    int run(HostInput& input, Report& report);
    static std::string summary(const Options& options, const Report& report);

private:
    engine::Vec2 point(const engine::Rect& r);
    int range(int lo, int hi);
    float real(float lo, float hi);

    Options _options;
    std::mt19937 _rng;
};

}  // namespace host
