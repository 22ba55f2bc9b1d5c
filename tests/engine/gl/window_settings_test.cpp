// The player's window settings reach an open window when the store changes (the options screen):
// its size, full screen and back to the chosen size, vsync. Skipped without a display.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/core/game.h"
#include "engine/core/log.h"
#include "engine/prefs/player_settings.h"
#include "engine/prefs/prefs_store.h"
#include "engine/window/game_window.h"

namespace ts {
namespace {

TEST(WindowSettings, AStoredChangeReachesTheOpenWindow) {
    std::string error;
    WindowOptions o;
    o.hidden = true;
    auto window = GameWindow::open(o, error);
    if (!window) GTEST_SKIP() << "no display for the window's tests: " << error;
    GameOptions g;
    g.dataDir = std::string(TRISIZE_TEST_DIR) + "/engine/gl/data";
    g.headless = false;
    auto log = std::make_shared<Log>();
    log->setEchoToStderr(false);
    g.log = log;
    Game game(g);
    window->attach(game, false);
    ASSERT_TRUE(game.loadSceneNow("Cube"));
    auto settle = [&] {
        for (int i = 0; i < 3; ++i) {
            SDL_PumpEvents();
            window->pump(game, false);
            game.frame();
            window->draw(game);
        }
    };
    settle();
    EXPECT_EQ(window->window().windowSize(), glm::ivec2(1280, 720));  // nothing stored: left as opened

    PlayerSettings s = loadPlayerSettings(game.prefs());
    s.windowWidth = 800;
    s.windowHeight = 600;
    s.vsync = false;
    storePlayerSettings(game.prefs(), s);
    settle();
    EXPECT_EQ(window->window().windowSize(), glm::ivec2(800, 600));
    EXPECT_FALSE(window->window().vsync());

    // A size chosen while the game fills the screen is the window's once it leaves it.
    s.fullscreen = true;
    storePlayerSettings(game.prefs(), s);
    settle();
    EXPECT_TRUE(window->window().fullscreen());
    s.windowWidth = 1024;
    s.windowHeight = 768;
    storePlayerSettings(game.prefs(), s);
    settle();
    s.fullscreen = false;
    storePlayerSettings(game.prefs(), s);
    settle();
    EXPECT_FALSE(window->window().fullscreen());
    EXPECT_EQ(window->window().windowSize(), glm::ivec2(1024, 768));
    window->detach(game);
}

}  // namespace
}  // namespace ts
