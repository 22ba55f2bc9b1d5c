#include "engine/physics/physics_world.h"

#include <algorithm>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include "engine/core/game.h"
#include "engine/physics/bullet_world.h"
#include "engine/physics/contact_events.h"
#include "engine/physics/pointer_events.h"

namespace ts {

namespace {
const BulletOwner* ownerOf(const btBroadphaseProxy* proxy) {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return object ? static_cast<const BulletOwner*>(object->getUserPointer()) : nullptr;
}

// Two colliders of one compound (a body whose parts lie on different layers) are filtered here,
// child by child; the shapes carry their collider's record as user pointer. The function reads
// nothing but its arguments, so every game run may install it.
bool childShapesMayTouch(const btCollisionShape* a, const btCollisionShape* b) {
    const auto* pa = static_cast<const ColliderProxy*>(a->getUserPointer());
    const auto* pb = static_cast<const ColliderProxy*>(b->getUserPointer());
    if (!pa || !pb) return true;
    return pa->world->layersCollide(pa->layer, pb->layer);
}
}  // namespace

bool ownersMayPair(const BulletOwner& a, const BulletOwner& b) {
    if (a.body && a.body == b.body) return false;
    if (!(a.collidesWith & b.layers) || !(b.collidesWith & a.layers)) return false;
    if (a.trigger || b.trigger) return a.kind != MotionKind::Static || b.kind != MotionKind::Static;
    return a.kind == MotionKind::Dynamic || b.kind == MotionKind::Dynamic;
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
    const BulletOwner* a = ownerOf(proxy0);
    const BulletOwner* b = ownerOf(proxy1);
    return a && b && ownersMayPair(*a, *b);
}

void DynamicsWorld::predictUnconstraintMotion(btScalar step) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isStaticOrKinematicObject() || !body->isActive()) continue;
        body->applyDamping(step);
        body->predictIntegratedTransform(step, body->getInterpolationWorldTransform());
    }
}

bool DynamicsWorld::advance(btScalar step) {
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        if (m_collisionObjects[i]->isActive()) {
            stepSimulation(step, 0, step);
            return true;
        }
    }
    // Nothing carries a force either: forces only come with a wake (see applyPending).
    computeOverlappingPairs();
    return false;
}

PhysicsWorld::Bullet::Bullet() {
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Objects at rest keep their boxes; the physics world updates a static collider's box when it moves.
    world.setForceUpdateAllAabbs(false);
    gCompoundChildShapePairCallback = childShapesMayTouch;
    gCompoundCompoundChildShapePairCallback = childShapesMayTouch;
}

PhysicsWorld::Bullet::~Bullet() = default;

PhysicsWorld::PhysicsWorld(Game& game)
    : game_(&game),
      bullet_(std::make_unique<Bullet>()),
      events_(std::make_unique<Events>(*this)),
      pointer_(std::make_unique<Pointer>(*this)) {
    matrix_ = game.project().collides;
    gravity_ = game.project().gravity;
    bullet_->world.setGravity(toBt(gravity_));
}

PhysicsWorld::~PhysicsWorld() {
    for (auto& b : bodies_) removeBody(*b);
    for (auto& c : colliders_) destroyStandalone(*c);
    bodies_.clear();
    colliders_.clear();
}

PhysicsWorld& PhysicsWorld::of(Game& game) { return *game.system<PhysicsWorld>(); }

bool PhysicsWorld::layersCollide(int a, int b) const {
    return a >= 0 && a < 32 && b >= 0 && b < 32 && ((matrix_[static_cast<std::size_t>(a)] >> b) & 1u) &&
           ((matrix_[static_cast<std::size_t>(b)] >> a) & 1u);
}

std::size_t PhysicsWorld::colliderCount() const {
    return static_cast<std::size_t>(
        std::count_if(colliders_.begin(), colliders_.end(), [](const auto& p) { return p->alive(); }));
}

std::size_t PhysicsWorld::bodyCount() const {
    return static_cast<std::size_t>(
        std::count_if(bodies_.begin(), bodies_.end(), [](const auto& b) { return b->alive(); }));
}

// ---- registration ----

void PhysicsWorld::noteEdit() {
    events_->beforeEdit();
    ++edits_;
}

void PhysicsWorld::add(Collider& c) {
    if (c.proxy_) return;
    noteEdit();
    if (c.serial_ == 0) c.serial_ = nextSerial_++;
    ++c.epoch_;
    auto p = std::make_unique<ColliderProxy>();
    p->world = this;
    p->collider = &c;
    p->ref = c.refAs<Collider>();
    p->order = {c.gameObject().order(), c.serial_};
    p->registration = nextRegistration_++;
    c.proxy_ = p.get();
    colliders_.push_back(std::move(p));
    attachmentsDirty_ = true;
}

