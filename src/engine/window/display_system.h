#pragma once
// What the display system itself says about a window, past what SDL believes: on X, whether a
// window manager runs and the X window's real size. Kept apart because Xlib's macros (Bool, None,
// ...) must not meet the engine's names.
#include <glm/glm.hpp>

struct SDL_Window;

namespace ts::display {

// Whether a window manager looks after the window (one owns the WM_S<screen> selection). Without
// one a fullscreen request is never carried out. True where this cannot be told.
bool hasWindowManager(SDL_Window* window);
// The window's size as the display system has it; {0, 0} where this cannot be told.
glm::ivec2 systemWindowSize(SDL_Window* window);

}  // namespace ts::display
