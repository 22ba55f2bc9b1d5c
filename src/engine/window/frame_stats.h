#pragma once
// Measuring the window's frames: the times of each phase, a running frames-per-second meter, the
// overlay's lines (F3) and the frame log (`--frame-log FILE`, one line per frame).
#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace ts {

struct RenderStats;

// One frame of the window's loop, in milliseconds of wall time. `frameMs` is the whole frame, from
// one frame's start to the next one's: the phases below, the renderer's (RenderStats) and the wait
// that paces the loop.
struct FrameTimes {
    double frameMs = 0.0;
    double eventsMs = 0.0;   // the window's events into the game's input
    double updateMs = 0.0;   // the game's frame: scripts, physics, tweens, animation, sound
    double presentMs = 0.0;  // the frame onto the window and the buffer swap (where a GL that
                             // draws later, as a software one does, finishes drawing)
    double waitMs = 0.0;     // sleeping to the frame cap
};

// Frames per second and the mean frame time over the last 60 frames (from one drawn frame to the
// next).
class FrameMeter {
public:
    void add(double frameMs);
    double fps() const;
    double meanMs() const;

private:
    std::array<double, 60> ring_{};
    std::size_t count_ = 0, next_ = 0;
    double sum_ = 0.0;
};

// What the renderer is and how it draws, for the overlay: "low (automatic)", its GL name.
struct RenderSetup {
    std::string quality;
    std::string renderer;
    int shadowMapSize = 0;
};

// The overlay's text, a line each: fps and frame time; the phases; draw calls and triangles; the
// setting; the renderer and the memory in use.
std::vector<std::string> overlayLines(const FrameMeter& meter, const FrameTimes& last, const RenderStats& stats,
                                      const RenderSetup& setup, long long residentBytes);

// The process's resident memory in bytes, or -1 where the system does not say.
long long residentBytes();

// One line per frame, tab-separated, under a header line that names the columns.
class FrameLog {
public:
    bool open(const std::filesystem::path& file, std::string& error);
    bool isOpen() const { return out_.is_open(); }
    void write(long frame, const FrameTimes& times, const RenderStats& stats, long long residentBytes);
    static const char* header();

private:
    std::ofstream out_;
};

}  // namespace ts
