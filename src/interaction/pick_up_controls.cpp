/*
 * Five components that react to the player handling objects or pressing buttons. One frees a fixed
 * object at its first drag, one scales a screen button with the pointer, one shows or shrinks an
 * item by its holder's size level, one locks an object until it reaches a size level, and one
 * switches another object on at the first pick-up. Pointer callbacks drive the first two; the
 * others poll a ScaleObject in Update. Flags such as activated, freed and pickedUp latch progress,
 * so a repeated event or frame does not repeat the work. Scaling runs as tweens of the game's
 * TweenSystem.
 */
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
    t.field("activated", &PickUpObject::activated,
            "the first-drag release has been done; start it true to switch the component off")
        .field("size", &PickUpObject::size, "uniform scale the object gets on its first drag")
        .field("checkSize", &PickUpObject::checkSize, "size level the object gets on its first drag")
        .field("dontResize", &PickUpObject::dontResize, "skip the resize of the first drag")
        .field("needsRotFix", &PickUpObject::needsRotFix,
               "on the first drag, tip the object to a pitch of -90 degrees")
        .field("needsSpecificRotFix", &PickUpObject::needsSpecificRotFix,
               "on the first drag, turn the object to (xRot, yRot, zRot) and freeze its rotation")
        .field("xRot", &PickUpObject::xRot, "Euler x angle in degrees for needsSpecificRotFix")
        .field("yRot", &PickUpObject::yRot, "Euler y angle in degrees for needsSpecificRotFix")
        .field("zRot", &PickUpObject::zRot, "Euler z angle in degrees for needsSpecificRotFix")
        .field("needsRotLock", &PickUpObject::needsRotLock, "on the first drag, freeze the object's rotation")
        .field("activateCollider", &PickUpObject::activateCollider,
               "on the first drag, make the collider of colObject solid instead of a trigger")
        .field("colObject", &PickUpObject::colObject, "the object whose collider activateCollider changes");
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

// Applies the level data's first-drag settings in one pass: stop tweens, change layer and parent,
// fix the rotation, resize, then release the scalable object. The drag event may arrive many
// times; activated lets only the first one through.
void PickUpObject::OnPointerDrag() {
    if (activated) return;
    TweenSystem& tweens = tweensOf(game());
    // Must come before the changes below: a tween still running on this transform would go on
    // writing over them.
    tweens.kill(transform());
    gameObject().setLayer(kHeldLayer);  // the object itself; the scalable object does its parts
    if (GameObject* objects = world().find("Objects")) transform().setParent(&objects->transform());
    // The fixes below happen once in the object's life; a later release only frees it again.
    if (needsRotFix) {
        // Only the pitch is replaced: angles of (10, 45, 0) become (-90, 45, 0).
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
    // dontResize is both the setting and the done mark: it is set after the first drag even when
    // there is no scalable object to resize.
    if (!dontResize) {
        if (scalable) {
            scalable->SetObjectSize(size);
            scalable->SetCheckSize(checkSize);
        }
        dontResize = true;
    }
    // May follow the freeze of needsSpecificRotFix; freezeRotation only adds constraint bits, so a
    // second call changes nothing.
    if (needsRotLock) {
        freezeRotation();
        needsRotLock = false;
    }
    // The request is used up even when colObject is empty or has no collider.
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
    t.field("small", &ResizeButton::small, "uniform scale at rest")
        .field("med", &ResizeButton::med, "uniform scale under the pointer")
        .field("big", &ResizeButton::big, "uniform scale once pressed")
        .field("but", &ResizeButton::but, "the button whose click the level data binds")
        .field("grow", &ResizeButton::grow, "played when the pointer comes over it")
        .field("shrink", &ResizeButton::shrink, "played when the pointer leaves it")
        .field("active", &ResizeButton::active, "the effect is on (also set at run time by SetActive)")
        .state("activated", &ResizeButton::activated, "the button has been pressed")
        .state("mouseOver", &ResizeButton::mouseOver, "the grown look shows")
        .state("cantSelect", &ResizeButton::cantSelect, "true while the secondary pointer button is held");
    t.op("SetActive", &ResizeButton::SetActive);
}
TS_COMPONENT(ResizeButton)

void ResizeButton::Start() {
    if (auto* s = getComponent<AudioSource>()) source_ = s->refAs<AudioSource>();
}

// OutBack overshoots the target a little and then settles on it, which gives the button its
// bounce.
void ResizeButton::scaleTo(float s) { tweensOf(game()).scale(transform(), s, 0.3f).ease(Ease::OutBack); }

// With the sound off only the clip is skipped; the callers still change the size.
void ResizeButton::play(const Asset<AudioClip>& clip) {
    if (soundIsOn(game())) playOnce(source_, clip, 0.7f);
}

// Reads the secondary button every physics step and blocks clicks while it is held. When the
// effect is off, clickable is left as it was.
void ResizeButton::FixedUpdate() {
    cantSelect = game().input().button(PointerButton::Secondary);
    if (Button* b = but.get(); b && active) b->clickable = !cantSelect;
}

// mouseOver makes a repeated event start the tween and sound once. An entry refused because the
// secondary button is held leaves it false, so a later event can still grow the button.
void ResizeButton::OnPointerOver() {
    if (mouseOver || !active || cantSelect) return;
    scaleTo(med);
    play(grow);
    mouseOver = true;
}

// cantSelect is not checked here, so a button that grew before the secondary button went down
// still shrinks when the pointer leaves.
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
    t.field("item", &HoldingItem::item,
            "the item it holds: grown while the holder is big, shrunk away (and locked) otherwise, until it is taken")
        .field("size", &HoldingItem::size, "uniform scale of the item while it shows")
        .field("spawnSound", &HoldingItem::spawnSound, "played when the item appears")
        .state("up", &HoldingItem::up, "the item is showing")
        .state("down", &HoldingItem::down, "the item is shrunk away")
        .state("pickedUp", &HoldingItem::pickedUp, "the item has been taken; the holder no longer changes it");
}
TS_COMPONENT(HoldingItem)

