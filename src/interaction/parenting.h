#pragma once
// Small companions that keep loose objects in the right place of the scene hierarchy or of the
// world: back under the loose objects' container when an object loses its parent, under a named
// area at creation, riding on a carrier it touches, held inside another object until the player
// first takes it out, sent back to a point when it falls into a volume, and a body kept awake.
#include "engine/audio/audio_clip.h"
#include "engine/core/codecs.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace ts {

class Rigidbody;
class ScaleObject;

// Puts an object that has no parent under the container tagged "Objects", once in its life.
class ParentFix : public Component {
public:
    bool activated = false;  // the fix has been done

    static void describe(TypeBuilder<ParentFix>& t);
    void Update() override;
};

// Puts the object under the area tagged "ParentArea1" when it is created.
class SetParentAtStart : public Component {
public:
    Ref<GameObject> mainLand;  // the object tagged "ParentArea1", looked up at creation

    static void describe(TypeBuilder<SetParentAtStart>& t);
    // Re-parents the own object under mainLand, keeping its place in the world.
    void ParentObject();
    void Awake() override;
};

// Rides on a carrier: while it touches fakeParent it stands at the carrier's world position. Any
// contact that ends, with the carrier or anything else, ends the ride.
class FakeParent : public Component {
public:
    Ref<GameObject> fakeParent;  // the carrier
    bool collision = false;      // touching the carrier

    static void describe(TypeBuilder<FakeParent>& t);
    void Update() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnCollisionExit(const Collision& collision) override;
};

// Holds an object at a point until the player first picks it up; from then on it is free for good.
class KeepObjectInside : public Component {
public:
    Ref<GameObject> parentPosition;  // where the held object stays
    Ref<ScaleObject> objectInside;   // the held object; none once released
    Asset<AudioClip> errorSound;     // kept for the level data; not played

    static void describe(TypeBuilder<KeepObjectInside>& t);
    void FixedUpdate() override;
};

// On a trigger volume (below an island): an object that was put down and falls into it comes back
// to returnPoint at once. A dragged object (on the held layer) passes through.
class ObjectReturn : public Component {
public:
    Ref<GameObject> returnPoint;
    Ref<GameObject> objectEmpty;  // kept for the level data; not used

    static void describe(TypeBuilder<ObjectReturn>& t);
    void OnTriggerEnter(Collider& other) override;
};

// Keeps the own rigid body from falling asleep, so that it goes on receiving contact and trigger
// events.
class WakeUpRigidBody : public Component {
public:
    Ref<Rigidbody> body;  // the own body, taken before the first frame
    bool active = false;  // set before the first frame

    static void describe(TypeBuilder<WakeUpRigidBody>& t);
    void Start() override;
    void FixedUpdate() override;
};

// A marker the level data may attach; it has no settings and no behaviour.
class SetParent : public Component {
public:
    static void describe(TypeBuilder<SetParent>&) {}
};

}  // namespace ts
