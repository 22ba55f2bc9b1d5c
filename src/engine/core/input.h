#pragma once
// The input state of one frame. The window (or a test, or the automation driver) feeds events in;
// at the start of each frame the feed is latched, so that "pressed this frame" never misses a key
// that went down and up between two frames.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

namespace ts {

enum class Key {
    Unknown,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Escape, Space, Return, Tab, Backspace, Delete, Left, Right, Up, Down,
    LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
    Count
};

// "Escape", "R", "Space", "1", "F1", ...; names are matched without regard to case.
std::optional<Key> keyFromName(std::string_view name);
const char* keyName(Key key);

enum class PointerButton { Primary = 0, Secondary = 1, Middle = 2 };

class Input {
public:
    static constexpr const char* kScrollAxis = "Mouse ScrollWheel";

    // Queries for the current frame.
    bool key(Key k) const { return keys_[idx(k)].held; }
    bool keyDown(Key k) const { return keys_[idx(k)].down; }
    bool keyUp(Key k) const { return keys_[idx(k)].up; }
    bool button(PointerButton b) const { return buttons_[bidx(b)].held; }
    bool buttonDown(PointerButton b) const { return buttons_[bidx(b)].down; }
    bool buttonUp(PointerButton b) const { return buttons_[bidx(b)].up; }
    // Pointer position in pixels of the screen, from the top left.
    glm::vec2 pointer() const { return pointer_; }
    glm::vec2 pointerDelta() const { return pointerDelta_; }
    float axis(std::string_view name) const { return name == kScrollAxis ? scroll_ : 0.0f; }
    float scroll() const { return scroll_; }
    glm::vec2 screenSize() const { return screen_; }
    bool anyKeyDown() const;

    // Feeding.
    void feedKey(Key k, bool down);
    void feedButton(PointerButton b, bool down);
    void feedPointer(glm::vec2 pixels) { feedPointer_ = pixels; }
    void feedScroll(float amount) { feedScroll_ += amount; }
    void setScreenSize(glm::vec2 size) { screen_ = size; }
    void releaseAll();

    // Called by the frame loop before anything reads the input.
    void beginFrame();

private:
    struct State {
        bool held = false, down = false, up = false;
        bool feedHeld = false;
        int feedDowns = 0, feedUps = 0;
    };
    static std::size_t idx(Key k) { return static_cast<std::size_t>(k); }
    static std::size_t bidx(PointerButton b) { return static_cast<std::size_t>(b); }
    static void latch(State& s);

    std::array<State, static_cast<std::size_t>(Key::Count)> keys_{};
    std::array<State, 3> buttons_{};
    glm::vec2 pointer_{0.0f}, feedPointer_{0.0f}, pointerDelta_{0.0f};
    glm::vec2 screen_{1920.0f, 1080.0f};
    float scroll_ = 0.0f, feedScroll_ = 0.0f;
};

}  // namespace ts
