/*
 * Drives the sea world's puzzles from frame, physics and trigger callbacks, together with methods
 * that animations call. The moon and the anchor are polled for their size level, which selects a
 * place or a height to tween to. The submarines, the blowhole and the clam wait for one particular
 * object to meet their trigger. Whale and Blowhole form a cycle: plugging sets corkInside and the
 * "Stuck" flag and turns the trigger off, and the whale's methods later undo each of these. Flags
 * such as activated keep a finished step from running again.
 */
#include "worlds/deepsea/deepsea.h"

#include "blocks/block_helpers.h"
#include "blocks/floating_objects.h"
#include "core/game_manager_world.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "interaction/scale_object.h"

namespace ts {

using namespace blocks;

namespace {

// Gives null both for a missing object and for one without a body, so callers test a single
// result.
Rigidbody* bodyOf(const Ref<GameObject>& object) {
    GameObject* o = object.get();
    return o ? o->getComponent<Rigidbody>() : nullptr;
}

Animator* animatorOf(GameObject* object) { return object ? object->getComponent<Animator>() : nullptr; }

// Compares the object that carries the collider itself, not a parent. That suits the submarines'
// target places; the cork and the pearl have their colliders on a child and go through
// arrivingObject instead.
bool is(const Collider& other, const Ref<GameObject>& object) {
    return object.get() == &other.gameObject();
}

}  // namespace

// ---- the tide and the dive ----

void MoveSubmarineUp::describe(TypeBuilder<MoveSubmarineUp>& t) {
    t.field("cursorMode", &MoveSubmarineUp::cursorMode, "the cursor's mode when it is reset after the dive")
        .field("hotSpot", &MoveSubmarineUp::hotSpot, "the cursor's hot spot when it is reset after the dive")
        .field("moon", &MoveSubmarineUp::moon, "the moon, a scalable object: small, normal or big is the tide")
        .field("splash", &MoveSubmarineUp::splash, "played at 0.7 on the panel's audio source by PlaySpalsh")
        .field("panel", &MoveSubmarineUp::panel,
               "a screen panel with an audio source and an animator whose flag \"Active\" PlaySpalsh sets")
        .field("smallPos", &MoveSubmarineUp::smallPos, "where the submarine lies while the moon is small")
        .field("medPos", &MoveSubmarineUp::medPos, "where the submarine lies while the moon is normal")
        .field("bigPos", &MoveSubmarineUp::bigPos,
               "where it lies while the moon is big; its collider meeting the submarine's trigger starts the dive")
        .field("underwater", &MoveSubmarineUp::underwater, "the underwater half, switched on by DeepEnough")
        .field("abovewater", &MoveSubmarineUp::abovewater, "the above-water half, switched off by DeepEnough")
        .state("manager", &MoveSubmarineUp::manager, "the game manager, looked up before the first frame")
        .state("managerObject", &MoveSubmarineUp::managerObject, "the object tagged \"GameManager\"");
    t.op("PlaySpalsh", &MoveSubmarineUp::PlaySpalsh).op("DeepEnough", &MoveSubmarineUp::DeepEnough);
}
TS_COMPONENT(MoveSubmarineUp)

void MoveSubmarineUp::Start() {
    GameObject* gm = world().findWithTag("GameManager");
    managerObject = gm ? gm->ref() : Ref<GameObject>();
    manager = findManager(world());
}

// A new tween every frame, so the submarine follows the tide however often the moon changes.
void MoveSubmarineUp::Update() {
    const std::optional<int> level = levelOf(moon);
    // Without a usable level the last tween simply runs on. The range test also protects the array
    // index below, where 0, 1 and 2 pick smallPos, medPos and bigPos.
    if (!level || *level < 0 || *level > 2) return;
    const Ref<GameObject>* places[3] = {&smallPos, &medPos, &bigPos};
    GameObject* place = places[*level]->get();
    if (!place) return;
    // The old tween must go first, or two moves would write the same position. As each tween is
    // replaced a frame later, kTideSeconds sets how quickly the gap closes rather than the travel
    // time: with a linear ease at 60 frames a second, a frame covers about 0.0167 / 0.4, or 4%, of
    // what is left.
    tide_.kill();
    tide_ = tweensOf(game()).move(transform(), place->transform().position(), kTideSeconds);
}

void MoveSubmarineUp::OnTriggerEnter(Collider& other) {
    // Other colliders, including those of the two lower places, do not start the dive.
    if (!bigPos || !is(other, bigPos)) return;
    // High tide is reached: the tide stays as it is, and the dive begins.
    if (ScaleObject* m = scaleObjectOf(moon)) m->cantScaleSet();
    if (Animator* a = gameObject().getComponent<Animator>()) {
        // The animator is disabled until now, so the flag alone would not start the dive.
        a->setEnabled(true);
        a->SetBool("Diving", true);
    }
}

void MoveSubmarineUp::PlaySpalsh() {
    GameObject* p = panel.get();
    // Without a panel neither the sound nor the flag has a target, so the call does nothing.
    if (!p) return;
    playOnce(p->getComponent<AudioSource>(), splash);
    if (Animator* a = animatorOf(p)) a->SetBool("Active", true);
}

void MoveSubmarineUp::DeepEnough() {
    setActive(underwater, true);
    setActive(abovewater, false);
    CursorState& c = game().cursor();
    c.texture = nullptr;
    // With no texture set, only the drawing mode and the hot spot come from the settings; any mode
    // but ForceSoftware leaves the drawing to the system.
    c.software = cursorMode == CursorMode::ForceSoftware;
    c.hotspot = hotSpot;
    c.visible = true;
    // Nothing stays held across the change of halves.
    if (GameManagerWorld* m = manager.get()) {
        // Clears both the active object and the picked-up one. Without a manager the halves and
        // the cursor have still been switched.
        m->ResetActiveObject();
        m->NoObjectPickedUp();
    }
}

// ---- the submarine below ----

void SubmarineUnderwater::describe(TypeBuilder<SubmarineUnderwater>& t) {
    t.field("movePos", &SubmarineUnderwater::movePos, "where it sails to; its collider meets the submarine's trigger")
        .field("tweenTime", &SubmarineUnderwater::tweenTime, "seconds of each frame's move towards movePos")
        .state("activated", &SubmarineUnderwater::activated, "it has arrived and floats");
}
TS_COMPONENT(SubmarineUnderwater)

void SubmarineUnderwater::Update() {
    if (activated) return;
    GameObject* to = movePos.get();
    if (!to) return;
    // Restarted each frame like the tide, so the submarine slows down as it nears movePos and
    // follows the place if it moves.
    sail_.kill();
    sail_ = tweensOf(game()).move(transform(), to->transform().position(), tweenTime);
}

void SubmarineUnderwater::OnTriggerEnter(Collider& other) {
    if (activated || !movePos || !is(other, movePos)) return;
    // The latch is what makes the stop last: with only the kill below, the next Update would start
    // a new tween and pull against the bobbing.
    activated = true;
    // The bobbing takes over where the submarine stopped.
    sail_.kill();
    if (auto* floating = gameObject().getComponent<ObjectFloating>()) floating->setEnabled(true);
}

// ---- the whale and its blowhole ----

void Whale::describe(TypeBuilder<Whale>& t) {
    t.field("pillar", &Whale::pillar, "hidden at first; shown while the whale is stuck; the player may take it")
        .field("nullObject", &Whale::nullObject, "an empty object that stands in for the pillar once it is taken")
        .field("cork", &Whale::cork, "the cork, a scalable object with a rigid body")
        .field("blowhole", &Whale::blowhole, "the object that carries the Blowhole")
        .field("bubbles", &Whale::bubbles, "switched on when the cork is blown out")
        .field("corkReleaseSound", &Whale::corkReleaseSound, "played at 0.7 when the cork is blown out")
        .field("bubbleBurstSound", &Whale::bubbleBurstSound, "played at 0.7 when the cork is blown out")
        .field("bubbleBurst", &Whale::bubbleBurst, "played when the cork is blown out")
        .state("source", &Whale::source, "the own audio source, looked up before the first frame")
        .state("takenOut", &Whale::takenOut, "the player has taken the pillar")
        .state("corkOut", &Whale::corkOut, "the push on the cork is due at the next physics step");
    t.op("SetPillarActive", &Whale::SetPillarActive)
        .op("SetPillarFalse", &Whale::SetPillarFalse)
        .op("SetStuckFalse", &Whale::SetStuckFalse)
        .op("launchCork", &Whale::launchCork);
}
TS_COMPONENT(Whale)

void Whale::Start() { source = ownSource(gameObject()); }

// Watches for the player taking the pillar and delivers the pending push on the cork. The two
// flags are independent, so both can be handled in one step.
void Whale::FixedUpdate() {
    if (!takenOut) {
        const ScaleObject* p = scaleObjectOf(pillar);
        if (p && p->isPickedUp()) {
            // From now on the animation's pillar calls act on the stand-in.
            pillar = nullObject;
            takenOut = true;
        }
    }
    if (corkOut) {
        if (Rigidbody* body = bodyOf(cork)) body->addForce(kLaunchForce);
        // Cleared even when the cork has no body, so a push never stays pending for a later step.
        corkOut = false;
    }
}

void Whale::SetPillarActive() { setActive(pillar, true); }

void Whale::SetPillarFalse() {
    setActive(pillar, false);
    GameObject* b = blowhole.get();
    if (Blowhole* hole = b ? b->getComponent<Blowhole>() : nullptr) hole->ActivateTrigger();
}

void Whale::SetStuckFalse() {
    // Resets only the animator's flag; corkInside is cleared separately, by launchCork.
    if (Animator* a = gameObject().getComponent<Animator>()) a->SetBool("Stuck", false);
}

// Undoes what Blowhole::OnTriggerStay did to the cork, then leaves the push itself to FixedUpdate
// so that the force falls in a physics step.
void Whale::launchCork() {
    playOnce(source.get(), bubbleBurstSound);
    setActive(bubbles, true);
    if (ParticleSystem* burst = bubbleBurst.get()) burst->Play();
    playOnce(source.get(), corkReleaseSound);
    GameObject* b = blowhole.get();
    // Must be cleared before the cork can fly: while corkInside is set, Blowhole::Update puts the
    // cork back into the hole every frame.
    if (Blowhole* hole = b ? b->getComponent<Blowhole>() : nullptr) hole->SetCorkInsideFalse();
    if (ScaleObject* c = scaleObjectOf(cork)) freeFromPlace(*c);
    // A kinematic body does not react to forces, so this has to precede the push.
    if (Rigidbody* body = bodyOf(cork)) body->isKinematic = false;
    corkOut = true;
}

void Blowhole::describe(TypeBuilder<Blowhole>& t) {
    t.field("whale", &Blowhole::whale, "the whale: its animator and audio source")
        .field("cork", &Blowhole::cork, "the cork, a scalable object whose collider sits on a child")
        .field("corkSound", &Blowhole::corkSound, "played at 0.7 on the whale's audio source when the cork goes in")
        .field("bubbles", &Blowhole::bubbles, "bubbles rising from the open blowhole; switched off by the cork")
        .state("anim", &Blowhole::anim, "the whale's animator, looked up before the first frame")
        .state("source", &Blowhole::source, "the whale's audio source, looked up before the first frame")
        .state("corkInside", &Blowhole::corkInside, "the cork plugs the blowhole");
    t.op("SetCorkInsideFalse", &Blowhole::SetCorkInsideFalse).op("ActivateTrigger", &Blowhole::ActivateTrigger);
}
TS_COMPONENT(Blowhole)

void Blowhole::Start() {
    // Without a whale both references stay empty; the cork can still plug the hole, but no "Stuck"
    // flag is set.
    if (GameObject* w = whale.get()) {
        if (Animator* a = animatorOf(w)) anim = a->refAs<Animator>();
        source = ownSource(*w);
    }
}

void Blowhole::ActivateTrigger() {
    // Counterpart of the switch-off in OnTriggerStay; calling it while the trigger is already on
    // changes nothing.
    if (auto* c = gameObject().getComponent<Collider>()) c->setEnabled(true);
}

// Checks on every physics step of contact, not only on entry, because a cork may become acceptable
// while inside. One that enters big (2) and is held is refused, then accepted once it is normal
// (1) and released.
void Blowhole::OnTriggerStay(Collider& other) {
    GameObject* arrived = arrivingObject(other);
    // The null test keeps an unresolved arrival from matching an empty cork reference.
    if (corkInside || !arrived || arrived != cork.get()) return;
    ScaleObject* c = scaleObjectOf(arrived);
    // Only a normal cork fits, and only once the player has let go of it: a cork taken out of the
    // player's hand would be freed again when the button comes up.
    if (!c || c->GetSize() != 1 || c->isPickedUp()) return;
    setActive(bubbles, false);
    lockInPlace(*c);
    // Keeps gravity and collisions from moving the cork while Update holds it in place.
    if (auto* body = arrived->getComponent<Rigidbody>()) body->isKinematic = true;
    playOnce(source.get(), corkSound);
    if (Animator* a = anim.get()) a->SetBool("Stuck", true);
    // The volume stays off while the cork is in and after the launch, so a cork still passing
    // through it is not caught again before ActivateTrigger.
    if (auto* own = gameObject().getComponent<Collider>()) own->setEnabled(false);
    corkInside = true;
}

void Blowhole::Update() {
    if (!corkInside) return;
    // Repeated every frame so the cork follows when the whale's movement carries the blowhole
    // along. Only the position is copied; the cork keeps its own rotation.
    if (GameObject* c = cork.get()) c->transform().setPosition(transform().position());
}

// ---- the clam ----

void Pearl::describe(TypeBuilder<Pearl>& t) {
    t.field("lowerJaw", &Pearl::lowerJaw, "the part of the clam that turns open")
        .field("pillar", &Pearl::pillar, "inactive at first; comes out of the opened clam")
        .field("pearl", &Pearl::pearl, "the pearl, a scalable object with a rigid body; its collider sits on a child")
        .field("correctSound", &Pearl::correctSound, "played at 0.7 when the pearl is back")
        .field("chestOpen", &Pearl::chestOpen, "played at 0.7 as the clam opens")
        .state("source", &Pearl::source, "the own audio source, looked up before the first frame")
        .state("activated", &Pearl::activated, "the pearl is back and the clam open");
}
TS_COMPONENT(Pearl)

void Pearl::Start() { source = ownSource(gameObject()); }

// Accepts the pearl on any step of contact in which it is small (0) and not held, so shrinking or
// dropping it inside the clam also counts.
void Pearl::OnTriggerStay(Collider& other) {
    if (activated) return;
    GameObject* arrived = arrivingObject(other);
    if (!arrived || arrived != pearl.get()) return;
    ScaleObject* s = scaleObjectOf(arrived);
    Rigidbody* body = arrived->getComponent<Rigidbody>();
    if (!s || !body || s->GetSize() != 0 || s->isPickedUp()) return;

    arrived->transform().setParent(&transform());
    // Set after the parent changes, so the pearl ends at the clam's own position whatever the new
    // parent did to it.
    arrived->transform().setPosition(transform().position());
    playOnce(source.get(), correctSound);
    body->isKinematic = true;
    // These flags, with the kinematic body, make the placement final; nothing in this component
    // takes them back.
    s->cantScale = true;
    s->isStaticObject = true;
    s->cantSelect = true;
    // Recursive because the pearl's collider sits on a child, which needs the new layer too.
    arrived->setLayerRecursively(kHeldLayer);

    playOnce(source.get(), chestOpen);
    TweenSystem& tweens = tweensOf(game());
    if (GameObject* jaw = lowerJaw.get()) tweens.rotateLocal(jaw->transform(), glm::vec3(75.0f, 0.0f, 0.0f), kJawSeconds);
    if (GameObject* p = pillar.get()) {
        // The pillar starts inactive, so it is switched on before it scales to 0.2. It takes 0.5
        // seconds and the jaw 1, so it has its full size halfway through the opening time.
        p->setActive(true);
        tweens.scale(p->transform(), kPillarScale, kPillarSeconds);
    }
    // The resting pearl keeps causing contact calls; without this latch the sounds and tweens
    // would start again on every step. It is set even if the jaw or the pillar is missing.
    activated = true;
}

// ---- the anchor ----

void Anchor::describe(TypeBuilder<Anchor>& t) {
    t.field("anchor", &Anchor::anchor, "the anchor, a scalable object; its size sets the holder's height")
        .field("small", &Anchor::small, "the holder's local height while the anchor is small")
        .field("med", &Anchor::med, "the holder's local height while the anchor is normal")
        .field("big", &Anchor::big, "the holder's local height while the anchor is big")
        .field("bubbleBurst", &Anchor::bubbleBurst, "played at 0.7 on every move")
        .field("bubbles", &Anchor::bubbles, "kept for the level data; not used")
        .state("source", &Anchor::source, "the own audio source, looked up before the first frame")
        .field("one", &Anchor::one, "the holder stands at the small height (set at the start: a small anchor does not move)")
        .state("two", &Anchor::two, "the holder stands at the normal height")
        .state("three", &Anchor::three, "the holder stands at the big height");
}
TS_COMPONENT(Anchor)

void Anchor::Start() { source = ownSource(gameObject()); }

// Once per change of the anchor's size: the latch of the size reached is set, the others cleared.
void Anchor::Update() {
    const std::optional<int> level = levelOf(anchor);
    if (!level || *level < 0 || *level > 2) return;
    bool* latches[3] = {&one, &two, &three};
    // The latch of the current level means the holder has already been sent there. Since one
    // starts true, a small anchor causes no move or sound at the start.
    if (*latches[*level]) return;
    const float heights[3] = {small, med, big};
    // Going from small to big, level 2 finds three still false: the holder moves to big, and the
    // latches become false, false, true. The next frame returns early.
    tweensOf(game()).moveLocalY(transform(), heights[*level], kMoveSeconds);
    playOnce(source.get(), bubbleBurst);
    // Clearing the other two is what lets a return to an earlier size move the holder again.
    for (int i = 0; i < 3; ++i) *latches[i] = i == *level;
}

// ---- the ship and the waves ----

void ShipCreak::describe(TypeBuilder<ShipCreak>& t) {
    t.field("creak1", &ShipCreak::creak1, "played at 0.1 by Shipcreak1")
        .field("creak2", &ShipCreak::creak2, "played at 0.1 by Shipcreak2")
        .state("source", &ShipCreak::source, "the own audio source, looked up before the first frame");
    t.op("Shipcreak1", &ShipCreak::Shipcreak1).op("Shipcreak2", &ShipCreak::Shipcreak2);
}
TS_COMPONENT(ShipCreak)

void ShipCreak::Start() { source = ownSource(gameObject()); }
// Nothing here times the creaks; each sounds only when its method is called, at a volume far below
// the 0.7 of the other sounds.
void ShipCreak::Shipcreak1() { playOnce(source.get(), creak1, 0.1f); }
void ShipCreak::Shipcreak2() { playOnce(source.get(), creak2, 0.1f); }

void WaveLooker::describe(TypeBuilder<WaveLooker>& t) {
    t.field("lookPoint", &WaveLooker::lookPoint, "the point the object faces, every physics step");
}
TS_COMPONENT(WaveLooker)

void WaveLooker::FixedUpdate() {
    // The position is read anew each step, so a moving point is followed; without a point the
    // object keeps its last rotation.
    if (GameObject* p = lookPoint.get()) transform().lookAt(p->transform().position());
}

}  // namespace ts
