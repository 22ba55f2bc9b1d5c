/*
 * Ties another object's visibility and the own collider to the size this object has while it is
 * the manager's active object. Start gathers the references and Update acts on them each frame.
 */
#include "blocks/single_object_interaction.h"

#include "blocks/block_helpers.h"
#include "core/game_manager_world.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "interaction/scale_object.h"

namespace ts {

using namespace blocks;

void SIngleObjectInteraction::describe(TypeBuilder<SIngleObjectInteraction>& t) {
    t.field("neededSize", &SIngleObjectInteraction::neededSize,
            "the size level at which pointing at the object hides toDisableObject")
        .field("toDisableObject", &SIngleObjectInteraction::toDisableObject,
               "hidden (with the own collider) while the object is pointed at in the needed size");
}
TS_COMPONENT(SIngleObjectInteraction)

void SIngleObjectInteraction::Start() {
    self_ = gameObject().ref();
    if (ScaleObject* s = scaleObjectOf(&gameObject())) scaleObject_ = s->refAs<ScaleObject>();
    manager_ = findManager(world());
    if (Collider* c = gameObject().getComponentInChildren<Collider>(true)) collider_ = c->refAs<Collider>();
}

void SIngleObjectInteraction::Update() {
    GameManagerWorld* manager = manager_.get();
    ScaleObject* own = scaleObject_.get();
    // self_ is tested first so that an empty reference cannot match a manager without an active
    // object. While something else is active, the last result stays.
    if (!manager || !own || !self_ || manager->GetActiveObject() != self_.get()) return;
    // The setting is a float compared exactly with a whole level: 1.0 matches normal size, 1.5
    // matches none.
    const bool atNeededSize = neededSize == static_cast<float>(own->GetSize());
    setActive(toDisableObject, !atNeededSize);
    if (Collider* c = collider_.get()) c->setEnabled(!atNeededSize);
}

}  // namespace ts
