#include "blocks/object_change_with_size.h"

#include "blocks/block_helpers.h"
#include "engine/core/object.h"
#include "interaction/scale_object.h"

namespace ts {

using namespace blocks;

void ObjectChangeWithSize::describe(TypeBuilder<ObjectChangeWithSize>& t) {
    t.field("form1", &ObjectChangeWithSize::form1)
        .field("form2", &ObjectChangeWithSize::form2)
        .field("form3", &ObjectChangeWithSize::form3)
        .field("lockOnBig", &ObjectChangeWithSize::lockOnBig)
        .field("hasInside", &ObjectChangeWithSize::hasInside)
        .state("gObject", &ObjectChangeWithSize::gObject);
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
