#pragma once
// The mine's detonator and its charge. A weight dropped on the detonator's handle presses it, the
// handle sinks by the weight's size, and a second later the weight is thrown back off (the weighted
// plunger, blocks/weighted_plunger.h). A big press while the charge is seated in its socket sets it
// off: the charge is gone, the rocks are blown away, a pillar pops up and the camera shakes.
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/codecs.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace ts {

class AudioSource;
class ParticleSystem;

namespace plunger {
class PlungerCycle;
}

namespace mine {

class DynamiteTrigger : public Component {
public:
    static constexpr float kThrowBackForce[3] = {0.0f, 15000.0f, 6000.0f};
    static constexpr float kBlastForce[3] = {0.0f, 15000.0f, 7000.0f};
    static constexpr float kPillarScale = 0.4f;
    static constexpr float kPillarSeconds = 0.5f;
    static constexpr float kShakeSeconds = 2.0f;

    // Settings.
    Ref<GameObject> weight;           // the scalable weight (has a rigid body)
    Ref<GameObject> handle;           // pushed down and back up
    Ref<GameObject> dynamiteTrigger;  // the scalable detonator box
    Ref<GameObject> dynamitePoint;    // carries the DynamitePoint socket
    Ref<GameObject> dynamite;         // the charge
    Ref<GameObject> cam;
    std::vector<Ref<GameObject>> rocks;  // kinematic and frozen until the blast
    Ref<GameObject> pillar;              // inactive until the blast
    float normal = 0.0f;                 // the handle's resting local Z
    float smallPush = 0.0f, medPush = 0.0f, bigPush = 0.0f;  // its pressed local Z by the weight's size
    // State.
    bool activated = false;
    bool bouncingBack = false;
    bool exploded = false;
    float timer = 0.0f;
    Ref<AudioSource> source;
    // Settings.
    Asset<AudioClip> buttonPress, wrongSize, explosionSound, rubbleSound;
    Ref<ParticleSystem> explosion;

    static void describe(TypeBuilder<DynamiteTrigger>& t);
    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(Collider& other) override;

private:
    plunger::PlungerCycle cycle();
    void blast();
};

// The charge's socket: the charge dropped in it is held there at any size, and seated once big.
class DynamitePoint : public Component {
public:
    // Settings.
    Ref<GameObject> dynamite;    // the scalable charge
    Ref<GameObject> targetIcon;  // shows where the charge belongs
    // State.
    Ref<AudioSource> source;
    // Settings.
    Asset<AudioClip> correctSound;
    // State.
    bool activated = false;  // the charge is seated

    static void describe(TypeBuilder<DynamitePoint>& t);
    bool IsActivated() const { return activated; }
    void Start() override;
    void OnTriggerStay(Collider& other) override;
};

}  // namespace mine
}  // namespace ts
