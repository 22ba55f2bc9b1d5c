// Mirroring the scene into Bullet before each step (and before queries). The common case, nothing
// changed, costs a stamp and a settings comparison per collider and per body.
#include <algorithm>
#include <cmath>

#include "engine/core/game.h"
#include "engine/physics/bullet_world.h"

namespace ts {

namespace {
constexpr float kMinMass = 0.001f;
constexpr float kMaxMass = 1e6f;
// Bodies slower than these (metres and radians per second) for two seconds fall asleep.
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;

// The component's settings as they stand, unchecked: compared with what was read last time, so that
// an unchanged body is not made sound again at every sync.
BodySettings rawSettingsOf(const Rigidbody& rb) {
    return {rb.mass,       rb.drag,     rb.angularDrag,     rb.useGravity,         rb.isKinematic,
            rb.constraints, rb.friction, rb.rollingFriction, rb.continuousCollision};
}

BodySettings settingsOf(const Rigidbody& rb) {
    BodySettings s;
    s.mass = std::isfinite(rb.mass) ? std::clamp(rb.mass, kMinMass, kMaxMass) : 1.0f;
    s.drag = std::isfinite(rb.drag) ? std::max(rb.drag, 0.0f) : 0.0f;
    s.angularDrag = std::isfinite(rb.angularDrag) ? std::max(rb.angularDrag, 0.0f) : 0.0f;
    s.useGravity = rb.useGravity;
    s.isKinematic = rb.isKinematic;
    s.constraints = rb.constraints;
    s.friction = std::isfinite(rb.friction) ? std::clamp(rb.friction, 0.0f, 10.0f) : 0.5f;
    s.rollingFriction = std::isfinite(rb.rollingFriction) ? std::clamp(rb.rollingFriction, 0.0f, 10.0f) : 0.0f;
    s.continuousCollision = rb.continuousCollision;
    return s;
}

// Bullet scales velocity by (1 - d)^step; the game's drag takes (1 - drag x step) off each step.
float bulletDamping(float drag, float step) {
    if (drag <= 0.0f || step <= 0.0f) return 0.0f;
    const float perStep = std::max(0.0f, 1.0f - drag * step);
    return std::clamp(1.0f - std::pow(perStep, 1.0f / step), 0.0f, 1.0f);
}

btVector3 axisFactors(RigidbodyConstraints c, RigidbodyConstraints x, RigidbodyConstraints y,
                      RigidbodyConstraints z) {
    return {has(c, x) ? 0.0f : 1.0f, has(c, y) ? 0.0f : 1.0f, has(c, z) ? 0.0f : 1.0f};
}

Pose objectPoseOf(const Transform& t) { return {t.position(), t.rotation()}; }

bool nearlySame(const Pose& a, const Pose& b) {
    const float scale = std::max(
        1.0f, std::max(std::abs(a.position.x), std::max(std::abs(a.position.y), std::abs(a.position.z))));
    return a.nearlyEquals(b, 1e-5f * scale);
}
}  // namespace

bool PhysicsWorld::refreshMatrix() {
    const auto& now = game_->project().collides;
    if (now == matrix_) return false;
    matrix_ = now;
    return true;
}

// The nearest registered body at or above the object (by the registry's type, which no other
// component type shares).
static BodyActor* findBody(const GameObject& o) {
    const TypeInfo& body = typeOf<Rigidbody>();
    for (const Transform* t = &o.transform(); t; t = t->parent())
        for (const auto& c : t->gameObject().components())
            if (&c->type() == &body)
                if (BodyActor* a = static_cast<Rigidbody*>(c.get())->actor()) return a;
    return nullptr;
}

// Whether two descriptions give the same shape (the centre and the trigger flag only place it).
static bool sameShape(const ShapeDesc& a, const ShapeDesc& b) {
    return a.kind == b.kind && a.size == b.size && a.axis == b.axis && a.mesh == b.mesh;
}

void PhysicsWorld::attach(ColliderProxy& p, BodyActor* b) {
    if (p.body) {
        auto& list = p.body->attached;
        list.erase(std::find(list.begin(), list.end(), &p));
    }
    p.body = b;
    if (b) b->attached.push_back(&p);
}

void PhysicsWorld::sync() {
    if (refreshMatrix()) {
        for (auto& p : colliders_) p->dirty = true;
        for (auto& b : bodies_) b->dirty = true;
    }
    const glm::vec3 gravity = game_->project().gravity;
    if (gravity != gravity_ && isFinite(gravity)) {
        gravity_ = gravity;
        bullet_->world.setGravity(toBt(gravity_));
    }
    // Every transform change counts in the scene: while the count stays, no stamp is read.
    const std::uint64_t moves = game_->world().transformChanges();
    const bool anyMoved = moves != movesSeen_;
    syncColliders(anyMoved);
    syncBodies(anyMoved);
    movesSeen_ = moves;
    if (anyDead_) pruneDead();
}

void PhysicsWorld::syncColliders(bool anyMoved) {
    const bool recheckAll = attachmentsDirty_;
    attachmentsDirty_ = false;
    bool anyStandalone = false;
    for (auto& pp : colliders_) {
        ColliderProxy& p = *pp;
        if (!p.alive()) continue;
        Collider& c = *p.collider;
        const Transform& t = c.transform();
        const std::uint64_t stamp = anyMoved ? t.changeStamp() : p.seenStamp;
        const bool moved = stamp != p.seenStamp;
        if (moved || recheckAll) {
            BodyActor* b = findBody(c.gameObject());
            if (b != p.body) {
                if (p.body) p.body->dirty = true;
                if (b) b->dirty = true;
                attach(p, b);
                p.dirty = true;
            }
        }
        const ShapeDesc raw = c.shapeDesc();
        // A moving solid needs a closed convex shape; a triangle mesh's hull is the nearest one.
        const bool hull = raw.kind == ShapeDesc::Kind::TriangleMesh && p.body && !p.body->rb->isKinematic;
        // Unchanged since it was last read: the description built from it is p.desc.
        ShapeDesc desc = p.desc;
        if (!p.rawRead || !(raw == p.raw) || hull != p.rawHull) {
            p.raw = raw;
            p.rawRead = true;
            p.rawHull = hull;
            desc = sanitized(raw);
            if (hull) {
                desc.kind = ShapeDesc::Kind::ConvexMesh;
                if (!p.warnedConcave) {
                    p.warnedConcave = true;
                    game_->log().warning("mesh collider of \"" + c.gameObject().path() +
                                         "\" moves with a dynamic body: its convex hull is used");
                }
            }
            if (!sameShape(desc, p.desc)) p.shapeStale = true;
            if (!(desc == p.desc)) p.dirty = true;
        }
        const int layer = c.gameObject().layer();
        if (layer != p.layer) p.dirty = true;
        if (!moved && !p.dirty) continue;
        p.seenStamp = t.changeStamp();

        const glm::vec3 scale = glm::abs(t.lossyScale());
        const Pose world{t.transformPoint(desc.center), t.rotation()};
        const Pose local = p.body ? objectPoseOf(p.body->rb->transform()).inverse() * world : world;
        if (!local.finite() || !isFinite(scale)) {
            // A transform that cannot be simulated (an infinite or undefined value) leaves the
            // collider out until its transform changes again.
            if (p.role != ColliderProxy::Role::None)
                game_->log().warning("collider of \"" + c.gameObject().path() +
                                     "\" has an unusable transform");
            p.desc = desc;
            p.layer = layer;
            p.scale = scale;
            p.local = local;
            if (p.body)
                p.body->dirty = true;
            else
                destroyStandalone(p);
            p.dirty = false;
            continue;
        }
        if (scale != p.scale) {
            // Only its size changed: a kinematic body's part takes its new shape where it is, so
            // that resizing one part of a turning world leaves the rest of it (and what rests on it
            // away from the part) as it was.
            BodyActor* b = p.body;
            if (!p.dirty && p.role == ColliderProxy::Role::Compound && b && b->built.isKinematic && b->compound &&
                b->inWorld && !b->dirty) {
                p.scale = scale;
                p.local = local;
                if (reshapePart(*b, p)) continue;
            }
            p.dirty = p.shapeStale = true;
        }
        if (p.role == ColliderProxy::Role::None) p.dirty = true;

        if (p.dirty) {
            p.desc = desc;
            p.layer = layer;
            p.scale = scale;
            p.local = local;
            if (p.body)
                p.body->dirty = true;
            else
                anyStandalone = true;
            continue;
        }
        if (nearlySame(local, p.local)) continue;
        p.local = local;
        switch (p.role) {
            case ColliderProxy::Role::Compound: {
                // A kinematic body's part is moved where it is; a dynamic body is built again, as its
                // centre of mass and inertia move with the part.
                BodyActor& b = *p.body;
                if (b.built.isKinematic && b.compound && b.inWorld && !b.dirty)
                    movePart(b, p);
                else
                    b.dirty = true;
                break;
            }
            case ColliderProxy::Role::Follower: p.body->followersMoved = true; break;  // placed below
            case ColliderProxy::Role::Static:
                wakeAround(*p.object);
                p.object->setWorldTransform(local.toBt());
                bullet_->world.updateSingleAabb(p.object.get());
                wakeAround(*p.object);
                break;
            case ColliderProxy::Role::None: break;
        }
    }
    if (!anyStandalone) return;
    for (auto& pp : colliders_) {
        ColliderProxy& p = *pp;
        if (p.alive() && p.dirty && !p.body) buildStandalone(p);
    }
}

void PhysicsWorld::buildStandalone(ColliderProxy& p) {
    noteEdit();
    destroyStandalone(p);
    p.dirty = false;
    if (!p.local.finite() || !isFinite(p.scale)) return;
    shapeFor(p);
    const bool follower = p.body != nullptr;
    p.owner = BulletOwner{follower ? p.body->kind() : MotionKind::Static,
                          p.desc.trigger,
                          1u << static_cast<unsigned>(std::clamp(p.layer, 0, 31)),
                          matrix_[static_cast<std::size_t>(std::clamp(p.layer, 0, 31))],
                          p.body,
                          &p};
    // A follower is a kinematic Bullet body, so that the solver sees the velocity of its moves (a
    // moving triangle mesh carries what rests on it); a static collider is a plain collision object.
    const btTransform pose = follower ? (p.body->objectPose() * p.local).toBt() : p.local.toBt();
    if (follower) {
        auto rb = std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(0.0f, nullptr, p.shape.shape.get(), btVector3(0, 0, 0)));
        rb->setInterpolationWorldTransform(pose);
        p.object = std::move(rb);
    } else {
        p.object = std::make_unique<btCollisionObject>();
        p.object->setCollisionShape(p.shape.shape.get());
    }
    p.object->setUserPointer(&p.owner);
    int flags = follower ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (p.desc.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    p.object->setCollisionFlags(flags);
    p.object->setWorldTransform(pose);
    p.role = follower ? ColliderProxy::Role::Follower : ColliderProxy::Role::Static;
    p.childIndex = -1;
    if (follower) {
        bullet_->world.addRigidBody(static_cast<btRigidBody*>(p.object.get()),
                                    btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        // Awake in the steps it moves in, with its body (see restOrWake), and in the coming one.
        p.object->forceActivationState(ACTIVE_TAG);
        p.object->setUserIndex2(nextStep_);
    } else {
        bullet_->world.addCollisionObject(p.object.get(), btBroadphaseProxy::DefaultFilter,
                                          btBroadphaseProxy::AllFilter);
        // Checked only while something near it is awake.
        p.object->setActivationState(ISLAND_SLEEPING);
    }
    wakeAround(*p.object);
}

void PhysicsWorld::syncBodies(bool anyMoved) {
    bool anyDirty = false;
    for (auto& ap : bodies_) {
        BodyActor& a = *ap;
        if (!a.alive()) continue;
        const BodySettings raw = rawSettingsOf(*a.rb);
        if (!(raw == a.raw)) {
            a.raw = raw;
            if (!(settingsOf(*a.rb) == a.built)) a.dirty = true;
        }
        anyDirty = anyDirty || a.dirty;
    }
    if (anyDirty) {
        // Members in registration order.
        for (auto& ap : bodies_) {
            BodyActor& a = *ap;
            if (!a.alive() || !a.dirty) continue;
            a.members = a.attached;
            std::sort(a.members.begin(), a.members.end(),
                      [](const ColliderProxy* x, const ColliderProxy* y) { return x->registration < y->registration; });
            rebuildBody(a);
        }
    }
    for (auto& ap : bodies_) {
        BodyActor& a = *ap;
        if (!a.alive()) continue;
        if (a.partsMoved) {
            a.partsMoved = false;
            a.compound->recalculateLocalAabb();
            if (a.inWorld) bullet_->world.updateSingleAabb(a.body.get());
        }
        if (!anyMoved && !a.followersMoved) continue;
        const Transform& t = a.rb->transform();
        if (t.changeStamp() == a.seenStamp) {
            if (a.inWorld && a.followersMoved) placeFollowers(a);
            continue;
        }
        a.seenStamp = t.changeStamp();
        const Pose pose = objectPoseOf(t);
        if (!pose.finite()) {
            if (a.inWorld)
                game_->log().warning("body of \"" + a.rb->gameObject().path() +
                                     "\" has an unusable transform");
            removeBody(a);
            continue;
        }
        if (!a.inWorld) {
            a.dirty = true;  // sound again: built at the next sync
            continue;
        }
        const btTransform bt = (pose * Pose{a.com, glm::quat(1, 0, 0, 0)}).toBt();
        a.body->setWorldTransform(bt);
        if (!a.built.isKinematic) {
            // Moved by game code: a teleport that keeps the body's velocity.
            a.body->setInterpolationWorldTransform(bt);
            a.written = bt;
            a.body->activate(true);
        }
        placeFollowers(a);
    }
}

void PhysicsWorld::shapeFor(ColliderProxy& p) {
    if (p.shape.shape && !p.shapeStale) return;  // the shape it has still fits: kept
    p.shape = buildShape(p.desc, p.scale, bullet_->meshes, bullet_->faces);
    p.shape.shape->setUserPointer(&p);
    p.shapeStale = false;
}

void PhysicsWorld::movePart(BodyActor& a, ColliderProxy& p, BuiltShape* reshaped) {
    noteEdit();  // the compound's parts are paired anew
    // What rests against the part where it was, and where it goes, is woken to notice.
    const btTransform frame = a.body->getWorldTransform();
    btVector3 lo, hi;
    p.shape.shape->getAabb(frame * a.compound->getChildTransform(p.childIndex), lo, hi);
    wakeBox(lo, hi, false);
    if (reshaped) {
        // The part keeps its place in the compound (contacts name parts by it) and takes the new shape.
        reshaped->shape->setUserPointer(&p);
        p.shape = std::move(*reshaped);
        p.shapeStale = false;
        btCompoundShapeChild& child = a.compound->getChildList()[p.childIndex];
        child.m_childShape = p.shape.shape.get();
        child.m_childMargin = child.m_childShape->getMargin();
    }
    const btTransform child = Pose{p.local.position - a.com, p.local.rotation}.toBt();
    a.compound->updateChildTransform(p.childIndex, child, false);
    p.shape.shape->getAabb(frame * child, lo, hi);
    wakeBox(lo, hi, false);
    a.partsMoved = true;
}

bool PhysicsWorld::reshapePart(BodyActor& a, ColliderProxy& p) {
    BuiltShape fresh = buildShape(p.desc, p.scale, bullet_->meshes, bullet_->faces);
    // Bullet pairs each part by the kind of its shape: a part whose kind changes is built anew.
    if (fresh.shape->getShapeType() != a.compound->getChildShape(p.childIndex)->getShapeType()) return false;
    movePart(a, p, &fresh);
    return true;
}

void PhysicsWorld::rebuildBody(BodyActor& a) {
    noteEdit();
    Rigidbody& rb = *a.rb;
    const BodySettings s = settingsOf(rb);
    a.raw = rawSettingsOf(rb);
    const bool fresh = !a.body;
    const bool wasKinematic = a.built.isKinematic;
    removeBody(a);
    a.dirty = false;
    a.partsMoved = false;
    a.followersMoved = false;
    a.built = s;
    const Transform& t = rb.transform();
    a.seenStamp = t.changeStamp();
    const Pose objectPose = objectPoseOf(t);
    if (!objectPose.finite()) {
        // Left out of the simulation until its transform changes again.
        for (ColliderProxy* p : a.members) destroyStandalone(*p), p->dirty = false;
        a.members.clear();
        return;
    }

    // Parts: solid colliders go into the compound, triggers and triangle meshes follow it.
    float volume = 0.0f;
    glm::vec3 weighted(0.0f);
    for (ColliderProxy* p : a.members) {
        destroyStandalone(*p);
        p->dirty = false;
        if (!p->local.finite() || !isFinite(p->scale)) continue;
        if (p->desc.trigger || p->desc.kind == ShapeDesc::Kind::TriangleMesh) {
            a.followers.push_back(p);
        } else {
            shapeFor(*p);
            a.children.push_back(p);
            volume += p->shape.volume;
            weighted += p->shape.volume * p->local.position;
        }
    }
    a.com = volume > 0.0f ? weighted / volume : glm::vec3(0.0f);
    // One part, unturned in the body's frame: the body takes its shape as it is, which spares Bullet
    // the compound's extra pass over every pair.
    const bool direct =
        a.children.size() == 1 && std::abs(a.children.front()->local.rotation.w) >= 1.0f - 1e-7f;
    if (direct) a.com = a.children.front()->local.position;
    auto compound =
        direct ? nullptr : std::make_unique<btCompoundShape>(true, static_cast<int>(a.children.size()));
    std::uint32_t layers = 0, collidesWith = 0;
    for (std::size_t i = 0; i < a.children.size(); ++i) {
        ColliderProxy* p = a.children[i];
        if (compound)
            compound->addChildShape(Pose{p->local.position - a.com, p->local.rotation}.toBt(),
                                    p->shape.shape.get());
        p->role = ColliderProxy::Role::Compound;
        p->childIndex = static_cast<int>(i);
        const auto layer = static_cast<std::size_t>(std::clamp(p->layer, 0, 31));
        layers |= 1u << layer;
        collidesWith |= matrix_[layer];
    }
    a.built = s;
    a.owner = BulletOwner{a.kind(), false, layers, collidesWith, &a, nullptr};

    const float mass = s.isKinematic ? 0.0f : s.mass;
    btVector3 inertia(0, 0, 0);
    if (!s.isKinematic && !a.children.empty()) {
        if (direct)
            a.children.front()->shape.shape->calculateLocalInertia(mass, inertia);
        else
            compound->calculateLocalInertia(mass, inertia);
    }
    // A body without solid parts still moves (and carries its triggers); its empty compound meets nothing.
    if (!direct && !compound) compound = std::make_unique<btCompoundShape>(true, 0);
    btCollisionShape* shape = direct ? a.children.front()->shape.shape.get() : compound.get();
    if (fresh) {
        a.body = std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, shape, inertia));
    } else {
        a.body->setCollisionShape(shape);
        a.body->setMassProps(mass, inertia);
    }
    a.compound = std::move(compound);
    btRigidBody& b = *a.body;
    b.setUserPointer(&a.owner);
    int flags = b.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (s.isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.setCollisionFlags(flags);
    b.setFlags(s.useGravity ? b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY
                            : b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.setLinearFactor(axisFactors(s.constraints, RigidbodyConstraints::FreezePositionX,
                                  RigidbodyConstraints::FreezePositionY,
                                  RigidbodyConstraints::FreezePositionZ));
    b.setAngularFactor(axisFactors(s.constraints, RigidbodyConstraints::FreezeRotationX,
                                   RigidbodyConstraints::FreezeRotationY,
                                   RigidbodyConstraints::FreezeRotationZ));
    b.setDamping(bulletDamping(s.drag, lastStep_), bulletDamping(s.angularDrag, lastStep_));
    b.setSleepingThresholds(kSleepLinear, kSleepAngular);
    b.setFriction(s.friction);
    b.setRollingFriction(s.rollingFriction);
    // Swept as a sphere a little smaller than the body whenever a step moves it by more than half
    // its radius: the body cannot skip over a wall thinner than itself.
    float ccdRadius = 0.0f;
    if (s.continuousCollision && !s.isKinematic) {
        btVector3 centre;
        shape->getBoundingSphere(centre, ccdRadius);
    }
    b.setCcdMotionThreshold(ccdRadius * 0.5f);
    b.setCcdSweptSphereRadius(ccdRadius * 0.8f);
    b.updateInertiaTensor();

    const btTransform pose = (objectPose * Pose{a.com, glm::quat(1, 0, 0, 0)}).toBt();
    b.setWorldTransform(pose);
    b.setInterpolationWorldTransform(pose);
    a.written = pose;
    if (s.isKinematic) {
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
        // Awake only in the steps it moves in (see restOrWake), and in the coming one, which meets
        // its new pairs for the first time.
        b.forceActivationState(ACTIVE_TAG);
        b.setUserIndex2(nextStep_);
    } else {
        if (fresh) {
            // A new body starts with the velocity game code gave it (zero unless set).
            b.setLinearVelocity(toBt(isFinite(rb.velocity_) ? rb.velocity_ : glm::vec3(0.0f)) *
                                b.getLinearFactor());
            b.setAngularVelocity(toBt(isFinite(rb.angularVelocity_) ? rb.angularVelocity_ : glm::vec3(0.0f)) *
                                 b.getAngularFactor());
        } else if (wasKinematic) {
            // Let go by a kinematic hold: it drops from rest instead of flying off with the hold's motion.
            b.setLinearVelocity(btVector3(0, 0, 0));
            b.setAngularVelocity(btVector3(0, 0, 0));
        }
        b.forceActivationState(ACTIVE_TAG);
        b.setDeactivationTime(0);
    }
    // A velocity that game code wrote since the last step still wins: it is applied before the step.
    if (fresh || rb.velocity_ == rb.syncedVelocity_) rb.velocity_ = toGlm(b.getLinearVelocity());
    if (fresh || rb.angularVelocity_ == rb.syncedAngularVelocity_)
        rb.angularVelocity_ = toGlm(b.getAngularVelocity());
    rb.syncedVelocity_ = toGlm(b.getLinearVelocity());
    rb.syncedAngularVelocity_ = toGlm(b.getAngularVelocity());
    rb.sleeping_ = false;
    b.setInterpolationLinearVelocity(b.getLinearVelocity());
    b.setInterpolationAngularVelocity(b.getAngularVelocity());

    bullet_->world.addRigidBody(&b, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    b.setGravity(s.useGravity ? toBt(gravity_) : btVector3(0, 0, 0));
    a.inWorld = true;
    wakeAround(b);

    for (ColliderProxy* f : a.followers) buildStandalone(*f);
    a.members.clear();
}

}  // namespace ts
