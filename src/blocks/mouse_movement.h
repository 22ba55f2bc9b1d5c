#pragma once
// A small creature that walks to movePos while thorn1 is small and thorn2 is not big, squeaking
// when it sets off, and freezes where it is as soon as that no longer holds.
//
// The walk: every physics step while it walks sets off again from where the creature is, over
// five seconds eased out, towards where movePos is at that step; it ends up slowing down as it
// nears the goal. The creature moves itself once a frame, after the tweens of the frame, rather
// than keeping a tween for every step.
#include <vector>

#include <glm/glm.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/core/codecs.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace ts {

class Animator;
class AudioSource;
class ScaleObject;

class MouseMovement : public Component {
public:
    // Settings.
    Ref<GameObject> movePos;  // where it walks to
    Ref<ScaleObject> thorn1, thorn2;
    Asset<AudioClip> squeek;

    // State.
    bool activated = false;  // the squeak of this walk has played
    bool moving = false;

    static void describe(TypeBuilder<MouseMovement>& t);

    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    void freeze();
    void walk();
    // Sets off from where it is towards goal, dt seconds into the leg.
    void setOff(const glm::vec3& goal, float dt);
    // Places the creature dt seconds further along the current leg.
    void walkLeg(float dt);

    // The own animator and audio source, taken before the first frame.
    Ref<Animator> animator_;
    Ref<AudioSource> source_;

    // The leg under way: where it set off, where to, and how long ago (seconds).
    bool onLeg_ = false;
    glm::vec3 legFrom_{0.0f};
    glm::vec3 legTo_{0.0f};
    double legElapsed_ = 0.0;
    // The goals of the steps of this frame, each of which sets off anew.
    std::vector<glm::vec3> setOffs_;
};

}  // namespace ts
