/*
 * Runs a repeating shot cycle and decides what becomes of each shot. Catapult alternates between a
 * countdown in FixedUpdate and a firing phase that lasts until the animator's flag is cleared;
 * LaunchRock creates the shot from a template. The new CatapultAmmo finds its surroundings by
 * object name in Awake, starts its own flight and later shrinks and destroys itself. Marketstall
 * and Castle recognise a shot from outside, the stall by tag and the castle by name, so that tag
 * and the name set in Awake tie these classes together.
 */
#include "blocks/catapult.h"

#include "blocks/block_helpers.h"
#include "core/accessibility.h"
#include "core/small_components.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game.h"
#include "engine/core/random.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/tween/tween_system.h"
#include "interaction/scale_object.h"

namespace ts {

using namespace blocks;

namespace {

// Gives an empty Ref both for a null object and for an object without the component, so the Start
// and Awake methods below can chain lookups without checking each one.
template <class C>
Ref<C> componentRef(GameObject* object) {
    C* c = object ? object->getComponent<C>() : nullptr;
    return c ? c->template refAs<C>() : Ref<C>();
}

Ref<GameObject> refOf(GameObject* object) { return object ? object->ref() : Ref<GameObject>(); }

}  // namespace

// ---- the catapult ----

void Catapult::describe(TypeBuilder<Catapult>& t) {
    // The split between state and field follows the State and Settings groups in the class:
    // settings are filled in from outside, state is worked out while running.
    t.state("anim", &Catapult::anim, "the own animator, with the flag \"firing\"")
        .field("launchRock", &Catapult::launchRock, "the shot's template")
        .state("source", &Catapult::source, "the audio source of the catapult body")
        .field("catapult", &Catapult::catapult, "the catapult body")
        .field("spawnSound", &Catapult::spawnSound, "played at 1 when a new shot is loaded")
        .field("spawnPoint", &Catapult::spawnPoint, "where shots are created, at its world position and rotation")
        .state("catapultAnim", &Catapult::catapultAnim, "not used")
        .state("timer", &Catapult::timer, "countdown to the next shot: 2 s after the last firing ended")
        .state("activated", &Catapult::activated, "a shot cycle is running")
        .state("currentAmmo", &Catapult::currentAmmo, "the shot in flight (the object tagged \"CatapultAmmo\")");
    t.op("Animate", &Catapult::Animate)
        .op("SetFiringFalse", &Catapult::SetFiringFalse)
        .op("FakeRockSpawn", &Catapult::FakeRockSpawn)
        .op("LaunchRock", &Catapult::LaunchRock)
        .op("SetCurrentAmmoNull", &Catapult::SetCurrentAmmoNull);
}
TS_COMPONENT(Catapult)

void Catapult::Start() {
    anim = componentRef<Animator>(&gameObject());
    source = componentRef<AudioSource>(catapult.get());
}

void Catapult::Animate() {
    if (Animator* a = anim.get()) a->SetBool(kFiringFlag, true);
}

// Clearing the flag is what ends a shot cycle: until then Update sees the catapult as firing and
// does not restart the countdown.
void Catapult::SetFiringFalse() {
    if (Animator* a = anim.get()) a->SetBool(kFiringFlag, false);
}

// Clears away the previous shot while a new one is loaded. The shrink and the delayed destroy
// share kVanishSeconds, so the object goes just as it reaches its smallest scale. The sound plays
// even when no shot was in flight, as on the first cycle.
void Catapult::FakeRockSpawn() {
    if (GameObject* shot = currentAmmo.get()) {
        tweensOf(game()).scale(shot->transform(), 0.01f, kVanishSeconds);
        world().destroy(*shot, kVanishSeconds);
    }
    playOnce(source.get(), spawnSound, 1.0f);
}

void Catapult::LaunchRock() {
    const GameObject* shot = launchRock.get();
    const GameObject* at = spawnPoint.get();
    // Without a template or a spawn point no shot appears, but the cycle itself goes on, since it
    // depends only on the flag and the timer.
    if (!shot || !at) return;
    world().instantiate(*shot, at->transform().position(), at->transform().rotation());
}

// Closes a cycle once the flag is down again. Because activated starts out true and the flag is
// normally down at the start, the first Update already arms the timer, so the first shot also
// waits 2 s. Without an animator, firing stays false and the countdown simply repeats.
void Catapult::Update() {
    const Animator* a = anim.get();
    const bool firing = a && a->GetBool(kFiringFlag);
    if (firing || !activated) return;
    timer = kWaitSeconds;
    activated = false;
}

void Catapult::FixedUpdate() {
    // Looked up afresh on each fixed step, so a value set elsewhere, such as by
    // SetCurrentAmmoNull, holds only until the next step.
    currentAmmo = refOf(world().findWithTag(kAmmoTag));
    if (timer >= 0.0f && !activated) timer -= game().time().fixedDeltaTime();
    // Setting activated in the same step stops both conditions from holding again, so Animate runs
    // once per cycle. With a fixed step of 0.02 s, for example, the timer needs about 100 steps to
    // get from 2 to 0.
    if (timer <= 0.0f && !activated) {
        Animate();
        activated = true;
    }
}

// ---- a shot ----

void CatapultAmmo::describe(TypeBuilder<CatapultAmmo>& t) {
    t.state("spawner", &CatapultAmmo::spawner, "not used")
        .state("spawnerObject", &CatapultAmmo::spawnerObject, "not used")
        .state("source", &CatapultAmmo::source, "the own audio source")
        .field("rockSound", &CatapultAmmo::rockSound, "played at 0.7 when the shot hits the ground (layer 9) or a surface on layer 12")
        .field("objectName", &CatapultAmmo::objectName, "the name the shot takes at creation; the castle breaks for \"CatapultAmmo\" and \"StallAmmo\"")
        .field("stallName", &CatapultAmmo::stallName, "the market stall's object name")
        .state("catapultRot", &CatapultAmmo::catapultRot, "the object named \"Catapult_Rotator\"")
        .state("catapultObj", &CatapultAmmo::catapultObj, "the object named \"Catapult\"")
        .state("catapult", &CatapultAmmo::catapult, "the Catapult of catapultRot")
        .state("catapultSize", &CatapultAmmo::catapultSize, "the ScaleObject of catapultObj")
        .state("marketStall", &CatapultAmmo::marketStall, "the object named stallName")
        .state("point1", &CatapultAmmo::point1, "the target point named \"Point1\" (a small catapult's)")
        .state("point2", &CatapultAmmo::point2, "the target point named \"Point2\" (a normal catapult's)")
        .state("point3", &CatapultAmmo::point3, "the target point named \"Point3\" (a big catapult's)")
        .state("pointManager", &CatapultAmmo::pointManager, "the object named managerName")
        .state("points", &CatapultAmmo::points, "the target points, from the PointManager of pointManager")
        .field("managerName", &CatapultAmmo::managerName, "the object name of the PointManager that lists the target points")
        .field("smallAmmoSpeed", &CatapultAmmo::smallAmmoSpeed, "seconds of flight to Point1 from a small catapult")
        .field("medAmmoSpeed", &CatapultAmmo::medAmmoSpeed, "seconds of flight to Point2 from a normal catapult")
        .field("bigAmmoSpeed", &CatapultAmmo::bigAmmoSpeed, "seconds of flight to Point3 from a big catapult")
        .field("bounce", &CatapultAmmo::bounce, "a bounced shot: it flies by its own motion, not to a target point")
        .state("anim", &CatapultAmmo::anim, "the animator of catapultRot; not used")
        .state("destroyTimer", &CatapultAmmo::destroyTimer, "lifetime countdown: the shot shrinks away once it has run down");
}
TS_COMPONENT(CatapultAmmo)

void CatapultAmmo::Awake() {
    // Castle::OnCollisionEnter compares this name, so objectName decides whether the shot can
    // break the castle.
    gameObject().setName(objectName);
    source = ownSource(gameObject());
    GameObject* rotator = world().find("Catapult_Rotator");
    catapultRot = refOf(rotator);
    catapult = componentRef<Catapult>(rotator);
    anim = componentRef<Animator>(rotator);
    GameObject* body = world().find("Catapult");
    catapultObj = refOf(body);
    catapultSize = componentRef<ScaleObject>(body);
    // An empty name means there is nothing to look for, so the search is skipped and the reference
    // stays empty.
    marketStall = refOf(stallName.empty() ? nullptr : world().find(stallName));
    GameObject* manager = managerName.empty() ? nullptr : world().find(managerName);
    pointManager = refOf(manager);
    const PointManager* list = manager ? manager->getComponent<PointManager>() : nullptr;
    points = list ? list->GetPoints() : std::vector<Ref<GameObject>>();
    // Picks the targets by name, so their order in the list does not matter. If two entries share
    // a name, the later one wins.
    for (const Ref<GameObject>& p : points) {
        const GameObject* o = p.get();
        if (!o) continue;
        if (o->name() == "Point1") point1 = p;
        else if (o->name() == "Point2") point2 = p;
        else if (o->name() == "Point3") point3 = p;
    }
    // Bounced shots leave only after the lookups above, because OnCollisionEnter needs catapult
    // and source for them too.
    if (bounce) return;
    const std::optional<int> level = levelOf(catapultSize);
    // The level indexes the two arrays below, so anything outside 0 to 2 must stop here. Level 2,
    // for instance, picks point3 and bigAmmoSpeed.
    if (!level || *level < 0 || *level > 2) return;
    const Ref<GameObject> target[3] = {point1, point2, point3};
    const float seconds[3] = {smallAmmoSpeed, medAmmoSpeed, bigAmmoSpeed};
    // Without its target point the shot flies nowhere; it is still removed on time.
    if (const GameObject* to = target[*level].get())
        tweensOf(game()).move(transform(), to->transform().position(), seconds[*level]);
}

// Starts the shrink and the delayed destroy once; leaving_ turns later calls into no-ops. That
// matters because FixedUpdate calls this on each step after the lifetime has run out.
void CatapultAmmo::leave(float seconds) {
    if (leaving_) return;
    leaving_ = true;
    tweensOf(game()).scale(transform(), 0.01f, seconds);
    world().destroy(gameObject(), seconds);
}

// With destroyTimer starting at 4 and a shrink of 0.3 s, a shot that never touches the ground
// lasts about 4.3 s.
void CatapultAmmo::FixedUpdate() {
    if (destroyTimer >= 0.0f) destroyTimer -= game().time().fixedDeltaTime();
    if (destroyTimer <= 0.0f) leave(kShrinkSeconds);
}

void CatapultAmmo::OnCollisionEnter(const Collision& collision) {
    const GameObject* other = collision.gameObject.get();
    if (!other) return;
    const int layer = other->layer();
    if (layer == kGroundLayer) {
        if (Catapult* c = catapult.get()) c->SetCurrentAmmoNull();
        // The flight ends where it landed.
        stopTweens(game(), transform());
        // The stop above also ends a shrink that the lifetime had already begun. Without this
        // reset leave would return at once and the shot would stay at its half-shrunk scale. The
        // stop has to come before leave, or it would end the new shrink as well.
        leaving_ = false;
        leave(kGroundShrinkSeconds);
    }
    // Both layers make the sound, but only the ground ends the flight; after a hit on layer 12 the
    // shot carries on.
    if (layer == kGroundLayer || layer == kClatterLayer) playOnce(source.get(), rockSound);
}

// ---- the market stall ----

void Marketstall::describe(TypeBuilder<Marketstall>& t) {
    t.field("bounceAmmo0", &Marketstall::bounceAmmo0, "the bounced shot's template for a small stall")
        .field("bounceAmmo1", &Marketstall::bounceAmmo1, "for a normal stall")
        .field("bounceAmmo2", &Marketstall::bounceAmmo2, "for a big stall")
        .field("bounceMarket", &Marketstall::bounceMarket, "the awning that shakes when a shot bounces")
        .field("marketstall", &Marketstall::marketstall, "the scalable stall")
        .state("source", &Marketstall::source, "the audio source of marketstall, taken before the first frame")
        .field("bounceSound", &Marketstall::bounceSound, "played at 0.4 when a shot bounces");
}
TS_COMPONENT(Marketstall)

void Marketstall::Start() {
    source = componentRef<AudioSource>(marketstall.get());
    // Must be read before any shake runs, since shakeAwning adds its offsets to this scale and not
    // to the current one.
    if (const GameObject* awning = bounceMarket.get()) awningScale_ = awning->transform().localScale();
}

// The awning's scale shakes for 0.3 s (strength 0.5, 10 jumps a second, turning up to 90 degrees,
// fading out) and ends where it rests; a new shake takes over from one still running.
void Marketstall::shakeAwning() {
    // Only the movement is dropped under reduced motion; OnTriggerEnter still swaps the shot and
    // plays the sound.
    if (!bounceMarket.get() || reducedMotion(game())) return;
    constexpr float kSeconds = 0.3f;
    shake_.strength = glm::vec3(0.5f);
    shake_.legs = oscillationLegs(kSeconds, 10.0f);
    shake_.randomness = 90.0f;
    shake_.fadeOut = true;
    // A new seed for each shake varies the motion, while keeping it fixed during the tween lets
    // shakeOffset follow one consistent path as t goes from 0 to 1.
    shake_.seed = static_cast<std::uint32_t>(game().random().range(0, 0x7fffffff));
    tweensOf(game()).kill(*this);
    tweensOf(game()).value(*this, 0.0f, 1.0f, kSeconds, [this](float t) {
        if (GameObject* awning = bounceMarket.get())
            awning->transform().setLocalScale(awningScale_ + shakeOffset(shake_, t));
    }).ease(Ease::Linear);
}

void Marketstall::OnTriggerEnter(Collider& other) {
    // The tag is tested on the object that carries the collider itself, not on its parent.
    GameObject& shot = collidingObject(other);
    if (!shot.compareTag(Catapult::kAmmoTag)) return;
    const std::optional<int> level = levelOf(marketstall);
    // Checked before the shot is destroyed, so a stall without a usable size lets the shot pass
    // untouched.
    if (!level || *level < 0 || *level > 2) return;
    const Ref<GameObject> bounced[3] = {bounceAmmo0, bounceAmmo1, bounceAmmo2};
    // The shot is removed even if the template for this size is empty. The replacement starts at
    // this trigger volume's position and rotation, not at those of the incoming shot: a stall at
    // level 1 creates bounceAmmo1 there.
    world().destroy(shot);
    if (const GameObject* original = bounced[*level].get())
        world().instantiate(*original, transform().position(), transform().rotation());
    shakeAwning();
    playOnce(source.get(), bounceSound, kSoundVolume);
}

// ---- the castle ----

void Castle::describe(TypeBuilder<Castle>& t) {
    t.field("fracturedObject", &Castle::fracturedObject, "the broken castle, inactive until a shot breaks the intact one")
        .field("catapultRot", &Castle::catapultRot, "the object carrying the Catapult")
        .state("anim", &Castle::anim, "the animator of catapultRot; not used");
}
TS_COMPONENT(Castle)

void Castle::Start() { anim = componentRef<Animator>(catapultRot.get()); }

// Deactivating its own object takes the intact castle out of play, which is why it breaks only
// once. The Catapult is told to forget the shot before the shot is destroyed, and anything with
// another name is ignored.
void Castle::OnCollisionEnter(const Collision& collision) {
    GameObject* shot = collision.gameObject.get();
    if (!shot || (shot->name() != "CatapultAmmo" && shot->name() != "StallAmmo")) return;
    if (GameObject* rotator = catapultRot.get())
        if (Catapult* c = rotator->getComponent<Catapult>()) c->SetCurrentAmmoNull();
    world().destroy(*shot);
    gameObject().setActive(false);
    setActive(fracturedObject, true);
}

}  // namespace ts
