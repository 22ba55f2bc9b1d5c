/*
 * Keeps the null checks and component lookups of the puzzle blocks in one place. The overloads
 * funnel into one another: a list goes entry by entry through the single-object version, and a
 * GameObject handle is unwrapped before the raw-pointer version looks at it. A lookup that finds
 * nothing answers with a null pointer, an empty Ref or an empty optional, so callers test the
 * result. No state is kept between calls.
 */
#include "blocks/block_helpers.h"

#include "core/component_phrases.h"
#include "core/game_manager_world.h"
#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/tween/tween_system.h"
#include "interaction/scale_object.h"

namespace ts::blocks {

void setActive(const Ref<GameObject>& object, bool active) {
    if (GameObject* o = object.get()) o->setActive(active);
}

void setActive(const std::vector<Ref<GameObject>>& objects, bool active) {
    for (const Ref<GameObject>& o : objects) setActive(o, active);
}

ScaleObject* scaleObjectOf(const GameObject* object) {
    return object ? object->getComponent<ScaleObject>() : nullptr;
}

ScaleObject* scaleObjectOf(const Ref<GameObject>& object) { return scaleObjectOf(object.get()); }

// An empty optional keeps "no ScaleObject" apart from level 0, which is a real size. A caller may
// compare directly: levelOf(x) == 0 is false when x has no level.
std::optional<int> levelOf(const GameObject* object) {
    if (const ScaleObject* s = scaleObjectOf(object)) return s->GetSize();
    return std::nullopt;
}

std::optional<int> levelOf(const Ref<GameObject>& object) { return levelOf(object.get()); }

std::optional<int> levelOf(const Ref<ScaleObject>& object) {
    if (const ScaleObject* s = object.get()) return s->GetSize();
    return std::nullopt;
}

void lockInPlace(ScaleObject& object) {
    object.cantScaleSet();
    object.CantSelectSet();
    object.CanNotPickUpSet();
}

void freeFromPlace(ScaleObject& object) {
    object.canScaleSet();
    object.CanSelect();
    object.CanPickUpSet();
}

void playOnce(AudioSource* source, const Asset<AudioClip>& clip, float volume) {
    if (source) source->playOneShot(clip.get(), volume);
}

// Hands back a Ref rather than the raw pointer, so a component can store it and ask get() again at
// each use.
Ref<AudioSource> ownSource(GameObject& object) {
    auto* s = object.getComponent<AudioSource>();
    return s ? s->refAs<AudioSource>() : Ref<AudioSource>();
}

GameObject& collidingObject(Collider& other) { return other.gameObject(); }

GameObject* arrivingObject(Collider& other) {
    Transform* parent = other.gameObject().transform().parent();
    // An object at the top of the hierarchy has no parent, so callers must expect null here.
    return parent ? &parent->gameObject() : nullptr;
}

void popToScale(Game& game, Transform& transform, const glm::vec3& to, float duration) {
    tweensOf(game).scale(transform, to, duration).ease(Ease::OutBack);
}

void stopTweens(Game& game, Transform& transform) { tweensOf(game).kill(transform); }

void setTagRecursively(GameObject& object, const std::string& tag) {
    object.setTag(tag);
    // Each child runs the whole function again, so a grandchild is reached through its parent and
    // the depth of the hierarchy sets the depth of the recursion.
    for (Transform* child : object.transform().children()) setTagRecursively(child->gameObject(), tag);
}

void setMaterial(GameObject& object, const Asset<Material>& material) {
    if (!material) return;
    if (auto* renderer = object.getComponent<MeshRenderer>()) renderer->material = material;
}

Ref<GameObject> findSun(World& world) {
    GameObject* sun = world.findWithTag("Sun", true);
    return sun ? sun->ref() : Ref<GameObject>();
}

Ref<GameManagerWorld> findManager(World& world) {
    GameManagerWorld* manager = phrases::managerByTag(world);
    return manager ? manager->refAs<GameManagerWorld>() : Ref<GameManagerWorld>();
}

}  // namespace ts::blocks
