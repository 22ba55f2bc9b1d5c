#pragma once
// The registry of component types: their settings and state fields and their public operations, by
// name. The level loader fills fields through it, button bindings and animation events call
// operations through it, the automation driver reads and writes fields through it. Each component
// registers itself once, next to its class, with one line of meaning per field for the component
// reference (docs/components.md):
//
//     void ScaleObject::describe(TypeBuilder<ScaleObject>& t) {
//         t.field("size", &ScaleObject::size, "size level: 0 small, 1 normal, 2 big")
//             .state("pickedUp", &ScaleObject::pickedUp, "the player holds (drags) it");
//         t.op("GetSize", &ScaleObject::GetSize);
//     }
//     TS_COMPONENT(ScaleObject)
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/codecs.h"
#include "engine/core/component.h"

namespace ts {

using json = nlohmann::json;

enum Hook : std::uint32_t {
    HookUpdate = 1u << 0,
    HookLateUpdate = 1u << 1,
    HookFixedUpdate = 1u << 2,
    HookContact = 1u << 3,  // any trigger or collision hook
};

enum class FieldRole { Setting, State };

struct FieldInfo {
    std::string name;
    std::string meaning;   // one line for the component reference; empty when none is written yet
    std::string typeName;  // for messages: "int", "list of float", "reference to ScaleObject", ...
    FieldRole role = FieldRole::Setting;
    bool isList = false;
    std::vector<std::string> choices;       // the names of an enumeration's values
    std::type_index assetType = typeid(void);  // the kind of asset of an asset field
    std::function<void(Component&, const json&, ReadContext&)> read;  // throws FieldError
    std::function<json(const Component&)> write;
    std::function<void(Component&, const Component&, const RefRemap&)> copy;
    std::function<int(const Component&)> count;  // list length; -1 for single values
};

// The argument of an operation call: none, bool, int, float, string or object.
using OpArg = std::variant<std::monostate, bool, int, float, std::string, Ref<GameObject>>;

enum class ArgKind { None, Bool, Int, Float, String, Object };
const char* toString(ArgKind kind);

struct OperationInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const OpArg&)> call;
};

struct TypeInfo {
    std::string name;
    std::string source;  // the file that registers it, below src/ ("interaction/scale_object.cpp")
    std::type_index type = typeid(void);
    std::uint32_t hooks = 0;
    int family = 0;  // the familyId of the base it derives from, 0 for none
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;

    const FieldInfo* field(std::string_view fieldName) const;
    const OperationInfo* operation(std::string_view opName) const;
};

namespace detail {
template <class A>
A argAs(const OpArg& arg);
template <class F>
struct IsAsset : std::false_type {};
template <class A>
struct IsAsset<Asset<A>> : std::true_type {
    using Type = A;
};
template <class A>
constexpr ArgKind argKindOf();
}  // namespace detail

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    // A setting: level data gives it. `meaning` is its line in the component reference
    // (docs/components.md, trisize --list-components).
    template <class F>
    TypeBuilder& field(const char* name, F T::*member, const char* meaning = nullptr) {
        add<F>(name, member, FieldRole::Setting, meaning);
        return *this;
    }
    // Run-time state: readable and writable by the driver and shown in dumps, but not a setting
    // that level data may give.
    template <class F>
    TypeBuilder& state(const char* name, F T::*member, const char* meaning = nullptr) {
        add<F>(name, member, FieldRole::State, meaning);
        return *this;
    }

    template <class R>
    TypeBuilder& op(const char* name, R (T::*fn)()) {
        info_.operations.push_back(
            {name, ArgKind::None, [fn](Component& c, const OpArg&) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }
    template <class R, class A>
    TypeBuilder& op(const char* name, R (T::*fn)(A)) {
        using Arg = std::remove_cvref_t<A>;
        info_.operations.push_back({name, detail::argKindOf<Arg>(), [fn](Component& c, const OpArg& a) {
                                        (static_cast<T&>(c).*fn)(detail::argAs<Arg>(a));
                                    }});
        return *this;
    }

private:
    template <class F>
    void add(const char* name, F T::*member, FieldRole role, const char* meaning) {
        using Codec = FieldCodec<F>;
        FieldInfo f;
        f.name = name;
        if (meaning) f.meaning = meaning;
        if constexpr (requires { EnumNames<F>::names; })
            for (const char* n : EnumNames<F>::names) f.choices.emplace_back(n);
        if constexpr (detail::IsAsset<F>::value) f.assetType = typeid(typename detail::IsAsset<F>::Type);
        f.typeName = Codec::typeName();
        f.role = role;
        f.isList = Codec::isList;
        f.read = [member](Component& c, const json& j, ReadContext& ctx) {
            Codec::read(static_cast<T&>(c).*member, j, ctx);
        };
        f.write = [member](const Component& c) { return Codec::write(static_cast<const T&>(c).*member); };
        f.copy = [member](Component& dst, const Component& src, const RefRemap& remap) {
            F& value = static_cast<T&>(dst).*member;
            value = static_cast<const T&>(src).*member;
            Codec::remap(value, remap);
        };
        f.count = [member](const Component& c) { return Codec::count(static_cast<const T&>(c).*member); };
        info_.fields.push_back(std::move(f));
    }

    TypeInfo& info_;
};

// Which hooks a type overrides, found at compile time, so that the frame loop walks only the
// components that do something per frame or per step.
template <class T>
constexpr std::uint32_t hooksOf() {
    std::uint32_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), decltype(&Component::Update)>) m |= HookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), decltype(&Component::LateUpdate)>)
        m |= HookLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), decltype(&Component::FixedUpdate)>)
        m |= HookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), decltype(&Component::OnTriggerEnter)> ||
                  !std::is_same_v<decltype(&T::OnTriggerStay), decltype(&Component::OnTriggerStay)> ||
                  !std::is_same_v<decltype(&T::OnTriggerExit), decltype(&Component::OnTriggerExit)> ||
                  !std::is_same_v<decltype(&T::OnCollisionEnter), decltype(&Component::OnCollisionEnter)> ||
                  !std::is_same_v<decltype(&T::OnCollisionStay), decltype(&Component::OnCollisionStay)> ||
                  !std::is_same_v<decltype(&T::OnCollisionExit), decltype(&Component::OnCollisionExit)>)
        m |= HookContact;
    return m;
}

