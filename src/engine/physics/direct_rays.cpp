/*
 * Casts one segment at the objects a Bullet broadphase offers and reports hits through a
 * RayResultCallback. directRayTest builds a DirectRay for the call, the broadphase hands
 * candidates to process, and castAt picks a test by shape type, descending into compounds. The
 * entry functions solve for the fraction and normal directly; Unknown sends the shape to Bullet.
 * The callback's m_closestHitFraction is the shared state: it is read again before each report, so
 * a hit already taken can rule out later shapes.
 */
#include "engine/physics/direct_rays.h"

#include <cmath>

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionShapes/btConvexPolyhedron.h>

namespace ts {

namespace {

// Where a segment enters a shape: the fraction along it and the outward normal in world space.
struct Entry {
    btScalar fraction;
    btVector3 normal;
};

// What a shape of its own kind says: a hit, a miss, or "ask Bullet".
enum class Answer { Hit, Miss, Unknown };

// A ray that starts inside (or on) a shape does not hit it, as with Bullet's convex casts.
Answer boxEntry(const btBoxShape& box, const btTransform& at, const btVector3& from, const btVector3& to,
                Entry& out) {
    // Bullet keeps a box's margin inside its full size, so the extents with margin are the real
    // faces. The inverse relies on `at` being a rotation and a translation, which leaves fractions
    // along the segment unchanged.
    const btVector3 half = box.getHalfExtentsWithMargin();
    const btTransform inverse = at.inverse();
    const btVector3 a = inverse * from, b = inverse * to;
    const btVector3 d = b - a;
    // Each axis narrows the stretch enter..leave in which the segment is between both faces. With
    // half 1, x from -3 to 1: t0 = 2/4 = 0.5 and t1 = 4/4 = 1, so it enters at 0.5 with normal -x.
    btScalar enter = -1.0f, leave = 1.0f;
    int axis = -1;
    btScalar side = 0.0f;
    for (int i = 0; i < 3; ++i) {
        // Parallel to this pair of faces: dividing would blow up, and the axis either rules the
        // box out or sets no limit.
        if (std::abs(d[i]) < btScalar(1e-12)) {
            if (a[i] < -half[i] || a[i] > half[i]) return Answer::Miss;
            continue;
        }
        btScalar t0 = (-half[i] - a[i]) / d[i], t1 = (half[i] - a[i]) / d[i];
        btScalar s = -1.0f;  // entering through the low face
        if (t0 > t1) {
            std::swap(t0, t1);
            s = 1.0f;
        }
        if (t0 > enter) {
            enter = t0;
            axis = i;
            side = s;
        }
        leave = std::min(leave, t1);
        if (enter > leave) return Answer::Miss;
    }
    // An entry at or before 0 means the start is inside, on a face, or past the box.
    if (axis < 0 || enter <= 0.0f || enter > 1.0f) return Answer::Miss;
    btVector3 n(0, 0, 0);
    n[axis] = side;
    out = {enter, at.getBasis() * n};
    return Answer::Hit;
}

Answer sphereEntry(const btSphereShape& sphere, const btTransform& at, const btVector3& from, const btVector3& to,
                   Entry& out) {
    const btScalar r = sphere.getRadius();
    const btVector3 m = from - at.getOrigin();
    const btVector3 d = to - from;
    const btScalar c = m.dot(m) - r * r;
    if (c <= 0.0f) return Answer::Miss;  // starts inside
    const btScalar a = d.dot(d), b = m.dot(d);
    // The second test also stops a zero-length segment before the division by a.
    if (b >= 0.0f || a <= 0.0f) return Answer::Miss;  // heads away
    // Solves a*t*t + 2*b*t + c = 0; the smaller root is the near side. Radius 1 at the origin, x
    // from -3 to 1: a = 16, b = -12, c = 8, disc = 16, t = (12 - 4) / 16 = 0.5.
    const btScalar disc = b * b - a * c;
    if (disc < 0.0f) return Answer::Miss;
    const btScalar t = (-b - std::sqrt(disc)) / a;
    if (t < 0.0f || t > 1.0f) return Answer::Miss;
    out = {t, (m + d * t) / r};
    return Answer::Hit;
}

// A hull is rounded by its margin. Its faces pushed out by the margin bound it; where the segment
// enters through the flat middle of a pushed-out face, that is where it enters the rounded hull too.
// Near an edge or a corner the rounding decides, and Bullet is asked.
Answer hullEntry(const btConvexHullShape& hull, const btTransform& at, const btVector3& from, const btVector3& to,
                 Entry& out) {
    const btConvexPolyhedron* faces = hull.getConvexPolyhedron();
    // The polyhedron exists only if the hull's polyhedral features were initialised, and fewer
    // than four faces cannot enclose a volume.
    if (!faces || faces->m_faces.size() < 4) return Answer::Unknown;
    const btScalar margin = hull.getMargin();
    const btTransform inverse = at.inverse();
    const btVector3 a = inverse * from, b = inverse * to;
    btScalar enter = 0.0f, leave = 1.0f;
    int through = -1;
    const int count = faces->m_faces.size();
    for (int f = 0; f < count; ++f) {
        const btScalar* p = faces->m_faces[f].m_plane;
        const btVector3 n(p[0], p[1], p[2]);
        const btScalar len = n.length();
        if (len < btScalar(1e-12)) return Answer::Unknown;
        // Signed distances of both ends from the pushed-out face, positive outside. Dividing by
        // the normal's length makes them true lengths, so the margin can be subtracted.
        const btScalar da = (n.dot(a) + p[3]) / len - margin, db = (n.dot(b) + p[3]) / len - margin;
        if (da > 0.0f && db > 0.0f) return Answer::Miss;
        // The segment crosses this face inwards, and the last such crossing is the entry. With da
        // = 3 and db = -1, t = 3/4.
        if (da > 0.0f) {
            const btScalar t = da / (da - db);
            if (t > enter || through < 0) {
                enter = std::max(enter, t);
                through = f;
            }
        } else if (db > 0.0f) {
            leave = std::min(leave, da / (da - db));
        }
        if (through >= 0 && enter > leave) return Answer::Miss;
    }
    if (through < 0) return Answer::Miss;  // starts inside
    const btScalar* pf = faces->m_faces[through].m_plane;
    const btVector3 nf = btVector3(pf[0], pf[1], pf[2]).normalized();
    const btVector3 q = a + (b - a) * enter;
    // In the flat middle when the point, taken back onto the face itself, lies inside every other face.
    const btScalar slack = btScalar(1e-4) * (btScalar(1) + margin);
    for (int f = 0; f < count; ++f) {
        if (f == through) continue;
        const btScalar* p = faces->m_faces[f].m_plane;
        const btVector3 n(p[0], p[1], p[2]);
        const btScalar len = n.length();
        const btScalar d = (n.dot(q) + p[3]) / len - margin;
        // Moving q back by the margin along nf changes its distance to this face's original plane
        // to d + margin * (1 - cosine between the normals). For a face at a right angle and margin
        // 0.04, q must lie more than 0.04 inside the pushed-out face.
        if (d + margin * (btScalar(1) - n.dot(nf) / len) > -slack) return Answer::Unknown;
    }
    out = {enter, at.getBasis() * nf};
    return Answer::Hit;
}

// Passes Bullet's hits on, naming the compound's part the way Bullet's compound ray test does.
struct PartAdder : btCollisionWorld::RayResultCallback {
    PartAdder(btCollisionWorld::RayResultCallback& to, int part) : to_(to) {
        info_.m_shapePart = -1;
        info_.m_triangleIndex = part;
        // Bullet's test reads the limit and flags from the callback it is given, so they must
        // start equal to the real one's.
        m_closestHitFraction = to.m_closestHitFraction;
        m_collisionFilterGroup = to.m_collisionFilterGroup;
        m_collisionFilterMask = to.m_collisionFilterMask;
        m_flags = to.m_flags;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override { return to_.needsCollision(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        r.m_localShapeInfo = &info_;
        // The real callback decides the new limit; copying it back keeps Bullet from reporting
        // hits that are no longer wanted.
        m_closestHitFraction = to_.addSingleResult(r, normalInWorldSpace);
        m_collisionObject = to_.m_collisionObject;
        return m_closestHitFraction;
    }

private:
    btCollisionWorld::RayResultCallback& to_;
    btCollisionWorld::LocalShapeInfo info_{};
};

class DirectRay : public btBroadphaseRayCallback {
public:
    DirectRay(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& result)
        : from_(from), to_(to), result_(result) {
        fromAt_.setIdentity();
        fromAt_.setOrigin(from);
        toAt_.setIdentity();
        toAt_.setOrigin(to);
        btVector3 dir = to - from;
        const btScalar length = dir.length();
        // A zero-length ray keeps a zero direction, which the loop below turns into large
        // inverses.
        if (length > 0.0f) dir /= length;
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
        }
        // The inverses come from a unit direction, so the limit is a length: from the origin to
        // (3, 4, 0) it is 5.
        m_lambda_max = dir.dot(to - from);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        if (result_.m_closestHitFraction == btScalar(0)) return false;  // nothing can come nearer
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        // The filter is asked once per object here; castAt does not ask again for its parts.
        if (!result_.needsCollision(object->getBroadphaseHandle())) return true;
        castAt(*object, *object->getCollisionShape(), object->getWorldTransform(), nullptr, -1);
        return true;
    }

private:
    // `part` is -1 for the object's own shape, otherwise the child's index in the compound
    // directly above it. `at` is the shape's pose in the world.
    void castAt(const btCollisionObject& object, const btCollisionShape& shape, const btTransform& at,
                const btCollisionObjectWrapper* parent, int part) {
        Entry e{};
        Answer answer = Answer::Unknown;
        switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE:
            answer = boxEntry(static_cast<const btBoxShape&>(shape), at, from_, to_, e);
            break;
        case SPHERE_SHAPE_PROXYTYPE:
            answer = sphereEntry(static_cast<const btSphereShape&>(shape), at, from_, to_, e);
            break;
        case CONVEX_HULL_SHAPE_PROXYTYPE:
            answer = hullEntry(static_cast<const btConvexHullShape&>(shape), at, from_, to_, e);
            break;
        case COMPOUND_SHAPE_PROXYTYPE: {
            const auto& compound = static_cast<const btCompoundShape&>(shape);
            // Lives on the stack; the children's wrappers point to it as their parent only during
            // this loop.
            const btCollisionObjectWrapper wrap(parent, &shape, &object, at, -1, part);
            for (int i = 0; i < compound.getNumChildShapes(); ++i) {
                if (result_.m_closestHitFraction == btScalar(0)) return;
                castAt(object, *compound.getChildShape(i), at * compound.getChildTransform(i), &wrap, i);
            }
            return;
        }
        default: break;
        }
        if (answer == Answer::Miss) return;
        if (answer == Answer::Hit) {
            // An equal fraction is dropped, so of two parts entered at the same point the first
            // one reported stands; a NaN fraction is dropped too.
            if (!(e.fraction < result_.m_closestHitFraction)) return;
            btCollisionWorld::LocalShapeInfo info{};
            info.m_shapePart = -1;
            info.m_triangleIndex = part;
            // The result points at `info` on the stack, so a callback must copy what it wants to
            // keep.
            btCollisionWorld::LocalRayResult r(&object, part >= 0 ? &info : nullptr, e.normal.normalized(),
                                               e.fraction);
            result_.addSingleResult(r, true);
            return;
        }
        // Bullet's own test, for the shapes above where the geometry alone cannot tell.
        if (part < 0) {
            btCollisionWorld::rayTestSingle(fromAt_, toAt_, const_cast<btCollisionObject*>(&object), &shape, at,
                                            result_);
            return;
        }
        const btCollisionObjectWrapper child(parent, &shape, &object, at, -1, part);
        // Made anew for each part, so it starts from the closest fraction as it stands now.
        PartAdder adder(result_, part);
        btCollisionWorld::rayTestSingleInternal(fromAt_, toAt_, &child, adder);
    }

    btVector3 from_, to_;
    btTransform fromAt_, toAt_;
    btCollisionWorld::RayResultCallback& result_;
};

}  // namespace

// Candidates come from the broadphase's boxes, while hits use the objects' world transforms, so
// the boxes must be up to date with the poses before the call.
void directRayTest(btBroadphaseInterface& broadphase, const btVector3& from, const btVector3& to,
                   btCollisionWorld::RayResultCallback& result) {
    DirectRay ray(from, to, result);
    broadphase.rayTest(from, to, ray);
}

}  // namespace ts
