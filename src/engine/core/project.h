#pragma once
// Project-wide data from data/project.json: layers and which of them collide, tags, the physics
// step, gravity, build flags and the list of scenes.
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace ts {

struct Project {
    std::array<std::string, 32> layerNames{};
    // Bit j of collides[i]: layers i and j collide and report trigger overlaps.
    std::array<std::uint32_t, 32> collides{};
    std::vector<std::string> tags;
    std::vector<std::string> scenes;
    std::string startScene = "StartUp";
    float fixedStep = 0.02f;
    int maxStepsPerFrame = 5;
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    // Whether ray casts hit trigger colliders when a query does not say.
    bool queriesHitTriggers = false;
    std::map<std::string, bool, std::less<>> buildFlags;

    Project();
    bool layersCollide(int a, int b) const {
        return a >= 0 && a < 32 && b >= 0 && b < 32 && ((collides[static_cast<std::size_t>(a)] >> b) & 1u);
    }
    void setLayersCollide(int a, int b, bool on);
    std::optional<int> layerByName(std::string_view name) const;
    bool hasTag(std::string_view tag) const;
    bool hasScene(std::string_view name) const;

    // Reads project.json; on failure returns the problems and leaves the defaults.
    static Project load(const std::filesystem::path& file, std::vector<std::string>& errors);
};

}  // namespace ts
