#pragma once
// The mine: coaster carts that the spawn point named "CartSpawnPoint" sends down the rails one at a
// time (CoasterCart), the sand cart that tips over once it and two other carts are big
// (SpillingDirt), rocks that come loose when the horn is big (FallingRocks), and the lamp whose
// light reaches further the bigger it is (MineLamp).
#include "engine/audio/audio_clip.h"
#include "engine/core/codecs.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace ts {

class AudioSource;
class BallSpawner;
class Light;
class ParticleSystem;
class Rigidbody;

namespace mine {

// A cart that slides along its own down axis until it lands on the landing point (named
// "LandPoint"), where it stays and reveals the pillar, or is given back at a reset point (named
// "ResetPoint") or on the ground (layer 9), and the spawn point sends the next one.
class CoasterCart : public Component {
public:
    static constexpr const char* kSpawnPointName = "CartSpawnPoint";
    static constexpr const char* kResetName = "ResetPoint";
    static constexpr const char* kLandName = "LandPoint";
    static constexpr int kGroundLayer = 9;
    static constexpr float kArriveScale = 2.0f;
    static constexpr float kArriveSeconds = 0.5f;
    static constexpr float kRollVolume = 0.2f;
    static constexpr float kShrinkSeconds = 0.3f;
    static constexpr float kFadeSeconds = 0.4f;
    static constexpr float kPillarScale = 0.15f;

    // State.
    Ref<GameObject> spawnPoint;  // kept for the level data; the cart finds its spawn point by name
    // Settings.
    Asset<AudioClip> spawnSound, cartSound, correctSound;
    Ref<GameObject> bars;        // the safety bar, turned to (-0.3, 0, 0) when the cart lands
    Ref<GameObject> fakePillar;  // shown until a cart lands
    Ref<GameObject> cartPillar;  // inactive until a cart lands
    // State.
    Ref<AudioSource> source;
    Ref<BallSpawner> spawner;
    Ref<GameObject> spawnerObject;
    // Settings.
    Ref<GameObject> cart;  // kept for the level data
    float speed = 0.0f;    // units per second along the own down axis
    // State.
    bool spawned = false;  // this cart has asked for the next one
    bool landed = false;

    static void describe(TypeBuilder<CoasterCart>& t);
    void SetLanded() { landed = true; }
    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(Collider& other) override;
    void OnCollisionEnter(const Collision& collision) override;

private:
    void giveBack();
    void shrinkAway();
};

// The sand cart: in its tipping zone, big, and with the two other carts big, it is locked and set
// free to tip over; the sand pours out and the impact follows.
class SpillingDirt : public Component {
public:
    static constexpr float kPourAt = 0.3f;
    static constexpr float kSandSeconds = 1.0f;
    static constexpr float kHeapScale = 0.8f;

    // Settings.
    Ref<GameObject> insideSand;
    Ref<GameObject> outsideSand;   // inactive at first
    Ref<GameObject> tippingSpace;  // the zone in which the cart can tip
    float timerValue = 0.8f;       // seconds from tipping to the impact
    bool freezeX = false;          // the position axis kept while it tips: X if set, Z otherwise
    Ref<GameObject> cart1, cart2;  // the other carts that must be big
    Ref<ParticleSystem> fallingSand;
    // State.
    bool activated = false, done1 = false, done2 = false;
    // Settings.
    Ref<AudioSource> source;
    Asset<AudioClip> minecartHit, dirtSound;
    // State.
    float timer = 0.0f;

    static void describe(TypeBuilder<SpillingDirt>& t);
    void Update() override;
    void OnTriggerStay(Collider& other) override;
};

// Rocks held fast until the horn is big; then they fall and stay loose.
class FallingRocks : public Component {
public:
    // Settings.
    Ref<GameObject> horn;
    // State.
    Ref<Rigidbody> body;
    bool activated = false;

    static void describe(TypeBuilder<FallingRocks>& t);
    void Start() override;
    void Update() override;
};

// The lamp's light reaches as far as the lamp's size says.
class MineLamp : public Component {
public:
    // Settings.
    Ref<GameObject> lamp;  // the scalable lamp
    // State.
    Ref<Light> light;
    // Settings: the light's range at size 0, 1 and 2.
    float small = 0.0f, med = 0.0f, big = 0.0f;

    static void describe(TypeBuilder<MineLamp>& t);
    void Start() override;
    void Update() override;
};

}  // namespace mine
}  // namespace ts
