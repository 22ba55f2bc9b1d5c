/*
 * Converts JSON values from level data into typed field values, throwing FieldError when one does
 * not fit. The readers build on a few strict helpers: vectors and quaternions go through
 * readFloat, numeric layers and enumeration values through wholeNumber, and describeJson quotes a
 * bad value at a bounded length. The codec members at the end cover rotations and object
 * references, which need the engine's object types to be written, resolved or re-pointed.
 */
#include "engine/core/codecs.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

#include "engine/core/game.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"

namespace ts::codec {

using json = nlohmann::json;

namespace {

constexpr std::size_t kDescribeLength = 60;

// The cut can split a multi-byte character. The replace handler substitutes the broken bytes,
// where the default one would throw in the middle of building an error message.
std::string dumpText(const std::string& s) {
    // Cut first: a message shows the start of a string, however long it is.
    return json(s.size() > kDescribeLength ? s.substr(0, kDescribeLength) : s)
        .dump(-1, ' ', false, json::error_handler_t::replace);
}

// Appends the value as dump() writes it, stopping once the text is longer than a message shows:
// a value read from a file may be huge or nested deep, and only its start is needed. Every level
// adds a character, so the recursion ends within kDescribeLength levels.
void describeInto(const json& j, std::string& out) {
    if (out.size() > kDescribeLength) return;
    if (j.is_array() || j.is_object()) {
        out += j.is_array() ? '[' : '{';
        bool first = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            // Tested per element as well as on entry, so a flat list of a million numbers also
            // stops early.
            if (out.size() > kDescribeLength) return;
            if (!first) out += ',';
            first = false;
            if (j.is_object()) out += dumpText(it.key()) + ":";
            describeInto(it.value(), out);
        }
        out += j.is_array() ? ']' : '}';
    } else if (j.is_string()) {
        out += dumpText(j.get_ref<const std::string&>());
    } else {
        out += j.dump();
    }
}

// A whole number in the data, or nothing when it is not one or is beyond a long long.
std::optional<long long> wholeNumber(const json& j) {
    // Unsigned values come first: is_number_integer() is true for them too, and converting one
    // above INT64_MAX would turn it negative.
    if (j.is_number_unsigned()) {
        const auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
        return static_cast<long long>(u);
    }
    if (j.is_number_integer()) return j.get<long long>();
    return std::nullopt;
}

}  // namespace

std::string describeJson(const json& j) {
    std::string s;
    describeInto(j, s);
    // 57 characters and three dots make exactly the limit of 60.
    if (s.size() > kDescribeLength) s = s.substr(0, kDescribeLength - 3) + "...";
    return s;
}

bool readBool(const json& j) {
    if (j.is_boolean()) return j.get<bool>();
    throw FieldError("expected true or false, got " + describeJson(j));
}

int readInt(const json& j) {
    if (j.is_number_integer()) {
        const auto v = wholeNumber(j);
        if (!v || *v < INT32_MIN || *v > INT32_MAX) throw FieldError("integer out of range: " + describeJson(j));
        return static_cast<int>(*v);
    }
    if (j.is_number_float()) {
        const double d = j.get<double>();
        // Accepts 3.0 as 3 and refuses 3.5. The range is tested before the cast because casting a
        // double that does not fit an int is undefined.
        if (std::floor(d) == d && std::abs(d) < 2147483647.0) return static_cast<int>(d);
    }
    throw FieldError("expected a whole number, got " + describeJson(j));
}

float readFloat(const json& j) {
    if (j.is_number()) {
        const double d = j.get<double>();
        if (!std::isfinite(d)) throw FieldError("expected a finite number");
        // A finite double can still be too large for a float: 1e39 is refused here, before the
        // narrowing.
        if (std::abs(d) > static_cast<double>(std::numeric_limits<float>::max()))
            throw FieldError("number out of range: " + describeJson(j) + " (a float holds at most about 3.4e38)");
        return static_cast<float>(d);
    }
    throw FieldError("expected a number, got " + describeJson(j));
}

std::string readString(const json& j) {
    if (j.is_string()) return j.get<std::string>();
    throw FieldError("expected a string, got " + describeJson(j));
}

namespace {
// Fills n consecutive floats, so passing &v.x relies on glm storing a vector's components side by
// side. The length must match exactly; missing numbers are not defaulted. A bad entry throws after
// earlier ones were written, which is harmless because the callers pass local variables.
void readFloats(const json& j, float* out, std::size_t n, const char* what) {
    if (!j.is_array() || j.size() != n)
        throw FieldError(std::string("expected ") + what + " of " + std::to_string(n) + " numbers, got " +
                         describeJson(j));
    for (std::size_t i = 0; i < n; ++i) out[i] = readFloat(j[i]);
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

glm::vec2 readVec2(const json& j) {
    glm::vec2 v;
    readFloats(j, &v.x, 2, "a list");
    return v;
}

glm::vec3 readVec3(const json& j) {
    glm::vec3 v;
    readFloats(j, &v.x, 3, "a list");
    return v;
}

glm::vec4 readVec4(const json& j) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            float c[4] = {0, 0, 0, 1};
            bool ok = true;
            // Reads two digits per channel: "#ff8000" has (7 - 1) / 2 = 3 pairs, giving 1, 128 /
            // 255 = 0.502 and 0, while alpha keeps its preset 1. Nine characters give a fourth
            // pair, the alpha. A bad digit only clears ok; the channels are then dropped and the
            // error below is thrown.
            for (std::size_t i = 0; i < (s.size() - 1) / 2; ++i) {
                const int hi = hexDigit(s[1 + 2 * i]), lo = hexDigit(s[2 + 2 * i]);
                if (hi < 0 || lo < 0) ok = false;
                c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            if (ok) return {c[0], c[1], c[2], c[3]};
        }
        throw FieldError("expected a colour \"#rrggbb\" or \"#rrggbbaa\", got " + describeJson(j));
    }
    // Three numbers are a colour without alpha, so w becomes 1, also when the field is used as a
    // plain vector.
    if (j.is_array() && j.size() == 3) {
        glm::vec3 v = readVec3(j);
        return {v, 1.0f};
    }
    glm::vec4 v;
    readFloats(j, &v.x, 4, "a list");
    return v;
}

