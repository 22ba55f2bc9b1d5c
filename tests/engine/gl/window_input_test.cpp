// The window's events as the game's input: keys by their place on the keyboard, mouse buttons and
// wheel, one finger as the primary pointer, Alt+Enter kept for the window, and focus loss letting
// every held key go. Skipped without a display.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/core/game.h"
#include "engine/render/texture.h"
#include "engine/window/window.h"

namespace ts {
namespace {

class WindowInput : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        WindowOptions o;
        o.hidden = true;
        window = Window::open(o, error);
        if (!window) GTEST_SKIP() << "no display for the window's tests: " << error;
        GameOptions g;
        g.loadProject = false;
        game = std::make_unique<Game>(g);
    }
    void key(SDL_Scancode code, bool down, Uint16 mod = 0) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = code;
        e.key.keysym.mod = mod;
        window->handleEvent(e, *game);
    }
    std::unique_ptr<Window> window;
    std::unique_ptr<Game> game;
};

TEST_F(WindowInput, EventsBecomeTheFramesInput) {
    Input& in = game->input();
    key(SDL_SCANCODE_ESCAPE, true);
    key(SDL_SCANCODE_0, true);
    key(SDL_SCANCODE_R, true);
    key(SDL_SCANCODE_R, false);  // down and up between two frames still counts as pressed
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.preciseY = 2.0f;
    window->handleEvent(wheel, *game);
    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.button = SDL_BUTTON_RIGHT;
    window->handleEvent(button, *game);
    game->frame();
    EXPECT_TRUE(in.keyDown(Key::Escape));
    EXPECT_TRUE(in.key(Key::Digit0));
    EXPECT_TRUE(in.keyDown(Key::R));
    EXPECT_FLOAT_EQ(in.axis(Input::kScrollAxis), 0.2f);
    EXPECT_TRUE(in.buttonDown(PointerButton::Secondary));

    // The window's own shortcut does not reach the game.
    key(SDL_SCANCODE_RETURN, true, KMOD_LALT);
    game->frame();
    EXPECT_FALSE(in.keyDown(Key::Return));
    if (window->fullscreen()) window->setFullscreen(false);

    // Losing the focus lets go of everything held.
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    window->handleEvent(focus, *game);
    game->frame();
    EXPECT_FALSE(in.key(Key::Digit0));
    EXPECT_FALSE(in.button(PointerButton::Secondary));

    // The first finger is the primary pointer, in drawable pixels; a second finger is ignored.
    const glm::vec2 drawable(window->drawableSize());
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.fingerId = 7;
    f.tfinger.x = 0.25f;
    f.tfinger.y = 0.5f;
    window->handleEvent(f, *game);
    SDL_Event other = f;
    other.tfinger.fingerId = 8;
    other.tfinger.x = 0.9f;
    window->handleEvent(other, *game);
    game->frame();
    EXPECT_TRUE(in.buttonDown(PointerButton::Primary));
    EXPECT_EQ(in.pointer(), glm::vec2(0.25f, 0.5f) * drawable);
    f.type = SDL_FINGERUP;
    window->handleEvent(f, *game);
    game->frame();
    EXPECT_TRUE(in.buttonUp(PointerButton::Primary));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_FALSE(window->handleEvent(quit, *game));
}

// The game's cursor picture becomes the system's colour pointer (made once per picture), so it
// moves with the mouse whatever the frame rate; no picture is the plain pointer, a hidden cursor
// none.
TEST_F(WindowInput, TheCursorPictureIsTheSystemPointer) {
    std::unique_ptr<Texture> arrow = Texture::solid(64, 64, Color(1.0f, 0.5f, 0.2f, 1.0f));
    CursorState c;
    c.software = true;
    c.texture = arrow.get();
    c.hotspot = {4, 6};
    ASSERT_TRUE(window->applyCursor(c)) << "no colour pointer: " << SDL_GetError();
    SDL_Cursor* made = SDL_GetCursor();
    EXPECT_NE(made, SDL_GetDefaultCursor());
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    EXPECT_TRUE(window->applyCursor(c));
    EXPECT_EQ(SDL_GetCursor(), made);  // the same picture, the same pointer

    c.visible = false;  // a drag hides the pointer
    EXPECT_FALSE(window->applyCursor(c));
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);

    CursorState plain;  // no picture: the system's own pointer
    EXPECT_FALSE(window->applyCursor(plain));
    EXPECT_EQ(SDL_GetCursor(), SDL_GetDefaultCursor());
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

}  // namespace
}  // namespace ts
