// The tween update with a full load of running tweens, and the cost of making and ending tweens.
// Every heap allocation of the process is counted, so the counters show that the update (and, once
// the pool is warm, making tweens) allocates nothing.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/game.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/tween/tween_system.h"

namespace {
std::atomic<long> allocations{0};

// Out of line, so that the compiler does not pair an inlined malloc with an inlined free and take the
// replaced operators for a mismatch.
[[gnu::noinline]] void* countedAllocate(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void release(void* p) noexcept { std::free(p); }
}  // namespace

void* operator new(std::size_t size) { return countedAllocate(size); }
void* operator new[](std::size_t size) { return countedAllocate(size); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }

namespace ts {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

GameOptions bareGame() {
    GameOptions o;
    o.loadProject = false;
    return o;
}

// A float owner for the getter/setter tweens.
struct BenchGauge : Component {
    float level = 0.0f;
    static void describe(TypeBuilder<BenchGauge>& t) { t.field("level", &BenchGauge::level); }
};

// One tween of a mix of kinds per object, each looping forever so all keep running.
void startMixedTweens(Game& game, int count) {
    TweenSystem& tweens = tweensOf(game);
    for (int i = 0; i < count; ++i) {
        GameObject& o = game.world().createObject("Block");
        Transform& t = o.transform();
        const float f = static_cast<float>(i % 7);
        Tween tween;
        switch (i % 8) {
        case 0: tween = tweens.moveLocal(t, {f, 1.0f, 0.0f}, 1.0f); break;
        case 1: tween = tweens.moveLocalY(t, f, 0.7f).ease(Ease::OutBack); break;
        case 2: tween = tweens.scale(t, 0.4f + f, 0.5f).ease(Ease::InOutSine); break;
        case 3: tween = tweens.rotateLocal(t, glm::vec3(0.0f, 30.0f * f, 0.0f), 0.9f); break;
        case 4: tween = tweens.punchScale(t, glm::vec3(0.3f), 0.8f); break;
        case 5: tween = tweens.shakePosition(t, 0.6f, 0.2f); break;
        case 6: tween = tweens.move(t, {0.0f, f, 2.0f}, 1.1f).ease(Ease::OutBounce); break;
        default: {
            auto& gauge = o.addComponent<BenchGauge>();
            tween = tweens.to(gauge, [&gauge] { return gauge.level; }, [&gauge](float v) { gauge.level = v; }, f,
                              0.4f);
            break;
        }
        }
        tween.loops(kLoopForever, LoopType::Yoyo);
    }
}

void BM_UpdateRunningTweens(benchmark::State& state) {
    Game game(bareGame());
    const int count = static_cast<int>(state.range(0));
    startMixedTweens(game, count);
    TweenSystem& tweens = tweensOf(game);
    tweens.afterUpdate(kFrame);  // every tween has read its start value
    const long before = allocations.load();
    for (auto _ : state) tweens.afterUpdate(kFrame);
    const long made = allocations.load() - before;
    state.counters["tweens"] = static_cast<double>(tweens.activeTweens());
    state.counters["allocs_per_update"] = static_cast<double>(made) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_UpdateRunningTweens)->Arg(2000)->Arg(5000)->Unit(benchmark::kMicrosecond);

// Sequences of four items each, 2000 tweens in all.
void BM_UpdateRunningSequences(benchmark::State& state) {
    Game game(bareGame());
    TweenSystem& tweens = tweensOf(game);
    for (int i = 0; i < 500; ++i) {
        Transform& t = game.world().createObject("Block").transform();
        tweens.sequence(t.gameObject())
            .append(tweens.moveLocalX(t, 1.0f, 0.3f))
            .append(tweens.moveLocalY(t, 1.0f, 0.3f))
            .join(tweens.scale(t, 1.5f, 0.2f))
            .append(tweens.rotateLocal(t, glm::vec3(0, 90, 0), 0.3f))
            .appendCallback([] {})
            .loops(kLoopForever);
    }
    tweens.afterUpdate(kFrame);
    const long before = allocations.load();
    for (auto _ : state) tweens.afterUpdate(kFrame);
    const long made = allocations.load() - before;
    state.counters["allocs_per_update"] = static_cast<double>(made) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_UpdateRunningSequences)->Unit(benchmark::kMicrosecond);

// Making a tween with a callback and killing it again, with the pool warm.
void BM_MakeAndKillTween(benchmark::State& state) {
    Game game(bareGame());
    TweenSystem& tweens = tweensOf(game);
    Transform& t = game.world().createObject("Block").transform();
    int done = 0;
    for (int i = 0; i < 100; ++i) tweens.moveLocalY(t, 1.0f, 0.2f).onComplete([&done] { ++done; }).kill();
    const long before = allocations.load();
    for (auto _ : state) {
        Tween tween = tweens.moveLocalY(t, 1.0f, 0.2f).ease(Ease::OutBack).onComplete([&done] { ++done; });
        tween.kill();
    }
    const long made = allocations.load() - before;
    state.counters["allocs_per_tween"] = static_cast<double>(made) / static_cast<double>(state.iterations());
    benchmark::DoNotOptimize(done);
}
BENCHMARK(BM_MakeAndKillTween);

}  // namespace
}  // namespace ts

TS_COMPONENT(ts::BenchGauge)
