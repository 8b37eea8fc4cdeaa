#pragma once

namespace engine {

// Background work in step with the frames. The workers (picture decoding, layout
// and skeleton preloads, sound preloads) count each job from the moment it is
// handed over until its result waits for the main thread. When lockstep is on
// (headless runs that must replay exactly), the frame loop waits for that count
// to reach zero before each frame, so every result arrives on the same frame
// whatever the machine's speed. Off, nothing waits. Thread-safe.
class AsyncLockstep {
public:
    static void setEnabled(bool enabled);
    static bool isEnabled();

    // A job handed to a worker; each is matched by one finished().
    static void queued();
    static void finished();
    // Jobs handed over and not finished yet.
    static int outstanding();

    // Main thread, before a frame: when enabled, blocks until no job is out (at most
    // `limitSeconds` of real time; a job that never ends is logged and no longer waited for).
    static void waitIdle(double limitSeconds = 30.0);
};

}  // namespace engine
