#pragma once
// The Bullet objects of one physics world, and the filters that keep pairs to what the game's rules
// allow: layers that collide, a body on one side of a trigger pair, a dynamic body on one side of a
// collision pair, never two parts of one body.
#include <btBulletDynamicsCommon.h>

#include "engine/physics/collider_meshes.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"

namespace ts {

bool ownersMayPair(const BulletOwner& a, const BulletOwner& b);

struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

// Bullet's world, less the work it does for bodies asleep: a sleeping body has no velocity (Bullet
// zeroes it when the body falls asleep, and anything that gives it one wakes it first), so damping
// it and predicting its motion change nothing. In a level where most things rest, that was a large
// part of the step.
//
// A step in which nothing is awake at all (every body asleep, every kinematic one still) would change
// nothing either: no body moves, no pair is checked, no island has anything to solve. `advance` then
// does only the broadphase's own upkeep (so that its tree evolves as in any step) and reports that
// the world rested.
//
// Bullet also finds a body it removes by walking its list of moving bodies from the front, so that
// leaving a level of N bodies took N²/2 steps. Each moving body here keeps its place in that list
// (in its third user index); the removal is Bullet's own, with the same swap with the last body.
class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    // One fixed step; false when the world rested through it.
    bool advance(btScalar step);

    void addRigidBody(btRigidBody* body) override {
        btDiscreteDynamicsWorld::addRigidBody(body);
        notePlace(body);
    }
    void addRigidBody(btRigidBody* body, int group, int mask) override {
        btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
        notePlace(body);
    }
    void removeRigidBody(btRigidBody* body) override {
        const int i = body->getUserIndex3();
        const int last = m_nonStaticRigidBodies.size() - 1;
        if (i < 0 || i > last || m_nonStaticRigidBodies[i] != body) {
            btDiscreteDynamicsWorld::removeRigidBody(body);  // not where it was put: Bullet's search
            return;
        }
        m_nonStaticRigidBodies.swap(i, last);
        m_nonStaticRigidBodies.pop_back();
        if (i < last) m_nonStaticRigidBodies[i]->setUserIndex3(i);
        body->setUserIndex3(-1);
        btCollisionWorld::removeCollisionObject(body);
    }

protected:
    void predictUnconstraintMotion(btScalar step) override;

private:
    void notePlace(btRigidBody* body) {
        const int last = m_nonStaticRigidBodies.size() - 1;
        if (last >= 0 && m_nonStaticRigidBodies[last] == body) body->setUserIndex3(last);
    }
};

// Bullet keeps a pool of contact manifolds and one of pair algorithms, and threads a free list
// through every element of them when it starts: its default of 4,096 each is 4.4 MB of memory
// written at once, for levels that touch tens of pairs. Past the pool it allocates them one by one.
inline btDefaultCollisionConstructionInfo collisionPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 512;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
}

struct PhysicsWorld::Bullet {
    Bullet();
    ~Bullet();

    btDefaultCollisionConfiguration config{collisionPools()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
    ColliderMeshCache meshes;
    FaceCache faces;
};

}  // namespace ts
