#include "engine/window/window.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/core/game.h"
#include "engine/render/texture.h"
#include "engine/window/display_system.h"
#include "engine/window/input_listener.h"
#include "engine/window/sdl_keys.h"

namespace ts {

std::unique_ptr<Window> Window::open(const WindowOptions& options, std::string& error) {
    std::unique_ptr<Window> w(new Window());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    w->videoStarted_ = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The renderer draws a frame without multisampling straight into the window's buffers while the
    // game runs (and into frames of its own otherwise), so the window has a depth buffer, no stencil.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  std::max(options.width, 1), std::max(options.height, 1), flags);
    if (!w->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window_, w->context_);
    // Asked for once the window exists, the same way as the shortcut, so that a bare X display
    // gets a covering window too.
    if (options.fullscreen) w->setFullscreen(true);
    w->setVsync(options.vsync);
    return w;
}

void Window::setVsync(bool on) {
    if (on) {
        // Adaptive vsync where offered, else plain vsync; none means the frame cap paces us.
        vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    } else {
        SDL_GL_SetSwapInterval(0);
        vsync_ = false;
    }
}

Window::~Window() {
    for (auto& [picture, cursor] : cursors_)
        if (cursor) SDL_FreeCursor(cursor);
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {std::max(w, 1), std::max(h, 1)};
}

glm::ivec2 Window::windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {std::max(w, 1), std::max(h, 1)};
}

glm::vec2 Window::toDrawable(glm::vec2 p) const {
    return p * glm::vec2(drawableSize()) / glm::vec2(windowSize());
}


glm::ivec2 Window::systemWindowSize() const {
    const glm::ivec2 s = display::systemWindowSize(window_);
    return s.x > 0 && s.y > 0 ? s : windowSize();
}

bool Window::fullscreen() const {
    return covering_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void Window::setFullscreen(bool on) {
    if (on == fullscreen()) return;
    if (!on) {
        if (covering_) {
            covering_ = false;
            SDL_SetWindowBordered(window_, SDL_TRUE);
            SDL_SetWindowSize(window_, windowedRect_.z, windowedRect_.w);
            SDL_SetWindowPosition(window_, windowedRect_.x, windowedRect_.y);
        } else {
            SDL_SetWindowFullscreen(window_, 0);
        }
        return;
    }
    // Without a window manager nothing would carry the request out: cover the display instead.
    if (display::hasWindowManager(window_)) {
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    SDL_Rect bounds{0, 0, 0, 0};
    if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &bounds) != 0) return;
    SDL_GetWindowPosition(window_, &windowedRect_.x, &windowedRect_.y);
    SDL_GetWindowSize(window_, &windowedRect_.z, &windowedRect_.w);
    covering_ = true;
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, bounds.x, bounds.y);
    SDL_SetWindowSize(window_, bounds.w, bounds.h);
}

void Window::setSize(int width, int height) { SDL_SetWindowSize(window_, std::max(width, 1), std::max(height, 1)); }

void Window::swap() { SDL_GL_SwapWindow(window_); }

namespace {

// A colour pointer from a picture: pictures above 48 pixels are halved (box filter), the size of
// a desktop pointer. Null when the system offers none.
SDL_Cursor* colourCursor(const Texture& picture, glm::vec2 hotspot) {
    std::vector<std::uint8_t> rgba;
    std::string error;
    // The renderer may have let go of the pixels: then they are read again from the picture's file.
    if (picture.width <= 0 || picture.height <= 0 || !picture.pixels(rgba, error)) return nullptr;
    const int step = picture.width > 48 ? 2 : 1;
    const int w = picture.width / step, h = picture.height / step;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int dy = 0; dy < step; ++dy)
                    for (int dx = 0; dx < step; ++dx)
                        sum += rgba[(static_cast<std::size_t>(y * step + dy) * picture.width + x * step + dx) * 4 + c];
                px[(static_cast<std::size_t>(y) * w + x) * 4 + c] = static_cast<std::uint8_t>(sum / (step * step));
            }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, static_cast<int>(hotspot.x) / step, static_cast<int>(hotspot.y) / step);
    SDL_FreeSurface(surface);
    return cursor;
}

}  // namespace

