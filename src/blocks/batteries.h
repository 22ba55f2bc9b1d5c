#pragma once
// Collect and count: sockets that take one scalable object of the right size, lock it in place and
// report it to a container; the container starts its effect once every socket has reported, and
// shows the objects it holds only while it is big itself.
//   BatteryCharge / BatteryBillboard  chargers: a battery of the right size, while the generator is
//                                     big, lights the next block of the three-block meter;
//   Generator                         three charges: opens its door and runs for 27 s, the meter
//                                     going dark block by block; resizable again afterwards;
//   GeneratorBillboard                the same while big, switching a billboard's "On" flag; stays
//                                     locked;
//   BatterySlot + Fan                 two slots filled: the fan blows the snow heap away and wobbles
//                                     for 14 s;
//   BalloonTarget + Ballooncart       two big balloons tied and the cart big: the cart floats up.
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/codecs.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace ts {

class AudioSource;
class ParticleSystem;
class ScaleObject;

// What every container does each update: the held objects are there only while it is big.
namespace sockets {
void showWhileBig(const std::vector<Ref<GameObject>>& held, const GameObject& container);
}  // namespace sockets

class BatteryCharge : public Component {
public:
    // Settings.
    Ref<GameObject> generator;  // a ScaleObject with the Generator this charger feeds
    Ref<GameObject> chargeBlock1, chargeBlock2, chargeBlock3;
    int requiredSize = 0;
    Asset<AudioClip> batteryCharge;

    // State.
    Ref<GameObject> currentBattery;
    Ref<AudioSource> source;
    bool activated = false;

    static void describe(TypeBuilder<BatteryCharge>& t);

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerStay(Collider& other) override;
};

class BatteryBillboard : public Component {
public:
    // Settings.
    Ref<GameObject> generator;  // a ScaleObject with the GeneratorBillboard this charger feeds
    Ref<GameObject> chargeBlock1, chargeBlock2, chargeBlock3;
    int requiredSize = 0;
    Asset<AudioClip> batteryCharge;

    // State.
    Ref<GameObject> currentBattery;
    Ref<AudioSource> source;
    bool activated = false;

    static void describe(TypeBuilder<BatteryBillboard>& t);

    void Start() override;
    void Update() override;
    void OnTriggerStay(Collider& other) override;
};

class Generator : public Component {
public:
    static constexpr float kRunSeconds = 27.0f;

    // Settings (charge may be given a start count).
    int charge = 0;
    Ref<GameObject> door;
    float tweenAmount = 0.0f;  // the door's open local Z
    float resetAmount = 0.0f;  // kept for the level data; unused
    float tweenDuration = 2.0f;
    Asset<AudioClip> doorSound, generatorSound;
    Ref<GameObject> chargeBlock1, chargeBlock2, chargeBlock3;
    std::vector<Ref<GameObject>> batteries;
    Ref<GameObject> movingPart;
    Ref<ParticleSystem> dust;

    // State.
    Ref<AudioSource> source;
    float generatorTimer = 0.0f;
    bool activated = false;
    bool ended = false;

    static void describe(TypeBuilder<Generator>& t);

    void ChargeGenerator() { ++charge; }
    void AddBatteries(Ref<GameObject> newBattery) { batteries.push_back(newBattery); }

    void Start() override;
    void FixedUpdate() override;
};

class GeneratorBillboard : public Component {
public:
    // Settings.
    int charge = 0;
    Ref<GameObject> billboard;  // carries the billboard's Animator (flag "On")
    Asset<AudioClip> generatorSound;
    Ref<GameObject> chargeBlock1, chargeBlock2, chargeBlock3;
    Ref<GameObject> movingPart;
    std::vector<Ref<GameObject>> batteries;

    // State.
    Ref<AudioSource> source;
    float generatorTimer = 0.0f;
    bool activated = false;

    static void describe(TypeBuilder<GeneratorBillboard>& t);

    void ChargeGenerator() { ++charge; }
    void AddBatteries(Ref<GameObject> newBattery) { batteries.push_back(newBattery); }

    void Start() override;
    void Update() override;

private:
    void setBillboard(bool on);
};

class BatterySlot : public Component {
public:
    // Settings.
    Ref<GameObject> fan;      // carries the Fan
    Ref<GameObject> battery;  // the one battery this slot takes
    int requiredSize = 0;
    Asset<AudioClip> correctSound;

    // State.
    Ref<AudioSource> source;
    bool activated = false;

    static void describe(TypeBuilder<BatterySlot>& t);

    void Start() override;
    void OnTriggerStay(Collider& other) override;
};

class Fan : public Component {
public:
    static constexpr float kWobbleSeconds = 14.0f;
    static constexpr float kBlowSeconds = 10.0f;

    // Settings.
    Ref<GameObject> snowheap;
    Ref<GameObject> fan;  // the wheel
    Ref<ParticleSystem> snowFlying;
    Asset<AudioClip> fanSound;

    // State.
    int completeCounter = 0;
    bool activated = false;
    Ref<AudioSource> source;
    float timer = 0.0f;

    static void describe(TypeBuilder<Fan>& t);

    void addCounter() { ++completeCounter; }

    void Start() override;
    void Update() override;
};

class Ballooncart;

class BalloonTarget : public Component {
public:
    // Settings.
    Ref<GameObject> ballooncart;
    float rot = 0.0f;  // kept for the level data; unused
    Ref<GameObject> correctLight;
    Asset<AudioClip> correctSound;

    // State.
    Ref<Ballooncart> cart;
    Ref<GameObject> currentBalloon;
    Ref<AudioSource> source;
    bool activated = false;

    static void describe(TypeBuilder<BalloonTarget>& t);

    void Start() override;
    void Update() override;
    void OnTriggerStay(Collider& other) override;
};

class Ballooncart : public Component {
public:
    static constexpr float kRiseHeight = 80.0f;
    static constexpr float kRiseSeconds = 30.0f;
    static constexpr float kWindFadeSeconds = 10.0f;

    // State.
    int ballooncount = 0;
    // Settings.
    Ref<GameObject> pillar, weight;  // shown only while the cart is big
    Asset<AudioClip> wind;
    std::vector<Ref<GameObject>> balloons;
    // State.
    bool activated = false;

    static void describe(TypeBuilder<Ballooncart>& t);

    void PlusCount() { ++ballooncount; }
    void AddBalloons(Ref<GameObject> newBalloon) { balloons.push_back(newBalloon); }

    void Update() override;
    void FixedUpdate() override;
};

}  // namespace ts
