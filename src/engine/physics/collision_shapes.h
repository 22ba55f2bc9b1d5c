#pragma once
// Bullet shapes built from a collider's description and its object's world scale.
#include <cstddef>
#include <map>
#include <memory>
#include <tuple>

#include <glm/glm.hpp>

#include "engine/physics/collider.h"

class btCollisionShape;
class btConvexPolyhedron;
class btPolyhedralConvexShape;

namespace ts {

class ColliderMeshCache;

// Deletes a shape; a box or hull gives its borrowed faces back first (Bullet would free them with it).
struct ShapeDeleter {
    std::shared_ptr<void> faces;  // the cache entry the faces are borrowed from, kept while the shape lives
    void operator()(btCollisionShape* shape) const;
};

struct BuiltShape {
    std::unique_ptr<btCollisionShape, ShapeDeleter> shape;
    float volume = 0.0f;   // weighs the shape in its body's centre of mass
    bool concave = false;  // a triangle mesh: never part of a moving body's compound
};

// The face data of boxes and hulls (what Bullet clips face against face), which costs far more to
// build than the shape itself: built once per kind and scaled size and shared by every shape of that
// size. Each collider keeps a shape of its own (it carries the collider's record). Face data no shape
// uses any more is dropped once the cache grows large (resizing tweens pass through many sizes).
class FaceCache {
public:
    FaceCache();
    ~FaceCache();
    FaceCache(const FaceCache&) = delete;
    FaceCache& operator=(const FaceCache&) = delete;

    struct Entry;
    // The faces of a box of these half extents, or of the hull of the mesh's points at this scale.
    std::shared_ptr<Entry> box(const glm::vec3& half);
    std::shared_ptr<Entry> hull(ColliderMesh mesh, const glm::vec3& scale, ColliderMeshCache& meshes);
    std::size_t size() const { return entries_.size(); }

private:
    using Key = std::tuple<int, float, float, float>;  // mesh (-1 for a box), then the scaled size
    std::shared_ptr<Entry> find(const Key& key);
    void keep(const Key& key, std::shared_ptr<Entry> entry);
    std::map<Key, std::shared_ptr<Entry>> entries_;
};

// `scale` is the absolute world scale of the collider's object. The centre is not part of the shape:
// it goes into the shape's pose.
BuiltShape buildShape(const ShapeDesc& desc, const glm::vec3& scale, ColliderMeshCache& meshes, FaceCache& faces);

// The collider's own box (in its object's unscaled space around the centre), used for its bounds.
Aabb shapeLocalBounds(const ShapeDesc& desc, const glm::vec3& scale);

// Replaces what cannot be built (negative, zero or non-finite sizes) with the nearest sound value.
ShapeDesc sanitized(ShapeDesc desc);

}  // namespace ts