void PhysicsWorld::remove(Collider& c) {
    ColliderProxy* p = c.proxy_;
    if (!p) return;
    noteEdit();
    dropPairsOf(*p);
    c.proxy_ = nullptr;
    p->collider = nullptr;
    destroyStandalone(*p);
    if (p->body) p->body->dirty = true;
    attach(*p, nullptr);
    anyDead_ = true;
    attachmentsDirty_ = true;
}

void PhysicsWorld::add(Rigidbody& rb) {
    if (rb.actor_) return;
    noteEdit();
    auto a = std::make_unique<BodyActor>();
    a->rb = &rb;
    a->ref = rb.refAs<Rigidbody>();
    a->order = rb.gameObject().order();
    rb.actor_ = a.get();
    rb.sleeping_ = false;
    bodies_.push_back(std::move(a));
    attachmentsDirty_ = true;
}

void PhysicsWorld::remove(Rigidbody& rb) {
    BodyActor* a = rb.actor_;
    if (!a) return;
    noteEdit();
    rb.actor_ = nullptr;
    a->rb = nullptr;
    // Its colliders stay, but as parts of another body or as static colliders: their pairs go
    // silently, as when they are disabled.
    for (ColliderProxy* p : a->attached) {
        dropPairsOf(*p);
        p->body = nullptr;
        p->dirty = true;
    }
    a->attached.clear();
    removeBody(*a);
    anyDead_ = true;
    attachmentsDirty_ = true;
}

void PhysicsWorld::dropPairsOf(const ColliderProxy& p) {
    if (p.collider) ++p.collider->epoch_;
    events_->dropPairsOf(p.order.serial);
}

// ---- Bullet objects ----

void PhysicsWorld::wakeAround(const btCollisionObject& object) {
    const btBroadphaseProxy* handle = object.getBroadphaseHandle();
    if (!handle) return;
    const auto* owner = static_cast<const BulletOwner*>(object.getUserPointer());
    wakeBox(handle->m_aabbMin, handle->m_aabbMax, owner && owner->trigger);
}

// Wakes the dynamic bodies whose boxes meet this one. Kinematic ones rest until they move, but one
// that may pair with a trigger here (or is one) is checked in the coming step.
void PhysicsWorld::wakeBox(const btVector3& lo, const btVector3& hi, bool triggerSource) {
    struct Waker : btBroadphaseAabbCallback {
        bool trigger = false;
        int step = 0;
        bool process(const btBroadphaseProxy* proxy) override {
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            btRigidBody* b = btRigidBody::upcast(o);
            if (!b || b->isStaticObject()) return true;
            if (!b->isKinematicObject()) {
                b->activate(true);
            } else if (const auto* owner = static_cast<const BulletOwner*>(b->getUserPointer());
                       trigger || (owner && owner->trigger)) {
                b->forceActivationState(ACTIVE_TAG);
                b->setUserIndex2(step);
            }
            return true;
        }
    } waker;
    waker.trigger = triggerSource;
    waker.step = nextStep_;
    bullet_->broadphase.aabbTest(lo, hi, waker);
}

// A kinematic body (or a part that follows a body) is awake in the steps it moves in, so that it
// carries and wakes what rests on it, and asleep otherwise, so that what rests on it may sleep.
// Whether it woke or fell asleep.
bool PhysicsWorld::restOrWake(btRigidBody& b) {
    const bool moved = !(b.getWorldTransform() == b.getInterpolationWorldTransform());
    if (moved) {
        b.setDeactivationTime(0);
        if (b.getActivationState() != ISLAND_SLEEPING) return false;
        b.forceActivationState(ACTIVE_TAG);
        wakeAround(b);  // it starts to move: what rests on it wakes
        return true;
    }
    if (b.getActivationState() == ISLAND_SLEEPING || b.getUserIndex2() == nextStep_) return false;
    b.setLinearVelocity(btVector3(0, 0, 0));
    b.setAngularVelocity(btVector3(0, 0, 0));
    b.setInterpolationLinearVelocity(btVector3(0, 0, 0));
    b.setInterpolationAngularVelocity(btVector3(0, 0, 0));
    b.forceActivationState(ISLAND_SLEEPING);
    return true;
}

void PhysicsWorld::destroyStandalone(ColliderProxy& p) {
    if (p.object) {
        noteEdit();
        wakeAround(*p.object);
        bullet_->world.removeCollisionObject(p.object.get());
        p.object.reset();
    }
    if (p.role == ColliderProxy::Role::Static || p.role == ColliderProxy::Role::Follower)
        p.role = ColliderProxy::Role::None;
}

