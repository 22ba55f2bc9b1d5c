/*
 * Lets a key open a house and a weight drive a door. Key switches the keyhole's object on and off
 * with the house's size, so trigger calls can reach Keyhole only while that object is on. In
 * Keyhole the trigger call sets unlocked, and that flag opens the other two paths: Update then
 * pins the key to the keyhole, and FixedUpdate waits for the timer before it raises the lid and
 * releases the house. WeightButton keeps no state of its own and works out its targets again from
 * the weight's size level at each trigger call.
 */
#include "blocks/keys_and_weights.h"

#include "blocks/block_helpers.h"
#include "core/component_phrases.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/tween/tween_system.h"
#include "interaction/scale_object.h"

namespace ts::locks {

using namespace blocks;

// ---- the key and the keyhole ----

void Key::describe(TypeBuilder<Key>& t) {
    t.field("house", &Key::house, "the house; the keyhole exists only while it is small")
        .field("keyholeCollider", &Key::keyholeCollider, "the object that carries the keyhole's trigger volume");
}
TS_COMPONENT(Key)

void Key::Update() {
    // A house without a level leaves the keyhole as it was last set.
    const std::optional<int> level = levelOf(house);
    if (!level) return;
    setActive(keyholeCollider, *level == 0);
}

void Keyhole::describe(TypeBuilder<Keyhole>& t) {
    t.field("key", &Keyhole::key, "the key, a scalable object whose collider sits on a child")
        .field("house", &Keyhole::house, "the house (a scalable object) that the key opens")
        .field("unlockSound", &Keyhole::unlockSound, "played when the key turns")
        .field("grindSound", &Keyhole::grindSound, "played on the lid's audio source when the lid rises")
        .field("lid", &Keyhole::lid, "the lid that rises, with its own audio source")
        .field("timer", &Keyhole::timer, "seconds from the start of the level before the lid may rise")
        .state("unlocked", &Keyhole::unlocked, "the key has been turned")
        .state("activated", &Keyhole::activated, "the lid has been pushed")
        .state("source", &Keyhole::source, "the own audio source, looked up before the first frame");
    t.op("PushLid", &Keyhole::PushLid).op("ResetHouse", &Keyhole::ResetHouse);
}
TS_COMPONENT(Keyhole)

void Keyhole::Start() { source = ownSource(gameObject()); }

void Keyhole::OnTriggerStay(Collider& other) {
    // The key turns once: it stays in the volume afterwards, and turning it again would replay the
    // unlock sound every step.
    GameObject* arrived = arrivingObject(other);
    // The null test comes before the comparison because an unset key also gives null, and two
    // nulls would compare equal. An object without a size level fails the last test, since an
    // empty optional never equals 2.
    if (unlocked || !arrived || arrived != key.get() || levelOf(arrived) != 2) return;
    unlocked = true;
    arrived->setLayerRecursively(11);
    playOnce(source.get(), unlockSound);
    // The house can be neither selected nor scaled from here until ResetHouse undoes both calls; a
    // new lock added here needs its release there.
    if (ScaleObject* h = scaleObjectOf(house)) {
        h->CantSelectSet();
        h->cantScaleSet();
    }
    if (ScaleObject* k = scaleObjectOf(arrived)) lockInPlace(*k);
    // The turn takes two seconds and changes rotation only, so it runs alongside Update, which
    // writes only the position.
    tweensOf(game()).rotate(arrived->transform(), glm::vec3(0.0f, -90.0f, 0.0f), 2.0f);
}

void Keyhole::Update() {
    if (!unlocked) return;
    // Written again every frame, so whatever else moves the key is overruled, also while it
    // shrinks.
    if (GameObject* k = key.get()) k->transform().setPosition(transform().position());
}

void Keyhole::FixedUpdate() {
    // The countdown runs whether or not the key has turned, and stops once it is below zero. With
    // 0.03 left and steps of 0.02 it goes to 0.01, then -0.01, and stays there.
    if (timer >= 0.0f) timer -= game().time().fixedDeltaTime();
    // Whichever comes last, the key or the end of the timer, releases the lid; activated keeps
    // this from starting the tweens again at every later step.
    if (timer <= 0.0f && !activated && unlocked) {
        PushLid();
        ResetHouse();
        activated = true;
    }
}

void Keyhole::PushLid() {
    // Without a lid this does nothing, but FixedUpdate still goes on to ResetHouse, so the house
    // is freed all the same.
    GameObject* l = lid.get();
    if (!l) return;
    if (phrases::soundIsOn(game())) playOnce(l->getComponent<AudioSource>(), grindSound);
    tweensOf(game()).moveLocalY(l->transform(), 0.8f, 5.0f);
}

void Keyhole::ResetHouse() {
    if (GameObject* k = key.get()) tweensOf(game()).scale(k->transform(), glm::vec3(0.01f), 1.0f);
    if (ScaleObject* h = scaleObjectOf(house)) {
        h->canScaleSet();
        h->CanSelect();
    }
}

// ---- the weight plate ----

void WeightButton::describe(TypeBuilder<WeightButton>& t) {
    t.field("tweenValueSmall", &WeightButton::tweenValueSmall, "the plate's local Z position under a small weight")
        .field("tweenValueMed", &WeightButton::tweenValueMed, "the plate's local Z position under a normal weight")
        .field("tweenValueBig", &WeightButton::tweenValueBig, "the plate's local Z position under a big weight")
        .field("doorTweenSmall", &WeightButton::doorTweenSmall, "the door's local Y position for a small weight")
        .field("doorTweenMed", &WeightButton::doorTweenMed, "the door's local Y position for a normal weight")
        .field("doorTweenBig", &WeightButton::doorTweenBig, "the door's local Y position for a big weight")
        .field("tweenTime", &WeightButton::tweenTime, "seconds of every plate and door move")
        .field("middlePoint", &WeightButton::middlePoint, "where a weight on the plate is held")
        .field("door", &WeightButton::door, "the door that moves with the plate");
}
TS_COMPONENT(WeightButton)

void WeightButton::moveTo(float plateZ, float doorY) {
    // Both targets are fixed local positions rather than offsets, so asking for the same move at
    // every step does not add up.
    tweensOf(game()).moveLocalZ(transform(), plateZ, tweenTime);
    if (GameObject* d = door.get()) tweensOf(game()).moveLocalY(d->transform(), doorY, tweenTime);
}

// Every step while a weight lies on the plate, so the plate follows a weight resized on it.
void WeightButton::OnTriggerStay(Collider& other) {
    if (!collidingObject(other).compareTag("Weights")) return;
    GameObject* weight = arrivingObject(other);
    ScaleObject* scale = scaleObjectOf(weight);
    // A weight still being carried is left alone; otherwise it would be pulled to middlePoint out
    // of the player's hold.
    if (!scale || scale->isPickedUp()) return;
    const int level = scale->GetSize();
    // The level indexes the two arrays below, so anything outside 0 to 2 has to stop here.
    if (level < 0 || level > 2) return;
    // Ordered by size level: a big weight has level 2 and picks tweenValueBig and doorTweenBig.
    const float plate[3] = {tweenValueSmall, tweenValueMed, tweenValueBig};
    const float doorY[3] = {doorTweenSmall, doorTweenMed, doorTweenBig};
    if (GameObject* m = middlePoint.get()) weight->transform().setPosition(m->transform().position());
    moveTo(plate[level], doorY[level]);
}

// The plate tests the tag while a weight lies on it but the name when one leaves.
void WeightButton::OnTriggerExit(Collider& other) {
    if (collidingObject(other).name() != "Weights") return;
    // The resting positions are constants, not settings: plate and door go to these values
    // wherever they stood at the start.
    moveTo(0.2f, 4.9f);
}

}  // namespace ts::locks
