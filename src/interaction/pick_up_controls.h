#pragma once
// Companions of the scalable object: objects that start fixed and come loose on their first drag,
// the hover-and-press look of screen buttons that carry a collider, holders that grow an item the
// player can take, and objects whose first pick-up switches something on.
#include "engine/audio/audio_source.h"
#include "engine/core/codecs.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"

namespace ts {

class Button;
class ScaleObject;

// Frees a fixed object on its first drag: held layer, into the loose objects' container, its
// rotation fixes and its first size. A puzzle that puts it back calls SetActivated.
class PickUpObject : public Component {
public:
    bool activated = false;  // the release has been done; level data may start it true
    float size = 1.0f;
    int checkSize = 1;
    bool dontResize = false;
    bool needsRotFix = false;
    bool needsSpecificRotFix = false;
    float xRot = 0.0f, yRot = 0.0f, zRot = 0.0f;
    bool needsRotLock = false;
    bool activateCollider = false;
    Ref<GameObject> colObject;

    static void describe(TypeBuilder<PickUpObject>& t);

    void SetActivated() { activated = false; }
    float GetSize() { return size; }
    int GetCheckSize() { return checkSize; }

    void OnPointerDrag() override;

private:
    void freezeRotation();
};

// A screen button with a collider: grows under the pointer, shrinks when it leaves and keeps its
// pressed size; while the secondary pointer button is held it ignores the pointer.
class ResizeButton : public Component {
public:
    float small = 1.0f, med = 1.1f, big = 1.2f;
    Ref<Button> but;
    Asset<AudioClip> grow, shrink;
    bool active = false;

    // State.
    bool activated = false;
    bool mouseOver = false;
    bool cantSelect = false;

    static void describe(TypeBuilder<ResizeButton>& t);

    void SetActive() { active = true; }

    void Start() override;
    void FixedUpdate() override;
    void OnPointerOver() override;
    void OnPointerExit() override;
    void OnPointerDown() override;

private:
    void scaleTo(float s);
    void play(const Asset<AudioClip>& clip);
    Ref<AudioSource> source_;
};

// A holder that shows its item while it is big and hides it otherwise, until the item is taken.
// A hidden item can be neither taken nor resized.
class HoldingItem : public Component {
public:
    static constexpr float kHiddenScale = 0.1f;

    Ref<ScaleObject> item;
    float size = 1.0f;
    Asset<AudioClip> spawnSound;
    bool up = false;
    bool down = false;
    bool pickedUp = false;

    static void describe(TypeBuilder<HoldingItem>& t);
    void Start() override;
    void Update() override;

private:
    Ref<AudioSource> source_;
    bool itemStatic_ = false, itemCantScale_ = false;  // the item's own settings, kept once it shows
};

// An object wedged fast where it stands: it cannot be picked up until the player gives it the size
// level that frees it (a monument stuck in a crown of stone comes loose once it is made small).
// Freed, it stays free.
class WedgedUntilSize : public Component {
public:
    int freeSize = 0;             // setting: the size level that frees it
    Asset<AudioClip> freeSound;   // setting: played when it comes loose
    bool freed = false;           // state

    static void describe(TypeBuilder<WedgedUntilSize>& t);
    void Start() override;
    void Update() override;

private:
    Ref<AudioSource> source_;
};

// Switches an object on the first time its own object is held.
class SetObjectActiveOnPickUp : public Component {
public:
    Ref<GameObject> activateObject;
    bool activated = false;

    static void describe(TypeBuilder<SetObjectActiveOnPickUp>& t);
    void Update() override;
};

}  // namespace ts
