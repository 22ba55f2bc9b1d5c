#pragma once
// Objects on the water: one that bobs up and down until it is told it falls, and one that surfaces
// some time after a waterwheel is made big and then drifts to its place while the wheel stays big.
#include "engine/audio/audio_clip.h"
#include "engine/core/codecs.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace ts {

class AudioSource;
class ScaleObject;

// Bobs about the height it started at, by floatStrength, with the game's clock; only while it is
// enabled and until IsFalling.
class ObjectFloating : public Component {
public:
    float floatStrength = 0.5f;
    float startHeight = 0.0f;  // the world height taken before the first frame
    bool falling = false;

    static void describe(TypeBuilder<ObjectFloating>& t);
    // Stops the bobbing for good.
    void IsFalling() { falling = true; }

    void Start() override;
    void Update() override;
};

// Surfaces timerValue seconds after the waterwheel becomes big and drifts to finalPos while it stays
// big. Its height follows finalPos from the start. Made normal or small, the wheel stops the drift
// where it is and, before the object has surfaced, cancels the countdown.
class FloatingObject : public Component {
public:
    static constexpr float kGrowSeconds = 0.3f;
    static constexpr float kDriftSeconds = 5.0f;
    static constexpr float kHeightSeconds = 0.2f;

    Ref<ScaleObject> waterwheel;
    Ref<GameObject> finalPos;
    float resizeSize = 1.0f;  // the uniform scale it surfaces at
    float timerValue = 0.0f;  // seconds of delay
    Ref<GameObject> canoeObj1;  // optional: switched on when the object surfaces
    Asset<AudioClip> spawnSound;
    Ref<AudioSource> source;

    // State.
    float timer = 0.0f;
    bool resized = false;
    bool active = false;

    static void describe(TypeBuilder<FloatingObject>& t);
    void FixedUpdate() override;
};

}  // namespace ts
