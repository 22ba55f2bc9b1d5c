#pragma once
// Keys for the four click modes of a level, beside the mode buttons: A select, S move, D grow,
// F shrink (a row under the left hand, the other on the mouse). Digit 1 stays the developer's key.
// On the level's canvas, next to its controller; nothing happens while the in-game menu is open.
#include "engine/core/object.h"
#include "engine/core/registry.h"

namespace ts {

class ClickModeKeys : public Component {
public:
    static void describe(TypeBuilder<ClickModeKeys>& t);
    void Update() override;
};

}  // namespace ts
