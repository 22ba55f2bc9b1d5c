#pragma once
// The north pole's scripted objects:
//   Snowman          snowballs that stack, one size smaller on one size bigger, and finish a
//                    snowman of the base's size;
//   MeltingSnowman   the snowman whose hat falls off once the sun is normal or big;
//   CloudsDriftWind  clouds that drift off when made big and leave the sun free to be resized;
//   Penguin          a volume that sends the penguin back to its start, 0.5 s after anything hit it;
//   IceBlock         an ice floe that pushes the penguin to a point while it is being resized;
//   FishHeap         the fish the penguin eats, revealing what they hid;
//   Hammer           a big hammer dropped on the ice pick twice breaks the ice block;
//   Northpole        the ice pick, pulled out by the big magnet once the ice is broken;
//   MagnetSound      the magnet's hum, louder the bigger it is;
//   Lighthouse       a normal battery lights the lamp and brings the ship;
//   Avalanche        snow that melts while a normal or big campfire stands in it;
//   Horn             sounds once per change of size, shaking the view when big;
//   Flag             raised once the horn is big.
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/codecs.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/render/material.h"

namespace ts {

class AudioSource;
class ParticleSystem;

// A namespace of its own, as every world has.
namespace northpole {

class Snowman : public Component {
public:
    // Settings.
    Asset<AudioClip> errorSound;  // not used
    Ref<GameObject> snowmanBig;   // template spawned on a big base
    Ref<GameObject> snowmanMed;   // template spawned on a normal base
    Ref<GameObject> snowmanSmall;  // not used
    Ref<GameObject> firstForm;   // shown while the ball is a single ball
    Ref<GameObject> secondForm;  // shown once a second ball sits on it
    Asset<AudioClip> snowballHit;

    // State.
    bool ball1 = false;
    bool complete = false;
    Ref<AudioSource> source;

    static void describe(TypeBuilder<Snowman>& t);

    Ref<GameObject> GetFirstForm() { return firstForm; }
    Ref<GameObject> GetSecondForm() { return secondForm; }

    void Start() override;
    void OnTriggerStay(Collider& other) override;

private:
    void finish(GameObject& colliding, const Ref<GameObject>& snowman);
    void stack(GameObject& colliding);
};

class MeltingSnowman : public Component {
public:
    Ref<GameObject> sun;  // the object tagged "Sun", looked up before the first frame
    Ref<GameObject> hat;  // a scalable child of the snowman
    Ref<AudioSource> source;
    Asset<AudioClip> meltingSound;
    bool activated = false;

    static void describe(TypeBuilder<MeltingSnowman>& t);

    void Start() override;
    void FixedUpdate() override;
};

class CloudsDriftWind : public Component {
public:
    Ref<GameObject> sun;        // the object tagged "Sun", looked up when the clouds wake
    Ref<GameObject> particles;  // not used
    int completeCounter = 0;    // not used
    bool activated = false;

    static void describe(TypeBuilder<CloudsDriftWind>& t);

    void Awake() override;
    void Update() override;
};

class Penguin : public Component {
public:
    static constexpr float kRespawnSeconds = 0.5f;

    bool respawning = false;
    float spawntimer = 0.0f;
    Ref<GameObject> startLocation;
    Ref<GameObject> penguin;
    Asset<AudioClip> penguinSound, respawnSound;

    static void describe(TypeBuilder<Penguin>& t);

    void Reset();

    void Update() override;
    void OnTriggerEnter(Collider& other) override;
};

class IceBlock : public Component {
public:
    Ref<GameObject> penguin;
    Ref<GameObject> point;  // where a pushed penguin slides to
    Ref<AudioSource> source;
    Asset<AudioClip> slideSound;
    bool canPush = true;

    static void describe(TypeBuilder<IceBlock>& t);

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

class FishHeap : public Component {
public:
    Ref<GameObject> hiddenObject;
    Ref<GameObject> penguin;
    Asset<AudioClip> eatingSound;
    float resizeSize = 1.0f;
    bool eaten = false;

    static void describe(TypeBuilder<FishHeap>& t);

    void OnTriggerEnter(Collider& other) override;
};

class Northpole : public Component {
public:
    Ref<GameObject> magnet;
    Ref<GameObject> magnetPoint;
    float forceFactor = 20000.0f;
    Ref<ParticleSystem> snow;
    Ref<AudioSource> source;
    Asset<AudioClip> pullFromSnow;
    bool activated = false;
    bool canPull = false;

    static void describe(TypeBuilder<Northpole>& t);

    void SetCanPull(bool value) { canPull = value; }

    void Update() override;
};

class Hammer : public Component {
public:
    Ref<GameObject> icepick;
    Ref<GameObject> iceblock;
    Ref<GameObject> brokenIceblock;
    Ref<GameObject> pillar, battery;
    Ref<ParticleSystem> iceParticles;
    Asset<AudioClip> metalCling, icebreak;
    Ref<AudioSource> source;
    bool one = false, two = false;

    static void describe(TypeBuilder<Hammer>& t);

    void Start() override;
    void OnTriggerEnter(Collider& other) override;

private:
    void strike(const glm::vec3& bounce, float pickY);
};

class MagnetSound : public Component {
public:
    Ref<GameObject> magnet;
    Ref<AudioSource> source;  // the magnet's humming loop

    static void describe(TypeBuilder<MagnetSound>& t);

    void Update() override;
};

class Lighthouse : public Component {
public:
    Ref<GameObject> lightbulb;
    Ref<GameObject> ship;
    Asset<Material> light;
    bool activated = false;
    Ref<GameObject> battery;
    Ref<AudioSource> source;
    Asset<AudioClip> correctSound;

    static void describe(TypeBuilder<Lighthouse>& t);

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerStay(Collider& other) override;
};

class Avalanche : public Component {
public:
    static constexpr float kMeltSeconds = 7.0f;

    Ref<GameObject> horn;  // not used
    Ref<GameObject> campfire;
    float heightValue = 0.0f, lenghtValue = 0.0f, widthValue = 0.0f;  // not used
    Asset<AudioClip> melting;  // not used
    Ref<ParticleSystem> meltingSnow;

    static void describe(TypeBuilder<Avalanche>& t);

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    bool isBurning(const GameObject& colliding) const;
};

class Horn : public Component {
public:
    static constexpr float kShakePause = 2.2f;

    Asset<AudioClip> horn;
    Ref<GameObject> cam;
    bool needScreenShake = false;
    bool small = false, med = false, big = false;
    float shakeTimer = 0.0f;

    static void describe(TypeBuilder<Horn>& t);

    void FixedUpdate() override;

private:
    void sound(float volume);
};

class Flag : public Component {
public:
    Ref<GameObject> horn;
    Ref<GameObject> flag;
    float tweenValue = 0.0f;  // the flag's raised local Z
    float tweenSpeed = 1.0f;  // seconds
    bool activated = false;

    static void describe(TypeBuilder<Flag>& t);

    void Update() override;
};

}  // namespace northpole
}  // namespace ts
