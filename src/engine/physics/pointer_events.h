#pragma once
// Pointer events on scene objects: each frame a ray from the main camera through the pointer picks the
// object under it (the owner of the hit collider's body, or the collider's own object). That object
// gets enter, over every frame, and exit; the object the primary button went down on gets down, drag
// on every later frame the button stays down (wherever the pointer is) and up when it is released.
#include "engine/core/handle.h"
#include "engine/physics/physics_world.h"

namespace ts {

class PhysicsWorld::Pointer {
public:
    explicit Pointer(PhysicsWorld& world) : world_(&world) {}
    void update();
    GameObject* hovered() const { return hovered_.get(); }
    GameObject* pressed() const { return pressed_.get(); }

private:
    GameObject* objectUnderPointer();
    void release();

    PhysicsWorld* world_;
    Ref<GameObject> hovered_;
    Ref<GameObject> pressed_;
};

}  // namespace ts
