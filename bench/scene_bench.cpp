// What a level of real content costs: loading and unloading 2,000 scalable cubes from disk, the first
// physics step of 1,000 cubes (every shape built), the steady frame of N cubes resting on a kinematic
// island, and Orchard's mean frame while its scenario plays it through against the same level idle.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <unistd.h>

#include "app/driver/driver.h"
#include "engine/core/game.h"
#include "engine/core/log.h"
#include "engine/core/scene_loader.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace ts {
namespace {

using Clock = std::chrono::steady_clock;

double microsSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
}

std::shared_ptr<Log> quietLog() {
    auto log = std::make_shared<Log>();
    log->setEchoToStderr(false);
    return log;
}

GameOptions contentGame() {
    GameOptions o;
    o.dataDir = TRISIZE_DATA_DIR;
    o.log = quietLog();
    return o;
}

// A scene file of `cubes` copies of the practice cube on a grid over a floor, written once per size.
std::filesystem::path cubeScene(int cubes) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("trisize_bench_cubes_" + std::to_string(cubes) + "_" + std::to_string(getpid()) + ".json");
    if (std::filesystem::exists(file)) return file;
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(cubes))));
    std::ostringstream s;
    s << "{\"objects\": [\n  {\"name\": \"Floor\", \"position\": [0, -0.5, 0], \"components\": "
         "[{\"type\": \"BoxCollider\", \"size\": [400, 1, 400]}]}";
    for (int i = 0; i < cubes; ++i) {
        const float x = static_cast<float>(i % side) * 1.5f - side * 0.75f;
        const float z = static_cast<float>(i / side) * 1.5f - side * 0.75f;
        s << ",\n  {\"template\": \"PracticeCube\", \"position\": [" << x << ", 0.5, " << z << "]}";
    }
    s << "\n]}\n";
    std::ofstream(file) << s.str();
    return file;
}

// Loads the file into a fresh game as a scene load does: build, commit and wake.
bool loadCubes(Game& game, const std::filesystem::path& file, benchmark::State& state) {
    std::vector<std::string> errors;
    SceneLoader loader(game);
    auto roots = loader.buildFile(file, errors);
    if (!errors.empty()) {
        state.SkipWithError(errors.front().c_str());
        return false;
    }
    game.world().commitStaged(roots);
    return true;
}

