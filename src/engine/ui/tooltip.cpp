/*
 * Keeps the tip panel's active flag in step with two state flags, over and pinned. The pointer
 * hooks change a flag and call show at once; Update calls it each frame to catch the graphic being
 * switched off.
 */
#include "engine/ui/tooltip.h"

#include "engine/core/object.h"
#include "engine/ui/graphic.h"

namespace ts {

void Tooltip::describe(TypeBuilder<Tooltip>& t) {
    t.field("tip", &Tooltip::tip, "the panel shown while the pointer is over this element or a click pinned it")
        .state("pinned", &Tooltip::pinned, "a click keeps the tip showing")
        .state("over", &Tooltip::over, "the pointer is over the element");
}
TS_COMPONENT(Tooltip)

bool Tooltip::shown() const {
    // A picture that is switched off (hints hidden) explains nothing.
    const Graphic* g = getComponent<Graphic>();
    // An element without a Graphic is not held back by the second condition.
    return (over || pinned) && (!g || g->enabled());
}

void Tooltip::show() {
    if (GameObject* t = tip.get())
        if (t->activeSelf() != shown()) t->setActive(shown());
}

void Tooltip::Start() { show(); }

void Tooltip::Update() {
    // Clearing both flags means a graphic switched on again does not bring back an old pinned tip.
    if (const Graphic* g = getComponent<Graphic>(); g && !g->enabled()) over = pinned = false;
    show();
}

void Tooltip::OnPointerEnter() {
    over = true;
    show();
}

void Tooltip::OnPointerExit() {
    over = false;  // a pinned tip stays until the next click
    show();
}

void Tooltip::OnPointerDown() {
    pinned = !pinned;
    show();
}

void Tooltip::OnDisable() {
    over = false;
    pinned = false;
    // Hides the tip directly, whatever state the graphic is in.
    if (GameObject* t = tip.get()) t->setActive(false);
}

}  // namespace ts
