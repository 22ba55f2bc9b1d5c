/*
 * Runs a golf course through collision and trigger callbacks. A ball grows in at Awake and finds
 * its spawner; contact with the bottom sends it to Vanish, which requests a successor and destroys
 * the ball after a delay. A hole waits for an object named "GolfBall", removes it without a
 * successor, then either reveals a pillar or records progress in the game manager before calling
 * the level's SaveGame. The separate goal notes an arrival in its trigger callback and acts on it
 * in FixedUpdate. Flags keep a ball from vanishing twice and a hole from scoring twice.
 */
#include "core/golf.h"

#include "blocks/ball_spawner.h"
#include "core/accessibility.h"
#include "core/component_phrases.h"
#include "core/game_manager_world.h"
#include "core/save_game.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "engine/tween/tween_system.h"
#include "interaction/scale_object.h"

namespace ts {

using namespace phrases;

namespace {
constexpr int kCourseLayer = 9;  // the course itself: walls and ramps (kPlacedLayer: what the player placed)
// Serves both as the length of the shrink and as the delay before destruction, so the ball is
// removed just as it reaches its smallest size.
constexpr float kVanishSeconds = 0.5f;

// Either match is enough, so a level can mark an object by name or by tag; the comparison is
// exact, including case.
bool namedOrTagged(const GameObject& o, const char* what) { return o.name() == what || o.tag() == what; }
}  // namespace

// ---- the ball ----

void GolfBall::describe(TypeBuilder<GolfBall>& t) {
    t.field("golfBallSound", &GolfBall::golfBallSound,
            "the knock, played when the ball hits the course (layer 9) or a placed obstacle (layer 12)")
        .field("spawnSound", &GolfBall::spawnSound, "played when the ball appears")
        .field("destroyOnHit", &GolfBall::destroyOnHit,
               "the ball also vanishes when it hits anything on layer 9")
        .field("objectName", &GolfBall::objectName,
               "the name the ball takes when it appears; the hole takes only \"GolfBall\"")
        .field("normalSize", &GolfBall::normalSize, "the ball's scale, which it pops up to when it appears")
        .state("spawner", &GolfBall::spawner, "the BallSpawner of the object named \"SpawnLocation\"")
        .state("spawnerObject", &GolfBall::spawnerObject, "the object named \"SpawnLocation\"")
        .state("source", &GolfBall::source, "its own audio source")
        .state("marked", &GolfBall::marked, "the ball has reached the bottom (it asks for one successor)")
        .state("vanishing", &GolfBall::vanishing,
               "the ball is shrinking away and has asked for its successor (it asks only once)");
}
TS_COMPONENT(GolfBall)

void GolfBall::Awake() {
    Transform& own = transform();
    own.setLocalScale(glm::vec3(0.01f));
    tweensOf(game()).scale(own, normalSize, 0.3f).ease(Ease::OutBack);
    // GolfHole looks for the name "GolfBall", so this rename decides whether the ball counts
    // there, whatever the spawned object was called before.
    gameObject().setName(objectName);
    GameObject* point = world().find("SpawnLocation", true);
    spawnerObject = point ? point->ref() : Ref<GameObject>();
    // Both lookups may fail: without the spawn point or its BallSpawner the reference stays empty,
    // and Vanish then removes the ball without asking for another.
    BallSpawner* s = point ? point->getComponent<BallSpawner>() : nullptr;
    spawner = s ? s->refAs<BallSpawner>() : Ref<BallSpawner>();
    source = ownSource(*this);
    if (soundIsOn(game())) playOnce(source, spawnSound, 0.7f);
}

void GolfBall::Vanish() {
    // Once: a ball already shrinking that touches the course again must not ask for a second
    // successor (two balls would be in play).
    if (vanishing) return;
    vanishing = true;
    TweenSystem& tweens = tweensOf(game());
    // The growth begun in Awake lasts 0.3 s and may still be running, for example when the ball
    // hits something after 0.1 s. It has to end first, or two tweens would set the same scale.
    tweens.kill(transform());
    tweens.scale(transform(), 0.01f, kVanishSeconds);
    if (BallSpawner* s = spawner.get()) s->SetSpawned();
    // Destruction is delayed, so the ball can still collide while it shrinks; the vanishing flag
    // covers that interval.
    world().destroy(gameObject(), kVanishSeconds);
}

void GolfBall::OnCollisionEnter(const Collision& collision) {
    const GameObject* other = collision.gameObject.get();
    if (!other) return;
    if (namedOrTagged(*other, "BottomLayer") && !marked) {
        marked = true;
        Vanish();
    }
    // A bottom that also lies on layer 9 meets both tests when destroyOnHit is set. The second
    // call of Vanish then returns at once, so still only one successor is requested.
    if (destroyOnHit && other->layer() == kCourseLayer) Vanish();
    if ((other->layer() == kPlacedLayer || other->layer() == kCourseLayer) && soundIsOn(game()))
        playOnce(source, golfBallSound, 0.7f);
}

// ---- the hole ----

void GolfHole::describe(TypeBuilder<GolfHole>& t) {
    t.field("pillar", &GolfHole::pillar,
            "revealed on an ordinary hole: shown, grown to 0.4 and pushed out (it has a rigid body)")
        .field("flag", &GolfHole::flag, "the flag, raised to tweenValue when the ball drops in")
        .field("flagPole", &GolfHole::flagPole, "shaken for a second when the ball drops in")
        .field("canvas", &GolfHole::canvas, "the level's canvas with its SaveGame")
        .field("tweenValue", &GolfHole::tweenValue, "the flag's raised local Z")
        .field("tweenSpeed", &GolfHole::tweenSpeed, "seconds the flag takes to rise")
        .field("completeSound", &GolfHole::completeSound, "played at 0.5 when the ball drops in")
        .field("correctSound", &GolfHole::correctSound, "played at 0.7 when the ball drops in")
        .field("confetti", &GolfHole::confetti, "started when the ball drops in")
        .field("secretStarter", &GolfHole::secretStarter,
               "the course's last hole: records the golf progress and returns to the level selection")
        .state("manager", &GolfHole::manager, "the game manager")
        .state("managerObject", &GolfHole::managerObject, "the game manager's object")
        .state("source", &GolfHole::source, "its own audio source")
        .state("activated", &GolfHole::activated, "the hole has been scored (once)");
}
TS_COMPONENT(GolfHole)

void GolfHole::Start() {
    lookUpManager(world(), managerObject, manager);
    source = ownSource(*this);
}

void GolfHole::OnTriggerStay(Collider& other) {
    // The trigger keeps reporting while something stays inside, so a scored hole must ignore
    // whatever comes after the first ball.
    if (activated) return;
    GameObject& ball = arrivingObject(other);
    // The name may sit on the object arrivingObject returns or on the one holding the collider.
    // Anything else leaves here without setting activated, so it does not use up the hole.
    if (ball.name() != "GolfBall" && other.gameObject().name() != "GolfBall") return;
    GameObject& scored = ball.name() == "GolfBall" ? ball : other.gameObject();
    // The ball is swallowed whole: it asks for no successor.
    world().destroy(scored);
    playOnce(source, completeSound, 0.5f);
    playOnce(source, correctSound, 0.7f);
    TweenSystem& tweens = tweensOf(game());
    if (GameObject* f = flag.get()) tweens.moveLocalZ(f->transform(), tweenValue, tweenSpeed);
    GameObject* pole = flagPole.get();
    // Reduced motion drops only the shaking; the flag still rises.
    if (pole && !reducedMotion(game())) tweens.shakeRotation(pole->transform(), 1.0f, 30.0f, 10.0f, 30.0f, true);
    if (secretStarter) {
        if (ParticleSystem* p = confetti.get()) p->Play();
        if (GameManagerWorld* m = manager.get()) {
            // Lifts a counter of 0 to 1 and leaves higher progress alone: 3 stays 3, so replaying
            // the course loses nothing.
            if (m->completedGolfCounter <= 1) m->completedGolfCounter = 1;
            m->SetGolfLevels(true);
        }
        GameObject* c = canvas.get();
        // Comes after the counter and the golf flag are set, because it leaves for the level
        // selection, where UnlockLevel reads completedGolfCounter.
        if (SaveGame* save = c ? c->getComponent<SaveGame>() : nullptr) save->ButtonLevelSelect();
    } else {
        if (GameObject* p = pillar.get()) {
            p->setActive(true);
            tweens.scale(p->transform(), 0.4f, 0.5f).ease(Ease::OutBack);
            if (auto* body = p->getComponent<Rigidbody>())
                body->addForce(glm::vec3(4000.0f, 10000.0f, 0.0f), ForceMode::Force);
        }
        if (ParticleSystem* p = confetti.get()) p->Play();
    }
    activated = true;
}

// ---- the goal that swallows one object ----

void GoalCollide::describe(TypeBuilder<GoalCollide>& t) {
    t.field("goalObject", &GoalCollide::goalObject,
            "the scalable object the goal waits for; it stops answering the player when it arrives and "
            "then disappears")
        .field("scaleObject", &GoalCollide::scaleObject,
               "the goal's own resizable part: locked and its animator's \"collided\" set once the object "
               "is in")
        .state("collided", &GoalCollide::collided, "the awaited object has arrived");
}
TS_COMPONENT(GoalCollide)

void GoalCollide::OnTriggerEnter(Collider& other) {
    GameObject* goal = goalObject.get();
    // Compares addresses, so only this very object counts, not another with the same name.
    if (!goal || (&other.gameObject() != goal && &arrivingObject(other) != goal)) return;
    if (auto* s = goal->getComponent<ScaleObject>()) s->setEnabled(false);
    collided = true;
}

void GoalCollide::FixedUpdate() {
    // Nothing here clears collided, so after the arrival each fixed step hides the object and
    // locks the goal's part again, even if something else has turned them back on.
    if (!collided) return;
    setActive(goalObject, false);
    if (GameObject* own = scaleObject.get()) {
        if (auto* s = own->getComponent<ScaleObject>()) s->setEnabled(false);
        if (auto* anim = own->getComponent<Animator>()) anim->SetBool("collided", true);
    }
}

}  // namespace ts
