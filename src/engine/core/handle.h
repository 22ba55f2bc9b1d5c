#pragma once
// Handles to objects and components. A handle is a slot index plus the generation the slot had when
// the handle was taken; once the object or component is destroyed its slot's generation moves on and
// every handle to it reads as none. Handles never dangle and never own anything.
#include <cstdint>
#include <type_traits>
#include <vector>

namespace ts {

class GameObject;
class Component;

// One table of slots; the world keeps one for objects and one for components.
template <class Base>
class SlotTable {
public:
    struct Slot {
        Base* ptr = nullptr;
        std::uint32_t generation = 1;
    };

    std::uint32_t insert(Base* p) {
        std::uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<std::uint32_t>(slots_.size());
            slots_.push_back(Slot{});
        }
        slots_[index].ptr = p;
        return index;
    }
    void erase(std::uint32_t index) {
        slots_[index].ptr = nullptr;
        ++slots_[index].generation;
        free_.push_back(index);
    }
    std::uint32_t generation(std::uint32_t index) const { return slots_[index].generation; }
    Base* resolve(std::uint32_t index, std::uint32_t generation) const {
        if (index >= slots_.size()) return nullptr;
        const Slot& s = slots_[index];
        return s.generation == generation ? s.ptr : nullptr;
    }

private:
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
};

namespace detail {
// Objects have a slot table of their own; every component type shares the components' table.
template <class T>
struct HandleBaseOf {
    using type = Component;
};
template <>
struct HandleBaseOf<GameObject> {
    using type = GameObject;
};
template <class T>
using HandleBase = typename HandleBaseOf<T>::type;
}

// Ref<GameObject> or Ref<SomeComponent>.
template <class T>
class Ref {
public:
    using Base = detail::HandleBase<T>;

    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT: none reads naturally as a null reference
    Ref(const SlotTable<Base>* table, std::uint32_t index, std::uint32_t generation)
        : table_(table), index_(index), generation_(generation) {}
    // A reference to a component of a derived type converts to a reference to its base.
    template <class U, class = std::enable_if_t<
                          std::conjunction_v<std::negation<std::is_same<T, U>>, std::is_base_of<T, U>>>>
    Ref(const Ref<U>& other)  // NOLINT
        : table_(other.table()), index_(other.index()), generation_(other.generation()) {}

    T* get() const {
        if (!table_) return nullptr;
        return static_cast<T*>(table_->resolve(index_, generation_));
    }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    bool operator==(const Ref& o) const {
        // Two dead or empty references are both none and so compare equal.
        T* a = get();
        T* b = o.get();
        return a == b;
    }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* p) const { return get() == p; }

    const SlotTable<Base>* table() const { return table_; }
    std::uint32_t index() const { return index_; }
    std::uint32_t generation() const { return generation_; }

private:
    const SlotTable<Base>* table_ = nullptr;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

}  // namespace ts
