#pragma once
// A rigid body: the object (with the colliders of its own and of its descendants that have no body
// of their own) moves as one solid. A dynamic body is simulated and writes its pose back to the
// transform after each step; a kinematic body follows its transform and pushes dynamic bodies.
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/codecs.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/physics/physics_types.h"

namespace ts {

struct BodyActor;

// Axes a body may not move along or turn about, in world space. Level data writes one name, a list of
// names ("FreezePositionY", "FreezeRotation", "FreezeAll", ...) or the bit mask as a number.
enum class RigidbodyConstraints : std::uint8_t {
    None = 0,
    FreezePositionX = 1 << 0,
    FreezePositionY = 1 << 1,
    FreezePositionZ = 1 << 2,
    FreezeRotationX = 1 << 3,
    FreezeRotationY = 1 << 4,
    FreezeRotationZ = 1 << 5,
    FreezePosition = (1 << 0) | (1 << 1) | (1 << 2),
    FreezeRotation = (1 << 3) | (1 << 4) | (1 << 5),
    FreezeAll = 0x3f,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::uint8_t>(a) & static_cast<std::uint8_t>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
    return static_cast<RigidbodyConstraints>(~static_cast<std::uint8_t>(a) & 0x3f);
}
constexpr bool has(RigidbodyConstraints set, RigidbodyConstraints flags) {
    return (static_cast<std::uint8_t>(set) & static_cast<std::uint8_t>(flags)) ==
           static_cast<std::uint8_t>(flags);
}

template <>
struct FieldCodec<RigidbodyConstraints> : SimpleCodec<RigidbodyConstraints> {
    static const char* typeName() { return "constraints"; }
    static void read(RigidbodyConstraints& v, const nlohmann::json& j, ReadContext&);
    static nlohmann::json write(const RigidbodyConstraints& v);
};

class Rigidbody final : public Component {
public:
    ~Rigidbody() override;

    float mass = 1.0f;          // kilograms; kept within [0.001, 1e6]
    float drag = 0.0f;          // each step the velocity shrinks by the factor (1 - drag x step)
    float angularDrag = 0.05f;  // the same for the spin
    bool useGravity = true;
    bool isKinematic = false;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    // The surface: sliding friction (0 ice .. 1 rubber; a contact takes the product of both sides'),
    // and rolling friction, which slows a rolling ball or wheel on any surface.
    float friction = 0.5f;
    float rollingFriction = 0.0f;
    // A small fast body (a ball) is swept through its step instead of moved in jumps, so that it cannot
    // pass through a thin wall at speed.
    bool continuousCollision = false;

    static void describe(TypeBuilder<Rigidbody>& t);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // World-space velocities, as of the last step (or as last set). A kinematic body reports the
    // velocity of the move its transform made in the last step.
    glm::vec3 velocity() const { return velocity_; }
    glm::vec3 angularVelocity() const { return angularVelocity_; }  // radians per second
    void setVelocity(const glm::vec3& v);
    void setAngularVelocity(const glm::vec3& w);

    // Forces and impulses act at the next step, through the body's centre of mass; frozen axes take
    // none of them.
    void addForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void addTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

    void wakeUp();
    void sleep();
    bool isSleeping() const { return sleeping_; }

    // Engine-internal: the physics world's record of this body while it is registered.
    BodyActor* actor() const { return actor_; }

private:
    friend class PhysicsWorld;

    BodyActor* actor_ = nullptr;
    glm::vec3 velocity_{0.0f};
    glm::vec3 angularVelocity_{0.0f};
    bool sleeping_ = false;
    // What the physics world last wrote into the mirrors above; a difference is a write from game
    // code or the automation driver, taken over at the next step.
    glm::vec3 syncedVelocity_{0.0f};
    glm::vec3 syncedAngularVelocity_{0.0f};
    // Accumulated until the next step, kept by mode so that the mass at the step decides.
    glm::vec3 pendingForce_{0.0f}, pendingAcceleration_{0.0f}, pendingImpulse_{0.0f},
        pendingVelocityChange_{0.0f};
    glm::vec3 pendingTorque_{0.0f}, pendingAngularAcceleration_{0.0f}, pendingAngularImpulse_{0.0f},
        pendingAngularVelocityChange_{0.0f};
    bool anyPending_ = false;  // a force or torque was added since the last step
    enum class SleepRequest : std::uint8_t { None, Wake, Sleep } sleepRequest_ = SleepRequest::None;
};

}  // namespace ts
