#pragma once
// The sea world. Above the water the moon's size sets the tide, and the tide lifts the submarine;
// at high tide it dives, and the world changes to its underwater half. Down there the whale's
// blowhole takes a cork of the right size, the clam opens for its pearl, the anchor rises and sinks
// with its size; above, the ship creaks as it rocks and the waves turn to face a point.
//   MoveSubmarineUp      the tide and the dive (its animation calls PlaySpalsh and DeepEnough);
//   SubmarineUnderwater  the submarine of the underwater half: sails to its place, then floats;
//   Whale + Blowhole     a normal cork plugs the blowhole; the whale's animation while it is stuck
//                        shows its pillar, then blows the cork out again;
//   Pearl                the small pearl put back into the clam opens it;
//   Anchor               the holder moves up and down with the anchor's size;
//   ShipCreak            the creaks of the ship's rocking animation;
//   WaveLooker           turns its object to face a point every physics step.
#include "engine/audio/audio_clip.h"
#include "engine/core/codecs.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/tween/tween_system.h"
#include "interaction/world_rotation.h"

namespace ts {

class Animator;
class AudioSource;
class GameManagerWorld;
class ParticleSystem;

// On the submarine of the above-water half; its animator (disabled at first, flag "Diving") plays
// the dive.
class MoveSubmarineUp : public Component {
public:
    static constexpr float kTideSeconds = 0.4f;

    // Settings.
    CursorMode cursorMode = CursorMode::Auto;  // the cursor's mode once it is reset after the dive
    glm::vec2 hotSpot{0.0f};
    Ref<GameObject> moon;  // a scalable object: its size is the tide
    Asset<AudioClip> splash;
    Ref<GameObject> panel;  // a screen panel with an audio source and an animator (flag "Active")
    Ref<GameObject> smallPos, medPos, bigPos;  // the submarine's places by the moon's size
    Ref<GameObject> underwater, abovewater;    // the two halves of the world

    // State.
    Ref<GameManagerWorld> manager;
    Ref<GameObject> managerObject;

    static void describe(TypeBuilder<MoveSubmarineUp>& t);

    void PlaySpalsh();
    void DeepEnough();

    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;

private:
    Tween tide_;
};

class SubmarineUnderwater : public Component {
public:
    // Settings.
    Ref<GameObject> movePos;  // where it sails to; carries a collider that its trigger meets
    float tweenTime = 1.0f;

    // State.
    bool activated = false;  // it has arrived

    static void describe(TypeBuilder<SubmarineUnderwater>& t);

    void Update() override;
    void OnTriggerEnter(Collider& other) override;

private:
    Tween sail_;
};

// On the whale, which carries an animator with the flag "Stuck".
class Whale : public Component {
public:
    // The push that blows the cork out, applied for one physics step.
    static constexpr glm::vec3 kLaunchForce{-5000.0f, 15000.0f, 0.0f};

    // Settings.
    Ref<GameObject> pillar;      // hidden at first; the whale shows it while it is stuck
    Ref<GameObject> nullObject;  // an empty stand-in for the pillar once the player has taken it
    Ref<GameObject> cork;        // a scalable object with a rigid body
    Ref<GameObject> blowhole;    // carries the Blowhole
    Ref<GameObject> bubbles;
    Asset<AudioClip> corkReleaseSound, bubbleBurstSound;
    Ref<ParticleSystem> bubbleBurst;

    // State.
    Ref<AudioSource> source;
    bool takenOut = false;  // the player has taken the pillar
    bool corkOut = false;   // the push on the cork is due at the next physics step

    static void describe(TypeBuilder<Whale>& t);

    void SetPillarActive();
    void SetPillarFalse();
    void SetStuckFalse();
    void launchCork();

    void Start() override;
    void FixedUpdate() override;
};

// On the blowhole's trigger volume.
class Blowhole : public Component {
public:
    // Settings.
    Ref<GameObject> whale;
    Ref<GameObject> cork;  // its collider sits on a child
    Asset<AudioClip> corkSound;
    Ref<GameObject> bubbles;  // rise from the open blowhole

    // State.
    Ref<Animator> anim;        // the whale's, looked up before the first frame
    Ref<AudioSource> source;   // the whale's, looked up before the first frame
    bool corkInside = false;

    static void describe(TypeBuilder<Blowhole>& t);

    void SetCorkInsideFalse() { corkInside = false; }
    void ActivateTrigger();

    void Start() override;
    void Update() override;
    void OnTriggerStay(Collider& other) override;
};

// On the open clam's trigger volume.
class Pearl : public Component {
public:
    static constexpr float kJawSeconds = 1.0f;
    static constexpr float kPillarSeconds = 0.5f;
    static constexpr float kPillarScale = 0.2f;

    // Settings.
    Ref<GameObject> lowerJaw;  // turns open
    Ref<GameObject> pillar;    // inactive at first; comes out of the opened clam
    Ref<GameObject> pearl;     // a scalable object with a rigid body; its collider sits on a child
    Asset<AudioClip> correctSound, chestOpen;

    // State.
    Ref<AudioSource> source;
    bool activated = false;

    static void describe(TypeBuilder<Pearl>& t);

    void Start() override;
    void OnTriggerStay(Collider& other) override;
};

// On the anchor's holder.
class Anchor : public Component {
public:
    static constexpr float kMoveSeconds = 1.0f;

    // Settings.
    Ref<GameObject> anchor;  // a scalable object
    float small = 0.0f, med = 0.0f, big = 0.0f;  // the holder's local heights by the anchor's size
    Asset<AudioClip> bubbleBurst;
    Ref<ParticleSystem> bubbles;  // kept for the level data; not used

    // State: the size the holder moved to last.
    Ref<AudioSource> source;
    bool one = true, two = false, three = false;

    static void describe(TypeBuilder<Anchor>& t);

    void Start() override;
    void Update() override;
};

class ShipCreak : public Component {
public:
    Asset<AudioClip> creak1, creak2;
    Ref<AudioSource> source;

    static void describe(TypeBuilder<ShipCreak>& t);

    void Shipcreak1();
    void Shipcreak2();

    void Start() override;
};

class WaveLooker : public Component {
public:
    Ref<GameObject> lookPoint;

    static void describe(TypeBuilder<WaveLooker>& t);

    void FixedUpdate() override;
};

}  // namespace ts
