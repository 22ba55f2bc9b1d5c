#pragma once
// The graphics button of the options screen: each click moves the choice on (automatic, low,
// medium, high, then automatic again), stores it with the other settings and shows it on the
// button's label. The window reads the stored choice every frame, so it applies at once.
#include "engine/core/object.h"
#include "engine/core/registry.h"

namespace ts {

class QualityOption : public Component {
public:
    Ref<GameObject> label;  // the object whose Text shows the choice (the button's "Label" child)
    int quality = 0;        // state: 0 automatic, 1 low, 2 medium, 3 high

    static void describe(TypeBuilder<QualityOption>& t);
    void Start() override;
    // The next choice in the cycle.
    void NextQuality();
    // A choice by number; anything outside 0 to 3 is automatic.
    void SetQuality(int value);

private:
    void show();
};

}  // namespace ts
