#include "app/component_reference.h"

#include <cctype>
#include <cstdio>
#include <map>

#include "app/driver/dump.h"
#include "engine/core/assets.h"
#include "engine/core/registry.h"
#include "engine/core/suggest.h"

namespace ts {

namespace {

// The reference's sections, by the folder below src/ that registers the component.
std::string groupOf(const TypeInfo& t) {
    const std::string& s = t.source;
    if (s.rfind("engine/", 0) == 0) return "Engine";
    if (s.rfind("core/", 0) == 0) return "Progress, menus and level flow";
    if (s.rfind("interaction/", 0) == 0) return "Object interaction";
    if (s.rfind("blocks/", 0) == 0) return "Puzzle building blocks";
    if (s.rfind("worlds/", 0) == 0) {
        const std::size_t end = s.find('/', 7);
        return "World: " + s.substr(7, end == std::string::npos ? std::string::npos : end - 7);
    }
    return "Other";
}

int groupRank(const std::string& group) {
    if (group == "Engine") return 0;
    if (group == "Progress, menus and level flow") return 1;
    if (group == "Object interaction") return 2;
    if (group == "Puzzle building blocks") return 3;
    if (group.rfind("World: ", 0) == 0) return 4;
    return 5;
}

// A table cell: no line breaks, no bare '|'.
std::string cell(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '|') out += "\\|";
        else if (c == '\n') out += ' ';
        else out += c;
    }
    return out;
}

std::string typeOf(const FieldInfo& f) {
    std::string type = f.typeName;
    if (!f.choices.empty()) {
        type += ": ";
        for (std::size_t i = 0; i < f.choices.size(); ++i) type += (i ? ", " : "") + ("`" + f.choices[i] + "`");
    }
    if (f.assetType != typeid(void)) {
        std::string kind = AssetCache::typeName(f.assetType);
        const std::size_t colon = kind.rfind("::");
        if (colon != std::string::npos) kind = kind.substr(colon + 2);
        type += " (" + kind + ")";
    }
    return type;
}

// A default as level data would write it, with blanks after commas.
std::string valueText(const FieldInfo& f, const nlohmann::json& value) {
    if (f.typeName == std::string("layer mask") && value == nlohmann::json(0xffffffffu)) return "\"all\"";
    const nlohmann::ordered_json v = script::tidyJson(value);
    if (!v.is_array()) return v.dump();
    std::string out = "[";
    for (std::size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + v[i].dump();
    return out + "]";
}

std::string meaningOf(const FieldInfo& f) {
    return f.meaning.empty() ? "*(no meaning written yet)*" : cell(f.meaning);
}

// A link to a type's section: Markdown headings are found by their lower-case text.
std::string anchorLink(const std::string& name) {
    std::string anchor;
    for (char c : name) anchor += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return "[" + name + "](#" + anchor + ")";
}

std::string section(const TypeInfo& t) {
    std::string out = "### " + t.name + "\n\n";
    if (!t.source.empty()) out += "`src/" + t.source + "`\n\n";
    // Defaults are the values of a component that level data gives nothing.
    const std::unique_ptr<Component> fresh = t.create();
    bool anySetting = false, anyState = false;
    for (const FieldInfo& f : t.fields) (f.role == FieldRole::Setting ? anySetting : anyState) = true;
    if (anySetting) {
        out += "| setting | type | default | meaning |\n|---|---|---|---|\n";
        for (const FieldInfo& f : t.fields)
            if (f.role == FieldRole::Setting)
                out += "| `" + f.name + "` | " + cell(typeOf(f)) + " | `" + cell(valueText(f, f.write(*fresh))) +
                       "` | " + meaningOf(f) + " |\n";
        out += "\n";
    } else {
        out += "No settings.\n\n";
    }
    if (anyState) {
        out += "Run-time state (read and written by the automation driver, shown by `dump`; not a setting):\n\n";
        out += "| state | type | meaning |\n|---|---|---|\n";
        for (const FieldInfo& f : t.fields)
            if (f.role == FieldRole::State)
                out += "| `" + f.name + "` | " + cell(typeOf(f)) + " | " + meaningOf(f) + " |\n";
        out += "\n";
    }
    if (!t.operations.empty()) {
        out += "Operations (for button bindings, animation events and the driver's `call`): ";
        for (std::size_t i = 0; i < t.operations.size(); ++i) {
            const OperationInfo& o = t.operations[i];
            out += (i ? ", " : "") + ("`" + o.name + "`");
            if (o.arg != ArgKind::None) out += std::string(" (") + toString(o.arg) + ")";
        }
        out += ".\n\n";
    }
    return out;
}

}  // namespace

std::string componentReference() {
    std::map<std::pair<int, std::string>, std::vector<const TypeInfo*>> groups;
    for (const TypeInfo* t : Registry::instance().all()) {
        const std::string g = groupOf(*t);
        groups[{groupRank(g), g}].push_back(t);
    }
    std::string out =
        "# Component reference\n\n"
        "<!-- Generated from the component registry by `trisize --list-components`: do not edit by hand.\n"
        "     After changing a component's fields or their meanings run `./do components`. -->\n\n"
        "Every component a scene or template can use. **Settings** are what level data gives a component\n"
        "(`{\"type\": \"ScaleObject\", \"size\": 2}`), written as `docs/level-data.md` says; the default is\n"
        "the value when the data gives none. **Run-time state** is what a component keeps while the game\n"
        "runs: the automation driver reads and writes it and `dump` shows it, but level data cannot give it.\n"
        "`trisize --list-components TYPE` prints one component's section.\n\n";
    for (const auto& [key, types] : groups) {
        out += "- " + key.second + ": ";
        for (std::size_t i = 0; i < types.size(); ++i) out += (i ? ", " : "") + anchorLink(types[i]->name);
        out += "\n";
    }
    out += "\n";
    for (const auto& [key, types] : groups) {
        out += "## " + key.second + "\n\n";
        for (const TypeInfo* t : types) out += section(*t);
    }
    // One newline at the end of the file.
    while (out.size() > 1 && out[out.size() - 1] == '\n' && out[out.size() - 2] == '\n') out.pop_back();
    return out;
}

std::string componentReference(const std::string& typeName, std::string& error) {
    if (const TypeInfo* t = Registry::instance().find(typeName)) {
        std::string out = section(*t);
        while (out.size() > 1 && out[out.size() - 1] == '\n' && out[out.size() - 2] == '\n') out.pop_back();
        return out;
    }
    std::vector<std::string> names;
    for (const TypeInfo* t : Registry::instance().all()) names.push_back(t->name);
    error = "no component type \"" + typeName + "\"" + didYouMean(typeName, names);
    return {};
}

int runListComponents(const std::string& typeName) {
    if (typeName.empty()) {
        std::fputs(componentReference().c_str(), stdout);
        return 0;
    }
    std::string error;
    const std::string text = componentReference(typeName, error);
    if (text.empty()) {
        std::fprintf(stderr, "trisize: %s\n", error.c_str());
        return 2;
    }
    std::fputs(text.c_str(), stdout);
    return 0;
}

}  // namespace ts
