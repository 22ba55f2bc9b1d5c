/*
 * Turns input fed call by call into the lines of a script. The feed calls gather in current_ until
 * frameDone() closes the frame and parks it in held_; the frame parked before it is written at
 * that moment, so output runs one frame behind. That delay lets a key press be joined with its
 * release in the next frame. write() prints what changed and counts frames with nothing to say,
 * which flushIdle() turns into one `frames N` line. finish() must come last, as frames reported
 * after it are dropped.
 */
#include "app/driver/recorder.h"

#include <charconv>
#include <ostream>

#include "app/driver/driver.h"

namespace ts::script {

namespace {

// Frames of no input are written in runs of at most this many, so that a session that ends in a
// crash loses little of its timing.
constexpr long kIdleChunk = 300;

// std::to_chars picks the fewest digits that read back as the same value of type T, so the float
// 0.1f gives 0.1 and not a longer decimal.
template <class T>
std::string shortest(T v) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::to_string(v);
}

const char* buttonName(int b) {
    switch (b) {
    case 0: return "primary";
    case 1: return "secondary";
    default: return "middle";
    }
}

std::string keyWord(int code) { return keyName(static_cast<Key>(code)); }

}  // namespace

// screen_ is set from start_, not from the parameter, which has been moved from by then; this
// relies on start_ being declared before screen_.
InputRecorder::InputRecorder(std::ostream& out, Start start)
    : out_(out), start_(std::move(start)), screen_(start_.screenSize) {}

// The stream is held by reference and written to here, so it must outlive the recorder.
InputRecorder::~InputRecorder() { finish(); }

void InputRecorder::line(const std::string& text) { out_ << text << '\n'; }

void InputRecorder::feedKey(Key key, bool down) {
    bool& held = keyHeld_[static_cast<std::size_t>(key)];
    if (held == down) return;  // the game's input ignores it too
    held = down;
    current_.events.push_back({true, static_cast<int>(key), down});
}

void InputRecorder::feedButton(PointerButton button, bool down) {
    bool& held = buttonHeld_[static_cast<std::size_t>(button)];
    if (held == down) return;
    held = down;
    current_.events.push_back({false, static_cast<int>(button), down});
}

void InputRecorder::feedPointer(glm::vec2 pixels) {
    current_.pointer = pixels;
}

void InputRecorder::feedScroll(float amount) { current_.scroll += amount; }

void InputRecorder::setScreenSize(glm::vec2 size) { current_.screen = size; }

// Goes through the feed methods so that the held flags are cleared and the releases become events
// of the current frame.
void InputRecorder::releaseAll() {
    for (std::size_t k = 0; k < keyHeld_.size(); ++k)
        if (keyHeld_[k]) feedKey(static_cast<Key>(k), false);
    for (std::size_t b = 0; b < buttonHeld_.size(); ++b)
        if (buttonHeld_[b]) feedButton(static_cast<PointerButton>(b), false);
}

void InputRecorder::frameDone(float dt) {
    if (finished_) return;
    current_.dt = dt;
    Frame done = std::move(current_);
    // A moved-from Frame keeps its scroll and its filled optionals, so without a fresh one they
    // would leak into the next frame.
    current_ = Frame{};
    if (held_) {
        // A key that went down in the held frame and comes up first thing in this one is a tap:
        // `key NAME` presses it, runs that frame and releases it.
        Frame& prev = *held_;
        // One command runs a frame: the first belongs to `boot` and a scrolled one to `scroll`, so
        // neither can become a `key` line.
        if (firstWritten_ && prev.scroll == 0.0f) {
            // Looks from the back for a press that is its key's last event in the frame. With A
            // down in prev and A up in done, both events go and prev is written as `key A`.
            for (std::size_t i = prev.events.size(); i-- > 0 && !prev.keyTap;) {
                const Event e = prev.events[i];
                if (!e.isKey || !e.down) continue;
                bool lastForKey = true;
                for (std::size_t j = i + 1; j < prev.events.size(); ++j)
                    if (prev.events[j].isKey && prev.events[j].code == e.code) lastForKey = false;
                if (!lastForKey) continue;
                for (std::size_t j = 0; j < done.events.size(); ++j) {
                    const Event& n = done.events[j];
                    if (!n.isKey || n.code != e.code) continue;
                    if (!n.down) {
                        prev.keyTap = static_cast<Key>(e.code);
                        prev.events.erase(prev.events.begin() + static_cast<std::ptrdiff_t>(i));
                        done.events.erase(done.events.begin() + static_cast<std::ptrdiff_t>(j));
                    }
                    break;
                }
            }
        }
        write(prev, !firstWritten_);
        firstWritten_ = true;
    }
    held_ = std::move(done);
}

