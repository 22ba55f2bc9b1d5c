#include "engine/physics/pointer_events.h"

#include "engine/core/game.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace ts {

namespace {
enum class PointerHook { Enter, Over, Exit, Down, Drag, Up };

void send(GameObject* o, PointerHook hook) {
    if (!o) return;
    const auto& components = o->components();
    const std::size_t count = components.size();
    for (std::size_t i = 0; i < count && i < components.size(); ++i) {
        Component& c = *components[i];
        if (!c.isActiveAndEnabled()) continue;
        switch (hook) {
            case PointerHook::Enter: c.OnPointerEnter(); break;
            case PointerHook::Over: c.OnPointerOver(); break;
            case PointerHook::Exit: c.OnPointerExit(); break;
            case PointerHook::Down: c.OnPointerDown(); break;
            case PointerHook::Drag: c.OnPointerDrag(); break;
            case PointerHook::Up: c.OnPointerUp(); break;
        }
    }
}
}  // namespace

void PhysicsWorld::Pointer::release() {
    GameObject* released = pressed_.get();
    pressed_ = Ref<GameObject>();
    send(released, PointerHook::Up);
}

GameObject* PhysicsWorld::Pointer::objectUnderPointer() {
    // User interface under the pointer takes it first: the world sees no object there.
    if (world_->game().pointerOverUi) return nullptr;
    const std::optional<RaycastHit> hit = world_->pointerRaycast();
    if (!hit) return nullptr;
    if (Rigidbody* rb = hit->rigidbody.get()) return &rb->gameObject();
    return hit->gameObject.get();
}

void PhysicsWorld::Pointer::update() {
    const Input& input = world_->game().input();
    GameObject* target = objectUnderPointer();

    if (GameObject* before = hovered_.get(); before != target) {
        send(before, PointerHook::Exit);
        hovered_ = target ? target->ref() : Ref<GameObject>();
        send(target, PointerHook::Enter);
    }
    // A hook may have destroyed or switched off the object; send only to what is still there.
    if (GameObject* now = hovered_.get()) send(now, PointerHook::Over);

    const bool down = input.buttonDown(PointerButton::Primary);
    const bool up = input.buttonUp(PointerButton::Primary);
    const bool held = input.button(PointerButton::Primary);
    // A press from an earlier frame ends before a new one starts; a press and a release within this
    // one frame is a click: down, then up.
    const bool heldBefore = static_cast<bool>(pressed_);
    if (heldBefore && up) release();
    if (down && hovered_) {
        pressed_ = hovered_;
        send(pressed_.get(), PointerHook::Down);
        if (up && !heldBefore) release();
    } else if (heldBefore && !up && held) {
        send(pressed_.get(), PointerHook::Drag);
    }
    // The button is up though no release was reported (input released while the game was away).
    if (pressed_ && !held) release();
}

}  // namespace ts
