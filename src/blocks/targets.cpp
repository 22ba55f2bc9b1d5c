/*
 * Turns trigger contacts into a count and the count into a one-time reveal, in three loosely
 * coupled stages. A volume matches the arriving object by name and size level and calls the
 * counter directly, with didPlus and didMin keeping its share to a single one. The counter does
 * not react to that call; it compares its value in FixedUpdate and then only sets a request on the
 * secret. The secret plays the reveal in its own Update, so a request made while it is still
 * switched off waits until it runs.
 */
#include "blocks/targets.h"

#include "blocks/block_helpers.h"
#include "core/accessibility.h"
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
// An object without an AudioSource gives an empty ref, so the components can store the result
// without a test of their own.
Ref<AudioSource> ownSource(const Component& c) {
    AudioSource* s = c.gameObject().getComponent<AudioSource>();
    return s ? s->refAs<AudioSource>() : Ref<AudioSource>();
}
}  // namespace

// ---- the target volume ----

void Targets::describe(TypeBuilder<Targets>& t) {
    t.field("parent", &Targets::parent, "the object that carries the shared counter (ActivateOtherObject)")
        .field("requiredSize", &Targets::requiredSize,
               "the size level (0 small, 1 normal, 2 big) the object must have to count")
        .field("objectName", &Targets::objectName,
               "the exact name of the object this volume accepts (the collider's object or the object it "
               "belongs to)")
        .field("completeSign", &Targets::completeSign,
               "optional: shown while the volume counts, hidden when it takes its count back")
        .field("destroyObject", &Targets::destroyObject,
               "the first accepted object is consumed as it enters; later ones count like in a plain volume")
        .state("didPlus", &Targets::didPlus, "this volume has added its one to the counter")
        .state("didMin", &Targets::didMin,
               "this volume does not count (at the start, or after taking its one back)")
        .state("oneTimeUse", &Targets::oneTimeUse, "a consuming volume has eaten its one object");
}
TS_COMPONENT(Targets)

Targets::Arrival Targets::arrivalOf(Collider& other) const {
    Arrival a;
    GameObject& colliding = collidingObject(other);
    GameObject* arriving = arrivingObject(other);
    // The collider's own object is tried first, so a named part of a larger object is accepted
    // even if the whole has another name. The match is exact, upper and lower case included.
    if (colliding.name() == objectName) a.named = &colliding;
    else if (arriving && arriving->name() == objectName) a.named = arriving;
    if (!a.named) return a;
    // The level is the named object's own, or that of the scalable object it is part of.
    a.scalable = scaleObjectOf(a.named);
    // Only a named part needs this second lookup; when the name matched the arriving object, the
    // line above has already asked that one.
    if (!a.scalable && a.named == &colliding) a.scalable = scaleObjectOf(arriving);
    return a;
}

// The level must be equal, not at least as high: with requiredSize 1, a big object at level 2 is
// refused. The pointer tests come first, so GetSize is reached only with both objects found.
bool Targets::hasRequiredLevel(const Arrival& a) const {
    return a.named && a.scalable && a.scalable->GetSize() == requiredSize;
}

// Callers check the flags first; this flips both together, which blocks further counts until
// OnTriggerExit flips them back. The flags and the sign change even when parent has no counter.
void Targets::count() {
    GameObject* p = parent.get();
    if (auto* counter = p ? p->getComponent<ActivateOtherObject>() : nullptr) counter->CounterPlus();
    setActive(completeSign, true);
    didPlus = true;
    didMin = false;
}

// Counting happens here and not on entry because the level can change inside the volume: an object
// that comes in at level 0 and grows to a required 1 counts at the next call. A resize after that
// changes nothing; the one is taken back on exit.
void Targets::OnTriggerStay(Collider& other) {
    const Arrival a = arrivalOf(other);
    if (!hasRequiredLevel(a) || !didMin || didPlus) return;
    count();
}

void Targets::OnTriggerEnter(Collider& other) {
    const Arrival a = arrivalOf(other);
    // Without destroyObject this method leaves here, and the same object is counted by
    // OnTriggerStay instead.
    if (!hasRequiredLevel(a) || !didMin || didPlus || !destroyObject || oneTimeUse) return;
    // The whole scalable object goes, not only the part that carries the collider.
    world().destroy(a.scalable->gameObject());
    count();
    oneTimeUse = true;
}

