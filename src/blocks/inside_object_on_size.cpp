#include "blocks/inside_object_on_size.h"

#include "blocks/block_helpers.h"
#include "engine/core/object.h"
#include "interaction/scale_object.h"

namespace ts {

using namespace blocks;

void InsideObjectOnSize::describe(TypeBuilder<InsideObjectOnSize>& t) {
    t.field("requiredSize", &InsideObjectOnSize::requiredSize,
            "the size level at which the object counts as inside another")
        .state("activated", &InsideObjectOnSize::activated, "the object was made inside and not yet freed");
}
TS_COMPONENT(InsideObjectOnSize)

void InsideObjectOnSize::Update() {
    ScaleObject* self = scaleObjectOf(&gameObject());
    if (!self) return;
    // Each change is made once per arrival at or departure from the size, so a puzzle that frees
    // the object meanwhile is not overruled every frame.
    const bool atSize = self->GetSize() == requiredSize;
    if (atSize && !activated) {
        self->isInsideObject();
        activated = true;
    } else if (!atSize && activated) {
        self->isNotInsideObject();
        activated = false;
    }
}

}  // namespace ts
