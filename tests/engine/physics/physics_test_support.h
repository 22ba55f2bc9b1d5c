/*
 * Builds scenes in a fixture-owned game and turns the hooks its components receive into lines of
 * text that a test can compare. Recorders added through the fixture share one log and one step
 * counter, so lines from different objects stand in the order the hooks ran. Stepping raises the
 * counter before it runs the frame, and hooks called during that frame are stamped with the new
 * number.
 */
#pragma once
// A small scene kit for physics tests: a game without project data, objects with colliders and bodies,
// and a component that writes every physics and pointer hook it receives into a log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game.h"
#include "engine/core/registry.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace ts::test {

// Writes "<step> <object> <hook> <other object>" for every hook it receives.
class PhysicsHookRecorder : public Component {
public:
    // Not owned. While it is null no lines are written, but collisions are still collected.
    std::vector<std::string>* log = nullptr;
    // Points at the live counter, so each line takes the number current when its hook runs; null
    // writes 0.
    const int* step = nullptr;
    std::vector<Collision> collisions;  // every collision it was given, kept past the call

    static void describe(TypeBuilder<PhysicsHookRecorder>&) {}

    void OnTriggerEnter(Collider& other) override { note("TriggerEnter", other.gameObject().name()); }
    void OnTriggerStay(Collider& other) override { note("TriggerStay", other.gameObject().name()); }
    void OnTriggerExit(Collider& other) override { note("TriggerExit", other.gameObject().name()); }
    void OnCollisionEnter(const Collision& c) override { noteCollision("CollisionEnter", c); }
    void OnCollisionStay(const Collision& c) override { noteCollision("CollisionStay", c); }
    void OnCollisionExit(const Collision& c) override { noteCollision("CollisionExit", c); }
    void OnPointerEnter() override { note("PointerEnter", ""); }
    void OnPointerOver() override { note("PointerOver", ""); }
    void OnPointerExit() override { note("PointerExit", ""); }
    void OnPointerDown() override { note("PointerDown", ""); }
    void OnPointerDrag() override { note("PointerDrag", ""); }
    void OnPointerUp() override { note("PointerUp", ""); }

private:
    void noteCollision(const char* hook, const Collision& c) {
        collisions.push_back(c);
        // A collision may come without an object, which is logged as "(none)".
        note(hook, c.gameObject ? c.gameObject->name() : std::string("(none)"));
    }
    void note(const char* hook, const std::string& other) {
        if (!log) return;
        std::string line = std::to_string(step ? *step : 0) + " " + gameObject().name() + " " + hook;
        // Pointer hooks pass an empty name, so their line ends at the hook with no trailing space:
        // "3 Cube PointerEnter", against "3 Cube TriggerEnter Zone".
        if (!other.empty()) line += " " + other;
        log->push_back(std::move(line));
    }
};

inline GameOptions bareProject() {
    GameOptions o;
    o.loadProject = false;
    return o;
}

class PhysicsScene : public ::testing::Test {
public:
    Game game{bareProject()};
    std::vector<std::string> log;
    int stepIndex = 0;

    PhysicsWorld& physics() { return PhysicsWorld::of(game); }
    World& world() { return game.world(); }

    GameObject& object(const std::string& name, glm::vec3 position = glm::vec3(0.0f),
                       GameObject* parent = nullptr) {
        GameObject& o = world().createObject(name, parent ? &parent->transform() : nullptr);
        // Local to the parent: {3, 0, 0} under a parent at {0, 0, 5}, unturned and unscaled, lies
        // at {3, 0, 5}.
        o.transform().setLocalPosition(position);
        return o;
    }
    BoxCollider& box(GameObject& o, glm::vec3 size = glm::vec3(1.0f), bool trigger = false) {
        auto& c = o.addComponent<BoxCollider>();
        c.size = size;
        c.isTrigger = trigger;
        return c;
    }
    // Gravity is off unless asked for, so a test about falling or resting must pass true as the
    // third argument.
    Rigidbody& body(GameObject& o, bool kinematic = false, bool gravity = false) {
        auto& rb = o.addComponent<Rigidbody>();
        rb.isKinematic = kinematic;
        rb.useGravity = gravity;
        return rb;
    }
    PhysicsHookRecorder& record(GameObject& o) {
        auto& r = o.addComponent<PhysicsHookRecorder>();
        r.log = &log;
        r.step = &stepIndex;
        return r;
    }
    // One frame of exactly one physics step.
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            // Counted first, so the first step's hooks are stamped 1; calling game.frame directly
            // leaves the number unchanged.
            ++stepIndex;
            game.frame(game.project().fixedStep);
        }
    }
};

}  // namespace ts::test
