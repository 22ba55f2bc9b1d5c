/*
 * Small, independent components that adjust what the player sees: turning an object or a camera
 * towards a point, shaking when a horn grows big, switching an object on hover, and widening the
 * camera in narrow windows. They share no state, and they skip their work when a needed object is
 * missing.
 */
#include "interaction/view_helpers.h"

#include "core/accessibility.h"
#include "core/component_phrases.h"
#include <cmath>

#include "engine/core/camera.h"
#include "engine/core/game.h"
#include "engine/tween/tween_system.h"
#include "interaction/scale_object.h"

namespace ts {

using namespace phrases;

namespace {
const glm::vec3 kWorldUp{0.0f, 1.0f, 0.0f};
}

// ---- facing the camera ----

void LookAtCamera::describe(TypeBuilder<LookAtCamera>& t) { t
    .state("camera", &LookAtCamera::camera, "the object tagged \"MainCamera\", found before the first frame"); }
TS_COMPONENT(LookAtCamera)

void LookAtCamera::Start() {
    GameObject* c = world().findWithTag("MainCamera");
    // An empty reference makes Update do nothing when no camera is tagged.
    camera = c ? c->ref() : Ref<GameObject>();
}

void LookAtCamera::Update() {
    if (GameObject* c = camera.get()) transform().lookAt(c->transform().position(), kWorldUp);
}

// ---- a camera that follows a target with its eyes ----

void CameraLookAt::describe(TypeBuilder<CameraLookAt>& t) {
    t.field("camera", &CameraLookAt::camera, "the camera object that is turned")
        .field("player", &CameraLookAt::player, "what the camera keeps looking at");
}
TS_COMPONENT(CameraLookAt)

void CameraLookAt::Update() {
    GameObject* c = camera.get();
    GameObject* p = player.get();
    // Turns the referenced camera object, not the object this component sits on.
    if (c && p) c->transform().lookAt(p->transform().position(), kWorldUp);
}

// ---- the horn's shake ----

void ScreenShake::describe(TypeBuilder<ScreenShake>& t) {
    t.field("horn", &ScreenShake::horn, "the scalable object whose growing big shakes this object")
        .state("shakeTimer", &ScreenShake::shakeTimer, "seconds until the next shake may start")
        .state("activated", &ScreenShake::activated,
               "the horn's big size has shaken once; re-armed when it is not big");
}
TS_COMPONENT(ScreenShake)

void ScreenShake::FixedUpdate() {
    // The timer is set to exactly kPause below; a larger value would never count down.
    if (shakeTimer <= kPause) shakeTimer -= game().time().deltaTime();
    ScaleObject* h = horn.get();
    if (!h) return;
    const int level = h->GetSize();
    // One shake for each time the horn becomes big. If it shrinks and grows again within the
    // pause, the shake waits for the timer and then starts, provided the horn is still big.
    if (level == 2 && shakeTimer <= 0.0f && !activated) {
        if (!reducedMotion(game())) tweensOf(game()).shakePosition(transform(), 2.0f, 1.0f, 10.0f, 90.0f, false, true);
        // Timer and flag are set under reduced motion too, so switching that option off while the
        // horn is big does not set off a late shake.
        shakeTimer = kPause;
        activated = true;
    } else if (level == 1 || level == 0) {
        activated = false;
    }
}

// ---- showing an object under the pointer ----

void RevealOnMouseOver::describe(TypeBuilder<RevealOnMouseOver>& t) {
    t.field("revealObject", &RevealOnMouseOver::revealObject,
            "the object shown (or hidden) while the pointer is over this one")
        .field("reveal", &RevealOnMouseOver::reveal, "show it while the pointer is over")
        .field("hide", &RevealOnMouseOver::hide, "hide it while the pointer is over");
}
TS_COMPONENT(RevealOnMouseOver)

void RevealOnMouseOver::OnPointerOver() {
    // With both settings on, reveal wins; with neither, entering changes nothing.
    if (reveal) setActive(revealObject, true);
    else if (hide) setActive(revealObject, false);
}

void RevealOnMouseOver::OnPointerExit() { setActive(revealObject, false); }

TS_COMPONENT(RayCastTarget)

// ---- a view as wide as it was framed ----

void FitAspect::describe(TypeBuilder<FitAspect>& t) {
    t.field("referenceAspect", &FitAspect::referenceAspect,
            "width over height of the window shape the view was framed at; narrower windows widen the view")
        .state("baseFieldOfView", &FitAspect::baseFieldOfView, "the camera's own vertical field of view, degrees");
}
TS_COMPONENT(FitAspect)

void FitAspect::Start() {
    // Read once, before LateUpdate changes the camera. Computing from this stored angle and not
    // from the current one keeps the view from widening further in every frame.
    if (auto* c = getComponent<Camera>()) baseFieldOfView = c->fieldOfView;
}

void FitAspect::LateUpdate() {
    Camera* c = getComponent<Camera>();
    const glm::vec2 screen = game().input().screenSize();
    // The stored angle stays unset if there was no camera at the start, and a window can have no
    // area; both would spoil the division or the tangent below.
    if (!c || baseFieldOfView <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f || referenceAspect <= 0.0f) return;
    const float aspect = screen.x / screen.y;
    // Windows at least as wide as the reference keep the vertical angle and simply show more at
    // the sides. Setting it each frame also restores the view after a narrow window is widened.
    if (aspect >= referenceAspect) {
        c->fieldOfView = baseFieldOfView;
        return;
    }
    // The same horizontal extent as at the reference shape: tan(h/2) = aspect * tan(v/2).
    const float half = glm::radians(baseFieldOfView) * 0.5f;
    // With a base of 60 degrees framed at 16:9 and a 4:3 window, tan(30°) = 0.577 is multiplied by
    // 1.333 to give 0.770, and the vertical angle becomes about 75.2 degrees.
    c->fieldOfView = glm::degrees(2.0f * std::atan(std::tan(half) * referenceAspect / aspect));
}

}  // namespace ts
