#pragma once
// Bullet shapes built from a collider's description and its object's world scale.
#include <memory>

#include <glm/glm.hpp>

#include "engine/physics/collider.h"

class btCollisionShape;

namespace ts {

class ColliderMeshCache;

struct BuiltShape {
    std::unique_ptr<btCollisionShape> shape;
    float volume = 0.0f;   // weighs the shape in its body's centre of mass
    bool concave = false;  // a triangle mesh: never part of a moving body's compound
};

// `scale` is the absolute world scale of the collider's object. The centre is not part of the shape:
// it goes into the shape's pose.
BuiltShape buildShape(const ShapeDesc& desc, const glm::vec3& scale, ColliderMeshCache& meshes);

// The collider's own box (in its object's unscaled space around the centre), used for its bounds.
Aabb shapeLocalBounds(const ShapeDesc& desc, const glm::vec3& scale);

// Replaces what cannot be built (negative, zero or non-finite sizes) with the nearest sound value.
ShapeDesc sanitized(ShapeDesc desc);

}  // namespace ts
