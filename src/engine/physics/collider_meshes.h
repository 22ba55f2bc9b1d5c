#pragma once
// Simple meshes of the primitive shapes, for mesh colliders: their points for convex hulls and their
// triangles for triangle-mesh colliders. Low in detail on purpose: they only need to feel right.
#include <array>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/collider.h"

class btBvhTriangleMeshShape;
class btTriangleIndexVertexArray;

namespace ts {

struct ColliderMeshData {
    std::vector<glm::vec3> vertices;
    std::vector<int> indices;  // three per triangle
};

ColliderMeshData makeColliderMesh(ColliderMesh kind);
// The box around the primitive in its own space.
Aabb colliderMeshBounds(ColliderMesh kind);

// The meshes of one game run, made on first use and shared by every mesh collider of that shape.
class ColliderMeshCache {
public:
    ColliderMeshCache();
    ~ColliderMeshCache();
    ColliderMeshCache(const ColliderMeshCache&) = delete;
    ColliderMeshCache& operator=(const ColliderMeshCache&) = delete;

    const ColliderMeshData& mesh(ColliderMesh kind);
    btBvhTriangleMeshShape& triangleShape(ColliderMesh kind);

private:
    struct Entry;
    Entry& entry(ColliderMesh kind);
    std::array<std::unique_ptr<Entry>, 7> entries_;
};

}  // namespace ts
