#pragma once
// Easing curves: how a tween's progress (0..1 in time) maps to progress in value. Every curve
// passes through 0 at the start and exactly 1 at the end; Back and Elastic overshoot in between.
#include <cstdint>

#include "engine/core/codecs.h"

namespace ts {

enum class Ease : std::uint8_t {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

TS_ENUM_NAMES(Ease, "Linear", "InSine", "OutSine", "InOutSine", "InQuad", "OutQuad", "InOutQuad", "InCubic",
              "OutCubic", "InOutCubic", "InQuart", "OutQuart", "InOutQuart", "InQuint", "OutQuint", "InOutQuint",
              "InExpo", "OutExpo", "InOutExpo", "InCirc", "OutCirc", "InOutCirc", "InBack", "OutBack",
              "InOutBack", "InElastic", "OutElastic", "InOutElastic", "InBounce", "OutBounce", "InOutBounce")

// The overshoot of the Back curves.
inline constexpr float kBackOvershoot = 1.70158f;

// The curve's value at t; t is clamped to [0, 1].
float evaluateEase(Ease ease, float t);

}  // namespace ts
