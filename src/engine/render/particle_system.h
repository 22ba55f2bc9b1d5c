#pragma once
// A particle effect: sparks, dust, confetti, smoke. Particles leave the emitter's shape and then live
// in the world on their own (moving the emitter does not drag them along). Random numbers come from
// the game's generator, so a run repeats exactly.
//
// One cycle lasts `duration` seconds: it starts with `burstCount` particles and emits `rate` per
// second; a looping system starts the next cycle, another one stops emitting at the end. The system
// plays until it is stopped or, when it does not loop, until its last particle has died.
#include <vector>

#include "engine/core/codecs.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace ts {

enum class ParticleShape { Cone, Sphere };
TS_ENUM_NAMES(ParticleShape, "Cone", "Sphere")

struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 0.1f;
};

class ParticleSystem : public Component {
public:
    bool playOnAwake = true;
    bool looping = true;
    float duration = 1.0f;
    float rate = 10.0f;   // particles per second
    int burstCount = 0;   // particles at the start of each cycle
    float lifetime = 1.0f;
    float startSpeed = 2.0f;
    float startSize = 0.2f;
    float sizeOverLife = 1.0f;  // size at the end of life, as a factor of the start size
    float variation = 0.2f;     // lifetime, speed and size vary by up to this fraction either way
    Color color{1.0f};
    std::vector<Color> colorOverLife;  // evenly spaced over a particle's life, times `color`
    float gravity = 0.0f;              // times the project's gravity
    ParticleShape shape = ParticleShape::Cone;
    float angle = 25.0f;   // cone: half the opening, degrees, around the object's up (+Y)
    float radius = 0.1f;   // where particles start: the cone's base disc or the sphere
    int maxParticles = 500;

    static void describe(TypeBuilder<ParticleSystem>& t);

    void OnEnable() override;
    void OnDisable() override;

    // Starts a new cycle with its burst; nothing while it is emitting already. Particles still out
    // from before stay.
    void Play();
    // Stops emitting; the particles that are out live on until their end.
    void Stop();
    // Removes every particle at once.
    void Clear();
    // Emits `count` particles now, whether the system plays or not.
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    bool IsPlaying() { return playing_; }
    bool isEmitting() const { return emitting_; }

    const std::vector<Particle>& particles() const { return particles_; }
    // The colour of a particle at a point of its life (0 born, 1 dying).
    Color colorAt(float lifeFraction) const;
    float sizeAt(const Particle& p) const;

    // One step of the simulation; the render scene calls it after every Update.
    void simulate(float dt);

private:
    void emitOne();

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emitting_ = false;
    float cycleTime_ = 0.0f;
    float emitDebt_ = 0.0f;  // fractional particles carried to the next frame
};

}  // namespace ts
