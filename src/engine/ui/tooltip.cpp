#include "engine/ui/tooltip.h"

#include "engine/core/object.h"

namespace ts {

void Tooltip::describe(TypeBuilder<Tooltip>& t) {
    t.field("tip", &Tooltip::tip, "the panel shown while the pointer is over this element or a click pinned it")
        .state("pinned", &Tooltip::pinned, "a click keeps the tip showing")
        .state("over", &Tooltip::over, "the pointer is over the element");
}
TS_COMPONENT(Tooltip)

void Tooltip::show() {
    if (GameObject* t = tip.get()) t->setActive(over || pinned);
}

void Tooltip::Start() { show(); }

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
    if (GameObject* t = tip.get()) t->setActive(false);
}

}  // namespace ts
