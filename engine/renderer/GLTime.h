#pragma once

namespace engine {

// Time the main thread spends in GL work outside the frame's own render:
// render targets drawn at once, pictures handed to GL, programs built, GL objects deleted
// (the driver frees their storage there). The frame times keep it
// apart from the game's own update and visit. Main thread only.
class GLTime {
public:
    // Counts the time from its making to its end; a scope inside another counts once.
    class Scope {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        double _wall = 0;
        double _cpu = 0;
        bool _outermost = false;
    };

    // Totals since the start: wall seconds and the thread's CPU seconds.
    static double wallSeconds();
    static double cpuSeconds();
};

}  // namespace engine
