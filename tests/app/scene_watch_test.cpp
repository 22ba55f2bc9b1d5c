// --watch: an edited template reloads the running scene with the camera and the save kept; a
// broken edit leaves the running scene as it was and shows its problems until it is mended.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "app/scene_watch.h"
#include "engine/core/camera.h"
#include "engine/core/game.h"
#include "engine/core/object.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/text.h"
#include "support/sandbox.h"

namespace ts::test {
namespace {

namespace fs = std::filesystem;

class WatchedData {
public:
    WatchedData() {
        write("project.json", R"({"tags": ["MainCamera"], "scenes": ["Room", "Hall"]})");
        write("prefabs/Lamp.json", R"({"name": "Lamp", "children": [{"name": "Bulb"}]})");
        write("prefabs/Shade.json", R"({"name": "Shade"})");
        // The lamp as an instance, and the shade only by reference: both are files of the scene.
        write("scenes/Room.json", R"({"objects": [
            {"name": "Main Camera", "tag": "MainCamera", "position": [0, 2, -8],
             "components": [{"type": "Camera"}]},
            {"template": "Lamp", "position": [1, 0, 0]},
            {"name": "Hook", "components": [{"type": "TwoObjectInteraction", "otherObject": "template:Shade"}]}
        ]})");
        write("scenes/Hall.json", R"({"objects": [{"name": "Hall floor"}]})");
    }
    // Writes a file with a modification time later than any before, as an editor saving it would.
    void write(const std::string& path, const std::string& text) {
        folder_.write(path, text);
        clock_ += std::chrono::seconds(2);
        fs::last_write_time(folder_.path() / path, clock_);
    }
    GameOptions options() const {
        GameOptions o;
        o.dataDir = folder_.path();
        auto log = std::make_shared<Log>();
        log->setEchoToStderr(false);
        o.log = log;
        return o;
    }

private:
    TempFolder folder_{"trisize-watch"};
    fs::file_time_type clock_ = fs::file_time_type::clock::now();
};

TEST(SceneWatch, AnEditedTemplateReloadsTheSceneKeepingCameraAndSave) {
    WatchedData data;
    Game game(data.options());
    ASSERT_TRUE(game.loadSceneNow("Room"));
    game.frame();
    SceneWatch watch(game);
    ASSERT_EQ(watch.files().size(), 3u);
    EXPECT_EQ(watch.files().front().filename(), "Room.json");
    EXPECT_EQ(watch.poll(), SceneWatch::Result::Unchanged);

    // The author has turned the view and the game has saved progress.
    Camera::main(game.world())->transform().setPosition({4.0f, 5.0f, 6.0f});
    game.prefs().setInt("levelvalue", 3);
    const Ref<GameObject> before = game.world().find("Lamp")->ref();

    data.write("prefabs/Lamp.json", R"({"name": "Lamp", "children": [{"name": "Bulb"}, {"name": "Chain"}]})");
    data.write("prefabs/Shade.json", R"({"name": "Shade", "children": [{"name": "Tassel"}]})");
    EXPECT_EQ(watch.poll(), SceneWatch::Result::Reloaded);
    EXPECT_TRUE(watch.problems().empty());
    EXPECT_EQ(before.get(), nullptr);  // the old scene is gone
    GameObject* lamp = game.world().find("Lamp");
    ASSERT_NE(lamp, nullptr);
    EXPECT_NE(lamp->transform().find("Chain"), nullptr);
    EXPECT_FLOAT_EQ(lamp->transform().position().x, 1.0f);
    // The referenced template is built again too.
    GameObject* shade = game.templateCache("Shade");
    ASSERT_NE(shade, nullptr);
    EXPECT_NE(shade->transform().find("Tassel"), nullptr);
    const glm::vec3 camera = Camera::main(game.world())->transform().position();
    EXPECT_EQ(camera, glm::vec3(4.0f, 5.0f, 6.0f));
    EXPECT_EQ(game.prefs().getInt("levelvalue"), 3);
    EXPECT_EQ(game.sceneName(), "Room");
    EXPECT_EQ(watch.poll(), SceneWatch::Result::Unchanged);

    // A scene the game moves on to is watched from then on, without a reload.
    ASSERT_TRUE(game.loadSceneNow("Hall"));
    EXPECT_EQ(watch.poll(), SceneWatch::Result::Unchanged);
    EXPECT_EQ(watch.files().size(), 1u);
}

std::string overlayText(Game& game) {
    GameObject* o = game.world().find("Watch Problems/Panel/Text");
    return o ? o->getComponent<Text>()->text : std::string();
}

TEST(SceneWatch, ABrokenEditLeavesTheRunningSceneAndShowsItsProblems) {
    WatchedData data;
    Game game(data.options());
    ASSERT_TRUE(game.loadSceneNow("Room"));
    game.frame();
    SceneWatch watch(game);
    const Ref<GameObject> lamp = game.world().find("Lamp")->ref();

    const struct {
        const char* file;
        const char* text;
        const char* problem;
    } broken[] = {
        {"prefabs/Lamp.json", "{\"name\": \"Lamp\",\n \"children\": [}", "Lamp.json:2:"},
        {"prefabs/Shade.json", R"({"name": "Shade", "components": [{"type": "Camra"}]})",
         "unknown component type \"Camra\" (did you mean \"Camera\"?)"},
        {"scenes/Room.json", R"({"objects": [{"template": "Lmap"}]})", "(did you mean \"Lamp\"?)"},
    };
    for (const auto& b : broken) {
        data.write(b.file, b.text);
        EXPECT_EQ(watch.poll(), SceneWatch::Result::Broken) << b.file;
        // Every file still broken is named, the newest problem among them.
        std::string all;
        for (const std::string& p : watch.problems()) all += p + "\n";
        EXPECT_NE(all.find(b.problem), std::string::npos) << all;
        // Nothing of the running scene changed, and the problem is on screen over it.
        EXPECT_EQ(lamp.get(), game.world().find("Lamp")) << b.file;
        EXPECT_EQ(game.sceneName(), "Room");
        game.frame();
        EXPECT_NE(overlayText(game).find(b.problem), std::string::npos) << overlayText(game);
        EXPECT_NE(overlayText(game).find("\n" + std::string(b.file)), std::string::npos) << overlayText(game);
        EXPECT_EQ(watch.poll(), SceneWatch::Result::Unchanged) << "a broken edit is looked at once";
    }

    // Mended, the files load and the problems leave the screen.
    data.write("prefabs/Lamp.json", R"({"name": "Lamp", "children": [{"name": "Bulb"}]})");
    data.write("prefabs/Shade.json", R"({"name": "Shade"})");
    data.write("scenes/Room.json", R"({"objects": [{"template": "Lamp", "name": "Lamp2"}]})");
    EXPECT_EQ(watch.poll(), SceneWatch::Result::Reloaded);
    EXPECT_TRUE(watch.problems().empty());
    game.frame();
    EXPECT_EQ(game.world().find("Watch Problems"), nullptr);
    EXPECT_NE(game.world().find("Lamp2"), nullptr);
    EXPECT_EQ(lamp.get(), nullptr);
}

}  // namespace
}  // namespace ts::test
