#pragma once
// A bare game run with its tween system, for the tween tests.
#include <cmath>

#include "engine/core/game.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/tween/tween_system.h"

namespace ts::testing {

// A component with a few tweenable values: a registered float, an int and a colour behind accessors.
struct TweenProbe : Component {
    float level = 0.0f;
    int count = 0;
    Color tint{1.0f, 1.0f, 1.0f, 1.0f};

    Color getTint() const { return tint; }
    void setTint(const Color& c) { tint = c; }
    static void describe(TypeBuilder<TweenProbe>& t) {
        t.field("level", &TweenProbe::level).field("count", &TweenProbe::count).field("tint", &TweenProbe::tint);
    }
};

inline GameOptions bareGame(std::uint64_t seed = 7) {
    GameOptions o;
    o.loadProject = false;
    o.seed = seed;
    return o;
}

class TweenFixture {
public:
    explicit TweenFixture(std::uint64_t seed = 7) : game(bareGame(seed)), tweens(tweensOf(game)) {}

    // Whole headless frames of 1/60 s.
    void run(float seconds) {
        const long frames = std::lround(seconds * 60.0f);
        for (long i = 0; i < frames; ++i) game.frame();
    }
    Transform& make(const char* name) { return game.world().createObject(name).transform(); }

    Game game;
    TweenSystem& tweens;
};

}  // namespace ts::testing
