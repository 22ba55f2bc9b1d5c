#include "blocks/object_active_on_size.h"

#include "blocks/block_helpers.h"
#include "engine/core/object.h"

namespace ts {

using namespace blocks;

void ObjectActiveOnSize::describe(TypeBuilder<ObjectActiveOnSize>& t) {
    t.field("smallObjects", &ObjectActiveOnSize::smallObjects)
        .field("mediumObjects", &ObjectActiveOnSize::mediumObjects)
        .field("bigObjects", &ObjectActiveOnSize::bigObjects)
        .field("leaveSummer", &ObjectActiveOnSize::leaveSummer);
}
TS_COMPONENT(ObjectActiveOnSize)

void ObjectActiveOnSize::FixedUpdate() {
    const std::optional<int> level = levelOf(&gameObject());
    if (!level) return;
    // The shown list is switched on first, then the others off: an object listed twice ends off.
    switch (*level) {
    case 0:
        setActive(smallObjects, true);
        setActive(mediumObjects, false);
        setActive(bigObjects, false);
        break;
    case 1:
        setActive(mediumObjects, true);
        setActive(smallObjects, false);
        setActive(bigObjects, false);
        break;
    case 2:
        if (leaveSummer) break;
        setActive(bigObjects, true);
        setActive(smallObjects, false);
        setActive(mediumObjects, false);
        break;
    default:
        break;
    }
}

}  // namespace ts
