#include "blocks/mouse_movement.h"

#include "blocks/block_helpers.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game.h"
#include "engine/core/object.h"
#include "engine/tween/tween_system.h"
#include "interaction/scale_object.h"

namespace ts {

using namespace blocks;

namespace {
constexpr float kWalkSeconds = 5.0f;
}

void MouseMovement::describe(TypeBuilder<MouseMovement>& t) {
    t.field("movePos", &MouseMovement::movePos, "where the creature walks to")
        .field("thorn1", &MouseMovement::thorn1, "it walks only while this thorn is small")
        .field("thorn2", &MouseMovement::thorn2, "it walks only while this thorn is not big")
        .field("squeek", &MouseMovement::squeek, "played when it sets off")
        .state("activated", &MouseMovement::activated, "the squeak of this walk has played")
        .state("moving", &MouseMovement::moving, "it is walking");
}
TS_COMPONENT(MouseMovement)

void MouseMovement::Start() {
    if (auto* a = gameObject().getComponent<Animator>()) animator_ = a->refAs<Animator>();
    if (auto* s = gameObject().getComponent<AudioSource>()) source_ = s->refAs<AudioSource>();
}

void MouseMovement::FixedUpdate() {
    const std::optional<int> first = levelOf(thorn1);
    const std::optional<int> second = levelOf(thorn2);
    if (!first || !second) return;
    if (*first != 0 || *second == 2) freeze();
    else walk();
}

void MouseMovement::freeze() {
    if (Animator* a = animator_.get()) a->SetBool("Move", false);
    stopTweens(game(), transform());
    activated = false;
    moving = false;
}

void MouseMovement::walk() {
    if (Animator* a = animator_.get()) a->SetBool("Move", true);
    // A new walk every step: the newest tween decides where the creature goes.
    if (GameObject* goal = movePos.get())
        tweensOf(game()).move(transform(), goal->transform().position(), kWalkSeconds);
    moving = true;
    if (!activated) {
        playOnce(source_.get(), squeek);
        activated = true;
    }
}

}  // namespace ts
