#pragma once
// Makes the object count as sitting inside another object while it has one size level, and as free
// again at every other level. Inside, it neither wobbles nor keeps an overlap that blocks growing.
#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace ts {

class InsideObjectOnSize : public Component {
public:
    int requiredSize = 0;    // setting
    bool activated = false;  // state: the object was made inside and not yet freed

    static void describe(TypeBuilder<InsideObjectOnSize>& t);

    void Update() override;
};

}  // namespace ts