void Targets::OnTriggerExit(Collider& other) {
    const Arrival a = arrivalOf(other);
    // Only the name is tested, not the level: an object counted at level 1 that has since grown to
    // 2 must still give its one back. With didMin set there is nothing to give back, so the
    // counter is left alone.
    if (!a.named || didMin) return;
    GameObject* p = parent.get();
    if (auto* counter = p ? p->getComponent<ActivateOtherObject>() : nullptr) counter->CounterMin();
    setActive(completeSign, false);
    didPlus = false;
    didMin = true;
}

// ---- the shared counter ----

void ActivateOtherObject::describe(TypeBuilder<ActivateOtherObject>& t) {
    t.field("activateCounter", &ActivateOtherObject::activateCounter,
            "how many volumes count now (level data may give a start value)")
        .field("neededToActivate", &ActivateOtherObject::neededToActivate,
               "the count at which the secret is revealed, exactly")
        .field("gObject", &ActivateOtherObject::gObject,
               "the secret: the object with the SecretActivate to reveal")
        .field("plusClip", &ActivateOtherObject::plusClip, "played each time a volume counts")
        .field("completeClip", &ActivateOtherObject::completeClip, "played when the secret is revealed")
        .field("unblockObject", &ActivateOtherObject::unblockObject,
               "optional: a second secret that was in the way; moved back (reset) when this one shows, if it "
               "was revealed")
        .field("needsActivasion", &ActivateOtherObject::needsActivasion,
               "the secret starts switched off; only with replace is it switched on")
        .field("replace", &ActivateOtherObject::replace,
               "with needsActivasion: switch the secret on and hide this counter's own object")
        .state("activated", &ActivateOtherObject::activated,
               "the secret has been revealed; later counts change nothing");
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
    // The value is compared at physics steps, not in CounterPlus, so only what stands at a step
    // matters. With 3 needed, 2 does nothing and 3 passes; a start value that already equals the
    // need passes at the first step without any volume. Once activated is set, a later CounterMin
    // undoes nothing.
    if (activated || activateCounter != neededToActivate) return;
    GameObject* secret = gObject.get();
    SecretActivate* reveal = secret ? secret->getComponent<SecretActivate>() : nullptr;
    if (!needsActivasion) {
        if (reveal) reveal->activateReveal();
        playOnce(source_.get(), completeClip);
        activated = true;
        GameObject* other = unblockObject.get();
        // isRevealed answers from the request flag, so a blocking secret that was asked but has
        // not played its reveal yet is moved back as well.
        if (auto* blocking = other ? other->getComponent<SecretActivate>() : nullptr)
            if (blocking->isRevealed()) blocking->reset();
    } else if (replace) {
        if (secret) secret->setActive(true);
        playOnce(source_.get(), completeClip);
        // Switched on just now, the secret may not have started yet: its request waits for its
        // first frame.
        if (reveal) reveal->activateReveal();
        activated = true;
        // Comes last because this object carries the component and its audio source. As activated
        // is already set, switching the object on again does not repeat the reveal.
        gameObject().setActive(false);
    }
}

// ---- the secret ----

void SecretActivate::describe(TypeBuilder<SecretActivate>& t) {
    t.field("moveY", &SecretActivate::moveY,
            "reveal by moving to the height tweenAmount; otherwise by a shake where it stands")
        .field("tweenAmount", &SecretActivate::tweenAmount,
               "the world height the secret moves to when revealed")
        .field("resetAmount", &SecretActivate::resetAmount, "the world height reset moves it back to")
        .field("animDuration", &SecretActivate::animDuration, "seconds of those moves")
        .field("secretClip", &SecretActivate::secretClip, "played on the reveal and on reset")
        .state("reveal", &SecretActivate::reveal, "a reveal has been asked for")
        .state("revealed", &SecretActivate::revealed, "the reveal has played (once)");
    t.op("activateReveal", &SecretActivate::activateReveal).op("reset", &SecretActivate::reset);
}
TS_COMPONENT(SecretActivate)

void SecretActivate::Start() { source_ = ownSource(*this); }

void SecretActivate::Update() {
    if (!reveal || revealed) return;
    TweenSystem& tweens = tweensOf(game());
    // Reduced motion drops only the shake. The move still runs, since it is what brings the secret
    // to its height, and the clip and the revealed flag follow in either case.
    if (moveY) tweens.moveY(transform(), tweenAmount, animDuration);
    else if (!reducedMotion(game())) tweens.shakeRotation(transform(), 0.3f, glm::vec3(0, 10, 0), 10.0f, 90.0f, true);
    playOnce(source_.get(), secretClip);
    revealed = true;
}

// Moves by height even for a secret that was revealed by a shake. The flags reveal and revealed
// stay as they are, so a secret that has played its reveal does not play it again on a later
// activateReveal.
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
