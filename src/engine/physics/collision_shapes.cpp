#include "engine/physics/collision_shapes.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btConvexPolyhedron.h>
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

// The faces of a box or hull are a protected member of Bullet's shape; this names it.
struct FacesOf : btPolyhedralConvexShape {
    static btConvexPolyhedron* btPolyhedralConvexShape::*member() { return &FacesOf::m_polyhedron; }
};

void lendFaces(btPolyhedralConvexShape& shape, btConvexPolyhedron* faces) { shape.*FacesOf::member() = faces; }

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

// One set of faces: built on a model shape that the cache keeps, or scaled from a model's.
struct FaceCache::Entry {
    std::unique_ptr<btPolyhedralConvexShape> model;
    std::unique_ptr<btConvexPolyhedron> scaled;
    btConvexPolyhedron* faces() const {
        return scaled ? scaled.get() : const_cast<btConvexPolyhedron*>(model->getConvexPolyhedron());
    }
};

namespace {
// The faces of a model stretched by a positive factor per axis. Stretching keeps which points make a
// face, so only the numbers change: points scale, planes turn by the inverse, and the inner box and
// sphere Bullet tests first are those of the model, stretched (still inside) and the nearest face.
// Building faces from points instead searches for that inner box, which costs as much as a thousand
// shapes.
std::unique_ptr<btConvexPolyhedron> stretched(const btConvexPolyhedron& model, const btVector3& k) {
    auto out = std::make_unique<btConvexPolyhedron>(model);
    for (int i = 0; i < out->m_vertices.size(); ++i) out->m_vertices[i] *= k;
    for (int i = 0; i < out->m_faces.size(); ++i) {
        btFace& f = out->m_faces[i];
        btVector3 n = btVector3(f.m_plane[0], f.m_plane[1], f.m_plane[2]) / k;
        n.normalize();
        const btVector3& on = out->m_vertices[f.m_indices.size() ? f.m_indices[0] : 0];
        f.m_plane[0] = n.x();
        f.m_plane[1] = n.y();
        f.m_plane[2] = n.z();
        f.m_plane[3] = -n.dot(on);
    }
    for (int i = 0; i < out->m_uniqueEdges.size(); ++i) out->m_uniqueEdges[i] = (out->m_uniqueEdges[i] * k).normalized();
    out->m_localCenter *= k;
    out->m_extents *= k;
    out->mC *= k;
    out->mE *= k;
    btScalar radius = BT_LARGE_FLOAT;
    for (int i = 0; i < out->m_faces.size(); ++i) {
        const btFace& f = out->m_faces[i];
        const btScalar d = btFabs(btVector3(f.m_plane[0], f.m_plane[1], f.m_plane[2]).dot(out->m_localCenter) + f.m_plane[3]);
        radius = std::min(radius, d);
    }
    out->m_radius = radius;
    return out;
}

bool stretchable(const btVector3& k) {
    return k.x() > 1e-6f && k.y() > 1e-6f && k.z() > 1e-6f && std::isfinite(k.x()) && std::isfinite(k.y()) &&
           std::isfinite(k.z());
}

// The model sizes: a unit box and the meshes at their own size.
constexpr float kModelHalf = 0.5f;
}  // namespace

namespace {
// Beyond this many sizes, the faces that no shape uses are let go.
constexpr std::size_t kFaceCacheTrim = 512;

void fillHull(btConvexHullShape& hull, const ColliderMeshData& mesh, const glm::vec3& scale) {
    for (const glm::vec3& v : mesh.vertices) hull.addPoint(toBt(v), false);
    hull.setLocalScaling(toBt(scale));
    hull.setMargin(kHullMargin);
    hull.recalcLocalAabb();
}
}  // namespace

void ShapeDeleter::operator()(btCollisionShape* shape) const {
    if (faces) lendFaces(*static_cast<btPolyhedralConvexShape*>(shape), nullptr);
    delete shape;
}

namespace {
// A box or hull whose faces are those of the cache entry.
template <class Shape>
std::unique_ptr<btCollisionShape, ShapeDeleter> withSharedFaces(std::unique_ptr<Shape> shape,
                                                                std::shared_ptr<FaceCache::Entry> faces) {
    lendFaces(*shape, faces->faces());
    return {shape.release(), ShapeDeleter{std::move(faces)}};
}
}  // namespace

FaceCache::FaceCache() = default;
FaceCache::~FaceCache() = default;

std::shared_ptr<FaceCache::Entry> FaceCache::find(const Key& key) {
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : it->second;
}

