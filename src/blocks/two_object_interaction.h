#pragma once
// Drives the size of another object (the follower) from this object's size level (the driver's).
// Four modes; the first flag set in this order wins:
//   zScale            the follower's local scale is tweened to (unchanged, unchanged, s) every step;
//   reversed          the follower's ScaleObject is resized the other way round, once per change;
//   scaleNonScaleObj  the follower (which needs no ScaleObject) is tweened to (s, s, s) every step;
//   follow (no flag)  the follower's ScaleObject takes the driver's level, once per change, and only
//                     while the follower is active in the hierarchy.
// s is objectSmallSize, objectNormalSize or objectBigSize for the driver's level 0, 1 or 2.
#include "engine/core/codecs.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace ts {

class ScaleObject;

class TwoObjectInteraction : public Component {
public:
    // Settings.
    Ref<GameObject> otherObject;
    float unchangedValues = 1.0f;  // X and Y scale of the follower in zScale mode
    float objectSmallSize = 0.5f, objectNormalSize = 1.0f, objectBigSize = 2.0f;
    bool zScale = false, reversed = false, scaleNonScaleObj = false;
    float animationDuration = 0.4f;

    // State: which driver level (0, 1, 2) has been passed on since the driver last had another one.
    bool one = false, two = false, three = false;
    Ref<ScaleObject> thisSObject;  // the driver's own, taken before the first frame

    static void describe(TypeBuilder<TwoObjectInteraction>& t);

    void Start() override;
    void FixedUpdate() override;

private:
    void tweenFollower(int level, bool uniform);
    void passOn(int level, bool inverted);
    float scaleOfLevel(int level) const;
};

}  // namespace ts