bool Window::applyCursor(const CursorState& cursor) {
    const auto* picture = static_cast<const Texture*>(cursor.texture);
    SDL_Cursor* wanted = nullptr;
    if (cursor.visible && cursor.software && picture) {
        auto it = std::find_if(cursors_.begin(), cursors_.end(), [&](const auto& c) { return c.first == picture; });
        if (it == cursors_.end()) {
            cursors_.emplace_back(picture, colourCursor(*picture, cursor.hotspot));
            it = cursors_.end() - 1;
        }
        wanted = it->second;
    }
    const bool systemDraws = wanted != nullptr;
    // The game's picture as the pointer, or the plain pointer when the game shows no picture.
    SDL_Cursor* set = wanted ? wanted : SDL_GetDefaultCursor();
    if (set && set != cursorSet_) {
        SDL_SetCursor(set);
        cursorSet_ = set;
    }
    const int show = cursor.visible && (!cursor.software || systemDraws) ? 1 : 0;
    if (show != cursorShown_) {
        SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
        cursorShown_ = show;
    }
    return systemDraws;
}

bool Window::pollEvents(Game& game) {
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e))
        if (!handleEvent(e, game)) open = false;
    ListenedInput(game.input(), listener_).setScreenSize(glm::vec2(drawableSize()));
    return open;
}

bool Window::handleEvent(const SDL_Event& e, Game& game) {
    ListenedInput input(game.input(), listener_);
    switch (e.type) {
    case SDL_QUIT: return false;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        if (e.key.repeat) break;
        const bool down = e.type == SDL_KEYDOWN;
        const bool altEnter = e.key.keysym.scancode == SDL_SCANCODE_RETURN && (e.key.keysym.mod & KMOD_ALT);
        if (altEnter || e.key.keysym.scancode == SDL_SCANCODE_F11) {
            // The window's own shortcuts, not the game's keys. The drawable size is read again at
            // once, so the frame after the toggle is laid out and drawn at the new size.
            if (down) {
                toggleFullscreen();
                input.setScreenSize(glm::vec2(drawableSize()));
            }
            break;
        }
        const Key k = keyFromScancode(e.key.keysym.scancode);
        if (k != Key::Unknown) input.feedKey(k, down);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;  // touches come as finger events
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        input.feedPointer(toDrawable({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}));
        if (e.button.button == SDL_BUTTON_LEFT) input.feedButton(PointerButton::Primary, down);
        else if (e.button.button == SDL_BUTTON_RIGHT) input.feedButton(PointerButton::Secondary, down);
        else if (e.button.button == SDL_BUTTON_MIDDLE) input.feedButton(PointerButton::Middle, down);
        break;
    }
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        input.feedPointer(toDrawable({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}));
        break;
    case SDL_MOUSEWHEEL: {
        // One notch of the wheel is 0.1 on the scroll axis, as games usually read it.
        float y = e.wheel.preciseY;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
        input.feedScroll(y * 0.1f);
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // The first finger down is the primary pointer until it lifts; others are ignored.
        const auto id = static_cast<std::int64_t>(e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN && finger_ < 0) finger_ = id;
        if (id != finger_) break;
        const glm::vec2 at = glm::vec2(e.tfinger.x, e.tfinger.y) * glm::vec2(drawableSize());
        input.feedPointer(at);
        if (e.type == SDL_FINGERDOWN) input.feedButton(PointerButton::Primary, true);
        if (e.type == SDL_FINGERUP) {
            input.feedButton(PointerButton::Primary, false);
            finger_ = -1;
        }
        break;
    }
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: minimized_ = true; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED: minimized_ = false; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: input.releaseAll(); break;  // no key stays held behind our back
        case SDL_WINDOWEVENT_SIZE_CHANGED: input.setScreenSize(glm::vec2(drawableSize())); break;
        default: break;
        }
        break;
    default: break;
    }
    return true;
}

}  // namespace ts
