#pragma once
// Shows one object while another is active: the dark veil behind a pause panel, a backdrop behind a
// dialog. Checked after every Update, so it follows whatever opens or closes the source.
//     {"type": "ShowWhileActive", "source": "menu", "target": "pauseDim"}
#include "engine/core/registry.h"

namespace ts {

class ShowWhileActive final : public Component {
public:
    Ref<GameObject> source;  // setting: the object whose being active in the hierarchy is followed
    Ref<GameObject> target;  // setting: shown while the source is active, hidden otherwise

    static void describe(TypeBuilder<ShowWhileActive>& t);
    void Start() override { follow(); }
    void LateUpdate() override { follow(); }

private:
    void follow();
};

}  // namespace ts
