// The engine core's costs: the per-call cost of Update over many objects, and loading a big scene.
#include <benchmark/benchmark.h>

#include "engine/core/game.h"
#include "engine/core/registry.h"
#include "engine/core/scene_loader.h"

namespace ts::bench {

// Measures the engine core with a deliberately tiny component, so that nearly all the time
// measured is the engine's own. Two benchmarks create 10000 objects and then time either the
// update pass alone or whole frames. The third generates a JSON scene once, then repeatedly builds
// it, commits it to the world and unloads it. Every benchmark function makes its own Game from the
// same options, so no world carries over between them.
class Spinner : public Component {
public:
    float angle = 0.0f;
    float speed = 1.0f;
    // The name "speed" is the key that bigScene writes into its component entries, so the two must
    // stay the same.
    static void describe(TypeBuilder<Spinner>& t) { t.field("speed", &Spinner::speed).state("angle", &Spinner::angle); }
    void Update() override { angle += speed; }
};

}  // namespace ts::bench

TS_COMPONENT(ts::bench::Spinner)

namespace ts::bench {
namespace {

GameOptions bare() {
    GameOptions o;
    o.loadProject = false;
    auto log = std::make_shared<Log>();
    log->setEchoToStderr(false);
    o.log = log;
    return o;
}

// Items processed = Update calls, so the reported time per item is the cost of one call.
void UpdateCalls(benchmark::State& state) {
    Game game(bare());
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) game.world().createObject("Spinner").addComponent<Spinner>();
    game.frame();  // start them
    for (auto _ : state) game.world().runUpdate();
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(UpdateCalls)->Arg(10000);

// A whole frame (starts, steps, updates, clean-up) over the same objects.
void FrameOf10000Objects(benchmark::State& state) {
    // Unlike UpdateCalls, no frame runs before the loop, so the first timed frame also includes
    // starting the objects.
    Game game(bare());
    for (int i = 0; i < 10000; ++i) game.world().createObject("Spinner").addComponent<Spinner>();
    for (auto _ : state) game.frame();
}
BENCHMARK(FrameOf10000Objects)->Unit(benchmark::kMicrosecond);

// Each group counts as four objects, itself and three children: 2000 gives 500 groups and 1500
// parts. A count that is not a multiple of four is rounded down.
nlohmann::json bigScene(int objects) {
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < objects / 4; ++i) {
        nlohmann::json group = {{"name", "Group" + std::to_string(i)},
                                {"id", "g" + std::to_string(i)},
                                {"position", {i % 50, 0, i / 50}},
                                {"children", nlohmann::json::array()}};
        // Parts 0, 1 and 2 get rotations of 0, 45 and 90 and speeds of 0, 0.5 and 1.
        for (int c = 0; c < 3; ++c)
            group["children"].push_back({{"name", "Part" + std::to_string(c)},
                                         {"position", {0, c, 0}},
                                         {"rotation", {0, 45 * c, 0}},
                                         {"scale", 0.5},
                                         {"components", {{{"type", "Spinner"}, {"speed", 0.5 * c}}}}});
        list.push_back(group);
    }
    return {{"objects", list}};
}

void LoadScene2000Objects(benchmark::State& state) {
    Game game(bare());
    const nlohmann::json doc = bigScene(2000);
    for (auto _ : state) {
        std::vector<std::string> errors;
        SceneLoader loader(game);
        auto roots = loader.buildDocument(doc, "bench", errors);
        if (!errors.empty()) state.SkipWithError(errors.front().c_str());
        game.world().commitStaged(roots);
        // Unloading stays untimed but must happen in each pass, or scenes would pile up in the
        // world.
        state.PauseTiming();
        game.world().unloadScene();
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(2000);
}
BENCHMARK(LoadScene2000Objects)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ts::bench
