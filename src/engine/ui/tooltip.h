#pragma once
// A picture that explains itself: while the pointer is over the element, its `tip` (a panel with a
// sentence, usually a child whose graphics let the pointer through) shows; a click keeps it
// showing until the next click. While the element's own graphic is switched off, no tip shows.
// Level data:
//     {"type": "Tooltip", "tip": "hint1Tip"}
#include "engine/core/registry.h"

namespace ts {

class Tooltip final : public Component {
public:
    Ref<GameObject> tip;   // setting: shown while pointed at or pinned
    bool pinned = false;   // state: a click keeps the tip showing
    bool over = false;     // state: the pointer is over the element

    static void describe(TypeBuilder<Tooltip>& t);

    void Start() override;
    void Update() override;
    void OnPointerEnter() override;
    void OnPointerExit() override;
    void OnPointerDown() override;
    void OnDisable() override;

private:
    bool shown() const;
    void show();
};

}  // namespace ts
