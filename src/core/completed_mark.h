#pragma once
// The mark on a level button of a world that has been completed: shown once the progress counter
// has reached the number the level records (by default the number after the one its button unlocks
// with; a level whose button waits for an earlier level than the one before it names its own), so
// a player sees at a glance which worlds are done. Secret levels and golf courses count other
// numbers and show no mark.
#include "engine/core/codecs.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace ts {

class CompletedMark : public Component {
public:
    Ref<GameObject> mark;    // setting: shown while the level is completed
    int levelNumber = 0;     // setting: the number the level records; 0: the one after UnlockedNumber
    bool completed = false;  // state

    static void describe(TypeBuilder<CompletedMark>& t);
    void Start() override;
    void Update() override;

private:
    bool levelCompleted() const;
};

}  // namespace ts
