#pragma once
// The base of every component. A component overrides only the engine's hooks below; the engine
// calls them in creation order, and only while the component is enabled and its object is active
// in the hierarchy (creation and destruction aside).
#include <cstdint>
#include <typeindex>

#include "engine/core/handle.h"

namespace ts {

class Collider;
class Game;
class GameObject;
class Transform;
class World;
struct Collision;
struct TypeInfo;

template <class T>
const TypeInfo& typeOf();

// The registered type of a class, or null (looked up once per class by its callers).
const TypeInfo* registeredType(std::type_index type);

namespace detail {
int nextFamilyId();
}
class Component;
// The family number of a component's registered type.
int componentFamily(const Component& c);
// A family of component types: a base class F names itself (`using Family = F;`) and every type
// derived from it carries the family's number in the registry, so "is this an F?" is an integer
// comparison instead of a dynamic_cast.
template <class F>
int familyId() {
    static const int id = detail::nextFamilyId();
    return id;
}

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *object_; }
    Transform& transform() const;
    World& world() const;
    Game& game() const;
    const TypeInfo& type() const { return *type_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // True between the enable hook and the disable hook: enabled, and the object active in the
    // hierarchy.
    bool isActiveAndEnabled() const { return live_; }
    bool hasStarted() const { return started_; }

    Ref<Component> ref() const;
    template <class T>
    Ref<T> refAs() const {
        Ref<Component> r = ref();
        return Ref<T>(r.table(), r.index(), r.generation());
    }
    template <class T>
    T* getComponent() const;

    // Hooks. Public so that the registry can tell at compile time which ones a type overrides.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDestroy() {}

    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerStay(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}
    virtual void OnCollisionEnter(const Collision& collision) {}
    virtual void OnCollisionStay(const Collision& collision) {}
    virtual void OnCollisionExit(const Collision& collision) {}

    virtual void OnPointerEnter() {}
    virtual void OnPointerOver() {}
    virtual void OnPointerExit() {}
    virtual void OnPointerDown() {}
    virtual void OnPointerDrag() {}
    virtual void OnPointerUp() {}

private:
    friend class World;
    friend class GameObject;

    GameObject* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    std::uint32_t slot_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;
    bool startQueued_ = false;
    bool destroyPending_ = false;
};

}  // namespace ts
