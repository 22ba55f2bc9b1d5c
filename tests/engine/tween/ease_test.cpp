/*
 * Checks evaluateEase, which turns a curve and a time into an eased value, at the ends of the
 * range, at known points and for symmetry. The first test walks the whole EnumNames table, so a
 * curve added there is covered by itself. The other two use lists written by hand, which a new
 * curve must be added to. The table also labels failures, so its order must match the enum's
 * values, counted from 0.
 */
#include "engine/tween/ease.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ts {
namespace {

TEST(EaseTest, EveryCurveStartsAtZeroAndEndsExactlyAtOne) {
    for (std::size_t i = 0; i < EnumNames<Ease>::names.size(); ++i) {
        const auto ease = static_cast<Ease>(i);
        SCOPED_TRACE(EnumNames<Ease>::names[i]);
        EXPECT_EQ(evaluateEase(ease, 0.0f), 0.0f);
        // Compared exactly, with no tolerance: a curve whose formula only comes close to 1 must
        // still return 1 here.
        EXPECT_EQ(evaluateEase(ease, 1.0f), 1.0f);
        // Outside the range the curve holds its end values; NaN counts as the start.
        EXPECT_EQ(evaluateEase(ease, -0.5f), 0.0f);
        EXPECT_EQ(evaluateEase(ease, 1.5f), 1.0f);
        // Every ordered comparison with NaN is false, so a plain `t <= 0` test would let it
        // through into the formula.
        EXPECT_EQ(evaluateEase(ease, std::nanf("")), 0.0f);
    }
}

TEST(EaseTest, CurvesHaveTheirTextbookValues) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // InOutBack uses s x 1.525 = 2.59491 instead: at 0.25 that is 0.25 x (3.59491 x 0.5 - 2.59491)
    // / 2 = -0.09968.
    const float s = 1.70158f;
    // InOut curves are sampled at 0.25 or 0.75, the middle of one half: InOutQuad gives 2 x 0.25²
    // = 0.125, and 1 - 0.125 = 0.875 on the other side.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InSine, 0.5f, 1.0f - std::cos(0.25f * 3.14159265f)},
        {Ease::OutSine, 0.5f, 0.70710678f},
        {Ease::InOutSine, 0.25f, 0.14644661f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InOutQuart, 0.75f, 0.96875f},
        {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InOutQuint, 0.25f, 0.015625f},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InOutExpo, 0.25f, 0.015625f},
        {Ease::InCirc, 0.5f, 1.0f - std::sqrt(0.75f)},
        {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
        {Ease::InOutCirc, 0.25f, (1.0f - std::sqrt(0.75f)) * 0.5f},
        {Ease::InBack, 0.5f, (s + 1.0f) * 0.125f - s * 0.25f},  // dips below zero: -0.0876975
        {Ease::OutBack, 0.5f, 1.0f - (s + 1.0f) * 0.125f + s * 0.25f},  // overshoots: 1.0876975
        {Ease::InOutBack, 0.25f, -0.0996818f},
        {Ease::OutElastic, 0.5f, 1.015625f},
        {Ease::InElastic, 0.5f, -0.015625f},
        {Ease::InOutElastic, 0.25f, 0.0119694f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::OutBounce, 1.0f / 2.75f, 1.0f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::InOutBounce, 0.25f, 0.1171875f},
        {Ease::InOutBounce, 0.75f, 0.8828125f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EnumNames<Ease>::names[static_cast<std::size_t>(c.ease)]) + " at " +
                     std::to_string(c.t));
        EXPECT_NEAR(evaluateEase(c.ease, c.t), c.expected, 2e-5f);
    }
}

TEST(EaseTest, InOutCurvesAreSymmetricAboutTheMiddle) {
    const Ease symmetric[] = {Ease::InOutSine, Ease::InOutQuad, Ease::InOutCubic, Ease::InOutQuart,
                              Ease::InOutQuint, Ease::InOutExpo, Ease::InOutCirc, Ease::InOutBack,
                              Ease::InOutElastic, Ease::InOutBounce};
    for (Ease e : symmetric) {
        SCOPED_TRACE(EnumNames<Ease>::names[static_cast<std::size_t>(e)]);
        EXPECT_NEAR(evaluateEase(e, 0.5f), 0.5f, 1e-6f);
        // Times below one half are enough, as 1 - t covers the rest. InOutQuad at 0.1 gives 0.02,
        // and at 0.9 it gives 0.98.
        for (float t : {0.1f, 0.2f, 0.35f, 0.45f})
            EXPECT_NEAR(evaluateEase(e, t) + evaluateEase(e, 1.0f - t), 1.0f, 2e-5f);
    }
}

}  // namespace
}  // namespace ts
