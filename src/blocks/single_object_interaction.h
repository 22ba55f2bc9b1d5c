#pragma once
// Hides an object while this object is pointed at in the right size. While this object is the
// manager's active object and has the needed size level, toDisableObject is switched off and this
// object's collider with it; pointed at in any other size, both come back. With the collider off
// the pointer can no longer reach the object, so the first effect stays once it happened.
#include "engine/core/codecs.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace ts {

class Collider;
class GameManagerWorld;
class ScaleObject;

class SIngleObjectInteraction : public Component {
public:
    // Settings.
    float neededSize = 0.0f;  // compared with the own size level
    Ref<GameObject> toDisableObject;

    static void describe(TypeBuilder<SIngleObjectInteraction>& t);

    void Start() override;
    void Update() override;

private:
    // Taken before the first frame.
    Ref<GameObject> self_;
    Ref<ScaleObject> scaleObject_;
    Ref<GameManagerWorld> manager_;
    // The collider on the own object or, as scalable objects carry theirs on a child, the first one
    // below it.
    Ref<Collider> collider_;
};

}  // namespace ts