void PhysicsWorld::removeBody(BodyActor& a) {
    for (ColliderProxy* f : a.followers) destroyStandalone(*f);
    a.followers.clear();
    for (ColliderProxy* c : a.children) {
        c->role = ColliderProxy::Role::None;
        c->childIndex = -1;
        c->dirty = true;
    }
    a.children.clear();
    if (a.inWorld) {
        noteEdit();
        wakeAround(*a.body);
        bullet_->world.removeRigidBody(a.body.get());
        a.inWorld = false;
    }
}

ColliderProxy* PhysicsWorld::proxyAt(const btCollisionObject& object, int childIndex) const {
    const auto* owner = static_cast<const BulletOwner*>(object.getUserPointer());
    if (!owner) return nullptr;
    if (owner->single) return owner->single;
    if (!owner->body) return nullptr;
    const auto& parts = owner->body->children;
    // A body of one part uses that part's shape without a compound: Bullet reports no part index.
    if (parts.size() == 1) return parts.front();
    if (childIndex < 0 || static_cast<std::size_t>(childIndex) >= parts.size()) return nullptr;
    return parts[static_cast<std::size_t>(childIndex)];
}

void PhysicsWorld::pruneDead() {
    anyDead_ = false;
    std::erase_if(bodies_, [](const std::unique_ptr<BodyActor>& b) { return !b->alive(); });
    std::erase_if(colliders_, [](const std::unique_ptr<ColliderProxy>& p) { return !p->alive(); });
}

// ---- the step ----

void PhysicsWorld::syncTransforms() {
    if (!stepping_ && !skipSync_) sync();
}

void PhysicsWorld::beginFrame() { steppedThisFrame_ = false; }

void PhysicsWorld::fixedStep(float step) {
    lastStep_ = step;
    sync();
    for (auto& a : bodies_) {
        if (!a->alive() || !a->inWorld) continue;
        if (applyPending(*a, step)) stir(*a);
        if (a->built.isKinematic && restOrWake(*a->body)) stir(*a);
        for (ColliderProxy* f : a->followers)
            if (f->object) restOrWake(*static_cast<btRigidBody*>(f->object.get()));
    }
    stepping_ = true;
    const int manifolds = bullet_->dispatcher.getNumManifolds();
    const bool stepped = bullet_->world.advance(step);
    stepping_ = false;
    ++nextStep_;
    // Nothing moved in Bullet and nothing was changed in it for the step: its pairs are as they were.
    // (A step at rest makes no manifold; its broadphase upkeep may drop a pair and its manifold.)
    const bool quiet = !stepped && stirred_.empty() && bullet_->dispatcher.getNumManifolds() == manifolds;
    writeBack(stepped);
    steppedThisFrame_ = true;
    movesAtStep_ = game_->world().transformChanges();
    events_->collect(bullet_->dispatcher, quiet);
    events_->dispatch();
}

void PhysicsWorld::stir(BodyActor& a) {
    if (a.stirred) return;
    a.stirred = true;
    stirred_.push_back(&a);
}

