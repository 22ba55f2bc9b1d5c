#include "interaction/view_helpers.h"

#include "core/accessibility.h"
#include "core/component_phrases.h"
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
    if (shakeTimer <= kPause) shakeTimer -= game().time().deltaTime();
    ScaleObject* h = horn.get();
    if (!h) return;
    const int level = h->GetSize();
    if (level == 2 && shakeTimer <= 0.0f && !activated) {
        if (!reducedMotion(game())) tweensOf(game()).shakePosition(transform(), 2.0f, 1.0f, 10.0f, 90.0f, false, true);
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
    if (reveal) setActive(revealObject, true);
    else if (hide) setActive(revealObject, false);
}

void RevealOnMouseOver::OnPointerExit() { setActive(revealObject, false); }

TS_COMPONENT(RayCastTarget)

}  // namespace ts
