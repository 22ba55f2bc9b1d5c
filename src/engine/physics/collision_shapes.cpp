#include "engine/physics/collision_shapes.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <btBulletCollisionCommon.h>

#include "engine/physics/bullet_math.h"
#include "engine/physics/collider_meshes.h"

namespace ts {

namespace {
constexpr float kPi = 3.14159265358979f;
// Shapes never get thinner than this, so that a collider scaled to nothing stays a valid shape.
constexpr float kMinExtent = 1e-4f;
// Bullet rounds convex hulls by their margin, outside the points; keep that rounding small.
constexpr float kHullMargin = 0.005f;

float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

float maxOf(const glm::vec3& v) { return std::max(v.x, std::max(v.y, v.z)); }

// Boxes and hulls carry their faces, so that where two of them meet Bullet clips face against face
// and puts a whole patch of contacts (up to four) into the pair at once. Without them it finds one
// point per step by GJK: a box that lands on a hull tips over the first corner it meets, and when game
// code turns it by its transform at the same time (the hover wiggle of a scalable object), the turn
// that would have stood it up is overwritten and it sinks through the ground. Resting faces also meet
// without the hull's rounding margin, so a unit cube rests at 0.5, as on a box.
void withFaces(btPolyhedralConvexShape& shape) { shape.initializePolyhedralFeatures(); }

// The capsule's radius and full height in world units.
glm::vec2 capsuleDims(const ShapeDesc& d, const glm::vec3& scale) {
    const int axis = std::clamp(d.axis, 0, 2);
    float across = 0.0f;
    for (int i = 0; i < 3; ++i)
        if (i != axis) across = std::max(across, scale[i]);
    const float r = std::max(d.size.x * across, kMinExtent);
    const float h = std::max(d.size.y * scale[axis], 2.0f * r);
    return {r, h};
}
}  // namespace

ShapeDesc sanitized(ShapeDesc d) {
    for (int i = 0; i < 3; ++i) {
        d.center[i] = finiteOr(d.center[i], 0.0f);
        d.size[i] = std::abs(finiteOr(d.size[i], 1.0f));
    }
    d.axis = std::clamp(d.axis, 0, 2);
    return d;
}

BuiltShape buildShape(const ShapeDesc& d, const glm::vec3& scale, ColliderMeshCache& meshes) {
    BuiltShape out;
    switch (d.kind) {
        case ShapeDesc::Kind::Box: {
            const glm::vec3 half = glm::max(d.size * scale * 0.5f, glm::vec3(kMinExtent));
            auto box = std::make_unique<btBoxShape>(toBt(half));
            withFaces(*box);
            out.shape = std::move(box);
            out.volume = 8.0f * half.x * half.y * half.z;
            break;
        }
        case ShapeDesc::Kind::Sphere: {
            const float r = std::max(d.size.x * maxOf(scale), kMinExtent);
            out.shape = std::make_unique<btSphereShape>(r);
            out.volume = 4.0f / 3.0f * kPi * r * r * r;
            break;
        }
        case ShapeDesc::Kind::Capsule: {
            const glm::vec2 rh = capsuleDims(d, scale);
            const float straight = rh.y - 2.0f * rh.x;
            if (d.axis == 0)
                out.shape = std::make_unique<btCapsuleShapeX>(rh.x, straight);
            else if (d.axis == 2)
                out.shape = std::make_unique<btCapsuleShapeZ>(rh.x, straight);
            else
                out.shape = std::make_unique<btCapsuleShape>(rh.x, straight);
            out.volume = kPi * rh.x * rh.x * straight + 4.0f / 3.0f * kPi * rh.x * rh.x * rh.x;
            break;
        }
        case ShapeDesc::Kind::ConvexMesh: {
            const ColliderMeshData& mesh = meshes.mesh(d.mesh);
            auto hull = std::make_unique<btConvexHullShape>();
            for (const glm::vec3& v : mesh.vertices) hull->addPoint(toBt(v), false);
            hull->setLocalScaling(toBt(glm::max(scale, glm::vec3(kMinExtent))));
            hull->setMargin(kHullMargin);
            hull->recalcLocalAabb();
            withFaces(*hull);  // after the scaling: the faces are those of the scaled points
            const Aabb box = colliderMeshBounds(d.mesh);
            const glm::vec3 extent = glm::max(box.size() * scale, glm::vec3(kMinExtent));
            out.volume = extent.x * extent.y * extent.z;
            out.shape = std::move(hull);
            break;
        }
        case ShapeDesc::Kind::TriangleMesh: {
            out.shape = std::make_unique<btScaledBvhTriangleMeshShape>(
                &meshes.triangleShape(d.mesh), toBt(glm::max(scale, glm::vec3(kMinExtent))));
            out.concave = true;
            const Aabb box = colliderMeshBounds(d.mesh);
            const glm::vec3 extent = glm::max(box.size() * scale, glm::vec3(kMinExtent));
            out.volume = extent.x * extent.y * extent.z;
            break;
        }
    }
    return out;
}

Aabb shapeLocalBounds(const ShapeDesc& d, const glm::vec3& scale) {
    switch (d.kind) {
        case ShapeDesc::Kind::Box: {
            const glm::vec3 half = d.size * scale * 0.5f;
            return {-half, half};
        }
        case ShapeDesc::Kind::Sphere: {
            const glm::vec3 r(d.size.x * maxOf(scale));
            return {-r, r};
        }
        case ShapeDesc::Kind::Capsule: {
            const glm::vec2 rh = capsuleDims(d, scale);
            glm::vec3 half(rh.x);
            half[std::clamp(d.axis, 0, 2)] = rh.y * 0.5f;
            return {-half, half};
        }
        case ShapeDesc::Kind::ConvexMesh:
        case ShapeDesc::Kind::TriangleMesh: {
            const Aabb box = colliderMeshBounds(d.mesh);
            return {box.min * scale, box.max * scale};
        }
    }
    return {};
}

}  // namespace ts
