#include "interaction/parenting.h"

#include "core/component_phrases.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "interaction/scale_object.h"

namespace ts {

using namespace phrases;

// ---- back under the loose objects' container ----

void ParentFix::describe(TypeBuilder<ParentFix>& t) { t.state("activated", &ParentFix::activated, "the object has been put under the \"Objects\" container"); }
TS_COMPONENT(ParentFix)

void ParentFix::Update() {
    if (activated || transform().parent()) return;
    GameObject* container = world().findWithTag("Objects");
    if (!container) return;
    transform().setParent(&container->transform());
    activated = true;
}

// ---- under a named area at creation ----

void SetParentAtStart::describe(TypeBuilder<SetParentAtStart>& t) {
    t.state("mainLand", &SetParentAtStart::mainLand, "the object tagged \"ParentArea1\", looked up at creation");
    t.op("ParentObject", &SetParentAtStart::ParentObject);
}
TS_COMPONENT(SetParentAtStart)

void SetParentAtStart::Awake() {
    GameObject* area = world().findWithTag("ParentArea1");
    mainLand = area ? area->ref() : Ref<GameObject>();
    ParentObject();
}

void SetParentAtStart::ParentObject() {
    if (GameObject* area = mainLand.get()) transform().setParent(&area->transform());
}

// ---- riding on a carrier ----

void FakeParent::describe(TypeBuilder<FakeParent>& t) {
    t.field("fakeParent", &FakeParent::fakeParent, "the carrier it rides on while it touches it")
        .state("collision", &FakeParent::collision, "touching the carrier: set when a contact with it begins, cleared when any contact ends");
}
TS_COMPONENT(FakeParent)

void FakeParent::OnCollisionEnter(const Collision& c) {
    if (touches(c, fakeParent.get())) collision = true;
}

void FakeParent::OnCollisionExit(const Collision&) { collision = false; }

void FakeParent::Update() {
    if (!collision) return;
    if (GameObject* carrier = fakeParent.get()) transform().setPosition(carrier->transform().position());
}

// ---- held inside until the first pick-up ----

void KeepObjectInside::describe(TypeBuilder<KeepObjectInside>& t) {
    t.field("parentPosition", &KeepObjectInside::parentPosition, "where the held object stays")
        .field("objectInside", &KeepObjectInside::objectInside, "the held scalable object; none once the player has picked it up")
        .field("errorSound", &KeepObjectInside::errorSound, "kept for the level data; not played");
}
TS_COMPONENT(KeepObjectInside)

void KeepObjectInside::FixedUpdate() {
    ScaleObject* inside = objectInside.get();
    if (!inside) return;
    if (GameObject* at = parentPosition.get()) inside->transform().setPosition(at->transform().position());
    // Taken out once, it is the player's: putting it back does not hold it again.
    if (inside->isPickedUp()) objectInside = Ref<ScaleObject>();
}

// ---- back from below the island ----

void ObjectReturn::describe(TypeBuilder<ObjectReturn>& t) {
    t.field("returnPoint", &ObjectReturn::returnPoint, "where a put-down object that falls into the volume is sent, at rest")
        .field("objectEmpty", &ObjectReturn::objectEmpty, "kept for the level data; not used");
}
TS_COMPONENT(ObjectReturn)

void ObjectReturn::OnTriggerEnter(Collider& other) {
    GameObject* point = returnPoint.get();
    if (!point || other.gameObject().layer() != kPlacedLayer) return;
    // The collider sits on a part of the object; the whole object, with its body, comes back. It
    // comes back at rest: with the speed of its fall it would go through the floor and fall again.
    GameObject& object = arrivingObject(other);
    object.transform().setPosition(point->transform().position());
    if (Rigidbody* body = other.attachedRigidbody(); body && !body->isKinematic) {
        body->setVelocity(glm::vec3(0.0f));
        body->setAngularVelocity(glm::vec3(0.0f));
    }
}

// ---- a body that never sleeps ----

void WakeUpRigidBody::describe(TypeBuilder<WakeUpRigidBody>& t) {
    t.state("body", &WakeUpRigidBody::body, "the own rigid body, taken before the first frame")
        .state("active", &WakeUpRigidBody::active, "set before the first frame: the body is woken every physics step");
}
TS_COMPONENT(WakeUpRigidBody)

void WakeUpRigidBody::Start() {
    Rigidbody* own = getComponent<Rigidbody>();
    body = own ? own->refAs<Rigidbody>() : Ref<Rigidbody>();
    active = true;
}

void WakeUpRigidBody::FixedUpdate() {
    if (!active) return;
    if (Rigidbody* own = body.get()) own->wakeUp();
}

TS_COMPONENT(SetParent)

}  // namespace ts
