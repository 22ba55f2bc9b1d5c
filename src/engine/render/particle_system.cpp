/*
 * Emits, moves and retires the particles of one effect. Play resets the cycle and fires the burst;
 * after that each simulate call ages and moves the live particles, drops the dead ones and then
 * emits what the elapsed time is due. Bursts, steady emission and outside calls all go through
 * Emit, which applies the cap, and emitOne, which places one particle in world space. colorAt and
 * sizeAt derive a particle's look from its age without changing it.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/game.h"
#include "engine/core/object.h"
#include "engine/render/render_scene.h"

namespace ts {

void ParticleSystem::describe(TypeBuilder<ParticleSystem>& t) {
    t.field("playOnAwake", &ParticleSystem::playOnAwake, "starts emitting when it becomes active")
        .field("looping", &ParticleSystem::looping, "starts a new cycle when a cycle ends")
        .field("duration", &ParticleSystem::duration, "seconds of one emission cycle")
        .field("rate", &ParticleSystem::rate, "particles per second")
        .field("burstCount", &ParticleSystem::burstCount, "particles emitted at once at the start of each cycle")
        .field("lifetime", &ParticleSystem::lifetime, "seconds a particle lives")
        .field("startSpeed", &ParticleSystem::startSpeed, "speed a particle starts with, world units per second")
        .field("startSize", &ParticleSystem::startSize, "size a particle starts with, world units")
        .field("sizeOverLife", &ParticleSystem::sizeOverLife,
               "size at the end of life, as a factor of the start size")
        .field("variation", &ParticleSystem::variation,
               "lifetime, speed and size vary by up to this fraction either way")
        .field("color", &ParticleSystem::color, "colour of the particles")
        .field("colorOverLife", &ParticleSystem::colorOverLife,
               "colours evenly spaced over a particle's life, times the colour")
        .field("gravity", &ParticleSystem::gravity, "how much of the project's gravity pulls the particles")
        .field("shape", &ParticleSystem::shape,
               "where particles start and which way they fly: a cone around the object's up, or a sphere")
        .field("angle", &ParticleSystem::angle, "half the cone's opening, degrees")
        .field("radius", &ParticleSystem::radius, "size of the cone's base disc or of the sphere particles start in")
        .field("maxParticles", &ParticleSystem::maxParticles, "at most this many particles live at once")
        .state("playing", &ParticleSystem::playing_, "the system runs (emits or still has live particles)")
        .state("emitting", &ParticleSystem::emitting_, "new particles are being made");
    t.op("Play", &ParticleSystem::Play)
        .op("Stop", &ParticleSystem::Stop)
        .op("Clear", &ParticleSystem::Clear)
        .op("Emit", &ParticleSystem::Emit)
        .op("IsPlaying", &ParticleSystem::IsPlaying);
}

void ParticleSystem::OnEnable() {
    RenderScene::of(game()).add(this);
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    RenderScene::of(game()).remove(this);
    // Unlike Stop, disabling also discards the live particles, so the next enable starts empty.
    playing_ = emitting_ = false;
    particles_.clear();
}

void ParticleSystem::Play() {
    // The test is on emitting_, not playing_, so a one-shot effect can restart while its last
    // particles are still out.
    if (emitting_) return;  // already running its cycle
    playing_ = emitting_ = true;
    cycleTime_ = 0.0f;
    emitDebt_ = 0.0f;
    Emit(burstCount);
}

void ParticleSystem::Stop() { playing_ = emitting_ = false; }

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
    // Particles over the cap are dropped, not postponed: with 498 live and a cap of 500, Emit(10)
    // makes 2.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) emitOne();
}

void ParticleSystem::emitOne() {
    // The generator belongs to the game, so adding or reordering draws here changes the random
    // numbers that everything after it gets.
    Random& rng = game().random();
    // Each call draws anew: a speed of 2 with variation 0.2 lands between 1.6 and 2.4.
    auto vary = [&](float v) { return v * (1.0f + variation * rng.range(-1.0f, 1.0f)); };
    const Transform& t = transform();
    const glm::vec3 s = t.lossyScale();
    // One factor from the largest axis keeps the shape round under uneven scale: (1, -3, 2) gives
    // 3. It applies to offset and size, not to speed.
    const float scale = std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
    glm::vec3 offset, direction;
    if (shape == ParticleShape::Sphere) {
        // A uniform direction: height uniform in [-1, 1], angle uniform around.
        const float z = rng.range(-1.0f, 1.0f), a = rng.range(0.0f, glm::two_pi<float>());
        // The circle's radius at height z; the max keeps rounding from putting a negative number
        // under the root.
        const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        direction = {r * std::cos(a), z, r * std::sin(a)};
        // The cube root fills the volume evenly; without it particles would crowd the centre.
        offset = direction * (radius * std::cbrt(rng.value()));
    } else {
        // A point of the base disc; its direction leans outwards up to the cone's angle.
        const float a = rng.range(0.0f, glm::two_pi<float>()), d = std::sqrt(rng.value());
        // The square root in d does the same for the disc's area.
        const glm::vec3 radial{std::cos(a) * d, 0.0f, std::sin(a) * d};
        // The tangent has no bound near 90 degrees, hence the clamp. At 45 the spread is 1, so a
        // particle at the rim leans 45 degrees and one at the centre flies straight up.
        const float spread = std::tan(glm::radians(std::clamp(angle, 0.0f, 89.0f)));
        offset = radial * radius;
        direction = glm::normalize(glm::vec3(0, 1, 0) + radial * spread);
    }
    const glm::quat rot = t.rotation();
    Particle p;
    p.position = t.position() + rot * (offset * scale);
    p.velocity = rot * direction * vary(startSpeed);
    // The floor keeps sizeAt from dividing by zero.
    p.lifetime = std::max(0.01f, vary(lifetime));
    p.size = std::max(0.0f, vary(startSize)) * scale;
    particles_.push_back(p);
}

void ParticleSystem::simulate(float dt) {
    if (dt <= 0.0f) return;
    // Age and move what is out.
    const glm::vec3 accel = game().project().gravity * gravity;
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += accel * dt;
        p.position += p.velocity * dt;
    }
    // Runs before emission, so the dead make room under the cap and new particles first move in
    // the next step.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (emitting_) {
        // With a cycle of zero length the loop below would never use up the time left.
        const float cycle = std::max(duration, 0.01f);
        float left = dt;
        // Walk the cycles this frame covers, so that a long frame still gives every burst.
        while (left > 0.0f && emitting_) {
            const float span = std::min(left, cycle - cycleTime_);
            // At rate 10, a span of 0.25 s owes 2.5 particles: 2 are emitted and 0.5 is carried
            // on.
            emitDebt_ += rate * span;
            const int n = static_cast<int>(emitDebt_);
            emitDebt_ -= static_cast<float>(n);
            Emit(n);
            cycleTime_ += span;
            left -= span;
            // The small tolerance ends a cycle that rounding left just short of its length.
            if (cycleTime_ >= cycle - 1e-6f) {
                if (looping) {
                    cycleTime_ = 0.0f;
                    Emit(burstCount);
                } else {
                    emitting_ = false;
                }
            }
        }
    }
    if (!emitting_ && particles_.empty()) playing_ = false;
}

Color ParticleSystem::colorAt(float f) const {
    if (colorOverLife.empty()) return color;
    if (colorOverLife.size() == 1) return color * colorOverLife.front();
    // With three colours, f = 0.75 gives x = 1.5 and i = 1, halfway between the second and the
    // third.
    const float x = std::clamp(f, 0.0f, 1.0f) * static_cast<float>(colorOverLife.size() - 1);
    // At f = 1 the min keeps i + 1 inside the list.
    const auto i = std::min(static_cast<std::size_t>(x), colorOverLife.size() - 2);
    return color * glm::mix(colorOverLife[i], colorOverLife[i + 1], x - static_cast<float>(i));
}

float ParticleSystem::sizeAt(const Particle& p) const {
    const float f = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    // Runs linearly from 1 to sizeOverLife: a size of 0.2 with factor 0 is 0.1 at half life.
    return p.size * (1.0f + (sizeOverLife - 1.0f) * f);
}

TS_COMPONENT(ParticleSystem)

}  // namespace ts