void HoldingItem::Start() {
    if (auto* s = getComponent<AudioSource>()) source_ = s->refAs<AudioSource>();
    // The item's own locks are noted before Update starts overwriting them, so that showing the
    // item does not unlock one the level data had locked.
    if (ScaleObject* it = item.get()) {
        itemStatic_ = it->isStaticObject;
        itemCantScale_ = it->cantScale;
    }
}

// Acts on changes of the holder's level, not on the level itself: going from 1 to 2 grows the item
// and plays the sound once, further frames at 2 do nothing, and going back to 1 shrinks it once.
void HoldingItem::Update() {
    ScaleObject* holder = getComponent<ScaleObject>();
    ScaleObject* it = item.get();
    if (!holder || !it) return;
    TweenSystem& tweens = tweensOf(game());
    Transform& itemTransform = it->transform();
    const int level = holder->GetSize();
    if (level == 2 && !up && !pickedUp) {
        // The shrinking tween may still be running when the holder grows again; left alive, both
        // would drive the same scale.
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
    // Until then it can be taken or resized only while it shows: a click on the shrunk item
    // inside the holder must not get it out without the holder's puzzle.
    if (!pickedUp) {
        // An item free at the start gets false || !true = false while it shows and true while
        // shrunk; one locked at the start stays locked either way.
        it->isStaticObject = itemStatic_ || !up;
        it->cantScale = itemCantScale_ || !up;
    }
}

// ---- an object wedged until it has a size ----

void WedgedUntilSize::describe(TypeBuilder<WedgedUntilSize>& t) {
    t.field("freeSize", &WedgedUntilSize::freeSize, "the size level at which it comes loose (0 small, 1 normal, 2 big)")
        .field("freeSound", &WedgedUntilSize::freeSound, "played when it comes loose")
        .state("freed", &WedgedUntilSize::freed, "it has come loose and can be picked up for good");
}
TS_COMPONENT(WedgedUntilSize)

void WedgedUntilSize::Start() {
    if (auto* s = getComponent<AudioSource>()) source_ = s->refAs<AudioSource>();
}

// Compares the size level each frame until it equals freeSize exactly: with freeSize 2, levels 0
// and 1 keep the object locked. Once freed, a later change of size does not lock it again.
void WedgedUntilSize::Update() {
    if (freed) return;
    ScaleObject* self = getComponent<ScaleObject>();
    if (!self) return;
    if (self->GetSize() == freeSize) {
        self->CanPickUpSet();
        playOnce(source_, freeSound, 1.0f);
        freed = true;
        return;
    }
    // Repeated every frame until then, so permission given elsewhere in the meantime does not
    // last.
    self->CanNotPickUpSet();
}

// ---- switching something on at the first pick-up ----

void SetObjectActiveOnPickUp::describe(TypeBuilder<SetObjectActiveOnPickUp>& t) {
    t.field("activateObject", &SetObjectActiveOnPickUp::activateObject,
            "switched on the first time this object is held")
        .state("activated", &SetObjectActiveOnPickUp::activated, "it has been switched on");
}
TS_COMPONENT(SetObjectActiveOnPickUp)

void SetObjectActiveOnPickUp::Update() {
    // The first hold counts for good: letting the object go does not switch activateObject off,
    // and a later hold does not switch it on again.
    if (activated) return;
    ScaleObject* self = getComponent<ScaleObject>();
    if (!self || !self->isPickedUp()) return;
    setActive(activateObject, true);
    activated = true;
}

}  // namespace ts
