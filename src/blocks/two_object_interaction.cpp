/*
 * Reads the driver's size level in every fixed step and hands it to the follower in one of two
 * ways: tweenFollower animates the follower's transform directly, passOn calls its ScaleObject.
 * Start has to find the driver's ScaleObject first, since FixedUpdate does nothing without a
 * level. The latches one, two and three belong to passOn alone; the tween modes neither read nor
 * set them.
 */
#include "blocks/two_object_interaction.h"

#include "blocks/block_helpers.h"
#include "engine/core/game.h"
#include "engine/core/object.h"
#include "interaction/scale_object.h"

namespace ts {

using namespace blocks;

void TwoObjectInteraction::describe(TypeBuilder<TwoObjectInteraction>& t) {
    t.field("otherObject", &TwoObjectInteraction::otherObject, "the follower whose size this object drives")
        .field("unchangedValues", &TwoObjectInteraction::unchangedValues,
               "X and Y scale of the follower in zScale mode")
        .field("objectSmallSize", &TwoObjectInteraction::objectSmallSize,
               "the follower's scale for this object's size level 0")
        .field("objectNormalSize", &TwoObjectInteraction::objectNormalSize,
               "the follower's scale for this object's size level 1")
        .field("objectBigSize", &TwoObjectInteraction::objectBigSize,
               "the follower's scale for this object's size level 2")
        .field("zScale", &TwoObjectInteraction::zScale, "mode: tween only the follower's Z scale, every step")
        .field("reversed", &TwoObjectInteraction::reversed,
               "mode: resize the follower's ScaleObject the other way round, once per change")
        .field("scaleNonScaleObj", &TwoObjectInteraction::scaleNonScaleObj,
               "mode: tween a follower without a ScaleObject to (s, s, s), every step")
        .field("animationDuration", &TwoObjectInteraction::animationDuration, "seconds of a follower tween")
        .state("one", &TwoObjectInteraction::one, "size level 0 has been passed on since the last other level")
        .state("two", &TwoObjectInteraction::two, "size level 1 has been passed on since the last other level")
        .state("three", &TwoObjectInteraction::three, "size level 2 has been passed on since the last other level")
        .state("thisSObject", &TwoObjectInteraction::thisSObject,
               "this object's own ScaleObject, taken before the first frame");
}
TS_COMPONENT(TwoObjectInteraction)

void TwoObjectInteraction::Start() {
    if (ScaleObject* own = scaleObjectOf(&gameObject())) thisSObject = own->refAs<ScaleObject>();
}

// Every level other than 0 and 1 gives objectBigSize, so tweenFollower checks the range before it
// calls this.
float TwoObjectInteraction::scaleOfLevel(int level) const {
    return level == 0 ? objectSmallSize : level == 1 ? objectNormalSize : objectBigSize;
}

void TwoObjectInteraction::FixedUpdate() {
    const std::optional<int> level = levelOf(thisSObject);
    if (!level) return;
    if (zScale) {
        tweenFollower(*level, false);
    } else if (reversed) {
        passOn(*level, true);
    } else if (scaleNonScaleObj) {
        tweenFollower(*level, true);
    } else if (GameObject* follower = otherObject.get(); follower && follower->activeInHierarchy()) {
        // While the follower is inactive the latches stand still, so only the level found on its
        // return counts: after a passed-on 0, a driver now at 2 causes DoScaleBig, while one that
        // went to 2 and back to 0 causes nothing.
        passOn(*level, false);
    }
}

// A new tween every step; the newest one decides where the scale goes.
void TwoObjectInteraction::tweenFollower(int level, bool uniform) {
    GameObject* follower = otherObject.get();
    if (!follower || level < 0 || level > 2) return;
    const float s = scaleOfLevel(level);
    // With the default settings, level 2 gives (2, 2, 2) when uniform and (1, 1, 2) in zScale
    // mode.
    const glm::vec3 to = uniform ? glm::vec3(s) : glm::vec3(unchangedValues, unchangedValues, s);
    popToScale(game(), follower->transform(), to, animationDuration);
}

// Once per change of the driver's level: the latch of the level is set and the other two cleared,
// so a return to a level passes it on again.
void TwoObjectInteraction::passOn(int level, bool inverted) {
    ScaleObject* follower = scaleObjectOf(otherObject);
    // Leaves before a latch is set, so a level not yet passed on is tried again in the next step.
    if (!follower) return;
    // Inverting swaps only the ends: level 2 makes the follower small, level 0 makes it big, level
    // 1 stays normal. The latch is set without looking at what the follower did with the call.
    if (level == 2 && !three) {
        if (inverted) follower->DoScaleSmall();
        else follower->DoScaleBig();
        three = true;
        one = two = false;
    } else if (level == 1 && !two) {
        follower->DoScaleNormal();
        two = true;
        one = three = false;
    } else if (level == 0 && !one) {
        if (inverted) follower->DoScaleBig();
        else follower->DoScaleSmall();
        one = true;
        two = three = false;
    }
}

}  // namespace ts
