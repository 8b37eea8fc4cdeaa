#pragma once
#include <string>

// Play state of one sound key, owned by the keyed sound controller. Holds
// copies of what a play needs, never a pointer into the sound table (a table
// rebuild frees its rows).
struct ConParam {
    enum State {
        kStatePlain = 0,    // played without timing, or never played
        kStateDelayed = 1,  // waiting for its delay to run out
        kStateTimed = 2,    // sounding until its time limit runs out
        kStateDone = 3,     // nothing pending
    };

    int audioId = -1;               // id of the key's last started sound
    float duration = 0.0f;          // seconds left before a timed sound is cut off
    float delay = 0.0f;             // seconds left before a delayed sound starts
    std::string effectKey = "none"; // registry key of the file chosen by the last play
    bool paused = false;            // skipped by the tick; never set by the controller
    bool loop = true;
    int state = kStatePlain;
    float volume = 1.0f;            // 0..1
};
