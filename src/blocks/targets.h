#pragma once
// The multi-target puzzle: several trigger volumes (Targets) each wait for one named object at one
// size level; every volume that holds its object adds one to a shared counter (ActivateOtherObject);
// when the counter reaches the number it needs, it reveals a hidden secret (SecretActivate), which
// rises to a height or shakes where it is, and may move a second secret that was in the way back.
// SecretTarget and SecretPillar are markers the level data puts on the pieces of such a puzzle.
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/codecs.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace ts {

class AudioSource;
class ScaleObject;

class Targets : public Component {
public:
    // Settings.
    Ref<GameObject> parent;        // carries the shared counter (ActivateOtherObject)
    int requiredSize = 0;          // the size level the object must have
    std::string objectName;        // the exact name of the object this volume accepts
    Ref<GameObject> completeSign;  // optional: shown while the volume counts
    bool destroyObject = false;    // the first accepted object is consumed on entry

    // State.
    bool didPlus = false;   // this volume has added its one to the counter
    bool didMin = true;     // this volume is not counted (at start, or after taking its one back)
    bool oneTimeUse = false;  // an object has been consumed

    static void describe(TypeBuilder<Targets>& t);

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    // The accepted object behind a collider, with the scalable object that gives its level: the
    // collider's own object when it carries the name, else the object it arrived with.
    struct Arrival {
        GameObject* named = nullptr;
        ScaleObject* scalable = nullptr;
    };
    Arrival arrivalOf(Collider& other) const;
    bool hasRequiredLevel(const Arrival& a) const;
    void count();
};

class ActivateOtherObject : public Component {
public:
    // Settings (activateCounter may be given a start value).
    int activateCounter = 0;     // how many volumes count now
    int neededToActivate = 0;    // the count at which the secret is revealed
    Ref<GameObject> gObject;     // the secret (with SecretActivate)
    Asset<AudioClip> plusClip, completeClip;
    Ref<GameObject> unblockObject;  // optional: a second secret moved back when this one shows
    bool needsActivasion = false;   // the secret starts inactive and is switched on
    bool replace = false;           // with needsActivasion: this object hides when the secret shows

    // State.
    bool activated = false;  // the secret has been revealed (final)

    static void describe(TypeBuilder<ActivateOtherObject>& t);

    void CounterPlus();
    void CounterMin();

    void Start() override;
    void FixedUpdate() override;

private:
    Ref<AudioSource> source_;
};

class SecretActivate : public Component {
public:
    // Settings.
    bool moveY = false;        // rise (or sink) to a height rather than shake
    float tweenAmount = 0.0f;  // the world height it moves to when revealed
    float resetAmount = 0.0f;  // the world height reset() moves it back to
    float animDuration = 1.0f;
    Asset<AudioClip> secretClip;

    // State.
    bool reveal = false;    // a reveal has been asked for
    bool revealed = false;  // the reveal has been played (final)

    static void describe(TypeBuilder<SecretActivate>& t);

    void activateReveal() { reveal = true; }
    bool isRevealed() const { return reveal; }
    void reset();

    void Start() override;
    void Update() override;

private:
    Ref<AudioSource> source_;
};

// Markers: no settings and no behaviour.
class SecretTarget : public Component {
public:
    static void describe(TypeBuilder<SecretTarget>& t);
};

class SecretPillar : public Component {
public:
    static void describe(TypeBuilder<SecretPillar>& t);
};

}  // namespace ts
