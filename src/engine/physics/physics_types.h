#pragma once
// Values that physics hands to game code: contacts, collisions, ray hits, boxes and the small
// enumerations of forces and queries. Everything that names an object or a component holds a handle,
// so a value kept past the object's destruction reads as none instead of dangling.
#include <cstdint>
#include <limits>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/handle.h"

namespace ts {

class Collider;
class GameObject;
class Rigidbody;

// How addForce reads its vector.
enum class ForceMode {
    Force,           // a force over the next step: velocity change = F x step / mass
    Acceleration,    // as Force, without the mass: velocity change = F x step
    Impulse,         // velocity change = F / mass
    VelocityChange,  // velocity change = F
};

// Whether a query hits trigger colliders.
enum class QueryTriggers {
    UseProjectDefault,  // project.json "physics": {"queriesHitTriggers": ...}, false unless set
    Ignore,
    Collide,
};

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The layer that pointer rays never hit.
inline constexpr int kIgnoreRaycastLayer = 2;

// An axis-aligned box in world space.
struct Aabb {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    glm::vec3 center() const { return (min + max) * 0.5f; }
    glm::vec3 size() const { return max - min; }
    glm::vec3 extents() const { return (max - min) * 0.5f; }
    bool contains(const glm::vec3& p) const {
        return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
    }
    bool intersects(const Aabb& o) const {
        return min.x <= o.max.x && min.y <= o.max.y && min.z <= o.max.z && o.min.x <= max.x &&
               o.min.y <= max.y && o.min.z <= max.z;
    }
};

struct ContactPoint {
    glm::vec3 point{0.0f};
    // Points away from the other collider, towards the collider that receives the event.
    glm::vec3 normal{0.0f};
    // Distance between the surfaces; negative while they overlap.
    float separation = 0.0f;
    Ref<Collider> thisCollider;
    Ref<Collider> otherCollider;
};

// What a collision hook receives: the other side of the pair.
struct Collision {
    Ref<Collider> collider;              // the other collider
    Ref<GameObject> gameObject;          // the other collider's object
    Ref<Rigidbody> rigidbody;            // the body the other collider belongs to; none for a static collider
    Ref<Collider> thisCollider;          // the receiving side's own collider
    std::vector<ContactPoint> contacts;  // empty on exit
    // The other body's velocity minus this one's, as they met in the step.
    glm::vec3 relativeVelocity{0.0f};
};

struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // the surface normal at the point, facing the ray's origin side
    float distance = 0.0f;
    Ref<Collider> collider;
    Ref<GameObject> gameObject;  // the collider's object
    Ref<Rigidbody> rigidbody;    // none for a static collider
};

}  // namespace ts
