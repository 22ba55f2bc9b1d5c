/*
 * Keeps the list of enabled animators that Animator::OnEnable and OnDisable add to and take from,
 * and walks it so that events may change it midway without upsetting the loop.
 */
#include "engine/anim/animation_system.h"

#include <algorithm>

#include "engine/anim/animator.h"

namespace ts {

void AnimationSystem::add(Animator& animator) {
    if (std::find(animators_.begin(), animators_.end(), &animator) == animators_.end())
        animators_.push_back(&animator);
}

void AnimationSystem::remove(Animator& animator) {
    auto it = std::find(animators_.begin(), animators_.end(), &animator);
    if (it == animators_.end()) return;
    if (walking_) *it = nullptr;  // an event disabled it mid-walk
    else animators_.erase(it);
}

void AnimationSystem::afterUpdate(float dt) {
    walking_ = true;
    // Animators enabled during the walk start with the next frame.
    const std::size_t count = animators_.size();
    // Walked by index: an animator enabled by an event may make push_back move the storage, which
    // would invalidate iterators.
    for (std::size_t i = 0; i < count; ++i)
        if (Animator* a = animators_[i]; a && a->isActiveAndEnabled()) a->advance(dt);
    walking_ = false;
    std::erase(animators_, nullptr);
}

TS_SYSTEM(AnimationSystem, 40)

}  // namespace ts
