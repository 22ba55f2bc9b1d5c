#pragma once
// Advances every live animator once per frame, after Update and the tweens, in the order they were
// enabled.
#include <vector>

#include "engine/core/system.h"

namespace ts {

class Animator;
class Game;

class AnimationSystem : public EngineSystem {
public:
    explicit AnimationSystem(Game&) {}

    void afterUpdate(float dt) override;

    void add(Animator& animator);
    void remove(Animator& animator);

private:
    std::vector<Animator*> animators_;  // removed entries become null until the walk is over
    bool walking_ = false;
};

}  // namespace ts
