#pragma once
// Triangle meshes of the primitive shapes that the dioramas are built from. Sizes follow the usual
// convention of level editors, so that a scale in the level data means what its author expects:
//   Box      1 x 1 x 1                    Sphere   diameter 1
//   Cylinder diameter 1, height 2         Capsule  diameter 1, height 2 (with its round ends)
//   Cone     base diameter 1, height 1    Torus    outer diameter 1, tube diameter 0.25, in XZ
//   Plane    10 x 10 in XZ, facing +Y     Quad     1 x 1 in XY, facing -Z (towards an unrotated camera)
// All are centred on the origin. Triangles wind counter-clockwise seen from outside in a right-handed
// frame (face normal = cross(b - a, c - a)).
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/codecs.h"

namespace ts {

enum class MeshKind { Box, Sphere, Cylinder, Capsule, Cone, Plane, Torus, Quad };
TS_ENUM_NAMES(MeshKind, "Box", "Sphere", "Cylinder", "Capsule", "Cone", "Plane", "Torus", "Quad")

struct Vertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec2 uv{0.0f};
};

struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    glm::vec3 center() const { return (min + max) * 0.5f; }
    glm::vec3 extents() const { return (max - min) * 0.5f; }
    // The box that holds this one after the transform `m`.
    Bounds transformed(const glm::mat4& m) const;
};

struct Mesh {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;  // three per triangle
    Bounds bounds;
    MeshKind kind = MeshKind::Box;
    bool smooth = false;
};

// The segments used when a renderer asks for 0 (its shape's default): low enough for the faceted
// low-poly look, high enough that a sphere reads as round.
int defaultSegments(MeshKind kind);

// A new mesh of the shape. Flat meshes give every triangle its own face normal (the faceted look);
// smooth ones share normals along curved surfaces. Boxes, planes and quads are flat either way.
// `segments` is clamped to a sane range (3..128); 0 means the shape's default.
Mesh generateMesh(MeshKind kind, bool smooth, int segments = 0);

// The meshes of one game run, generated on first use and shared by every renderer that asks for
// the same shape.
class MeshLibrary {
public:
    const Mesh& get(MeshKind kind, bool smooth, int segments = 0);
    std::size_t size() const { return meshes_.size(); }

private:
    std::map<std::tuple<MeshKind, bool, int>, std::unique_ptr<Mesh>> meshes_;
};

}  // namespace ts
