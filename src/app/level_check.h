#pragma once
// The level rules of `trisize --check`: what makes a scene that loads cleanly still a level that
// will not play right. Each finding is a warning that names its fix.
#include <filesystem>
#include <string>
#include <vector>

namespace ts {

class GameObject;
struct Project;

// Warnings about one scene built from `file` (its staged roots, templates expanded). Scenes that
// are not levels (menus, the start-up scene) get only the rules that hold for every scene.
std::vector<std::string> levelWarnings(const std::string& file, const std::vector<GameObject*>& roots);
// Scene files in data/scenes that the project's scene list leaves out: the game can never load them.
std::vector<std::string> unlistedSceneFiles(const std::filesystem::path& dataDir, const Project& project);

}  // namespace ts
