#pragma once
// How each kind of field value is read from level data (JSON), written back (for dumps and the
// automation driver) and re-pointed when a template subtree is copied.
#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/handle.h"

#define TS_CONCAT_INNER(a, b) a##b
#define TS_CONCAT(a, b) TS_CONCAT_INNER(a, b)

namespace ts {

class Component;
class Game;
class GameObject;

using Color = glm::vec4;

// A set of layers, one bit per layer 0..31.
struct LayerMask {
    std::uint32_t bits = 0;
    bool contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
    static LayerMask all() { return LayerMask{0xffffffffu}; }
    static LayerMask of(std::initializer_list<int> layers) {
        LayerMask m;
        for (int l : layers) m.bits |= 1u << l;
        return m;
    }
    bool operator==(const LayerMask&) const = default;
};

// A bad value in level data or a script; the loader adds the file, object and field.
struct FieldError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What reading a field may need besides the value: resolving references and loading assets.
class ReadContext {
public:
    virtual ~ReadContext() = default;
    // Resolves a reference written in the data (an id, a path, "template:Name"); null for JSON
    // null. Throws FieldError when the reference names nothing.
    virtual GameObject* resolveObject(const nlohmann::json& ref) = 0;
    virtual Game& game() = 0;
};

// Maps the objects and components of a copied template onto their copies.
class RefRemap {
public:
    virtual ~RefRemap() = default;
    virtual GameObject* mapObject(GameObject* original) const = 0;  // the copy, or the original
    virtual Component* mapComponent(Component* original) const = 0;
};

// Names of an enumeration's values in order, for level data and scripts. Write it inside namespace
// ts, in the header right after the enumeration:
//     TS_ENUM_NAMES(Click, "Object", "Move", "Large", "Small", "Not")
template <class E>
struct EnumNames;

#define TS_ENUM_NAMES(E, ...)                                                       \
    template <>                                                                     \
    struct EnumNames<E> {                                                           \
        static constexpr std::array names = {__VA_ARGS__};                          \
    };

// Assets (clips, textures, materials, sprites) live for the run in the asset cache; fields hold a
// pointer to them. Every asset type derives from AssetBase and knows the data path it came from.
struct AssetBase {
    // The cache owns assets through this base: deleting a texture or clip through it must run the
    // asset's own destructor (its pixels, its samples).
    virtual ~AssetBase() = default;
    std::string path;
};

template <class T>
class Asset {
public:
    Asset() = default;
    Asset(const T* p) : p_(p) {}  // NOLINT
    const T* get() const { return p_; }
    const T* operator->() const { return p_; }
    const T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const Asset&) const = default;

private:
    const T* p_ = nullptr;
};

// Implemented in codecs.cpp; they keep the heavy includes out of this header.
namespace codec {
bool readBool(const nlohmann::json& j);
int readInt(const nlohmann::json& j);
float readFloat(const nlohmann::json& j);
std::string readString(const nlohmann::json& j);
glm::vec2 readVec2(const nlohmann::json& j);
glm::vec3 readVec3(const nlohmann::json& j);
glm::vec4 readVec4(const nlohmann::json& j);  // also colours: [r,g,b], [r,g,b,a], "#rrggbb[aa]"
glm::quat readQuat(const nlohmann::json& j);  // Euler degrees [x,y,z] or {"quat": [x,y,z,w]}
LayerMask readLayerMask(const nlohmann::json& j, Game& game);  // bits, or a list of layers
int readEnum(const nlohmann::json& j, std::span<const char* const> names);
nlohmann::json writeVec(const float* v, int n);
std::string objectPath(const GameObject* o);
std::string missingComponent(const GameObject& o, const std::type_info& type);
const void* loadAsset(Game& game, const std::type_info& type, const std::string& path);
std::string describeJson(const nlohmann::json& j);
}  // namespace codec

