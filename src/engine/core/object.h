#pragma once
// Scene objects and their transforms.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/handle.h"

namespace ts {

class Component;
class Game;
class GameObject;
class World;
struct TypeInfo;

// Euler angles in degrees, applied as Z, then X, then Y (roll, pitch, yaw), the convention of the
// level data. Angles read back lie in [0, 360).
glm::quat quatFromEuler(const glm::vec3& degrees);
glm::vec3 eulerFromQuat(const glm::quat& q);

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    glm::vec3 localEulerAngles() const { return eulerFromQuat(localRotation_); }
    void setLocalPosition(const glm::vec3& p);
    void setLocalRotation(const glm::quat& q);
    void setLocalScale(const glm::vec3& s);
    void setLocalEulerAngles(const glm::vec3& degrees) { setLocalRotation(quatFromEuler(degrees)); }

    glm::vec3 position() const { return glm::vec3(localToWorld()[3]); }
    glm::quat rotation() const;
    glm::vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
    // The world scale, taken as the product of the scales up the hierarchy (exact unless a rotated
    // parent is scaled unevenly, where a true world scale does not exist).
    glm::vec3 lossyScale() const;
    void setPosition(const glm::vec3& p);
    void setRotation(const glm::quat& q);
    void setEulerAngles(const glm::vec3& degrees) { setRotation(quatFromEuler(degrees)); }
    void setLossyScale(const glm::vec3& s);

    const glm::mat4& localToWorld() const;
    // Kept until the transform or an ancestor changes: a parent whose children are placed in world
    // space every frame (tweens, dragging) inverts its matrix once, not once per child and move.
    const glm::mat4& worldToLocal() const;
    glm::vec3 transformPoint(const glm::vec3& p) const { return glm::vec3(localToWorld() * glm::vec4(p, 1)); }
    glm::vec3 inverseTransformPoint(const glm::vec3& p) const {
        return glm::vec3(worldToLocal() * glm::vec4(p, 1));
    }
    glm::vec3 transformDirection(const glm::vec3& d) const { return rotation() * d; }
    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    void translate(const glm::vec3& worldDelta) { setPosition(position() + worldDelta); }
    void rotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees);
    void lookAt(const glm::vec3& target, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

    Transform* parent() const { return parent_; }
    // Re-parents; keepWorldPose keeps the world position, rotation and scale, otherwise the local
    // values stay and the world pose follows the new parent. Cycles are refused.
    bool setParent(Transform* newParent, bool keepWorldPose = true);
    const std::vector<Transform*>& children() const { return children_; }
    std::size_t childCount() const { return children_.size(); }
    Transform* child(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    // A child by name, or a path of names ("Panel/Button") below this transform.
    Transform* find(std::string_view path) const;
    bool isChildOf(const Transform& ancestor) const;
    Transform& root();

    // Increases whenever this transform's world pose may have changed (its own change or an
    // ancestor's); systems that mirror transforms compare it with the stamp they saw last.
    std::uint64_t changeStamp() const { return changeStamp_; }

private:
    friend class World;
    void markDirty();
    void markSubtreeDirty();

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    mutable glm::mat4 world_{1.0f};
    mutable glm::mat4 inverseWorld_{1.0f};
    mutable bool worldDirty_ = true;
    mutable bool inverseDirty_ = true;
    std::uint64_t changeStamp_ = 1;
};

class GameObject {
public:
    GameObject(World& world, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name);
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer);
    // This object and all its descendants (inactive ones included) move to the layer.
    void setLayerRecursively(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    World& world() const { return *world_; }
    Game& game() const;
    Ref<GameObject> ref() const;

    // Components in the order they were added.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    Component* addComponent(const TypeInfo& type);
    template <class T>
    T& addComponent();
    template <class T>
    T* getComponent() const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* getComponentInParent() const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    Component* getComponent(const TypeInfo& type) const;

    // The names from the scene root down to this object, joined by '/'.
    std::string path() const;
    // Creation order across the run; finds return the first match in this order.
    std::uint64_t order() const { return order_; }
    bool isTemplate() const { return isTemplate_; }
    bool isDestroyPending() const { return destroyPending_; }
    bool isKeptOnLoad() const { return keptOnLoad_; }
    std::uint32_t slot() const { return slot_; }

private:
    friend class World;
    friend class Transform;
    friend class Component;

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // set once the object is placed in the scene
    bool awoken_ = false;
    bool inScene_ = false;
    bool isTemplate_ = false;
    bool destroyPending_ = false;
    bool destroyed_ = false;
    bool keptOnLoad_ = false;
    std::uint32_t slot_ = 0;
    std::uint64_t order_ = 0;
    std::uint64_t sceneOrder_ = 0;  // when it entered the scene: the order finds go by
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace ts

#include "engine/core/component.h"

namespace ts {

template <class T>
T& GameObject::addComponent() {
    return static_cast<T&>(*addComponent(typeOf<T>()));
}

template <class T>
T* GameObject::getComponent() const {
    // A final registered type is found by its registry entry, a family base by its family number;
    // anything else by dynamic_cast.
    if constexpr (std::is_final_v<T>) {
        static const TypeInfo* const exact = registeredType(typeid(T));
        if (exact) {
            for (const auto& c : components_)
                if (&c->type() == exact) return static_cast<T*>(c.get());
            return nullptr;
        }
    } else if constexpr (requires { typename T::Family; }) {
        if constexpr (std::is_same_v<typename T::Family, T>) {
            const int family = familyId<T>();
            for (const auto& c : components_)
                if (componentFamily(*c) == family) return static_cast<T*>(c.get());
            return nullptr;
        }
    }
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_ && inScene_) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (Transform* c : transform_.children())
        if (T* t = c->gameObject().getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
T* GameObject::getComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (T* c = t->gameObject().getComponent<T>()) return c;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    auto visit = [&](auto& self, const GameObject& o) -> void {
        if (!includeInactive && !o.activeInHierarchy_ && o.inScene_) return;
        for (const auto& c : o.components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (Transform* ch : o.transform_.children()) self(self, ch->gameObject());
    };
    visit(visit, *this);
    return out;
}

}  // namespace ts

namespace ts {
template <class C>
C* componentFor(GameObject& o) {
    return o.getComponent<C>();
}

template <class T>
T* Component::getComponent() const {
    return object_->getComponent<T>();
}
}  // namespace ts
