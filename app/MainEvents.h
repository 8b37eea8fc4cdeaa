#pragma once
#include <cstdint>

// A star award of a finished mini-game; a star count of 0 or less means none.
struct EventAddStar {
    int32_t game = 0;   // star game number of the finished scene
    int32_t stars = 0;  // 1 to 3 for an award
};

// Hands one pending star award from the star dialog to the main map, across the
// scene change. Kept in memory only; {0, 0} at process start.
class MainEvents {
public:
    MainEvents() = delete;

    static void setStarEvent(const EventAddStar& event);
    static EventAddStar getStarEvent();
    // Drops the award: only the star count is set to 0.
    static void clear();

private:
    static EventAddStar s_starEvent;
};