void FaceCache::keep(const Key& key, std::shared_ptr<Entry> entry) {
    if (entries_.size() >= kFaceCacheTrim)
        std::erase_if(entries_, [](const auto& kv) { return kv.second.use_count() == 1; });
    entries_.emplace(key, std::move(entry));
}

std::shared_ptr<FaceCache::Entry> FaceCache::box(const glm::vec3& half) {
    const Key key{-1, half.x, half.y, half.z};
    if (auto e = find(key)) return e;
    auto e = std::make_shared<Entry>();
    const glm::vec3 modelHalf(kModelHalf);
    if (half != modelHalf) {
        const btVector3 k = toBt(half / modelHalf);
        if (stretchable(k)) {
            e->scaled = stretched(*box(modelHalf)->faces(), k);
            keep(key, e);
            return e;
        }
    }
    auto model = std::make_unique<btBoxShape>(toBt(half));
    withFaces(*model);
    e->model = std::move(model);
    keep(key, e);
    return e;
}

std::shared_ptr<FaceCache::Entry> FaceCache::hull(ColliderMesh mesh, const glm::vec3& scale, ColliderMeshCache& meshes) {
    const Key key{static_cast<int>(mesh), scale.x, scale.y, scale.z};
    if (auto e = find(key)) return e;
    auto e = std::make_shared<Entry>();
    if (scale != glm::vec3(1.0f) && stretchable(toBt(scale))) {
        e->scaled = stretched(*hull(mesh, glm::vec3(1.0f), meshes)->faces(), toBt(scale));
        keep(key, e);
        return e;
    }
    auto model = std::make_unique<btConvexHullShape>();
    fillHull(*model, meshes.mesh(mesh), scale);
    withFaces(*model);  // after the scaling: the faces are those of the scaled points
    e->model = std::move(model);
    keep(key, e);
    return e;
}

ShapeDesc sanitized(ShapeDesc d) {
    for (int i = 0; i < 3; ++i) {
        d.center[i] = finiteOr(d.center[i], 0.0f);
        d.size[i] = std::abs(finiteOr(d.size[i], 1.0f));
    }
    d.axis = std::clamp(d.axis, 0, 2);
    return d;
}

BuiltShape buildShape(const ShapeDesc& d, const glm::vec3& scale, ColliderMeshCache& meshes, FaceCache& faces) {
    BuiltShape out;
    switch (d.kind) {
        case ShapeDesc::Kind::Box: {
            const glm::vec3 half = glm::max(d.size * scale * 0.5f, glm::vec3(kMinExtent));
            out.shape = withSharedFaces(std::make_unique<btBoxShape>(toBt(half)), faces.box(half));
            out.volume = 8.0f * half.x * half.y * half.z;
            break;
        }
        case ShapeDesc::Kind::Sphere: {
            const float r = std::max(d.size.x * maxOf(scale), kMinExtent);
            out.shape.reset(new btSphereShape(r));
            out.volume = 4.0f / 3.0f * kPi * r * r * r;
            break;
        }
        case ShapeDesc::Kind::Capsule: {
            const glm::vec2 rh = capsuleDims(d, scale);
            const float straight = rh.y - 2.0f * rh.x;
            if (d.axis == 0)
                out.shape.reset(new btCapsuleShapeX(rh.x, straight));
            else if (d.axis == 2)
                out.shape.reset(new btCapsuleShapeZ(rh.x, straight));
            else
                out.shape.reset(new btCapsuleShape(rh.x, straight));
            out.volume = kPi * rh.x * rh.x * straight + 4.0f / 3.0f * kPi * rh.x * rh.x * rh.x;
            break;
        }
        case ShapeDesc::Kind::ConvexMesh: {
            const glm::vec3 s = glm::max(scale, glm::vec3(kMinExtent));
            auto hull = std::make_unique<btConvexHullShape>();
            fillHull(*hull, meshes.mesh(d.mesh), s);
            out.shape = withSharedFaces(std::move(hull), faces.hull(d.mesh, s, meshes));
            const Aabb box = colliderMeshBounds(d.mesh);
            const glm::vec3 extent = glm::max(box.size() * scale, glm::vec3(kMinExtent));
            out.volume = extent.x * extent.y * extent.z;
            break;
        }
        case ShapeDesc::Kind::TriangleMesh: {
            out.shape.reset(new btScaledBvhTriangleMeshShape(&meshes.triangleShape(d.mesh),
                                                             toBt(glm::max(scale, glm::vec3(kMinExtent)))));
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
