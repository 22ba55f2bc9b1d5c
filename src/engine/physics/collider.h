#pragma once
// Colliders give an object its solid shape (or, as triggers, a zone that reports what enters it).
// A collider belongs to the nearest body at or above its object; with no body above it, it is static.
// Settings may change at any time: the physics world sees the change at its next step.
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/codecs.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/physics/physics_types.h"

namespace ts {

class Rigidbody;
struct ColliderProxy;

enum class CapsuleDirection { X, Y, Z };
TS_ENUM_NAMES(CapsuleDirection, "X", "Y", "Z")

// The primitive meshes a mesh collider is made from. Sizes match the render primitives: box 1 x 1 x 1,
// sphere diameter 1, cylinder and capsule diameter 1 and height 2, cone base diameter 1 and height 1,
// torus outer diameter 1 with a tube of diameter 0.25 in XZ, plane 10 x 10 in XZ; all centred.
enum class ColliderMesh { Box, Sphere, Cylinder, Capsule, Cone, Plane, Torus };
TS_ENUM_NAMES(ColliderMesh, "Box", "Sphere", "Cylinder", "Capsule", "Cone", "Plane", "Torus")

// Everything about a collider's shape that the physics world builds from, in the collider's own
// (unscaled) space. Compared every step to notice edits.
struct ShapeDesc {
    enum class Kind : std::uint8_t { Box, Sphere, Capsule, ConvexMesh, TriangleMesh };
    Kind kind = Kind::Box;
    bool trigger = false;
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};  // box: edge lengths; sphere: (radius, -, -); capsule: (radius, height, -)
    int axis = 1;          // capsule direction
    ColliderMesh mesh = ColliderMesh::Box;
    bool operator==(const ShapeDesc&) const = default;
};

class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger = false;
    glm::vec3 center{0.0f};  // in the object's own space, so it scales with the object

    // The body this collider moves with: the nearest enabled Rigidbody on its object or above.
    Rigidbody* attachedRigidbody() const;
    // The collider's box in world space, from its shape, centre and the object's transform.
    Aabb bounds() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    virtual ShapeDesc shapeDesc() const = 0;

    // Engine-internal.
    ColliderProxy* proxy() const { return proxy_; }
    std::uint32_t serial() const { return serial_; }
    std::uint32_t epoch() const { return epoch_; }

protected:
    template <class T>
    static void describeCommon(TypeBuilder<T>& t) {
        t.field("isTrigger", static_cast<bool T::*>(&Collider::isTrigger),
                "a zone that reports what enters, stays and leaves instead of a solid shape")
            .field("center", static_cast<glm::vec3 T::*>(&Collider::center),
                   "the shape's centre in the object's own space (it scales with the object)");
    }
    ShapeDesc baseDesc(ShapeDesc::Kind kind) const;

private:
    friend class PhysicsWorld;

    ColliderProxy* proxy_ = nullptr;
    std::uint32_t serial_ = 0;  // creation order among colliders, fixed at the first enable
    std::uint32_t epoch_ = 0;   // counts registrations, so an event of an earlier one is not delivered
};

class BoxCollider : public Collider {
public:
    glm::vec3 size{1.0f};
    static void describe(TypeBuilder<BoxCollider>& t);
    ShapeDesc shapeDesc() const override;
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;  // scaled by the largest of the object's scales
    static void describe(TypeBuilder<SphereCollider>& t);
    ShapeDesc shapeDesc() const override;
};

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;  // end to end, round ends included
    CapsuleDirection direction = CapsuleDirection::Y;
    static void describe(TypeBuilder<CapsuleCollider>& t);
    ShapeDesc shapeDesc() const override;
};

// A collider made from a primitive mesh: its convex hull, or the triangles themselves. Triangle
// meshes suit static and kinematic objects; on a dynamic body the hull is used instead (with a warning).
class MeshCollider : public Collider {
public:
    ColliderMesh mesh = ColliderMesh::Box;
    bool convex = false;
    static void describe(TypeBuilder<MeshCollider>& t);
    ShapeDesc shapeDesc() const override;
};

}  // namespace ts
