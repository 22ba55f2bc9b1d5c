/*
 * Handles monuments being placed in their targets, and a statue that rides along with a point. The
 * target and the monument each answer the same trigger contact without calling each other: the
 * target tells the game manager, locks the monument and closes its own volume, while the monument
 * snaps into place and celebrates with lights, icon and sound. Both take size level 2 as big
 * enough. The statue follows its point in fixed steps until it is picked up.
 */
#include "core/monuments.h"

#include "core/accessibility.h"
#include "core/component_phrases.h"
#include "core/game_manager_world.h"
#include "engine/core/game.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/graphic.h"
#include "interaction/scale_object.h"

namespace ts {

using namespace phrases;

namespace {
constexpr const char* kMonumentTag = "Monument";
constexpr const char* kTargetTag = "MonumentTarget";

// The completed icon's tint: warm white (blue 225 of 255).
const Color kCompletedIconColor{1.0f, 1.0f, 225.0f / 255.0f, 1.0f};

// Null covers both an object without the tag and a tagged one that can't be scaled; arrive ignores
// the two alike.
ScaleObject* monumentOf(GameObject& o) {
    return o.compareTag(kMonumentTag) ? o.getComponent<ScaleObject>() : nullptr;
}

// A monument meets a target through the target's own trigger or a body's.
bool isTarget(Collider& other) {
    if (other.gameObject().compareTag(kTargetTag)) return true;
    Rigidbody* body = other.attachedRigidbody();
    return body && body->gameObject().compareTag(kTargetTag);
}
// Meant to be called after isTarget has said yes. It tries the collider's own object first, as
// isTarget does, and otherwise takes the object arrivingObject gives.
GameObject& targetObject(Collider& other) {
    return other.gameObject().compareTag(kTargetTag) ? other.gameObject() : arrivingObject(other);
}
}  // namespace

// ---- the target ----

void monumentTargets::describe(TypeBuilder<monumentTargets>& t) {
    t.state("manager", &monumentTargets::manager,
            "the object tagged \"GameManager\", found before the first frame")
        .state("hasMonument", &monumentTargets::hasMonument,
               "a big monument rests in the target and has been counted");
}
TS_COMPONENT(monumentTargets)

int monumentTargets::numberOf(const std::string& targetName) {
    // The names must match exactly: "MonumentTarget2" gives 2, while any other spelling gives 0,
    // for which complete and uncomplete tell the manager nothing.
    if (targetName == "MonumentTarget1") return 1;
    if (targetName == "MonumentTarget2") return 2;
    if (targetName == "MonumentTarget3") return 3;
    return 0;
}

void monumentTargets::Start() {
    GameObject* m = world().findWithTag("GameManager");
    manager = m ? m->ref() : Ref<GameObject>();
}

GameManagerWorld* monumentTargets::mgr() const {
    GameObject* m = manager.get();
    return m ? m->getComponent<GameManagerWorld>() : nullptr;
}

// The number is worked out from the object's name at each call, so renaming a target while the
// level runs changes which monument it reports.
void monumentTargets::complete(GameManagerWorld& m) const {
    switch (numberOf(gameObject().name())) {
    case 1: m.CompleteMonumentOne(); break;
    case 2: m.CompleteMonumentTwo(); break;
    case 3: m.CompleteMonumentThree(); break;
    default: break;
    }
}

void monumentTargets::uncomplete(GameManagerWorld& m) const {
    switch (numberOf(gameObject().name())) {
    case 1: m.UncompleteMonumentOne(); break;
    case 2: m.UncompleteMonumentTwo(); break;
    case 3: m.UncompleteMonumentThree(); break;
    default: break;
    }
}

void monumentTargets::FixedUpdate() {
    // Switching the volume off drops its pairs without an exit, so the monument stays complete. It
    // waits for the next step: switched off in the middle of the events, the monument itself would
    // never hear that it arrived (no snap, no lights, no icon).
    if (!closePending_) return;
    if (auto* own = getComponent<Collider>()) own->setEnabled(false);
    closePending_ = false;
}

// Shared by the enter and stay events, so that a monument can also be completed by growing inside
// the target. One that enters at size 1 is reported as not complete; once it is scaled to 2, the
// next stay event completes it.
void monumentTargets::arrive(Collider& other) {
    if (hasMonument) return;  // the volume is closed: nothing more arrives or leaves
    GameObject& o = arrivingObject(other);
    ScaleObject* monument = monumentOf(o);
    if (!monument) return;  // anything but a monument is ignored
    GameManagerWorld* m = mgr();
    const int level = monument->GetSize();
    if (level == 2 && !hasMonument) {
        // The manager is optional: without it the monument is still locked and the volume still
        // closes, only nothing is reported.
        if (m) complete(*m);
        lockInPlace(*monument);
        if (auto* body = o.getComponent<Rigidbody>()) {
            // A kinematic body isn't moved by forces or collisions, and the frozen constraints
            // hold it even if something later makes it dynamic again.
            body->isKinematic = true;
            body->constraints = RigidbodyConstraints::FreezeAll;
        }
        // Two flags with different timing: hasMonument makes the remaining events of this step
        // return early, while closePending_ leaves the switching off to the next FixedUpdate.
        closePending_ = true;
        hasMonument = true;
    } else if (level == 0 || level == 1) {
        // Repeats with each stay event while a small monument rests here, so the manager gets this
        // call many times in a row.
        if (m) uncomplete(*m);
    }
}

void monumentTargets::OnTriggerEnter(Collider& other) { arrive(other); }
void monumentTargets::OnTriggerStay(Collider& other) { arrive(other); }

void monumentTargets::OnTriggerExit(Collider& other) {
    // An exit after the monument was counted must not take it back. Before that, a monument
    // leaving at whatever size is reported as not complete.
    if (hasMonument || !arrivingObject(other).compareTag(kMonumentTag)) return;
    if (GameManagerWorld* m = mgr()) uncomplete(*m);
}

// ---- the monument ----

void MonumentPillars::describe(TypeBuilder<MonumentPillars>& t) {
    t.field("completeLights", &MonumentPillars::completeLights, "switched on when the monument is in its target")
        .field("clip", &MonumentPillars::clip, "played when the monument reaches its target")
        .field("pillar1", &MonumentPillars::pillar1, "this monument lights the first pillar icon (\"Pillar1_Icon\")")
        .field("pillar2", &MonumentPillars::pillar2, "this monument lights the second pillar icon (\"Pillar2_Icon\")")
        .field("pillar3", &MonumentPillars::pillar3, "this monument lights the third pillar icon (\"Pillar3_Icon\")")
        .state("completedIcon", &MonumentPillars::completedIcon,
               "the pillar icon of the level canvas it lights, found before the first frame")
        .state("source", &MonumentPillars::source, "the own audio source")
        .state("activated", &MonumentPillars::activated, "the monument has been placed and celebrated");
}
TS_COMPONENT(MonumentPillars)

void MonumentPillars::Start() {
    const char* icon = nullptr;
    // The first flag set wins: with both pillar1 and pillar3 on, the monument lights
    // "Pillar1_Icon". With none set, completedIcon stays empty and celebrate skips the icon.
    if (pillar1) icon = "Pillar1_Icon";
    else if (pillar2) icon = "Pillar2_Icon";
    else if (pillar3) icon = "Pillar3_Icon";
    // The icons may wait hidden on the canvas, so hidden objects count too.
    GameObject* found = icon ? world().find(icon, true) : nullptr;
    completedIcon = found ? found->ref() : Ref<GameObject>();
    if (auto* s = getComponent<AudioSource>()) source = s->refAs<AudioSource>();
}

// A monument without a ScaleObject is never big, so it snaps to the target but doesn't celebrate.
bool MonumentPillars::isBig() const {
    ScaleObject* self = getComponent<ScaleObject>();
    return self && self->GetSize() == 2;
}

void MonumentPillars::celebrate() {
    setActive(completeLights, true);
    if (GameObject* icon = completedIcon.get()) {
        if (auto* image = icon->getComponent<Graphic>()) image->setColor(kCompletedIconColor);
        TweenSystem& tweens = tweensOf(game());
        // Reduced motion drops only the 30 degree swing; the scale punch below still marks the
        // icon.
        if (!reducedMotion(game())) tweens.punchRotation(icon->transform(), glm::vec3(0, 0, 30), kIconPunchSeconds, 10.0f, 1.0f);
        tweens.punchScale(icon->transform(), glm::vec3(0.3f), kIconPunchSeconds, 10.0f, 1.0f);
    }
    playOnce(source, clip, 0.7f);
}

void MonumentPillars::OnTriggerEnter(Collider& other) {
    if (!isTarget(other)) return;
    // The snap comes before the size test, so a small monument is centred on the target as well.
    transform().setPosition(targetObject(other).transform().position());
    // Every entry at big size celebrates, whether or not it did before.
    if (isBig()) celebrate();
}

// Catches a monument that reaches size 2 while already inside, when no new enter event comes. Stay
// events keep repeating, so activated limits the celebration from here to one.
void MonumentPillars::OnTriggerStay(Collider& other) {
    if (!isTarget(other) || !isBig() || activated) return;
    celebrate();
    activated = true;
}

// ---- the riding statue ----

void Movestatue::describe(TypeBuilder<Movestatue>& t) {
    t.field("point", &Movestatue::point, "the point the statue rides along with")
        .field("col", &Movestatue::col, "switched on once the statue has been picked up")
        .field("doesntFollow", &Movestatue::doesntFollow, "the statue never follows the point")
        .state("dontfollow", &Movestatue::dontfollow, "the statue has been picked up and follows no more");
}
TS_COMPONENT(Movestatue)

void Movestatue::FixedUpdate() {
    ScaleObject* self = getComponent<ScaleObject>();
    if (self && self->isPickedUp()) {
        // Never set back, so a statue that is put down again stays where it was left.
        dontfollow = true;
        setActive(col, true);
    }
    // Either flag is enough: doesntFollow is set for the statue in advance, dontfollow by picking
    // it up. The test comes after the pickup check, so col is switched on even for a statue that
    // never follows.
    if (dontfollow || doesntFollow) return;
    // Copies only the position, so the statue keeps its own rotation and scale. Without a point it
    // stays in place.
    if (GameObject* p = point.get()) transform().setPosition(p->transform().position());
}

}  // namespace ts
