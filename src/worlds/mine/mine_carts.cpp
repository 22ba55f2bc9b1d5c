/*
 * Drives the moving pieces of the mine. A coaster cart looks up its spawner by name in Start,
 * slides in FixedUpdate and is ended by a trigger or by the ground: it either lands and stays or
 * is given back, and giving back is what asks the spawner for a successor. The sand cart, the
 * rocks and the lamp react to the size of scalable objects, where 2 is big. The sand cart and the
 * rocks latch an activated flag so that their event happens once, while the lamp follows its size
 * on every frame.
 */
#include "worlds/mine/mine_carts.h"

#include "blocks/ball_spawner.h"
#include "blocks/block_helpers.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/light.h"
#include "engine/render/particle_system.h"
#include "engine/tween/tween_system.h"
#include "interaction/scale_object.h"

namespace ts::mine {

using namespace blocks;

// ---- the coaster cart ----

void CoasterCart::describe(TypeBuilder<CoasterCart>& t) {
    t.state("spawnPoint", &CoasterCart::spawnPoint, "not used")
        .field("spawnSound", &CoasterCart::spawnSound, "played at 0.7 when the cart arrives")
        .field("cartSound", &CoasterCart::cartSound, "the rolling sound, played at 0.2 when the cart arrives")
        .field("correctSound", &CoasterCart::correctSound, "played at 0.7 when the cart lands")
        .field("bars", &CoasterCart::bars, "the safety bar, turned to (-0.3, 0, 0) over 0.3 s when the cart lands")
        .field("fakePillar", &CoasterCart::fakePillar, "shown until a cart lands")
        .field("cartPillar", &CoasterCart::cartPillar, "inactive until a cart lands; then it grows to 0.15")
        .state("source", &CoasterCart::source, "the own audio source")
        .state("spawner", &CoasterCart::spawner, "the BallSpawner of the object named \"CartSpawnPoint\"")
        .state("spawnerObject", &CoasterCart::spawnerObject, "the object named \"CartSpawnPoint\"")
        .field("cart", &CoasterCart::cart, "not used")
        .field("speed", &CoasterCart::speed, "units per second along the cart's own down axis")
        .state("spawned", &CoasterCart::spawned, "this cart has asked for the next one")
        .state("landed", &CoasterCart::landed, "this cart has landed");
    t.op("SetLanded", &CoasterCart::SetLanded);
}
TS_COMPONENT(CoasterCart)

void CoasterCart::Start() {
    // Without a spawn point, or without a BallSpawner on it, the references stay empty; the cart
    // still runs, but giveBack then has nobody to ask.
    GameObject* point = world().find(kSpawnPointName);
    spawnerObject = point ? point->ref() : Ref<GameObject>();
    BallSpawner* s = point ? point->getComponent<BallSpawner>() : nullptr;
    spawner = s ? s->refAs<BallSpawner>() : Ref<BallSpawner>();
    popToScale(game(), transform(), glm::vec3(kArriveScale), kArriveSeconds);
    source = ownSource(gameObject());
    playOnce(source.get(), spawnSound);
    playOnce(source.get(), cartSound, kRollVolume);
}

void CoasterCart::FixedUpdate() {
    if (landed) return;
    // The position is written directly, one fixed step at a time: with speed 2 and a step of 0.02
    // s the cart advances 0.04 units. The axis is read anew on each step, so a cart that is turned
    // slides in its new direction.
    const glm::vec3 down = -transform().up();
    transform().setPosition(transform().position() + down * speed * game().time().fixedDeltaTime());
}

// Each cart asks for its successor at most once, whatever gives it back first.
void CoasterCart::giveBack() {
    if (spawned) return;
    if (BallSpawner* s = spawner.get()) s->SetSpawned();
    spawned = true;
}

void CoasterCart::shrinkAway() { tweensOf(game()).scale(transform(), 0.01f, kShrinkSeconds); }

void CoasterCart::OnTriggerEnter(Collider& other) {
    GameObject& touching = collidingObject(other);
    // A landed cart that touches the reset point still asks for a successor and fades its sound,
    // but keeps its size.
    if (touching.name() == kResetName) {
        giveBack();
        if (!landed) shrinkAway();
        if (AudioSource* s = source.get()) tweensOf(game()).fade(*s, 0.0f, kFadeSeconds);
        return;
    }
    if (touching.name() != kLandName || landed) return;
    landed = true;
    // The arrival pop or a shrink may still be running on this transform and would go on changing
    // the cart's scale after the landing.
    stopTweens(game(), transform());
    if (AudioSource* s = source.get()) {
        // The fade goes first: one left over from a reset point would keep lowering the volume of
        // the source that is about to play correctSound.
        tweensOf(game()).kill(*s);
        s->stop();
    }
    playOnce(source.get(), correctSound);
    transform().setPosition(touching.transform().position());
    if (Rigidbody* body = getComponent<Rigidbody>()) body->isKinematic = true;
    if (GameObject* b = bars.get()) tweensOf(game()).rotateLocal(b->transform(), glm::vec3(-0.3f, 0.0f, 0.0f), kShrinkSeconds);
    setActive(fakePillar, false);
    if (GameObject* p = cartPillar.get()) {
        p->setActive(true);
        tweensOf(game()).scale(p->transform(), kPillarScale, kShrinkSeconds);
    }
}

void CoasterCart::OnCollisionEnter(const Collision& collision) {
    const GameObject* other = collision.gameObject.get();
    if (landed || !other || other->layer() != kGroundLayer) return;
    shrinkAway();
    giveBack();
    if (AudioSource* s = source.get()) tweensOf(game()).fade(*s, 0.0f, kFadeSeconds);
    // The delay equals the length of the shrink, so the cart is removed as the shrink ends.
    world().destroy(gameObject(), kShrinkSeconds);
}

// ---- the sand cart ----

void SpillingDirt::describe(TypeBuilder<SpillingDirt>& t) {
    t.field("insideSand", &SpillingDirt::insideSand, "the sand inside the cart; shrinks away at the impact")
        .field("outsideSand", &SpillingDirt::outsideSand, "the heap of spilled sand, inactive at first; grows to 0.8 at the impact")
        .field("tippingSpace", &SpillingDirt::tippingSpace, "the zone in which the cart can tip")
        .field("timerValue", &SpillingDirt::timerValue, "seconds from tipping to the impact; the sand pours 0.3 s before it")
        .field("freezeX", &SpillingDirt::freezeX, "the position axis that stays frozen while the cart tips: X if set, Z otherwise")
        .field("cart1", &SpillingDirt::cart1, "one of the two other scalable carts that must be big")
        .field("cart2", &SpillingDirt::cart2, "the other")
        .field("fallingSand", &SpillingDirt::fallingSand, "sand pouring out")
        .state("activated", &SpillingDirt::activated, "tipping has started")
        .state("done1", &SpillingDirt::done1, "the sand has poured")
        .state("done2", &SpillingDirt::done2, "the impact is done")
        .field("source", &SpillingDirt::source, "where the sounds play")
        .field("minecartHit", &SpillingDirt::minecartHit, "the impact sound")
        .field("dirtSound", &SpillingDirt::dirtSound, "the pouring sound")
        .state("timer", &SpillingDirt::timer, "countdown from tipping");
}
TS_COMPONENT(SpillingDirt)

void SpillingDirt::OnTriggerStay(Collider& other) {
    // Tested for as long as the contact lasts, so a cart that reaches size 2 inside the zone tips
    // too.
    if (activated || &collidingObject(other) != tippingSpace.get()) return;
    ScaleObject* own = scaleObjectOf(&gameObject());
    // levelOf gives an optional, and an empty one also differs from 2, so another cart without a
    // level keeps this one from tipping.
    if (!own || own->GetSize() != 2 || levelOf(cart1) != 2 || levelOf(cart2) != 2) return;
    timer = timerValue;
    own->cantScaleSet();
    own->CantSelectSet();
    // The assignment replaces the whole set of constraints: the one named axis stays frozen and
    // other locks, including those on rotation, are lifted, which is what lets the cart tip.
    if (Rigidbody* body = getComponent<Rigidbody>())
        body->constraints = freezeX ? RigidbodyConstraints::FreezePositionX : RigidbodyConstraints::FreezePositionZ;
    activated = true;
}

void SpillingDirt::Update() {
    if (timer >= 0.0f) timer -= game().time().deltaTime();
    // With timerValue 0.8 the sand pours about 0.5 s after tipping and the impact follows at 0.8
    // s. The timer is at or below zero before tipping, so both tests need activated as well; after
    // a long frame both steps can run in one call, the pouring first.
    if (timer <= kPourAt && activated && !done1) {
        playOnce(source.get(), dirtSound);
        if (ParticleSystem* sand = fallingSand.get()) sand->Play();
        done1 = true;
    }
    if (timer <= 0.0f && activated && !done2) {
        playOnce(source.get(), minecartHit);
        if (GameObject* in = insideSand.get()) tweensOf(game()).scale(in->transform(), 0.01f, kSandSeconds);
        if (GameObject* heap = outsideSand.get()) {
            heap->setActive(true);
            tweensOf(game()).scale(heap->transform(), kHeapScale, kSandSeconds);
        }
        done2 = true;
    }
}

// ---- the rocks the horn shakes loose ----

void FallingRocks::describe(TypeBuilder<FallingRocks>& t) {
    t.field("horn", &FallingRocks::horn, "the scalable horn; the rocks come loose when it is big")
        .state("body", &FallingRocks::body, "the own rigid body, kinematic and frozen until then")
        .state("activated", &FallingRocks::activated, "the rocks have come loose; they stay loose");
}
TS_COMPONENT(FallingRocks)

void FallingRocks::Start() {
    Rigidbody* own = getComponent<Rigidbody>();
    body = own ? own->refAs<Rigidbody>() : Ref<Rigidbody>();
}

void FallingRocks::Update() {
    if (activated || levelOf(horn) != 2) return;
    if (Rigidbody* b = body.get()) {
        // The constraints and the kinematic flag both hold the rocks, so both must go; the body is
        // then woken because a sleeping one is not simulated until something disturbs it.
        b->constraints = RigidbodyConstraints::None;
        b->isKinematic = false;
        b->wakeUp();
    }
    // Set even without a body, which ends the polling; a horn made smaller later changes nothing.
    activated = true;
}

// ---- the lamp ----

void MineLamp::describe(TypeBuilder<MineLamp>& t) {
    t.field("lamp", &MineLamp::lamp, "the scalable lamp")
        .state("light", &MineLamp::light, "the own light (a point light)")
        .field("small", &MineLamp::small, "the light's range while the lamp is small")
        .field("med", &MineLamp::med, "the light's range while the lamp is normal")
        .field("big", &MineLamp::big, "the light's range while the lamp is big");
}
TS_COMPONENT(MineLamp)

void MineLamp::Start() {
    Light* own = getComponent<Light>();
    light = own ? own->refAs<Light>() : Ref<Light>();
}

void MineLamp::Update() {
    Light* l = light.get();
    const std::optional<int> level = levelOf(lamp);
    // The range check guards the array index below; with no light or no valid level the range
    // stays as it was.
    if (!l || !level || *level < 0 || *level > 2) return;
    const float range[3] = {small, med, big};
    l->range = range[*level];
}

}  // namespace ts::mine
