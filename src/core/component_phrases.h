#pragma once
// The phrases that the level-flow and interaction components share, one helper each, so that the
// components read alike: "play C at v", "show / hide X", "the arriving object", "touches X", "lock
// in place", "if sound is on". They live in a namespace of their own, so that they never meet
// helpers of the same name elsewhere in the game (the puzzle blocks have theirs).
#include "core/game_manager_world.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/rigidbody.h"
#include "interaction/scale_object.h"

namespace ts::phrases {

// Plays a clip once on a source at a volume; nothing without a source or a clip.
inline void playOnce(AudioSource* source, const Asset<AudioClip>& clip, float volume) {
    if (source && clip) source->playOneShot(clip.get(), volume);
}
inline void playOnce(const Ref<AudioSource>& source, const Asset<AudioClip>& clip, float volume) {
    playOnce(source.get(), clip, volume);
}

// The component's own audio source (on its object), or none.
inline Ref<AudioSource> ownSource(const Component& c) {
    AudioSource* s = c.gameObject().getComponent<AudioSource>();
    return s ? s->refAs<AudioSource>() : Ref<AudioSource>();
}

// Shows or hides a referenced object; nothing when the reference is none.
inline void setActive(const Ref<GameObject>& object, bool active) {
    if (GameObject* o = object.get()) o->setActive(active);
}

// The object that arrives with a collider: the object of the body the collider moves with (a
// scalable object carries its colliders on a child), or the collider's own object when it has none.
inline GameObject& arrivingObject(Collider& collider) {
    Rigidbody* body = collider.attachedRigidbody();
    return body ? body->gameObject() : collider.gameObject();
}

// Whether a collision is with the object: the other collider's own object, or the object of the body
// that collider moves with.
inline bool touches(const Collision& collision, const GameObject* object) {
    if (!object) return false;
    if (collision.gameObject.get() == object) return true;
    const Rigidbody* body = collision.rigidbody.get();
    return body && &body->gameObject() == object;
}

// A scalable object that can no longer be resized, selected or picked up.
inline void lockInPlace(ScaleObject& object) {
    object.cantScaleSet();
    object.CantSelectSet();
    object.CanNotPickUpSet();
}

// The music option also silences the sounds of the components that ask it.
inline bool soundIsOn(Game& game) {
    GameManagerWorld* manager = GameManagerWorld::Instance(game);
    return manager && manager->Music();
}

// The game manager of the object tagged "GameManager", or null.
inline GameManagerWorld* managerByTag(const World& world) {
    GameObject* object = world.findWithTag("GameManager");
    return object ? object->getComponent<GameManagerWorld>() : nullptr;
}

// The manager lookup, keeping both the object tagged "GameManager" and its manager; nothing is
// changed when there is none.
inline void lookUpManager(const World& world, Ref<GameObject>& object, Ref<GameManagerWorld>& manager) {
    GameObject* m = world.findWithTag("GameManager");
    if (!m) return;
    object = m->ref();
    if (auto* gm = m->getComponent<GameManagerWorld>()) manager = gm->refAs<GameManagerWorld>();
}

}  // namespace ts::phrases
