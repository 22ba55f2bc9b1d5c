/*
 * Picks one of three forms from the object's size level each frame. Start stores the object's own
 * reference, Update reads the level through it, and the ops swap the forms that Update will switch
 * next.
 */
#include "blocks/object_change_with_size.h"

#include "blocks/block_helpers.h"
#include "engine/core/object.h"
#include "interaction/scale_object.h"

namespace ts {

using namespace blocks;

void ObjectChangeWithSize::describe(TypeBuilder<ObjectChangeWithSize>& t) {
    t.field("form1", &ObjectChangeWithSize::form1, "the look shown while small; may be empty")
        .field("form2", &ObjectChangeWithSize::form2, "the look shown while normal; may be empty")
        .field("form3", &ObjectChangeWithSize::form3, "the look shown while big; may be empty")
        .field("lockOnBig", &ObjectChangeWithSize::lockOnBig,
               "reaching big size with a big form locks the object in place for good")
        .field("hasInside", &ObjectChangeWithSize::hasInside, "only handed out by ObjectHasInside")
        .state("gObject", &ObjectChangeWithSize::gObject, "the own object, taken before the first frame");
    // The ChangeForm ops only replace the reference. Update no longer touches the form that was
    // swapped out, so one that was showing stays on until the caller hides it.
    t.op("ChangeForm1", &ObjectChangeWithSize::ChangeForm1)
        .op("ChangeForm2", &ObjectChangeWithSize::ChangeForm2)
        .op("ChangeForm3", &ObjectChangeWithSize::ChangeForm3)
        .op("ObjectHasInside", &ObjectChangeWithSize::ObjectHasInside);
}
TS_COMPONENT(ObjectChangeWithSize)

void ObjectChangeWithSize::Start() { gObject = gameObject().ref(); }

void ObjectChangeWithSize::Update() {
    ScaleObject* self = scaleObjectOf(gObject);
    if (!self) return;
    switch (self->GetSize()) {
    case 0:
        // The calls go in field order and the last one wins for a shared object: one set as both
        // form1 and form2 ends hidden at size 0 but shown at size 1.
        setActive(form1, true);
        setActive(form2, false);
        setActive(form3, false);
        break;
    case 1:
        setActive(form1, false);
        setActive(form2, true);
        setActive(form3, false);
        break;
    case 2:
        setActive(form1, false);
        setActive(form2, false);
        setActive(form3, true);
        // Without a big form there is nothing to stay big for, so the object stays free.
        if (form3 && lockOnBig) lockInPlace(*self);
        break;
    default:
        break;
    }
}

}  // namespace ts
