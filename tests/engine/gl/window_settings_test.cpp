// The player's window settings reach an open window when the store changes (the options screen):
// its size and vsync. Skipped without a display.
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

    // (Full screen is not switched here: on the display the tests share, a window that fills the
    // screen takes the focus from the other tests' windows.)
    s.windowWidth = 1024;
    s.windowHeight = 768;
    s.vsync = true;
    storePlayerSettings(game.prefs(), s);
    settle();
    EXPECT_EQ(window->window().windowSize(), glm::ivec2(1024, 768));
    window->detach(game);
}

}  // namespace
}  // namespace ts
