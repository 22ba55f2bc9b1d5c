#pragma once
// Answers a named object's arrival. When a collider of the object named objectName enters this
// object's trigger volume while that object has the required size level, the trigger clip plays and
// activateObject is switched on; a later resize inside the volume does not count. When a collision
// with the named object begins (whatever its size) and deactivateObject is set, the clip plays,
// activateObject is switched on and deactivateObject off.
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/codecs.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace ts {

class AudioSource;

class ActivateOtherObjectOnCollision : public Component {
public:
    // Settings.
    std::string objectName;
    int requiredSize = 0;
    Ref<GameObject> activateObject;
    Ref<GameObject> deactivateObject;  // may be empty: collisions then do nothing
    Asset<AudioClip> triggerClip;

    static void describe(TypeBuilder<ActivateOtherObjectOnCollision>& t);

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnCollisionEnter(const Collision& collision) override;

private:
    Ref<AudioSource> source_;  // the own audio source, taken before the first frame
};

}  // namespace ts
