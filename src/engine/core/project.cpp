/*
 * Fills the project-wide settings from a JSON file and answers lookups on them. Loading starts
 * from the constructor's defaults, overwrites what the file gives and collects problems as
 * messages in the caller's list. Layers are read before collisions, because a collision pair may
 * refer to layers by name. A value of the wrong JSON type can end the reading early; what was read
 * until then stays in the result.
 */
#include "engine/core/project.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/codecs.h"
#include "engine/core/json_file.h"

namespace ts {

Project::Project() {
    // Sets all 32 bits of every row, so each layer collides with every layer, itself included,
    // until a pair is switched off.
    collides.fill(0xffffffffu);
    layerNames[0] = "Default";
    tags = {"Untagged", "MainCamera"};
}

// Writes both rows so that the table stays symmetric: switching off 3 and 5 clears bit 5 of row 3
// and bit 3 of row 5. Layers outside 0..31 are ignored, as they fit neither the array nor the
// shift.
void Project::setLayersCollide(int a, int b, bool on) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    auto set = [on](std::uint32_t& bits, int l) { bits = on ? bits | (1u << l) : bits & ~(1u << l); };
    set(collides[static_cast<std::size_t>(a)], b);
    set(collides[static_cast<std::size_t>(b)], a);
}

// Unnamed layers are skipped, or an empty name would match the first of them. When two layers
// share a name, the lower index wins.
std::optional<int> Project::layerByName(std::string_view name) const {
    for (std::size_t i = 0; i < layerNames.size(); ++i)
        if (!layerNames[i].empty() && layerNames[i] == name) return static_cast<int>(i);
    return std::nullopt;
}

bool Project::hasTag(std::string_view tag) const { return std::find(tags.begin(), tags.end(), tag) != tags.end(); }

bool Project::hasScene(std::string_view name) const {
    return std::find(scenes.begin(), scenes.end(), name) != scenes.end();
}

Project Project::load(const std::filesystem::path& file, std::vector<std::string>& errors) {
    Project p;
    const std::string where = file.string();
    auto doc = readJsonFile(file, errors);
    if (!doc) return p;
    const nlohmann::json& j = *doc;
    if (!j.is_object()) {
        errors.push_back(where + ": the project file must be a JSON object");
        return p;
    }
    static const char* const kKeys[] = {"layers", "collisions", "tags", "scenes", "startScene", "physics",
                                        "buildFlags"};
    for (const auto& [key, value] : j.items())
        if (std::find_if(std::begin(kKeys), std::end(kKeys), [&name = key](const char* k) { return name == k; }) == std::end(kKeys))
            errors.push_back(where + ": unknown key \"" + key + "\"");
    auto fail = [&](const std::string& what) { errors.push_back(where + ": " + what); };
    // Takes an index or a name, so 11 and the name given to layer 11 are equal. Callers must check
    // for -1 before using the result.
    auto layerOf = [&](const nlohmann::json& v) -> int {
        if (v.is_number_integer() && v >= 0 && v < 32) return v.get<int>();
        if (v.is_string())
            if (auto l = p.layerByName(v.get<std::string>())) return *l;
        fail("unknown layer " + codec::describeJson(v));
        return -1;
    };
    try {
        if (j.contains("layers")) {
            // {"0": "Default", "11": "Held", ...}
            for (const auto& [key, value] : j.at("layers").items()) {
                // std::stoi throws on a key such as "Held"; index then stays -1 and the check
                // below rejects the entry.
                int index = -1;
                try {
                    index = std::stoi(key);
                } catch (...) {
                }
                if (index < 0 || index > 31 || !value.is_string()) {
                    fail("layers: entry \"" + key + "\" must map a number 0..31 to a name");
                    continue;
                }
                p.layerNames[static_cast<std::size_t>(index)] = value.get<std::string>();
            }
        }
        if (j.contains("collisions")) {
            const auto& c = j.at("collisions");
            // Every pair collides unless listed under "ignore".
            if (!c.is_object()) fail("collisions must be an object with an \"ignore\" list");
            else
                for (const auto& pair : c.value("ignore", nlohmann::json::array())) {
                    if (!pair.is_array() || pair.size() != 2) {
                        fail("collisions.ignore: each entry is a pair of layers");
                        continue;
                    }
                    const int a = layerOf(pair[0]), b = layerOf(pair[1]);
                    // If either layer is unknown the pair is dropped, and layerOf has already
                    // reported why.
                    if (a >= 0 && b >= 0) p.setLayersCollide(a, b, false);
                }
        }
        if (j.contains("tags"))
            for (const auto& t : j.at("tags")) {
                if (!t.is_string()) {
                    fail("tags: every tag is a string");
                    continue;
                }
                // The constructor has already put in two tags, so a file that lists them again
                // adds no duplicates.
                if (!p.hasTag(t.get<std::string>())) p.tags.push_back(t.get<std::string>());
            }
        if (j.contains("scenes"))
            for (const auto& s : j.at("scenes")) {
                if (!s.is_string()) {
                    fail("scenes: every scene is a name");
                    continue;
                }
                p.scenes.push_back(s.get<std::string>());
            }
        if (j.contains("startScene")) p.startScene = j.at("startScene").get<std::string>();
        if (j.contains("physics")) {
            const auto& ph = j.at("physics");
            for (const auto& [key, value] : ph.items()) {
                // Field errors are caught per key, so one bad value does not keep the other
                // physics keys from being read.
                try {
                    if (key == "fixedStep") p.fixedStep = codec::readFloat(value);
                    else if (key == "maxStepsPerFrame") p.maxStepsPerFrame = codec::readInt(value);
                    else if (key == "gravity") p.gravity = codec::readVec3(value);
                    else if (key == "queriesHitTriggers") p.queriesHitTriggers = codec::readBool(value);
                    else fail("physics: unknown key \"" + key + "\"");
                } catch (const FieldError& e) {
                    fail("physics." + key + ": " + e.what());
                }
            }
            // The negated range also rejects NaN, for which every comparison is false. The
            // fallback repeats the member's default.
            if (!(p.fixedStep > 0.0f && p.fixedStep <= 0.25f)) {
                fail("physics.fixedStep must be between 0 and 0.25 seconds");
                p.fixedStep = 0.02f;
            }
            if (p.maxStepsPerFrame < 1 || p.maxStepsPerFrame > 20) {
                fail("physics.maxStepsPerFrame must be 1 to 20");
                p.maxStepsPerFrame = 5;
            }
        }
        if (j.contains("buildFlags"))
            for (const auto& [key, value] : j.at("buildFlags").items()) p.buildFlags[key] = value.get<bool>();
    } catch (const nlohmann::json::exception& e) {
        // One wrong type, such as a number given as a build flag, lands here and skips everything
        // after it.
        fail(std::string("wrong type: ") + e.what());
    }
    return p;
}

}  // namespace ts
