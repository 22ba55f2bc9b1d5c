/*
 * Polls four keys each frame and hands the matching mode number to the SaveGame on the same
 * object.
 */
#include "core/click_mode_keys.h"

#include "core/save_game.h"
#include "engine/core/game.h"
#include "engine/core/input.h"

namespace ts {

void ClickModeKeys::describe(TypeBuilder<ClickModeKeys>&) {}
TS_COMPONENT(ClickModeKeys)

void ClickModeKeys::Update() {
    SaveGame* controller = getComponent<SaveGame>();
    if (!controller || controller->InGameMenuIsActive()) return;
    const Input& in = game().input();
    // The index is the mode number, so the order must follow Click: F at index 3 gives Small.
    static constexpr Key kKeys[] = {Key::A, Key::S, Key::D, Key::F};  // select, move, grow, shrink
    for (int mode = 0; mode < 4; ++mode)
        if (in.keyDown(kKeys[mode])) controller->Set_Move(mode);
}

}  // namespace ts
