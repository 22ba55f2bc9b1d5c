#pragma once
// The offsets of punches and shakes as pure functions of progress, so a tween stores only a few
// numbers (no waypoint list) and both always return exactly to the start value at the end.
//
// A punch swings to +punch, back past the start by `elasticity` times the swing, and so on with a
// swing that shrinks to nothing; `vibrato` is the number of swings per second. A shake jumps between
// random offsets of size `strength` (per axis when strength is a vector) whose direction turns by up
// to `randomness` degrees from the opposite of the last one; with fade out the size shrinks to zero.
#include <algorithm>
#include <cstdint>

#include <glm/glm.hpp>

namespace ts {

// How many legs a punch or shake of this length has: vibrato legs per second, at least two.
int oscillationLegs(float duration, float vibrato);

// The punch offset at progress t in [0, 1] (0 at both ends).
glm::vec3 punchOffset(const glm::vec3& punch, float t, int legs, float elasticity);
// The same in parts, for callers that keep the ends of the current leg (as the tween update does):
// the leg that progress t falls in (u: the progress within it), the offset at the start of leg k,
// and how far along from one end to the other a punch is at u of leg k.
inline void locateLeg(float t, int legs, int& leg, float& u) {
    const float x = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(legs);
    leg = std::min(static_cast<int>(x), legs - 1);
    u = x - static_cast<float>(leg);
}
glm::vec3 punchPoint(const glm::vec3& punch, int k, int legs, float elasticity);
inline float punchLegWeight(int k, float u) {
    // The first leg leaves the start at full speed (the kick); the others swing smoothly (a
    // smoothstep: the shape of a half cosine, without the cosine).
    return k == 0 ? u * (2.0f - u) : u * u * (3.0f - 2.0f * u);
}

struct ShakeShape {
    glm::vec3 strength{1.0f};
    int legs = 2;
    float randomness = 90.0f;  // degrees
    bool fadeOut = true;
    std::uint32_t seed = 0;    // drawn from the game's random numbers when the shake is made
};

// The shake offset at progress t in [0, 1] (0 at both ends).
glm::vec3 shakeOffset(const ShakeShape& shape, float t);
// The same in two steps, for callers that keep the ends of the current leg: the leg that progress t
// falls in (u: the progress within it), and the offset at the start of leg k.
int shakeLeg(const ShakeShape& shape, float t, float& u);
glm::vec3 shakePoint(const ShakeShape& shape, int k);
// The same with the shake's first direction, which depends on the seed alone, worked out once.
glm::vec3 shakeDirection(std::uint32_t seed);
glm::vec3 shakePoint(const ShakeShape& shape, int k, const glm::vec3& direction);

}  // namespace ts
