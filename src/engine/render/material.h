#pragma once
// How a surface looks: a colour, an optional texture, a glow (emission) and whether it blends with
// what lies behind it. Shared looks live in data/materials/<name>.json:
//     {"color": "#e04040", "texture": "textures/wood.png", "emission": "#000000",
//      "transparent": false, "unlit": false, "specular": 0.15}
// A mesh renderer may also give its colour straight in the level data, without a material.
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/codecs.h"

namespace ts {

struct Material : AssetBase {
    Color color{1.0f};
    Color emission{0.0f, 0.0f, 0.0f, 1.0f};  // rgb added to the lit colour
    std::string texture;                     // data path of a PNG; empty for none
    bool transparent = false;                // blends by alpha (fades, ghosts); also when alpha < 1
    bool unlit = false;                      // shows its colour as it is, without light or shadow
    float specular = 0.15f;                  // strength of the small highlight of the sun

    static std::unique_ptr<Material> loadAsset(const std::filesystem::path& file, std::string& error);
    // Reads the fields of a material object; a problem names the field and ends the read (false).
    static bool fromJson(const nlohmann::json& j, Material& out, std::string& error);
};

}  // namespace ts
