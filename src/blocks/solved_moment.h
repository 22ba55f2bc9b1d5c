#pragma once
// The moment a world is solved: when the level's canvas starts its next-level transition with all
// three monuments raised, the transition waits while the pillar icons glow one after another,
// confetti bursts over the island, a chime plays and a banner says the world is restored; then the
// fade goes on. A transition without a solved world (the practice level's exit) is not held.
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/codecs.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace ts {

class Animator;
class AudioSource;

class SolvedMoment : public Component {
public:
    // Settings.
    std::vector<Ref<GameObject>> pillars;  // the icons that glow in turn
    Ref<GameObject> banner;                // shown, growing in, for the moment
    Ref<GameObject> confetti;              // a particle system that bursts once
    Asset<AudioClip> chime;
    float duration = 2.0f;                 // seconds the transition waits
    std::string transitionState = "NextLevel";  // the canvas animator's state that is held

    // State.
    bool celebrating = false;
    bool done = false;
    float elapsed = 0.0f;

    static void describe(TypeBuilder<SolvedMoment>& t);
    void Start() override;
    void Update() override;

private:
    bool worldSolved() const;
    void begin(Animator& animator);
    void glow(float t);

    Ref<Animator> animator_;
    Ref<AudioSource> source_;
    float heldSpeed_ = 1.0f;
    int glowing_ = -1;  // the last pillar icon that started to glow
};

}  // namespace ts
