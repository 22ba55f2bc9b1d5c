/*
 * Asks the X server directly, through the display and window handles that SDL hands out, with a
 * fixed answer for other systems and for builds without X11.
 */
#include "engine/window/display_system.h"

#include <string>

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#ifdef TRISIZE_HAVE_X11
#include <X11/Xlib.h>
#endif

namespace ts::display {

bool hasWindowManager(SDL_Window* window) {
#ifdef TRISIZE_HAVE_X11
    SDL_SysWMinfo info;
    // SDL checks this version to learn which struct layout the caller was built with, so it is
    // filled in before the query.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    Display* x = info.info.x11.display;
    // Screen 0 gives "WM_S0".
    const std::string name = "WM_S" + std::to_string(DefaultScreen(x));
    return XGetSelectionOwner(x, XInternAtom(x, name.c_str(), False)) != None;
#else
    (void)window;
    return true;
#endif
}

glm::ivec2 systemWindowSize(SDL_Window* window) {
#ifdef TRISIZE_HAVE_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        XWindowAttributes a;
        if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &a)) return {a.width, a.height};
    }
#else
    (void)window;
#endif
    return {0, 0};
}

}  // namespace ts::display
