#pragma once
// The time machine of a world with eras: time 0 is the open portal, times 1 to 3 the eras. A slot
// (ConduitSlots) that holds the conduit at its size writes its era into the machine and asks it to
// apply it; taking the conduit out, or resizing it in the slot, returns the machine to time 0.
// Applying a time swaps the ground's material, the background sound on the game manager and the
// particles, and raises that era's display (time 0 lowers all three). Objects that exist in one era
// only follow the machine: DeactivateParts shows a list of objects while the machine is in its era,
// DeactivateTime shows one object at once and hides it half a second after the era is left.
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/codecs.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/render/material.h"

namespace ts {

class AudioSource;
class GameManagerWorld;
class ParticleSystem;

class TimeMachine : public Component {
public:
    // Settings.
    int time = 0;  // the current time 0..3; the level's start value is shown only once a slot writes one
    Ref<GameObject> time1, time2, time3;
    Ref<GameObject> time1Particles, time2Particles, time3Particles, PortalParticles;
    Ref<GameObject> ground;
    Asset<Material> ground0, ground1, ground2, ground3;
    Asset<AudioClip> portalAmbient, ambient1, ambient2, ambient3;
    Asset<AudioClip> close;
    Ref<ParticleSystem> closeParticles;

    // State.
    bool activated = true;  // the current time has been applied
    bool zero = false, one = false, two = false, three = false;  // the time applied last
    Ref<GameManagerWorld> manager;
    Ref<AudioSource> source;

    static void describe(TypeBuilder<TimeMachine>& t);

    void SetTime(int newTime) { time = newTime; }
    int GetTime() { return time; }
    void SetActivatedFalse() { activated = false; }

    void Start() override;
    void FixedUpdate() override;

private:
    void openPortal();
    void chooseEra(int era);
    void playBackground(const Asset<AudioClip>& clip);
};

class ConduitSlots : public Component {
public:
    // Settings.
    Ref<GameObject> conduit;
    int requiredSize = 0;
    int time = 0;
    Ref<GameObject> timeMachine;
    Asset<AudioClip> OpenSound;

    // State.
    bool activated = false;  // the conduit sits in this slot at the right size
    Ref<AudioSource> source;

    static void describe(TypeBuilder<ConduitSlots>& t);

    void Start() override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    // Writes a time into the machine and asks it to apply it; nothing without a machine.
    void tellMachine(int newTime);
};

class DeactivateParts : public Component {
public:
    // Settings.
    std::vector<Ref<GameObject>> objects;  // extended at run time by AddToArray
    Ref<GameObject> timeMachine;
    int requiredTime = 0;

    // State.
    bool active = false;
    bool deactivated = true;
    bool stop = false;

    static void describe(TypeBuilder<DeactivateParts>& t);

    void AddToArray(Ref<GameObject> newObject) { objects.push_back(newObject); }

    void FixedUpdate() override;
};

class DeactivateTime : public Component {
public:
    // Settings.
    Ref<GameObject> timeMachine;
    Ref<GameObject> time;  // the object shown in the era
    int requiredTime = 0;

    // State.
    float timer = 0.0f;
    bool active = false;
    bool disabling = false;

    static void describe(TypeBuilder<DeactivateTime>& t);

    void FixedUpdate() override;
};

}  // namespace ts
