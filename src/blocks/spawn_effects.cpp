/*
 * Runs small effects on single objects from the engine's callbacks. One-time work such as copying
 * a template, pushing loot or looking up a tagged object happens in Start; countdowns run in
 * Update on frame time or in FixedUpdate on physics steps; reactions to contact run in
 * OnTriggerEnter. The components share no state with one another: each keeps its own settings and
 * timers and reaches other objects through refs.
 */
#include "blocks/spawn_effects.h"

#include <algorithm>

#include "blocks/block_helpers.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/tween/tween_system.h"
#include "interaction/scale_object.h"

namespace ts {

using namespace blocks;

// ---- a spawn point ----

void InstantiateObject::describe(TypeBuilder<InstantiateObject>& t) {
    t.field("gObject", &InstantiateObject::gObject, "the template copied at the spawn point before its first frame");
}
TS_COMPONENT(InstantiateObject)

void InstantiateObject::Start() {
    // The copy is on its own from here: the spawn point does not keep it.
    if (const GameObject* original = gObject.get())
        world().instantiate(*original, transform().position(), transform().rotation());
}

// ---- loot that pops out ----

void PushOutLoot::describe(TypeBuilder<PushOutLoot>& t) {
    t.field("size", &PushOutLoot::size, "uniform scale the loot grows to, over 0.3 s with an overshoot")
        .field("xPush", &PushOutLoot::xPush, "world X of the push, a force over one physics step")
        .field("yPush", &PushOutLoot::yPush, "world Y of the push")
        .field("zPush", &PushOutLoot::zPush, "world Z of the push");
}
TS_COMPONENT(PushOutLoot)

void PushOutLoot::Start() {
    popToScale(game(), transform(), glm::vec3(size), kGrowSeconds);
    // The push is given once, so its effect depends on mass and step length: with a 0.02 s step, a
    // yPush of 100 on a body of mass 2 adds 100 * 0.02 / 2 = 1 unit per second upwards. Loot
    // without a Rigidbody only grows.
    if (Rigidbody* body = getComponent<Rigidbody>()) body->addForce(glm::vec3(xPush, yPush, zPush), ForceMode::Force);
}

// ---- a pillar that grows in ----

TS_COMPONENT(GrowPillar)

void GrowPillar::Start() { popToScale(game(), transform(), glm::vec3(kScale), kGrowSeconds); }

// ---- debris ----

TS_COMPONENT(ClearDebris)

void ClearDebris::Update() { tweensOf(game()).scale(transform(), kScale, kSeconds); }

void DebrisDeactivate::describe(TypeBuilder<DebrisDeactivate>& t) { t.field("timer", &DebrisDeactivate::timer, "seconds of physics steps until the object switches itself off; never given back"); }
TS_COMPONENT(DebrisDeactivate)

void DebrisDeactivate::FixedUpdate() {
    // The subtraction stops below zero, so the value comes to rest there: with a 0.02 s step, 0.03
    // goes to 0.01 and then to -0.01, and that second step switches the object off.
    if (timer >= 0.0f) timer -= game().time().fixedDeltaTime();
    if (timer <= 0.0f) gameObject().setActive(false);
}

// ---- short-lived, facing the camera ----

void DestroyThisObject::describe(TypeBuilder<DestroyThisObject>& t) {
    t.field("destroyTime", &DestroyThisObject::destroyTime, "seconds until the object is destroyed")
        .state("target", &DestroyThisObject::target, "the main camera it faces, looked up before the first frame");
}
TS_COMPONENT(DestroyThisObject)

void DestroyThisObject::Start() {
    GameObject* camera = world().findWithTag("MainCamera");
    target = camera ? camera->ref() : Ref<GameObject>();
    // Scheduled once through the world, so the lifetime does not depend on Update or on a camera
    // having been found.
    world().destroy(gameObject(), destroyTime);
}

void DestroyThisObject::Update() {
    // The position is read anew each frame, so the object follows a moving camera; without a
    // camera it keeps its rotation.
    if (GameObject* camera = target.get()) transform().lookAt(camera->transform().position(), glm::vec3(0, 1, 0));
}

// ---- a collider that switches on later ----

void EnableCollider::describe(TypeBuilder<EnableCollider>& t) { t.field("timer", &EnableCollider::timer, "seconds of frame time until the own collider is switched on"); }
TS_COMPONENT(EnableCollider)

void EnableCollider::Update() {
    // Nothing stops the count at zero, so after the delay every Update switches the collider on
    // again, also when other code has switched it off. With the default of 0 the first frame
    // already does it.
    timer -= game().time().deltaTime();
    if (timer > 0.0f) return;
    if (Collider* own = getComponent<Collider>()) own->setEnabled(true);
}

// ---- back to small when certain objects touch it ----

void ShrinkOnTrigger::describe(TypeBuilder<ShrinkOnTrigger>& t) {
    t.field("objects", &ShrinkOnTrigger::objects, "the objects whose parts entering the trigger force this one small")
        .field("errorSound", &ShrinkOnTrigger::errorSound, "played at 0.7 when it is forced small");
}
TS_COMPONENT(ShrinkOnTrigger)

void ShrinkOnTrigger::OnTriggerEnter(Collider& other) {
    const GameObject* arriving = arrivingObject(other);
    // An unset entry in objects yields null too, so a null arriving has to leave here or it would
    // match that entry.
    if (!arriving) return;
    // Compares identity, not names: another copy of a listed object does not count.
    const bool listed = std::any_of(objects.begin(), objects.end(),
                                    [&](const Ref<GameObject>& o) { return o.get() == arriving; });
    ScaleObject* own = scaleObjectOf(&gameObject());
    if (!listed || !own) return;
    // Forced: no rule of the player's resizing applies, a lock against resizing included.
    own->DoScaleSmall();
    own->SetCheckSize(0);
    playOnce(getComponent<AudioSource>(), errorSound);
}

// ---- a portal that moves the player object ----

void TransformOtherCube::describe(TypeBuilder<TransformOtherCube>& t) {
    t.field("destination", &TransformOtherCube::destination, "where the player object is moved")
        .field("activateCamera", &TransformOtherCube::activateCamera, "switched on when the player object goes through")
        .field("disableCamera", &TransformOtherCube::disableCamera, "switched off when the player object goes through")
        .state("player", &TransformOtherCube::player, "the object tagged \"Player\", looked up before the first frame");
}
TS_COMPONENT(TransformOtherCube)

void TransformOtherCube::Start() {
    GameObject* p = world().findWithTag("Player");
    player = p ? p->ref() : Ref<GameObject>();
}

void TransformOtherCube::OnTriggerEnter(Collider& other) {
    if (!collidingObject(other).compareTag("Player")) return;
    GameObject* p = player.get();
    // The object moved is the one found in Start, and only its position changes. If it or the
    // destination is missing, the cameras below still change over.
    if (GameObject* to = destination.get(); p && to) p->transform().setPosition(to->transform().position());
    // On before off, so that there is no moment between the two calls with both cameras off.
    setActive(activateCamera, true);
    setActive(disableCamera, false);
}

}  // namespace ts
