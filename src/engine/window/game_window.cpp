#include "engine/window/game_window.h"

#include <algorithm>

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

void GameWindow::draw(Game& game) {
    const glm::ivec2 size = window_->drawableSize();
    renderer_->render(game, size);
    window_->applyCursor(game.cursor());
    renderer_->present(game, size);
    window_->swap();
}

bool GameWindow::screenshot(const std::filesystem::path& file, std::string& error) const {
    glm::ivec2 size;
    const std::vector<std::uint8_t> px = renderer_->readFrame(size);
    if (px.empty()) {
        error = "nothing has been drawn yet";
        return false;
    }
    return savePng(file, size.x, size.y, px.data(), error);
}

void GameWindow::run(Game& game, long maxFrames) {
    const double tick = 1.0 / static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    for (long frame = 0; (maxFrames < 0 || frame < maxFrames) && !game.quitRequested();) {
        if (!pump(game)) break;
        setPaused(game, window_->minimized());
        if (paused_) {
            // Nothing advances while minimised; wake up now and then for the restore.
            SDL_WaitEventTimeout(nullptr, 100);
            last = SDL_GetPerformanceCounter();
            continue;
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        // A long stall (a debugger, a slow load) does not turn into one huge step of game time.
        const float measured = static_cast<float>(std::min(static_cast<double>(now - last) * tick, 0.1));
        const float dt = fixedFrameTime > 0.0f ? fixedFrameTime : std::max(measured, 1e-4f);
        last = now;
        game.frame(dt);
        if (listener_) listener_->frameDone(dt);
        draw(game);
        ++frame;
        // Fixed frames keep to their length in real time; otherwise the cap stands in for vsync.
        double frameLength = 0.0;
        if (fixedFrameTime > 0.0f) frameLength = fixedFrameTime;
        else if (!window_->vsync() && frameCap > 0) frameLength = 1.0 / frameCap;
        if (frameLength > 0.0) {
            const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) * tick;
            const double wait = frameLength - spent;
            if (wait > 0.0) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
        }
    }
    setPaused(game, false);
}

}  // namespace ts
