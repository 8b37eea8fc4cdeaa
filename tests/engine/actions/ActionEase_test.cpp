/*
 * Checks the easing curves first as plain functions and then as actions that bend the time of
 * another action. The curves are tested by the shape they share and by single known values. The
 * table from easeCases() then pairs each easing action with the function it should follow, and
 * EaseTable runs one test per row, comparing the node's position with 120 times the curve. Two
 * closing tests cover easing over a whole sequence and a curve that overshoots its target.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "ActionTestSupport.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/TweenFunction.h"

using namespace engine;
using actiontest::ActionTest;

namespace {

using Curve = std::function<float(float)>;

// One curve in its three forms. The shape test relies on `out` being the mirror of `in`, so a row
// must not mix forms from different curves.
struct CurveFamily {
    const char* name;
    Curve in, out, inOut;
};

const std::vector<CurveFamily>& families() {
    using namespace tweenfunc;
    // Built on the first call and shared afterwards. The elastic functions take a second argument,
    // so lambdas fix it at 0.3 to fit the one-argument Curve type, with the same value in all
    // three forms, since the mirror check compares them.
    static const std::vector<CurveFamily> f = {
        {"sine", sineEaseIn, sineEaseOut, sineEaseInOut},
        {"quad", quadEaseIn, quadEaseOut, quadEaseInOut},
        {"cubic", cubicEaseIn, cubicEaseOut, cubicEaseInOut},
        {"quart", quartEaseIn, quartEaseOut, quartEaseInOut},
        {"quint", quintEaseIn, quintEaseOut, quintEaseInOut},
        {"expo", expoEaseIn, expoEaseOut, expoEaseInOut},
        {"circ", circEaseIn, circEaseOut, circEaseInOut},
        {"elastic", [](float t) { return elasticEaseIn(t, 0.3f); }, [](float t) { return elasticEaseOut(t, 0.3f); },
         [](float t) { return elasticEaseInOut(t, 0.3f); }},
        {"back", backEaseIn, backEaseOut, backEaseInOut},
        {"bounce", bounceEaseIn, bounceEaseOut, bounceEaseInOut},
    };
    return f;
}

}  // namespace

// Every curve starts at 0 and ends at 1; "out" is the time-mirror of "in";
// "in-out" is point-symmetric about (0.5, 0.5).
TEST(TweenFunction, FamiliesShareTheirShape) {
    for (const CurveFamily& f : families()) {
        // Pointers to the three members, which avoids copying the std::function objects.
        for (const Curve* c : {&f.in, &f.out, &f.inOut}) {
            EXPECT_NEAR((*c)(0), 0, 1e-5) << f.name;
            EXPECT_NEAR((*c)(1), 1, 1e-5) << f.name;
        }
        // Samples 0.05, 0.15 and so on up to about 0.95. The exact ends are checked above with a
        // tighter tolerance.
        for (float t = 0.05f; t < 1; t += 0.1f) {
            EXPECT_NEAR(f.out(t), 1 - f.in(1 - t), 1e-4) << f.name << " at " << t;
            EXPECT_NEAR(f.inOut(t) + f.inOut(1 - t), 1, 1e-4) << f.name << " at " << t;
        }
    }
}

TEST(TweenFunction, KnownValues) {
    using namespace tweenfunc;
    struct Row {
        const char* name;
        float value, expected;
    };
    // Most values can be worked out by hand. easeIn is t^rate, so 0.5^3 = 0.125, and easeOut is
    // t^(1/rate), so 0.5^(1/2) = 0.7071. easeInOut(0.25, 2) is half of (2 * 0.25)^2, again 0.125.
    // The negative elastic and back values are right: those curves dip below 0 before they rise.
    const Row rows[] = {
        {"easeIn(0.5, 3)", easeIn(0.5f, 3), 0.125f},
        {"easeOut(0.5, 2)", easeOut(0.5f, 2), 0.70710678f},
        {"easeInOut(0.25, 2)", easeInOut(0.25f, 2), 0.125f},
        {"sineEaseIn(0.5)", sineEaseIn(0.5f), 0.29289322f},
        {"sineEaseInOut(0.25)", sineEaseInOut(0.25f), 0.14644661f},
        {"quadEaseInOut(0.25)", quadEaseInOut(0.25f), 0.125f},
        {"cubicEaseOut(0.5)", cubicEaseOut(0.5f), 0.875f},
        {"quartEaseOut(0.5)", quartEaseOut(0.5f), 0.9375f},
        {"quintEaseIn(0.5)", quintEaseIn(0.5f), 0.03125f},
        {"expoEaseIn(0.5)", expoEaseIn(0.5f), 0.03125f},
        {"expoEaseOut(0.5)", expoEaseOut(0.5f), 0.96875f},
        {"circEaseOut(0.5)", circEaseOut(0.5f), 0.86602540f},
        {"elasticEaseOut(0.5)", elasticEaseOut(0.5f, 0.3f), 1.015625f},
        {"elasticEaseIn(0.5)", elasticEaseIn(0.5f, 0.3f), -0.015625f},
        {"elasticEaseInOut(0.25)", elasticEaseInOut(0.25f, 0.3f), -0.0078125f},
        {"backEaseIn(0.5)", backEaseIn(0.5f), -0.0876975f},
        {"bounceEaseOut(0.2)", bounceEaseOut(0.2f), 0.3025f},
        {"bounceEaseOut(0.5)", bounceEaseOut(0.5f), 0.765625f},
        {"bezierAt(0, 0.1, 0.9, 1, 0.5)", bezierAt(0, 0.1f, 0.9f, 1, 0.5f), 0.5f},
    };
    for (const Row& r : rows) EXPECT_NEAR(r.value, r.expected, 1e-5) << r.name;
    // One rate below 1 and two above it. For rate 2, easeInOut gives 0.18 at 0.3 and 0.82 at 0.7,
    // which add up to 1.
    for (float rate : {0.5f, 2.0f, 3.0f}) {
        EXPECT_FLOAT_EQ(easeIn(1, rate), 1);
        EXPECT_FLOAT_EQ(easeOut(1, rate), 1);
        EXPECT_FLOAT_EQ(easeInOut(1, rate), 1);
        EXPECT_NEAR(easeInOut(0.3f, rate) + easeInOut(0.7f, rate), 1, 1e-5);
    }

    // The highest of 101 samples. The curve passes 1 before it settles, so its end value alone
    // would not show the overshoot.
    float peak = 0;
    for (int i = 0; i <= 100; ++i) peak = std::fmax(peak, backEaseOut(i / 100.0f));
    EXPECT_NEAR(peak, 1.1f, 1e-3) << "back out overshoots by about 10 %";
}

namespace {

// One row of the table: how to wrap an action in the easing, and the curve the wrapped action
// should then follow.
struct EaseCase {
    const char* name;
    std::function<ActionInterval*(ActionInterval*)> wrap;
    Curve curve;
    // The rate easings reverse into t^(1/rate), which is not their mirror.
    bool reverseRetraces = true;
};

const std::vector<EaseCase>& easeCases() {
    using namespace tweenfunc;
    // Each wrapper and its curve must use the same rate or second argument. EaseElasticOut passes
    // 0.45 to both. EaseElasticIn and EaseElasticInOut are created without one and compared with
    // 0.3, which pins that default.
    static const std::vector<EaseCase> c = {
        {"EaseIn", [](ActionInterval* a) { return EaseIn::create(a, 3); }, [](float t) { return easeIn(t, 3); }, false},
        {"EaseOut", [](ActionInterval* a) { return EaseOut::create(a, 1.5f); }, [](float t) { return easeOut(t, 1.5f); },
         false},
        {"EaseInOut", [](ActionInterval* a) { return EaseInOut::create(a, 2); },
         [](float t) { return easeInOut(t, 2); }},
        {"EaseSineIn", [](ActionInterval* a) { return EaseSineIn::create(a); }, sineEaseIn},
        {"EaseSineOut", [](ActionInterval* a) { return EaseSineOut::create(a); }, sineEaseOut},
        {"EaseSineInOut", [](ActionInterval* a) { return EaseSineInOut::create(a); }, sineEaseInOut},
        {"EaseQuadraticActionIn", [](ActionInterval* a) { return EaseQuadraticActionIn::create(a); }, quadEaseIn},
        {"EaseQuadraticActionOut", [](ActionInterval* a) { return EaseQuadraticActionOut::create(a); }, quadEaseOut},
        {"EaseQuadraticActionInOut", [](ActionInterval* a) { return EaseQuadraticActionInOut::create(a); },
         quadEaseInOut},
        {"EaseCubicActionIn", [](ActionInterval* a) { return EaseCubicActionIn::create(a); }, cubicEaseIn},
        {"EaseCubicActionOut", [](ActionInterval* a) { return EaseCubicActionOut::create(a); }, cubicEaseOut},
        {"EaseCubicActionInOut", [](ActionInterval* a) { return EaseCubicActionInOut::create(a); }, cubicEaseInOut},
        {"EaseQuarticActionIn", [](ActionInterval* a) { return EaseQuarticActionIn::create(a); }, quartEaseIn},
        {"EaseQuarticActionOut", [](ActionInterval* a) { return EaseQuarticActionOut::create(a); }, quartEaseOut},
        {"EaseQuarticActionInOut", [](ActionInterval* a) { return EaseQuarticActionInOut::create(a); },
         quartEaseInOut},
        {"EaseQuinticActionIn", [](ActionInterval* a) { return EaseQuinticActionIn::create(a); }, quintEaseIn},
        {"EaseQuinticActionOut", [](ActionInterval* a) { return EaseQuinticActionOut::create(a); }, quintEaseOut},
        {"EaseQuinticActionInOut", [](ActionInterval* a) { return EaseQuinticActionInOut::create(a); },
         quintEaseInOut},
        {"EaseExponentialIn", [](ActionInterval* a) { return EaseExponentialIn::create(a); }, expoEaseIn},
        {"EaseExponentialOut", [](ActionInterval* a) { return EaseExponentialOut::create(a); }, expoEaseOut},
        {"EaseExponentialInOut", [](ActionInterval* a) { return EaseExponentialInOut::create(a); }, expoEaseInOut},
        {"EaseCircleActionIn", [](ActionInterval* a) { return EaseCircleActionIn::create(a); }, circEaseIn},
        {"EaseCircleActionOut", [](ActionInterval* a) { return EaseCircleActionOut::create(a); }, circEaseOut},
        {"EaseCircleActionInOut", [](ActionInterval* a) { return EaseCircleActionInOut::create(a); },
         circEaseInOut},
        {"EaseElasticIn", [](ActionInterval* a) { return EaseElasticIn::create(a); },
         [](float t) { return elasticEaseIn(t, 0.3f); }},
        {"EaseElasticOut", [](ActionInterval* a) { return EaseElasticOut::create(a, 0.45f); },
         [](float t) { return elasticEaseOut(t, 0.45f); }},
        {"EaseElasticInOut", [](ActionInterval* a) { return EaseElasticInOut::create(a); },
         [](float t) { return elasticEaseInOut(t, 0.3f); }},
        {"EaseBackIn", [](ActionInterval* a) { return EaseBackIn::create(a); }, backEaseIn},
        {"EaseBackOut", [](ActionInterval* a) { return EaseBackOut::create(a); }, backEaseOut},
        {"EaseBackInOut", [](ActionInterval* a) { return EaseBackInOut::create(a); }, backEaseInOut},
        {"EaseBounceIn", [](ActionInterval* a) { return EaseBounceIn::create(a); }, bounceEaseIn},
        {"EaseBounceOut", [](ActionInterval* a) { return EaseBounceOut::create(a); }, bounceEaseOut},
        {"EaseBounceInOut", [](ActionInterval* a) { return EaseBounceInOut::create(a); }, bounceEaseInOut},
        {"EaseBezierAction",
         [](ActionInterval* a) {
             EaseBezierAction* e = EaseBezierAction::create(a);
             // The control values are set before the wrapper is handed back, so the copy and the
             // reverse that the test makes are taken from a configured easing. The curve beside it
             // uses the same four values.
             e->setBezierParamer(0, 0.1f, 0.9f, 1);
             return e;
         },
         [](float t) { return bezierAt(0, 0.1f, 0.9f, 1, t); }},
    };
    return c;
}

// Combines the node and stepping helpers of ActionTest with a table row as parameter. ActionTest
// brings the test base class itself, so just the parameter interface is added.
class EaseTable : public ActionTest, public ::testing::WithParamInterface<EaseCase> {};

}  // namespace

// Each easing on a 1 s move of 120 points: the bent position at a quarter
// and at a half, the exact end, and its reverse and copy.
TEST_P(EaseTable, BendsTheTimeOfItsAction) {
    const EaseCase& c = GetParam();
    ActionInterval* eased = c.wrap(MoveBy::create(1, Vec2(120, 0)));
    ASSERT_NE(eased, nullptr);
    EXPECT_FLOAT_EQ(eased->getDuration(), 1);
    // Both are taken before `eased` has started, so they come from an action that has not run yet.
    // They are kept because frames pass before they are started.
    ActionInterval* copy = dynamic_cast<ActionInterval*>(eased->clone());
    ActionInterval* back = dynamic_cast<ActionInterval*>(eased->reverse());
    ASSERT_TRUE(copy && back);
    keep(copy);
    keep(back);

    start(eased);
    step(0.25f);
    // The move covers 120 points from 0, so the position is 120 times the curve. For the quadratic
    // in curve, a quarter of the time gives 120 * 0.0625 = 7.5.
    EXPECT_NEAR(node->getPositionX(), 120 * c.curve(0.25f), 1e-3);
    step(0.25f);
    EXPECT_NEAR(node->getPositionX(), 120 * c.curve(0.5f), 1e-3);
    step(0.5f);
    // Whatever the curve does on the way, elastic and back swings included, the end must be exact.
    EXPECT_FLOAT_EQ(node->getPositionX(), 120);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    // The reverse retraces the path: a quarter into it the node is where the
    // forward run was at three quarters.
    start(back);
    step(0.25f);
    // Quadratic in as an example: the forward run is at 120 * 0.5625 = 67.5 at three quarters. The
    // reverse uses the out curve, which is 0.4375 at a quarter, and 120 * (1 - 0.4375) is 67.5
    // too.
    if (c.reverseRetraces) {
        EXPECT_NEAR(node->getPositionX(), 120 * c.curve(0.75f), 1e-2);
    }
    step(0.75f);
    EXPECT_NEAR(node->getPositionX(), 0, 1e-3);

    // The reverse has brought the node back to 0, so the copy can be compared with the curve
    // without an offset.
    start(copy);
    step(0.5f);
    EXPECT_NEAR(node->getPositionX(), 120 * c.curve(0.5f), 1e-3);
}

// The row's name becomes the last part of the test name, so names must be unique and made of
// letters, digits or underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Actions, EaseTable, ::testing::ValuesIn(easeCases()),
                         [](const ::testing::TestParamInfo<EaseCase>& i) { return std::string(i.param.name); });

TEST_F(ActionTest, EaseOverASequenceBendsTheWholeSequence) {
    start(EaseIn::create(Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), MoveBy::create(0.5f, Vec2(0, 10))), 2));
    // The easing bends the clock of the sequence as a whole: 0.5^2 = 0.25 s, so the second move
    // has not begun. Easing each move on its own would have finished the first one by now.
    step(0.5f);  // eased time 0.25: half of the first move
    EXPECT_NEAR(node->getPositionX(), 5, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 0, 1e-3);
    step(0.5f);
    EXPECT_EQ(node->getPosition(), Vec2(10, 10));
}

TEST_F(ActionTest, EaseBackOutOvershootsItsTarget) {
    start(EaseBackOut::create(MoveTo::create(0.5f, Vec2(100, 0))));
    float peak = 0;
    // 30 frames are the full 0.5 s. The highest x is tracked frame by frame because the node
    // passes 100 on the way and then returns to it.
    for (int i = 0; i < 30; ++i) {
        stepFrames(1);
        peak = std::fmax(peak, node->getPositionX());
    }
    // The curve peaks at about 1.1, or roughly 110 points, so 105 leaves room for frames that miss
    // the exact top.
    EXPECT_GT(peak, 105);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100);
}
