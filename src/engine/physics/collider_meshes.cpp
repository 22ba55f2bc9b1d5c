/*
 * Generates coarse vertex and triangle lists for the primitive shapes and caches them together
 * with their Bullet triangle shapes. Round solids are drawn as a profile and spun by revolve(),
 * while the box, torus and plane are laid out directly. The cache makes an entry's mesh on first
 * request, and its Bullet shape only once triangleShape() asks for it. That shape reads the
 * entry's vectors in place, so they must not change or move afterwards. colliderMeshBounds() holds
 * its sizes separately and has to be kept in step with the generators.
 */
#include "engine/physics/collider_meshes.h"

#include <cmath>

#include <btBulletCollisionCommon.h>

namespace ts {

namespace {
constexpr float kPi = 3.14159265358979f;
// With 16 segments a circle of radius 0.5 comes as close as about 0.49 to the axis at the middle
// of a flat side.
constexpr int kSegments = 16;  // around the vertical axis

// Collects a mesh whose triangles run counter-clockwise seen from outside. quad() splits along
// a-c, so its corners must be given in order around the edge.
struct Builder {
    ColliderMeshData out;
    int add(glm::vec3 p) {
        out.vertices.push_back(p);
        return static_cast<int>(out.vertices.size()) - 1;
    }
    void tri(int a, int b, int c) { out.indices.insert(out.indices.end(), {a, b, c}); }
    void quad(int a, int b, int c, int d) {
        tri(a, b, c);
        tri(a, c, d);
    }
};

// A closed surface of revolution around +Y through (radius, height) points from the bottom up; a
// point of radius 0 is a pole.
ColliderMeshData revolve(const std::vector<glm::vec2>& profile) {
    Builder b;
    std::vector<std::vector<int>> rings;
    for (const glm::vec2& p : profile) {
        std::vector<int> ring;
        // A pole is one shared vertex; a full ring there would give triangles of no area.
        if (p.x <= 0.0f) {
            ring.push_back(b.add({0.0f, p.y, 0.0f}));
        } else {
            for (int s = 0; s < kSegments; ++s) {
                const float a = 2.0f * kPi * static_cast<float>(s) / kSegments;
                ring.push_back(b.add({std::sin(a) * p.x, p.y, std::cos(a) * p.x}));
            }
        }
        rings.push_back(std::move(ring));
    }
    // Written as r + 1 < size because size - 1 would wrap around for an empty profile.
    for (std::size_t r = 0; r + 1 < rings.size(); ++r) {
        const auto& lo = rings[r];
        const auto& hi = rings[r + 1];
        for (int s = 0; s < kSegments; ++s) {
            // The last segment joins back to vertex 0, so the seam needs no duplicate vertices.
            const int n = (s + 1) % kSegments;
            // Two poles in a row enclose no surface.
            if (lo.size() == 1 && hi.size() == 1) continue;
            if (lo.size() == 1)
                b.tri(lo[0], hi[static_cast<std::size_t>(n)], hi[static_cast<std::size_t>(s)]);
            else if (hi.size() == 1)
                b.tri(lo[static_cast<std::size_t>(s)], lo[static_cast<std::size_t>(n)], hi[0]);
            else
                b.quad(lo[static_cast<std::size_t>(s)], lo[static_cast<std::size_t>(n)],
                       hi[static_cast<std::size_t>(n)], hi[static_cast<std::size_t>(s)]);
        }
    }
    return b.out;
}

// Half a sphere of radius r around height y, from its pole to its equator (bottom) or back (top).
void hemisphere(std::vector<glm::vec2>& profile, float r, float y, bool top, int rings) {
    // The profile may already hold points, so the pole to correct is the first one added here, not
    // index 0.
    const std::size_t first = profile.size();
    for (int i = 0; i <= rings; ++i) {
        const float t = static_cast<float>(i) / rings;  // 0 at the pole (bottom) or the equator (top)
        const float lat = top ? t * kPi * 0.5f : -kPi * 0.5f + t * kPi * 0.5f;
        // The cosine of a rounded quarter turn may come out slightly above zero, and revolve()
        // would then make a tiny ring instead of a pole. With r 0.5 and 4 rings the steps are 22.5
        // degrees, so the point next to a pole has radius about 0.19.
        profile.push_back({(top && i == rings) ? 0.0f : std::cos(lat) * r, y + std::sin(lat) * r});
    }
    if (!top) profile[first].x = 0.0f;  // the pole, exactly
}

ColliderMeshData box() {
    Builder b;
    // Bits 0, 1 and 2 of the index choose the +X, +Y and +Z side: corner 5 is (0.5, -0.5, 0.5).
    // The quads below depend on this numbering.
    for (int i = 0; i < 8; ++i)
        b.add({(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f});
    b.quad(0, 2, 3, 1);  // -Z
    b.quad(4, 5, 7, 6);  // +Z
    b.quad(0, 1, 5, 4);  // -Y
    b.quad(2, 6, 7, 3);  // +Y
    b.quad(0, 4, 6, 2);  // -X
    b.quad(1, 3, 7, 5);  // +X
    return b.out;
}

ColliderMeshData torus() {
    constexpr int kTube = 8;
    // The outer radius is 0.375 + 0.125 = 0.5, and the tube reaches 0.125 up and down.
    constexpr float kMajor = 0.375f, kMinor = 0.125f;
    Builder b;
    for (int s = 0; s < kSegments; ++s) {
        const float a = 2.0f * kPi * static_cast<float>(s) / kSegments;
        const glm::vec3 dir{std::sin(a), 0.0f, std::cos(a)};
        for (int t = 0; t < kTube; ++t) {
            const float c = 2.0f * kPi * static_cast<float>(t) / kTube;
            b.add(dir * (kMajor + std::cos(c) * kMinor) + glm::vec3(0.0f, std::sin(c) * kMinor, 0.0f));
        }
    }
    for (int s = 0; s < kSegments; ++s)
        for (int t = 0; t < kTube; ++t) {
            // Both directions wrap, and vertex (s, t) is s * 8 + t. The last quad, s 15 and t 7,
            // joins vertices 127, 7, 0 and 120.
            const int s1 = (s + 1) % kSegments, t1 = (t + 1) % kTube;
            b.quad(s * kTube + t, s1 * kTube + t, s1 * kTube + t1, s * kTube + t1);
        }
    return b.out;
}
}  // namespace

ColliderMeshData makeColliderMesh(ColliderMesh kind) {
    switch (kind) {
        case ColliderMesh::Box: return box();
        case ColliderMesh::Sphere: {
            std::vector<glm::vec2> profile;
            hemisphere(profile, 0.5f, 0.0f, false, 4);
            profile.pop_back();  // the equator is the first ring of the top half
            hemisphere(profile, 0.5f, 0.0f, true, 4);
            return revolve(profile);
        }
        case ColliderMesh::Cylinder:
            // Each cap's centre lies at the height of its rim, so the pole fans come out as flat
            // discs.
            return revolve({{0.0f, -1.0f}, {0.5f, -1.0f}, {0.5f, 1.0f}, {0.0f, 1.0f}});
        case ColliderMesh::Capsule: {
            std::vector<glm::vec2> profile;
            // Both equators stay in the profile, at heights -0.5 and 0.5; the band between them is
            // the shaft.
            hemisphere(profile, 0.5f, -0.5f, false, 4);
            hemisphere(profile, 0.5f, 0.5f, true, 4);
            return revolve(profile);
        }
        case ColliderMesh::Cone: return revolve({{0.0f, -0.5f}, {0.5f, -0.5f}, {0.0f, 0.5f}});
        case ColliderMesh::Plane: {
            Builder b;
            b.add({-5.0f, 0.0f, -5.0f});
            b.add({5.0f, 0.0f, -5.0f});
            b.add({5.0f, 0.0f, 5.0f});
            b.add({-5.0f, 0.0f, 5.0f});
            // This order makes the plane face +Y.
            b.quad(0, 3, 2, 1);
            return b.out;
        }
        case ColliderMesh::Torus: return torus();
    }
    return box();
}

// Gives the nominal sizes without building a mesh. Collider::bounds() and the volumes of mesh
// shapes rely on them.
Aabb colliderMeshBounds(ColliderMesh kind) {
    switch (kind) {
        case ColliderMesh::Box:
        case ColliderMesh::Sphere:
        case ColliderMesh::Cone: return {glm::vec3(-0.5f), glm::vec3(0.5f)};
        case ColliderMesh::Cylinder:
        case ColliderMesh::Capsule: return {{-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}};
        case ColliderMesh::Plane: return {{-5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, 5.0f}};
        case ColliderMesh::Torus: return {{-0.5f, -0.125f, -0.5f}, {0.5f, 0.125f, 0.5f}};
    }
    return {glm::vec3(-0.5f), glm::vec3(0.5f)};
}

// Member order matters: members are destroyed in reverse, so the shape goes before the index array
// it points to, and that before the vectors it reads.
struct ColliderMeshCache::Entry {
    ColliderMeshData data;
    std::unique_ptr<btTriangleIndexVertexArray> triangles;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
};

// Defined here because destroying the entries needs the complete Entry type, which the header only
// declares.
ColliderMeshCache::ColliderMeshCache() = default;
ColliderMeshCache::~ColliderMeshCache() = default;

// The enum value is the array index, so a new ColliderMesh value needs a larger entries_. Entries
// live on the heap and are not replaced, so references to them stay valid as long as the cache.
ColliderMeshCache::Entry& ColliderMeshCache::entry(ColliderMesh kind) {
    auto& slot = entries_[static_cast<std::size_t>(kind)];
    if (!slot) {
        slot = std::make_unique<Entry>();
        slot->data = makeColliderMesh(kind);
    }
    return *slot;
}

const ColliderMeshData& ColliderMeshCache::mesh(ColliderMesh kind) { return entry(kind).data; }

// The shape is unscaled and shared; buildShape() wraps it in a scaled shape per collider. Those
// wrappers point to it, so the cache must outlive them.
btBvhTriangleMeshShape& ColliderMeshCache::triangleShape(ColliderMesh kind) {
    Entry& e = entry(kind);
    if (!e.shape) {
        // Stops the build if Bullet uses double precision, where the cast below would misread the
        // floats.
        static_assert(sizeof(glm::vec3) == 3 * sizeof(btScalar), "vertices are handed to Bullet as they are");
        // Bullet gets pointers and byte strides here, not copies of the vertices and indices.
        e.triangles = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(e.data.indices.size() / 3), e.data.indices.data(),
            static_cast<int>(3 * sizeof(int)), static_cast<int>(e.data.vertices.size()),
            reinterpret_cast<btScalar*>(e.data.vertices.data()), static_cast<int>(sizeof(glm::vec3)));
        e.shape = std::make_unique<btBvhTriangleMeshShape>(e.triangles.get(), true);
    }
    return *e.shape;
}

}  // namespace ts
