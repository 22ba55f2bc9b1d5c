// Loading at the limits level data may reach: objects nested as deep as the loader allows cost per
// object what a flat scene costs (every object's path is worked out once), and a long recorded
// script parses and plays its commands in time linear in its length.
#include <benchmark/benchmark.h>

#include <string>

#include "app/driver/script.h"
#include "engine/core/game.h"
#include "engine/core/scene_loader.h"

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

// `chains` chains of `depth` objects, each the only child of the one before.
nlohmann::json chainScene(int chains, int depth) {
    nlohmann::json list = nlohmann::json::array();
    for (int c = 0; c < chains; ++c) {
        nlohmann::json o = {{"name", "Leaf"}, {"position", {0, 1, 0}}};
        for (int d = 1; d < depth; ++d)
            o = {{"name", "Level" + std::to_string(d)}, {"position", {0, 1, 0}}, {"children", {o}}};
        list.push_back(o);
    }
    return {{"objects", list}};
}

// Items processed = objects, so the time per item compares across depths.
void LoadChains(benchmark::State& state) {
    Game game(bare());
    const int depth = static_cast<int>(state.range(0));
    const int chains = 2048 / depth;
    const nlohmann::json doc = chainScene(chains, depth);
    for (auto _ : state) {
        std::vector<std::string> errors;
        SceneLoader loader(game);
        auto roots = loader.buildDocument(doc, "bench", errors);
        if (!errors.empty()) state.SkipWithError(errors.front().c_str());
        game.world().commitStaged(roots);
        state.PauseTiming();
        game.world().unloadScene();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * chains * depth);
}
BENCHMARK(LoadChains)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);

// Items processed = script lines: checking the script, then reading back each command as it runs.
void ParseLongScript(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    std::string text = "boot\n";
    for (int i = 0; i < lines; ++i) text += i % 2 ? "frames 1\n" : "pointer 960.5 540.25\n";
    for (auto _ : state) {
        const script::Script s = script::parseScript(text);
        long frames = 0;
        for (std::size_t i = 0; i < s.size(); ++i) frames += s.command(i).count;
        benchmark::DoNotOptimize(frames);
    }
    state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(ParseLongScript)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ts::bench