// Defined with GameObject (object.h): the first component of type C on the object.
template <class C>
C* componentFor(GameObject& o);

template <class T, class = void>
struct FieldCodec {
    static_assert(sizeof(T) == 0, "this field type has no codec");
};

template <class T>
struct SimpleCodec {
    static constexpr bool isList = false;
    static void remap(T&, const RefRemap&) {}
    static int count(const T&) { return -1; }
};

template <>
struct FieldCodec<bool> : SimpleCodec<bool> {
    static const char* typeName() { return "bool"; }
    static void read(bool& v, const nlohmann::json& j, ReadContext&) { v = codec::readBool(j); }
    static nlohmann::json write(const bool& v) { return v; }
};
template <>
struct FieldCodec<int> : SimpleCodec<int> {
    static const char* typeName() { return "int"; }
    static void read(int& v, const nlohmann::json& j, ReadContext&) { v = codec::readInt(j); }
    static nlohmann::json write(const int& v) { return v; }
};
template <>
struct FieldCodec<float> : SimpleCodec<float> {
    static const char* typeName() { return "float"; }
    static void read(float& v, const nlohmann::json& j, ReadContext&) { v = codec::readFloat(j); }
    static nlohmann::json write(const float& v) { return v; }
};
template <>
struct FieldCodec<std::string> : SimpleCodec<std::string> {
    static const char* typeName() { return "string"; }
    static void read(std::string& v, const nlohmann::json& j, ReadContext&) { v = codec::readString(j); }
    static nlohmann::json write(const std::string& v) { return v; }
};
template <>
struct FieldCodec<glm::vec2> : SimpleCodec<glm::vec2> {
    static const char* typeName() { return "vector2"; }
    static void read(glm::vec2& v, const nlohmann::json& j, ReadContext&) { v = codec::readVec2(j); }
    static nlohmann::json write(const glm::vec2& v) { return codec::writeVec(&v.x, 2); }
};
template <>
struct FieldCodec<glm::vec3> : SimpleCodec<glm::vec3> {
    static const char* typeName() { return "vector3"; }
    static void read(glm::vec3& v, const nlohmann::json& j, ReadContext&) { v = codec::readVec3(j); }
    static nlohmann::json write(const glm::vec3& v) { return codec::writeVec(&v.x, 3); }
};
template <>
struct FieldCodec<glm::vec4> : SimpleCodec<glm::vec4> {
    static const char* typeName() { return "colour or vector4"; }
    static void read(glm::vec4& v, const nlohmann::json& j, ReadContext&) { v = codec::readVec4(j); }
    static nlohmann::json write(const glm::vec4& v) { return codec::writeVec(&v.x, 4); }
};
template <>
struct FieldCodec<glm::quat> : SimpleCodec<glm::quat> {
    static const char* typeName() { return "rotation"; }
    static void read(glm::quat& v, const nlohmann::json& j, ReadContext&) { v = codec::readQuat(j); }
    static nlohmann::json write(const glm::quat& v);
};
template <>
struct FieldCodec<LayerMask> : SimpleCodec<LayerMask> {
    static const char* typeName() { return "layer mask"; }
    static void read(LayerMask& v, const nlohmann::json& j, ReadContext& ctx) {
        v = codec::readLayerMask(j, ctx.game());
    }
    static nlohmann::json write(const LayerMask& v) { return v.bits; }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> : SimpleCodec<E> {
    static const char* typeName() { return "enumeration"; }
    static void read(E& v, const nlohmann::json& j, ReadContext&) {
        v = static_cast<E>(codec::readEnum(j, EnumNames<E>::names));
    }
    static nlohmann::json write(const E& v) {
        auto i = static_cast<std::size_t>(v);
        const auto& names = EnumNames<E>::names;
        return i < names.size() ? nlohmann::json(names[i]) : nlohmann::json(static_cast<int>(i));
    }
};

template <>
struct FieldCodec<Ref<GameObject>> {
    static constexpr bool isList = false;
    static const char* typeName() { return "object reference"; }
    static void read(Ref<GameObject>& v, const nlohmann::json& j, ReadContext& ctx);
    static nlohmann::json write(const Ref<GameObject>& v);
    static void remap(Ref<GameObject>& v, const RefRemap& m);
    static int count(const Ref<GameObject>&) { return -1; }
};

// A reference to a component: written in data as the object that carries it.
template <class C>
struct FieldCodec<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static constexpr bool isList = false;
    static const char* typeName() { return "component reference"; }
    static void read(Ref<C>& v, const nlohmann::json& j, ReadContext& ctx) {
        GameObject* o = ctx.resolveObject(j);
        if (!o) {
            v = Ref<C>();
            return;
        }
        C* c = componentFor<C>(*o);
        if (!c) throw FieldError(codec::missingComponent(*o, typeid(C)));
        v = c->template refAs<C>();
    }
    static nlohmann::json write(const Ref<C>& v) {
        C* c = v.get();
        return c ? nlohmann::json(codec::objectPath(&c->gameObject())) : nlohmann::json();
    }
    static void remap(Ref<C>& v, const RefRemap& m) {
        if (C* c = v.get()) v = static_cast<C*>(m.mapComponent(c))->template refAs<C>();
    }
    static int count(const Ref<C>&) { return -1; }
};

