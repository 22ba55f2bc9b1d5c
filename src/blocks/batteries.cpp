/*
 * Sockets take objects in their trigger callbacks, lock them and report them to a container by
 * raising its counter and, except for the fan, adding to its list. The container learns of this
 * only by testing the counter in its own update, where it starts its effect once and, for the
 * generators, counts the run down. An activated flag on each component keeps a socket from taking
 * twice and a container from starting twice; nothing here clears it. The two chargers share their
 * code through templates, and sockets::showWhileBig serves both generators and the cart.
 */
#include "blocks/batteries.h"

#include "blocks/block_helpers.h"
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

namespace ts {

using namespace blocks;

namespace sockets {

// Levels 0 and 1 hide the held objects and level 2 shows them; a container without a size level
// leaves them as they are. The containers call this on each update, so it overrides other
// switching of the held objects.
void showWhileBig(const std::vector<Ref<GameObject>>& held, const GameObject& container) {
    const std::optional<int> level = levelOf(&container);
    if (!level) return;
    setActive(held, *level == 2);
}

}  // namespace sockets

namespace {

// Asks for the state in the hierarchy, so a block under a switched-off parent counts as unlit, as
// does an empty reference.
bool isLit(const Ref<GameObject>& block) {
    const GameObject* b = block.get();
    return b && b->activeInHierarchy();
}

// The meter fills in order: the first block, then the second after the first, then the third after
// both; a meter that is out of order lights nothing.
void lightNextBlock(const Ref<GameObject>& b1, const Ref<GameObject>& b2, const Ref<GameObject>& b3) {
    // All three states are read before anything is switched, so one call lights at most one block.
    // With blocks 1 and 2 lit the call lights block 3; with all three lit it changes nothing.
    const bool l1 = isLit(b1), l2 = isLit(b2), l3 = isLit(b3);
    if (!l1 && !l2 && !l3) setActive(b1, true);
    else if (l1 && !l2 && !l3) setActive(b2, true);
    else if (l1 && l2 && !l3) setActive(b3, true);
}

// The meter empties from the top while a generator runs: block 3 at 20 s left, block 2 at 12 s.
// Block 1 is left to the caller, which ends the run with it.
void darkenMeter(float timeLeft, const Ref<GameObject>& b2, const Ref<GameObject>& b3) {
    // Both limits are inclusive. In a run of 27 s, block 3 goes dark about 7 s after the start and
    // block 2 about 15 s after it. Later calls repeat the switching, which changes nothing more.
    if (timeLeft > 20.0f) return;
    setActive(b3, false);
    if (timeLeft <= 12.0f) setActive(b2, false);
}

// A kinematic body is not moved by forces or gravity, so the object stays where its socket puts
// it. An object without a Rigidbody is left alone.
void makeKinematic(GameObject& object, bool freezeAll) {
    if (auto* body = object.getComponent<Rigidbody>()) {
        body->isKinematic = true;
        if (freezeAll) body->constraints = RigidbodyConstraints::FreezeAll;
    }
}

// The engine's shaking of a running generator's moving part.
void vibrate(Game& game, const Ref<GameObject>& part) {
    if (reducedMotion(game)) return;
    if (GameObject* p = part.get()) tweensOf(game).punchScale(p->transform(), glm::vec3(0.05f), 30.0f, 10.0f, 1.0f);
}

// What both chargers do with a battery they take: snap it, lock it, count it, light the meter.
template <class Charger, class Container>
void charge(Charger& c, GameObject& battery, Container& generator) {
    // Relies on both chargers having the same field names and on both generators offering
    // ChargeGenerator and AddBatteries. The caller has already checked the battery and found the
    // generator's component.
    battery.transform().setPosition(c.transform().position());
    if (ScaleObject* s = scaleObjectOf(&battery)) {
        s->cantScaleSet();
        s->CanNotPickUpSet();
        s->CantSelectSet();
    }
    makeKinematic(battery, false);
    playOnce(c.source.get(), c.batteryCharge);
    generator.ChargeGenerator();
    battery.setLayer(kHeldLayer);
    // The battery is recorded twice for two purposes: the charger's reference is what hold keeps
    // in place, and the generator's list is what showWhileBig shows and hides.
    c.currentBattery = battery.ref();
    generator.AddBatteries(battery.ref());
    lightNextBlock(c.chargeBlock1, c.chargeBlock2, c.chargeBlock3);
    // From here on the charger ignores its trigger, so each charger gives one charge: a generator
    // that starts at 0 needs three of them.
    c.activated = true;
}

// Registers the settings and state that both chargers have in common; only the description of the
// generator field differs.
template <class Charger>
void describeCharger(TypeBuilder<Charger>& t, const char* generatorMeaning) {
    t.field("generator", &Charger::generator, generatorMeaning)
        .field("chargeBlock1", &Charger::chargeBlock1, "the first block of the charge meter, unlit at first")
        .field("chargeBlock2", &Charger::chargeBlock2, "the second block of the charge meter, unlit at first")
        .field("chargeBlock3", &Charger::chargeBlock3, "the third block of the charge meter, unlit at first")
        .field("requiredSize", &Charger::requiredSize, "the size level the battery must have (0, 1 or 2)")
        .state("currentBattery", &Charger::currentBattery, "the accepted battery")
        .state("source", &Charger::source, "the own audio source, looked up before the first frame")
        .field("batteryCharge", &Charger::batteryCharge, "played when a battery is accepted")
        .state("activated", &Charger::activated, "a battery has been accepted");
}

// The battery a charger may take: an object named "Battery" of the required size, while the
// generator is big.
bool acceptable(GameObject& colliding, int requiredSize, const Ref<GameObject>& generator) {
    // An empty level equals no number, so an object without a size is refused even when
    // requiredSize is 0. A battery of the right size is still refused while the generator is at
    // level 0 or 1.
    return colliding.name() == "Battery" && levelOf(&colliding) == requiredSize && levelOf(generator) == 2;
}

// Sets the position only; the held object keeps its rotation. Repeated on each update, it brings
// the object back if something else moved it.
void hold(const Ref<GameObject>& held, const Transform& at) {
    if (GameObject* h = held.get()) h->transform().setPosition(at.position());
}

}  // namespace

// ---- the chargers ----

void BatteryCharge::describe(TypeBuilder<BatteryCharge>& t) {
    describeCharger(t, "the generator fed by this charger: a scalable object with a Generator");
}
TS_COMPONENT(BatteryCharge)

void BatteryCharge::Start() { source = ownSource(gameObject()); }

// The stay callback repeats while the battery is inside, so a battery that is resized in the
// volume, or waits there until the generator is big, is taken at a later step.
void BatteryCharge::OnTriggerStay(Collider& other) {
    GameObject& battery = collidingObject(other);
    if (activated || !acceptable(battery, requiredSize, generator)) return;
    // If the object carries no Generator, the battery is left untouched and activated stays false,
    // so the test goes on.
    if (Generator* g = generator->getComponent<Generator>()) charge(*this, battery, *g);
}

void BatteryCharge::FixedUpdate() {
    if (activated) hold(currentBattery, transform());
}

void BatteryBillboard::describe(TypeBuilder<BatteryBillboard>& t) {
    describeCharger(t, "the generator fed by this charger: a scalable object with a GeneratorBillboard");
}
TS_COMPONENT(BatteryBillboard)

void BatteryBillboard::Start() { source = ownSource(gameObject()); }

void BatteryBillboard::OnTriggerStay(Collider& other) {
    GameObject& battery = collidingObject(other);
    if (activated || !acceptable(battery, requiredSize, generator)) return;
    // A battery still changing size is passed over for now; the callback repeats, so it is taken
    // once the scaling has ended and its level still fits.
    if (const ScaleObject* s = scaleObjectOf(&battery); s && s->isScaling()) return;
    if (GeneratorBillboard* g = generator->getComponent<GeneratorBillboard>()) charge(*this, battery, *g);
}

void BatteryBillboard::Update() {
    if (activated) hold(currentBattery, transform());
}

// ---- the generators ----

void Generator::describe(TypeBuilder<Generator>& t) {
    t.field("charge", &Generator::charge, "charges received; the level data may give a start count")
        .field("door", &Generator::door, "the door that slides open")
        .field("tweenAmount", &Generator::tweenAmount, "the door's open local Z")
        .field("resetAmount", &Generator::resetAmount, "not used")
        .field("tweenDuration", &Generator::tweenDuration, "seconds of the door's movement")
        .state("source", &Generator::source, "the own audio source, looked up before the first frame")
        .field("doorSound", &Generator::doorSound, "played when the door opens")
        .field("generatorSound", &Generator::generatorSound, "the engine's sound at start-up")
        .field("chargeBlock1", &Generator::chargeBlock1, "the meter block that goes dark last, at the end of the run")
        .field("chargeBlock2", &Generator::chargeBlock2, "the meter block that goes dark with 12 s left")
        .field("chargeBlock3", &Generator::chargeBlock3, "the meter block that goes dark with 20 s left")
        .field("batteries", &Generator::batteries, "the batteries held; empty in the level data, the chargers add theirs")
        .field("movingPart", &Generator::movingPart, "the part that vibrates while the engine runs")
        .field("dust", &Generator::dust, "the dust raised at start-up")
        .state("generatorTimer", &Generator::generatorTimer, "seconds of running time left")
        .state("activated", &Generator::activated, "the generator has started")
        .state("ended", &Generator::ended, "the run has finished");
    t.op("ChargeGenerator", &Generator::ChargeGenerator).op("AddBatteries", &Generator::AddBatteries);
}
TS_COMPONENT(Generator)

void Generator::Start() { source = ownSource(gameObject()); }

// Runs in three parts: the start, the countdown, and the display of the batteries, which happens
// in any state. The start asks only for the count, not for the generator's own size, since the
// chargers checked that when they took the batteries. With a start count of 1 in the level data,
// two batteries are enough.
void Generator::FixedUpdate() {
    ScaleObject* own = scaleObjectOf(&gameObject());
    if (charge == 3 && !activated) {
        // Locks the size for the length of the run, so the generator cannot be shrunk and its
        // batteries hidden while it is running.
        if (own) {
            own->cantScaleSet();
            own->CantSelectSet();
        }
        if (GameObject* d = door.get()) tweensOf(game()).moveLocalZ(d->transform(), tweenAmount, tweenDuration);
        playOnce(source.get(), generatorSound, 0.3f);
        playOnce(source.get(), doorSound, 0.8f);
        vibrate(game(), movingPart);
        generatorTimer = kRunSeconds;
        if (ParticleSystem* p = dust.get()) p->Play();
        activated = true;
    }
    // The timer is 0 before the start, so the test of activated is what keeps the countdown from
    // running early. In the starting update the countdown begins at once, with the first frame
    // time already taken off the 27 s.
    if (generatorTimer >= 0.0f && activated) {
        generatorTimer -= game().time().deltaTime();
        darkenMeter(generatorTimer, chargeBlock2, chargeBlock3);
        // If the timer lands on exactly 0, the outer test passes once more in the next update;
        // ended keeps the unlocking from happening a second time. Below 0 the whole countdown is
        // skipped.
        if (generatorTimer <= 0.0f && !ended) {
            setActive(chargeBlock1, false);
            // The generator can be resized again from here, and shrinking it hides its batteries
            // through showWhileBig. As activated stays true, the engine does not start again.
            if (own) {
                own->canScaleSet();
                own->CanSelect();
            }
            ended = true;
        }
    }
    sockets::showWhileBig(batteries, gameObject());
}

void GeneratorBillboard::describe(TypeBuilder<GeneratorBillboard>& t) {
    t.field("charge", &GeneratorBillboard::charge, "charges received")
        .field("billboard", &GeneratorBillboard::billboard, "carries the billboard's Animator; its flag \"On\" runs the animation")
        .state("source", &GeneratorBillboard::source, "the own audio source, looked up before the first frame")
        .field("generatorSound", &GeneratorBillboard::generatorSound, "the engine's sound at start-up")
        .field("chargeBlock1", &GeneratorBillboard::chargeBlock1, "the meter block that goes dark last, at the end of the run")
        .field("chargeBlock2", &GeneratorBillboard::chargeBlock2, "the meter block that goes dark with 12 s left")
        .field("chargeBlock3", &GeneratorBillboard::chargeBlock3, "the meter block that goes dark with 20 s left")
        .field("movingPart", &GeneratorBillboard::movingPart, "the part that vibrates while the engine runs")
        .field("batteries", &GeneratorBillboard::batteries, "the batteries held; empty in the level data, the chargers add theirs")
        .state("generatorTimer", &GeneratorBillboard::generatorTimer, "seconds of running time left")
        .state("activated", &GeneratorBillboard::activated, "the generator has started");
    t.op("ChargeGenerator", &GeneratorBillboard::ChargeGenerator)
        .op("AddBatteries", &GeneratorBillboard::AddBatteries);
}
TS_COMPONENT(GeneratorBillboard)

void GeneratorBillboard::Start() { source = ownSource(gameObject()); }

// Does nothing when the billboard is unset or carries no Animator.
void GeneratorBillboard::setBillboard(bool on) {
    GameObject* b = billboard.get();
    if (Animator* a = b ? b->getComponent<Animator>() : nullptr) a->SetBool("On", on);
}

void GeneratorBillboard::Update() {
    ScaleObject* own = scaleObjectOf(&gameObject());
    // Unlike Generator, this one also needs its own size level to be 2 at the start. If it has
    // shrunk after the third charge, the test is repeated each frame and the start follows when it
    // is big again. The test of own also covers the unguarded calls below.
    if (charge == 3 && !activated && own && own->GetSize() == 2) {
        setBillboard(true);
        own->cantScaleSet();
        own->CantSelectSet();
        playOnce(source.get(), generatorSound, 0.5f);
        vibrate(game(), movingPart);
        generatorTimer = Generator::kRunSeconds;
        activated = true;
    }
    if (generatorTimer >= 0.0f && activated) {
        generatorTimer -= game().time().deltaTime();
        darkenMeter(generatorTimer, chargeBlock2, chargeBlock3);
        // There is no ended flag: should the timer land on exactly 0, this runs twice, which is
        // harmless because both calls only switch things off.
        if (generatorTimer <= 0.0f) {
            setActive(chargeBlock1, false);
            setBillboard(false);
        }
    }
    sockets::showWhileBig(batteries, gameObject());
}

// ---- the battery slots and the fan ----

void BatterySlot::describe(TypeBuilder<BatterySlot>& t) {
    t.field("fan", &BatterySlot::fan, "the object carrying the Fan this slot feeds")
        .field("battery", &BatterySlot::battery, "the one battery this slot takes")
        .field("requiredSize", &BatterySlot::requiredSize, "the size level the battery must have (0, 1 or 2)")
        .state("source", &BatterySlot::source, "the own audio source, looked up before the first frame")
        .field("correctSound", &BatterySlot::correctSound, "played when the battery is taken")
        .state("activated", &BatterySlot::activated, "the battery has been taken");
}
TS_COMPONENT(BatterySlot)

void BatterySlot::Start() { source = ownSource(gameObject()); }

void BatterySlot::OnTriggerStay(Collider& other) {
    GameObject& colliding = collidingObject(other);
    // Compares the object itself, not its name, so another battery of the same name and size is
    // refused. An object without a size level differs from any requiredSize and is refused too.
    if (activated || &colliding != battery.get() || levelOf(&colliding) != requiredSize) return;
    colliding.transform().setPosition(transform().position());
    playOnce(source.get(), correctSound);
    if (ScaleObject* s = scaleObjectOf(&colliding)) {
        s->cantScaleSet();
        s->CanNotPickUpSet();
        s->CantSelectSet();
    }
    // The slot sets the position only once and has no update that holds the battery, so the body
    // is frozen in all directions as well.
    makeKinematic(colliding, true);
    if (GameObject* f = fan.get())
        if (Fan* wheel = f->getComponent<Fan>()) wheel->addCounter();
    // Set even when no Fan was found; the battery is then locked in the slot without being
    // counted.
    activated = true;
}

void Fan::describe(TypeBuilder<Fan>& t) {
    t.field("snowheap", &Fan::snowheap, "the heap the fan blows away")
        .field("fan", &Fan::fan, "the fan wheel that wobbles")
        .field("snowFlying", &Fan::snowFlying, "the flying snow started with the fan")
        .state("completeCounter", &Fan::completeCounter, "battery slots filled")
        .state("activated", &Fan::activated, "the fan has started")
        .state("source", &Fan::source, "the own audio source, looked up before the first frame")
        .field("fanSound", &Fan::fanSound, "played when the fan starts")
        .state("timer", &Fan::timer, "seconds of wobble left");
    t.op("addCounter", &Fan::addCounter);
}
TS_COMPONENT(Fan)

void Fan::Start() { source = ownSource(gameObject()); }

// The order matters in the frame that finds both slots filled. The timer has not been set yet, so
// the wobble is skipped, and then the start sets it to 14 s. The wobble begins in the next frame
// and is renewed each frame until the timer runs out.
void Fan::Update() {
    if (timer >= 0.0f) timer -= game().time().deltaTime();
    if (completeCounter != 2) return;
    // Reduced motion drops only the wobble; the heap, the sound and the flying snow still start.
    if (timer > 0.0f && !reducedMotion(game()))
        if (GameObject* wheel = fan.get())
            tweensOf(game()).punchRotation(wheel->transform(), glm::vec3(0, 0, 30), 0.3f, 10.0f, 1.0f);
    if (!activated) {
        timer = kWobbleSeconds;
        // The heap shrinks to a thousandth of unit scale over 10 s and is not switched off
        // afterwards.
        if (GameObject* heap = snowheap.get())
            tweensOf(game()).scale(heap->transform(), glm::vec3(0.001f), kBlowSeconds);
        playOnce(source.get(), fanSound, 0.4f);
        if (ParticleSystem* p = snowFlying.get()) p->Play();
        activated = true;
    }
}

// ---- the balloon targets and the cart ----

void BalloonTarget::describe(TypeBuilder<BalloonTarget>& t) {
    t.field("ballooncart", &BalloonTarget::ballooncart, "the object carrying the Ballooncart")
        .state("cart", &BalloonTarget::cart, "the Ballooncart of ballooncart, taken before the first frame")
        .field("rot", &BalloonTarget::rot, "not used")
        .field("correctLight", &BalloonTarget::correctLight, "lit when a balloon is tied; inactive at first")
        .state("currentBalloon", &BalloonTarget::currentBalloon, "the tied balloon")
        .state("source", &BalloonTarget::source, "the own audio source, looked up before the first frame")
        .field("correctSound", &BalloonTarget::correctSound, "played when a balloon is tied")
        .state("activated", &BalloonTarget::activated, "a balloon has been tied");
}
TS_COMPONENT(BalloonTarget)

void BalloonTarget::Start() {
    source = ownSource(gameObject());
    if (GameObject* c = ballooncart.get())
        if (Ballooncart* b = c->getComponent<Ballooncart>()) cart = b->refAs<Ballooncart>();
}

// A balloon carries its collider on a child named "Balloon"; the scalable balloon is its parent.
void BalloonTarget::OnTriggerStay(Collider& other) {
    if (collidingObject(other).name() != "Balloon") return;
    GameObject* balloon = arrivingObject(other);
    if (!balloon) return;
    // Comes before the size test, so a balloon of any size is pulled to the target for as long as
    // it overlaps. A small one can be grown there and is tied on the first callback that finds it
    // at level 2.
    balloon->transform().setPosition(transform().position());
    if (activated || levelOf(balloon) != 2) return;
    currentBalloon = balloon->ref();
    // Without a cart the balloon is still tied and the light still comes on; there is just nothing
    // to count it.
    if (Ballooncart* c = cart.get()) {
        c->PlusCount();
        c->AddBalloons(balloon->ref());
    }
    setActive(correctLight, true);
    playOnce(source.get(), correctSound);
    // With its own collider off, the target stops receiving trigger callbacks. This matters
    // because the placing above happens before activated is tested: another balloon would
    // otherwise be pulled here as well.
    if (auto* own = getComponent<Collider>()) own->setEnabled(false);
    makeKinematic(*balloon, true);
    if (ScaleObject* s = scaleObjectOf(balloon)) {
        s->cantScaleSet();
        s->CantSelectSet();
        s->CanNotPickUpSet();
    }
    activated = true;
}

// Copies the target's position each frame, so a tied balloon follows wherever the target moves.
void BalloonTarget::Update() {
    if (activated) hold(currentBalloon, transform());
}

void Ballooncart::describe(TypeBuilder<Ballooncart>& t) {
    t.state("ballooncount", &Ballooncart::ballooncount, "balloons tied")
        .field("pillar", &Ballooncart::pillar, "shown only while the cart is big")
        .field("weight", &Ballooncart::weight, "shown only while the cart is big")
        .field("wind", &Ballooncart::wind, "played on the own audio source at take-off, fading out over 10 s")
        .field("balloons", &Ballooncart::balloons, "the balloons tied; empty in the level data, the targets add theirs")
        .state("activated", &Ballooncart::activated, "the cart has taken off");
    t.op("PlusCount", &Ballooncart::PlusCount).op("AddBalloons", &Ballooncart::AddBalloons);
}
TS_COMPONENT(Ballooncart)

void Ballooncart::Update() {
    ScaleObject* own = scaleObjectOf(&gameObject());
    // The value -1 stands for a cart without a ScaleObject. A level of 2 therefore proves that own
    // is set, which the unguarded calls below depend on.
    const int level = own ? own->GetSize() : -1;
    // The two conditions may come true in either order: with two balloons tied to a small cart,
    // take-off waits until the cart has grown to level 2.
    if (ballooncount == 2 && level == 2 && !activated) {
        if (auto* s = getComponent<AudioSource>()) {
            s->clip = wind;
            // The volume is set to full before the fade starts, so the fade runs from 1 to 0. It
            // lasts 10 s of the 30 s rise, leaving the last 20 s without wind. A cart without an
            // AudioSource rises silently.
            s->volume = 1.0f;
            s->play();
            tweensOf(game()).fade(*s, 0.0f, kWindFadeSeconds);
        }
        // Nothing here unlocks the cart again, so it keeps level 2 and its pillar, weight and
        // balloons stay shown during the rise.
        own->CantSelectSet();
        own->cantScaleSet();
        tweensOf(game()).moveY(transform(), kRiseHeight, kRiseSeconds);
        activated = true;
    }
    // A cart without a size leaves the pillar and weight as the level data set them, just as
    // showWhileBig does with the balloons.
    if (level < 0) return;
    setActive(pillar, level == 2);
    setActive(weight, level == 2);
}

void Ballooncart::FixedUpdate() { sockets::showWhileBig(balloons, gameObject()); }

}  // namespace ts