void BM_LoadUnloadCubesFromDisk(benchmark::State& state) {
    const int cubes = static_cast<int>(state.range(0));
    const auto file = cubeScene(cubes);
    double load = 0, unload = 0;
    for (auto _ : state) {
        auto game = std::make_unique<Game>(contentGame());
        auto t0 = Clock::now();
        if (!loadCubes(*game, file, state)) break;
        load += microsSince(t0);
        game->frame(0.02f);  // bodies built and resting pairs made, as in a level being left
        game->frame(0.02f);
        t0 = Clock::now();
        game->world().unloadScene();
        unload += microsSince(t0);
        game.reset();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["load_ms"] = load / n / 1000.0;
    state.counters["unload_ms"] = unload / n / 1000.0;
}
BENCHMARK(BM_LoadUnloadCubesFromDisk)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(5);

// The first frame after the load: one physics step that builds every body and shape.
void BM_FirstStepCubes(benchmark::State& state) {
    const int cubes = static_cast<int>(state.range(0));
    const auto file = cubeScene(cubes);
    double first = 0;
    for (auto _ : state) {
        auto game = std::make_unique<Game>(contentGame());
        if (!loadCubes(*game, file, state)) break;
        const auto t0 = Clock::now();
        game->frame(0.02f);
        first += microsSince(t0);
        game.reset();
    }
    state.counters["first_step_ms"] = first / static_cast<double>(state.iterations()) / 1000.0;
}
BENCHMARK(BM_FirstStepCubes)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(5);

// N cubes (a body with its box on a child, as the practice cube) resting on a kinematic island that
// carries them, after they have settled: the steady frame of a level where nothing moves. The timed
// frame is a function of its own, so that a profile can take just these frames:
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*steadyFrame*'
//       build/ci/bench/scene_bench --benchmark_filter=SteadyFrame/5000
[[gnu::noinline]] void steadyFrame(Game& game) { game.frame(0.02f); }

void BM_SteadyFrameRestingCubes(benchmark::State& state) {
    const int cubes = static_cast<int>(state.range(0));
    GameOptions o;
    o.loadProject = false;
    o.log = quietLog();
    Game game(o);
    World& w = game.world();
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(cubes))));
    GameObject& island = w.createObject("World");
    island.addComponent<Rigidbody>().isKinematic = true;
    GameObject& ground = w.createObject("Grass", &island.transform());
    ground.transform().setLocalPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>().size = {side * 1.5f + 4.0f, 1.0f, side * 1.5f + 4.0f};
    for (int i = 0; i < cubes; ++i) {
        GameObject& cube = w.createObject("Cube", &island.transform());
        cube.transform().setLocalPosition(
            {static_cast<float>(i % side) * 1.5f - side * 0.75f, 0.5f, static_cast<float>(i / side) * 1.5f - side * 0.75f});
        cube.addComponent<Rigidbody>();
        w.createObject("Body", &cube.transform()).addComponent<BoxCollider>();
    }
    for (int i = 0; i < 300; ++i) game.frame(0.02f);  // settle (and fall asleep, where they may)
    for (auto _ : state) steadyFrame(game);
    int asleep = 0;
    for (Rigidbody* rb : w.findComponents<Rigidbody>()) asleep += rb->isSleeping() && !rb->isKinematic;
    state.counters["cubes"] = cubes;
    state.counters["asleep"] = asleep;
}
BENCHMARK(BM_SteadyFrameRestingCubes)->Arg(1000)->Arg(2000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The mean frame while Orchard is the scene, played through by its scenario or left idle for as many
// frames. Frames are timed from the driver's host hook, so the driver's own work between frames stays out.
struct OrchardTimes {
    double sum = 0;
    long frames = 0;
    double mean() const { return frames ? sum / static_cast<double>(frames) : 0.0; }
};

OrchardTimes playOrchard(const std::string& script) {
    OrchardTimes times;
    Clock::time_point start;
    script::ScriptHost host;
    bool running = false;
    host.afterFrame = [&](Game& g) {
        const bool inOrchard = g.sceneName() == "Orchard";
        if (running && inOrchard) {
            times.sum += microsSince(start);
            ++times.frames;
        }
        running = inOrchard;
        start = Clock::now();
        return true;
    };
    script::DriverOptions options;
    options.dataDir = TRISIZE_DATA_DIR;
    options.log = quietLog();
    std::ostringstream out;
    script::ScriptDriver driver(options, out, host);
    const script::ScriptResult r = driver.runText(script);
    if (r.exitCode != 0) times.frames = -1;
    return times;
}

void BM_OrchardPlayVsIdle(benchmark::State& state) {
    std::ifstream in(std::filesystem::path(TRISIZE_DATA_DIR) / ".." / "tests" / "scenarios" / "orchard_run.txt");
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string play = ss.str();
    const std::string idle =
        "prefs set LanguageSelected 1\nprefs set levelvalue 1\nboot Orchard\nframes 1500\n";
    OrchardTimes p, i;
    for (auto _ : state) {
        const OrchardTimes a = playOrchard(play), b = playOrchard(idle);
        if (a.frames < 0 || b.frames < 0) {
            state.SkipWithError("the Orchard scenario failed");
            break;
        }
        p.sum += a.sum, p.frames += a.frames;
        i.sum += b.sum, i.frames += b.frames;
    }
    state.counters["play_us"] = p.mean();
    state.counters["idle_us"] = i.mean();
    state.counters["play_per_idle"] = i.mean() > 0 ? p.mean() / i.mean() : 0.0;
    state.counters["play_frames"] = static_cast<double>(p.frames) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OrchardPlayVsIdle)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace ts
