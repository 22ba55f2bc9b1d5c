#pragma once
// The golf courses: a ball that a spawn point sends one at a time (GolfBall), the hole that scores it
// (GolfHole) and a goal that swallows one particular object (GoalCollide). A ball that reaches the
// bottom of the course shrinks away and asks its spawner for the next one; a ball in the hole raises
// the flag and either reveals a pillar or, on the course's last hole, records the golf progress and
// returns to the level-selection screen.
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace ts {

class AudioSource;
class BallSpawner;
class GameManagerWorld;
class ParticleSystem;

class GolfBall : public Component {
public:
    // Settings.
    Asset<AudioClip> golfBallSound;  // the knock on the course and its obstacles
    Asset<AudioClip> spawnSound;
    bool destroyOnHit = false;        // the ball also vanishes when it hits layer 9
    std::string objectName = "GolfBall";
    float normalSize = 1.0f;
    // State.
    Ref<BallSpawner> spawner;
    Ref<GameObject> spawnerObject;
    Ref<AudioSource> source;
    bool marked = false;     // the ball has reached the bottom
    bool vanishing = false;  // the ball is shrinking away and has asked for its successor

    static void describe(TypeBuilder<GolfBall>& t);

    void Awake() override;
    void OnCollisionEnter(const Collision& collision) override;

    // Shrinks the ball away, asks the spawner for the next one and destroys the ball 0.5 s later.
    void Vanish();
};

class GolfHole : public Component {
public:
    // Settings.
    Ref<GameObject> pillar;    // revealed on an ordinary hole (has a rigid body)
    Ref<GameObject> flag;      // rises to tweenValue
    Ref<GameObject> flagPole;  // shaken
    Ref<GameObject> canvas;    // carries the level's SaveGame
    float tweenValue = 0.0f;   // the flag's raised local Z
    float tweenSpeed = 1.0f;   // seconds the flag takes
    Asset<AudioClip> completeSound, correctSound;
    Ref<ParticleSystem> confetti;
    bool secretStarter = false;  // the course's last hole: back to the level selection
    // State.
    Ref<GameManagerWorld> manager;
    Ref<GameObject> managerObject;
    Ref<AudioSource> source;
    bool activated = false;

    static void describe(TypeBuilder<GolfHole>& t);

    void Start() override;
    void OnTriggerStay(Collider& other) override;
};

class GoalCollide : public Component {
public:
    Ref<GameObject> goalObject;   // setting: the scalable object the goal waits for
    Ref<GameObject> scaleObject;  // setting: the goal's own resizable part, with an animator
    bool collided = false;

    static void describe(TypeBuilder<GoalCollide>& t);

    void OnTriggerEnter(Collider& other) override;
    void FixedUpdate() override;
};

}  // namespace ts
