/*
 * Two physics callbacks filter what touches this object by name and switch other objects in
 * answer. The trigger path also checks the size level and only switches on; the collision path
 * ignores size and needs deactivateObject to be set. Both use the audio source that Start looks
 * up. Nothing records that an answer was given, so each new arrival that passes the checks is
 * answered again.
 */
#include "blocks/activate_other_object_on_collision.h"

#include "blocks/block_helpers.h"
#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_types.h"
#include "interaction/scale_object.h"

namespace ts {

using namespace blocks;

void ActivateOtherObjectOnCollision::describe(TypeBuilder<ActivateOtherObjectOnCollision>& t) {
    t.field("objectName", &ActivateOtherObjectOnCollision::objectName,
            "the exact name of the object whose arrival counts")
        .field("requiredSize", &ActivateOtherObjectOnCollision::requiredSize,
               "the size level (0, 1, 2) the arriving object must have in the trigger volume")
        .field("activateObject", &ActivateOtherObjectOnCollision::activateObject,
               "switched on when the object arrives (or collides)")
        .field("deactivateObject", &ActivateOtherObjectOnCollision::deactivateObject,
               "switched off when the named object collides; none: collisions do nothing")
        .field("triggerClip", &ActivateOtherObjectOnCollision::triggerClip,
               "played on the own audio source when it happens");
}
TS_COMPONENT(ActivateOtherObjectOnCollision)

void ActivateOtherObjectOnCollision::Start() {
    // Without an AudioSource on this object source_ stays empty.
    if (auto* s = gameObject().getComponent<AudioSource>()) source_ = s->refAs<AudioSource>();
}

void ActivateOtherObjectOnCollision::OnTriggerEnter(Collider& other) {
    GameObject& colliding = collidingObject(other);
    if (colliding.name() != objectName) return;
    // The named object's size: its own ScaleObject, or the one of the object it arrived with when
    // it carries only the collider.
    std::optional<int> level = levelOf(&colliding);
    if (!level) level = levelOf(arrivingObject(other));
    // An object with no size level in either place is refused, even when requiredSize is 0.
    if (!level || *level != requiredSize) return;
    playOnce(source_.get(), triggerClip);
    setActive(activateObject, true);
}

void ActivateOtherObjectOnCollision::OnCollisionEnter(const Collision& collision) {
    const GameObject* colliding = collision.gameObject.get();
    if (!colliding || colliding->name() != objectName || !deactivateObject) return;
    playOnce(source_.get(), triggerClip);
    setActive(activateObject, true);
    // Switched off last, so if both fields name the same object it ends up off.
    setActive(deactivateObject, false);
}

}  // namespace ts
