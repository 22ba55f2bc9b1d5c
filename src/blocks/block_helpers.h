#pragma once
// The phrases that the puzzle blocks keep repeating, one small helper each, so that every block
// reads the same way: switch objects on or off (skipping empty entries), read an object's size
// level, lock an object in place or free it, play a clip once, tell the colliding object from the
// arriving one, pop to a scale, stop an object's tweens, find the game manager. They live in a
// namespace of their own, so that they never meet helpers of the same name elsewhere in the game.
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/core/codecs.h"
#include "engine/core/handle.h"

namespace ts {

class AudioSource;
class Collider;
class Game;
class GameManagerWorld;
class GameObject;
struct Material;
class ScaleObject;
class Transform;
class World;

namespace blocks {

// One-shot clips play at this volume unless a block names another.
inline constexpr float kClipVolume = 0.7f;

// Switches the object on or off; an empty or destroyed reference is skipped.
void setActive(const Ref<GameObject>& object, bool active);
// Switches every entry of the list; empty entries are skipped.
void setActive(const std::vector<Ref<GameObject>>& objects, bool active);

// The ScaleObject on the object itself; none for an empty reference or an object without one.
ScaleObject* scaleObjectOf(const GameObject* object);
ScaleObject* scaleObjectOf(const Ref<GameObject>& object);
// The size level (0 small, 1 normal, 2 big) of the object's ScaleObject; none without one.
std::optional<int> levelOf(const GameObject* object);
std::optional<int> levelOf(const Ref<GameObject>& object);
std::optional<int> levelOf(const Ref<ScaleObject>& object);

// Locks the object in place: it can no longer be resized, selected or picked up.
void lockInPlace(ScaleObject& object);
// Undoes lockInPlace.
void freeFromPlace(ScaleObject& object);

// Plays the clip once on the source; nothing without a source or a clip.
void playOnce(AudioSource* source, const Asset<AudioClip>& clip, float volume = kClipVolume);

// The object's own audio source, looked up once (before the first frame); none without one.
Ref<AudioSource> ownSource(GameObject& object);

// In a trigger or collision event: the object that carries the collider that touched, and the
// object that arrived with it (its parent; scalable objects carry their colliders on a child).
GameObject& collidingObject(Collider& other);
GameObject* arrivingObject(Collider& other);

// Tweens the local scale to `to` over `duration` with the overshooting ease that every resize the
// player sees uses.
void popToScale(Game& game, Transform& transform, const glm::vec3& to, float duration);
// Stops every tween of the object, leaving each property where it is.
void stopTweens(Game& game, Transform& transform);

// The object and all its descendants (inactive ones included) take the tag.
void setTagRecursively(GameObject& object, const std::string& tag);

// Gives the object's own mesh renderer the material; nothing for an empty material or without a
// renderer.
void setMaterial(GameObject& object, const Asset<Material>& material);

// The sun of a season world: the object tagged "Sun"; none without one. Its size level is the
// season: 0 winter, 1 fall, 2 summer.
Ref<GameObject> findSun(World& world);

// The manager lookup: the GameManagerWorld of the object tagged "GameManager"; none without one.
Ref<GameManagerWorld> findManager(World& world);

}  // namespace blocks
}  // namespace ts
