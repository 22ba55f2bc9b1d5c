/*
 * Compares the scene's click mode with this button's number late in each frame, so that a mode
 * changed during Update shows in the same frame.
 */
#include "core/click_mode_marker.h"

#include "core/save_game.h"
#include "engine/core/game.h"

namespace ts {

void ClickModeMarker::describe(TypeBuilder<ClickModeMarker>& t) {
    t.field("mode", &ClickModeMarker::mode,
            "the click mode this button switches on (0 select, 1 move, 2 grow, 3 shrink)")
        .field("marker", &ClickModeMarker::marker, "what shows that the mode is on; active exactly while it is");
}
TS_COMPONENT(ClickModeMarker)

void ClickModeMarker::LateUpdate() {
    GameObject* m = marker.get();
    SaveGame* controller = SaveGame::Instance(game());
    if (!m || !controller) return;
    const bool on = static_cast<int>(controller->click) == mode;
    // Switches only on a difference, so the marker is not set again every frame.
    if (m->activeSelf() != on) m->setActive(on);
}

}  // namespace ts
