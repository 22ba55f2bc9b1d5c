/*
 * Computes punch and shake offsets straight from progress, without stepping through earlier legs.
 * Progress is split into equal legs, the offsets at both ends of the current leg are found, and
 * the result is a blend of the two. punchOffset and shakeOffset do this in one call, while the leg
 * and point functions let a caller keep the ends between calls. Random numbers are hashed from the
 * seed and the leg number, so one seed gives the same shake each time.
 */
#include "engine/tween/punch_shake.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/gtc/quaternion.hpp>

namespace ts {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// A well-mixed 32-bit hash of (seed, leg, salt): the shake's random numbers are drawn from it, so
// any leg can be computed directly and a shake stores a single seed.
std::uint32_t mix(std::uint32_t seed, std::uint32_t leg, std::uint32_t salt) {
    std::uint32_t h = seed ^ (leg * 0x9e3779b9u) ^ (salt * 0x85ebca6bu);
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h;
}

// Uses the top 24 bits, as many as a float holds exactly, so the result cannot round up to 1.
float unit(std::uint32_t h) { return static_cast<float>(h >> 8) * (1.0f / 16777216.0f); }  // [0, 1)

// Even over the sphere: z is uniform in [-1, 1] and phi over a full turn. It uses up two salts,
// `salt` and `salt + 1`, so other draws for the same leg must stay clear of both.
glm::vec3 randomDirection(std::uint32_t seed, std::uint32_t leg, std::uint32_t salt) {
    const float z = 2.0f * unit(mix(seed, leg, salt)) - 1.0f;
    const float phi = 2.0f * kPi * unit(mix(seed, leg, salt + 1));
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(phi), r * std::sin(phi), z};
}

}  // namespace

glm::vec3 punchPoint(const glm::vec3& punch, int k, int legs, float elasticity) {
    // This test also keeps legs - 1 above zero in the division. With 5 legs and elasticity 0.5,
    // points 0 to 5 are 0, 1, -0.375, 0.5, -0.125 and 0 times the punch.
    if (k <= 0 || k >= legs) return glm::vec3(0.0f);
    const float amplitude = static_cast<float>(legs - k) / static_cast<float>(legs - 1);
    const float side = (k % 2 == 1) ? 1.0f : -elasticity;
    return punch * (amplitude * side);
}

glm::vec3 shakeDirection(std::uint32_t seed) { return randomDirection(seed, 0, 11); }

glm::vec3 shakePoint(const ShakeShape& s, int k) { return shakePoint(s, k, shakeDirection(s.seed)); }

glm::vec3 shakePoint(const ShakeShape& s, int k, const glm::vec3& direction) {
    if (k <= 0 || k >= std::max(s.legs, 2)) return glm::vec3(0.0f);
    // Each point lies roughly opposite the previous one, turned by a random angle.
    glm::vec3 dir = direction * ((k % 2 == 1) ? 1.0f : -1.0f);
    const float turn = (2.0f * unit(mix(s.seed, static_cast<std::uint32_t>(k), 3)) - 1.0f) * s.randomness;
    const glm::vec3 axis = randomDirection(s.seed, static_cast<std::uint32_t>(k), 5);
    dir = glm::angleAxis(glm::radians(turn), axis) * dir;
    // Keep only the shaken axes and give the offset the full strength along them.
    const glm::vec3 mask(s.strength.x != 0.0f, s.strength.y != 0.0f, s.strength.z != 0.0f);
    glm::vec3 v = dir * mask;
    const float len = glm::length(v);
    // The turned direction can lie wholly across the shaken axes and leave nothing to normalise;
    // the first shaken axis then stands in.
    if (len < 1e-6f) {
        v = mask.x != 0.0f ? glm::vec3(1, 0, 0) : mask.y != 0.0f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
        v *= (k % 2 == 1) ? 1.0f : -1.0f;
    } else {
        v /= len;
    }
    const int legs = std::max(s.legs, 2);
    const float size = s.fadeOut ? static_cast<float>(legs - k) / static_cast<float>(legs - 1) : 1.0f;
    return v * s.strength * size;
}

int shakeLeg(const ShakeShape& shape, float t, float& u) {
    int k;
    locateLeg(t, std::max(shape.legs, 2), k, u);
    return k;
}

int oscillationLegs(float duration, float vibrato) {
    const float legs = std::max(0.0f, vibrato) * std::max(0.0f, duration);
    return std::clamp(static_cast<int>(legs), 2, 10000);
}

glm::vec3 punchOffset(const glm::vec3& punch, float t, int legs, float elasticity) {
    if (t <= 0.0f || t >= 1.0f) return glm::vec3(0.0f);
    legs = std::max(legs, 2);
    int k;
    float u;
    locateLeg(t, legs, k, u);
    const glm::vec3 a = punchPoint(punch, k, legs, elasticity);
    const glm::vec3 b = punchPoint(punch, k + 1, legs, elasticity);
    return a + (b - a) * punchLegWeight(k, u);
}

glm::vec3 shakeOffset(const ShakeShape& shape, float t) {
    if (t <= 0.0f || t >= 1.0f) return glm::vec3(0.0f);
    float u;
    const int k = shakeLeg(shape, t, u);
    const glm::vec3 a = shakePoint(shape, k);
    const glm::vec3 b = shakePoint(shape, k + 1);
    return a + (b - a) * u;
}

}  // namespace ts
