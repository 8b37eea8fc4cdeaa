/*
 * Turns an easing number and a time fraction into a progress value. ease picks the curve: the
 * built-in shapes go to the tweenfunc formulas, with the first easing parameter as period or rate
 * where the curve takes one, and the custom shape goes to bezierPoints, which searches for the
 * spot where the curve's x equals the time and returns its y. Nothing is kept between calls, and
 * the time is passed on without clamping.
 */
#include "engine/timeline/TimelineEasing.h"

#include <cstddef>

#include "engine/actions/TweenFunction.h"

namespace engine {
namespace TimelineEasing {

namespace {

float param(const std::vector<float>& params, float fallback) {
    return params.empty() ? fallback : params[0];
}

// De Casteljau on one coordinate (stride 2 in the point list).
float bezierCoord(const std::vector<float>& points, std::size_t count, std::size_t coord, float s) {
    // Up to 16 points are worked on the stack, so the repeated calls of the bisection allocate
    // nothing; longer lists use the heap.
    float tmp[16];
    std::vector<float> heap;
    float* v = tmp;
    if (count > 16) {
        heap.resize(count);
        v = heap.data();
    }
    for (std::size_t i = 0; i < count; ++i) v[i] = points[i * 2 + coord];
    // Each level blends neighbours in place and leaves one value fewer. Values 0, 0, 1, 1 with s =
    // 0.5 become 0, 0.5, 1, then 0.25, 0.75, then 0.5. The unsigned count - 1 needs count to be at
    // least 1.
    for (std::size_t level = count - 1; level > 0; --level) {
        for (std::size_t i = 0; i < level; ++i) v[i] = v[i] + (v[i + 1] - v[i]) * s;
    }
    return v[0];
}

}  // namespace

float bezierPoints(const std::vector<float>& points, float t) {
    // An odd last value has no partner and is dropped.
    const std::size_t count = points.size() / 2;
    if (count < 2) return t;
    // x(s) is taken as rising from the first to the last point: bisect for x(s) = t.
    float lo = 0.0f, hi = 1.0f;
    // A curve whose x runs from high to low is searched too: the comparison in the loop is then
    // turned round.
    const bool rising = bezierCoord(points, count, 0, 1.0f) >= bezierCoord(points, count, 0, 0.0f);
    for (int i = 0; i < 40; ++i) {
        const float mid = 0.5f * (lo + hi);
        const float x = bezierCoord(points, count, 0, mid);
        // With x rising throughout, a t above the last point's x moves lo in every pass, so the
        // result nears the last point's y.
        if ((x < t) == rising) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return bezierCoord(points, count, 1, 0.5f * (lo + hi));
}

float ease(int type, const std::vector<float>& params, float t) {
    using namespace tweenfunc;
    switch (type) {
        case CUSTOM: return bezierPoints(params, t);
        case SINE_IN: return sineEaseIn(t);
        case SINE_OUT: return sineEaseOut(t);
        case SINE_IN_OUT: return sineEaseInOut(t);
        case QUAD_IN: return quadEaseIn(t);
        case QUAD_OUT: return quadEaseOut(t);
        case QUAD_IN_OUT: return quadEaseInOut(t);
        case CUBIC_IN: return cubicEaseIn(t);
        case CUBIC_OUT: return cubicEaseOut(t);
        case CUBIC_IN_OUT: return cubicEaseInOut(t);
        case QUART_IN: return quartEaseIn(t);
        case QUART_OUT: return quartEaseOut(t);
        case QUART_IN_OUT: return quartEaseInOut(t);
        case QUINT_IN: return quintEaseIn(t);
        case QUINT_OUT: return quintEaseOut(t);
        case QUINT_IN_OUT: return quintEaseInOut(t);
        case EXPO_IN: return expoEaseIn(t);
        case EXPO_OUT: return expoEaseOut(t);
        case EXPO_IN_OUT: return expoEaseInOut(t);
        case CIRC_IN: return circEaseIn(t);
        case CIRC_OUT: return circEaseOut(t);
        case CIRC_IN_OUT: return circEaseInOut(t);
        case ELASTIC_IN: return elasticEaseIn(t, param(params, 0.3f));
        case ELASTIC_OUT: return elasticEaseOut(t, param(params, 0.3f));
        case ELASTIC_IN_OUT: return elasticEaseInOut(t, param(params, 0.3f));
        case BACK_IN: return backEaseIn(t);
        case BACK_OUT: return backEaseOut(t);
        case BACK_IN_OUT: return backEaseInOut(t);
        case BOUNCE_IN: return bounceEaseIn(t);
        case BOUNCE_OUT: return bounceEaseOut(t);
        case BOUNCE_IN_OUT: return bounceEaseInOut(t);
        case RATE_IN: return easeIn(t, param(params, 2.0f));
        case RATE_OUT: return easeOut(t, param(params, 2.0f));
        case RATE_IN_OUT: return easeInOut(t, param(params, 2.0f));
        default: return t;
    }
}

}  // namespace TimelineEasing
}  // namespace engine
