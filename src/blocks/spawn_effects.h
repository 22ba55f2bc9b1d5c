#pragma once
// Small effects that the level data attaches to objects: a spawn point that places a copy of a
// template where it stands, loot that pops out when it appears, a pillar that grows in, debris that
// shrinks away or switches itself off, a short-lived object that faces the camera until it is gone,
// a collider that switches on after a delay, an object that falls back to small when certain objects
// touch it, and a portal volume that moves the player object and swaps cameras.
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/codecs.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace ts {

// Places a copy of gObject at the own world position and rotation before the first frame.
class InstantiateObject : public Component {
public:
    Ref<GameObject> gObject;  // usually "template:Name"

    static void describe(TypeBuilder<InstantiateObject>& t);
    void Start() override;
};

// Loot that pops out: it grows to `size` and gets one push when it appears.
class PushOutLoot : public Component {
public:
    static constexpr float kGrowSeconds = 0.3f;

    float size = 1.0f;  // the uniform scale it grows to
    float xPush = 0.0f, yPush = 0.0f, zPush = 0.0f;  // the push, a force over one physics step

    static void describe(TypeBuilder<PushOutLoot>& t);
    void Start() override;
};

// A pillar that grows in to its one scale when it appears.
class GrowPillar : public Component {
public:
    static constexpr float kScale = 0.2f;
    static constexpr float kGrowSeconds = 0.4f;

    static void describe(TypeBuilder<GrowPillar>&) {}
    void Start() override;
};

// Debris that shrinks away: every frame a new tween pulls its scale towards almost nothing.
class ClearDebris : public Component {
public:
    static constexpr float kScale = 0.01f;
    static constexpr float kSeconds = 5.0f;

    static void describe(TypeBuilder<ClearDebris>&) {}
    void Update() override;
};

// Debris that switches itself off when its time has run out. The time is never given back: switched
// on again later, it goes off at the next physics step.
class DebrisDeactivate : public Component {
public:
    float timer = 5.0f;  // seconds

    static void describe(TypeBuilder<DebrisDeactivate>& t);
    void FixedUpdate() override;
};

// A short-lived object that faces the camera until it destroys itself destroyTime seconds after it
// appeared.
class DestroyThisObject : public Component {
public:
    float destroyTime = 3.0f;
    Ref<GameObject> target;  // the object tagged "MainCamera", looked up before the first frame

    static void describe(TypeBuilder<DestroyThisObject>& t);
    void Start() override;
    void Update() override;
};

// Switches the own collider on once `timer` seconds of frame time have passed.
class EnableCollider : public Component {
public:
    float timer = 0.0f;

    static void describe(TypeBuilder<EnableCollider>& t);
    void Update() override;
};

// On a scalable object with a trigger volume: when a part of one of `objects` enters it, the object
// falls back to small at once, whatever its size and even when it is locked against resizing.
class ShrinkOnTrigger : public Component {
public:
    std::vector<Ref<GameObject>> objects;
    Asset<AudioClip> errorSound;

    static void describe(TypeBuilder<ShrinkOnTrigger>& t);
    void OnTriggerEnter(Collider& other) override;
};

// On a portal volume: the player object that enters it is moved to `destination`, and the view
// changes from disableCamera to activateCamera.
class TransformOtherCube : public Component {
public:
    Ref<GameObject> destination;
    Ref<GameObject> activateCamera;
    Ref<GameObject> disableCamera;
    Ref<GameObject> player;  // the object tagged "Player", looked up before the first frame

    static void describe(TypeBuilder<TransformOtherCube>& t);
    void Start() override;
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace ts
