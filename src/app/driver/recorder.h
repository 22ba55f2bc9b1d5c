#pragma once
// Records what the player does in a window as a scenario script that replays the session exactly:
// `seed`, `screen`, the store's contents, then per frame the `pointer X Y`, `hold`/`unhold`,
// `press`/`release`, `scroll` and `key` lines and `frames N` for the frames in between.
//
// The window feeds the recorder the same calls it makes on the game's Input, in the same order,
// and calls frameDone() after each Game::frame. Order within a frame does not matter to the game
// (the input is latched at the start of the frame), so the recorder may regroup a frame's lines.
#include <array>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/input.h"

namespace ts::script {

class InputRecorder {
public:
    struct Start {
        std::uint64_t seed = 0;
        std::string scene;  // empty: the project's start scene, as a player starts the game
        glm::vec2 screenSize{1920.0f, 1080.0f};
        // The store when the session began, so that the replay starts from the same save.
        std::vector<std::pair<std::string, int>> prefs;
    };

    InputRecorder(std::ostream& out, Start start);
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    void feedKey(Key key, bool down);
    void feedButton(PointerButton button, bool down);
    void feedPointer(glm::vec2 pixels);
    void feedScroll(float amount);
    void setScreenSize(glm::vec2 size);
    void releaseAll();

    // The game ran one frame of `dt` seconds with what was fed since the last call.
    void frameDone(float dt);
    // Writes what is still held back (the last frame and the frames since the last input). Also done
    // by the destructor.
    void finish();

private:
    struct Event {
        bool isKey;
        int code;
        bool down;
    };
    struct Frame {
        std::vector<Event> events;
        std::optional<glm::vec2> pointer;
        std::optional<glm::vec2> screen;
        float scroll = 0.0f;
        float dt = 0.0f;
        std::optional<Key> keyTap;  // written as `key NAME`, which runs this frame
    };

    void write(Frame& frame, bool first);
    void flushIdle();
    void line(const std::string& text);

    std::ostream& out_;
    Start start_;
    Frame current_;
    std::optional<Frame> held_;  // the previous frame, kept until the next shows whether a key was a tap
    bool firstWritten_ = false;
    bool finished_ = false;
    long idleFrames_ = 0;
    float frameTime_ = 1.0f / 60.0f;
    glm::vec2 screen_;
    glm::vec2 writtenPointer_{0.0f};
    std::array<bool, static_cast<std::size_t>(Key::Count)> keyHeld_{};
    std::array<bool, 3> buttonHeld_{};
};

}  // namespace ts::script