void InputRecorder::flushIdle() {
    if (idleFrames_ > 0) line("frames " + std::to_string(idleFrames_));
    idleFrames_ = 0;
}

void InputRecorder::write(Frame& f, bool first) {
    std::vector<std::string> lines;
    if (first) {
        lines.push_back("# A recorded session of trisize: play it with trisize --headless --script FILE");
        lines.push_back("seed " + std::to_string(start_.seed));
        lines.push_back("screen " + shortest(screen_.x) + " " + shortest(screen_.y));
        lines.push_back("prefs clear");
        for (const auto& [key, value] : start_.prefs) {
            std::string quoted = "\"";
            for (char c : key) quoted += (c == '"' || c == '\\') ? std::string("\\") + c : std::string(1, c);
            lines.push_back("prefs set " + quoted + "\" " + std::to_string(value));
        }
    }
    if (f.dt != frameTime_) {
        frameTime_ = f.dt;
        lines.push_back("frametime " + shortest(f.dt));
    }
    // The screen is updated before the pointer, whose conversion below divides by screen_.
    if (f.screen && *f.screen != screen_) {
        screen_ = *f.screen;
        lines.push_back("screen " + shortest(screen_.x) + " " + shortest(screen_.y));
    }
    if (f.pointer && *f.pointer != writtenPointer_) {
        // A pointer at x 640 on a screen 1280 wide is written as half of kReferenceWidth.
        writtenPointer_ = *f.pointer;
        // In the reference screen, computed in double as the driver does on the way back.
        const double x = static_cast<double>(writtenPointer_.x) * kReferenceWidth / static_cast<double>(screen_.x);
        const double y = static_cast<double>(writtenPointer_.y) * kReferenceHeight / static_cast<double>(screen_.y);
        lines.push_back("pointer " + shortest(x) + " " + shortest(y));
    }
    for (const Event& e : f.events) {
        if (e.isKey) lines.push_back(std::string(e.down ? "hold " : "unhold ") + keyWord(e.code));
        else lines.push_back(std::string(e.down ? "press " : "release ") + buttonName(e.code));
    }
    // How the frame runs: boot runs the first, scroll and key run one; otherwise it joins `frames N`.
    std::string advance;
    if (first) {
        if (f.scroll != 0.0f) lines.push_back("# a scroll before the first frame cannot be replayed");
        advance = start_.scene.empty() ? "boot" : "boot \"" + start_.scene + "\"";
    } else if (f.scroll != 0.0f) {
        advance = "scroll " + shortest(f.scroll);
    } else if (f.keyTap) {
        advance = std::string("key ") + keyName(*f.keyTap);
    }
    if (lines.empty() && advance.empty()) {
        if (++idleFrames_ >= kIdleChunk) flushIdle();
        return;
    }
    // Earlier idle frames go out before this frame's lines. Two idle frames, one that holds a key
    // and three more idle ones give `frames 2`, the `hold` line and `frames 4`.
    flushIdle();
    for (const std::string& l : lines) line(l);
    if (advance.empty()) idleFrames_ = 1;  // runs with the idle frames that follow
    else line(advance);
    out_.flush();
}

void InputRecorder::finish() {
    if (finished_) return;
    finished_ = true;
    // No later frame can show a tap now, so a key pressed in the last frame stays a `hold`. Input
    // fed since the last frameDone() is not written, as no frame ran with it.
    if (held_) {
        write(*held_, !firstWritten_);
        firstWritten_ = true;
        held_.reset();
    }
    flushIdle();
    out_.flush();
}

}  // namespace ts::script
