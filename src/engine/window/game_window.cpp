#include "engine/window/game_window.h"

#include <algorithm>
#include <chrono>

#include <SDL2/SDL.h>

#include "engine/audio/audio_system.h"
#include "engine/audio/mixer.h"
#include "engine/core/game.h"
#include "engine/gl/canvas_draw.h"
#include "engine/gl/renderer.h"
#include "engine/render/texture.h"
#include "engine/window/audio_device.h"
#include "engine/window/input_listener.h"

namespace ts {

namespace {
using Clock = std::chrono::steady_clock;
double msBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}
}  // namespace

std::unique_ptr<GameWindow> GameWindow::open(const WindowOptions& options, std::string& error) {
    std::unique_ptr<GameWindow> gw(new GameWindow());
    gw->window_ = Window::open(options, error);
    if (!gw->window_) return nullptr;
    gw->renderer_ = GlRenderer::create(error);
    if (!gw->renderer_) return nullptr;
    gw->renderer_->drawInterface = &drawCanvases;
    return gw;
}

GameWindow::~GameWindow() {
    audio_.reset();
    renderer_.reset();  // its GL objects go while the context is still there
    window_.reset();
}

void GameWindow::setInputListener(InputListener* listener) {
    listener_ = listener;
    window_->setInputListener(listener);
}

void GameWindow::attach(Game& game, bool sound) {
    renderer_->forgetAssets();
    lastStored_ = storedQuality(game.prefs());
    qualityApplied_ = false;
    drawn_ = false;
    meter_ = {};
    applyQuality(game);
    windowSettings_ = loadPlayerSettings(game.prefs());
    ListenedInput(game.input(), listener_).setScreenSize(glm::vec2(window_->drawableSize()));
    if (!sound) return;
    AudioSystem* audio = game.system<AudioSystem>();
    if (!audio) return;
    mixer_ = std::make_shared<Mixer>();
    audio->addBackend(mixer_);
    std::weak_ptr<Mixer> weak = mixer_;
    audio_ = AudioDevice::open(
        [weak](float* out, int frames, int rate) {
            if (auto m = weak.lock()) m->mix(out, frames, rate);
        },
        game.log());
}

void GameWindow::detach(Game& game) {
    // Closing the device waits for its thread: no mix runs over clips the game is about to free.
    audio_.reset();
    if (mixer_) {
        mixer_->stopAll();
        if (AudioSystem* audio = game.system<AudioSystem>()) audio->removeBackend(*mixer_);
        mixer_.reset();
    }
    renderer_->forgetAssets();
    paused_ = false;
}

void GameWindow::setPaused(Game& game, bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (AudioSystem* audio = game.system<AudioSystem>()) audio->setPaused(paused);
    if (audio_) audio_->setPaused(paused);
    if (paused) ListenedInput(game.input(), listener_).releaseAll();
}

bool GameWindow::pump(Game& game, bool feedInput) {
    if (feedInput) return window_->pollEvents(game);
    // A script plays: the window still answers, but the player's input stays out of the run.
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) open = false;
        if (e.type == SDL_WINDOWEVENT) {
            // Nothing reaches the game's input, so nothing reaches its listener either.
            Input saved = game.input();
            window_->setInputListener(nullptr);
            window_->handleEvent(e, game);
            window_->setInputListener(listener_);
            game.input() = saved;
        }
    }
    return open;
}

void GameWindow::applyQuality(Game& game) {
    const std::optional<RenderQuality> stored = storedQuality(game.prefs());
    if (stored != lastStored_) {
        // The player chose in the options screen: that choice now rules, not the command line's.
        commandLineQuality_.reset();
        lastStored_ = stored;
    }
    const QualityChoice choice = resolveQuality(commandLineQuality_, stored, renderer_->softwareRenderer());
    if (qualityApplied_ && choice.quality == quality_.quality && choice.automatic == quality_.automatic) return;
    quality_ = choice;
    renderer_->setQuality(qualitySettings(choice.quality));
    const QualitySettings& q = renderer_->quality();
    game.log().info("drawing at quality " + std::string(qualityName(choice.quality)) +
                    (choice.automatic ? " (chosen for " : " (the player's choice, on ") + renderer_->rendererName() +
                    (renderer_->softwareRenderer() ? ", a software renderer" : "") + "): msaa " + std::to_string(q.msaa) +
                    ", shadow map " + std::to_string(q.shadowMapSize) + ", " + std::to_string(q.shadowTaps) +
                    " shadow taps");
    qualityApplied_ = true;
}

