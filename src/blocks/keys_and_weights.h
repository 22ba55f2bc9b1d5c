#pragma once
// Objects that take another object in and hold it.
//   Key + Keyhole  the keyhole's volume exists only while the house is small; a big key in it turns,
//                  locks itself and the house, and once the keyhole's timer (counted from the start
//                  of the level) has run out the lid rises, the key shrinks away and the house is
//                  free again;
//   WeightButton   a pressure plate that sinks by the size of the weight on it (an object whose
//                  collider child is tagged "Weights") and moves a door with it; taken off (the
//                  collider child named "Weights"), plate and door go back.
#include "engine/audio/audio_clip.h"
#include "engine/core/codecs.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace ts {

class AudioSource;
class ScaleObject;

// A namespace of their own, since the engine's keyboard already has a Key.
namespace locks {

class Key : public Component {
public:
    // Settings.
    Ref<ScaleObject> house;
    Ref<GameObject> keyholeCollider;  // carries the keyhole's trigger volume

    static void describe(TypeBuilder<Key>& t);

    void Update() override;
};

class Keyhole : public Component {
public:
    // Settings.
    Ref<GameObject> key;
    Ref<GameObject> house;
    Asset<AudioClip> unlockSound, grindSound;
    Ref<GameObject> lid;  // rises; carries its own audio source
    float timer = 0.0f;   // seconds from the start of the level before the lid may rise

    // State.
    bool unlocked = false;   // the key has been turned
    bool activated = false;  // the lid has been pushed
    Ref<AudioSource> source;

    static void describe(TypeBuilder<Keyhole>& t);

    void PushLid();
    void ResetHouse();

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerStay(Collider& other) override;
};

class WeightButton : public Component {
public:
    // Settings.
    float tweenValueSmall = 0.0f, tweenValueMed = 0.0f, tweenValueBig = 0.0f;
    float doorTweenSmall = 0.0f, doorTweenMed = 0.0f, doorTweenBig = 0.0f;
    float tweenTime = 0.5f;
    Ref<GameObject> middlePoint;
    Ref<GameObject> door;

    static void describe(TypeBuilder<WeightButton>& t);

    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    void moveTo(float plateZ, float doorY);
};

}  // namespace locks
}  // namespace ts
