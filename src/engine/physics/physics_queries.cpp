// Ray casts against the colliders of the scene.
#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/camera.h"
#include "engine/core/game.h"
#include "engine/physics/bullet_world.h"
#include "engine/physics/direct_rays.h"

namespace ts {

struct PhysicsWorld::RayQuery {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
    float maxDistance = kInfinity;
    LayerMask mask = LayerMask::all();
    bool hitTriggers = false;
    bool all = false;
    std::vector<RaycastHit> hits;  // the nearest only, unless `all`
};

namespace {
struct RayCallback : btCollisionWorld::RayResultCallback {
    RayCallback(std::uint32_t mask, bool hitTriggers, bool all,
                std::function<ColliderProxy*(const btCollisionObject&, int)> resolve)
        : mask_(mask), hitTriggers_(hitTriggers), all_(all), resolve_(std::move(resolve)) {}

    struct Hit {
        ColliderProxy* proxy;
        float fraction;
        btVector3 normal;
    };
    std::vector<Hit> hits;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const auto* owner = static_cast<const BulletOwner*>(object->getUserPointer());
        if (!owner || !(owner->layers & mask_)) return false;
        return !owner->trigger || hitTriggers_;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // A compound reports the part it hit in the triangle index; a triangle mesh is one collider.
        const int part = r.m_localShapeInfo && r.m_localShapeInfo->m_shapePart < 0
                             ? r.m_localShapeInfo->m_triangleIndex
                             : -1;
        ColliderProxy* p = resolve_(*r.m_collisionObject, part);
        if (!p || !p->alive() || !p->collider->isActiveAndEnabled()) return m_closestHitFraction;
        if (!(mask_ >> std::clamp(p->layer, 0, 31) & 1u) || (p->trigger() && !hitTriggers_))
            return m_closestHitFraction;
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (!all_) {
            if (!hits.empty() && r.m_hitFraction > hits.front().fraction) return m_closestHitFraction;
            if (!hits.empty() && r.m_hitFraction == hits.front().fraction &&
                !(p->order < hits.front().proxy->order))
                return m_closestHitFraction;
            hits.assign(1, Hit{p, r.m_hitFraction, n});
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            return m_closestHitFraction;
        }
        hits.push_back(Hit{p, r.m_hitFraction, n});
        m_collisionObject = r.m_collisionObject;
        return m_closestHitFraction;
    }

private:
    std::uint32_t mask_;
    bool hitTriggers_;
    bool all_;
    std::function<ColliderProxy*(const btCollisionObject&, int)> resolve_;
};

// Where the ray leaves the box, or a negative value when it misses it.
float exitDistance(const glm::vec3& o, const glm::vec3& d, const glm::vec3& lo, const glm::vec3& hi) {
    float tMin = 0.0f, tMax = kInfinity;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-12f) {
            if (o[i] < lo[i] || o[i] > hi[i]) return -1.0f;
            continue;
        }
        float t0 = (lo[i] - o[i]) / d[i], t1 = (hi[i] - o[i]) / d[i];
        if (t0 > t1) std::swap(t0, t1);
        tMin = std::max(tMin, t0);
        tMax = std::min(tMax, t1);
        if (tMin > tMax) return -1.0f;
    }
    return tMax;
}
}  // namespace

