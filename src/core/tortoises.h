#pragma once
// The hidden tortoises and what they open. A level may hide one tortoise (Tumlin): clicking it
// collects it, lights the canvas's tortoise icon and hands its number to the game manager, which
// records and saves it. Two tortoises belong to puzzles (TumlinEating eats a pumpkin once the sun
// and the plant are big; TumlinShell hides in its shell unless the sun is big), one is launched by a
// soda (SodaTortoise). On the level-selection screen the found-tortoise counter
// (TortoiseCounterDisplay) goes away once the secrets row is open (DisableTortoiseCounter), and the
// secrets button changes its picture once it can be used (ChangeSecretButton). AllTortoisesSecrets
// shows its objects only to a player who has found enough tortoises.
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/codecs.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/render/texture.h"

namespace ts {

class AudioSource;
class GameManagerWorld;
class ParticleSystem;
class Text;

class Tumlin : public Component {
public:
    Ref<AudioSource> source;      // the canvas's audio source, taken before the first frame
    Asset<AudioClip> tumlinSound;  // setting: played on collection
    int tumlinNumber = 0;          // setting: this tortoise's number, 1 to 22
    Ref<GameObject> tumlinIcon;    // the canvas's "TumlinIcon"
    Ref<GameManagerWorld> manager;
    Ref<GameObject> managerObject;

    static void describe(TypeBuilder<Tumlin>& t);

    void Start() override;
    void OnPointerDown() override;
};

class TumlinEating : public Component {
public:
    // Settings.
    Ref<GameObject> sun, pumpkinPlant;             // scalable objects: both big starts the meal
    Ref<GameObject> pumpkinNormal, pumpkinSliced;  // the whole and the cut pumpkin
    Ref<GameObject> pillar;                        // revealed from the pumpkin
    Ref<GameObject> objectsParent;                 // the pillar moves under it
    Asset<AudioClip> eatingSound;
    Ref<ParticleSystem> eatingParticles;
    // State.
    Ref<AudioSource> source;
    bool activated = false;

    static void describe(TypeBuilder<TumlinEating>& t);

    // Called by the eating animation.
    void EatPumpkin();
    void StopEating();

    void Start() override;
    void Update() override;
};

class TumlinShell : public Component {
public:
    // Settings.
    Ref<GameObject> shell, tumlin;  // the shell model and the tortoise model
    Ref<GameObject> sun;            // a scalable object
    Asset<AudioClip> popOut, popIn;
    // State.
    bool inShell = true;
    bool outShell = false;
    Ref<AudioSource> source;

    static void describe(TypeBuilder<TumlinShell>& t);

    void Start() override;
    void Update() override;
};

class SodaTortoise : public Component {
public:
    Ref<GameObject> tortoiseSoda;  // setting: has a rigid body; inactive at first
    bool active = false;

    static void describe(TypeBuilder<SodaTortoise>& t);

    void OnTriggerEnter(Collider& other) override;
};

class TortoiseCounterDisplay : public Component {
public:
    Ref<GameManagerWorld> manager;
    Ref<GameObject> managerObject;
    Ref<Text> counter;  // setting

    static void describe(TypeBuilder<TortoiseCounterDisplay>& t);

    void Start() override;
    void Update() override;
};

class DisableTortoiseCounter : public Component {
public:
    Ref<GameManagerWorld> manager;
    Ref<GameObject> managerObject;

    static void describe(TypeBuilder<DisableTortoiseCounter>& t);

    void Start() override;
    void Update() override;
};

class AllTortoisesSecrets : public Component {
public:
    std::vector<Ref<GameObject>> objects;  // setting
    int requiredTortoises = 0;             // the manager's neededTortoises, taken before the first frame
    Ref<GameManagerWorld> manager;
    Ref<GameObject> managerObject;
    bool activated = false;

    static void describe(TypeBuilder<AllTortoisesSecrets>& t);

    void Start() override;
    void Update() override;
};

class ChangeSecretButton : public Component {
public:
    bool changed = false;
    Asset<Texture> playSprite;  // setting: the picture of the usable button

    static void describe(TypeBuilder<ChangeSecretButton>& t);

    void Update() override;
};

}  // namespace ts
