#pragma once
// Switches three lists of objects with the object's size level: the small list shows while it is
// small, the medium list while it is normal, the big list while it is big (unless leaveSummer keeps
// the big size from switching anything). Checked at every physics step.
#include <vector>

#include "engine/core/codecs.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace ts {

class ObjectActiveOnSize : public Component {
public:
    // Settings; empty entries are skipped.
    std::vector<Ref<GameObject>> smallObjects, mediumObjects, bigObjects;
    bool leaveSummer = false;  // big size switches nothing: what showed at normal size stays

    static void describe(TypeBuilder<ObjectActiveOnSize>& t);

    void FixedUpdate() override;
};

}  // namespace ts
