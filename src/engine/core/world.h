#pragma once
// The objects of a running game: creation, activation and the lifecycle hooks, finding, copying
// template subtrees, deferred destruction and the per-frame hook lists.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/object.h"

namespace ts {

class Game;
struct TypeInfo;

class World {
public:
    explicit World(Game& game);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Game& game() const { return *game_; }

    // A new object in the scene, active, below `parent` (or at the root).
    GameObject& createObject(std::string name, Transform* parent = nullptr);

    // Objects built by the level loader stay staged (not in the scene, not woken) until committed;
    // a load that fails discards them without a single hook call.
    GameObject& createStaged(std::string name, Transform* parent = nullptr);
    void commitStaged(const std::vector<GameObject*>& roots);
    void discardStaged(const std::vector<GameObject*>& roots);
    // Templates are staged objects kept for the whole run; they are never woken or found, only copied.
    void makeTemplate(GameObject& root);

    // Copies the subtree of `original` (a template or a scene object). Components and their fields are
    // copied; references that point inside the subtree point into the copy, references outside stay.
    // The copy is placed below `parent` (or at the root) and woken when active.
    GameObject& instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject& instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                            Transform* parent = nullptr);
    // The same copy, left staged below `parent` (or at the root) as the level loader's objects are:
    // not in the scene and not woken until committed.
    GameObject& copyStaged(const GameObject& original, Transform* parent = nullptr);

    // Destruction happens at the end of the frame, or `delay` seconds of game time later.
    void destroy(GameObject& object, float delay = 0.0f);
    void destroy(Component& component, float delay = 0.0f);
    // Keeps the object (made a root) alive across scene loads.
    void keepOnLoad(GameObject& object);

    // Finds return the first match in creation order. Names may also be a path from the root ("A/B").
    GameObject* find(std::string_view nameOrPath, bool includeInactive = false) const;
    GameObject* findWithTag(std::string_view tag, bool includeInactive = false) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag, bool includeInactive = false) const;
    // Every scene object with the tag in creation order, inactive and destroyed ones included (a
    // destroyed object stays until the frame's clean-up): the walk behind findWithTag, without a copy.
    const std::vector<GameObject*>& taggedObjects(std::string_view tag) const;
    template <class T>
    T* findComponent(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> findComponents(bool includeInactive = false) const;
    Component* findComponent(const TypeInfo& type, bool includeInactive = false) const;

    // Scene objects in creation order (destroyed ones are gone after the frame's clean-up).
    const std::vector<GameObject*>& objects() const { return objects_; }
    std::vector<GameObject*> roots() const;
    std::size_t objectCount() const;

    // Called by the frame loop.
    void runStarts();
    void runFixedUpdate();
    void runUpdate();
    void runLateUpdate();
    void processDestroyQueue(double now);
    // Destroys, with their hooks, every object that is not kept across loads.
    void unloadScene();
    // Destroys everything, templates included (end of the game run).
    void clear();

    // Engine-internal: used by objects and components.
    const SlotTable<GameObject>& objectTable() const { return objectSlots_; }
    const SlotTable<Component>& componentTable() const { return componentSlots_; }
    Component* addComponent(GameObject& object, const TypeInfo& type);
    void onSetActive(GameObject& object);
    void onSetEnabled(Component& component);
    void onReparented(GameObject& object);
    void onRenamed(GameObject& object, const std::string& before);
    void onRetagged(GameObject& object, const std::string& before);
    // Counts the components added so far (systems notice additions made while they walk).
    std::uint64_t componentsAdded() const { return componentsAdded_; }
    // Counts the changes to any transform so far: equal counts mean that nothing moved in between.
    std::uint64_t transformChanges() const { return transformChanges_; }
    void noteTransformChange() { ++transformChanges_; }

private:
    void wake(GameObject& object);  // Awake and enable, pre-order, for what is now active
    void refreshActivation(GameObject& object, bool parentActive);
    void enableComponent(Component& c);
    void disableComponent(Component& c);
    void registerComponent(Component& c);
    void destroyNow(GameObject& object);
    void destroyComponentNow(Component& c);
    void releaseSubtree(GameObject& object);
    GameObject& newObject(std::string name, Transform* parent, bool staged);
    GameObject& copySubtree(const GameObject& original, Transform* parent,
                            std::vector<std::pair<const GameObject*, GameObject*>>& pairs);
    void compactLists();
    void enterScene(GameObject& object);

    // Scene objects by name and by tag, each list in the order of objects_, so that finds need not
    // walk the whole scene. Destroyed objects leave the lists with the frame's clean-up.
    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Index = std::unordered_map<std::string, std::vector<GameObject*>, StringHash, std::equal_to<>>;
    static void indexAdd(Index& index, const std::string& key, GameObject& object);
    static void indexMove(Index& index, const std::string& before, const std::string& now, GameObject& object);
    const std::vector<GameObject*>* indexed(const Index& index, std::string_view key) const;
    Index byName_, byTag_;

    template <class F>
    void runList(std::vector<Component*>& list, F&& call);

    Game* game_;
    SlotTable<GameObject> objectSlots_;
    SlotTable<Component> componentSlots_;
    std::vector<std::unique_ptr<GameObject>> owned_;  // every object not yet destroyed
    std::vector<GameObject*> objects_;                // scene objects in creation order
    std::vector<Component*> updateList_, lateUpdateList_, fixedUpdateList_, startQueue_;
    struct PendingDestroy {
        Ref<GameObject> object;
        Ref<Component> component;
        double due;
    };
    std::vector<PendingDestroy> destroyQueue_;
    std::uint64_t nextOrder_ = 1;
    std::uint64_t nextSceneOrder_ = 1;
    std::uint64_t componentsAdded_ = 0;
    std::uint64_t transformChanges_ = 0;
    bool listsDirty_ = false;
    int activationDepth_ = 0;
};

template <class T>
T* World::findComponent(bool includeInactive) const {
    for (GameObject* o : objects_) {
        if (!o) continue;
        if (!includeInactive && !o->activeInHierarchy()) continue;
        if (T* c = o->getComponent<T>()) return c;
    }
    return nullptr;
}

template <class T>
std::vector<T*> World::findComponents(bool includeInactive) const {
    std::vector<T*> out;
    for (GameObject* o : objects_) {
        if (!o || (!includeInactive && !o->activeInHierarchy())) continue;
        for (const auto& c : o->components())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
}

}  // namespace ts
