#pragma once
// A small creature that walks to movePos while thorn1 is small and thorn2 is not big, squeaking
// when it sets off, and freezes where it is as soon as that no longer holds.
#include "engine/audio/audio_clip.h"
#include "engine/core/codecs.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace ts {

class Animator;
class AudioSource;
class ScaleObject;

class MouseMovement : public Component {
public:
    // Settings.
    Ref<GameObject> movePos;  // where it walks to
    Ref<ScaleObject> thorn1, thorn2;
    Asset<AudioClip> squeek;

    // State.
    bool activated = false;  // the squeak of this walk has played
    bool moving = false;

    static void describe(TypeBuilder<MouseMovement>& t);

    void Start() override;
    void FixedUpdate() override;

private:
    void freeze();
    void walk();

    // The own animator and audio source, taken before the first frame.
    Ref<Animator> animator_;
    Ref<AudioSource> source_;
};

}  // namespace ts
