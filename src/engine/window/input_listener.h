#pragma once
// Something that hears every input the window gives the game, in the order the game gets it, and the
// end of every frame: a recording of the session, for one. The window feeds the game's Input and
// the listener side by side (ListenedInput), so what the listener hears is exactly what the game
// was fed; nothing is translated twice.
#include <glm/glm.hpp>

#include "engine/core/input.h"

namespace ts {

class InputListener {
public:
    virtual ~InputListener() = default;

    // The same calls, with the same meaning, as Input's feeding calls.
    virtual void feedKey(Key key, bool down) = 0;
    virtual void feedButton(PointerButton button, bool down) = 0;
    virtual void feedPointer(glm::vec2 pixels) = 0;
    virtual void feedScroll(float amount) = 0;
    virtual void setScreenSize(glm::vec2 size) = 0;
    virtual void releaseAll() = 0;

    // The game ran one frame of `dt` seconds with what was fed since the last call.
    virtual void frameDone(float dt) = 0;
};

// The game's Input with a listener (or none) beside it: every feeding call goes to both.
class ListenedInput {
public:
    ListenedInput(Input& input, InputListener* listener) : input_(input), listener_(listener) {}

    void feedKey(Key key, bool down) {
        input_.feedKey(key, down);
        if (listener_) listener_->feedKey(key, down);
    }
    void feedButton(PointerButton button, bool down) {
        input_.feedButton(button, down);
        if (listener_) listener_->feedButton(button, down);
    }
    void feedPointer(glm::vec2 pixels) {
        input_.feedPointer(pixels);
        if (listener_) listener_->feedPointer(pixels);
    }
    void feedScroll(float amount) {
        input_.feedScroll(amount);
        if (listener_) listener_->feedScroll(amount);
    }
    void setScreenSize(glm::vec2 size) {
        input_.setScreenSize(size);
        if (listener_) listener_->setScreenSize(size);
    }
    void releaseAll() {
        input_.releaseAll();
        if (listener_) listener_->releaseAll();
    }

private:
    Input& input_;
    InputListener* listener_;
};

}  // namespace ts
