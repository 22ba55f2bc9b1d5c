#pragma once
// Clips made in code and a bare game whose frames last 1/64 s, so that game time adds up exactly.
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game.h"
#include "engine/core/object.h"

namespace ts::testing {

// A mono clip of `frames` samples at `rate`, all of value `level` (or counting up from it by `step`).
inline std::unique_ptr<AudioClip> levelClip(std::size_t frames, int rate, float level, float step = 0.0f) {
    std::vector<float> s(frames);
    for (std::size_t i = 0; i < frames; ++i) s[i] = level + step * static_cast<float>(i);
    return AudioClip::fromSamples(std::move(s), 1, rate);
}

inline GameOptions exactTimeGame() {
    GameOptions o;
    o.loadProject = false;
    o.headlessFrameTime = 1.0f / 64.0f;
    return o;
}

class AudioFixture {
public:
    AudioFixture() : game(exactTimeGame()), audio(*game.system<AudioSystem>()) {}

    const AudioClip* addClip(const char* path, std::unique_ptr<AudioClip> clip) {
        return game.assets().add<AudioClip>(path, std::move(clip));
    }
    AudioSource& makeSource(const char* name, const AudioClip* clip = nullptr) {
        auto& s = game.world().createObject(name).addComponent<AudioSource>();
        s.clip = clip;
        return s;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) game.frame();
    }

    Game game;
    AudioSystem& audio;
};

}  // namespace ts::testing
