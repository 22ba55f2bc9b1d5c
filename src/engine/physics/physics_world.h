#pragma once
// The physics of one game run, on Bullet. Bodies and colliders register while they are active and
// enabled; each fixed step mirrors what changed in the scene into the simulation, advances it by
// exactly one step, writes dynamic bodies back to their transforms and reports trigger and collision
// events. It also answers ray casts and turns the pointer into pointer events on objects.
// docs/physics.md gives the rules that level authors and component writers rely on.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/camera.h"
#include "engine/core/codecs.h"
#include "engine/core/system.h"
#include "engine/physics/physics_types.h"

class btCollisionObject;
class btRigidBody;
class btVector3;

namespace ts {

class Collider;
class Game;
class Rigidbody;
struct BodyActor;
struct ColliderProxy;
struct BuiltShape;

class PhysicsWorld : public EngineSystem {
public:
    explicit PhysicsWorld(Game& game);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    static PhysicsWorld& of(Game& game);

    void beginFrame() override;
    void fixedStep(float step) override;
    void pointerEvents() override;

    // The nearest collider along the ray within maxDistance (infinity for no limit). Only colliders
    // that are active and enabled, on a layer of the mask, are hit; triggers as `triggers` says. A ray
    // that starts inside a collider does not hit that collider.
    std::optional<RaycastHit> raycast(const glm::vec3& origin, const glm::vec3& direction,
                                      float maxDistance = kInfinity, LayerMask mask = LayerMask::all(),
                                      QueryTriggers triggers = QueryTriggers::UseProjectDefault);
    std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance = kInfinity,
                                      LayerMask mask = LayerMask::all(),
                                      QueryTriggers triggers = QueryTriggers::UseProjectDefault) {
        return raycast(ray.origin, ray.direction, maxDistance, mask, triggers);
    }
    // Every collider along the ray, nearest first (one hit per collider).
    std::vector<RaycastHit> raycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                       float maxDistance = kInfinity, LayerMask mask = LayerMask::all(),
                                       QueryTriggers triggers = QueryTriggers::UseProjectDefault);
    // From the main camera through a screen point (pixels from the top left), up to the camera's far
    // plane. None without a main camera.
    std::optional<RaycastHit> raycastFromScreen(glm::vec2 pixel, LayerMask mask = LayerMask::all(),
                                                QueryTriggers triggers = QueryTriggers::UseProjectDefault);
    // The ray pointer events use: the main camera's culling mask without the "Ignore Raycast" layer,
    // triggers as the project default says.
    std::optional<RaycastHit> pointerRaycast();

    // The object under the pointer as of the last pointer pass, and the one the primary button went
    // down on (until it is released).
    GameObject* hoveredObject() const;
    GameObject* pressedObject() const;

    // Brings the simulation up to date with the scene now (queries do this themselves).
    void syncTransforms();

    // Engine-internal: registration by the components, and counts for tests.
    void add(Collider& collider);
    void remove(Collider& collider);
    void add(Rigidbody& body);
    void remove(Rigidbody& body);
    std::size_t colliderCount() const;
    std::size_t bodyCount() const;
    bool layersCollide(int a, int b) const;
    // Every ray cast through the direct ray test, not only the pointer's (to compare the two).
    void useDirectRays(bool on) { directRays_ = on; }
    Game& game() const { return *game_; }
    std::uint64_t edits() const { return edits_; }

private:
    struct Bullet;
    class Events;
    class Pointer;
    struct RayQuery;

    void sync();
    void syncColliders(bool anyMoved);
    void syncBodies(bool anyMoved);
    void rebuildBody(BodyActor& body);
    void buildStandalone(ColliderProxy& proxy);
    void destroyStandalone(ColliderProxy& proxy);
    void removeBody(BodyActor& body);
    void placeFollowers(BodyActor& body);
    void attach(ColliderProxy& proxy, BodyActor* body);
    void shapeFor(ColliderProxy& proxy);
    // A kinematic body's part moved (and, given `reshaped`, resized) in place in its compound.
    void movePart(BodyActor& body, ColliderProxy& part, BuiltShape* reshaped = nullptr);
    // A kinematic body's part whose size changed takes its new shape in place (false: it cannot).
    bool reshapePart(BodyActor& body, ColliderProxy& part);
    bool restOrWake(btRigidBody& kinematic);
    bool applyPending(BodyActor& body, float step);
    void stir(BodyActor& body);
    void writeBack(bool stepped);
    void writeBody(BodyActor& body);
    void noteEdit();
    void wakeAround(const btCollisionObject& object);
    void wakeBox(const btVector3& lo, const btVector3& hi, bool triggerSource);
    void pruneDead();
    bool refreshMatrix();
    void dropPairsOf(const ColliderProxy& proxy);
    ColliderProxy* proxyAt(const btCollisionObject& object, int childIndex) const;
    void runRay(RayQuery& query);

    Game* game_;
    std::unique_ptr<Bullet> bullet_;
    std::unique_ptr<Events> events_;
    std::unique_ptr<Pointer> pointer_;
    std::vector<std::unique_ptr<ColliderProxy>> colliders_;  // in registration order
    std::vector<std::unique_ptr<BodyActor>> bodies_;         // in registration order
    std::array<std::uint32_t, 32> matrix_{};                 // the collision matrix the pairs were made with
    glm::vec3 gravity_{0.0f};
    float lastStep_ = 0.02f;
    std::uint32_t nextSerial_ = 1;
    std::uint64_t nextRegistration_ = 1;
    // Counts the steps; a kinematic object woken for the coming step carries its number.
    int nextStep_ = 1;
    bool attachmentsDirty_ = true;  // a body or collider came or went: who belongs to whom may change
    // The scene's count of transform changes as of the last sync: while it stays, no transform moved
    // and no stamp needs reading.
    std::uint64_t movesSeen_ = ~std::uint64_t(0);
    // Counts what was added to or taken from Bullet (or re-shaped in it): while it stays, the contact
    // manifolds belong to the same pairs as before.
    std::uint64_t edits_ = 0;
    std::vector<BodyActor*> stirred_;  // bodies the step's preparation changed (see writeBack)
    bool anyDead_ = false;
    bool stepping_ = false;
    // The frame's last step left the simulation as the scene was then (transformChanges counts), so
    // the pointer ray needs no second sync while nothing moved, came or went since.
    bool steppedThisFrame_ = false;
    std::uint64_t movesAtStep_ = 0;
    bool skipSync_ = false;
    bool directRays_ = false;
    bool directRay_ = false;  // the ray under way is the pointer's
};

}  // namespace ts
