/*
 * Runs the puzzles of a winter level, which largely turn on the size of scalable objects: 0 is
 * small, 1 normal, 2 big. Sizes are polled in Update or FixedUpdate, contacts arrive through
 * trigger callbacks, and flags such as activated or eaten keep one-time steps from repeating. The
 * ice pick links two classes: the second strike of a big Hammer frees it and calls SetCanPull on
 * its Northpole, which from then on lets a big magnet draw it. Visible changes run as tweens, and
 * the shakes are left out when reducedMotion holds.
 */
#include "worlds/northpole/northpole_puzzles.h"

#include "blocks/block_helpers.h"
#include "core/accessibility.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "engine/tween/tween_system.h"
#include "interaction/pick_up_controls.h"
#include "interaction/scale_object.h"

namespace ts::northpole {

using namespace blocks;

namespace {

bool isShown(const Ref<GameObject>& form) {
    const GameObject* f = form.get();
    // Looks at the whole parent chain, so a form under a hidden parent does not count as shown;
    // neither does an empty reference.
    return f && f->activeInHierarchy();
}

Rigidbody* bodyOf(const Ref<GameObject>& object) {
    GameObject* o = object.get();
    return o ? o->getComponent<Rigidbody>() : nullptr;
}

// Lets the body fall and turn freely.
void release(Rigidbody* body) {
    if (!body) return;
    body->isKinematic = false;
    body->constraints = RigidbodyConstraints::None;
}

void play(ParticleSystem* effect) {
    if (effect) effect->Play();
}

// Where loose objects of the turning world live; what the player puts down goes there too.
Transform* looseObjects(World& world) {
    GameObject* objects = world.find("Objects");
    return objects ? &objects->transform() : nullptr;
}

}  // namespace

// ---- snowballs ----

void Snowman::describe(TypeBuilder<Snowman>& t) {
    t.field("errorSound", &Snowman::errorSound, "not used")
        .field("snowmanBig", &Snowman::snowmanBig, "template of the finished snowman spawned on a big base")
        .field("snowmanMed", &Snowman::snowmanMed, "template of the finished snowman spawned on a normal base")
        .field("snowmanSmall", &Snowman::snowmanSmall, "not used")
        .field("firstForm", &Snowman::firstForm, "the child shown while the ball is a single ball; carries its collider")
        .field("secondForm", &Snowman::secondForm, "the child shown once a second ball sits on it; carries its collider")
        .field("snowballHit", &Snowman::snowballHit, "played when a ball stacks or a snowman is finished")
        .state("ball1", &Snowman::ball1, "a second ball has been stacked")
        .state("complete", &Snowman::complete, "the snowman has been finished")
        .state("source", &Snowman::source, "the own audio source, looked up before the first frame");
    t.op("GetFirstForm", &Snowman::GetFirstForm).op("GetSecondForm", &Snowman::GetSecondForm);
}
TS_COMPONENT(Snowman)

void Snowman::Start() { source = ownSource(gameObject()); }

// The other ball's collider sits on one of its forms, so the ball itself is two levels above it.
void Snowman::OnTriggerStay(Collider& other) {
    if (complete) return;  // the ball is gone at the end of this frame
    GameObject& colliding = collidingObject(other);
    Transform* form = colliding.transform().parent();
    Transform* root = form ? form->parent() : nullptr;
    if (!root) {
        game().log().info("没找到父物体");
        return;
    }
    GameObject& o = root->gameObject();
    if (!o.compareTag("Snowball")) return;
    const ScaleObject* theirs = scaleObjectOf(&o);
    const Snowman* them = o.getComponent<Snowman>();
    const ScaleObject* mine = scaleObjectOf(&gameObject());
    if (!theirs || !them || !mine) {
        game().log().info("没找到父物体");
        return;
    }
    // Only the larger ball of a touching pair acts, since no test below matches when own is equal
    // to or less than their. Example: a single 1 touches a single 2, and the 2 stacks it; a 0 then
    // touches that stack, and the 2 finishes with snowmanBig. A 1 that already carries a 0
    // finishes a 2 in one step.
    const int their = theirs->GetSize(), own = mine->GetSize();
    const bool theirStack = isShown(them->secondForm), ownStack = isShown(secondForm);
    if (their == 1 && theirStack && own == 2) return finish(colliding, snowmanBig);
    if (their == 0 && theirStack && own == 1) return finish(colliding, snowmanMed);
    if (their == 0 && ownStack && own == 2) return finish(colliding, snowmanBig);
    if (their == 0 && ownStack && own == 1) return finish(colliding, snowmanMed);
    // Stacking needs two single balls of neighbouring sizes, 0 on 1 or 1 on 2; a single 0 on a
    // single 2 does nothing.
    if (!ball1 && isShown(them->firstForm) && isShown(firstForm)) {
        if ((their == 1 && own == 2) || (their == 0 && own == 1)) stack(colliding);
    }
}

// Puts the finished snowman in the place of this ball, with its position, rotation and parent.
// Destruction waits until the end of the frame, so complete has to be set to keep further contacts
// in the same frame from finishing it twice. An empty template still uses up the ball.
void Snowman::finish(GameObject& colliding, const Ref<GameObject>& snowman) {
    world().destroy(colliding);
    playOnce(source.get(), snowballHit);
    if (const GameObject* t = snowman.get()) {
        GameObject& copy = world().instantiate(*t, transform().position(), transform().rotation(),
                                               transform().parent());
        if (!reducedMotion(game()))
            tweensOf(game()).shakeRotation(copy.transform(), 0.3f, glm::vec3(0, 10, 0), 10.0f, 90.0f, true);
    }
    world().destroy(gameObject());
    complete = true;
}

void Snowman::stack(GameObject& colliding) {
    // The forms carry the colliders, so the swap also changes the shape that later balls touch,
    // and it makes secondForm shown, which OnTriggerStay reads as a stack.
    setActive(firstForm, false);
    setActive(secondForm, true);
    world().destroy(colliding);
    playOnce(source.get(), snowballHit);
    ball1 = true;
}

// ---- the snowman's hat ----

void MeltingSnowman::describe(TypeBuilder<MeltingSnowman>& t) {
    t.state("sun", &MeltingSnowman::sun, "the object tagged \"Sun\", looked up before the first frame")
        .field("hat", &MeltingSnowman::hat, "the hat, a scalable child of the snowman with its collider off and a kinematic body")
        .state("source", &MeltingSnowman::source, "the own audio source, looked up before the first frame")
        .field("meltingSound", &MeltingSnowman::meltingSound, "played when the snowman melts")
        .state("activated", &MeltingSnowman::activated, "the hat has fallen");
}
TS_COMPONENT(MeltingSnowman)

void MeltingSnowman::Start() {
    sun = findSun(world());
    source = ownSource(gameObject());
}

void MeltingSnowman::FixedUpdate() {
    const std::optional<int> season = levelOf(sun);
    // No sun, or a sun at size 0, leaves the snowman standing; another size melts it.
    if (activated || !season || *season == 0) return;
    game().log().info("Hat Activasion");
    if (GameObject* h = hat.get()) {
        // The hat leaves the snowman first, or it would shrink along with its parent in the tween
        // below.
        h->transform().setParent(looseObjects(world()), true);
        for (Collider* c : h->getComponentsInChildren<Collider>(true)) c->setEnabled(true);
        if (auto* body = h->getComponent<Rigidbody>()) body->isKinematic = false;
        if (ScaleObject* s = scaleObjectOf(h)) {
            s->canScaleSet();
            s->SetObjectSize(1.0f);
            s->size = 0;
        }
    }
    tweensOf(game()).scale(transform(), glm::vec3(0.01f), 1.0f);
    if (ScaleObject* own = scaleObjectOf(&gameObject())) {
        own->CantSelectSet();
        own->cantScaleSet();
    }
    playOnce(source.get(), meltingSound);
    activated = true;
}

// ---- clouds before the sun ----

void CloudsDriftWind::describe(TypeBuilder<CloudsDriftWind>& t) {
    t.state("sun", &CloudsDriftWind::sun, "the object tagged \"Sun\", looked up when the clouds wake")
        .field("particles", &CloudsDriftWind::particles, "not used")
        .field("completeCounter", &CloudsDriftWind::completeCounter, "not used")
        .state("activated", &CloudsDriftWind::activated, "the clouds have been made big");
}
TS_COMPONENT(CloudsDriftWind)

void CloudsDriftWind::Awake() { sun = findSun(world()); }

void CloudsDriftWind::Update() {
    ScaleObject* own = scaleObjectOf(&gameObject());
    if (own && own->GetSize() == 2) {
        // Reaching size 2 locks the clouds and, through canScaleSet below, opens the sun to
        // scaling, so this is the step that hands the puzzle on to the sun.
        own->cantScaleSet();
        tweensOf(game()).scale(transform(), glm::vec3(0.5f), 3.0f);
        tweensOf(game()).scale(transform(), glm::vec3(0.5f), 5.0f);
        if (ScaleObject* s = scaleObjectOf(sun)) s->canScaleSet();
        activated = true;
    }
    const glm::vec3 s = transform().localScale();
    // The dot product is the squared length of the scale, so the limit 1e-10 stands for a length
    // of 0.00001: a uniform scale of 0.001 gives 0.000003 and stays, while a scale of zero removes
    // the clouds.
    if (glm::dot(s, s) < 1e-10f) world().destroy(gameObject());
}

// ---- the penguin ----

void Penguin::describe(TypeBuilder<Penguin>& t) {
    t.state("respawning", &Penguin::respawning, "the penguin is hidden and comes back")
        .state("spawntimer", &Penguin::spawntimer, "seconds until it comes back")
        .field("startLocation", &Penguin::startLocation, "where the penguin is put back")
        .field("penguin", &Penguin::penguin, "the penguin that is hidden and shown again")
        .field("penguinSound", &Penguin::penguinSound, "played when the penguin is hit")
        .field("respawnSound", &Penguin::respawnSound, "played when it comes back");
    t.op("Reset", &Penguin::Reset);
}
TS_COMPONENT(Penguin)

void Penguin::OnTriggerEnter(Collider&) { Reset(); }

// Shrinks the penguin and starts the countdown that Update finishes. The collider is turned off so
// that no second hit arrives while the penguin is away; a direct call during the wait starts the
// count again from kRespawnSeconds.
void Penguin::Reset() {
    if (auto* own = getComponent<Collider>()) own->setEnabled(false);
    playOnce(getComponent<AudioSource>(), penguinSound, 0.5f);
    if (GameObject* p = penguin.get()) tweensOf(game()).scale(p->transform(), glm::vec3(0.01f), 0.2f);
    spawntimer = kRespawnSeconds;
    respawning = true;
}

void Penguin::Update() {
    if (spawntimer >= 0.0f) spawntimer -= game().time().deltaTime();
    // The timer also stays below zero after a countdown has run out, so respawning decides whether
    // there is anything to bring back.
    if (spawntimer > 0.0f || !respawning) return;
    if (GameObject* p = penguin.get()) {
        // The shrink from Reset, or a slide begun by an ice floe, could still be acting on this
        // transform and would pull against the new position and scale.
        stopTweens(game(), p->transform());
        playOnce(getComponent<AudioSource>(), respawnSound);
        if (GameObject* start = startLocation.get()) p->transform().setPosition(start->transform().position());
        p->transform().setLocalEulerAngles({0, 42, 0});
        popToScale(game(), p->transform(), {0.8f, 0.6f, 0.6f}, 0.2f);
    }
    // Enabled again even when the penguin reference is empty, so the trigger keeps working.
    if (auto* own = getComponent<Collider>()) own->setEnabled(true);
    respawning = false;
}

// ---- the ice floe ----

void IceBlock::describe(TypeBuilder<IceBlock>& t) {
    t.field("penguin", &IceBlock::penguin, "the penguin standing on the floe")
        .field("point", &IceBlock::point, "where a pushed penguin slides to")
        .state("source", &IceBlock::source, "the own audio source, looked up before the first frame")
        .field("slideSound", &IceBlock::slideSound, "played when the penguin slides")
        .state("canPush", &IceBlock::canPush, "the next resize pushes the penguin");
}
TS_COMPONENT(IceBlock)

void IceBlock::Start() { source = ownSource(gameObject()); }

// A penguin that steps on a floe already at rest at size 2 is not pushed by the next resize. On a
// smaller floe, or one still scaling, canPush keeps its value.
void IceBlock::OnTriggerEnter(Collider& other) {
    if (&collidingObject(other) != penguin.get()) return;
    const ScaleObject* own = scaleObjectOf(&gameObject());
    if (own && own->GetSize() == 2 && !own->isScaling()) canPush = false;
}

// The resize may begin long after the penguin arrived, so it is looked for during the contact and
// not on entry. canPush allows one push per visit, and OnTriggerExit arms the next.
void IceBlock::OnTriggerStay(Collider& other) {
    GameObject& p = collidingObject(other);
    if (&p != penguin.get() || !canPush) return;
    const ScaleObject* own = scaleObjectOf(&gameObject());
    if (!own || !own->isScaling()) return;
    playOnce(source.get(), slideSound, 0.3f);
    stopTweens(game(), p.transform());
    if (const GameObject* to = point.get()) {
        // The turn takes 0.2 s and the slide 3 s, so the penguin faces its goal for nearly the
        // whole way. Without a point the sound still plays and the push is spent.
        tweensOf(game()).lookAt(p.transform(), to->transform().position(), 0.2f);
        tweensOf(game()).move(p.transform(), to->transform().position(), 3.0f);
    }
    canPush = false;
}

void IceBlock::OnTriggerExit(Collider& other) {
    if (&collidingObject(other) == penguin.get()) canPush = true;
}

// ---- the fish ----

void FishHeap::describe(TypeBuilder<FishHeap>& t) {
    t.field("hiddenObject", &FishHeap::hiddenObject, "revealed when the fish are eaten")
        .field("penguin", &FishHeap::penguin, "the penguin that eats the fish")
        .field("eatingSound", &FishHeap::eatingSound, "played when the fish are eaten")
        .field("resizeSize", &FishHeap::resizeSize, "the uniform scale the revealed object grows to")
        .state("eaten", &FishHeap::eaten, "the fish have been eaten");
}
TS_COMPONENT(FishHeap)

void FishHeap::OnTriggerEnter(Collider& other) {
    const GameObject* p = penguin.get();
    if (eaten || !p || (&collidingObject(other) != p && arrivingObject(other) != p)) return;
    playOnce(getComponent<AudioSource>(), eatingSound);
    // The heap shrinks to near nothing but is not destroyed here, hence the eaten flag to reject
    // later contacts.
    tweensOf(game()).scale(transform(), glm::vec3(0.001f), 0.5f);
    if (GameObject* h = hiddenObject.get()) {
        h->setActive(true);
        tweensOf(game()).scale(h->transform(), glm::vec3(resizeSize), 0.5f);
    }
    eaten = true;
}

// ---- the ice pick and the magnet ----

void Northpole::describe(TypeBuilder<Northpole>& t) {
    t.field("magnet", &Northpole::magnet, "the magnet, a scalable object; it pulls only while big")
        .field("magnetPoint", &Northpole::magnetPoint, "the point the pick is pulled to")
        .field("forceFactor", &Northpole::forceFactor, "the pull per unit of distance")
        .field("snow", &Northpole::snow, "the snow thrown up when the pick comes out")
        .field("source", &Northpole::source, "the audio source for pullFromSnow")
        .field("pullFromSnow", &Northpole::pullFromSnow, "played when the pick comes out; without it, no snow either")
        .field("activated", &Northpole::activated, "the snow has been thrown up")
        .field("canPull", &Northpole::canPull, "the pick is free to be pulled; set by the hammer's second strike");
    t.op("SetCanPull", &Northpole::SetCanPull);
}
TS_COMPONENT(Northpole)

void Northpole::Update() {
    // Both conditions are tested on each frame, so shrinking the magnet ends the pull, while
    // canPull stays set. An empty level counts as not big.
    if (!canPull || levelOf(magnet) != 2) return;
    if (!activated && pullFromSnow) {
        play(snow.get());
        playOnce(source.get(), pullFromSnow, 0.5f);
        activated = true;
    }
    Rigidbody* body = getComponent<Rigidbody>();
    if (body) {
        if (const GameObject* to = magnetPoint.get()) {
            // The vector's length is the distance, so the force grows the farther away the pick
            // is: with forceFactor 100 and a frame of 0.02 s it is 6 at 3 units and 2 at 1 unit.
            const glm::vec3 pull = to->transform().position() - transform().position();
            body->addForce(forceFactor * pull * game().time().smoothDeltaTime());
        }
        // Repeated on every frame of the pull, so a body made kinematic or constrained again in
        // between is freed anew.
        release(body);
    }
    if (ScaleObject* own = scaleObjectOf(&gameObject())) own->cantSelect = false;
    if (auto* pick = getComponent<PickUpObject>()) pick->activated = false;
}

// ---- the hammer ----

void Hammer::describe(TypeBuilder<Hammer>& t) {
    t.field("icepick", &Hammer::icepick, "the ice pick stuck in the ice block, with a Northpole")
        .field("iceblock", &Hammer::iceblock, "the whole ice block")
        .field("brokenIceblock", &Hammer::brokenIceblock, "the broken ice, hidden at first")
        .field("pillar", &Hammer::pillar, "frozen in the ice: a kinematic body that falls free")
        .field("battery", &Hammer::battery, "frozen in the ice: a kinematic body that falls free")
        .field("iceParticles", &Hammer::iceParticles, "ice thrown up by a strike")
        .field("metalCling", &Hammer::metalCling, "played on every hit of the pick")
        .field("icebreak", &Hammer::icebreak, "played on a strike")
        .state("source", &Hammer::source, "the own audio source, looked up before the first frame")
        .state("one", &Hammer::one, "the first strike is done")
        .state("two", &Hammer::two, "the second strike is done");
}
TS_COMPONENT(Hammer)

void Hammer::Start() { source = ownSource(gameObject()); }

// Counts a contact with the pick only while the hammer is not held, so it has to be let go above
// the pick. The size decides the outcome: 0 and 1 merely ring, at 0.2 and 0.4, and 2 strikes. Two
// strikes do the work; after them the hits of a big hammer have no effect.
void Hammer::OnTriggerEnter(Collider& other) {
    const GameObject* pick = icepick.get();
    if (!pick || (&collidingObject(other) != pick && arrivingObject(other) != pick)) return;
    const ScaleObject* own = scaleObjectOf(&gameObject());
    if (!own || own->isPickedUp()) return;
    switch (own->GetSize()) {
        case 0: playOnce(source.get(), metalCling, 0.2f); break;
        case 1: playOnce(source.get(), metalCling, 0.4f); break;
        case 2:
            if (!one) {
                strike({0, 15000, 10000}, 2.0f);
                one = true;
            } else if (!two) {
                strike({0, 15000, 6000}, 1.0f);
                // The pick, the pillar and the battery come free as the whole block gives way to
                // the broken one; bodyOf and release pass over a missing object or body.
                release(bodyOf(icepick));
                setActive(iceblock, false);
                setActive(brokenIceblock, true);
                release(bodyOf(pillar));
                release(bodyOf(battery));
                // icepick needs no check here because the method returns at the top when it is
                // empty. From now on Northpole::Update reacts to a big magnet.
                if (Northpole* n = icepick->getComponent<Northpole>()) n->SetCanPull(true);
                two = true;
            }
            break;
        default: break;
    }
}

// One blow, shared by both strikes. bounce is a force on the hammer's own body, and pickY is the
// local height the pick moves to, not a distance: the calls with 2 and then 1 leave it one unit
// lower the second time.
void Hammer::strike(const glm::vec3& bounce, float pickY) {
    playOnce(source.get(), metalCling);
    playOnce(source.get(), icebreak);
    play(iceParticles.get());
    if (auto* body = getComponent<Rigidbody>()) body->addForce(bounce);
    if (GameObject* p = icepick.get()) tweensOf(game()).moveLocalY(p->transform(), pickY, 0.2f);
}

// ---- the magnet's hum ----

void MagnetSound::describe(TypeBuilder<MagnetSound>& t) {
    t.field("magnet", &MagnetSound::magnet, "the magnet, a scalable object")
        .field("source", &MagnetSound::source, "the magnet's humming loop");
}
TS_COMPONENT(MagnetSound)

void MagnetSound::Update() {
    const std::optional<int> level = levelOf(magnet);
    AudioSource* s = source.get();
    if (!level || !s) return;
    // Indexed by level: silent at 0, half volume at 1, 0.9 at 2. The test below keeps another
    // level from reading outside the array and starts no fade for it.
    const float volume[3] = {0.0f, 0.5f, 0.9f};
    if (*level >= 0 && *level <= 2) tweensOf(game()).fade(*s, volume[*level], 1.0f);
}

// ---- the lighthouse ----

void Lighthouse::describe(TypeBuilder<Lighthouse>& t) {
    t.field("lightbulb", &Lighthouse::lightbulb, "the lamp, with a mesh renderer")
        .field("ship", &Lighthouse::ship, "the ship that comes once the lamp is lit; inactive at first")
        .field("light", &Lighthouse::light, "the material of the lit lamp")
        .state("activated", &Lighthouse::activated, "the lamp is lit")
        .state("battery", &Lighthouse::battery, "the battery once it is inserted")
        .state("source", &Lighthouse::source, "the own audio source, looked up before the first frame")
        .field("correctSound", &Lighthouse::correctSound, "played when the lamp lights");
}
TS_COMPONENT(Lighthouse)

void Lighthouse::Start() { source = ownSource(gameObject()); }

void Lighthouse::OnTriggerStay(Collider& other) {
    GameObject& b = collidingObject(other);
    // Tested during the contact, so a battery of the wrong size can be brought to size 1 inside
    // the zone and is then accepted.
    if (activated || b.name() != "Battery" || levelOf(&b) != 1) return;
    b.transform().setPosition(transform().position());
    battery = b.ref();
    // An inserted battery stays in place: it is locked against scaling, selecting and picking up,
    // and the kinematic body below keeps gravity off it.
    if (ScaleObject* s = scaleObjectOf(&b)) {
        s->cantScaleSet();
        s->CantSelectSet();
        s->CanNotPickUpSet();
    }
    if (auto* body = b.getComponent<Rigidbody>()) body->isKinematic = true;
    b.setLayer(kHeldLayer);
    if (GameObject* bulb = lightbulb.get()) setMaterial(*bulb, light);
    playOnce(source.get(), correctSound);
    setActive(ship, true);
    activated = true;
}

void Lighthouse::FixedUpdate() {
    // Pinned again on each physics step, so the battery returns to the lamp's position if
    // something moves either of them. The reference is empty until a battery is inserted.
    if (GameObject* b = battery.get()) b->transform().setPosition(transform().position());
}

// ---- the avalanche ----

void Avalanche::describe(TypeBuilder<Avalanche>& t) {
    t.field("horn", &Avalanche::horn, "not used")
        .field("campfire", &Avalanche::campfire, "the campfire, a scalable object; normal or big it melts the snow")
        .field("heightValue", &Avalanche::heightValue, "not used")
        .field("lenghtValue", &Avalanche::lenghtValue, "not used")
        .field("widthValue", &Avalanche::widthValue, "not used")
        .field("melting", &Avalanche::melting, "not used")
        .field("meltingSnow", &Avalanche::meltingSnow, "the steam while the snow melts");
}
TS_COMPONENT(Avalanche)

bool Avalanche::isBurning(const GameObject& colliding) const {
    const std::optional<int> level = levelOf(campfire);
    return &colliding == campfire.get() && level && (*level == 1 || *level == 2);
}

void Avalanche::OnTriggerEnter(Collider& other) {
    if (isBurning(collidingObject(other))) play(meltingSnow.get());
}

void Avalanche::OnTriggerStay(Collider& other) {
    // Checked throughout the contact, so a fire that grows from 0 to 1 while inside the snow
    // starts the melt as well.
    if (isBurning(collidingObject(other))) tweensOf(game()).scale(transform(), glm::vec3(0.01f), kMeltSeconds);
}

void Avalanche::OnTriggerExit(Collider&) {
    // The leaving collider is not examined, so any exit ends the shrink and the steam. If the
    // campfire is still touching, the next stay callback begins the shrink again.
    stopTweens(game(), transform());
    if (ParticleSystem* p = meltingSnow.get()) p->Stop();
}

// ---- the horn and the flag ----

void Horn::describe(TypeBuilder<Horn>& t) {
    t.field("horn", &Horn::horn, "the horn's sound, louder the bigger it is")
        .field("cam", &Horn::cam, "the camera whose position is punched when the big horn sounds")
        .field("needScreenShake", &Horn::needScreenShake, "the big horn shakes the view")
        .field("small", &Horn::small, "the horn last sounded small; the level data may start it set")
        .state("med", &Horn::med, "the horn last sounded normal")
        .state("big", &Horn::big, "the horn last sounded big")
        .state("shakeTimer", &Horn::shakeTimer, "seconds before the view may shake again");
}
TS_COMPONENT(Horn)

void Horn::sound(float volume) {
    if (auto* s = getComponent<AudioSource>()) {
        // Stopped first so that a quick change of size does not lay one blast over another.
        s->stop();
        s->playOneShot(horn.get(), volume);
    }
}

// Sounds the horn once per change of size. After a sound exactly one of small, med and big is set,
// and a branch is taken only while the flag of the current size is clear: going from 1 to 2 finds
// big clear, plays at 0.5 and clears med. If small starts out set, a horn of size 0 stays silent
// at first.
void Horn::FixedUpdate() {
    if (shakeTimer >= 0.0f) shakeTimer -= game().time().deltaTime();
    const std::optional<int> level = levelOf(&gameObject());
    if (!level) return;
    if (*level == 0 && !small) {
        sound(0.1f);
        small = true, med = false, big = false;
    } else if (*level == 1 && !med) {
        sound(0.25f);
        small = false, med = true, big = false;
    } else if (*level == 2 && !big) {
        sound(0.5f);
        // The pause outlasts a change of size: a horn shrunk and made big again before shakeTimer
        // runs out sounds, but does not shake the view a second time.
        if (GameObject* c = cam.get(); c && needScreenShake && shakeTimer <= 0.0f) {
            if (!reducedMotion(game())) tweensOf(game()).punchPosition(c->transform(), glm::vec3(1.0f), 1.0f, 10.0f, 1.0f);
            shakeTimer = kShakePause;
        }
        small = false, med = false, big = true;
    }
}

void Flag::describe(TypeBuilder<Flag>& t) {
    t.field("horn", &Flag::horn, "the horn, a scalable object; the flag rises once it is big")
        .field("flag", &Flag::flag, "the flag that rises")
        .field("tweenValue", &Flag::tweenValue, "the flag's raised local Z")
        .field("tweenSpeed", &Flag::tweenSpeed, "seconds the flag takes to rise")
        .state("activated", &Flag::activated, "the flag has been raised");
}
TS_COMPONENT(Flag)

void Flag::Update() {
    // Done once and not undone: the flag stays up when the horn is made smaller later.
    if (activated || levelOf(horn) != 2) return;
    if (GameObject* f = flag.get()) {
        // Both tweens last tweenSpeed seconds, so the flag reaches its raised position and full
        // size together. Despite its name tweenSpeed is a duration, so a larger value is slower.
        tweensOf(game()).moveLocalZ(f->transform(), tweenValue, tweenSpeed);
        tweensOf(game()).scale(f->transform(), glm::vec3(1.0f), tweenSpeed);
    }
    // Shakes the object that carries this component, not the one in flag; with reduced motion the
    // flag rises without it.
    if (!reducedMotion(game())) tweensOf(game()).shakeRotation(transform(), 1.0f, 30.0f, 10.0f, 30.0f, true);
    activated = true;
}

}  // namespace ts::northpole
