#pragma once
// The game's window (SDL2) with its OpenGL 3.3 core context: resizing, fullscreen (Alt+Enter or F11;
// on an X display without a window manager, which would not resize a fullscreen window, a
// borderless window covering the display), vsync,
// high-DPI drawing, and the events that feed the game's input (keys, mouse buttons, pointer, wheel,
// one finger of a touch screen as the primary pointer). Pointer positions are given to the game in
// drawable pixels, the same pixels the renderer and the user interface use.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

struct SDL_Window;
struct SDL_Cursor;
union SDL_Event;

namespace ts {

class Game;
class InputListener;
struct CursorState;

struct WindowOptions {
    std::string title = "trisize";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    bool resizable = true;
    bool hidden = false;  // tests and screenshots draw offscreen and need no visible window
};

class Window {
public:
    // Null with `error` set when there is no display or no OpenGL 3.3 core context.
    static std::unique_ptr<Window> open(const WindowOptions& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles the pending events, feeding `game`'s input. False once the player closed the window.
    bool pollEvents(Game& game);
    // Handles one event (tests feed synthetic ones). False for a request to quit.
    bool handleEvent(const SDL_Event& event, Game& game);
    void swap();

    glm::ivec2 drawableSize() const;
    glm::ivec2 windowSize() const;
    // The size the display system itself gives the window (on X, the X window's), which may differ
    // from what SDL believes when a request was not carried out.
    glm::ivec2 systemWindowSize() const;
    bool minimized() const { return minimized_; }
    bool vsync() const { return vsync_; }
    // Waits for the display's refresh (adaptive where offered) or not; vsync() tells what holds.
    void setVsync(bool on);
    bool fullscreen() const;
    void setFullscreen(bool on);
    void toggleFullscreen() { setFullscreen(!fullscreen()); }
    void setSize(int width, int height);
    // Shows the game's cursor picture as the system's own colour pointer (so it moves with the mouse
    // at any frame rate), or the plain system pointer, or none, as the game's cursor state asks.
    // True when the system draws the picture; false when the renderer must (no colour cursors here).
    bool applyCursor(const CursorState& cursor);
    SDL_Window* sdl() const { return window_; }

    // Hears every input the events feed to the game (none: nobody listens). It must stay alive while
    // it is set.
    void setInputListener(InputListener* listener) { listener_ = listener; }
    InputListener* inputListener() const { return listener_; }

private:
    Window() = default;
    glm::vec2 toDrawable(glm::vec2 windowPoint) const;

    // Fullscreen by covering the display with a borderless window, and the windowed place it
    // leaves (x, y, width, height).
    bool covering_ = false;
    glm::ivec4 windowedRect_{0};

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool minimized_ = false;
    bool vsync_ = false;
    bool videoStarted_ = false;
    std::int64_t finger_ = -1;  // the finger that acts as the primary pointer
    int cursorShown_ = -1;
    // The colour pointers made from the game's pictures, by picture (made once each).
    std::vector<std::pair<const void*, SDL_Cursor*>> cursors_;
    SDL_Cursor* cursorSet_ = nullptr;
    InputListener* listener_ = nullptr;
};

}  // namespace ts
