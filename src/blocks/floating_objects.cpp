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
    t.field("floatStrength", &ObjectFloating::floatStrength)
        .state("startHeight", &ObjectFloating::startHeight)
        .state("falling", &ObjectFloating::falling);
    t.op("IsFalling", &ObjectFloating::IsFalling);
}
TS_COMPONENT(ObjectFloating)

void ObjectFloating::Start() { startHeight = transform().position().y; }

void ObjectFloating::Update() {
    if (falling) return;
    const glm::vec3 p = transform().position();
    const float bob = static_cast<float>(std::sin(game().time().time())) * floatStrength;
    transform().setPosition(glm::vec3(p.x, startHeight + bob, p.z));
}

// ---- surfacing when the waterwheel is big ----

void FloatingObject::describe(TypeBuilder<FloatingObject>& t) {
    t.field("waterwheel", &FloatingObject::waterwheel)
        .field("finalPos", &FloatingObject::finalPos)
        .field("resizeSize", &FloatingObject::resizeSize)
        .field("timerValue", &FloatingObject::timerValue)
        .field("canoeObj1", &FloatingObject::canoeObj1)
        .field("spawnSound", &FloatingObject::spawnSound)
        .field("source", &FloatingObject::source)
        .state("timer", &FloatingObject::timer)
        .state("resized", &FloatingObject::resized)
        .state("active", &FloatingObject::active);
}
TS_COMPONENT(FloatingObject)

void FloatingObject::FixedUpdate() {
    TweenSystem& tweens = tweensOf(game());
    GameObject* place = finalPos.get();
    if (timer >= 0.0f) timer -= game().time().fixedDeltaTime();
    const std::optional<int> wheel = levelOf(waterwheel);
    if (wheel == 2 && !active) {
        active = true;
        timer = timerValue;
    }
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
        if (!resized) active = false;
    }
    if (place) tweens.moveY(transform(), place->transform().position().y, kHeightSeconds);
}

}  // namespace ts
