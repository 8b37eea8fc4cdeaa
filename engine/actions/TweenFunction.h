#pragma once

// Easing curves: each maps a time fraction 0..1 to a progress value that
// starts at 0 and ends at 1 (elastic and back curves overshoot on the way).
namespace engine {
namespace tweenfunc {

float linear(float t);

// t^rate, t^(1/rate), and the two halves joined.
float easeIn(float t, float rate);
float easeOut(float t, float rate);
float easeInOut(float t, float rate);

float sineEaseIn(float t);
float sineEaseOut(float t);
float sineEaseInOut(float t);

float quadEaseIn(float t);
float quadEaseOut(float t);
float quadEaseInOut(float t);

float cubicEaseIn(float t);
float cubicEaseOut(float t);
float cubicEaseInOut(float t);

float quartEaseIn(float t);
float quartEaseOut(float t);
float quartEaseInOut(float t);

float quintEaseIn(float t);
float quintEaseOut(float t);
float quintEaseInOut(float t);

float expoEaseIn(float t);
float expoEaseOut(float t);
float expoEaseInOut(float t);

float circEaseIn(float t);
float circEaseOut(float t);
float circEaseInOut(float t);

// `period` of the oscillation as a fraction of the duration (0.3 is usual).
float elasticEaseIn(float t, float period);
float elasticEaseOut(float t, float period);
float elasticEaseInOut(float t, float period);

// Overshoots by the usual 1.70158 factor.
float backEaseIn(float t);
float backEaseOut(float t);
float backEaseInOut(float t);

float bounceEaseIn(float t);
float bounceEaseOut(float t);
float bounceEaseInOut(float t);

// One-dimensional cubic Bezier through the values p0 .. p3.
float bezierAt(float p0, float p1, float p2, float p3, float t);

}  // namespace tweenfunc
}  // namespace engine
