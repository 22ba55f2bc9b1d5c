#pragma once
// --watch: the running game follows edits of its level data. The watch knows the files the current
// scene is made of (its scene file and every template it uses, nested ones too); when one of them
// changes on disk it checks the scene again and, when it is clean, reloads it where the player
// stands: the camera and the turned and zoomed world stay as they were, and so does the save. A
// broken file is not loaded: its problems show on screen (and in the log) over the running scene,
// which goes on as it was, until the next edit.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/handle.h"

namespace ts {

class Game;
class GameObject;

class SceneWatch {
public:
    enum class Result { Unchanged, Reloaded, Broken };

    explicit SceneWatch(Game& game);

    // Looks at the files of the current scene (between frames). A scene the game changed to is
    // watched from now on without a reload.
    Result poll();

    // The problems of the last broken edit; empty once a reload succeeded.
    const std::vector<std::string>& problems() const { return problems_; }
    // The files watched now: the scene file first, then its templates.
    std::vector<std::filesystem::path> files() const;

private:
    struct Stamp {
        bool exists = false;
        std::filesystem::file_time_type time{};
        std::uintmax_t size = 0;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp stampOf(const std::filesystem::path& file);
    void watchCurrentScene();
    std::vector<std::string> problemsOfEdit();
    void reload();
    void showProblems();
    void hideProblems();

    Game& game_;
    std::string scene_;
    std::map<std::filesystem::path, Stamp> stamps_;
    std::vector<std::string> problems_;
    Ref<GameObject> overlay_;
};

}  // namespace ts
