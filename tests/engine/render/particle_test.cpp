// Particle effects: how many particles a system emits over time (bursts, rate, cycles), when it plays
// and stops, and that a run repeats exactly.
#include <gtest/gtest.h>

#include "engine/core/game.h"
#include "engine/core/object.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_scene.h"

namespace ts {
namespace {

GameOptions bare(std::uint64_t seed = 7) {
    GameOptions o;
    o.loadProject = false;
    o.seed = seed;
    auto log = std::make_shared<Log>();
    log->setEchoToStderr(false);
    o.log = log;
    return o;
}

// A system on a new object; with playOnAwake it starts playing as it is added.
ParticleSystem& addSystem(Game& game, bool playOnAwake, bool looping, int burst, float rate, float lifetime) {
    GameObject& o = game.world().createObject("Sparks");
    o.setActive(false);
    auto& ps = o.addComponent<ParticleSystem>();
    ps.playOnAwake = playOnAwake;
    ps.looping = looping;
    ps.burstCount = burst;
    ps.rate = rate;
    ps.lifetime = lifetime;
    ps.variation = 0.0f;
    ps.duration = 1.0f;
    o.setActive(true);
    return ps;
}

void run(ParticleSystem& ps, float seconds) {
    for (float t = 0.0f; t < seconds - 1e-6f; t += 0.125f) ps.simulate(0.125f);
}

TEST(Particles, EmissionCountsOverCyclesAndLives) {
    Game game(bare());
    // Burst 5 at the start of each one-second cycle, 8 per second between, living 10 s.
    ParticleSystem& ps = addSystem(game, true, true, 5, 8.0f, 10.0f);
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_EQ(ps.particles().size(), 5u);  // the first burst comes with Play
    run(ps, 0.5f);
    EXPECT_EQ(ps.particles().size(), 9u);
    run(ps, 0.5f);
    EXPECT_EQ(ps.particles().size(), 18u);  // the second cycle starts with its burst
    // One long frame still gives every cycle's burst and rate.
    ps.simulate(2.0f);
    EXPECT_EQ(ps.particles().size(), 18u + 2u * (5u + 8u));

    // Short lives: the count settles where birth and death balance (rate x lifetime).
    ParticleSystem& steady = addSystem(game, true, true, 0, 16.0f, 0.5f);
    run(steady, 3.0f);
    EXPECT_EQ(steady.particles().size(), 8u);

    // The cap holds however much is asked for.
    ParticleSystem& capped = addSystem(game, true, true, 100, 1000.0f, 5.0f);
    capped.maxParticles = 50;
    capped.Clear();
    run(capped, 1.0f);
    EXPECT_EQ(capped.particles().size(), 50u);
}

TEST(Particles, PlayStopAndTheEndOfAOneShot) {
    Game game(bare());
    ParticleSystem& shot = addSystem(game, false, false, 6, 0.0f, 0.5f);
    EXPECT_FALSE(shot.isPlaying());
    EXPECT_TRUE(shot.particles().empty());
    shot.Play();
    EXPECT_TRUE(shot.isPlaying());
    EXPECT_EQ(shot.particles().size(), 6u);
    shot.Play();  // playing already: no second burst
    EXPECT_EQ(shot.particles().size(), 6u);
    run(shot, 0.375f);
    EXPECT_TRUE(shot.isPlaying());
    run(shot, 0.75f);  // the cycle is over and the last particle has died
    EXPECT_FALSE(shot.isPlaying());
    EXPECT_TRUE(shot.particles().empty());
    shot.Play();  // and it plays again
    EXPECT_EQ(shot.particles().size(), 6u);

    ParticleSystem& fountain = addSystem(game, true, true, 0, 8.0f, 4.0f);
    run(fountain, 1.0f);
    fountain.Stop();
    EXPECT_FALSE(fountain.isPlaying());
    const auto out = fountain.particles().size();
    EXPECT_EQ(out, 8u);
    run(fountain, 1.0f);
    EXPECT_EQ(fountain.particles().size(), out);  // no more come, the ones out live on
    fountain.Emit(3);
    EXPECT_EQ(fountain.particles().size(), out + 3);

    // Deactivating the emitter takes its particles away; reactivating plays it again.
    fountain.gameObject().setActive(false);
    EXPECT_TRUE(fountain.particles().empty());
    EXPECT_EQ(RenderScene::of(game).particleSystems().size(), 1u);
    fountain.gameObject().setActive(true);
    EXPECT_TRUE(fountain.isPlaying());

    // The frame loop moves the particles after every Update, through the registry's operations too.
    const TypeInfo& type = typeOf<ParticleSystem>();
    type.operation("Stop")->call(shot, {});
    EXPECT_FALSE(shot.isPlaying());
}

TEST(Particles, ShapesGravityAndRepeatableRuns) {
    auto positions = [](std::uint64_t seed) {
        Game game(bare(seed));
        game.project().gravity = {0.0f, -10.0f, 0.0f};
        GameObject& o = game.world().createObject("Emitter");
        o.transform().setPosition({0, 5, 0});
        o.setActive(false);
        auto& ps = o.addComponent<ParticleSystem>();
        ps.rate = 30.0f;
        ps.angle = 20.0f;
        ps.radius = 0.0f;
        ps.startSpeed = 4.0f;
        ps.lifetime = 10.0f;
        ps.gravity = 1.0f;
        o.setActive(true);
        for (int i = 0; i < 30; ++i) game.frame();
        std::vector<glm::vec3> out;
        for (const Particle& p : ps.particles()) out.push_back(p.position);
        // Cone particles leave upwards within the cone's angle; gravity bends them down.
        for (const Particle& p : ps.particles()) {
            const glm::vec3 d = p.position - glm::vec3(0, 5, 0);
            const float horizontal = std::hypot(d.x, d.z);
            const float up = p.velocity.y + 10.0f * p.age;  // vertical speed at birth
            EXPECT_LE(horizontal, std::tan(glm::radians(20.0f)) * up * p.age * 1.25f + 1e-3f);
            EXPECT_LE(p.velocity.y, up);
        }
        return out;
    };
    const auto a = positions(3), b = positions(3), c = positions(4);
    ASSERT_EQ(a.size(), 15u);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);

    Game game(bare());
    GameObject& o = game.world().createObject("Puff");
    o.transform().setPosition({2, 0, 0});
    o.setActive(false);
    auto& ps = o.addComponent<ParticleSystem>();
    ps.shape = ParticleShape::Sphere;
    ps.radius = 1.0f;
    ps.burstCount = 200;
    ps.startSpeed = 1.0f;
    ps.rate = 0.0f;
    ps.colorOverLife = {Color(1, 1, 1, 1), Color(1, 0, 0, 0)};
    o.setActive(true);
    ASSERT_EQ(ps.particles().size(), 200u);
    glm::vec3 mean(0.0f);
    for (const Particle& p : ps.particles()) {
        EXPECT_LE(glm::length(p.position - glm::vec3(2, 0, 0)), 1.0f + 1e-4f);
        mean += p.velocity / 200.0f;
    }
    EXPECT_LT(glm::length(mean), 0.25f);  // directions all around, not in one side
    EXPECT_EQ(ps.colorAt(0.5f), Color(1, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(ps.colorAt(1.0f), Color(1, 0, 0, 0));
}

}  // namespace
}  // namespace ts
