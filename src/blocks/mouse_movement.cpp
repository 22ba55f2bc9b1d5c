/*
 * Moves a creature towards a goal in two stages. FixedUpdate decides from the thorns' sizes
 * whether it may walk, and either queues the goal's current position or cancels everything.
 * LateUpdate then does the moving: it advances the leg under way and starts a new one for each
 * queued goal, the last of which carries on into the next frame.
 */
#include "blocks/mouse_movement.h"

#include <algorithm>

#include "blocks/block_helpers.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game.h"
#include "engine/core/object.h"
#include "engine/tween/ease.h"
#include "interaction/scale_object.h"

namespace ts {

using namespace blocks;

namespace {
constexpr float kWalkSeconds = 5.0f;
constexpr float kPerWalkSecond = 1.0f / kWalkSeconds;
// A leg counts as walked this close to its end.
constexpr double kEndSlack = 1e-6;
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
    // The first thorn must be at level 0, while the second may be at 0 or 1.
    if (*first != 0 || *second == 2) freeze();
    else walk();
}

void MouseMovement::LateUpdate() {
    const float dt = game().time().frameDeltaTime();
    // The old leg is advanced before the queue is read, so a new leg starts from this frame's
    // position. In a frame without a physics step this is the only movement.
    if (onLeg_) walkLeg(dt);
    // Each step of the frame sets off from where the one before it has brought the creature.
    for (const glm::vec3& goal : setOffs_) setOff(goal, dt);
    setOffs_.clear();
}

void MouseMovement::setOff(const glm::vec3& goal, float dt) {
    legFrom_ = transform().position();
    legTo_ = goal;
    legElapsed_ = 0.0;
    onLeg_ = true;
    // The new leg moves at once. With dt 0.02 the time fraction is 0.004, which OutQuad turns into
    // about 0.008, so the creature covers some 0.8 percent of the remaining distance.
    walkLeg(dt);
}

void MouseMovement::walkLeg(float dt) {
    legElapsed_ += dt;
    const double time = std::max(0.0, legElapsed_);
    float e = 1.0f;
    // Summed frame times can fall a hair short of five seconds, hence the slack. On the last call
    // e stays 1, which puts the creature exactly on legTo_.
    if (time + kEndSlack >= kWalkSeconds) onLeg_ = false;
    else e = evaluateEase(Ease::OutQuad, static_cast<float>(time * static_cast<double>(kPerWalkSecond)));
    if (e == 0.0f) transform().setPosition(legFrom_);
    else if (e == 1.0f) transform().setPosition(legTo_);
    else transform().setPosition(legFrom_ * (1.0f - e) + legTo_ * e);
}

void MouseMovement::freeze() {
    if (Animator* a = animator_.get()) a->SetBool("Move", false);
    stopTweens(game(), transform());
    onLeg_ = false;
    // Goals queued by earlier steps of the same frame must go too, or LateUpdate would still set
    // off after the freeze.
    setOffs_.clear();
    // Cleared so that the next walk squeaks again.
    activated = false;
    moving = false;
}

void MouseMovement::walk() {
    if (Animator* a = animator_.get()) a->SetBool("Move", true);
    // Without a goal nothing is queued, though the animation and the squeak still run.
    if (GameObject* goal = movePos.get()) setOffs_.push_back(goal->transform().position());
    moving = true;
    if (!activated) {
        playOnce(source_.get(), squeek);
        activated = true;
    }
}

}  // namespace ts
