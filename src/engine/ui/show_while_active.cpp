/*
 * Copies the source's active state in the hierarchy onto the target's own active flag, at Start
 * and in each LateUpdate.
 */
#include "engine/ui/show_while_active.h"

#include "engine/core/object.h"

namespace ts {

void ShowWhileActive::describe(TypeBuilder<ShowWhileActive>& t) {
    t.field("source", &ShowWhileActive::source, "the object followed: while it is active, target shows")
        .field("target", &ShowWhileActive::target, "shown while source is active in the hierarchy, hidden otherwise");
}
TS_COMPONENT(ShowWhileActive)

void ShowWhileActive::follow() {
    GameObject* t = target.get();
    if (!t) return;
    const GameObject* s = source.get();
    // An unset or vanished source counts as inactive, so the target is hidden.
    const bool on = s && s->activeInHierarchy();
    if (t->activeSelf() != on) t->setActive(on);
}

}  // namespace ts
