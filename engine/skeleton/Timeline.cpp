/*
 * Binary search over packed keys, shared by the timelines, with the key times in ascending order.
 */
#include "engine/skeleton/Timeline.h"

#include <cstddef>

namespace engine {
namespace skeleton {

int Timeline::findFrameAfter(const std::vector<float>& frames, int count, int stride, float time) {
    int low = 0, high = count;
    while (low < high) {
        const int mid = (low + high) / 2;
        // A key exactly at the time counts as passed: times 0, 1, 2 searched for 1 return 2.
        if (frames[static_cast<size_t>(mid * stride)] > time) high = mid; else low = mid + 1;
    }
    return low;
}

}  // namespace skeleton
}  // namespace engine
