/*
 * Lets a conduit placed in a slot choose the era of the scene. The slot writes the wanted time
 * into the machine and clears its activated flag; the machine's next FixedUpdate applies the
 * change to ground, sound, particles and displays. In the machine, time is the request, while
 * zero, one, two and three record what was applied last. DeactivateParts and DeactivateTime are
 * not notified: they poll GetTime at each physics step and react when their required era begins or
 * ends.
 */
#include "blocks/time_machine.h"

#include "blocks/block_helpers.h"
#include "core/game_manager_world.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "engine/tween/tween_system.h"
#include "interaction/pick_up_controls.h"
#include "interaction/scale_object.h"

namespace ts {

using namespace blocks;

namespace {

// The machine on a scene object; none without one.
TimeMachine* machineOf(const Ref<GameObject>& object) {
    // Both steps may fail, an unset or vanished object and an object without the component, and
    // callers see the same null for either.
    GameObject* o = object.get();
    return o ? o->getComponent<TimeMachine>() : nullptr;
}

}  // namespace

// ---- the machine ----

void TimeMachine::describe(TypeBuilder<TimeMachine>& t) {
    t.field("time", &TimeMachine::time, "the current time: 0 the open portal, 1 to 3 the eras; written by the slots")
        .field("time1", &TimeMachine::time1, "the display of era 1, raised while it is chosen")
        .field("time2", &TimeMachine::time2, "the display of era 2, raised while it is chosen")
        .field("time3", &TimeMachine::time3, "the display of era 3, raised while it is chosen")
        .field("time1Particles", &TimeMachine::time1Particles, "the particle object shown in era 1")
        .field("time2Particles", &TimeMachine::time2Particles, "the particle object shown in era 2")
        .field("time3Particles", &TimeMachine::time3Particles, "the particle object shown in era 3")
        .field("PortalParticles", &TimeMachine::PortalParticles, "the particle object shown while the portal is open")
        .field("ground", &TimeMachine::ground, "the object whose mesh renderer's material shows the era")
        .field("ground0", &TimeMachine::ground0, "the ground's material at time 0")
        .field("ground1", &TimeMachine::ground1, "the ground's material in era 1")
        .field("ground2", &TimeMachine::ground2, "the ground's material in era 2")
        .field("ground3", &TimeMachine::ground3, "the ground's material in era 3")
        .field("portalAmbient", &TimeMachine::portalAmbient, "the background sound at time 0")
        .field("ambient1", &TimeMachine::ambient1, "the background sound of era 1")
        .field("ambient2", &TimeMachine::ambient2, "the background sound of era 2")
        .field("ambient3", &TimeMachine::ambient3, "the background sound of era 3")
        .field("close", &TimeMachine::close, "played at 0.3 when the portal returns to time 0")
        .field("closeParticles", &TimeMachine::closeParticles, "played when the portal returns to time 0")
        .state("activated", &TimeMachine::activated,
               "the current time has been applied; cleared, the next physics step applies it")
        .state("zero", &TimeMachine::zero, "time 0 is the one applied last")
        .state("one", &TimeMachine::one, "era 1 is the one applied last")
        .state("two", &TimeMachine::two, "era 2 is the one applied last")
        .state("three", &TimeMachine::three, "era 3 is the one applied last")
        .state("manager", &TimeMachine::manager,
               "the game manager, looked up before the first frame; its audio source plays the background")
        .state("source", &TimeMachine::source, "the own audio source, for the closing sound");
    t.op("SetTime", &TimeMachine::SetTime)
        .op("GetTime", &TimeMachine::GetTime)
        .op("SetActivatedFalse", &TimeMachine::SetActivatedFalse);
}
TS_COMPONENT(TimeMachine)

void TimeMachine::Start() {
    manager = findManager(world());
    source = ownSource(gameObject());
}

void TimeMachine::FixedUpdate() {
    // Example: a slot asks for era 2 while the portal is open. The flag is clear and two is false,
    // so chooseEra(2) runs and sets both; the next step returns here. A request for the state
    // already applied matches no branch and changes nothing, and so does a time outside 0 to 3.
    if (activated) return;
    if (time == 0 && !zero) openPortal();
    else if (time == 1 && !one) chooseEra(1);
    else if (time == 2 && !two) chooseEra(2);
    else if (time == 3 && !three) chooseEra(3);
}

// The manager's one source carries the background, so a new clip takes the place of the old one.
// The clip has to be set before play. Without a manager or source the rest of the change still
// goes ahead.
void TimeMachine::playBackground(const Asset<AudioClip>& clip) {
    GameManagerWorld* m = manager.get();
    AudioSource* background = m ? m->gameObject().getComponent<AudioSource>() : nullptr;
    if (!background) return;
    background->clip = clip;
    background->play();
}

void TimeMachine::openPortal() {
    if (GameObject* g = ground.get()) setMaterial(*g, ground0);
    playBackground(portalAmbient);
    setActive(PortalParticles, true);
    setActive(std::vector{time1Particles, time2Particles, time3Particles}, false);
    playOnce(source.get(), close, 0.3f);
    if (ParticleSystem* p = closeParticles.get()) p->Play();
    for (const Ref<GameObject>& display : {time1, time2, time3}) {
        GameObject* d = display.get();
        if (!d) continue;
        // Raising a display takes up to 0.4 s and lowering it 0.2 s. A raise still under way would
        // outlast the lowering and pull the display back up, so it is stopped first.
        stopTweens(game(), d->transform());
        tweensOf(game()).scale(d->transform(), glm::vec3(0.01f), 0.2f);
        tweensOf(game()).moveY(d->transform(), 0.0f, 0.2f);
    }
    zero = true;
    activated = true;
    // Clearing the era flags lets FixedUpdate choose the same era again after the portal has been
    // open.
    one = two = three = false;
}

// The era must be 1 to 3, because it indexes arrays of three; FixedUpdate passes only these. Era 2
// gives k = 1 and so ground2, ambient2, time2Particles and time2.
void TimeMachine::chooseEra(int era) {
    const Asset<Material>* grounds[3] = {&ground1, &ground2, &ground3};
    const Asset<AudioClip>* ambients[3] = {&ambient1, &ambient2, &ambient3};
    const Ref<GameObject>* particles[3] = {&time1Particles, &time2Particles, &time3Particles};
    const Ref<GameObject>* displays[3] = {&time1, &time2, &time3};
    const int k = era - 1;
    if (GameObject* g = ground.get()) setMaterial(*g, *grounds[k]);
    playBackground(*ambients[k]);
    setActive(PortalParticles, false);
    // The other eras' particles are switched off here too, so a change straight from one era to
    // another, without the portal between, leaves only the new ones showing.
    for (int i = 0; i < 3; ++i)
        if (i != k) setActive(*particles[i], false);
    setActive(*particles[k], true);
    if (GameObject* d = displays[k]->get()) {
        // A lowering from openPortal may still be running and would work against the raise.
        stopTweens(game(), d->transform());
        popToScale(game(), d->transform(), glm::vec3(5.0f), 0.4f);
        tweensOf(game()).moveY(d->transform(), 1.5f, 0.3f);
    }
    // With zero cleared, a later time 0 runs openPortal again. Exactly one of the era flags ends
    // up true: era 2 gives false, true, false.
    zero = false;
    activated = true;
    one = era == 1;
    two = era == 2;
    three = era == 3;
}

// ---- the slots ----

void ConduitSlots::describe(TypeBuilder<ConduitSlots>& t) {
    t.field("conduit", &ConduitSlots::conduit,
           "the conduit: a scalable object with a PickUpObject and a body, its collider on a child")
        .field("requiredSize", &ConduitSlots::requiredSize, "the size level of the conduit that this slot accepts")
        .field("time", &ConduitSlots::time, "the era (1 to 3) that this slot selects")
        .field("timeMachine", &ConduitSlots::timeMachine, "the object with the TimeMachine")
        .field("OpenSound", &ConduitSlots::OpenSound, "played at 0.3 when the conduit settles in the slot")
        .state("activated", &ConduitSlots::activated, "the conduit sits in this slot at the right size")
        .state("source", &ConduitSlots::source, "the own audio source, looked up before the first frame");
}
TS_COMPONENT(ConduitSlots)

void ConduitSlots::Start() { source = ownSource(gameObject()); }

// Leaves only a request; the scene changes in the machine's own FixedUpdate. Clearing the flag is
// what makes the machine look at the new time. If this is called twice before that step, first
// with 0 and then with 3, only 3 is applied.
void ConduitSlots::tellMachine(int newTime) {
    TimeMachine* machine = machineOf(timeMachine);
    if (!machine) return;
    machine->SetTime(newTime);
    machine->SetActivatedFalse();
}

void ConduitSlots::OnTriggerStay(Collider& other) {
    GameObject* arrived = arrivingObject(other);
    // Other objects are ignored, even ones of the right size: the slot accepts the one object set
    // as its conduit.
    if (!arrived || arrived != conduit.get()) return;
    ScaleObject* scale = scaleObjectOf(arrived);
    if (!scale) return;
    auto* body = arrived->getComponent<Rigidbody>();
    // This runs on every stay call because the conduit may reach the right size while already in
    // the slot. The activated flag lets each of the two changes happen once and not on every call.
    if (scale->GetSize() == requiredSize && !activated) {
        playOnce(source.get(), OpenSound, 0.3f);
        // Kinematic before the move below, so that gravity and contacts do not carry the conduit
        // away from the slot's position.
        if (body) body->isKinematic = true;
        // Called for its effect, in spite of the name that sounds like a question. It is paired
        // with isNotInsideObject, which both ways out of the slot call.
        scale->isInsideObject();
        if (auto* pick = arrived->getComponent<PickUpObject>()) pick->SetActivated();
        arrived->transform().setPosition(transform().position());
        activated = true;
        tellMachine(time);
    } else if (scale->GetSize() != requiredSize && activated) {
        // Resized in the slot: the conduit falls out and the portal opens again.
        if (body) body->isKinematic = false;
        scale->isNotInsideObject();
        // With the flag cleared, the conduit can settle again without leaving: with requiredSize
        // 1, growing to 2 releases it and shrinking back to 1 inside the volume takes it in once
        // more.
        activated = false;
        tellMachine(0);
    }
}

void ConduitSlots::OnTriggerExit(Collider& other) {
    GameObject* arrived = arrivingObject(other);
    // A conduit already released by a resize has activated cleared and leaves here, so time 0 is
    // not sent a second time.
    if (!arrived || arrived != conduit.get() || !activated) return;
    if (ScaleObject* scale = scaleObjectOf(arrived)) scale->isNotInsideObject();
    activated = false;
    tellMachine(0);
}

// ---- objects of one era ----

void DeactivateParts::describe(TypeBuilder<DeactivateParts>& t) {
    t.field("objects", &DeactivateParts::objects,
           "shown while the machine is in the required era, hidden in the others; AddToArray extends it")
        .field("timeMachine", &DeactivateParts::timeMachine, "the object with the TimeMachine")
        .field("requiredTime", &DeactivateParts::requiredTime, "the era in which the objects exist")
        .state("active", &DeactivateParts::active, "the machine is in the required era: the objects show")
        .state("deactivated", &DeactivateParts::deactivated,
               "the required era has not been reached yet: the objects keep the level data's state")
        .state("stop", &DeactivateParts::stop, "the arrival in the required era has been seen");
    t.op("AddToArray", &DeactivateParts::AddToArray);
}
TS_COMPONENT(DeactivateParts)

void DeactivateParts::FixedUpdate() {
    // Acts on the flags left by the step before and reads the machine only afterwards, so a change
    // shows one step late: an era seen in step 10 shows the objects in step 11. Repeating this
    // each step also covers entries that AddToArray adds later, and overrides other code that
    // switches the objects.
    if (active) {
        setActive(objects, true);
        // This method does not set the flag again, so from the first visit to the era on, the
        // objects are hidden whenever active is false.
        deactivated = false;
    } else if (!deactivated) {
        setActive(objects, false);
    }
    TimeMachine* machine = machineOf(timeMachine);
    if (!machine) return;
    const bool inEra = machine->GetTime() == requiredTime;
    // stop remembers which side of the change was seen last, so active flips once on arrival and
    // once on leaving.
    if (inEra && !stop) {
        active = true;
        stop = true;
    } else if (!inEra && stop) {
        active = false;
        stop = false;
    }
}

void DeactivateTime::describe(TypeBuilder<DeactivateTime>& t) {
    t.field("timeMachine", &DeactivateTime::timeMachine, "the object with the TimeMachine")
        .field("time", &DeactivateTime::time, "the object shown in the required era")
        .field("requiredTime", &DeactivateTime::requiredTime, "the era in which the object exists")
        .state("timer", &DeactivateTime::timer, "seconds until the object hides after the era was left")
        .state("active", &DeactivateTime::active, "the machine is in the required era: the object shows")
        .state("disabling", &DeactivateTime::disabling, "the era was left: the object hides when the timer runs out");
}
TS_COMPONENT(DeactivateTime)

void DeactivateTime::FixedUpdate() {
    TimeMachine* machine = machineOf(timeMachine);
    if (machine) {
        const bool inEra = machine->GetTime() == requiredTime;
        // Coming back shows the object at once, even while a countdown runs. disabling may still
        // be set then, but hiding also needs the machine to be out of the era, and leaving again
        // sets a fresh 0.5 s before the hiding branch can be reached.
        if (inEra && !active) {
            setActive(time, true);
            active = true;
        } else if (!inEra && active) {
            // The object stays visible for about half a second after the era ends. With a 0.02 s
            // step the timer already drops to 0.48 at the end of this same call.
            timer = 0.5f;
            active = false;
            disabling = true;
        } else if (!inEra && disabling && timer <= 0.0f) {
            setActive(time, false);
            // Cleared so that the hiding happens once; from then on other code may show the object
            // without this method hiding it at every step.
            disabling = false;
        }
    }
    // Counted after the tests, so a timer that reaches zero here hides the object in the next
    // step. It runs without a machine too, and stops once the value is negative.
    if (timer >= 0.0f) timer -= game().time().fixedDeltaTime();
}

}  // namespace ts
