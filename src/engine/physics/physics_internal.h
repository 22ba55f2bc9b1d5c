#pragma once
// The physics world's records of the bodies and colliders it mirrors into Bullet. Every Bullet object
// points (through its user pointer) at a BulletOwner inside one of these records, never at a component,
// so that nothing in Bullet dangles when a component goes.
#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/handle.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision_shapes.h"
#include "engine/physics/rigidbody.h"

namespace ts {

class PhysicsWorld;
struct BodyActor;
struct ColliderProxy;

enum class MotionKind : std::uint8_t { Static, Kinematic, Dynamic };

// What a Bullet collision object stands for: one static or following collider, or a body's compound
// of solid colliders.
struct BulletOwner {
    MotionKind kind = MotionKind::Static;
    bool trigger = false;
    std::uint32_t layers = 0;         // the layers of its colliders
    std::uint32_t collidesWith = 0;   // the layers any of them collides with
    BodyActor* body = nullptr;        // the body it moves with (for a compound or a follower)
    ColliderProxy* single = nullptr;  // the one collider of a standalone object
};

// A collider's creation order: its object's, then its own among the colliders.
struct OrderKey {
    std::uint64_t object = 0;
    std::uint32_t serial = 0;
    auto operator<=>(const OrderKey&) const = default;
};

struct ColliderProxy {
    enum class Role : std::uint8_t {
        None,      // not in Bullet (not built yet, or its pose cannot be used)
        Compound,  // a child of its body's compound shape
        Follower,  // its own object, moved along with its body (triggers, triangle meshes)
        Static,    // its own object, fixed where its transform is
    };

    PhysicsWorld* world = nullptr;
    Collider* collider = nullptr;  // null once the collider has left
    Ref<Collider> ref;
    OrderKey order;
    std::uint64_t registration = 0;  // its place in the world's list of colliders
    BodyActor* body = nullptr;       // the body it belongs to as of the last sync

    // What was built, compared with the scene at every sync. `raw` is the collider's description as
    // last read (before it was made sound), so that an unchanged collider costs one comparison.
    ShapeDesc raw;
    bool rawRead = false;
    bool rawHull = false;  // a triangle mesh read as its hull (it moved with a dynamic body)
    ShapeDesc desc;
    glm::vec3 scale{1.0f};
    int layer = 0;
    std::uint64_t seenStamp = 0;
    Pose local;  // in its body's frame, or in the world when static
    BuiltShape shape;
    std::unique_ptr<btCollisionObject> object;  // for a follower or a static collider
    BulletOwner owner;                          // for that object
    Role role = Role::None;
    int childIndex = -1;
    bool dirty = true;       // the role must be built again (and the shape, when shapeStale)
    bool shapeStale = true;  // the built shape no longer matches the collider's kind, size or scale
    bool warnedConcave = false;
    // Whether its receivers listen to contact hooks, as of a count of added components and a body.
    mutable bool listens = false;
    mutable std::uint64_t listensAt = ~std::uint64_t(0);
    mutable Ref<Rigidbody> listensBody;

    bool alive() const { return collider != nullptr; }
    bool trigger() const { return desc.trigger; }
};

// The settings of a body that the Bullet body is built from.
struct BodySettings {
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    float friction = 0.5f;
    float rollingFriction = 0.0f;
    bool continuousCollision = false;
    bool operator==(const BodySettings&) const = default;
};

struct BodyActor {
    Rigidbody* rb = nullptr;  // null once the body has left
    Ref<Rigidbody> ref;
    std::uint64_t order = 0;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderProxy*> children;  // in compound child order
    std::vector<ColliderProxy*> followers;
    std::vector<ColliderProxy*> members;  // gathered while the body is rebuilt
    std::vector<ColliderProxy*> attached;  // every collider that belongs to it as of the last sync
    BulletOwner owner;
    glm::vec3 com{0.0f};  // centre of mass in the body's frame
    BodySettings built;
    BodySettings raw;  // the component's settings as last read, before they were made sound
    std::uint64_t seenStamp = 0;
    btTransform written;           // the pose last written back to the transform
    glm::vec3 stepVelocity{0.0f};  // linear velocity as the step began
    bool inWorld = false;
    bool dirty = true;
    bool partsMoved = false;  // a compound part was moved in place: its box changes
    bool followersMoved = false;  // a follower moved in the body's frame: placed at the next sync
    bool stirred = false;         // the step's preparation changed its Bullet body: written back

    bool alive() const { return rb != nullptr; }
    MotionKind kind() const { return built.isKinematic ? MotionKind::Kinematic : MotionKind::Dynamic; }
    // The object's pose (not the centre of mass) as Bullet has it.
    Pose objectPose() const {
        Pose p = Pose::fromBt(body->getWorldTransform());
        p.position -= p.rotation * com;
        return p;
    }
};

}  // namespace ts
