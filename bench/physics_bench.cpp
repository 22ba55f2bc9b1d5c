// 500 dynamic bodies falling onto a floor through 200 trigger zones, stepped through the engine
// (transform mirroring, write-back, trigger and collision events) and, in the same run, the same bodies
// in bare Bullet with the same settings. Each iteration builds the scene (untimed) and times 150 steps.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/game.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace {

constexpr int kBodies = 500;
constexpr int kTriggers = 200;
constexpr int kSteps = 150;
constexpr float kStep = 0.02f;

// Where things are, shared by both runs so that they simulate the same scene.
struct Layout {
    struct Body {
        glm::vec3 position;
        bool sphere;
    };
    std::vector<Body> bodies;
    std::vector<glm::vec3> triggers;

    Layout() {
        for (int i = 0; i < kBodies; ++i) {
            const int x = i % 10, z = (i / 10) % 10, y = i / 100;
            bodies.push_back(
                {{x * 1.6f - 7.2f + 0.1f * static_cast<float>(y), 2.0f + y * 1.6f, z * 1.6f - 7.2f},
                 i % 3 == 0});
        }
        for (int i = 0; i < kTriggers; ++i) {
            const int x = i % 20, z = i / 20;
            triggers.push_back({x * 1.0f - 9.5f, 1.0f, z * 2.0f - 9.0f});
        }
    }
};

// Counts trigger entries, so that the engine delivers events to a component that listens.
struct EnterCounter : ts::Component {
    int entered = 0;
    static void describe(ts::TypeBuilder<EnterCounter>&) {}
    void OnTriggerEnter(ts::Collider&) override { ++entered; }
};
TS_COMPONENT(EnterCounter)

ts::GameOptions benchOptions() {
    ts::GameOptions o;
    o.loadProject = false;
    return o;
}

void buildEngineScene(ts::Game& game, const Layout& layout) {
    ts::World& world = game.world();
    ts::GameObject& floor = world.createObject("Floor");
    floor.transform().setPosition({0, -0.5f, 0});
    floor.addComponent<ts::BoxCollider>().size = {60, 1, 60};
    for (const glm::vec3& p : layout.triggers) {
        ts::GameObject& zone = world.createObject("Zone");
        zone.transform().setPosition(p);
        auto& c = zone.addComponent<ts::BoxCollider>();
        c.size = {0.8f, 2.0f, 1.6f};
        c.isTrigger = true;
        zone.addComponent<EnterCounter>();
    }
    for (const Layout::Body& b : layout.bodies) {
        ts::GameObject& o = world.createObject("Body");
        o.transform().setPosition(b.position);
        if (b.sphere)
            o.addComponent<ts::SphereCollider>();
        else
            o.addComponent<ts::BoxCollider>();
        o.addComponent<ts::Rigidbody>();
    }
}

void BM_EngineStep(benchmark::State& state) {
    const Layout layout;
    for (auto _ : state) {
        state.PauseTiming();
        auto game = std::make_unique<ts::Game>(benchOptions());
        buildEngineScene(*game, layout);
        game->frame(kStep);  // the first step builds every body
        state.ResumeTiming();
        for (int i = 0; i < kSteps; ++i) game->frame(kStep);
        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
    }
    state.counters["us_per_step"] =
        benchmark::Counter(static_cast<double>(kSteps) * 1e-6,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EngineStep)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The same scene in bare Bullet: plain shapes, the engine's damping and sleep thresholds, no events.
struct BareScene {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape floorShape{btVector3(30, 0.5f, 30)};
    btBoxShape zoneShape{btVector3(0.4f, 1.0f, 0.8f)};
    btBoxShape boxShape{btVector3(0.5f, 0.5f, 0.5f)};
    btSphereShape sphereShape{0.5f};
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    explicit BareScene(const Layout& layout) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        auto addStatic = [&](btCollisionShape* shape, const glm::vec3& p, bool trigger) {
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(shape);
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                 (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
            world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            o->setActivationState(ISLAND_SLEEPING);
            statics.push_back(std::move(o));
        };
        addStatic(&floorShape, {0, -0.5f, 0}, false);
        for (const glm::vec3& p : layout.triggers) addStatic(&zoneShape, p, true);
        const float angularDamping = 1.0f - std::pow(1.0f - 0.05f * kStep, 1.0f / kStep);
        for (const Layout::Body& b : layout.bodies) {
            btCollisionShape* shape = b.sphere ? static_cast<btCollisionShape*>(&sphereShape) : &boxShape;
            btVector3 inertia;
            shape->calculateLocalInertia(1.0f, inertia);
            auto body = std::make_unique<btRigidBody>(
                btRigidBody::btRigidBodyConstructionInfo(1.0f, nullptr, shape, inertia));
            body->setWorldTransform(btTransform(btQuaternion::getIdentity(),
                                                btVector3(b.position.x, b.position.y, b.position.z)));
            body->setDamping(0.0f, angularDamping);
            body->setSleepingThresholds(0.1f, 0.1f);
            world.addRigidBody(body.get());
            bodies.push_back(std::move(body));
        }
    }
    ~BareScene() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
        for (auto& s : statics) world.removeCollisionObject(s.get());
    }
};

void BM_BareBulletStep(benchmark::State& state) {
    const Layout layout;
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<BareScene>(layout);
        scene->world.stepSimulation(kStep, 0, kStep);
        state.ResumeTiming();
        for (int i = 0; i < kSteps; ++i) scene->world.stepSimulation(kStep, 0, kStep);
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["us_per_step"] =
        benchmark::Counter(static_cast<double>(kSteps) * 1e-6,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BareBulletStep)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
