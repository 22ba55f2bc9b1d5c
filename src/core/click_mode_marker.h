#pragma once
// Shows on a mode button of the in-level canvas whether its click mode is the one that is on: the
// marker object is active exactly while the scene's click mode is `mode`.
#include "engine/core/object.h"
#include "engine/core/registry.h"

namespace ts {

class ClickModeMarker : public Component {
public:
    int mode = 0;                 // the click mode this button switches on (0 select .. 3 shrink)
    Ref<GameObject> marker;       // what shows that the mode is on (a ring behind the icon)

    static void describe(TypeBuilder<ClickModeMarker>& t);
    void LateUpdate() override;
};

}  // namespace ts