glm::quat readQuat(const json& j) {
    if (j.is_object() && j.size() == 1 && j.contains("quat")) {
        glm::vec4 q;
        readFloats(j.at("quat"), &q.x, 4, "a quaternion");
        // The data lists x, y, z, w, but this glm constructor takes w first.
        const glm::quat r(q.w, q.x, q.y, q.z);
        // A length near zero defines no rotation. Other lengths are accepted and scaled: [0, 0, 0,
        // 2] becomes the identity.
        if (glm::length(r) < 1e-6f) throw FieldError("a rotation quaternion cannot be zero");
        return glm::normalize(r);
    }
    if (j.is_array() && j.size() == 3) return quatFromEuler(readVec3(j));
    throw FieldError("expected Euler angles [x, y, z] in degrees or {\"quat\": [x, y, z, w]}, got " +
                     describeJson(j));
}

LayerMask readLayerMask(const json& j, Game& game) {
    if (j.is_number_integer()) {
        const auto v = wholeNumber(j);
        if (!v || *v < 0 || *v > 0xffffffffLL) throw FieldError("a layer mask is 0 to 2^32-1, got " + describeJson(j));
        return LayerMask{static_cast<std::uint32_t>(*v)};
    }
    if (j.is_string() && j.get<std::string>() == "all") return LayerMask::all();
    if (j.is_array()) {
        // Starts with no bits set, so an empty list gives a mask that contains no layer.
        LayerMask m;
        for (const json& e : j) {
            // -1 stands for "not found": an unknown name, an oversized number or an entry of
            // another type ends in the same error below.
            long long layer = -1;
            if (e.is_number_integer()) layer = wholeNumber(e).value_or(-1);
            else if (e.is_string())
                layer = game.project().layerByName(e.get<std::string>()).value_or(-1);
            if (layer < 0 || layer > 31) throw FieldError("unknown layer " + describeJson(e));
            // The range check above keeps the shift within 32 bits. [0, 3] gives 1 | 8 = 9, and a
            // repeated layer changes nothing.
            m.bits |= 1u << layer;
        }
        return m;
    }
    throw FieldError("expected a layer mask (a number, \"all\" or a list of layers), got " + describeJson(j));
}

// Takes a name, matched exactly including case, or its index. For CameraClear both "DepthOnly" and
// 2 give 2, while 4 is refused. Unlike readInt it does not accept 2.0, since wholeNumber rejects
// floats.
int readEnum(const json& j, std::span<const char* const> names) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        for (std::size_t i = 0; i < names.size(); ++i)
            if (s == names[i]) return static_cast<int>(i);
    } else if (auto v = wholeNumber(j)) {
        if (*v >= 0 && static_cast<unsigned long long>(*v) < names.size()) return static_cast<int>(*v);
    }
    std::string list;
    for (const char* n : names) list += std::string(list.empty() ? "" : ", ") + n;
    throw FieldError("expected one of " + list + ", got " + describeJson(j));
}

json writeVec(const float* v, int n) {
    json a = json::array();
    for (int i = 0; i < n; ++i) a.push_back(v[i]);
    return a;
}

std::string objectPath(const GameObject* o) { return o ? o->path() : std::string(); }

std::string missingComponent(const GameObject& o, const std::type_info& type) {
    // A type that was never registered has no name to show, so the message falls back to a general
    // phrase.
    const TypeInfo* info = Registry::instance().find(std::type_index(type));
    return "object \"" + o.path() + "\" has no " + (info ? info->name : std::string("component of the needed type"));
}

// The asset codec casts the returned untyped pointer straight to its asset type, so AssetBase must
// sit at the very start of that type. A failed load becomes a FieldError carrying the cache's own
// message.
const void* loadAsset(Game& game, const std::type_info& type, const std::string& path) {
    std::string error;
    const AssetBase* a = game.assets().load(std::type_index(type), path, error);
    if (!a) throw FieldError(error);
    return a;
}

}  // namespace ts::codec

namespace ts {

// Writes Euler angles, the three-number form readQuat accepts, so a dumped rotation can be read
// back.
nlohmann::json FieldCodec<glm::quat>::write(const glm::quat& v) {
    const glm::vec3 e = eulerFromQuat(v);
    return codec::writeVec(&e.x, 3);
}

void FieldCodec<Ref<GameObject>>::read(Ref<GameObject>& v, const nlohmann::json& j, ReadContext& ctx) {
    // JSON null resolves to no object and clears the reference; a name that matches nothing throws
    // inside resolveObject, leaving v as it was.
    GameObject* o = ctx.resolveObject(j);
    v = o ? o->ref() : Ref<GameObject>();
}

nlohmann::json FieldCodec<Ref<GameObject>>::write(const Ref<GameObject>& v) {
    // A reference that no longer leads to an object is written as null, just like an empty one.
    GameObject* o = v.get();
    return o ? nlohmann::json(o->path()) : nlohmann::json();
}

void FieldCodec<Ref<GameObject>>::remap(Ref<GameObject>& v, const RefRemap& m) {
    // Objects outside the copied subtree map to themselves, so such references keep their target.
    // An empty reference is left alone.
    if (GameObject* o = v.get()) v = m.mapObject(o)->ref();
}

}  // namespace ts
