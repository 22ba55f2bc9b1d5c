// The cost of drawing: a 1000-object diorama (the CPU time to build and submit one frame: culling,
// batching into instanced draws, lights, shadow casters; and frames per second of the whole
// picture), and the game's own levels at 1280 x 720 at each quality setting, playing (their own
// animations run, so the shadow map is drawn again whenever a caster moved) and standing still (the
// kept shadow map serves). All on the machine's OpenGL (Mesa's software renderer under Xvfb in CI);
// the GL benchmarks skip cleanly when no display can be opened. Frames per second on a machine that
// others share swing with their load: compare settings within one run, and run it more than once.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include "engine/core/camera.h"
#include "engine/core/game.h"
#include "engine/core/object.h"
#include "engine/gl/renderer.h"
#include "engine/render/draw_list.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_scene.h"
#include "engine/render/quality.h"
#include "engine/window/frame_stats.h"
#include "engine/window/game_window.h"

namespace ts {
namespace {

// 1000 primitives of five shapes and several colours on a 32 x 32 grid, a sun, a camera above.
std::unique_ptr<Game> crowd() {
    GameOptions o;
    o.loadProject = false;
    o.headless = false;
    auto log = std::make_shared<Log>();
    log->setEchoToStderr(false);
    o.log = log;
    auto game = std::make_unique<Game>(o);
    World& w = game->world();
    GameObject& cam = w.createObject("Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0.0f, 22.0f, -30.0f});
    cam.transform().setEulerAngles({38.0f, 0.0f, 0.0f});
    cam.addComponent<Camera>().clear = CameraClear::Gradient;
    GameObject& sun = w.createObject("Sun");
    sun.transform().setEulerAngles({50.0f, 30.0f, 0.0f});
    sun.addComponent<Light>();
    GameObject& ground = w.createObject("Ground");
    ground.transform().setLocalScale({4.0f, 1.0f, 4.0f});
    ground.addComponent<MeshRenderer>().mesh = MeshKind::Plane;
    const MeshKind kinds[] = {MeshKind::Box, MeshKind::Sphere, MeshKind::Cylinder, MeshKind::Cone, MeshKind::Capsule};
    const Color colors[] = {{0.88f, 0.25f, 0.25f, 1}, {0.3f, 0.7f, 0.35f, 1}, {0.95f, 0.8f, 0.3f, 1}, {0.3f, 0.5f, 0.9f, 1}};
    for (int i = 0; i < 999; ++i) {
        GameObject& o2 = w.createObject("Thing" + std::to_string(i));
        o2.transform().setPosition({static_cast<float>(i % 32) * 1.2f - 19.0f, 0.5f, static_cast<float>(i / 32) * 1.2f - 19.0f});
        o2.transform().setEulerAngles({0.0f, static_cast<float>(i * 37 % 360), 0.0f});
        o2.transform().setLocalScale(glm::vec3(0.5f));
        auto& r = o2.addComponent<MeshRenderer>();
        r.mesh = kinds[i % 5];
        r.color = colors[i % 4];
    }
    game->frame();
    return game;
}

void BM_BuildFrame1000Objects(benchmark::State& state) {
    auto game = crowd();
    RenderScene& scene = RenderScene::of(*game);
    FrameBuilder builder;
    for (auto _ : state) {
        builder.build(scene, {1280.0f, 720.0f});
        benchmark::DoNotOptimize(builder.cameras()[0].instances.data());
    }
    const CameraDrawList& c = builder.cameras()[0];
    state.counters["drawn"] = static_cast<double>(c.instances.size());
    state.counters["culled"] = c.culled;
    state.counters["batches"] = static_cast<double>(c.opaque.size());
    state.counters["shadowBatches"] = static_cast<double>(builder.shadow().batches.size());
}
BENCHMARK(BM_BuildFrame1000Objects)->Unit(benchmark::kMicrosecond);

struct GlSetup {
    std::unique_ptr<GameWindow> window;
    std::unique_ptr<Game> game;
    std::string error;
    GlSetup() {
        WindowOptions o;
        o.hidden = true;
        o.vsync = false;
        window = GameWindow::open(o, error);
        if (!window) return;
        game = crowd();
        window->attach(*game, false);
    }
    ~GlSetup() {
        if (window && game) window->detach(*game);
        game.reset();
    }
};

// Building plus every GL call of the frame, without waiting for the GPU to finish drawing.
void BM_SubmitFrame1000Objects(benchmark::State& state) {
    GlSetup gl;
    if (!gl.window) {
        state.SkipWithError(("no display: " + gl.error).c_str());
        return;
    }
    GlRenderer& r = gl.window->renderer();
    r.render(*gl.game, {1280, 720});
    glFinish();
    for (auto _ : state) {
        r.render(*gl.game, {1280, 720});
        state.PauseTiming();
        glFinish();  // the drawing itself is timed by the next benchmark
        state.ResumeTiming();
    }
    state.counters["drawCalls"] = r.stats().drawCalls;
}
BENCHMARK(BM_SubmitFrame1000Objects)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Whole frames, drawn to the end: frames per second of the scene at 1280 x 720.
void BM_DrawFrame1000Objects(benchmark::State& state) {
    GlSetup gl;
    if (!gl.window) {
        state.SkipWithError(("no display: " + gl.error).c_str());
        return;
    }
    GlRenderer& r = gl.window->renderer();
    r.render(*gl.game, {1280, 720});
    glFinish();
    for (auto _ : state) {
        r.render(*gl.game, {1280, 720});
        glFinish();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
}
BENCHMARK(BM_DrawFrame1000Objects)->Unit(benchmark::kMillisecond)->UseRealTime();

// A level of the game's data in a hidden 1280 x 720 window.
struct LevelSetup {
    std::unique_ptr<GameWindow> window;
    std::unique_ptr<Game> game;
    std::string error;
    LevelSetup(const char* scene, RenderQuality quality) {
        WindowOptions o;
        o.hidden = true;
        o.vsync = false;
        window = GameWindow::open(o, error);
        if (!window) return;
        GameOptions g;
        g.dataDir = TRISIZE_DATA_DIR;
        g.headless = false;
        auto log = std::make_shared<Log>();
        log->setEchoToStderr(false);
        g.log = log;
        game = std::make_unique<Game>(g);
        window->setQuality(quality);
        window->attach(*game, false);
        game->input().setScreenSize({1280.0f, 720.0f});
        if (!game->loadSceneNow(scene)) {
            error = std::string("cannot load ") + scene;
            window->detach(*game);
            game.reset();
            return;
        }
        for (int i = 0; i < 30; ++i) game->frame();  // past the scene's opening moves
    }
    ~LevelSetup() {
        if (window && game) window->detach(*game);
        game.reset();
    }
};

const char* const kLevels[] = {"Meadow", "Orchard"};
const RenderQuality kQualities[] = {RenderQuality::Low, RenderQuality::Medium, RenderQuality::High};

// Frames of a level at a setting drawn to the end, as the window draws them (without the swap).
// Playing: a game frame before each (what moves, moves). Still: the same frame again.
void drawLevel(benchmark::State& state, bool playing) {
    const char* scene = kLevels[state.range(0)];
    const RenderQuality quality = kQualities[state.range(1)];
    LevelSetup level(scene, quality);
    if (!level.game) {
        state.SkipWithError(("no level to draw: " + level.error).c_str());
        return;
    }
    GlRenderer& r = level.window->renderer();
    r.setQuality(qualitySettings(quality));
    r.render(*level.game, {1280, 720});
    glFinish();
    long redrawn = 0;
    for (auto _ : state) {
        if (playing) level.game->frame();
        r.render(*level.game, {1280, 720});
        glFinish();
        redrawn += r.stats().shadowRedrawn ? 1 : 0;
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["shadowRedrawn%"] = 100.0 * static_cast<double>(redrawn) / static_cast<double>(state.iterations());
    state.counters["drawCalls"] = r.stats().drawCalls;
    state.counters["triangles"] = static_cast<double>(r.stats().triangles);
    state.counters["rssMB"] = static_cast<double>(residentBytes()) / (1024.0 * 1024.0);
    state.SetLabel(std::string(scene) + " " + qualityName(quality));
}

void BM_DrawLevelPlaying(benchmark::State& state) { drawLevel(state, true); }
void BM_DrawLevelStill(benchmark::State& state) { drawLevel(state, false); }
BENCHMARK(BM_DrawLevelPlaying)->ArgsProduct({{0, 1}, {0, 1, 2}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DrawLevelStill)->ArgsProduct({{0, 1}, {0, 1, 2}})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace ts
