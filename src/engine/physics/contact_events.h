#pragma once
// Trigger and collision events. After each step the touching pairs of colliders are read from Bullet's
// contact manifolds, compared with the pairs of the step before (enter, stay, exit) and delivered in
// creation order. Pairs are kept by handle: a collider that leaves drops its pairs without an exit.
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"

class btCollisionDispatcher;
class btPersistentManifold;

namespace ts {

class PhysicsWorld::Events {
public:
    explicit Events(PhysicsWorld& world) : world_(&world) {}

    void collect(btCollisionDispatcher& dispatcher);
    void dispatch();
    void dropPairsOf(std::uint32_t colliderSerial);

private:
    enum class Phase : std::uint8_t { Enter, Stay, Exit };
    struct Side {
        Ref<Collider> collider;
        std::uint32_t epoch = 0;
        Ref<Rigidbody> body;
        glm::vec3 velocity{0.0f};
        bool listens = false;  // a component of its receivers has a trigger or collision hook
    };
    struct Pair {
        OrderKey a, b;  // a comes first in creation order
        bool trigger = false;
        Side sideA, sideB;
        std::uint32_t contactsBegin = 0, contactsCount = 0;
        bool sameAs(const Pair& o) const { return a == o.a && b == o.b && trigger == o.trigger; }
        bool before(const Pair& o) const {
            if (a != o.a) return a < o.a;
            if (b != o.b) return b < o.b;
            return trigger < o.trigger;
        }
    };
    // A touching manifold, kept small: the list is sorted every step.
    struct Found {
        OrderKey keyA, keyB;
        const ColliderProxy* a;  // first in creation order
        const ColliderProxy* b;
        const btPersistentManifold* manifold;
        int index;  // the manifold's place in Bullet's list, to keep the sort total
        bool trigger;
        bool manifoldSwapped;  // the manifold's first body is side b
        bool operator==(const Found&) const = default;
    };
    struct Contact {
        glm::vec3 point{0.0f};
        glm::vec3 normalForA{0.0f};  // away from b, towards a
        float separation = 0.0f;
    };
    // An enter or stay names a pair of this step (in previous_ once the step's pairs are kept), an
    // exit one of gone_.
    struct Event {
        Phase phase;
        std::uint32_t index;
    };

    Side sideOf(const ColliderProxy& p, std::uint64_t componentsAdded) const;
    void deliver(Phase phase, const Pair& pair, bool toA);
    // Whether a component has none of these hooks (the engine's own physics components among them).
    static bool isSilent(const Component& c);
    static bool listening(const Side& side);

    PhysicsWorld* world_;
    std::vector<Found> found_;  // sorted
    // The touching manifolds as Bullet listed them, this step and the last: while they are the same,
    // as in a level at rest, the sorted list of the last step still holds.
    std::vector<Found> listed_, lastListed_;
    std::vector<Pair> previous_, current_, gone_;
    // Colliders that left since the last step: their pairs go without an exit at the next one.
    std::unordered_set<std::uint32_t> dropped_;
    std::vector<Contact> contacts_;
    std::vector<Event> events_;
    Collision scratch_;
    // Components added since the step's pairs were read may listen where none did.
    std::uint64_t componentsAtCollect_ = 0;
};

}  // namespace ts
