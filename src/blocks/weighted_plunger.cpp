/*
 * Two machines pressed by a scalable object, and the pumpkin that one of them cuts. OnTriggerEnter
 * checks the arrival, calls begin, starts the machine's own motion and calls finish, which locks
 * the object and starts the countdown. FixedUpdate advances the countdown through step: throwBack
 * is reported once per press, idle in every step after the time has run out, and there the trigger
 * volume and the locks are released. The guillotine and SlicedPumpkin never call each other; a big
 * press switches on the blade's collider, and the pumpkin reacts to its touch.
 */
#include "blocks/weighted_plunger.h"

#include "blocks/block_helpers.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/tween/tween_system.h"
#include "interaction/scale_object.h"

namespace ts {

using namespace blocks;

// ---- the cycle every plunger shares ----

namespace plunger {

// The result indexes the tables of volumes, heights and forces, so a level outside 0 to 2 counts
// as no level and the machines ignore the arrival.
std::optional<int> rowOf(const GameObject* pressing) {
    const std::optional<int> level = levelOf(pressing);
    if (!level || *level < 0 || *level > 2) return std::nullopt;
    return level;
}

// row must come from rowOf, as it is used as an index unchecked.
void PlungerCycle::begin(AudioSource* source, const Asset<AudioClip>& buttonPress, int row, GameObject& pressing,
                         const glm::vec3& holdAt) const {
    playOnce(source, buttonPress, kPressVolume[row]);
    pressing.transform().setPosition(holdAt);
}

// Closes the trigger handler: the object can be neither resized nor selected, and the volume stays
// off, until the machine's FixedUpdate finds the cycle idle and releases them.
void PlungerCycle::finish(GameObject& pressing) const {
    if (ScaleObject* s = scaleObjectOf(&pressing)) {
        s->cantScaleSet();
        s->CantSelectSet();
    }
    if (Collider* volume = owner_.getComponent<Collider>()) volume->setEnabled(false);
    timer_ = kPressSeconds;
    bouncingBack_ = true;
    activated_ = true;
}

Step PlungerCycle::step(float dt) const {
    // Stops at the first value below zero, so a resting timer stays there and idle holds in every
    // later step.
    if (timer_ >= 0.0f) timer_ -= dt;
    Step s;
    // With 1.5 s on the clock and the throw-back at 0.5, this comes about 1 s after the press, and
    // clearing bouncingBack_ makes it happen once. activated_ goes false here too, but the volume
    // stays off for the remaining 0.5 s.
    if (timer_ <= kThrowBackAt && bouncingBack_) {
        s.throwBack = true;
        activated_ = false;
        bouncingBack_ = false;
    }
    // A step long enough to cross both marks reports both, and the callers then handle the
    // throw-back first.
    s.idle = timer_ <= 0.0f;
    return s;
}

void PlungerCycle::enableVolume() const {
    if (Collider* volume = owner_.getComponent<Collider>()) volume->setEnabled(true);
}

void moveLocalZ(Game& game, const Ref<GameObject>& object, float z) {
    if (GameObject* o = object.get()) tweensOf(game).moveLocalZ(o->transform(), z, kMoveSeconds);
}

}  // namespace plunger

namespace {

void pushBody(GameObject* object, const glm::vec3& force) {
    if (!object) return;
    if (Rigidbody* body = object->getComponent<Rigidbody>()) body->addForce(force, ForceMode::Force);
}

// Takes back the two locks that finish sets.
void freeToResize(ScaleObject* s) {
    if (!s) return;
    s->canScaleSet();
    s->CanSelect();
}

// The callers pass the arriving object's own position as the fallback, so without a midpoint it
// stays where it landed.
glm::vec3 positionOf(const Ref<GameObject>& object, const glm::vec3& otherwise) {
    const GameObject* o = object.get();
    return o ? o->transform().position() : otherwise;
}

}  // namespace

// ---- the strength tester ----

void StrongmanPole::describe(TypeBuilder<StrongmanPole>& t) {
    t.field("weight", &StrongmanPole::weight, "the scalable weight that presses the button (has a rigid body)")
        .field("midpoint", &StrongmanPole::midpoint, "where the weight is put when it lands on the button")
        .field("scoreCounter", &StrongmanPole::scoreCounter, "the puck that runs up the pole (has a rigid body)")
        .field("smallPush", &StrongmanPole::smallPush, "upward force on the puck for a small weight")
        .field("medPush", &StrongmanPole::medPush, "upward force on the puck for a normal weight")
        .field("bigPush", &StrongmanPole::bigPush, "upward force on the puck for a big weight")
        .field("button", &StrongmanPole::button, "the button that sinks: local Z 0.1, 0 or -0.2 by the weight's size, 0.2 at rest")
        .state("activated", &StrongmanPole::activated, "a press is under way; blocks further presses")
        .state("bouncingBack", &StrongmanPole::bouncingBack, "the throw-back of the current press is still to come")
        .state("timer", &StrongmanPole::timer, "the press countdown: 1.5 s, the throw-back at 0.5, re-armed at 0")
        .state("source", &StrongmanPole::source, "the own audio source, looked up before the first frame")
        .field("buttonPress", &StrongmanPole::buttonPress, "played at a press, at 0.3, 0.5 or 0.7 by the weight's size")
        .field("wrongSize", &StrongmanPole::wrongSize, "played at the throw-back")
        .field("swoosh", &StrongmanPole::swoosh, "played as the puck swings up");
}
TS_COMPONENT(StrongmanPole)

void StrongmanPole::Start() { source = ownSource(gameObject()); }

void StrongmanPole::OnTriggerEnter(Collider& other) {
    GameObject* arriving = arrivingObject(other);
    // Only the weight itself presses, compared by pointer. The checks come before the first sound
    // or movement, so an arrival that is turned away changes nothing.
    if (!cycle().armed() || !arriving || arriving != weight.get()) return;
    const std::optional<int> row = plunger::rowOf(arriving);
    if (!row) return;
    playOnce(source.get(), swoosh);
    cycle().begin(source.get(), buttonPress, *row, *arriving, positionOf(midpoint, arriving->transform().position()));
    plunger::moveLocalZ(game(), button, plunger::kButtonZ[*row]);
    const float push[3] = {smallPush, medPush, bigPush};
    pushBody(scoreCounter.get(), glm::vec3(0.0f, push[*row], 0.0f));
    cycle().finish(*arriving);
}

void StrongmanPole::FixedUpdate() {
    const plunger::Step step = cycle().step(game().time().fixedDeltaTime());
    if (step.throwBack) {
        playOnce(source.get(), wrongSize);
        pushBody(weight.get(), glm::vec3(kThrowBackForce[0], kThrowBackForce[1], kThrowBackForce[2]));
        plunger::moveLocalZ(game(), button, plunger::kButtonRestZ);
    }
    // Not a single event: this repeats in every step at rest, so a lock put on the weight from
    // elsewhere is lifted again in the next step.
    if (step.idle) {
        cycle().enableVolume();
        freeToResize(scaleObjectOf(weight));
    }
}

// ---- the guillotine ----

void Guillotine::describe(TypeBuilder<Guillotine>& t) {
    t.state("pumpkin", &Guillotine::pumpkin, "the last object named \"Jack 'O Lantern\" that arrived on the button")
        .field("midpoint", &Guillotine::midpoint, "where the pumpkin is put when it lands on the button")
        .field("button", &Guillotine::button, "the button that sinks: local Z 0.1, 0 or -0.2 by the pumpkin's size, 0.2 at rest")
        .field("blade", &Guillotine::blade, "the blade: local Z 4.69, 3.5 or 2 by the pumpkin's size, 5.5 at rest")
        .field("bladeCollider", &Guillotine::bladeCollider, "the blade's cutting collider (named \"Blade\"), on only during a big press")
        .field("guillotine", &Guillotine::guillotine, "the scalable guillotine, locked during a press")
        .state("activated", &Guillotine::activated, "a press is under way; blocks further presses")
        .state("bouncingBack", &Guillotine::bouncingBack, "the throw-back of the current press is still to come")
        .state("timer", &Guillotine::timer, "the press countdown: 1.5 s, the throw-back at 0.5, re-armed at 0")
        .state("source", &Guillotine::source, "the own audio source, looked up before the first frame")
        .field("buttonPress", &Guillotine::buttonPress, "played at a press, at 0.3, 0.5 or 0.7 by the pumpkin's size")
        .field("wrongSize", &Guillotine::wrongSize, "played at the throw-back")
        .field("swoosh", &Guillotine::swoosh, "played as the blade comes down");
}
TS_COMPONENT(Guillotine)

void Guillotine::Start() { source = ownSource(gameObject()); }

void Guillotine::OnTriggerEnter(Collider& other) {
    GameObject* arriving = arrivingObject(other);
    if (!arriving || arriving->name() != kPumpkinName) return;
    // Every pumpkin that arrives is the one the guillotine answers from now on, pressed or not.
    pumpkin = arriving->ref();
    if (!cycle().armed()) return;
    const std::optional<int> row = plunger::rowOf(arriving);
    if (!row) return;
    if (ScaleObject* g = scaleObjectOf(guillotine)) {
        g->cantScaleSet();
        g->CantSelectSet();
    }
    playOnce(source.get(), swoosh);
    cycle().begin(source.get(), buttonPress, *row, *arriving, positionOf(midpoint, arriving->transform().position()));
    // Only a big pumpkin gets the cutting collider; for the others the blade comes down without
    // it. The throw-back switches it off again, about 1 s later.
    if (*row == 2) setActive(bladeCollider, true);
    plunger::moveLocalZ(game(), blade, kBladeZ[*row]);
    plunger::moveLocalZ(game(), button, plunger::kButtonZ[*row]);
    cycle().finish(*arriving);
}

void Guillotine::FixedUpdate() {
    const plunger::Step step = cycle().step(game().time().fixedDeltaTime());
    GameObject* p = pumpkin.get();
    const std::optional<int> level = levelOf(p);
    // The level is read afresh, not kept from the press. For a pumpkin without a level this is
    // false, so like a big one it is neither thrown back nor unlocked.
    const bool notBig = level && *level != 2;
    if (step.throwBack) {
        setActive(bladeCollider, false);
        playOnce(source.get(), wrongSize);
        // A big pumpkin stays where the blade cut it.
        if (notBig) pushBody(p, glm::vec3(kThrowBackForce[0], kThrowBackForce[1], kThrowBackForce[2]));
        plunger::moveLocalZ(game(), blade, kBladeRestZ);
        plunger::moveLocalZ(game(), button, plunger::kButtonRestZ);
    }
    // Until a first pumpkin has arrived, nothing is released here.
    if (step.idle && p) {
        freeToResize(scaleObjectOf(guillotine));
        cycle().enableVolume();
        // A big pumpkin keeps the locks from finish; once cut, it is removed by its SlicedPumpkin.
        if (notBig) freeToResize(scaleObjectOf(p));
    }
}

// ---- the pumpkin the blade cuts ----

void SlicedPumpkin::describe(TypeBuilder<SlicedPumpkin>& t) {
    t.field("slicedPumpkin", &SlicedPumpkin::slicedPumpkin, "the cut model, inactive at first")
        .field("normalPumpkin", &SlicedPumpkin::normalPumpkin, "the whole model")
        .field("half1", &SlicedPumpkin::half1, "a half of the cut model; shrinks away over 4 s")
        .field("half2", &SlicedPumpkin::half2, "the other half")
        .field("pumpkinPillar", &SlicedPumpkin::pumpkinPillar, "the pillar that jumps out (a rigid body), inactive at first")
        .field("spawnSound", &SlicedPumpkin::spawnSound, "played when the pillar jumps out")
        .state("source", &SlicedPumpkin::source, "the own audio source, looked up before the first frame")
        .field("hasPillar", &SlicedPumpkin::hasPillar, "whether a pillar jumps out of the cut pumpkin")
        .state("timer", &SlicedPumpkin::timer, "countdown from the cut: 5 s")
        .state("activated", &SlicedPumpkin::activated, "the pumpkin has been destroyed")
        .state("pillarJump", &SlicedPumpkin::pillarJump, "the cut model shows")
        .state("sliced", &SlicedPumpkin::sliced, "the blade has touched it");
}
TS_COMPONENT(SlicedPumpkin)

void SlicedPumpkin::Start() { source = ownSource(gameObject()); }

void SlicedPumpkin::OnTriggerEnter(Collider& other) {
    // A second touch must not set the timer again, or the countdown would start over while the cut
    // is already under way.
    if (sliced || collidingObject(other).name() != kBladeName) return;
    timer = kSeconds;
    sliced = true;
}

void SlicedPumpkin::FixedUpdate() {
    // Runs down without a cut as well, so both tests below need sliced: an untouched pumpkin would
    // otherwise pass them once its timer is below zero.
    if (timer >= 0.0f) timer -= game().time().fixedDeltaTime();
    // kCutShowsAt is both the time left when the cut model appears and the length of the
    // shrinking. With 5 s in all and 4 s of shrinking, the model shows 1 s after the touch, and
    // the halves reach scale 0.01 about when the pumpkin is destroyed.
    if (timer <= kCutShowsAt && sliced && !pillarJump) {
        setActive(slicedPumpkin, true);
        setActive(normalPumpkin, false);
        for (const Ref<GameObject>& half : {half1, half2})
            if (GameObject* h = half.get()) tweensOf(game()).scale(h->transform(), 0.01f, kCutShowsAt);
        if (hasPillar) {
            if (GameObject* pillar = pumpkinPillar.get()) {
                pillar->setActive(true);
                playOnce(source.get(), spawnSound);
                popToScale(game(), pillar->transform(), glm::vec3(0.4f), 0.5f);
                pushBody(pillar, glm::vec3(0.0f, kPillarForce, 0.0f));
            }
        }
        // Set with or without a pillar, as it keeps this block from running again in the next
        // step.
        pillarJump = true;
    }
    if (timer <= 0.0f && !activated && sliced) {
        world().destroy(gameObject());
        activated = true;
    }
}

}  // namespace ts
