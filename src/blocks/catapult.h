#pragma once
// The catapult and what it shoots at. The catapult fires every 2 s; each shot flies to one of the
// three target points ("Point1" to "Point3") by the catapult's size; a market stall in the line of
// fire swaps a shot for a bounced one by the stall's size; a shot that hits the castle breaks it.
#include <vector>

#include <glm/glm.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/core/codecs.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/tween/punch_shake.h"

namespace ts {

class Animator;
class AudioSource;
class ScaleObject;

// On the catapult's arm, which carries the animator with the flag "firing"; its firing animation
// calls FakeRockSpawn, LaunchRock and SetFiringFalse.
class Catapult : public Component {
public:
    static constexpr const char* kAmmoTag = "CatapultAmmo";
    static constexpr const char* kFiringFlag = "firing";
    static constexpr float kWaitSeconds = 2.0f;
    static constexpr float kVanishSeconds = 0.05f;

    // State.
    Ref<Animator> anim;
    // Settings.
    Ref<GameObject> launchRock;  // the shot's template
    // State.
    Ref<AudioSource> source;  // the catapult body's
    // Settings.
    Ref<GameObject> catapult;  // the catapult body
    Asset<AudioClip> spawnSound;
    Ref<GameObject> spawnPoint;
    // State.
    Ref<GameObject> catapultAnim;  // not used
    float timer = 0.0f;
    bool activated = true;  // a shot cycle is running
    Ref<GameObject> currentAmmo;

    static void describe(TypeBuilder<Catapult>& t);
    void Animate();
    void SetFiringFalse();
    void FakeRockSpawn();
    void LaunchRock();
    void SetCurrentAmmoNull() { currentAmmo = Ref<GameObject>(); }

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
};

// On every shot: the catapult's direct shots and the stall's bounced ones.
class CatapultAmmo : public Component {
public:
    static constexpr int kGroundLayer = 9;
    static constexpr int kClatterLayer = 12;
    static constexpr float kShrinkSeconds = 0.3f;
    static constexpr float kGroundShrinkSeconds = 0.5f;

    // State (not used).
    Ref<GameObject> spawner, spawnerObject;
    Ref<AudioSource> source;
    // Settings.
    Asset<AudioClip> rockSound;
    std::string objectName;  // the name the shot takes at creation
    std::string stallName;
    // State.
    Ref<GameObject> catapultRot, catapultObj;
    Ref<Catapult> catapult;
    Ref<ScaleObject> catapultSize;
    Ref<GameObject> marketStall;
    Ref<GameObject> point1, point2, point3;
    Ref<GameObject> pointManager;
    std::vector<Ref<GameObject>> points;
    // Settings.
    std::string managerName;
    float smallAmmoSpeed = 0.0f, medAmmoSpeed = 0.0f, bigAmmoSpeed = 0.0f;  // seconds of flight
    bool bounce = false;
    // State.
    Ref<Animator> anim;
    float destroyTimer = 4.0f;

    static void describe(TypeBuilder<CatapultAmmo>& t);
    void Awake() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;

private:
    bool leaving_ = false;  // shrinking away; destroyed soon
    void leave(float seconds);
};

// On the market stall's trigger volume: a direct shot that enters is swapped for a bounced one.
class Marketstall : public Component {
public:
    static constexpr float kSoundVolume = 0.4f;

    // Settings.
    Ref<GameObject> bounceAmmo0, bounceAmmo1, bounceAmmo2;  // bounced shots by the stall's size
    Ref<GameObject> bounceMarket;                           // the awning that shakes
    Ref<GameObject> marketstall;                            // the scalable stall
    // State.
    Ref<AudioSource> source;
    // Settings.
    Asset<AudioClip> bounceSound;

    static void describe(TypeBuilder<Marketstall>& t);
    void Start() override;
    void OnTriggerEnter(Collider& other) override;

private:
    glm::vec3 awningScale_{1.0f};  // the awning's scale at rest, which every shake comes back to
    ShakeShape shake_;
    void shakeAwning();
};

// The intact castle: a shot named "CatapultAmmo" or "StallAmmo" breaks it, once.
class Castle : public Component {
public:
    // Settings.
    Ref<GameObject> fracturedObject;  // the broken castle, inactive at first
    Ref<GameObject> catapultRot;      // carries the Catapult
    // State.
    Ref<Animator> anim;  // not used

    static void describe(TypeBuilder<Castle>& t);
    void Start() override;
    void OnCollisionEnter(const Collision& collision) override;
};

}  // namespace ts
