/*
 * Works a detonator that a weight presses, and the socket where its charge must be seated.
 * DynamiteTrigger passes the press and its timing to a shared plunger cycle, moves the handle by
 * the weight's size, and on a big press asks DynamitePoint whether the charge is in place. If so,
 * the blast runs once, within the same trigger call. FixedUpdate then advances the cycle, throws
 * the weight off, raises the handle and finally unlocks everything.
 */
#include "worlds/mine/dynamite.h"

#include "blocks/block_helpers.h"
#include "blocks/weighted_plunger.h"
#include "core/accessibility.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "engine/tween/tween_system.h"
#include "interaction/scale_object.h"

namespace ts::mine {

using namespace blocks;

namespace {

// The force constants are plain float arrays in the header, so they are turned into vectors at the
// point of use.
glm::vec3 vec(const float (&v)[3]) { return {v[0], v[1], v[2]}; }

}  // namespace

// ---- the detonator ----

void DynamiteTrigger::describe(TypeBuilder<DynamiteTrigger>& t) {
    t.field("weight", &DynamiteTrigger::weight, "the scalable weight that presses the handle (has a rigid body)")
        .field("handle", &DynamiteTrigger::handle, "the handle that is pushed down and comes back up")
        .field("dynamiteTrigger", &DynamiteTrigger::dynamiteTrigger, "the scalable detonator box, locked during a press")
        .field("dynamitePoint", &DynamiteTrigger::dynamitePoint, "the object carrying the DynamitePoint socket")
        .field("dynamite", &DynamiteTrigger::dynamite, "the charge, destroyed by the blast")
        .field("cam", &DynamiteTrigger::cam, "the camera that shakes at the blast")
        .field("rocks", &DynamiteTrigger::rocks, "rock bodies, kinematic and frozen until the blast frees and pushes them by (0, 15000, 7000)")
        .field("pillar", &DynamiteTrigger::pillar, "inactive until the blast; pops up to 0.4")
        .field("normal", &DynamiteTrigger::normal, "the handle's resting local Z")
        .field("smallPush", &DynamiteTrigger::smallPush, "the handle's pressed local Z for a small weight")
        .field("medPush", &DynamiteTrigger::medPush, "the handle's pressed local Z for a normal weight")
        .field("bigPush", &DynamiteTrigger::bigPush, "the handle's pressed local Z for a big weight")
        .state("activated", &DynamiteTrigger::activated, "a press is under way; blocks further presses")
        .state("bouncingBack", &DynamiteTrigger::bouncingBack, "the throw-back of the current press is still to come")
        .state("exploded", &DynamiteTrigger::exploded, "the charge has gone off")
        .state("timer", &DynamiteTrigger::timer, "the press countdown: 1.5 s, the throw-back at 0.5, re-armed at 0")
        .state("source", &DynamiteTrigger::source, "the own audio source, looked up before the first frame")
        .field("buttonPress", &DynamiteTrigger::buttonPress, "played at a press, at 0.3, 0.5 or 0.7 by the weight's size")
        .field("wrongSize", &DynamiteTrigger::wrongSize, "played at the throw-back, after every press")
        .field("explosionSound", &DynamiteTrigger::explosionSound, "played at the blast")
        .field("rubbleSound", &DynamiteTrigger::rubbleSound, "played at the blast, after the explosion")
        .field("explosion", &DynamiteTrigger::explosion, "the blast's particle effect");
}
TS_COMPONENT(DynamiteTrigger)

plunger::PlungerCycle DynamiteTrigger::cycle() { return {*this, activated, bouncingBack, timer}; }

void DynamiteTrigger::Start() { source = ownSource(gameObject()); }

// Handles one press from lock to blast. Anything but the set weight is ignored, and so is a weight
// that lands before the cycle is armed again.
void DynamiteTrigger::OnTriggerEnter(Collider& other) {
    GameObject* arriving = arrivingObject(other);
    if (!cycle().armed() || !arriving || arriving != weight.get()) return;
    const std::optional<int> row = plunger::rowOf(arriving);
    // Leaving here, before anything is locked, means a weight without a usable size changes
    // nothing.
    if (!row) return;
    // The box must keep its size and stay unselected while the handle is moving. FixedUpdate
    // releases it once the cycle is idle.
    if (ScaleObject* box = scaleObjectOf(dynamiteTrigger)) {
        box->cantScaleSet();
        box->CantSelectSet();
    }
    cycle().begin(source.get(), buttonPress, *row, *arriving, transform().position());
    // The row doubles as the index: 0 takes smallPush, 1 medPush and 2 bigPush. A big weight
    // therefore moves the handle to bigPush, and only that row can go on to the blast.
    const float handleZ[3] = {smallPush, medPush, bigPush};
    plunger::moveLocalZ(game(), handle, handleZ[*row]);
    cycle().finish(*arriving);
    // A smaller press, or one after the blast, still runs the full plunger cycle but ends here.
    if (*row != 2 || exploded) return;
    const GameObject* socketObject = dynamitePoint.get();
    const DynamitePoint* socket = socketObject ? socketObject->getComponent<DynamitePoint>() : nullptr;
    // The socket is asked only at the moment of the press. Seating the charge while the weight is
    // already down sets nothing off; another big press is needed.
    if (socket && socket->IsActivated()) blast();
}

// Each effect checks its own reference, so a missing piece leaves out only its own part and
// exploded is still set at the end.
void DynamiteTrigger::blast() {
    if (GameObject* charge = dynamite.get()) world().destroy(*charge);
    playOnce(source.get(), explosionSound);
    playOnce(source.get(), rubbleSound);
    if (ParticleSystem* effect = explosion.get()) effect->Play();
    for (const Ref<GameObject>& rock : rocks) {
        GameObject* r = rock.get();
        Rigidbody* body = r ? r->getComponent<Rigidbody>() : nullptr;
        if (!body) continue;
        // The rocks must be released before the push, because a kinematic or fully frozen body
        // would not move. ForceMode::Force takes mass into account, so a lighter rock flies off
        // faster than a heavy one.
        body->isKinematic = false;
        body->constraints = RigidbodyConstraints::None;
        body->addForce(vec(kBlastForce), ForceMode::Force);
    }
    if (GameObject* p = pillar.get()) {
        p->setActive(true);
        popToScale(game(), p->transform(), glm::vec3(kPillarScale), kPillarSeconds);
    }
    // The shake is skipped for a player who asked for reduced motion; the rest of the blast is
    // unchanged.
    if (GameObject* c = cam.get(); c && !reducedMotion(game()))
        tweensOf(game()).shakePosition(c->transform(), kShakeSeconds, 1.0f, 10.0f, 90.0f, false, true);
    exploded = true;
}

// Advances the press in fixed time steps and acts on what the cycle reports: the throw-back sends
// the weight up and along positive Z while the handle returns to its resting Z, and idle steps
// undo the locks.
void DynamiteTrigger::FixedUpdate() {
    const plunger::Step step = cycle().step(game().time().fixedDeltaTime());
    if (step.throwBack) {
        playOnce(source.get(), wrongSize);
        if (GameObject* w = weight.get())
            if (Rigidbody* body = w->getComponent<Rigidbody>()) body->addForce(vec(kThrowBackForce), ForceMode::Force);
        plunger::moveLocalZ(game(), handle, normal);
    }
    if (step.idle) {
        // Every idle step, so that the weight and the detonator are free whatever else locked them.
        cycle().enableVolume();
        for (ScaleObject* s : {scaleObjectOf(weight), scaleObjectOf(dynamiteTrigger)}) {
            // Either object may be unset or have no ScaleObject; the other is still unlocked.
            if (!s) continue;
            s->canScaleSet();
            s->CanSelect();
        }
    }
}

// ---- the charge's socket ----

void DynamitePoint::describe(TypeBuilder<DynamitePoint>& t) {
    t.field("dynamite", &DynamitePoint::dynamite, "the scalable charge; held in the socket at any size, seated once big")
        .field("targetIcon", &DynamitePoint::targetIcon, "the marker of where the charge belongs; hidden once it is seated")
        .state("source", &DynamitePoint::source, "the own audio source, looked up before the first frame")
        .field("correctSound", &DynamitePoint::correctSound, "played when the charge is seated")
        .state("activated", &DynamitePoint::activated, "the charge is seated");
}
TS_COMPONENT(DynamitePoint)

void DynamitePoint::Start() { source = ownSource(gameObject()); }

// Runs for as long as the charge overlaps the socket, and works in two stages. A normal-sized
// charge that is let go is held in place but not seated; once it is made big there, the next call
// seats it.
void DynamitePoint::OnTriggerStay(Collider& other) {
    GameObject* arriving = arrivingObject(other);
    GameObject* charge = dynamite.get();
    if (!arriving || arriving != charge) return;
    ScaleObject* scale = scaleObjectOf(charge);
    // A charge in the player's grip is left alone, so one that is not yet seated can be lifted out
    // again.
    if (scale && scale->isPickedUp()) return;
    // Comes before the size check on purpose of order: the charge is centred again on each call,
    // even while it is too small or already seated.
    charge->transform().setPosition(transform().position());
    if (activated || !scale || scale->GetSize() != 2) return;
    playOnce(source.get(), correctSound);
    // Once seated, the charge can no longer be selected, picked up or resized, and nothing in this
    // class undoes that. The blast destroys it.
    scale->CantSelectSet();
    scale->CanNotPickUpSet();
    scale->cantScaleSet();
    if (Rigidbody* body = charge->getComponent<Rigidbody>()) {
        body->isKinematic = true;
        body->constraints = RigidbodyConstraints::FreezeAll;
    }
    setActive(targetIcon, false);
    // DynamiteTrigger reads this through IsActivated, so it is set only after the charge has been
    // fixed in place.
    activated = true;
}

}  // namespace ts::mine