void GameWindow::applyWindowSettings(Game& game) {
    const PlayerSettings s = loadPlayerSettings(game.prefs());
    PlayerSettings& last = windowSettings_;
    const bool sized = s.windowWidth != last.windowWidth || s.windowHeight != last.windowHeight;
    if (s.fullscreen != last.fullscreen) window_->setFullscreen(s.fullscreen);
    // A size chosen while the game filled the screen is the window's when it leaves it.
    if (!s.fullscreen && (sized || s.fullscreen != last.fullscreen)) window_->setSize(s.windowWidth, s.windowHeight);
    if (s.vsync != last.vsync) window_->setVsync(s.vsync);
    last = s;
}

std::vector<std::string> GameWindow::overlayText() const {
    RenderSetup setup;
    setup.quality = std::string(qualityName(quality_.quality)) + (quality_.automatic ? " (automatic)" : "");
    setup.renderer = renderer_->rendererName();
    setup.shadowMapSize = renderer_->quality().shadowMapSize;
    return overlayLines(meter_, lastTimes_, renderer_->stats(), setup, residentBytes());
}

void GameWindow::draw(Game& game) {
    // The meter counts from one drawn frame to the next, whoever runs the frames (run(), a script).
    const auto now = Clock::now();
    if (drawn_) meter_.add(msBetween(lastDraw_, now));
    lastDraw_ = now;
    drawn_ = true;
    if (game.input().keyDown(Key::F3)) overlay_ = !overlay_;
    applyQuality(game);
    applyWindowSettings(game);
    const glm::ivec2 size = window_->drawableSize();
    renderer_->render(game, size);
    const auto presentStart = Clock::now();
    // The system draws the game's cursor picture where it can, so the pointer moves at the mouse's
    // rate, not the frame's; else the renderer draws it into the frame.
    renderer_->setCursorDrawnBySystem(window_->applyCursor(game.cursor()));
    renderer_->present(game, size, overlay_ ? overlayText() : std::vector<std::string>{});
    window_->swap();
    lastTimes_.presentMs = msBetween(presentStart, Clock::now());
}

bool GameWindow::openFrameLog(const std::filesystem::path& file, std::string& error) {
    return frameLog_.open(file, error);
}

bool GameWindow::screenshot(const std::filesystem::path& file, std::string& error) const {
    glm::ivec2 size;
    const std::vector<std::uint8_t> px = renderer_->readFrame(size);
    if (px.empty()) {
        error = "no frame to take a picture of (none drawn yet, or the last one went to the window)";
        return false;
    }
    return savePng(file, size.x, size.y, px.data(), error);
}

void GameWindow::run(Game& game, long maxFrames) {
    // Frames go straight into the window while it runs; a picture of one is taken outside run().
    renderer_->setDrawToWindow(true);
    const double tick = 1.0 / static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    auto frameStart = Clock::now();
    for (long frame = 0; (maxFrames < 0 || frame < maxFrames) && !game.quitRequested();) {
        if (!pump(game)) break;
        setPaused(game, window_->minimized());
        if (paused_) {
            // Nothing advances while minimised; wake up now and then for the restore.
            SDL_WaitEventTimeout(nullptr, 100);
            last = SDL_GetPerformanceCounter();
            frameStart = Clock::now();
            continue;
        }
        const auto updateStart = Clock::now();
        FrameTimes times;
        times.eventsMs = msBetween(frameStart, updateStart);
        const Uint64 now = SDL_GetPerformanceCounter();
        // A long stall (a debugger, a slow load) does not turn into one huge step of game time.
        const float measured = static_cast<float>(std::min(static_cast<double>(now - last) * tick, 0.1));
        const float dt = fixedFrameTime > 0.0f ? fixedFrameTime : std::max(measured, 1e-4f);
        last = now;
        game.frame(dt);
        if (listener_) listener_->frameDone(dt);
        times.updateMs = msBetween(updateStart, Clock::now());
        draw(game);
        times.presentMs = lastTimes_.presentMs;
        ++frame;
        // Fixed frames keep to their length in real time; otherwise the cap stands in for vsync.
        double frameLength = 0.0;
        if (fixedFrameTime > 0.0f) frameLength = fixedFrameTime;
        else if (!window_->vsync() && frameCap > 0) frameLength = 1.0 / frameCap;
        const auto waitStart = Clock::now();
        if (frameLength > 0.0) {
            const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) * tick;
            const double wait = frameLength - spent;
            if (wait > 0.0) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
        }
        const auto frameEnd = Clock::now();
        times.waitMs = msBetween(waitStart, frameEnd);
        times.frameMs = msBetween(frameStart, frameEnd);
        frameStart = frameEnd;
        lastTimes_ = times;
        if (frameLog_.isOpen()) frameLog_.write(frame, times, renderer_->stats(), residentBytes());
    }
    setPaused(game, false);
    renderer_->setDrawToWindow(false);
}

}  // namespace ts
