/*
 * Reads the object's own size level at each physics step and writes the active state of all three
 * lists from it. Nothing is remembered between steps, so a listed object switched by other code is
 * set back at the next step, except where the level switches nothing.
 */
#include "blocks/object_active_on_size.h"

#include "blocks/block_helpers.h"
#include "engine/core/object.h"

namespace ts {

using namespace blocks;

void ObjectActiveOnSize::describe(TypeBuilder<ObjectActiveOnSize>& t) {
    t.field("smallObjects", &ObjectActiveOnSize::smallObjects, "shown while the object is small, hidden otherwise")
        .field("mediumObjects", &ObjectActiveOnSize::mediumObjects,
               "shown while the object is normal, hidden otherwise")
        .field("bigObjects", &ObjectActiveOnSize::bigObjects, "shown while the object is big, hidden otherwise")
        .field("leaveSummer", &ObjectActiveOnSize::leaveSummer,
               "big size switches nothing: what showed at normal size stays");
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
        // The lists keep what the last step at another size gave them; an object that starts out
        // big leaves them as they were at the start.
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
