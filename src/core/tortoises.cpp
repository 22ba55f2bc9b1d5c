/*
 * Holds the tortoise behaviours of the levels and the displays that depend on how many have been
 * found. Collecting one passes its number to the game manager, and the counter and the secrets
 * objects read the manager's list of tortoises back. The eating and shy tortoises poll the size
 * level of scalable objects every frame, with level 2 counting as big, and the launched one waits
 * for a trigger. State flags such as activated, inShell and changed keep these per-frame checks
 * from repeating an action. Components that need the manager look it up in Start and test the
 * reference before use.
 */
#include "core/tortoises.h"

#include <string>

#include "core/component_phrases.h"
#include "core/accessibility.h"
#include "core/game_manager_world.h"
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
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "interaction/scale_object.h"

namespace ts {

using namespace phrases;

namespace {
// The lit tortoise icon: warm white (blue 225 of 255).
const Color kFoundIconColor{1.0f, 1.0f, 225.0f / 255.0f, 1.0f};

// The manager lookup, with the manager's object.
void lookUpManager(World& world, Ref<GameManagerWorld>& manager, Ref<GameObject>& managerObject) {
    // Both references are written on every call, so a failed lookup leaves them empty and not
    // pointing at an earlier manager.
    GameManagerWorld* m = managerByTag(world);
    manager = m ? m->refAs<GameManagerWorld>() : Ref<GameManagerWorld>();
    managerObject = m ? m->gameObject().ref() : Ref<GameObject>();
}

// Without a manager the count is 0, so callers need no check of their own.
int foundCount(const Ref<GameManagerWorld>& manager) {
    const GameManagerWorld* m = manager.get();
    return m ? static_cast<int>(m->GetTortoises().size()) : 0;
}

// An empty result means there is no object or no ScaleObject on it, which keeps "no level" apart
// from level 0.
std::optional<int> levelOf(const Ref<GameObject>& object) {
    const GameObject* o = object.get();
    const ScaleObject* s = o ? o->getComponent<ScaleObject>() : nullptr;
    return s ? std::optional<int>(s->GetSize()) : std::nullopt;
}

// An object without an Animator is passed over silently.
void setAnimatorFlag(GameObject& object, const char* flag, bool value) {
    if (auto* anim = object.getComponent<Animator>()) anim->SetBool(flag, value);
}
}  // namespace

// ---- the collectable tortoise ----

void Tumlin::describe(TypeBuilder<Tumlin>& t) {
    t.field("tumlinSound", &Tumlin::tumlinSound, "played on the canvas when the tortoise is collected")
        .field("tumlinNumber", &Tumlin::tumlinNumber,
               "this tortoise's number, 1 to 22, each used once in the game; the level's canvas names the "
               "same number")
        .state("source", &Tumlin::source, "the audio source of the canvas, taken before the first frame")
        .state("tumlinIcon", &Tumlin::tumlinIcon,
               "the canvas's \"TumlinIcon\", lit when the tortoise is collected")
        .state("manager", &Tumlin::manager, "the game manager, which records the number")
        .state("managerObject", &Tumlin::managerObject, "the game manager's object");
}
TS_COMPONENT(Tumlin)

void Tumlin::Start() {
    // The sound belongs to the canvas and not to the tortoise, which shrinks away when it is
    // collected. With no canvas or no audio source on it, source stays empty.
    GameObject* canvas = world().findWithTag("Canvas");
    AudioSource* s = canvas ? canvas->getComponent<AudioSource>() : nullptr;
    source = s ? s->refAs<AudioSource>() : Ref<AudioSource>();
    GameObject* icon = world().find("TumlinIcon", true);
    tumlinIcon = icon ? icon->ref() : Ref<GameObject>();
    lookUpManager(world(), manager, managerObject);
}

// Takes the tortoise out of play first, then animates it and the icon, plays the sound and reports
// the number. Each optional part is checked separately, so a missing icon does not stop the
// tortoise from being recorded.
void Tumlin::OnPointerDown() {
    // Once only: it can no longer be selected, nor clicked at all.
    if (auto* own = gameObject().getComponent<ScaleObject>()) own->CantSelectSet();
    // Colliders on child objects are switched off too, since a click on one of them could
    // otherwise still reach the tortoise.
    for (Collider* c : gameObject().getComponentsInChildren<Collider>(true)) c->setEnabled(false);
    TweenSystem& tweens = tweensOf(game());
    // Shrinks to almost nothing over half a second. The object is neither deactivated nor
    // destroyed here, which is why its colliders had to be disabled.
    tweens.scale(transform(), 0.0001f, 0.5f);
    if (GameObject* icon = tumlinIcon.get()) {
        if (auto* g = icon->getComponent<Graphic>()) g->setColor(kFoundIconColor);
        // Reduced motion leaves out the swing only; the icon still changes colour and pulses in
        // size.
        if (!reducedMotion(game())) tweens.punchRotation(icon->transform(), glm::vec3(0, 0, 30), 0.6f, 10.0f, 1.0f);
        tweens.punchScale(icon->transform(), glm::vec3(0.3f), 0.6f, 10.0f, 1.0f);
    }
    playOnce(source, tumlinSound, 0.7f);
    // Only the number is handed over. The list that foundCount measures is not touched here, so
    // the count changes only once the manager has taken the number in.
    if (GameManagerWorld* m = manager.get()) m->foundTortoise = tumlinNumber;
}

// ---- the tortoise that eats a pumpkin ----

void TumlinEating::describe(TypeBuilder<TumlinEating>& t) {
    t.field("sun", &TumlinEating::sun,
            "a scalable object; big together with the plant, the tortoise starts eating")
        .field("pumpkinPlant", &TumlinEating::pumpkinPlant,
               "a scalable object; big together with the sun, the tortoise starts eating")
        .field("pumpkinNormal", &TumlinEating::pumpkinNormal, "the whole pumpkin, hidden when it is eaten")
        .field("pumpkinSliced", &TumlinEating::pumpkinSliced,
               "the cut pumpkin, shown and moved to the scene root when it is eaten")
        .field("pillar", &TumlinEating::pillar, "revealed from the pumpkin: shown and grown to 0.2")
        .field("objectsParent", &TumlinEating::objectsParent, "the parent the pillar moves under")
        .field("eatingSound", &TumlinEating::eatingSound, "played when the pumpkin is eaten")
        .field("eatingParticles", &TumlinEating::eatingParticles, "started when the pumpkin is eaten")
        .state("source", &TumlinEating::source, "its own audio source")
        .state("activated", &TumlinEating::activated, "the pumpkin has been eaten");
    t.op("EatPumpkin", &TumlinEating::EatPumpkin).op("StopEating", &TumlinEating::StopEating);
}
TS_COMPONENT(TumlinEating)

void TumlinEating::Start() { source = ownSource(*this); }

void TumlinEating::Update() {
    // An empty level also compares unequal to 2, so a missing sun or plant keeps the tortoise from
    // eating. With the sun at 2 and the plant at 1 nothing happens either.
    if (activated || levelOf(sun) != 2 || levelOf(pumpkinPlant) != 2) return;
    // Set again on each frame until the pumpkin is eaten. Update never lowers the flag, so
    // shrinking the sun or the plant does not stop a meal that has begun; StopEating does that.
    setAnimatorFlag(gameObject(), "eating", true);
}

// Swaps the whole pumpkin for the cut one and reveals the pillar. Setting activated at the end
// stops Update from raising the eating flag again.
void TumlinEating::EatPumpkin() {
    playOnce(source, eatingSound, 0.6f);
    if (ParticleSystem* p = eatingParticles.get()) p->Play();
    // Detached before the whole pumpkin is hidden: if the slices sit beneath it, they would
    // otherwise be hidden along with it.
    if (GameObject* sliced = pumpkinSliced.get()) sliced->transform().setParent(nullptr);
    if (GameObject* p = pillar.get()) {
        // The pillar moves to its new parent before the growth starts, so the tween runs under the
        // parent it ends up with. Without objectsParent it stays where it is and still grows.
        if (GameObject* parent = objectsParent.get()) p->transform().setParent(&parent->transform());
        tweensOf(game()).scale(p->transform(), 0.2f, 0.3f).ease(Ease::OutBack);
    }
    setActive(pumpkinNormal, false);
    setActive(pumpkinSliced, true);
    setActive(pillar, true);
    activated = true;
}

// Has a lasting effect only once activated is set; before that, Update would raise the flag again
// on the next frame while both objects are big.
void TumlinEating::StopEating() { setAnimatorFlag(gameObject(), "eating", false); }

// ---- the shy tortoise ----

void TumlinShell::describe(TypeBuilder<TumlinShell>& t) {
    t.field("shell", &TumlinShell::shell, "the shell model, shown while the tortoise hides")
        .field("tumlin", &TumlinShell::tumlin, "the tortoise model, shown while it is out")
        .field("sun", &TumlinShell::sun, "a scalable object; the tortoise comes out only while it is big")
        .field("popOut", &TumlinShell::popOut, "played when it comes out")
        .field("popIn", &TumlinShell::popIn, "played when it hides again")
        .state("inShell", &TumlinShell::inShell,
               "it is in its shell (true at the start: nothing happens until the sun is first big)")
        .state("outShell", &TumlinShell::outShell, "it is out of its shell")
        .state("source", &TumlinShell::source, "its own audio source");
}
TS_COMPONENT(TumlinShell)

void TumlinShell::Start() { source = ownSource(*this); }

// Acts only when the sun's level calls for the other state. Going from 2 to 1 hides the tortoise,
// going on from 1 to 0 changes nothing because it is already inside, and a return to 2 brings it
// out.
void TumlinShell::Update() {
    const std::optional<int> season = levelOf(sun);
    // Without a readable level the tortoise keeps its present state.
    if (!season) return;
    const bool popsIn = (*season == 0 || *season == 1) && !inShell;
    const bool popsOut = !popsIn && *season == 2 && !outShell;
    // Past this line exactly one of the two is true, so the code below can use popsIn alone to
    // choose the position and the sound, and the two values to show one model and hide the other.
    if (!popsIn && !popsOut) return;
    TweenSystem& tweens = tweensOf(game());
    // Ends tweens still running on this transform, so an unfinished move from the last change does
    // not compete with the new one.
    tweens.kill(transform());
    setActive(shell, popsIn);
    setActive(tumlin, popsOut);
    tweens.punchScale(transform(), glm::vec3(0.1f), 0.1f, 10.0f, 1.0f);
    // Slides to local z 0.345 when hiding and 0.593 when coming out, in the same 0.1 seconds as
    // the punch.
    tweens.moveLocalZ(transform(), popsIn ? 0.345f : 0.593f, 0.1f);
    playOnce(source, popsIn ? popIn : popOut, 0.7f);
    // The two flags end up opposite to each other, which keeps the same change from starting again
    // on the next frame.
    inShell = popsIn;
    outShell = popsOut;
}

// ---- the tortoise a soda launches ----

void SodaTortoise::describe(TypeBuilder<SodaTortoise>& t) {
    t.field("tortoiseSoda", &SodaTortoise::tortoiseSoda,
            "the tortoise launched when an object named \"Diruz\" enters; has a rigid body and starts "
            "inactive").state("active", &SodaTortoise::active, "it has been launched (once)");
}
TS_COMPONENT(SodaTortoise)

void SodaTortoise::OnTriggerEnter(Collider& other) {
    // The name is tested on the collider's own object and on the one arrivingObject returns, so
    // either of them may carry it.
    const bool diruz = other.gameObject().name() == "Diruz" || arrivingObject(other).name() == "Diruz";
    if (active || !diruz) return;
    GameObject* soda = tortoiseSoda.get();
    // Leaves before active is set, so an empty reference does not use up the single launch.
    if (!soda) return;
    // The tortoise starts inactive, so it is switched on before it is scaled and its body is
    // pushed.
    soda->setActive(true);
    tweensOf(game()).scale(soda->transform(), 3.0f, 0.5f);
    if (auto* body = soda->getComponent<Rigidbody>())
        body->addForce(glm::vec3(0, 0, 45000), ForceMode::Force);
    // Set even when there is no Rigidbody to push: showing and scaling the tortoise already counts
    // as the launch.
    active = true;
}

// ---- the level-selection screen ----

void TortoiseCounterDisplay::describe(TypeBuilder<TortoiseCounterDisplay>& t) {
    t.field("counter", &TortoiseCounterDisplay::counter, "the text that shows how many tortoises are found")
        .state("manager", &TortoiseCounterDisplay::manager, "the game manager")
        .state("managerObject", &TortoiseCounterDisplay::managerObject, "the game manager's object");
}
TS_COMPONENT(TortoiseCounterDisplay)

void TortoiseCounterDisplay::Start() { lookUpManager(world(), manager, managerObject); }

void TortoiseCounterDisplay::Update() {
    // Rewritten on each frame, so a number the manager records late still appears. Without a
    // manager the text reads 0.
    if (Text* text = counter.get()) text->text = std::to_string(foundCount(manager));
}

void DisableTortoiseCounter::describe(TypeBuilder<DisableTortoiseCounter>& t) {
    t.state("manager", &DisableTortoiseCounter::manager,
            "the game manager; once its secrets row is unlocked this object hides")
        .state("managerObject", &DisableTortoiseCounter::managerObject, "the game manager's object");
}
TS_COMPONENT(DisableTortoiseCounter)

void DisableTortoiseCounter::Start() { lookUpManager(world(), manager, managerObject); }

void DisableTortoiseCounter::Update() {
    const GameManagerWorld* m = manager.get();
    // Hides its own object, and nothing in this component shows it again. Only the value 1
    // triggers it; without a manager the counter stays visible.
    if (m && m->GetUnlockedSecrets() == 1) gameObject().setActive(false);
}

void AllTortoisesSecrets::describe(TypeBuilder<AllTortoisesSecrets>& t) {
    t.field("objects", &AllTortoisesSecrets::objects,
            "shown on the scene's first frame when enough tortoises are found, hidden otherwise, for the "
            "whole visit")
        .state("requiredTortoises", &AllTortoisesSecrets::requiredTortoises,
               "the manager's neededTortoises, taken before the first frame")
        .state("manager", &AllTortoisesSecrets::manager, "the game manager")
        .state("managerObject", &AllTortoisesSecrets::managerObject, "the game manager's object")
        .state("activated", &AllTortoisesSecrets::activated,
               "the objects have been switched (the decision is taken once)");
}
TS_COMPONENT(AllTortoisesSecrets)

void AllTortoisesSecrets::Start() {
    lookUpManager(world(), manager, managerObject);
    // Copied once, so a later change of the manager's requirement does not affect this visit.
    // Without a manager the field keeps its initial value.
    if (const GameManagerWorld* m = manager.get()) requiredTortoises = m->GetNeededTortoises();
}

void AllTortoisesSecrets::Update() {
    if (activated) return;
    // Decided once, on the first frame: a tortoise found during the visit shows them next time.
    const bool show = foundCount(manager) >= requiredTortoises;
    // The decision counts as taken only when at least one reference leads to an object; with none,
    // the test runs again on the next frame. Reaching the requirement exactly is enough: with 5
    // required, 5 found shows the objects and 4 hides them.
    for (const Ref<GameObject>& o : objects) {
        if (GameObject* object = o.get()) {
            object->setActive(show);
            activated = true;
        }
    }
}

// ---- the secrets button ----

void ChangeSecretButton::describe(TypeBuilder<ChangeSecretButton>& t) {
    t.field("playSprite", &ChangeSecretButton::playSprite, "the picture its image takes once its button is clickable")
        .state("changed", &ChangeSecretButton::changed, "the picture has been changed (once)");
}
TS_COMPONENT(ChangeSecretButton)

void ChangeSecretButton::Update() {
    if (changed) return;
    const Button* button = gameObject().getComponent<Button>();
    // Waits, checking on each frame, until something else makes the button clickable; this
    // component only reads that flag.
    if (!button || !button->clickable) return;
    if (auto* image = gameObject().getComponent<Image>()) image->sprite = playSprite;
    // Set whether or not an Image was found, so the polling ends the first time the button is seen
    // clickable.
    changed = true;
}

}  // namespace ts