class Registry {
public:
    // The one registry of the program. It is filled by static initialisers before main and only
    // read afterwards, so it holds no state of a game run.
    static Registry& instance();

    template <class T>
    const TypeInfo& add(const char* name, std::string_view sourceFile = {}) {
        auto info = std::make_unique<TypeInfo>();
        // Level data names a type by its class name, without namespaces.
        const std::string_view full(name);
        const std::size_t colon = full.rfind("::");
        info->name = std::string(colon == std::string_view::npos ? full : full.substr(colon + 2));
        info->type = typeid(T);
        const std::size_t src = sourceFile.rfind("src/");
        info->source = std::string(src == std::string_view::npos ? sourceFile : sourceFile.substr(src + 4));
        info->hooks = hooksOf<T>();
        if constexpr (requires { typename T::Family; }) info->family = familyId<typename T::Family>();
        info->create = [] { return std::unique_ptr<Component>(new T()); };
        TypeBuilder<T> builder(*info);
        T::describe(builder);
        return insert(std::move(info));
    }

    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    std::vector<const TypeInfo*> all() const;

private:
    const TypeInfo& insert(std::unique_ptr<TypeInfo> info);
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
    std::map<std::type_index, const TypeInfo*> byType_;
};

template <class T>
const TypeInfo& typeOf() {
    static const TypeInfo* info = nullptr;
    if (!info) info = Registry::instance().find(std::type_index(typeid(T)));
    if (!info) throw std::logic_error(std::string("component type is not registered: ") + typeid(T).name());
    return *info;
}

namespace detail {
template <class A>
constexpr ArgKind argKindOf() {
    if constexpr (std::is_same_v<A, bool>) return ArgKind::Bool;
    else if constexpr (std::is_same_v<A, int>) return ArgKind::Int;
    else if constexpr (std::is_same_v<A, float>) return ArgKind::Float;
    else if constexpr (std::is_same_v<A, std::string>) return ArgKind::String;
    else if constexpr (std::is_same_v<A, Ref<GameObject>> || std::is_same_v<A, GameObject*>) return ArgKind::Object;
    else static_assert(sizeof(A) == 0, "operations take no argument or one bool, int, float, string or object");
}

template <class A>
A argAs(const OpArg& arg) {
    if constexpr (std::is_same_v<A, bool>) {
        if (auto* b = std::get_if<bool>(&arg)) return *b;
        if (auto* i = std::get_if<int>(&arg)) return *i != 0;
        return false;
    } else if constexpr (std::is_same_v<A, int>) {
        if (auto* i = std::get_if<int>(&arg)) return *i;
        if (auto* f = std::get_if<float>(&arg)) return static_cast<int>(*f);
        if (auto* b = std::get_if<bool>(&arg)) return *b ? 1 : 0;
        return 0;
    } else if constexpr (std::is_same_v<A, float>) {
        if (auto* f = std::get_if<float>(&arg)) return *f;
        if (auto* i = std::get_if<int>(&arg)) return static_cast<float>(*i);
        return 0.0f;
    } else if constexpr (std::is_same_v<A, std::string>) {
        if (auto* s = std::get_if<std::string>(&arg)) return *s;
        return std::string();
    } else if constexpr (std::is_same_v<A, Ref<GameObject>>) {
        if (auto* r = std::get_if<Ref<GameObject>>(&arg)) return *r;
        return Ref<GameObject>();
    } else {
        if (auto* r = std::get_if<Ref<GameObject>>(&arg)) return r->get();
        return nullptr;
    }
}
}  // namespace detail

// Parses an argument written in level data or a script for an operation that takes `kind`.
// Object arguments are resolved through the context. Throws FieldError on a mismatch.
OpArg readOpArg(ArgKind kind, const json& value, ReadContext& ctx);

}  // namespace ts

// Registers a component type under its class name.
#define TS_COMPONENT(Type)                                                                          \
    namespace {                                                                                     \
    [[maybe_unused]] const ::ts::TypeInfo& TS_CONCAT(ts_registered_, __COUNTER__) =                     \
        ::ts::Registry::instance().add<Type>(#Type, __FILE__);                                                \
    }
