#include "blocks/targets.h"

#include "blocks/block_helpers.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/tween/tween_system.h"
#include "interaction/scale_object.h"

namespace ts {

using namespace blocks;

namespace {
Ref<AudioSource> ownSource(const Component& c) {
    AudioSource* s = c.gameObject().getComponent<AudioSource>();
    return s ? s->refAs<AudioSource>() : Ref<AudioSource>();
}
}  // namespace

// ---- the target volume ----

void Targets::describe(TypeBuilder<Targets>& t) {
    t.field("parent", &Targets::parent)
        .field("requiredSize", &Targets::requiredSize)
        .field("objectName", &Targets::objectName)
        .field("completeSign", &Targets::completeSign)
        .field("destroyObject", &Targets::destroyObject)
        .state("didPlus", &Targets::didPlus)
        .state("didMin", &Targets::didMin)
        .state("oneTimeUse", &Targets::oneTimeUse);
}
TS_COMPONENT(Targets)

Targets::Arrival Targets::arrivalOf(Collider& other) const {
    Arrival a;
    GameObject& colliding = collidingObject(other);
    GameObject* arriving = arrivingObject(other);
    if (colliding.name() == objectName) a.named = &colliding;
    else if (arriving && arriving->name() == objectName) a.named = arriving;
    if (!a.named) return a;
    // The level is the named object's own, or that of the scalable object it is part of.
    a.scalable = scaleObjectOf(a.named);
    if (!a.scalable && a.named == &colliding) a.scalable = scaleObjectOf(arriving);
    return a;
}

bool Targets::hasRequiredLevel(const Arrival& a) const {
    return a.named && a.scalable && a.scalable->GetSize() == requiredSize;
}

void Targets::count() {
    GameObject* p = parent.get();
    if (auto* counter = p ? p->getComponent<ActivateOtherObject>() : nullptr) counter->CounterPlus();
    setActive(completeSign, true);
    didPlus = true;
    didMin = false;
}

void Targets::OnTriggerStay(Collider& other) {
    const Arrival a = arrivalOf(other);
    if (!hasRequiredLevel(a) || !didMin || didPlus) return;
    count();
}

void Targets::OnTriggerEnter(Collider& other) {
    const Arrival a = arrivalOf(other);
    if (!hasRequiredLevel(a) || !didMin || didPlus || !destroyObject || oneTimeUse) return;
    // The whole scalable object goes, not only the part that carries the collider.
    world().destroy(a.scalable->gameObject());
    count();
    oneTimeUse = true;
}

void Targets::OnTriggerExit(Collider& other) {
    const Arrival a = arrivalOf(other);
    if (!a.named || didMin) return;
    GameObject* p = parent.get();
    if (auto* counter = p ? p->getComponent<ActivateOtherObject>() : nullptr) counter->CounterMin();
    setActive(completeSign, false);
    didPlus = false;
    didMin = true;
}

// ---- the shared counter ----

void ActivateOtherObject::describe(TypeBuilder<ActivateOtherObject>& t) {
    t.field("activateCounter", &ActivateOtherObject::activateCounter)
        .field("neededToActivate", &ActivateOtherObject::neededToActivate)
        .field("gObject", &ActivateOtherObject::gObject)
        .field("plusClip", &ActivateOtherObject::plusClip)
        .field("completeClip", &ActivateOtherObject::completeClip)
        .field("unblockObject", &ActivateOtherObject::unblockObject)
        .field("needsActivasion", &ActivateOtherObject::needsActivasion)
        .field("replace", &ActivateOtherObject::replace)
        .state("activated", &ActivateOtherObject::activated);
    t.op("CounterPlus", &ActivateOtherObject::CounterPlus).op("CounterMin", &ActivateOtherObject::CounterMin);
}
TS_COMPONENT(ActivateOtherObject)

void ActivateOtherObject::Start() { source_ = ownSource(*this); }

void ActivateOtherObject::CounterPlus() {
    ++activateCounter;
    playOnce(source_.get(), plusClip);
}

void ActivateOtherObject::CounterMin() {
    if (activateCounter >= 0) --activateCounter;
}

void ActivateOtherObject::FixedUpdate() {
    if (activated || activateCounter != neededToActivate) return;
    GameObject* secret = gObject.get();
    SecretActivate* reveal = secret ? secret->getComponent<SecretActivate>() : nullptr;
    if (!needsActivasion) {
        if (reveal) reveal->activateReveal();
        playOnce(source_.get(), completeClip);
        activated = true;
        GameObject* other = unblockObject.get();
        if (auto* blocking = other ? other->getComponent<SecretActivate>() : nullptr)
            if (blocking->isRevealed()) blocking->reset();
    } else if (replace) {
        if (secret) secret->setActive(true);
        playOnce(source_.get(), completeClip);
        // Switched on just now, the secret may not have started yet: its request waits for its
        // first frame.
        if (reveal) reveal->activateReveal();
        activated = true;
        gameObject().setActive(false);
    }
}

// ---- the secret ----

void SecretActivate::describe(TypeBuilder<SecretActivate>& t) {
    t.field("moveY", &SecretActivate::moveY)
        .field("tweenAmount", &SecretActivate::tweenAmount)
        .field("resetAmount", &SecretActivate::resetAmount)
        .field("animDuration", &SecretActivate::animDuration)
        .field("secretClip", &SecretActivate::secretClip)
        .state("reveal", &SecretActivate::reveal)
        .state("revealed", &SecretActivate::revealed);
    t.op("activateReveal", &SecretActivate::activateReveal).op("reset", &SecretActivate::reset);
}
TS_COMPONENT(SecretActivate)

void SecretActivate::Start() { source_ = ownSource(*this); }

void SecretActivate::Update() {
    if (!reveal || revealed) return;
    TweenSystem& tweens = tweensOf(game());
    if (moveY) tweens.moveY(transform(), tweenAmount, animDuration);
    else tweens.shakeRotation(transform(), 0.3f, glm::vec3(0, 10, 0), 10.0f, 90.0f, true);
    playOnce(source_.get(), secretClip);
    revealed = true;
}

void SecretActivate::reset() {
    tweensOf(game()).moveY(transform(), resetAmount, animDuration);
    // Asked before its first frame, the clip plays on the source it finds then.
    if (!source_) source_ = ownSource(*this);
    playOnce(source_.get(), secretClip);
}

// ---- markers ----

void SecretTarget::describe(TypeBuilder<SecretTarget>&) {}
TS_COMPONENT(SecretTarget)
void SecretPillar::describe(TypeBuilder<SecretPillar>&) {}
TS_COMPONENT(SecretPillar)

}  // namespace ts
