/*
 * Builds ordered JSON from live objects and turns JSON into text, in two separate steps. dumpScene
 * walks the root objects and dumpObject recurses through their children; transforms pass through
 * vec3 and field values through tidyJson, and both shorten floats with tidy, so equal values print
 * alike in either place. formatDump knows nothing of the game and lays out the JSON it is handed,
 * keeping its key order.
 */
#include "app/driver/dump.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/game.h"
#include "engine/core/registry.h"

namespace ts::script {

using ojson = nlohmann::ordered_json;

namespace {

// A float stored in a double prints with many digits (0.10000000149011612); the double nearest to
// the float's shortest form prints as 0.1 and still reads back as the same float.
double tidy(double d) {
    if (d == 0.0) return 0.0;  // no "-0.0" in dumps
    const float f = static_cast<float>(d);
    // A double that is not exactly a float stays as it is, because shortening it through float
    // would change its value. NaN and infinity also leave here, before the text conversion.
    if (static_cast<double>(f) != d || !std::isfinite(f)) return d;
    char buf[32];
    // With no precision given, to_chars writes the fewest digits that read back as the same float:
    // 0.20000000298023224 becomes "0.2", then the double 0.2. It adds no terminating zero, so end
    // must bound the read below.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
    if (ec != std::errc()) return d;
    double out = d;
    std::from_chars(buf, end, out);
    return out;
}

ojson vec3(const glm::vec3& v) { return ojson::array({tidy(v.x), tidy(v.y), tidy(v.z)}); }

bool isScalar(const ojson& j) { return !j.is_object() && !j.is_array(); }

// The caller has already written the spaces or key before the value, so indent sets just the inner
// lines and the closing bracket. An object nested in the top one gets indent 2: its keys start at
// column 4 and its brace closes at column 2.
void print(const ojson& j, int indent, std::string& out) {
    const std::string pad(static_cast<std::size_t>(indent + 2), ' ');
    if (j.is_object()) {
        if (j.empty()) {
            out += "{}";
            return;
        }
        out += "{\n";
        bool first = true;
        for (const auto& [k, v] : j.items()) {
            if (!first) out += ",\n";
            first = false;
            out += pad + ojson(k).dump() + ": ";
            print(v, indent + 2, out);
        }
        out += "\n" + std::string(static_cast<std::size_t>(indent), ' ') + "}";
        return;
    }
    if (j.is_array()) {
        // Vectors and lists of plain values stay on one line.
        if (std::all_of(j.begin(), j.end(), isScalar)) {
            // An empty array also comes here, since all_of holds for no elements, and prints as
            // [].
            out += "[";
            for (std::size_t i = 0; i < j.size(); ++i) out += (i ? ", " : "") + j[i].dump();
            out += "]";
            return;
        }
        out += "[\n";
        for (std::size_t i = 0; i < j.size(); ++i) {
            out += pad;
            print(j[i], indent + 2, out);
            out += i + 1 < j.size() ? ",\n" : "\n";
        }
        out += std::string(static_cast<std::size_t>(indent), ' ') + "]";
        return;
    }
    out += j.dump();
}

}  // namespace

ojson tidyJson(const nlohmann::json& j) {
    if (j.is_object()) {
        ojson o = ojson::object();
        for (const auto& [k, v] : j.items()) o[k] = tidyJson(v);
        return o;
    }
    if (j.is_array()) {
        ojson a = ojson::array();
        for (const auto& v : j) a.push_back(tidyJson(v));
        return a;
    }
    if (j.is_number_float()) return tidy(j.get<double>());
    // Unsigned has to be tested first: is_number_integer is true for unsigned values too, and
    // those above the int64 range would not survive the signed branch.
    if (j.is_number_unsigned()) return j.get<std::uint64_t>();
    if (j.is_number_integer()) return j.get<std::int64_t>();
    if (j.is_boolean()) return j.get<bool>();
    if (j.is_string()) return j.get<std::string>();
    return nullptr;
}

std::string formatDump(const ojson& j) {
    std::string out;
    print(j, 0, out);
    return out;
}

// Here "position", "rotation" and "scale" are relative to the parent, whereas script expressions
// use those names for the world values.
ojson dumpObject(const GameObject& object) {
    ojson o = ojson::object();
    const Transform& t = object.transform();
    o["name"] = object.name();
    o["tag"] = object.tag();
    o["layer"] = object.layer();
    o["active"] = object.activeSelf();
    o["activeInHierarchy"] = object.activeInHierarchy();
    o["position"] = vec3(t.localPosition());
    o["rotation"] = vec3(t.localEulerAngles());
    o["scale"] = vec3(t.localScale());
    o["worldPosition"] = vec3(t.position());
    ojson components = ojson::array();
    for (const auto& c : object.components()) {
        ojson cj = ojson::object();
        cj["type"] = c->type().name;
        cj["enabled"] = c->enabled();
        ojson fields = ojson::object();
        for (const FieldInfo& f : c->type().fields) fields[f.name] = tidyJson(f.write(*c));
        cj["fields"] = std::move(fields);
        components.push_back(std::move(cj));
    }
    o["components"] = std::move(components);
    ojson children = ojson::array();
    for (const Transform* child : t.children()) children.push_back(dumpObject(child->gameObject()));
    o["children"] = std::move(children);
    return o;
}

ojson dumpScene(Game& game) {
    ojson d = ojson::object();
    d["scene"] = game.sceneName();
    // The frame number is part of the dump, so the same objects dumped on different frames give
    // different text.
    d["frame"] = game.time().frameCount();
    ojson roots = ojson::array();
    for (const GameObject* r : game.world().roots()) roots.push_back(dumpObject(*r));
    d["objects"] = std::move(roots);
    return d;
}

}  // namespace ts::script
