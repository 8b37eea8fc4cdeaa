#pragma once
#include "engine/math/Vec2.h"

// A segment from `start` to `end` (pixels).
struct Line {
    engine::Vec2 start;
    engine::Vec2 end;
};
