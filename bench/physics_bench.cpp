// 500 dynamic bodies falling through 200 trigger zones onto a floor carried by a kinematic island body,
// stepped through the engine (transform mirroring, write-back, trigger and collision events) and the
// same bodies in bare Bullet with the same settings, taking turns in one process. One case times 150
// steps of a built scene; the other also times building it (shapes, bodies, the first step).
#include <benchmark/benchmark.h>

#include <chrono>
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
    // The floor is the island: a kinematic body that carries everything, as in every level.
    ts::GameObject& island = world.createObject("World");
    island.addComponent<ts::Rigidbody>().isKinematic = true;
    ts::GameObject& floor = world.createObject("Floor", &island.transform());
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

// The same scene in bare Bullet: one shape per kind, the engine's damping and sleep thresholds, a
// kinematic island that rests, no events.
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
    std::unique_ptr<btRigidBody> island;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    explicit BareScene(const Layout& layout) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        island = std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(0.0f, nullptr, &floorShape, btVector3(0, 0, 0)));
        island->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        island->setCollisionFlags(island->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        world.addRigidBody(island.get());
        island->forceActivationState(ISLAND_SLEEPING);
        for (const glm::vec3& p : layout.triggers) {
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(&zoneShape);
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            o->setActivationState(ISLAND_SLEEPING);
            statics.push_back(std::move(o));
        }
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
        world.removeRigidBody(island.get());
    }
};

using Clock = std::chrono::steady_clock;
double millisSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Times one run of the engine: with `building`, the scene's construction and first step too.
double engineRun(const Layout& layout, bool building) {
    auto t0 = Clock::now();
    auto game = std::make_unique<ts::Game>(benchOptions());
    buildEngineScene(*game, layout);
    game->frame(kStep);  // the first step builds every body
    if (!building) t0 = Clock::now();
    for (int i = 0; i < kSteps; ++i) game->frame(kStep);
    const double ms = millisSince(t0);
    game.reset();
    return ms;
}

double bareRun(const Layout& layout, bool building) {
    auto t0 = Clock::now();
    auto scene = std::make_unique<BareScene>(layout);
    scene->world.stepSimulation(kStep, 0, kStep);
    if (!building) t0 = Clock::now();
    for (int i = 0; i < kSteps; ++i) scene->world.stepSimulation(kStep, 0, kStep);
    const double ms = millisSince(t0);
    scene.reset();
    return ms;
}

// The engine and bare Bullet take turns in one process (who goes first alternates), so that a busy
// machine slows both alike; the ratio is of the summed times.
void interleaved(benchmark::State& state, bool building) {
    const Layout layout;
    double engine = 0, bare = 0;
    long turn = 0;
    for (auto _ : state) {
        if (turn++ % 2 == 0) {
            engine += engineRun(layout, building);
            bare += bareRun(layout, building);
        } else {
            bare += bareRun(layout, building);
            engine += engineRun(layout, building);
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["engine_us_per_step"] = engine / n * 1000.0 / kSteps;
    state.counters["bare_us_per_step"] = bare / n * 1000.0 / kSteps;
    state.counters["engine_per_bare"] = bare > 0 ? engine / bare : 0.0;
}

void BM_EngineVsBareSteps(benchmark::State& state) { interleaved(state, false); }
BENCHMARK(BM_EngineVsBareSteps)->Unit(benchmark::kMillisecond)->Iterations(16);

// The same, with building the scene and its shapes counted.
void BM_EngineVsBareWithBuilding(benchmark::State& state) { interleaved(state, true); }
BENCHMARK(BM_EngineVsBareWithBuilding)->Unit(benchmark::kMillisecond)->Iterations(16);

}  // namespace
