/*
 * Moves two kinds of water objects. ObjectFloating sets its height directly from the game clock
 * each frame, while FloatingObject works on the fixed step as a small state machine over active,
 * timer and resized, and leaves the movement to tweens.
 */
#include "blocks/floating_objects.h"

#include <cmath>

#include "blocks/block_helpers.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game.h"
#include "engine/core/object.h"
#include "engine/tween/tween_system.h"
#include "interaction/scale_object.h"

namespace ts {

using namespace blocks;

// ---- bobbing ----

void ObjectFloating::describe(TypeBuilder<ObjectFloating>& t) {
    t.field("floatStrength", &ObjectFloating::floatStrength, "how far it bobs above and below its start height")
        .state("startHeight", &ObjectFloating::startHeight, "the world height taken before the first frame")
        .state("falling", &ObjectFloating::falling, "set by IsFalling: the bobbing has stopped for good");
    t.op("IsFalling", &ObjectFloating::IsFalling);
}
TS_COMPONENT(ObjectFloating)

void ObjectFloating::Start() { startHeight = transform().position().y; }

// The height is computed from startHeight rather than added to the current one, so errors do not
// build up, and x and z stay free for other movement. With a start height of 3 and a strength of
// 0.5 it swings between 2.5 and 3.5, once in about 6.3 s.
void ObjectFloating::Update() {
    if (falling) return;
    const glm::vec3 p = transform().position();
    const float bob = static_cast<float>(std::sin(game().time().time())) * floatStrength;
    transform().setPosition(glm::vec3(p.x, startHeight + bob, p.z));
}

// ---- surfacing when the waterwheel is big ----

void FloatingObject::describe(TypeBuilder<FloatingObject>& t) {
    t.field("waterwheel", &FloatingObject::waterwheel, "the scalable wheel whose big size makes the object surface")
        .field("finalPos", &FloatingObject::finalPos, "where the object drifts to; its height follows this from the start")
        .field("resizeSize", &FloatingObject::resizeSize, "uniform scale it grows to when it surfaces")
        .field("timerValue", &FloatingObject::timerValue, "seconds after the wheel becomes big until it surfaces")
        .field("canoeObj1", &FloatingObject::canoeObj1, "optional: switched on when it surfaces")
        .field("spawnSound", &FloatingObject::spawnSound, "played at 0.7 on source when it surfaces")
        .field("source", &FloatingObject::source, "the audio source of spawnSound")
        .state("timer", &FloatingObject::timer, "seconds left of the delay")
        .state("resized", &FloatingObject::resized, "it has surfaced")
        .state("active", &FloatingObject::active, "the countdown runs or it has surfaced");
}
TS_COMPONENT(FloatingObject)

void FloatingObject::FixedUpdate() {
    TweenSystem& tweens = tweensOf(game());
    GameObject* place = finalPos.get();
    if (timer >= 0.0f) timer -= game().time().fixedDeltaTime();
    const std::optional<int> wheel = levelOf(waterwheel);
    // Arms the countdown once per change to big. With a timerValue of 0 the block below surfaces
    // the object in this same step.
    if (wheel == 2 && !active) {
        active = true;
        timer = timerValue;
    }
    // The test of active matters because timer starts at 0. After surfacing, active and resized
    // stay true, so a wheel made big again resumes the drift without delay, sound or growth.
    if (wheel == 2 && timer <= 0.0f && active) {
        if (!resized) {
            setActive(canoeObj1, true);
            playOnce(source.get(), spawnSound);
            popToScale(game(), transform(), glm::vec3(resizeSize), kGrowSeconds);
            resized = true;
        }
        if (place) tweens.move(transform(), place->transform().position(), kDriftSeconds);
    } else if (wheel == 1 || wheel == 0) {
        stopTweens(game(), transform());
        // The next change to big then waits the full timerValue again.
        if (!resized) active = false;
    }
    // Has to follow stopTweens, which would otherwise end this tween too and leave the height
    // behind finalPos. It also runs when the wheel has no level.
    if (place) tweens.moveY(transform(), place->transform().position().y, kHeightSeconds);
}

}  // namespace ts
