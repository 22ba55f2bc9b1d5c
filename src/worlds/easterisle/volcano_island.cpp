/*
 * Runs the puzzles of a prehistoric island: a volcano plugged by a cork, a singing stone head, a
 * dinosaur that eats treetops, and a hammer that cracks amber. Triggers and per-frame size checks
 * start each puzzle, and animation events call back into the volcano and the dinosaur to finish a
 * step. Vulcano reaches into EasterHead to silence it at the first eruption. Anvil and Amber work
 * as a pair: Anvil lays the amber down, sets its active flag and keeps the hammer going, while
 * Amber decides when it breaks and stops the hammer. Sizes are read as 0 small, 1 normal and 2 big
 * throughout, and bool latches keep the one-time effects from repeating.
 */
#include "worlds/easterisle/volcano_island.h"

#include "blocks/block_helpers.h"
#include "blocks/time_machine.h"
#include "core/accessibility.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "engine/tween/tween_system.h"
#include "interaction/scale_object.h"

namespace ts::easterisle {

using namespace blocks;

namespace {

// The colliders that move with the object: its own and those of its descendants, leaving out parts
// that carry a body of their own (the stone head's top rides on the head until it is knocked off).
void setColliders(GameObject& object, bool enabled) {
    for (Collider* c : object.getComponentsInChildren<Collider>(true)) {
        // A collider belongs to the object when its nearest body is also the object's nearest
        // body. If neither has one, both lookups give null and the collider still counts. A part
        // with a body of its own, such as the treetop, differs and is skipped.
        const Rigidbody* body = c->gameObject().getComponentInParent<Rigidbody>();
        const Rigidbody* own = object.getComponentInParent<Rigidbody>();
        if (body != own) continue;
        c->setEnabled(enabled);
    }
}

void setColliders(const Ref<GameObject>& object, bool enabled) {
    // An empty reference is passed over quietly, so an unset scene field costs only its own effect
    // and the caller's other steps still run.
    if (GameObject* o = object.get()) setColliders(*o, enabled);
}

Rigidbody* bodyOf(const Ref<GameObject>& object) {
    GameObject* o = object.get();
    return o ? o->getComponent<Rigidbody>() : nullptr;
}

void playParticles(const Ref<ParticleSystem>& particles) {
    if (ParticleSystem* p = particles.get()) p->Play();
}

Ref<Animator> animatorOf(const Ref<GameObject>& object) {
    GameObject* o = object.get();
    Animator* a = o ? o->getComponent<Animator>() : nullptr;
    return a ? a->refAs<Animator>() : Ref<Animator>();
}

void setFlag(const Ref<GameObject>& object, const char* flag, bool value) {
    GameObject* o = object.get();
    if (Animator* a = o ? o->getComponent<Animator>() : nullptr) a->SetBool(flag, value);
}

void holdAt(const Ref<GameObject>& object, const Ref<GameObject>& point) {
    GameObject* o = object.get();
    GameObject* p = point.get();
    // Places the object once and creates no lasting link, so callers that want it held must repeat
    // the call, as Vulcano::Update and Anvil::FixedUpdate do.
    if (o && p) o->transform().setPosition(p->transform().position());
}

// The eruption shakes the camera where it stands: strength 1, ten jumps a second, fading out; a
// player who asked for reduced motion keeps a still view.
void shakeCamera(Game& game, Transform& camera) {
    if (reducedMotion(game)) return;
    tweensOf(game).shakePosition(camera, 1.0f, 1.0f, 10.0f, 90.0f, false, true);
}

// The hammer only strikes home while its column stands at its normal height, not in mid-resize.
bool columnStrikes(const Ref<GameObject>& column) {
    const ScaleObject* s = scaleObjectOf(column);
    // Both tests are needed. A column of size 2 fails the first, and one on its way back to size 1
    // fails the second until the resize has ended.
    return s && s->GetSize() == 1 && !s->isScaling();
}

}  // namespace

// ---- the volcano ----

void Vulcano::describe(TypeBuilder<Vulcano>& t) {
    t.field("cork", &Vulcano::cork, "the cork: a scalable object with a rigid body, its collider on a child")
        .field("corkModel", &Vulcano::corkModel, "the cork's model, whose collider is off while the cork is inside")
        .field("vulcano", &Vulcano::vulcano, "carries the volcano's animator (flag \"Erupt\")")
        .field("smoke", &Vulcano::smoke, "smoke shown while the crater is open")
        .field("transformPoint", &Vulcano::transformPoint, "where the cork is held while inside")
        .field("cam", &Vulcano::cam, "the camera that shakes at the eruption")
        .field("volcanoPillar", &Vulcano::volcanoPillar, "the monument thrown out by the eruption, inactive at first")
        .field("volcanoEruption", &Vulcano::volcanoEruption, "the lava particles of the eruption")
        .field("easterHeadTop", &Vulcano::easterHeadTop, "the top of the stone head (a rigid body riding on it)")
        .field("treetop", &Vulcano::treetop, "the top of the tree (a rigid body riding on it)")
        .field("easterHead", &Vulcano::easterHead, "the stone head, with EasterHead")
        .field("tree", &Vulcano::tree, "the tree that loses its top")
        .field("eruptSound", &Vulcano::eruptSound, "played at the eruption (0.5)")
        .field("corkStopSound", &Vulcano::corkStopSound, "played when the cork plugs the crater")
        .field("corkLaunchSound", &Vulcano::corkLaunchSound, "played when the cork is blown out")
        .state("source", &Vulcano::source, "the own audio source, looked up before the first frame")
        .state("eruption", &Vulcano::eruption, "the cork is inside and the volcano is erupting")
        .state("corkInside", &Vulcano::corkInside, "the cork while it plugs the crater")
        .state("anim", &Vulcano::anim, "the animator of vulcano, looked up before the first frame")
        .state("activated", &Vulcano::activated, "the head's and the tree's tops have been knocked off")
        .state("pillar", &Vulcano::pillar, "the monument has been thrown out");
    // The volcano's animation events call these operations, so the strings must stay in step with
    // the scene data.
    t.op("CalmVulcano", &Vulcano::CalmVulcano)
        .op("ActivatePillar", &Vulcano::ActivatePillar)
        .op("SetCorkColliderActive", &Vulcano::SetCorkColliderActive);
}
TS_COMPONENT(Vulcano)

void Vulcano::Start() {
    anim = animatorOf(vulcano);
    source = ownSource(gameObject());
}

void Vulcano::setErupt(bool value) {
    if (Animator* a = anim.get()) a->SetBool("Erupt", value);
}

// Called again for as long as something overlaps the crater, so a cork that is too small on
// arrival is still accepted if it becomes big while lying there. Setting eruption makes the
// plugging happen once per eruption.
void Vulcano::OnTriggerStay(Collider& other) {
    GameObject* arrived = arrivingObject(other);
    // An object without a level gives an empty optional, which compares unequal to 2 and is turned
    // away like a wrong size.
    if (eruption || !arrived || arrived != cork.get() || levelOf(arrived) != 2) return;
    playOnce(source.get(), corkStopSound, 0.7f);
    setColliders(corkModel, false);
    corkInside = arrived->ref();
    setActive(smoke, false);
    // Physics must let go of the cork, because Update now sets its position every frame and
    // gravity would pull against that.
    if (Rigidbody* body = arrived->getComponent<Rigidbody>()) body->isKinematic = true;
    if (ScaleObject* s = scaleObjectOf(arrived)) {
        // The cork is locked against resizing and selection until SetCorkColliderActive undoes
        // both.
        s->cantScaleSet();
        s->CantSelectSet();
    }
    eruption = true;
}

// Pins the cork and keeps Erupt raised on every frame between the plugging and CalmVulcano. The
// flag stays up after that, until SetCorkColliderActive lowers it.
void Vulcano::Update() {
    if (!eruption) return;
    holdAt(corkInside, transformPoint);
    setErupt(true);
}

// The moment of the blast, called from the animation. The lava, sounds, shake and cork launch
// happen at each eruption; the part after the activated check happens only at the first.
void Vulcano::CalmVulcano() {
    // Must be cleared for the launch to work: while it is true, Update puts the cork back at
    // transformPoint every frame.
    eruption = false;
    playParticles(volcanoEruption);
    playOnce(source.get(), eruptSound, 0.5f);
    playOnce(source.get(), corkLaunchSound, 0.7f);
    if (GameObject* c = cam.get()) shakeCamera(game(), c->transform());
    setActive(smoke, true);
    if (Rigidbody* body = bodyOf(cork)) {
        // A kinematic body does not answer to forces, so this has to come before the push. The
        // force is mostly upward, 32000 against 5000 and 1000 sideways, which lifts the cork clear
        // of the crater.
        body->isKinematic = false;
        body->addForce({5000.0f, 32000.0f, 1000.0f});
    }
    if (activated) return;
    // Only the head's own colliders go off here. Its top has a separate body, so setColliders
    // leaves it solid and it can tumble without catching on the head beneath; the tree below is
    // treated the same way.
    setColliders(easterHead, false);
    if (GameObject* h = easterHead.get())
        if (auto* head = h->getComponent<EasterHead>()) head->SetCanBlow();
    setColliders(tree, false);
    for (const Ref<GameObject>* top : {&easterHeadTop, &treetop}) {
        GameObject* o = top->get();
        if (!o) continue;
        // Each top is detached first, so that it stops following the head or the trunk, and then
        // handed to physics with its constraints lifted.
        o->transform().setParent(nullptr, true);
        if (Rigidbody* body = o->getComponent<Rigidbody>()) {
            body->isKinematic = false;
            body->constraints = RigidbodyConstraints::None;
        }
    }
    // Only the head's top is pushed, along Z. The treetop gets no force here and is left to
    // gravity and contacts.
    if (Rigidbody* body = bodyOf(easterHeadTop)) body->addForce({0.0f, 0.0f, 12000.0f});
    activated = true;
}

// Called by the animation at each eruption, but the pillar latch lets only the first call through.
// The monument is activated before it is scaled to 0.4 over half a second and thrown up and
// towards negative X.
void Vulcano::ActivatePillar() {
    if (pillar) return;
    if (GameObject* p = volcanoPillar.get()) {
        p->setActive(true);
        tweensOf(game()).scale(p->transform(), glm::vec3(0.4f), 0.5f);
        if (Rigidbody* body = p->getComponent<Rigidbody>()) body->addForce({-5000.0f, 20000.0f, 0.0f});
    }
    pillar = true;
}

// Makes the cork usable again after its flight. It has to follow CalmVulcano: while eruption is
// still true, Update would raise Erupt again on the next frame. With the collider back on, the
// cork can plug the crater for another eruption.
void Vulcano::SetCorkColliderActive() {
    setErupt(false);
    setColliders(corkModel, true);
    if (ScaleObject* s = scaleObjectOf(cork)) {
        s->CanSelect();
        s->canScaleSet();
    }
}

// ---- the singing stone head ----

void EasterHead::describe(TypeBuilder<EasterHead>& t) {
    t.field("highNote", &EasterHead::highNote, "sung when the head becomes small")
        .field("midNote", &EasterHead::midNote, "sung when the head becomes normal")
        .field("lowNote", &EasterHead::lowNote, "sung when the head becomes big")
        .field("wind", &EasterHead::wind, "the breath that goes with every note")
        .field("high", &EasterHead::high, "the high note was the last one sung (set it for a head that starts small)")
        .field("mid", &EasterHead::mid, "the middle note was the last one sung (set it for a head that starts normal)")
        .field("low", &EasterHead::low, "the low note was the last one sung (set it for a head that starts big)")
        .state("source", &EasterHead::source, "the own audio source, looked up before the first frame")
        .state("canBlow", &EasterHead::canBlow, "the head still sings; the eruption silences it");
    // Offered as an operation as well, although Vulcano::CalmVulcano calls the method directly on
    // the component.
    t.op("SetCanBlow", &EasterHead::SetCanBlow);
}
TS_COMPONENT(EasterHead)

void EasterHead::Start() { source = ownSource(gameObject()); }

// Compares the current size with the note last sung and sings only when they differ. Growing from
// 1 to 2 finds low unset, plays lowNote and leaves low as the only latch set, so the next frame
// returns early. If no latch is set at the start, the head sings on its first frame.
void EasterHead::Update() {
    if (!canBlow) return;
    const std::optional<int> level = levelOf(&gameObject());
    // The level is used as an index into two arrays of three, so anything outside 0 to 2 must be
    // stopped here.
    if (!level || *level < 0 || *level > 2) return;
    // Latches and notes share one order, indexed by size: 0 is high, 1 is mid, 2 is low. Changing
    // one array means changing the other.
    bool* latch[3] = {&high, &mid, &low};
    if (*latch[*level]) return;
    const Asset<AudioClip>* notes[3] = {&highNote, &midNote, &lowNote};
    playOnce(source.get(), *notes[*level], 0.8f);
    playParticles(wind);
    for (int i = 0; i < 3; ++i) *latch[i] = i == *level;
}

// ---- the long-necked dinosaur ----

void Brachiosaurus::describe(TypeBuilder<Brachiosaurus>& t) {
    t.field("frontTree", &Brachiosaurus::frontTree, "the scalable tree in front; made big, its leaves are eaten")
        .field("sideTree", &Brachiosaurus::sideTree, "the scalable tree at the side; made big, its leaves are eaten")
        .field("pillar", &Brachiosaurus::pillar, "the monument freed when the side tree's leaves are eaten, inactive at first")
        .field("frontLeaves", &Brachiosaurus::frontLeaves, "the front tree's leaves that are eaten")
        .field("sideLeaves", &Brachiosaurus::sideLeaves, "the side tree's leaves that are eaten")
        .field("leavesFallingFront", &Brachiosaurus::leavesFallingFront, "leaves falling from the front tree")
        .field("leavesFallingSide", &Brachiosaurus::leavesFallingSide, "leaves falling from the side tree")
        .field("eatingSound", &Brachiosaurus::eatingSound, "played while it eats")
        .state("front", &Brachiosaurus::front, "the front tree's leaves have been eaten")
        .state("side", &Brachiosaurus::side, "the side tree's leaves have been eaten")
        .state("source", &Brachiosaurus::source, "the own audio source, looked up before the first frame")
        .state("anim", &Brachiosaurus::anim, "the own animator (flags \"front\" and \"side\")");
    // The eating animations call these by name, so a renamed string would leave the matching event
    // without its operation.
    t.op("PlaySound", &Brachiosaurus::PlaySound)
        .op("SetFrontTrue", &Brachiosaurus::SetFrontTrue)
        .op("SetSideTrue", &Brachiosaurus::SetSideTrue)
        .op("SetFrontAnimFalse", &Brachiosaurus::SetFrontAnimFalse)
        .op("SetSideAnimFalse", &Brachiosaurus::SetSideAnimFalse);
}
TS_COMPONENT(Brachiosaurus)

void Brachiosaurus::Start() {
    source = ownSource(gameObject());
    anim = animatorOf(gameObject().ref());
}

// A big tree with its leaves still on calls the neck over; a tree that is not big sends it back. A
// big tree whose leaves are gone leaves the flag as the animation left it.
void Brachiosaurus::follow(const Ref<GameObject>& treeObject, bool eaten, const char* flag) {
    Animator* a = anim.get();
    const std::optional<int> level = levelOf(treeObject);
    // Without an animator or a readable size the flag is left as it is, rather than being taken as
    // a reason to send the neck back.
    if (!a || !level) return;
    if (*level == 2 && !eaten) a->SetBool(flag, true);
    else if (*level != 2) a->SetBool(flag, false);
}

// The two trees are followed separately, so both flags can be up at once if both trees are big and
// uneaten.
void Brachiosaurus::Update() {
    follow(frontTree, front, "front");
    follow(sideTree, side, "side");
}

// Marks the front leaves as eaten, which stops follow from raising the flag again. The leaves
// shrink to 0.01 over a second and stay in the scene as an object.
void Brachiosaurus::SetFrontTrue() {
    if (GameObject* l = frontLeaves.get()) tweensOf(game()).scale(l->transform(), glm::vec3(0.01f), 1.0f);
    playParticles(leavesFallingFront);
    front = true;
}

void Brachiosaurus::SetSideTrue() {
    if (GameObject* p = pillar.get()) {
        // The monument is woken before its scale tween starts, and reaches 0.5 in half a second,
        // ahead of the leaves, which take a full second to shrink.
        p->setActive(true);
        tweensOf(game()).scale(p->transform(), glm::vec3(0.5f), 0.5f);
    }
    if (GameObject* l = sideLeaves.get()) tweensOf(game()).scale(l->transform(), glm::vec3(0.01f), 1.0f);
    playParticles(leavesFallingSide);
    side = true;
}

// Lowers the flag for a tree that is still big, a case follow leaves alone once the leaves are
// eaten. SetFrontTrue has to come first, since with front still false the next Update would raise
// the flag again. The side pair works the same way.
void Brachiosaurus::SetFrontAnimFalse() {
    if (Animator* a = anim.get()) a->SetBool("front", false);
}

void Brachiosaurus::SetSideAnimFalse() {
    if (Animator* a = anim.get()) a->SetBool("side", false);
}

void Brachiosaurus::PlaySound() {
    AudioSource* s = source.get();
    if (!s) return;
    // Full volume at once (a fade over no time), then the munching dies away over three seconds.
    TweenSystem& tweens = tweensOf(game());
    // A fade left over from an earlier call would go on lowering the volume after the reset below,
    // so it is ended first.
    tweens.kill(*s);
    s->volume = 1.0f;
    playOnce(s, eatingSound, 0.7f);
    tweens.fade(*s, 0.0f, 3.0f);
}

// ---- the anvil and the amber ----

void Anvil::describe(TypeBuilder<Anvil>& t) {
    t.field("amber", &Anvil::amber, "the amber: a scalable object with a rigid body, carrying Amber")
        .field("amberCol", &Anvil::amberCol, "the object that carries the amber's collider")
        .field("hammer", &Anvil::hammer, "the animated hammer (flag \"Hammering\")")
        .field("correctSound", &Anvil::correctSound, "played when the amber is laid on the anvil")
        .field("hitSound", &Anvil::hitSound, "played when the hammer strikes home")
        .field("target", &Anvil::target, "the marker on the anvil, where the amber is held")
        .field("hammerHitPoint", &Anvil::hammerHitPoint, "the trigger on the hammer's head")
        .field("column", &Anvil::column, "the scalable column that carries the hammer; it strikes only at normal size")
        .field("timeObj", &Anvil::timeObj, "an object with DeactivateParts that takes the amber on (may be empty)")
        .state("source", &Anvil::source, "the own audio source, looked up before the first frame")
        .state("activated", &Anvil::activated, "the amber lies on the anvil and the hammer works");
}
TS_COMPONENT(Anvil)

void Anvil::Start() { source = ownSource(gameObject()); }

// Checked repeatedly while the amber touches the anvil, so it can be carried there at any size and
// is taken once it is both small and let go. The collider is matched against amberCol, while the
// size and the body are read from amber.
void Anvil::OnTriggerStay(Collider& other) {
    if (activated || &collidingObject(other) != amberCol.get()) return;
    GameObject* a = amber.get();
    ScaleObject* s = scaleObjectOf(a);
    if (!s || s->GetSize() != 0 || s->isPickedUp()) return;
    Amber* piece = a->getComponent<Amber>();
    // Broken amber stays where it cracked: laying it down again would start the hammer for good.
    if (piece && piece->activated) return;
    if (GameObject* time = timeObj.get())
        if (auto* parts = time->getComponent<DeactivateParts>()) parts->AddToArray(a->ref());
    playOnce(source.get(), correctSound, 0.7f);
    // The marker is shrunk to 0.01 and not switched off. Its position goes on serving as the
    // holding point.
    if (GameObject* mark = target.get()) tweensOf(game()).scale(mark->transform(), glm::vec3(0.01f), 0.3f);
    holdAt(amber, target);
    // From here on this class never gives back resizing, picking up or selecting, so the amber
    // stays where it was laid.
    s->cantScaleSet();
    s->CanNotPickUpSet();
    s->CantSelectSet();
    if (Rigidbody* body = a->getComponent<Rigidbody>()) {
        body->isKinematic = true;
        body->constraints = RigidbodyConstraints::FreezeAll;
    }
    setFlag(hammer, "Hammering", true);
    // Arms the amber. Without this, Amber::OnTriggerEnter ignores the hammer's blows.
    if (piece) piece->active = true;
    activated = true;
}

// Repeats the flag and the position at every physics step, so nothing else can stop the hammer or
// shift the amber while activated is true.
void Anvil::FixedUpdate() {
    if (!activated) return;
    setFlag(hammer, "Hammering", true);
    holdAt(amber, target);
}

void Anvil::OnTriggerEnter(Collider& other) {
    if (&collidingObject(other) != hammerHitPoint.get() || !columnStrikes(column)) return;
    playOnce(source.get(), hitSound, 0.7f);
    // Ends the repetition in FixedUpdate, which would otherwise raise Hammering again after Amber
    // has lowered it.
    activated = false;
}

void Amber::describe(TypeBuilder<Amber>& t) {
    t.field("hammerHitPoint", &Amber::hammerHitPoint, "the trigger on the hammer's head")
        .field("hammer", &Amber::hammer, "the animated hammer (flag \"Hammering\")")
        .field("column", &Amber::column, "the scalable column that carries the hammer")
        .field("pillar", &Amber::pillar, "the monument inside, kinematic and a trigger until it is freed")
        .field("objects", &Amber::objects, "the container that the freed monument goes under")
        .field("brokenAmber", &Amber::brokenAmber, "the broken look, shown once cracked")
        .field("normalAmber", &Amber::normalAmber, "the whole look, hidden once cracked")
        .field("source", &Amber::source, "the audio source the breaking sound plays on")
        .field("breakingSound", &Amber::breakingSound, "played when the amber cracks")
        .state("active", &Amber::active, "the amber lies on the anvil")
        .state("activated", &Amber::activated, "the amber is broken");
    // Sets the same flag that Anvil writes directly when it lays the amber down.
    t.op("SetActive", &Amber::SetActive);
}
TS_COMPONENT(Amber)

void Amber::OnTriggerEnter(Collider& other) {
    // A blow counts only after the amber has been laid down, and only while the column is at
    // normal size. The activated latch keeps later blows from breaking it twice.
    if (&collidingObject(other) != hammerHitPoint.get() || !columnStrikes(column) || !active || activated) return;
    setActive(normalAmber, false);
    setActive(brokenAmber, true);
    playOnce(source.get(), breakingSound, 0.7f);
    if (GameObject* p = pillar.get()) {
        GameObject* container = objects.get();
        // The monument leaves the amber before its body is set free, so it no longer follows its
        // old parent. With no container set, it goes to the top of the scene.
        p->transform().setParent(container ? &container->transform() : nullptr, true);
        if (Rigidbody* body = p->getComponent<Rigidbody>()) body->isKinematic = false;
        // While it was a trigger, the monument passed through things. Turning every collider solid
        // lets it land and rest once gravity acts on it.
        for (Collider* c : p->getComponentsInChildren<Collider>(true)) c->isTrigger = false;
    }
    setFlag(hammer, "Hammering", false);
    activated = true;
}

}  // namespace ts::easterisle
