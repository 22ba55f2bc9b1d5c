// The screens keep what matters in view at every window shape: at 4:3, 16:9 and 21:9 the main
// menu's title, buttons and island, and a level's island, mode bar, pillars and menu button stay
// inside the window; under a display, the title's pixels show inside the window.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/camera.h"
#include "engine/core/game.h"
#include "engine/core/object.h"
#include "engine/gl/renderer.h"
#include "engine/ui/ui_rect.h"
#include "engine/window/game_window.h"

namespace ts {
namespace {

struct Shape {
    const char* name;
    glm::ivec2 size;
};
const Shape kShapes[] = {{"4:3", {1440, 1080}}, {"16:9", {1920, 1080}}, {"21:9", {2520, 1080}}};

std::unique_ptr<Game> gameIn(const std::string& scene, glm::ivec2 size) {
    GameOptions o;
    o.dataDir = TRISIZE_DATA_DIR;
    auto log = std::make_shared<Log>();
    log->setEchoToStderr(false);
    o.log = log;
    auto game = std::make_unique<Game>(o);
    game->input().setScreenSize(glm::vec2(size));
    EXPECT_TRUE(game->loadSceneNow(scene)) << scene;
    for (int i = 0; i < 90; ++i) game->frame();
    return game;
}

::testing::AssertionResult inside(const ScreenRect& r, glm::ivec2 size) {
    if (r.min.x >= 0.0f && r.min.y >= 0.0f && r.max.x <= size.x && r.max.y <= size.y)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << r.min.x << ", " << r.min.y << ") - (" << r.max.x << ", " << r.max.y
                                         << ") is not inside " << size.x << " x " << size.y;
}


// The rim of a round island (its grass at the top, and `depth` below it its earth) as the main
// camera sees it.
ScreenRect islandOnScreen(Game& game, const char* islandPath, float radius, glm::ivec2 size, float depth) {
    Camera* cam = Camera::main(game.world());
    const GameObject* island = game.world().find(islandPath);
    const glm::vec3 c = island ? island->transform().position() : glm::vec3(0.0f);
    ScreenRect r{glm::vec2(1e9f), glm::vec2(-1e9f)};
    for (int i = 0; i < 48; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / 48.0f;
        for (float y : {0.0f, -depth}) {
            const glm::vec3 p = c + glm::vec3(radius * std::cos(a), y, radius * std::sin(a));
            const glm::vec2 s = glm::vec2(cam->worldToScreenPoint(p, glm::vec2(size)));
            r.min = glm::min(r.min, s);
            r.max = glm::max(r.max, s);
        }
    }
    return r;
}

TEST(ScreenLayout, TheMainMenuKeepsItsTitleAndIslandInView) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        auto game = gameIn("Main Menu", shape.size);
        for (const char* part : {"Canvas/Title", "Canvas/Tagline", "Canvas/NewGame", "Canvas/Exit"}) {
            const GameObject* o = game->world().find(part);
            ASSERT_NE(o, nullptr) << part;
            EXPECT_TRUE(inside(o->getComponent<UiRect>()->screenRect(), shape.size)) << part;
        }
        EXPECT_TRUE(inside(islandOnScreen(*game, "Island", 8.0f, shape.size, 1.8f), shape.size)) << "the island";
    }
}

TEST(ScreenLayout, ALevelKeepsItsIslandAndModeBarInView) {
    for (const char* scene : {"Meadow", "Orchard", "Tutorial"})
        for (const Shape& shape : kShapes) {
            SCOPED_TRACE(std::string(scene) + " at " + shape.name);
            auto game = gameIn(scene, shape.size);
            for (const char* part : {"Canvas/ModeBar", "Canvas/Pillars", "Canvas/MenuButton"}) {
                const GameObject* o = game->world().find(part);
                if (!o && std::string(scene) == "Tutorial") continue;  // the practice level hides its pillars
                ASSERT_NE(o, nullptr) << part;
                EXPECT_TRUE(inside(o->getComponent<UiRect>()->screenRect(), shape.size)) << part;
            }
            // Side to side the whole island shows; its front rim may run under the mode bar.
            const ScreenRect island = islandOnScreen(*game, "World", 8.0f, shape.size, 0.0f);
            EXPECT_GE(island.min.x, 0.0f) << "the island's left rim";
            EXPECT_LE(island.max.x, static_cast<float>(shape.size.x)) << "the island's right rim";
            EXPECT_GE(island.min.y, 0.0f) << "the island's far rim";
        }
}

// Under a display: the white letters of the title are drawn, whole, inside the window at 4:3 and
// 21:9, where the sky behind them is blue.
TEST(ScreenLayout, TheTitleIsDrawnInsideTheWindowAtEveryShape) {
    std::string error;
    WindowOptions o;
    o.hidden = true;
    std::unique_ptr<GameWindow> window = GameWindow::open(o, error);
    if (!window) GTEST_SKIP() << "no display for the renderer's tests: " << error;
    for (const Shape& shape : {kShapes[0], kShapes[2]}) {
        SCOPED_TRACE(shape.name);
        auto game = gameIn("Main Menu", shape.size);
        window->attach(*game, false);
        game->input().setScreenSize(glm::vec2(shape.size));  // the window's own size is another
        game->frame();
        window->renderer().render(*game, shape.size);
        glm::ivec2 got{0};
        const std::vector<std::uint8_t> px = window->renderer().readFrame(got);
        ASSERT_EQ(got, shape.size);
        const ScreenRect title = game->world().find("Canvas/Title")->getComponent<UiRect>()->screenRect();
        auto white = [&](int x, int y) {
            const std::uint8_t* p = &px[(static_cast<std::size_t>(y) * got.x + x) * 4];
            return p[0] > 240 && p[1] > 240 && p[2] > 240;
        };
        // Letters inside the title's rectangle, and no white at the window's edges beside it, where
        // a clipped title would run out of the picture.
        int letters = 0, atEdge = 0;
        for (int y = std::max(0, static_cast<int>(title.min.y)); y < std::min(got.y, static_cast<int>(title.max.y)); ++y) {
            for (int x = std::max(0, static_cast<int>(title.min.x)); x < std::min(got.x, static_cast<int>(title.max.x)); ++x)
                letters += white(x, y) ? 1 : 0;
            atEdge += (white(0, y) || white(1, y) || white(got.x - 1, y)) ? 1 : 0;
        }
        EXPECT_GT(letters, 2000) << "no title drawn";
        EXPECT_EQ(atEdge, 0) << "the title runs off the window";
        window->detach(*game);
    }
}

}  // namespace
}  // namespace ts
