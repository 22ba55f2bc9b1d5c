/*
 * Keeps the game code's side of a simulated body: velocity, force, torque and sleep calls only
 * store values in the component, without touching the Bullet body. PhysicsWorld::applyPending
 * takes the stored requests over at the next fixed step and clears them, and writeBody then
 * overwrites velocity, spin and sleep state with the outcome. Enabling and disabling the component
 * registers it with the physics world and takes it out again. A codec turns constraint flags into
 * JSON names and back.
 */
#include "engine/physics/rigidbody.h"

#include <array>
#include <string>

#include "engine/core/game.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"

namespace ts {

namespace {
struct ConstraintName {
    const char* name;
    RigidbodyConstraints flags;
};
// Single axes first: they are what a value is written back as.
constexpr std::array<ConstraintName, 10> kConstraintNames = {{
    {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
    {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
    {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
    {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
    {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
    {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
    {"FreezePosition", RigidbodyConstraints::FreezePosition},
    {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
    {"FreezeAll", RigidbodyConstraints::FreezeAll},
    {"None", RigidbodyConstraints::None},
}};

// Matches the exact spelling, case included. A value that is not a string ends in the same error
// as an unknown name, so a number inside an array is refused although a lone one is a valid mask.
RigidbodyConstraints constraintByName(const nlohmann::json& j) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        for (const ConstraintName& n : kConstraintNames)
            if (s == n.name) return n.flags;
    }
    std::string list;
    for (const ConstraintName& n : kConstraintNames) list += std::string(list.empty() ? "" : ", ") + n.name;
    throw FieldError("expected constraint names (" + list + ") or a bit mask, got " + codec::describeJson(j));
}
}  // namespace

// Assigns v only once the whole value has been read, so a throw leaves it as it was.
void FieldCodec<RigidbodyConstraints>::read(RigidbodyConstraints& v, const nlohmann::json& j, ReadContext&) {
    if (j.is_number_integer()) {
        const auto bits = j.get<long long>();
        if (bits < 0 || bits > static_cast<long long>(RigidbodyConstraints::FreezeAll))
            throw FieldError("constraint bit mask must be 0..63, got " + j.dump());
        v = static_cast<RigidbodyConstraints>(bits);
        return;
    }
    if (j.is_array()) {
        RigidbodyConstraints all = RigidbodyConstraints::None;
        for (const auto& e : j) all = all | constraintByName(e);
        v = all;
        return;
    }
    v = constraintByName(j);
}

nlohmann::json FieldCodec<RigidbodyConstraints>::write(const RigidbodyConstraints& v) {
    nlohmann::json out = nlohmann::json::array();
    // Relies on the first six rows of kConstraintNames being the single axes. With no flag set the
    // array stays empty, which read turns back into None.
    for (std::size_t i = 0; i < 6; ++i)
        if (has(v, kConstraintNames[i].flags)) out.push_back(kConstraintNames[i].name);
    return out;
}

void Rigidbody::describe(TypeBuilder<Rigidbody>& t) {
    t.field("mass", &Rigidbody::mass, "kilograms, kept within 0.001 to 1e6")
        .field("drag", &Rigidbody::drag, "each step the velocity shrinks by the factor (1 - drag x step)")
        .field("angularDrag", &Rigidbody::angularDrag, "the same slowing for the spin")
        .field("useGravity", &Rigidbody::useGravity, "the project's gravity pulls the body")
        .field("isKinematic", &Rigidbody::isKinematic,
               "the body follows its transform and pushes dynamic bodies instead of being simulated")
        .field("constraints", &Rigidbody::constraints,
               "axes it may not move along or turn about, in world space (\"FreezePositionY\", \"FreezeAll\")")
        .field("friction", &Rigidbody::friction,
               "sliding friction, 0 (ice) to 1 (rubber); a contact takes the product of both sides' (a "
               "collider without a body counts 0.5)")
        .field("rollingFriction", &Rigidbody::rollingFriction,
               "slows a rolling ball or wheel on any surface; 0 rolls on for ever, 0.02 to 0.1 suits a ball")
        .field("continuousCollision", &Rigidbody::continuousCollision,
               "sweep the body through each step so that it cannot pass through a thin wall at speed "
               "(for small fast bodies such as balls)")
        .state("velocity", &Rigidbody::velocity_, "world-space velocity as of the last step (or as last set)")
        .state("angularVelocity", &Rigidbody::angularVelocity_,
               "world-space spin in radians per second as of the last step")
        .state("sleeping", &Rigidbody::sleeping_, "the physics world has put the body to rest");
    t.op("WakeUp", &Rigidbody::wakeUp).op("Sleep", &Rigidbody::sleep);
}

Rigidbody::~Rigidbody() {
    // Normally gone through OnDisable; never leave the physics world pointing at freed memory.
    if (actor_) actor_->rb = nullptr;
}

// add returns at once while actor_ is set, and remove once it is null, so OnDestroy after
// OnDisable has no effect.
void Rigidbody::OnEnable() { PhysicsWorld::of(game()).add(*this); }
void Rigidbody::OnDisable() { PhysicsWorld::of(game()).remove(*this); }
void Rigidbody::OnDestroy() { PhysicsWorld::of(game()).remove(*this); }

// applyPending compares this with the velocity last written back, so setting an equal value does
// not wake the body; pending impulses are added on top.
void Rigidbody::setVelocity(const glm::vec3& v) { velocity_ = v; }
void Rigidbody::setAngularVelocity(const glm::vec3& w) { angularVelocity_ = w; }

// Each mode has its own sum, spent whole in the next step. With mass 2 and step 0.02, a vector of
// length 10 changes the velocity by 0.1 as Force, 0.2 as Acceleration, 5 as Impulse and 10 as
// VelocityChange.
void Rigidbody::addForce(const glm::vec3& f, ForceMode mode) {
    anyPending_ = true;
    switch (mode) {
        case ForceMode::Force: pendingForce_ += f; break;
        case ForceMode::Acceleration: pendingAcceleration_ += f; break;
        case ForceMode::Impulse: pendingImpulse_ += f; break;
        case ForceMode::VelocityChange: pendingVelocityChange_ += f; break;
    }
}

// Force and Impulse act through the body's inertia; Acceleration (times the step) and
// VelocityChange add to the spin directly.
void Rigidbody::addTorque(const glm::vec3& torque, ForceMode mode) {
    anyPending_ = true;
    switch (mode) {
        case ForceMode::Force: pendingTorque_ += torque; break;
        case ForceMode::Acceleration: pendingAngularAcceleration_ += torque; break;
        case ForceMode::Impulse: pendingAngularImpulse_ += torque; break;
        case ForceMode::VelocityChange: pendingAngularVelocityChange_ += torque; break;
    }
}

void Rigidbody::wakeUp() {
    sleepRequest_ = SleepRequest::Wake;
    sleeping_ = false;
}

// The later of sleep and wakeUp before a step wins. applyPending handles sleep after the forces,
// so it also cancels those added for the same step.
void Rigidbody::sleep() { sleepRequest_ = SleepRequest::Sleep; }

TS_COMPONENT(Rigidbody)

}  // namespace ts
