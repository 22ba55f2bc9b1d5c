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

inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

// A curve for t strictly inside (0, 1); the ends are exact by definition and handled by the caller.
using EaseCurve = float (*)(float);
// Indexed by Ease: the tween update looks its curve up here rather than switching on the ease.
extern const EaseCurve kEaseCurves[kEaseCount];

// The curve's value at t; t is clamped to [0, 1].
inline float evaluateEase(Ease ease, float t) {
    if (!(t > 0.0f)) return 0.0f;  // also catches NaN
    if (t >= 1.0f) return 1.0f;
    if (ease == Ease::OutQuad) {  // the default curve, without the call
        const float u = 1.0f - t;
        return 1.0f - u * u;
    }
    const auto i = static_cast<unsigned>(ease);
    return i < static_cast<unsigned>(kEaseCount) ? kEaseCurves[i](t) : t;
}

}  // namespace ts
