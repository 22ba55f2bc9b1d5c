/*
 * Opens a GameWindow, joins it to a Game and turns the outcome into an exit code. runWindowed owns
 * its Game and takes one of three ways through it: a counted number of frames and a saved picture,
 * a real-time run that also watches the level data, or a plain real-time run. runScriptInWindow
 * leaves the Game to runScriptCommand and takes part through the hooks of a ScriptHost. Both open
 * and configure the window before a game is attached to it, and both pair the attach with a
 * detach.
 */
#include "app/window_main.h"

#include <cstdio>
#include <filesystem>

#include "app/driver/driver.h"
#include "app/driver/run_script.h"
#include "app/runner.h"
#include "app/scene_watch.h"
#include "engine/core/game.h"
#include "engine/prefs/player_settings.h"
#include "engine/prefs/prefs_store.h"
#include "engine/window/game_window.h"
#include "engine/window/input_listener.h"

namespace ts {

bool setUpWindow(GameWindow& window, const CommandLine& cl) {
    window.setQuality(cl.quality);
    // Only the frame log can make this fail; the quality is applied by then, and both callers turn
    // false into exit code 1.
    if (!cl.frameLog) return true;
    std::string error;
    if (window.openFrameLog(*cl.frameLog, error)) return true;
    std::fprintf(stderr, "trisize: %s\n", error.c_str());
    return false;
}

int runWindowed(const CommandLine& cl, const std::string& dataDir) {
    const GameOptions options = playerGameOptions(cl, dataDir, false);

    const bool screenshot = cl.screenshot.has_value();
    WindowOptions wo;
    wo.hidden = screenshot;  // a screenshot draws offscreen; nothing needs to flash up
    wo.resizable = !screenshot;
    // A screenshot skips the stored settings, so the player's window size and full screen choice
    // do not change the picture.
    if (!screenshot) {
        // The player's window: the size, full screen and vsync stored by the options screen.
        const PlayerSettings s = loadPlayerSettings(*options.prefs);
        wo.width = s.windowWidth;
        wo.height = s.windowHeight;
        wo.fullscreen = s.fullscreen;
        wo.vsync = s.vsync;
    }
    std::string error;
    auto window = GameWindow::open(wo, error);
    if (!window) {
        std::fprintf(stderr, "trisize: %s\n", error.c_str());
        return 1;
    }
    if (!setUpWindow(*window, cl)) return 1;

    // Failures inside the block set status instead of returning, so detach and flush still run.
    // The block also ends the Game's life before the window's.
    int status = 0;
    {
        Game game(options);
        window->attach(game, !screenshot);
        const std::string scene = cl.scene.value_or(game.project().startScene);
        if (!game.loadSceneNow(scene)) {
            std::fprintf(stderr, "trisize: cannot start in scene \"%s\"\n", scene.c_str());
            status = 1;
        } else if (screenshot) {
            // The same fixed frame time as headless runs, so a screenshot repeats exactly.
            const long frames = cl.frames.value_or(1);
            // Steps the frames without drawing and draws once at the end: with a count of 5, only
            // the state after the fifth frame is seen. A quit request ends the stepping early, but
            // the picture is still taken.
            for (long i = 0; i < frames && !game.quitRequested(); ++i) game.frame();
            window->draw(game);
            if (!window->screenshot(*cl.screenshot, error)) {
                std::fprintf(stderr, "trisize: %s\n", error.c_str());
                status = 1;
            }
        } else if (cl.watch) {
            // The level data is looked at four times a second while the window runs.
            struct Watcher : InputListener {
                explicit Watcher(Game& g) : watch(g) {}
                void feedKey(Key, bool) override {}
                void feedButton(PointerButton, bool) override {}
                void feedPointer(glm::vec2) override {}
                void feedScroll(float) override {}
                void setScreenSize(glm::vec2) override {}
                void releaseAll() override {}
                void frameDone(float dt) override {
                    // The sum restarts from zero, dropping the overshoot, so two looks are at
                    // least 0.25 s apart: with frames of 0.1 s the look comes on the third, at 0.3
                    // s.
                    sinceLook += dt;
                    if (sinceLook < 0.25f) return;
                    sinceLook = 0.0f;
                    watch.poll();
                }
                SceneWatch watch;
                float sinceLook = 0.0f;
            } watcher(game);
            window->setInputListener(&watcher);
            window->run(game, cl.frames.value_or(-1));
            // The watcher is a local of this branch, so the window must let go of it before the
            // branch ends, or it would keep a dangling pointer.
            window->setInputListener(nullptr);
        } else {
            window->run(game, cl.frames.value_or(-1));
        }
        window->detach(game);
        game.prefs().flush();
    }
    return status;
}

int runScriptInWindow(const CommandLine& cl, const std::string& dataDir) {
    std::string error;
    auto window = GameWindow::open(WindowOptions{}, error);
    if (!window) {
        std::fprintf(stderr, "trisize: %s; the script plays without a window\n", error.c_str());
        return runScriptCommand(cl, dataDir);
    }
    if (!setUpWindow(*window, cl)) return 1;
    script::ScriptHost host;
    host.gameStarted = [&](Game& game) { window->attach(game); };
    host.gameEnding = [&](Game& game) { window->detach(game); };
    // The result of pump is kept until after the draw, so the frame in which the window closes is
    // still drawn.
    host.afterFrame = [&](Game& game) {
        const bool open = window->pump(game, false);
        window->draw(game);
        return open;
    };
    host.screenshot = [&](Game&, const std::filesystem::path& file, std::string& why) {
        return window->screenshot(file, why);
    };
    return runScriptCommand(cl, dataDir, host);
}

}  // namespace ts
