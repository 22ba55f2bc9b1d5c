#include "interaction/pick_up_controls.h"

#include "core/component_phrases.h"
#include "engine/core/game.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/button.h"
#include "interaction/scale_object.h"

namespace ts {

using namespace phrases;

// ---- the first drag of a fixed object ----

void PickUpObject::describe(TypeBuilder<PickUpObject>& t) {
    t.field("activated", &PickUpObject::activated)
        .field("size", &PickUpObject::size)
        .field("checkSize", &PickUpObject::checkSize)
        .field("dontResize", &PickUpObject::dontResize)
        .field("needsRotFix", &PickUpObject::needsRotFix)
        .field("needsSpecificRotFix", &PickUpObject::needsSpecificRotFix)
        .field("xRot", &PickUpObject::xRot)
        .field("yRot", &PickUpObject::yRot)
        .field("zRot", &PickUpObject::zRot)
        .field("needsRotLock", &PickUpObject::needsRotLock)
        .field("activateCollider", &PickUpObject::activateCollider)
        .field("colObject", &PickUpObject::colObject);
    t.op("SetActivated", &PickUpObject::SetActivated)
        .op("GetSize", &PickUpObject::GetSize)
        .op("GetCheckSize", &PickUpObject::GetCheckSize);
}
TS_COMPONENT(PickUpObject)

void PickUpObject::freezeRotation() {
    // Only the turning axes: a position freeze the level data gave stays.
    if (auto* body = getComponent<Rigidbody>())
        body->constraints = body->constraints | RigidbodyConstraints::FreezeRotation;
}

void PickUpObject::OnPointerDrag() {
    if (activated) return;
    TweenSystem& tweens = tweensOf(game());
    tweens.kill(transform());
    gameObject().setLayer(kHeldLayer);  // the object itself; the scalable object does its parts
    if (GameObject* objects = world().find("Objects")) transform().setParent(&objects->transform());
    // The fixes below happen once in the object's life; a later release only frees it again.
    if (needsRotFix) {
        const glm::vec3 e = transform().eulerAngles();
        transform().setEulerAngles(glm::vec3(-90.0f, e.y, e.z));
        needsRotFix = false;
    }
    if (needsSpecificRotFix) {
        tweens.rotate(transform(), glm::vec3(xRot, yRot, zRot), 0.0f);
        freezeRotation();
        needsSpecificRotFix = false;
    }
    ScaleObject* scalable = getComponent<ScaleObject>();
    if (!dontResize) {
        if (scalable) {
            scalable->SetObjectSize(size);
            scalable->SetCheckSize(checkSize);
        }
        dontResize = true;
    }
    if (needsRotLock) {
        freezeRotation();
        needsRotLock = false;
    }
    if (activateCollider) {
        if (GameObject* c = colObject.get())
            if (auto* collider = c->getComponent<Collider>()) collider->isTrigger = false;
        activateCollider = false;
    }
    if (scalable) {
        scalable->isNotInsideObject();
        scalable->canScaleSet();
    }
    activated = true;
}

// ---- screen buttons with a collider ----

void ResizeButton::describe(TypeBuilder<ResizeButton>& t) {
    t.field("small", &ResizeButton::small)
        .field("med", &ResizeButton::med)
        .field("big", &ResizeButton::big)
        .field("but", &ResizeButton::but)
        .field("grow", &ResizeButton::grow)
        .field("shrink", &ResizeButton::shrink)
        .field("active", &ResizeButton::active)
        .state("activated", &ResizeButton::activated)
        .state("mouseOver", &ResizeButton::mouseOver)
        .state("cantSelect", &ResizeButton::cantSelect);
    t.op("SetActive", &ResizeButton::SetActive);
}
TS_COMPONENT(ResizeButton)

void ResizeButton::Start() {
    if (auto* s = getComponent<AudioSource>()) source_ = s->refAs<AudioSource>();
}

void ResizeButton::scaleTo(float s) { tweensOf(game()).scale(transform(), s, 0.3f).ease(Ease::OutBack); }

void ResizeButton::play(const Asset<AudioClip>& clip) {
    if (soundIsOn(game())) playOnce(source_, clip, 0.7f);
}

void ResizeButton::FixedUpdate() {
    cantSelect = game().input().button(PointerButton::Secondary);
    if (Button* b = but.get(); b && active) b->clickable = !cantSelect;
}

void ResizeButton::OnPointerOver() {
    if (mouseOver || !active || cantSelect) return;
    scaleTo(med);
    play(grow);
    mouseOver = true;
}

void ResizeButton::OnPointerExit() {
    // A pressed button keeps its pressed size.
    if (activated || !mouseOver || !active) return;
    scaleTo(small);
    play(shrink);
    mouseOver = false;
}

void ResizeButton::OnPointerDown() {
    if (activated || !active || cantSelect) return;
    scaleTo(big);
    activated = true;
}

// ---- a holder that grows an item ----

void HoldingItem::describe(TypeBuilder<HoldingItem>& t) {
    t.field("item", &HoldingItem::item)
        .field("size", &HoldingItem::size)
        .field("spawnSound", &HoldingItem::spawnSound)
        .state("up", &HoldingItem::up)
        .state("down", &HoldingItem::down)
        .state("pickedUp", &HoldingItem::pickedUp);
}
TS_COMPONENT(HoldingItem)

void HoldingItem::Start() {
    if (auto* s = getComponent<AudioSource>()) source_ = s->refAs<AudioSource>();
}

void HoldingItem::Update() {
    ScaleObject* holder = getComponent<ScaleObject>();
    ScaleObject* it = item.get();
    if (!holder || !it) return;
    TweenSystem& tweens = tweensOf(game());
    Transform& itemTransform = it->transform();
    const int level = holder->GetSize();
    if (level == 2 && !up && !pickedUp) {
        tweens.kill(itemTransform);
        tweens.scale(itemTransform, size, 0.3f).ease(Ease::OutBack);
        playOnce(source_, spawnSound, 1.0f);
        up = true;
        down = false;
    } else if ((level == 1 || level == 0) && !down && !pickedUp) {
        tweens.kill(itemTransform);
        tweens.scale(itemTransform, kHiddenScale, 0.4f);
        up = false;
        down = true;
    }
    // Once taken, the item is the player's: the holder no longer shows or hides it.
    if (it->isPickedUp()) pickedUp = true;
}

// ---- switching something on at the first pick-up ----

void SetObjectActiveOnPickUp::describe(TypeBuilder<SetObjectActiveOnPickUp>& t) {
    t.field("activateObject", &SetObjectActiveOnPickUp::activateObject)
        .state("activated", &SetObjectActiveOnPickUp::activated);
}
TS_COMPONENT(SetObjectActiveOnPickUp)

void SetObjectActiveOnPickUp::Update() {
    if (activated) return;
    ScaleObject* self = getComponent<ScaleObject>();
    if (!self || !self->isPickedUp()) return;
    setActive(activateObject, true);
    activated = true;
}

}  // namespace ts
