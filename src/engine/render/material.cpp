/*
 * Reads a material from a JSON file into a Material. loadAsset parses the file and passes the
 * object to fromJson, then puts the file path in front of any message, so an error names both file
 * and field.
 */
#include "engine/render/material.h"

#include "engine/core/assets.h"
#include "engine/core/json_file.h"

namespace ts {

// Fields absent from the object keep the value `out` came with. Fields read before a problem stay
// written, so after false `out` may be half changed; loadAsset drops its material in that case.
bool Material::fromJson(const nlohmann::json& j, Material& out, std::string& error) {
    if (!j.is_object()) {
        error = "a material is an object of fields, got " + codec::describeJson(j);
        return false;
    }
    for (const auto& [key, value] : j.items()) {
        try {
            if (key == "color") out.color = codec::readVec4(value);
            else if (key == "emission") out.emission = codec::readVec4(value);
            else if (key == "texture") out.texture = value.is_null() ? std::string() : codec::readString(value);
            else if (key == "transparent") out.transparent = codec::readBool(value);
            else if (key == "unlit") out.unlit = codec::readBool(value);
            else if (key == "specular") out.specular = codec::readFloat(value);
            else {
                // Unknown keys are refused, so a misspelt field is reported instead of being
                // silently ignored.
                error = "unknown field \"" + key +
                        "\" (a material has color, emission, texture, transparent, unlit, specular)";
                return false;
            }
        } catch (const FieldError& e) {
            error = "field \"" + key + "\": " + e.what();
            return false;
        }
    }
    return true;
}

std::unique_ptr<Material> Material::loadAsset(const std::filesystem::path& file, std::string& error) {
    std::vector<std::string> errors;
    auto j = readJsonFile(file, errors);
    if (!j) {
        error = errors.empty() ? file.string() + ": cannot be read" : errors.front();
        return nullptr;
    }
    auto m = std::make_unique<Material>();
    std::string why;
    if (!fromJson(*j, *m, why)) {
        error = file.string() + ": " + why;
        return nullptr;
    }
    return m;
}

TS_ASSET_TYPE(Material)

}  // namespace ts
