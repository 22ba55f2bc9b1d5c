#pragma once
// Builds scene objects from level data. The objects come out staged (not woken, not findable) so a
// file with any problem is thrown away whole and the running scene is left as it was.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace ts {

class Game;
class GameObject;
class Transform;

class SceneLoader {
public:
    explicit SceneLoader(Game& game);
    ~SceneLoader();

    // Builds every object of a scene (or template) file. Returns the staged roots; `errors` gets one
    // line per problem. On any error the caller discards the roots.
    std::vector<GameObject*> buildFile(const std::filesystem::path& file, std::vector<std::string>& errors);
    // Same for a document already parsed (tests, the driver); `label` names it in messages.
    std::vector<GameObject*> buildDocument(const nlohmann::json& doc, const std::string& label,
                                           std::vector<std::string>& errors);

    // Scene and template names: letters, digits, blanks, '_', '-', '\'' and '.', not starting with a dot.
    static bool isSafeName(std::string_view name);

private:
    friend GameObject* templateObject(Game& game, std::string_view name, std::vector<std::string>& errors);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The game's templates: loaded from data/prefabs/<Name>.json on first use, kept for the run.
GameObject* templateObject(Game& game, std::string_view name, std::vector<std::string>& errors);

}  // namespace ts