// Whether it changed the Bullet body (a request, a force or a velocity from game code).
bool PhysicsWorld::applyPending(BodyActor& a, float step) {
    Rigidbody& rb = *a.rb;
    btRigidBody& b = *a.body;
    auto clear = [&] {
        rb.pendingForce_ = rb.pendingAcceleration_ = rb.pendingImpulse_ = rb.pendingVelocityChange_ =
            glm::vec3(0.0f);
        rb.pendingTorque_ = rb.pendingAngularAcceleration_ = rb.pendingAngularImpulse_ =
            rb.pendingAngularVelocityChange_ = glm::vec3(0.0f);
        rb.anyPending_ = false;
    };
    if (a.built.isKinematic) {
        const bool asked = rb.anyPending_ || rb.sleepRequest_ != Rigidbody::SleepRequest::None;
        if (asked) clear();
        rb.sleepRequest_ = Rigidbody::SleepRequest::None;
        a.stepVelocity = toGlm(b.getLinearVelocity());
        return false;
    }
    if (!rb.anyPending_ && rb.sleepRequest_ == Rigidbody::SleepRequest::None &&
        rb.velocity_ == rb.syncedVelocity_ && rb.angularVelocity_ == rb.syncedAngularVelocity_) {
        // Nothing asked of it since the last step (the common case).
        a.stepVelocity = toGlm(b.getLinearVelocity());
        return false;
    }
    bool wake = false;
    if (rb.velocity_ != rb.syncedVelocity_ && isFinite(rb.velocity_)) {
        b.setLinearVelocity(toBt(rb.velocity_) * b.getLinearFactor());
        wake = true;
    }
    if (rb.angularVelocity_ != rb.syncedAngularVelocity_ && isFinite(rb.angularVelocity_)) {
        b.setAngularVelocity(toBt(rb.angularVelocity_) * b.getAngularFactor());
        wake = true;
    }
    const float mass = a.built.mass;
    const glm::vec3 force = rb.pendingForce_ + rb.pendingAcceleration_ * mass;
    const glm::vec3 velocityChange = rb.pendingImpulse_ / mass + rb.pendingVelocityChange_;
    if (force != glm::vec3(0.0f) && isFinite(force)) {
        b.applyCentralForce(toBt(force));
        wake = true;
    }
    if (velocityChange != glm::vec3(0.0f) && isFinite(velocityChange)) {
        b.setLinearVelocity(b.getLinearVelocity() + toBt(velocityChange) * b.getLinearFactor());
        wake = true;
    }
    if (rb.pendingTorque_ != glm::vec3(0.0f) && isFinite(rb.pendingTorque_)) {
        b.applyTorque(toBt(rb.pendingTorque_));
        wake = true;
    }
    const btVector3 spin = b.getInvInertiaTensorWorld() * toBt(rb.pendingAngularImpulse_) +
                           toBt(rb.pendingAngularVelocityChange_ + rb.pendingAngularAcceleration_ * step);
    if (!spin.fuzzyZero() && isFinite(toGlm(spin))) {
        b.setAngularVelocity(b.getAngularVelocity() + spin * b.getAngularFactor());
        wake = true;
    }
    clear();
    if (rb.sleepRequest_ == Rigidbody::SleepRequest::Sleep) {
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
        // A sleeping body is not integrated, and a step in which all rest clears nothing.
        b.clearForces();
        b.setActivationState(ISLAND_SLEEPING);
    } else if (wake || rb.sleepRequest_ == Rigidbody::SleepRequest::Wake) {
        b.activate(true);
    }
    rb.sleepRequest_ = Rigidbody::SleepRequest::None;
    a.stepVelocity = toGlm(b.getLinearVelocity());
    return true;
}

// After a step, every body that is awake or just fell asleep; a body asleep before and after keeps
// its pose and (zero) velocity. When the world rested through the step only what its preparation
// changed can differ.
void PhysicsWorld::writeBack(bool stepped) {
    if (stepped) {
        for (auto& ap : bodies_) {
            BodyActor& a = *ap;
            if (!a.alive() || !a.inWorld) continue;
            if (!a.stirred && a.rb->sleeping_ && a.body->getActivationState() == ISLAND_SLEEPING) continue;
            writeBody(a);
        }
    } else {
        for (BodyActor* a : stirred_)
            if (a->alive() && a->inWorld) writeBody(*a);
    }
    for (BodyActor* a : stirred_) a->stirred = false;
    stirred_.clear();
}

void PhysicsWorld::writeBody(BodyActor& a) {
    Rigidbody& rb = *a.rb;
    const btRigidBody& b = *a.body;
    rb.velocity_ = rb.syncedVelocity_ = toGlm(b.getLinearVelocity());
    rb.angularVelocity_ = rb.syncedAngularVelocity_ = toGlm(b.getAngularVelocity());
    rb.sleeping_ = b.getActivationState() == ISLAND_SLEEPING;
    if (a.built.isKinematic) return;
    const btTransform& now = b.getWorldTransform();
    if (now == a.written) return;
    a.written = now;
    const Pose pose = a.objectPose();
    Transform& t = rb.transform();
    t.setPosition(pose.position);
    t.setRotation(pose.rotation);
    // The move came from the simulation: nothing to mirror back at the next step.
    a.seenStamp = t.changeStamp();
    for (ColliderProxy* c : a.children) c->seenStamp = c->collider->transform().changeStamp();
    for (ColliderProxy* f : a.followers) f->seenStamp = f->collider->transform().changeStamp();
    placeFollowers(a);
}

void PhysicsWorld::placeFollowers(BodyActor& a) {
    a.followersMoved = false;
    if (a.followers.empty()) return;
    const Pose frame = a.objectPose();
    for (ColliderProxy* f : a.followers)
        if (f->object) f->object->setWorldTransform((frame * f->local).toBt());
}

// ---- pointer ----

void PhysicsWorld::pointerEvents() { pointer_->update(); }

GameObject* PhysicsWorld::hoveredObject() const { return pointer_->hovered(); }
GameObject* PhysicsWorld::pressedObject() const { return pointer_->pressed(); }

TS_SYSTEM(PhysicsWorld, 20)

}  // namespace ts