template <class A>
struct FieldCodec<Asset<A>> {
    static constexpr bool isList = false;
    static const char* typeName() { return "asset"; }
    static void read(Asset<A>& v, const nlohmann::json& j, ReadContext& ctx) {
        if (j.is_null()) {
            v = Asset<A>();
            return;
        }
        v = Asset<A>(static_cast<const A*>(codec::loadAsset(ctx.game(), typeid(A), codec::readString(j))));
    }
    static nlohmann::json write(const Asset<A>& v) {
        return v ? nlohmann::json(static_cast<const AssetBase&>(*v).path) : nlohmann::json();
    }
    static void remap(Asset<A>&, const RefRemap&) {}
    static int count(const Asset<A>&) { return -1; }
};

template <class E>
struct FieldCodec<std::vector<E>> {
    static constexpr bool isList = true;
    static std::string typeNameString() { return std::string("list of ") + FieldCodec<E>::typeName(); }
    static const char* typeName() {
        static const std::string name = typeNameString();
        return name.c_str();
    }
    static void read(std::vector<E>& v, const nlohmann::json& j, ReadContext& ctx) {
        if (!j.is_array()) throw FieldError("expected a list, got " + codec::describeJson(j));
        std::vector<E> out(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            try {
                FieldCodec<E>::read(out[i], j[i], ctx);
            } catch (const FieldError& e) {
                throw FieldError("entry " + std::to_string(i) + ": " + e.what());
            }
        }
        v = std::move(out);
    }
    static nlohmann::json write(const std::vector<E>& v) {
        nlohmann::json a = nlohmann::json::array();
        for (const E& e : v) a.push_back(FieldCodec<E>::write(e));
        return a;
    }
    static void remap(std::vector<E>& v, const RefRemap& m) {
        for (E& e : v) FieldCodec<E>::remap(e, m);
    }
    static int count(const std::vector<E>& v) { return static_cast<int>(v.size()); }
};

// std::vector<bool> is a bit container; lists of bools are kept as vectors of char-sized Bool.
struct Bool {
    bool value = false;
    Bool() = default;
    Bool(bool v) : value(v) {}  // NOLINT
    operator bool() const { return value; }  // NOLINT
};
template <>
struct FieldCodec<Bool> : SimpleCodec<Bool> {
    static const char* typeName() { return "bool"; }
    static void read(Bool& v, const nlohmann::json& j, ReadContext&) { v = codec::readBool(j); }
    static nlohmann::json write(const Bool& v) { return v.value; }
};

}  // namespace ts
