#include "engine/tween/ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ts {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

float outBounce(float t) {
    // Four parabolic arcs of falling height; 7.5625 = 2.75^2 makes the first arc reach 1 at t = 1/2.75.
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// The in and in-out forms of a curve built from its out form and vice versa.
template <class F>
float mirrorIn(F out, float t) {
    return 1.0f - out(1.0f - t);
}
template <class F>
float inOutFromIn(F in, float t) {
    return t < 0.5f ? in(2.0f * t) * 0.5f : 1.0f - in(2.0f - 2.0f * t) * 0.5f;
}

float inPower(float t, int power) {
    float r = t;
    for (int i = 1; i < power; ++i) r *= t;
    return r;
}

float inBack(float t) {
    constexpr float c1 = kBackOvershoot;
    constexpr float c3 = c1 + 1.0f;
    return c3 * t * t * t - c1 * t * t;
}

float outElastic(float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    constexpr float c4 = 2.0f * kPi / 3.0f;
    return std::pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * c4) + 1.0f;
}

float inElastic(float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    constexpr float c4 = 2.0f * kPi / 3.0f;
    return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * c4);
}

float inOutElastic(float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    constexpr float c5 = 2.0f * kPi / 4.5f;
    const float s = std::sin((20.0f * t - 11.125f) * c5);
    return t < 0.5f ? -(std::pow(2.0f, 20.0f * t - 10.0f) * s) * 0.5f
                    : std::pow(2.0f, -20.0f * t + 10.0f) * s * 0.5f + 1.0f;
}

float inExpo(float t) { return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * t - 10.0f); }
float outExpo(float t) { return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t); }
float inOutExpo(float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) * 0.5f : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) * 0.5f;
}

float inCirc(float t) { return 1.0f - std::sqrt(std::max(0.0f, 1.0f - t * t)); }

// Polynomial curves inline their power; the others call the libm function they need.
float linear(float t) { return t; }
float inSine(float t) { return 1.0f - std::cos(t * kPi * 0.5f); }
float outSine(float t) { return std::sin(t * kPi * 0.5f); }
float inOutSine(float t) { return -(std::cos(kPi * t) - 1.0f) * 0.5f; }
template <int P>
float inPow(float t) {
    return inPower(t, P);
}
template <int P>
float outPow(float t) {
    return mirrorIn(inPow<P>, t);
}
template <int P>
float inOutPow(float t) {
    return inOutFromIn(inPow<P>, t);
}
float outCirc(float t) { return mirrorIn(inCirc, t); }
float inOutCirc(float t) { return inOutFromIn(inCirc, t); }
float outBack(float t) { return mirrorIn(inBack, t); }
float inOutBack(float t) {
    // The in-out form uses a larger overshoot so each half overshoots as far as the single curves.
    constexpr float c2 = kBackOvershoot * 1.525f;
    const float u = 2.0f * t;
    return t < 0.5f ? (u * u * ((c2 + 1.0f) * u - c2)) * 0.5f
                    : ((u - 2.0f) * (u - 2.0f) * ((c2 + 1.0f) * (u - 2.0f) + c2) + 2.0f) * 0.5f;
}
float inBounce(float t) { return mirrorIn(outBounce, t); }
float inOutBounce(float t) {
    return t < 0.5f ? (1.0f - outBounce(1.0f - 2.0f * t)) * 0.5f : (1.0f + outBounce(2.0f * t - 1.0f)) * 0.5f;
}

}  // namespace

// In the order of the Ease enumeration (a list of another length does not match the declaration).
const EaseCurve kEaseCurves[] = {
    linear,
    inSine, outSine, inOutSine,
    inPow<2>, outPow<2>, inOutPow<2>,
    inPow<3>, outPow<3>, inOutPow<3>,
    inPow<4>, outPow<4>, inOutPow<4>,
    inPow<5>, outPow<5>, inOutPow<5>,
    inExpo, outExpo, inOutExpo,
    inCirc, outCirc, inOutCirc,
    inBack, outBack, inOutBack,
    inElastic, outElastic, inOutElastic,
    inBounce, outBounce, inOutBounce,
};

}  // namespace ts