void PhysicsWorld::runRay(RayQuery& q) {
    q.hits.clear();
    const float length = glm::length(q.direction);
    if (!isFinite(q.origin) || !std::isfinite(length) || length < 1e-12f || !(q.maxDistance > 0.0f)) return;
    const glm::vec3 dir = q.direction / length;
    syncTransforms();

    // Bullet needs an end point: cut the ray where it leaves the box around everything, which keeps
    // long rays as exact as short ones.
    btVector3 lo, hi;
    bullet_->broadphase.getBroadphaseAabb(lo, hi);
    const float out = exitDistance(q.origin, dir, toGlm(lo) - glm::vec3(1.0f), toGlm(hi) + glm::vec3(1.0f));
    if (out < 0.0f) return;
    const float reach = std::min(q.maxDistance, out);
    if (!(reach > 0.0f)) return;

    RayCallback cb(q.mask.bits, q.hitTriggers, q.all,
                   [this](const btCollisionObject& o, int part) { return proxyAt(o, part); });
    // The pointer ray, cast every frame, works boxes, spheres and hulls out by their geometry. Other
    // casts keep Bullet's ray test: it puts a hit a little before the surface, and where a held object
    // goes (and so how it lands) follows from that.
    if (directRay_ || directRays_) directRayTest(bullet_->broadphase, toBt(q.origin), toBt(q.origin + dir * reach), cb);
    else bullet_->world.rayTest(toBt(q.origin), toBt(q.origin + dir * reach), cb);

    // One hit per collider (a triangle mesh may report several), nearest first.
    std::stable_sort(cb.hits.begin(), cb.hits.end(),
                     [](const RayCallback::Hit& a, const RayCallback::Hit& b) {
                         if (a.fraction != b.fraction) return a.fraction < b.fraction;
                         return a.proxy->order < b.proxy->order;
                     });
    std::vector<const ColliderProxy*> seen;
    for (const RayCallback::Hit& h : cb.hits) {
        if (std::find(seen.begin(), seen.end(), h.proxy) != seen.end()) continue;
        seen.push_back(h.proxy);
        RaycastHit hit;
        hit.distance = h.fraction * reach;
        hit.point = q.origin + dir * hit.distance;
        glm::vec3 n = toGlm(h.normal);
        const float nl = glm::length(n);
        n = nl > 1e-12f ? n / nl : -dir;
        if (glm::dot(n, dir) > 0.0f) n = -n;  // triangles have two sides: face the ray
        hit.normal = n;
        hit.collider = h.proxy->ref;
        hit.gameObject = h.proxy->collider->gameObject().ref();
        if (h.proxy->body) hit.rigidbody = h.proxy->body->ref;
        q.hits.push_back(hit);
    }
}

namespace {
bool queryHitsTriggers(QueryTriggers triggers, const Project& project) {
    return triggers == QueryTriggers::Collide ||
           (triggers == QueryTriggers::UseProjectDefault && project.queriesHitTriggers);
}
}  // namespace

std::optional<RaycastHit> PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction,
                                                float maxDistance, LayerMask mask, QueryTriggers triggers) {
    RayQuery q{origin, direction, maxDistance, mask, queryHitsTriggers(triggers, game_->project()), false, {}};
    runRay(q);
    if (q.hits.empty()) return std::nullopt;
    return q.hits.front();
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                                 float maxDistance, LayerMask mask, QueryTriggers triggers) {
    RayQuery q{origin, direction, maxDistance, mask, queryHitsTriggers(triggers, game_->project()), true, {}};
    runRay(q);
    return std::move(q.hits);
}

std::optional<RaycastHit> PhysicsWorld::raycastFromScreen(glm::vec2 pixel, LayerMask mask,
                                                          QueryTriggers triggers) {
    const Camera* camera = Camera::main(game_->world());
    if (!camera) return std::nullopt;
    const Ray ray = camera->screenPointToRay(pixel, game_->input().screenSize());
    // The ray starts on the near plane and ends on the far plane, which lies further along a ray
    // towards the edge of the view.
    const float depthPerUnit = std::max(glm::dot(ray.direction, camera->transform().forward()), 1e-3f);
    return raycast(ray, std::max(camera->farClip - camera->nearClip, 0.0f) / depthPerUnit, mask, triggers);
}

std::optional<RaycastHit> PhysicsWorld::pointerRaycast() {
    const Camera* camera = Camera::main(game_->world());
    if (!camera) return std::nullopt;
    LayerMask mask = camera->cullingMask;
    mask.bits &= ~(1u << kIgnoreRaycastLayer);
    // Right after the frame's steps the simulation is the scene, unless something moved, came or went
    // since (a hook of the step's events, the user interface).
    skipSync_ = steppedThisFrame_ && movesAtStep_ == game_->world().transformChanges() && !attachmentsDirty_ &&
                !anyDead_;
    directRay_ = true;
    auto hit = raycastFromScreen(game_->input().pointer(), mask, QueryTriggers::UseProjectDefault);
    skipSync_ = false;
    directRay_ = false;
    return hit;
}

}  // namespace ts
