/*
 * Links colliders to the physics world and turns their settings into the ShapeDesc that shapes are
 * built from. The enable, disable and destroy hooks register with and leave the PhysicsWorld of
 * the collider's game. Each concrete shapeDesc() starts from baseDesc() and adds its own
 * dimensions. bounds() works from those same settings and the current transform, so it does not
 * depend on a built shape.
 */
#include "engine/physics/collider.h"

#include <algorithm>

#include "engine/core/game.h"
#include "engine/physics/collision_shapes.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace ts {

Collider::~Collider() {
    // Normally gone through OnDisable; never leave the physics world pointing at freed memory.
    if (proxy_) proxy_->collider = nullptr;
}

void Collider::OnEnable() { PhysicsWorld::of(game()).add(*this); }
void Collider::OnDisable() { PhysicsWorld::of(game()).remove(*this); }
void Collider::OnDestroy() { PhysicsWorld::of(game()).remove(*this); }

// Searches anew on each call, from this object up to the root, and returns the first match. The
// type test is exact, which is what makes the static_cast valid.
Rigidbody* Collider::attachedRigidbody() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        for (const auto& c : t->gameObject().components())
            if (&c->type() == &typeOf<Rigidbody>() && c->isActiveAndEnabled()) return static_cast<Rigidbody*>(c.get());
    return nullptr;
}

// Fits a world-aligned box around the rotated local one by summing each local axis's absolute
// reach. A box of size (2, 1, 1) turned 90 degrees about Y has local half sizes (1, 0.5, 0.5) and
// gets world half sizes (0.5, 0.5, 1).
Aabb Collider::bounds() const {
    const Transform& t = transform();
    const ShapeDesc d = sanitized(shapeDesc());
    // A mirrored object has a negative scale, which would swap min and max without the abs.
    const Aabb local = shapeLocalBounds(d, glm::abs(t.lossyScale()));
    const glm::mat3 r = glm::mat3_cast(t.rotation());
    // transformPoint already scales the centre; the local box is scaled too, so its own centre is
    // only rotated.
    const glm::vec3 centre = t.transformPoint(d.center) + r * local.center();
    glm::vec3 half(0.0f);
    for (int col = 0; col < 3; ++col) half += glm::abs(r[col]) * local.extents()[col];
    return {centre - half, centre + half};
}

// Fields a kind does not use keep their defaults, so they cannot make two descriptions compare
// unequal.
ShapeDesc Collider::baseDesc(ShapeDesc::Kind kind) const {
    ShapeDesc d;
    d.kind = kind;
    d.trigger = isTrigger;
    d.center = center;
    return d;
}

void BoxCollider::describe(TypeBuilder<BoxCollider>& t) {
    describeCommon(t);
    t.field("size", &BoxCollider::size, "edge lengths of the box in the object's own space");
}

ShapeDesc BoxCollider::shapeDesc() const {
    ShapeDesc d = baseDesc(ShapeDesc::Kind::Box);
    d.size = size;
    return d;
}

void SphereCollider::describe(TypeBuilder<SphereCollider>& t) {
    describeCommon(t);
    t.field("radius", &SphereCollider::radius,
            "radius in the object's own space, scaled by the largest of the object's scales");
}

ShapeDesc SphereCollider::shapeDesc() const {
    ShapeDesc d = baseDesc(ShapeDesc::Kind::Sphere);
    d.size = {radius, 0.0f, 0.0f};
    return d;
}

void CapsuleCollider::describe(TypeBuilder<CapsuleCollider>& t) {
    describeCommon(t);
    t.field("radius", &CapsuleCollider::radius, "radius of the round ends and the shaft")
        .field("height", &CapsuleCollider::height, "length from end to end, the round ends included")
        .field("direction", &CapsuleCollider::direction, "the object's axis the capsule lies along");
}

ShapeDesc CapsuleCollider::shapeDesc() const {
    ShapeDesc d = baseDesc(ShapeDesc::Kind::Capsule);
    // A height below two radii is raised when the shape is built: radius 0.5 with height 0.6 gives
    // a ball of height 1.
    d.size = {radius, height, 0.0f};
    // Relies on X, Y, Z being 0, 1, 2, the axis numbers the shape code indexes with.
    d.axis = static_cast<int>(direction);
    return d;
}

void MeshCollider::describe(TypeBuilder<MeshCollider>& t) {
    describeCommon(t);
    t.field("mesh", &MeshCollider::mesh,
            "the primitive mesh the shape is made from (the sizes of the render primitives)")
        .field("convex", &MeshCollider::convex,
               "use the mesh's convex hull instead of its triangles (dynamic bodies always use the hull)");
}

ShapeDesc MeshCollider::shapeDesc() const {
    ShapeDesc d = baseDesc(convex ? ShapeDesc::Kind::ConvexMesh : ShapeDesc::Kind::TriangleMesh);
    d.mesh = mesh;
    return d;
}

TS_COMPONENT(BoxCollider)
TS_COMPONENT(SphereCollider)
TS_COMPONENT(CapsuleCollider)
TS_COMPONENT(MeshCollider)

}  // namespace ts
