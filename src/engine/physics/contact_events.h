#pragma once
// Trigger and collision events. After each step the touching pairs of colliders are read from Bullet's
// contact manifolds, compared with the pairs of the step before (enter, stay, exit) and delivered in
// creation order. Pairs are kept by handle: a collider that leaves drops its pairs without an exit.
// What a level at rest costs is kept to its listeners: while the touching pairs are those of the step
// before, their list, order and events are kept as they were, and a pair's contacts and velocities
// are read only when somebody is told of it.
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

    // `quiet`: nothing in Bullet moved or changed in the step (see PhysicsWorld::fixedStep).
    void collect(btCollisionDispatcher& dispatcher, bool quiet);
    void dispatch();
    void dropPairsOf(std::uint32_t colliderSerial);
    // Bullet is about to change (a hook took a collider away, or a query synced): what the step's
    // pairs read from its manifolds and bodies is read now, while it is as the step left it.
    void beforeEdit();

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
        std::uint32_t foundBegin = 0, foundEnd = 0;  // its manifolds in found_
        std::uint64_t filledAt = 0;  // the reading its contacts and velocities come from (see fill)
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
    // Reads the pair's contacts and both sides' velocities, once per reading.
    void fill(Pair& pair);
    // The events of this step are a stay for every kept pair.
    void allStay();
    void readLoud(std::uint64_t componentsAdded);
    void deliver(Phase phase, Pair& pair, bool toA);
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
    std::vector<std::uint32_t> loud_;  // the events of pairs where somebody listens, in order
    bool steady_ = false;              // events_ is a stay for each pair of previous_, gone_ is empty
    std::uint64_t reading_ = 1;        // counts the readings of the manifolds (see fill)
    std::uint64_t editsAtCollect_ = ~std::uint64_t(0);
    bool dispatching_ = false;
    bool frozen_ = false;  // every pair of this step is read already
    Collision scratch_;
    // Components added since the step's pairs were read may listen where none did.
    std::uint64_t componentsAtCollect_ = 0;
};

}  // namespace ts
