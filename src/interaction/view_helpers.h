#pragma once
// Small companions of the view: objects that face the camera, a camera that keeps looking at one
// target, a shake when a horn grows big, objects shown while the pointer is over another one, and
// a marker for objects that rays should find.
#include "engine/core/object.h"
#include "engine/core/registry.h"

namespace ts {

class ScaleObject;

// Turns its object so that its forward axis points at the main camera, every frame.
class LookAtCamera : public Component {
public:
    Ref<GameObject> camera;  // the object tagged "MainCamera", found before the first frame

    static void describe(TypeBuilder<LookAtCamera>& t);
    void Start() override;
    void Update() override;
};

// Keeps a camera's view as wide as it is at the window shape the scene was made for: on a narrower
// window (4:3) the vertical field of view opens up so that nothing at the sides is cut off; on a
// wider one (21:9) it stays and the sides show more. On the camera's own object.
class FitAspect : public Component {
public:
    float referenceAspect = 16.0f / 9.0f;  // setting: the shape the view was framed at
    float baseFieldOfView = 0.0f;          // state: the camera's own vertical field of view

    static void describe(TypeBuilder<FitAspect>& t);
    void Start() override;
    void LateUpdate() override;
};

// Keeps `camera` looking at `player`, every frame.
class CameraLookAt : public Component {
public:
    Ref<GameObject> camera;
    Ref<GameObject> player;

    static void describe(TypeBuilder<CameraLookAt>& t);
    void Update() override;
};

// Shakes its object once each time the horn grows big, at most once every three seconds.
class ScreenShake : public Component {
public:
    static constexpr float kPause = 3.0f;  // seconds between two shakes

    Ref<ScaleObject> horn;
    float shakeTimer = 0.0f;
    bool activated = false;

    static void describe(TypeBuilder<ScreenShake>& t);
    void FixedUpdate() override;
};

// Shows (or hides) an object while the pointer is over this one; hides it when the pointer leaves.
class RevealOnMouseOver : public Component {
public:
    Ref<GameObject> revealObject;
    bool reveal = false;
    bool hide = false;

    static void describe(TypeBuilder<RevealOnMouseOver>& t);
    void OnPointerOver() override;
    void OnPointerExit() override;
};

// A marker the level data puts on objects; it has no behaviour.
class RayCastTarget : public Component {
public:
    static void describe(TypeBuilder<RayCastTarget>&) {}
};

}  // namespace ts
