/*
 * Generates the primitive meshes as indexed triangles and keeps one copy of each variant.
 * MeshLibrary::get normalises the request and calls generateMesh on a miss; that picks a build
 * function, which appends vertices and triangles to a Builder. Round shapes are built smooth first
 * and split into flat faces afterwards if asked, then the bounds are taken from the final
 * vertices. Triangles run counter-clockwise seen from their front, and makeFlat derives its
 * normals from that order.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <glm/gtc/constants.hpp>

namespace ts {

// Transforms the centre as a point and sums the absolute matrix parts times the half sizes, which
// gives the axis-aligned box around the transformed one without visiting eight corners. A half
// size of 0.5 turned 45 degrees about Y becomes 0.707 * 0.5 + 0.707 * 0.5 = 0.707 in x and z. The
// matrix must be affine, since w is dropped.
Bounds Bounds::transformed(const glm::mat4& m) const {
    const glm::vec3 c = glm::vec3(m * glm::vec4(center(), 1.0f));
    const glm::vec3 e = extents();
    const glm::vec3 w{std::abs(m[0][0]) * e.x + std::abs(m[1][0]) * e.y + std::abs(m[2][0]) * e.z,
                      std::abs(m[0][1]) * e.x + std::abs(m[1][1]) * e.y + std::abs(m[2][1]) * e.z,
                      std::abs(m[0][2]) * e.x + std::abs(m[1][2]) * e.y + std::abs(m[2][2]) * e.z};
    return {c - w, c + w};
}

int defaultSegments(MeshKind kind) {
    switch (kind) {
    case MeshKind::Sphere: return 16;
    case MeshKind::Capsule: return 16;
    case MeshKind::Cylinder: return 16;
    case MeshKind::Cone: return 16;
    case MeshKind::Torus: return 20;
    default: return 1;
    }
}

namespace {

constexpr float kPi = glm::pi<float>();

// Collects one mesh from several parts: add() returns the index of the new vertex for use in tri()
// and quad(). Normals are normalised there, so they may come in at any length but zero.
struct Builder {
    Mesh mesh;
    std::uint32_t add(glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
        mesh.vertices.push_back({p, glm::normalize(n), uv});
        return static_cast<std::uint32_t>(mesh.vertices.size() - 1);
    }
    void tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) { mesh.indices.insert(mesh.indices.end(), {a, b, c}); }
    // A quad a-b-c-d counter-clockwise seen from its front.
    void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        tri(a, b, c);
        tri(a, c, d);
    }
};

// One flat face of four corners, counter-clockwise seen from the side `n` points to.
void addFace(Builder& b, glm::vec3 n, glm::vec3 c0, glm::vec3 c1, glm::vec3 c2, glm::vec3 c3) {
    const auto i0 = b.add(c0, n, {0, 0}), i1 = b.add(c1, n, {1, 0}), i2 = b.add(c2, n, {1, 1}),
               i3 = b.add(c3, n, {0, 1});
    b.quad(i0, i1, i2, i3);
}

void buildBox(Builder& b) {
    const float h = 0.5f;
    // Each face: normal, then corners counter-clockwise seen from outside.
    addFace(b, {1, 0, 0}, {h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h});
    addFace(b, {-1, 0, 0}, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h});
    addFace(b, {0, 1, 0}, {-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h});
    addFace(b, {0, -1, 0}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h});
    addFace(b, {0, 0, 1}, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h});
    addFace(b, {0, 0, -1}, {h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h});
}

// A surface of revolution around +Y through a profile of (radius, height, normal in the radial
// plane) points from the bottom up. Rings with radius 0 become poles.
struct ProfilePoint {
    float radius, y;
    glm::vec2 normal;  // (radial, up)
    float v;
};

// Places one ring of segments + 1 vertices per profile point and joins neighbouring rings with two
// triangles per segment. The profile must run from the bottom up, or the faces turn inside out.
// `first` offsets the indices, so that a shape can append this to parts already in the builder.
void buildRevolution(Builder& b, const std::vector<ProfilePoint>& profile, int segments) {
    const auto first = static_cast<std::uint32_t>(b.mesh.vertices.size());
    const int ring = segments + 1;  // the seam repeats so that texture coordinates wrap
    for (const ProfilePoint& p : profile) {
        for (int s = 0; s <= segments; ++s) {
            const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const glm::vec3 dir{std::sin(a), 0.0f, std::cos(a)};
            b.add(dir * p.radius + glm::vec3(0, p.y, 0), dir * p.normal.x + glm::vec3(0, p.normal.y, 0),
                  {static_cast<float>(s) / static_cast<float>(segments), p.v});
        }
    }
    for (std::size_t r = 0; r + 1 < profile.size(); ++r) {
        for (int s = 0; s < segments; ++s) {
            const auto a = first + static_cast<std::uint32_t>(r * ring + s);
            const auto c = a + static_cast<std::uint32_t>(ring);
            // Angle grows from +Z towards +X: seen from outside, a -> a+1 runs to the right.
            const bool bottomPole = profile[r].radius == 0.0f, topPole = profile[r + 1].radius == 0.0f;
            // At a pole the vertices of a ring share one position, so one triangle of each pair
            // would have no area and is left out. The default sphere has 8 bands of 16 segments:
            // 256 triangles, less 16 at each pole, makes 224.
            if (!bottomPole) b.tri(a, a + 1, c + 1);
            if (!topPole) b.tri(a, c + 1, c);
        }
    }
}

// A flat disc at height y facing up (+1) or down (-1).
void buildDisc(Builder& b, float radius, float y, float facing, int segments) {
    const glm::vec3 n{0, facing, 0};
    // The disc has its own centre and rim vertices with a straight normal; sharing those of the
    // side would round off the shading at the edge.
    const auto centre = b.add({0, y, 0}, n, {0.5f, 0.5f});
    const auto first = static_cast<std::uint32_t>(b.mesh.vertices.size());
    for (int s = 0; s <= segments; ++s) {
        const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        b.add({std::sin(a) * radius, y, std::cos(a) * radius}, n,
              {0.5f + std::sin(a) * 0.5f, 0.5f + std::cos(a) * 0.5f});
    }
    for (int s = 0; s < segments; ++s) {
        const auto i = first + static_cast<std::uint32_t>(s);
        // Seen from above the angle runs counter-clockwise (+Z towards +X), seen from below clockwise.
        if (facing > 0) b.tri(centre, i, i + 1);
        else b.tri(centre, i + 1, i);
    }
}

std::vector<ProfilePoint> hemisphereProfile(float radius, float centreY, bool top, int rings, float v0, float v1) {
    std::vector<ProfilePoint> out;
    for (int i = 0; i <= rings; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rings);
        // Bottom half: from the pole (-90 deg) to the equator; top half: equator to the pole.
        const float lat = top ? t * kPi * 0.5f : -kPi * 0.5f + t * kPi * 0.5f;
        // The pole radius is set to exactly 0 because the cosine of a rounded 90 degrees is not
        // quite 0, and buildRevolution finds poles by comparing with 0.
        const float r = (i == (top ? rings : 0)) ? 0.0f : std::cos(lat) * radius;
        out.push_back({r, centreY + std::sin(lat) * radius, {std::cos(lat), std::sin(lat)}, v0 + (v1 - v0) * t});
    }
    return out;
}

void buildSphere(Builder& b, int segments) {
    // Half as many rings as segments keeps the patches about square. An odd count gives the lower
    // half one more: 10 segments make 5 rings, 3 below and 2 above.
    const int rings = std::max(2, segments / 2);
    auto profile = hemisphereProfile(0.5f, 0.0f, false, rings / 2 > 0 ? rings - rings / 2 : 1, 0.0f, 0.5f);
    auto upper = hemisphereProfile(0.5f, 0.0f, true, std::max(1, rings / 2), 0.5f, 1.0f);
    // Both halves contain the equator, so the upper one starts at its second point.
    profile.insert(profile.end(), upper.begin() + 1, upper.end());
    buildRevolution(b, profile, segments);
}

void buildCapsule(Builder& b, int segments) {
    const int rings = std::max(1, segments / 4);
    // The hemispheres are centred at -0.5 and 0.5, which makes the capsule 2 high. Its straight
    // side takes the middle half of the texture, v from 0.25 to 0.75.
    auto profile = hemisphereProfile(0.5f, -0.5f, false, rings, 0.0f, 0.25f);
    auto upper = hemisphereProfile(0.5f, 0.5f, true, rings, 0.75f, 1.0f);
    profile.insert(profile.end(), upper.begin(), upper.end());  // the two equators make the side
    buildRevolution(b, profile, segments);
}

void buildCylinder(Builder& b, int segments) {
    buildRevolution(b, {{0.5f, -1.0f, {1, 0}, 0.0f}, {0.5f, 1.0f, {1, 0}, 1.0f}}, segments);
    buildDisc(b, 0.5f, 1.0f, 1.0f, segments);
    buildDisc(b, 0.5f, -1.0f, -1.0f, segments);
}

void buildCone(Builder& b, int segments) {
    // The slant normal: the side rises 1 over a radius of 0.5.
    const glm::vec2 n = glm::normalize(glm::vec2(1.0f, 0.5f));
    buildRevolution(b, {{0.5f, -0.5f, n, 0.0f}, {0.0f, 0.5f, n, 1.0f}}, segments);
    buildDisc(b, 0.5f, -0.5f, -1.0f, segments);
}

void buildTorus(Builder& b, int segments) {
    const float major = 0.375f, minor = 0.125f;
    // Tube sides in fours, so that the ring reaches its full height and width.
    const int sides = std::max(4, (segments / 2 + 3) / 4 * 4);
    const auto first = static_cast<std::uint32_t>(b.mesh.vertices.size());
    for (int i = 0; i <= segments; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
        const glm::vec3 dir{std::sin(a), 0.0f, std::cos(a)};
        for (int j = 0; j <= sides; ++j) {
            const float t = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(sides);
            const glm::vec3 n = dir * std::cos(t) + glm::vec3(0, std::sin(t), 0);
            b.add(dir * major + n * minor, n,
                  {static_cast<float>(i) / static_cast<float>(segments), static_cast<float>(j) / static_cast<float>(sides)});
        }
    }
    const auto stride = static_cast<std::uint32_t>(sides + 1);
    for (int i = 0; i < segments; ++i)
        for (int j = 0; j < sides; ++j) {
            const auto a = first + static_cast<std::uint32_t>(i) * stride + static_cast<std::uint32_t>(j);
            // The next ring lies to the right and the next side upwards when seen from outside,
            // which gives the outward winding.
            b.quad(a, a + stride, a + stride + 1, a + 1);
        }
}

// Gives every triangle its own three corners with the face normal.
void makeFlat(Mesh& m) {
    std::vector<Vertex> out;
    std::vector<std::uint32_t> indices;
    out.reserve(m.indices.size());
    indices.reserve(m.indices.size());
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        Vertex a = m.vertices[m.indices[i]], b = m.vertices[m.indices[i + 1]], c = m.vertices[m.indices[i + 2]];
        const glm::vec3 cr = glm::cross(b.position - a.position, c.position - a.position);
        // The squared cross product is four times the squared area. Normalising one near zero
        // would give a useless normal, so the triangle is dropped.
        if (glm::dot(cr, cr) < 1e-14f) continue;  // degenerate: pole slivers
        const glm::vec3 n = glm::normalize(cr);
        a.normal = b.normal = c.normal = n;
        for (const Vertex& v : {a, b, c}) {
            out.push_back(v);
            indices.push_back(static_cast<std::uint32_t>(out.size() - 1));
        }
    }
    m.vertices = std::move(out);
    m.indices = std::move(indices);
}

}  // namespace

Mesh generateMesh(MeshKind kind, bool smooth, int segments) {
    // Zero or less asks for the default, while other counts are clamped: 2 becomes 3 and 500
    // becomes 128.
    if (segments <= 0) segments = defaultSegments(kind);
    segments = std::clamp(segments, 3, 128);
    Builder b;
    bool curved = true;
    switch (kind) {
    case MeshKind::Box: buildBox(b); curved = false; break;
    case MeshKind::Sphere: buildSphere(b, segments); break;
    case MeshKind::Cylinder: buildCylinder(b, segments); break;
    case MeshKind::Capsule: buildCapsule(b, segments); break;
    case MeshKind::Cone: buildCone(b, segments); break;
    case MeshKind::Torus: buildTorus(b, segments); break;
    case MeshKind::Plane:
        addFace(b, {0, 1, 0}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}, {-5, 0, -5});
        curved = false;
        break;
    case MeshKind::Quad: {
        // Seen by an unrotated camera +X is on the right: u grows with x, v with y.
        const glm::vec3 n{0, 0, -1};
        const auto i0 = b.add({0.5f, -0.5f, 0}, n, {1, 0}), i1 = b.add({-0.5f, -0.5f, 0}, n, {0, 0}),
                   i2 = b.add({-0.5f, 0.5f, 0}, n, {0, 1}), i3 = b.add({0.5f, 0.5f, 0}, n, {1, 1});
        b.quad(i0, i1, i2, i3);
        curved = false;
        break;
    }
    }
    Mesh m = std::move(b.mesh);
    if (curved && !smooth) makeFlat(m);
    m.kind = kind;
    // Flat shapes report smooth whatever was asked, matching the key that MeshLibrary::get uses
    // for them.
    m.smooth = smooth || !curved;
    if (!m.vertices.empty()) {
        // Starting from the first vertex avoids forcing the origin into the box. The bounds follow
        // the real corners, so a coarse shape may measure less than its nominal radius: with 3
        // segments a sphere reaches 0.433 in x, not 0.5.
        m.bounds = {m.vertices[0].position, m.vertices[0].position};
        for (const Vertex& v : m.vertices) {
            m.bounds.min = glm::min(m.bounds.min, v.position);
            m.bounds.max = glm::max(m.bounds.max, v.position);
        }
    }
    return m;
}

// Applies the defaults and limits before the lookup, so that equal meshes share one key: a sphere
// asked for with 0 or 16 segments is built once. The library owns the mesh through a unique_ptr,
// so the returned reference does not depend on where the map keeps its slots.
const Mesh& MeshLibrary::get(MeshKind kind, bool smooth, int segments) {
    if (segments <= 0) segments = defaultSegments(kind);
    segments = std::clamp(segments, 3, 128);
    if (kind == MeshKind::Box || kind == MeshKind::Plane || kind == MeshKind::Quad) {
        smooth = true;  // one mesh serves both: these shapes are flat anyway
        segments = 1;
    }
    auto& slot = meshes_[{kind, smooth, segments}];
    // If generation throws, the slot stays empty and the next call tries again.
    if (!slot) slot = std::make_unique<Mesh>(generateMesh(kind, smooth, segments));
    return *slot;
}

}  // namespace ts
