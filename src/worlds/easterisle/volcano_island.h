#pragma once
// The prehistoric island.
//   Vulcano        the crater: a big cork in it plugs the volcano, whose eruption animation then blows
//                  the cork out again (lava, a camera shake, a rumble), throws out a monument once and
//                  the first time knocks the tops off the stone head and a tree;
//   EasterHead     the stone head sings once per change of size, a high note small, a middle one
//                  normal and a low one big, until the eruption silences it;
//   Brachiosaurus  the long-necked dinosaur eats the leaves of a tree made big; its eating animations
//                  call back when the leaves are eaten (the side tree frees a monument);
//   Anvil + Amber  a small amber laid on the anvil is held there and the hammer starts; the first blow
//                  while the hammer's column is normal-sized cracks the amber and frees its monument.
// The volcano's and the dinosaur's animations are scene data: their events call the operations below.
#include "engine/audio/audio_clip.h"
#include "engine/core/codecs.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace ts {

class Animator;
class AudioSource;
class ParticleSystem;

namespace easterisle {

class Vulcano : public Component {
public:
    // Settings.
    Ref<GameObject> cork;       // a scalable object with a rigid body, its collider on a child
    Ref<GameObject> corkModel;  // the cork's collider; off while the cork is inside
    Ref<GameObject> vulcano;    // carries the volcano's animator (flag "Erupt")
    Ref<GameObject> smoke;      // shown while the crater is open
    Ref<GameObject> transformPoint;
    Ref<GameObject> cam;
    Ref<GameObject> volcanoPillar;  // inactive until thrown out
    Ref<ParticleSystem> volcanoEruption;
    Ref<GameObject> easterHeadTop, treetop;
    Ref<GameObject> easterHead, tree;
    Asset<AudioClip> eruptSound, corkStopSound, corkLaunchSound;

    // State.
    Ref<AudioSource> source;
    bool eruption = false;
    Ref<GameObject> corkInside;
    Ref<Animator> anim;
    bool activated = false;
    bool pillar = false;

    static void describe(TypeBuilder<Vulcano>& t);

    // Called by the eruption animation.
    void CalmVulcano();
    void ActivatePillar();
    void SetCorkColliderActive();

    void Start() override;
    void Update() override;
    void OnTriggerStay(Collider& other) override;

private:
    void setErupt(bool value);
};

class EasterHead : public Component {
public:
    // Settings.
    Asset<AudioClip> highNote, midNote, lowNote;
    Ref<ParticleSystem> wind;
    bool high = false, mid = false, low = false;  // the note last played; start values from the level

    // State.
    Ref<AudioSource> source;
    bool canBlow = true;

    static void describe(TypeBuilder<EasterHead>& t);

    // The head falls silent for good.
    void SetCanBlow() { canBlow = false; }

    void Start() override;
    void Update() override;
};

class Brachiosaurus : public Component {
public:
    // Settings.
    Ref<GameObject> frontTree, sideTree;  // scalable trees
    Ref<GameObject> pillar;               // inactive until the side tree's leaves are eaten
    Ref<GameObject> frontLeaves, sideLeaves;
    Ref<ParticleSystem> leavesFallingFront, leavesFallingSide;
    Asset<AudioClip> eatingSound;

    // State.
    bool front = false, side = false;  // that tree's leaves have been eaten
    Ref<AudioSource> source;
    Ref<Animator> anim;

    static void describe(TypeBuilder<Brachiosaurus>& t);

    // Called by the eating animations.
    void PlaySound();
    void SetFrontTrue();
    void SetSideTrue();
    void SetFrontAnimFalse();
    void SetSideAnimFalse();

    void Start() override;
    void Update() override;

private:
    void follow(const Ref<GameObject>& treeObject, bool eaten, const char* flag);
};

class Anvil : public Component {
public:
    // Settings.
    Ref<GameObject> amber;     // a scalable object with a rigid body, carrying Amber
    Ref<GameObject> amberCol;  // carries the amber's collider
    Ref<GameObject> hammer;    // animated; its animator has the flag "Hammering"
    Asset<AudioClip> correctSound, hitSound;
    Ref<GameObject> target;          // marker and holding point on the anvil
    Ref<GameObject> hammerHitPoint;  // the trigger on the hammer's head
    Ref<GameObject> column;          // the scalable column that carries the hammer
    Ref<GameObject> timeObj;         // carries DeactivateParts; may be empty

    // State.
    Ref<AudioSource> source;
    bool activated = false;  // the amber lies on the anvil and the hammer works

    static void describe(TypeBuilder<Anvil>& t);

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerEnter(Collider& other) override;
};

class Amber : public Component {
public:
    // Settings.
    Ref<GameObject> hammerHitPoint, hammer, column;
    Ref<GameObject> pillar;   // inside the amber: kinematic and a trigger until it is freed
    Ref<GameObject> objects;  // the container free objects go under
    Ref<GameObject> brokenAmber, normalAmber;
    Ref<AudioSource> source;
    Asset<AudioClip> breakingSound;

    // State.
    bool active = false;     // the amber lies on the anvil
    bool activated = false;  // broken

    static void describe(TypeBuilder<Amber>& t);

    void SetActive() { active = true; }

    void OnTriggerEnter(Collider& other) override;
};

}  // namespace easterisle
}  // namespace ts
