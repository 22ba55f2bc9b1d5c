/*
 * Turns raw key, button, pointer and scroll events into the input state of one frame. The feed
 * methods write only the feed side; beginFrame carries it over to the side the queries read, so an
 * event fed in mid-frame shows at the next beginFrame. Key names come from one table indexed by
 * the enum.
 */
#include "engine/core/input.h"

#include <algorithm>
#include <cctype>

namespace ts {

namespace {
// The order must follow Key, since entries are looked up by enum value; the assertion below
// compares only the counts.
const char* const kNames[] = {
    "Unknown",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U",
    "V", "W", "X", "Y", "Z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "Escape", "Space", "Return", "Tab", "Backspace", "Delete", "Left", "Right", "Up", "Down",
    "LeftShift", "RightShift", "LeftCtrl", "RightCtrl", "LeftAlt", "RightAlt",
};
static_assert(sizeof(kNames) / sizeof(kNames[0]) == static_cast<std::size_t>(Key::Count));

bool equalNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}
}  // namespace

std::optional<Key> keyFromName(std::string_view name) {
    // Starts at 1, so the text "Unknown" gives no key.
    for (std::size_t i = 1; i < static_cast<std::size_t>(Key::Count); ++i)
        if (equalNoCase(name, kNames[i])) return static_cast<Key>(i);
    if (equalNoCase(name, "Alpha1")) return Key::Digit1;
    if (equalNoCase(name, "Enter")) return Key::Return;
    if (equalNoCase(name, "Esc")) return Key::Escape;
    return std::nullopt;
}

const char* keyName(Key key) { return kNames[static_cast<std::size_t>(key)]; }

void Input::feedKey(Key k, bool down) {
    State& s = keys_[idx(k)];
    // Only changes count: a repeated down while the key is held adds no second press.
    if (down && !s.feedHeld) ++s.feedDowns;
    if (!down && s.feedHeld) ++s.feedUps;
    s.feedHeld = down;
}

void Input::feedButton(PointerButton b, bool down) {
    State& s = buttons_[bidx(b)];
    if (down && !s.feedHeld) ++s.feedDowns;
    if (!down && s.feedHeld) ++s.feedUps;
    s.feedHeld = down;
}

void Input::releaseAll() {
    // Going through feedKey counts each release, so the next beginFrame reports it as up.
    for (State& s : keys_)
        if (s.feedHeld) feedKey(static_cast<Key>(&s - keys_.data()), false);
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i].feedHeld) feedButton(static_cast<PointerButton>(i), false);
}

void Input::latch(State& s) {
    // A press and release between two frames set down, up and held together; a following latch
    // without events clears all three.
    s.down = s.feedDowns > 0;
    s.up = s.feedUps > 0;
    s.held = s.feedHeld || s.down;  // a press and release within one frame still reads as held once
    s.feedDowns = 0;
    s.feedUps = 0;
}

void Input::beginFrame() {
    for (State& s : keys_) latch(s);
    for (State& s : buttons_) latch(s);
    // Must come before pointer_ is overwritten: a move from 10 to 14 gives 4.
    pointerDelta_ = feedPointer_ - pointer_;
    pointer_ = feedPointer_;
    scroll_ = feedScroll_;
    feedScroll_ = 0.0f;
}

bool Input::anyKeyDown() const {
    return std::any_of(keys_.begin(), keys_.end(), [](const State& s) { return s.down; });
}

}  // namespace ts
