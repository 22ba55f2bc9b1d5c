// Primitive meshes: every shape has consistent triangles, outward normals and the size level authors
// expect; the run's library hands out one mesh per shape.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/mesh.h"

namespace ts {
namespace {

// Expected bounds of one shape at its default size, checked to within 1e-4 on each axis.
struct ShapeCase {
    MeshKind kind;
    glm::vec3 min, max;
    bool closedConvex;  // every face looks away from the centre
};

const ShapeCase kShapes[] = {
    {MeshKind::Box, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {MeshKind::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {MeshKind::Cylinder, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, true},
    {MeshKind::Capsule, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, true},
    {MeshKind::Cone, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {MeshKind::Torus, {-0.5f, -0.125f, -0.5f}, {0.5f, 0.125f, 0.5f}, false},
    {MeshKind::Plane, {-5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, 5.0f}, false},
    {MeshKind::Quad, {-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, false},
};

// t is the position of the triangle's first index, so callers step it by 3. The result is not
// normalised: its length is twice the triangle's area, near zero for a degenerate one, and its
// direction follows counter-clockwise winding.
glm::vec3 faceNormal(const Mesh& m, std::size_t t) {
    const glm::vec3 a = m.vertices[m.indices[t]].position, b = m.vertices[m.indices[t + 1]].position,
                    c = m.vertices[m.indices[t + 2]].position;
    return glm::cross(b - a, c - a);
}

TEST(Mesh, EveryShapeHasOutwardConsistentTrianglesAndItsSize) {
    for (const ShapeCase& shape : kShapes) {
        for (bool smooth : {false, true}) {
            SCOPED_TRACE(std::string(EnumNames<MeshKind>::names[static_cast<int>(shape.kind)]) +
                         (smooth ? " smooth" : " flat"));
            const Mesh m = generateMesh(shape.kind, smooth);
            ASSERT_FALSE(m.indices.empty());
            ASSERT_EQ(m.indices.size() % 3, 0u);
            // Checked before any vertex is looked up, since the loops below index the vertex array
            // with these values.
            for (std::uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(m.bounds.min[k], shape.min[k], 1e-4f);
                EXPECT_NEAR(m.bounds.max[k], shape.max[k], 1e-4f);
            }
            // Faults are counted and reported once per shape, so a wrongly wound mesh does not
            // print a failure for every triangle.
            int flatMismatch = 0, inward = 0, disagree = 0, triangles = 0;
            for (std::size_t t = 0; t < m.indices.size(); t += 3) {
                const glm::vec3 fn = faceNormal(m, t);
                if (glm::length(fn) < 1e-7f) continue;  // slivers at smooth poles
                ++triangles;
                const glm::vec3 n = glm::normalize(fn);
                glm::vec3 centroid(0.0f);
                for (int k = 0; k < 3; ++k) {
                    const Vertex& v = m.vertices[m.indices[t + k]];
                    EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
                    centroid += v.position / 3.0f;
                    if (glm::dot(v.normal, n) <= 0.0f) ++disagree;
                    // A dot product of 0.9999 allows less than one degree between a corner normal
                    // and its face, enough for rounding but not for shared normals.
                    if (!m.smooth && glm::dot(v.normal, n) < 0.9999f) ++flatMismatch;
                }
                glm::vec3 centre(0.0f);
                if (shape.kind == MeshKind::Torus) {
                    // Away from the middle of the tube, not from the middle of the ring.
                    const glm::vec3 flat{centroid.x, 0.0f, centroid.z};
                    // The nearest point on the circle through the middle of the tube. A centroid
                    // at (0.5, 0.05, 0) gives (0.375, 0, 0), so outward there points along +x and
                    // slightly up.
                    centre = glm::normalize(flat) * 0.375f;
                }
                if ((shape.closedConvex || shape.kind == MeshKind::Torus) && glm::dot(n, centroid - centre) <= 0.0f)
                    ++inward;
            }
            EXPECT_GT(triangles, 0);
            EXPECT_EQ(disagree, 0) << "vertex normals against their triangle's winding";
            EXPECT_EQ(inward, 0) << "triangles facing inwards";
            EXPECT_EQ(flatMismatch, 0) << "a flat mesh with a corner normal off its face";
        }
    }
    // The open sheets have no outside to test against, so the side they face is pinned here: Plane
    // looks up, Quad looks along -Z.
    EXPECT_EQ(glm::normalize(faceNormal(generateMesh(MeshKind::Plane, false), 0)), glm::vec3(0, 1, 0));
    EXPECT_EQ(glm::normalize(faceNormal(generateMesh(MeshKind::Quad, false), 0)), glm::vec3(0, 0, -1));
}

TEST(Mesh, SmoothCurvesShareNormalsFlatOnesShowFacets) {
    const Mesh flat = generateMesh(MeshKind::Sphere, false), smooth = generateMesh(MeshKind::Sphere, true);
    // A smooth sphere's normal is its position's direction; a flat one's differs away from face centres.
    for (const Vertex& v : smooth.vertices)
        EXPECT_NEAR(glm::dot(v.normal, glm::normalize(v.position)), 1.0f, 1e-4f);
    float worst = 1.0f;
    for (const Vertex& v : flat.vertices) worst = std::min(worst, glm::dot(v.normal, glm::normalize(v.position)));
    // At a facet's corners the face normal leans away from the radial direction. One vertex below
    // 0.99 is enough to show that the flat sphere was not given smooth normals.
    EXPECT_LT(worst, 0.99f);
    // More segments, more triangles; nonsense counts are clamped.
    EXPECT_GT(generateMesh(MeshKind::Cylinder, false, 32).indices.size(),
              generateMesh(MeshKind::Cylinder, false, 8).indices.size());
    EXPECT_FALSE(generateMesh(MeshKind::Cone, true, -5).indices.empty());
    // Equal index counts show that 100000 segments are cut to the same mesh as 128.
    EXPECT_EQ(generateMesh(MeshKind::Torus, true, 100000).indices.size(),
              generateMesh(MeshKind::Torus, true, 128).indices.size());
}

TEST(Mesh, LibraryGeneratesEachShapeOnce) {
    MeshLibrary lib;
    const Mesh& a = lib.get(MeshKind::Sphere, false);
    // A segment count of 0 stands for the shape's default, so it must share the entry with the
    // default given explicitly instead of adding a second one.
    EXPECT_EQ(&a, &lib.get(MeshKind::Sphere, false, 0));
    EXPECT_EQ(&a, &lib.get(MeshKind::Sphere, false, defaultSegments(MeshKind::Sphere)));
    EXPECT_NE(&a, &lib.get(MeshKind::Sphere, true));
    EXPECT_EQ(&lib.get(MeshKind::Box, false), &lib.get(MeshKind::Box, true, 12));  // boxes are flat anyway
    // The three entries are the flat sphere, the smooth sphere and one box; the other requests
    // were answered with existing meshes.
    EXPECT_EQ(lib.size(), 3u);
}

TEST(Mesh, TransformedBoundsHoldTheRotatedShape) {
    const Bounds unit{{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}};
    // The matrix applies its last factor first: the box is scaled to 2 x 1 x 2, then turned about
    // Y, then moved to x = 10.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(10, 0, 0));
    m = glm::rotate(m, glm::radians(45.0f), glm::vec3(0, 1, 0));
    m = glm::scale(m, glm::vec3(2.0f, 1.0f, 2.0f));
    const Bounds b = unit.transformed(m);
    // The corner at (1, 1) lies sqrt(2), about 1.414, from the axis and lands on an axis direction
    // after the turn, so x runs from about 8.586 to 11.414. Height is untouched by a turn about Y
    // and stays at 0.5.
    const float half = std::sqrt(2.0f);  // a 2x2 square turned 45 degrees
    EXPECT_NEAR(b.min.x, 10.0f - half, 1e-4f);
    EXPECT_NEAR(b.max.x, 10.0f + half, 1e-4f);
    EXPECT_NEAR(b.max.y, 0.5f, 1e-4f);
    EXPECT_NEAR(b.max.z, half, 1e-4f);
}

}  // namespace
}  // namespace ts
