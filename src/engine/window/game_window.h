#pragma once
// A game shown in a window: the window and its input, the renderer, the sound device playing the
// game's mix, and the frame loop's pacing. The windowed run, screenshots and the automation driver's
// window all go through here.
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "engine/prefs/player_settings.h"
#include "engine/render/quality.h"
#include "engine/window/frame_stats.h"
#include "engine/window/window.h"

namespace ts {

class AudioDevice;
class Game;
class GlRenderer;
class InputListener;
class Mixer;

class GameWindow {
public:
    // Null with `error` when there is no display or no OpenGL 3.3.
    static std::unique_ptr<GameWindow> open(const WindowOptions& options, std::string& error);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Binds a game run: screen size, sound (when `sound`), fresh GPU copies of its assets. Call before
    // its first scene loads.
    void attach(Game& game, bool sound = true);
    // Unbinds it before the game is destroyed: after this the sound thread no longer touches its clips.
    void detach(Game& game);

    // Handles the window's events. With `feedInput` they reach the game's input; without (a script
    // plays) only closing, resizing and minimising count. False once the player closed the window.
    bool pump(Game& game, bool feedInput = true);
    // Draws the game's frame at the quality in force and shows it, with the frame-time overlay when
    // it is on; F3 pressed in the game's frame turns the overlay on or off.
    void draw(Game& game);
    // Saves the last drawn frame as a PNG.
    bool screenshot(const std::filesystem::path& file, std::string& error) const;

    // The real-time loop: frames until the game quits, the window closes or `maxFrames` (< 0: no
    // limit) have run. Time and sound pause while the window is minimised.
    void run(Game& game, long maxFrames = -1);

    // The run's `--quality`: it holds until the player chooses in the options screen. None: the
    // stored choice, else the renderer's own (see quality.h).
    void setQuality(std::optional<RenderQuality> quality) { commandLineQuality_ = quality; }
    // The setting the last frame was drawn at.
    const QualityChoice& quality() const { return quality_; }
    // Writes a line per frame of run() into `file` (see FrameLog). False with `error` when it
    // cannot be written.
    bool openFrameLog(const std::filesystem::path& file, std::string& error);
    bool overlayShown() const { return overlay_; }
    void showOverlay(bool on) { overlay_ = on; }
    // The overlay's lines for the last frame drawn.
    std::vector<std::string> overlayText() const;

    // Frames per second when vsync is off or not offered.
    int frameCap = 120;
    // Above zero: run() advances the game by exactly this much each frame, whatever the clock says,
    // and paces the loop to it in real time. A recorded session uses it so that it replays exactly.
    float fixedFrameTime = 0.0f;

    // Hears every input the window feeds the game (the player's events, resizes, letting go of
    // everything when minimised or unfocused) and, from run(), the end of every frame with its
    // length. None: nobody listens. It must stay alive while it is set.
    void setInputListener(InputListener* listener);

    Window& window() { return *window_; }
    GlRenderer& renderer() { return *renderer_; }

private:
    GameWindow() = default;
    void setPaused(Game& game, bool paused);
    void applyQuality(Game& game);
    void applyWindowSettings(Game& game);

    std::unique_ptr<Window> window_;
    std::unique_ptr<GlRenderer> renderer_;
    std::shared_ptr<Mixer> mixer_;
    std::unique_ptr<AudioDevice> audio_;
    InputListener* listener_ = nullptr;
    bool paused_ = false;

    std::optional<RenderQuality> commandLineQuality_;
    std::optional<RenderQuality> lastStored_;  // the store's choice as last seen
    QualityChoice quality_;
    bool qualityApplied_ = false;
    // The player's window settings as last seen in the store: a change there (the options screen)
    // reaches the window; the window's own state (resized by hand, Alt+Enter) is left alone.
    PlayerSettings windowSettings_;
    bool overlay_ = false;
    FrameMeter meter_;
    std::chrono::steady_clock::time_point lastDraw_;
    bool drawn_ = false;
    FrameTimes lastTimes_;
    FrameLog frameLog_;
};

}  // namespace ts
