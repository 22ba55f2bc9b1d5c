// The game's own sounds (data/sounds, written by tools/soundgen) load with the game's loader and are
// fit to play: audible, not clipped, of a sensible length, and the loops join without a seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/assets.h"

namespace ts {
namespace {

// What one sound must satisfy. Both length limits are in seconds and are themselves allowed.
struct Expected {
    const char* name;
    double minSeconds;
    double maxSeconds;
    // Chooses the check on the ends: a loop must join up with itself, another sound must begin and
    // end near zero.
    bool loops;
};

// Names stand without folder or extension, which the test adds. A new sound needs a row here to
// have its length, level and ends checked; the size test below counts it either way.
const Expected kSounds[] = {
    {"click", 0.02, 0.2, false},
    {"click_soft", 0.02, 0.2, false},
    {"pop", 0.05, 0.5, false},
    {"pop_small", 0.05, 0.5, false},
    {"pick_up", 0.1, 0.6, false},
    {"put_down", 0.1, 0.6, false},
    {"grow", 0.2, 1.0, false},
    {"shrink", 0.2, 1.0, false},
    {"error", 0.2, 1.0, false},
    {"max_size", 0.2, 1.0, false},
    {"chime_level_complete", 1.0, 5.0, false},
    {"chime_unlock", 1.0, 4.0, false},
    {"gong", 2.0, 8.0, false},
    {"splash", 0.5, 2.0, false},
    {"whoosh", 0.3, 1.5, false},
    {"ambience_wind", 8.0, 30.0, true},
    {"ambience_birds", 8.0, 30.0, true},
    {"ambience_sea", 8.0, 30.0, true},
    {"ambience_night", 8.0, 30.0, true},
    {"music_meadow", 60.0, 120.0, true},
    {"music_harbour", 60.0, 120.0, true},
    {"music_night", 60.0, 120.0, true},
    {"portal_open", 0.5, 2.0, false},
    {"portal_close", 0.5, 2.0, false},
    {"ambience_portal", 8.0, 30.0, true},
    {"ambience_primeval", 8.0, 30.0, true},
    {"ambience_antiquity", 8.0, 30.0, true},
    {"ambience_future", 8.0, 30.0, true},
    {"music_clockwork", 60.0, 120.0, true},
};

TEST(SoundSetTest, EveryClipLoadsAndIsFitToPlay) {
    AssetCache assets(TRISIZE_DATA_DIR);
    for (const Expected& e : kSounds) {
        const std::string path = std::string("sounds/") + e.name + ".wav";
        SCOPED_TRACE(path);
        std::string error;
        const AudioClip* clip = assets.load<AudioClip>(path, error);
        // A clip that fails to load ends the whole test, so the rows after it go unchecked in that
        // run.
        ASSERT_NE(clip, nullptr) << error;
        EXPECT_EQ(clip->sampleRate, 22050);
        EXPECT_EQ(clip->channels, 1);
        EXPECT_GE(clip->length(), e.minSeconds);
        EXPECT_LE(clip->length(), e.maxSeconds);
        const std::vector<float> samples = clip->decodedSamples();
        float peak = 0.0f;
        for (float v : samples) peak = std::max(peak, std::abs(v));
        EXPECT_GT(peak, 0.2f);
        EXPECT_LT(peak, 0.99f);
        const float first = samples.front();
        const float last = samples.back();
        if (e.loops) {
            // A jump between the last and first sample would be heard on each pass. Ends of 0.02
            // and -0.02 differ by 0.04 and pass.
            EXPECT_LT(std::abs(first - last), 0.05f);  // the end runs on into the start
        } else {
            EXPECT_LT(std::abs(first), 0.01f);  // effects start and stop quietly: no click
            EXPECT_LT(std::abs(last), 0.01f);
        }
    }
}

// The limit covers the .wav files directly in the folder, not those in subfolders. Two minutes of
// 16-bit mono at 22050 Hz take 5,292,000 bytes, so three such files would already exceed the
// 15,728,640 allowed.
TEST(SoundSetTest, TheWholeSetStaysSmall) {
    std::uintmax_t bytes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(TRISIZE_DATA_DIR) / "sounds"))
        if (entry.path().extension() == ".wav") bytes += entry.file_size();
    EXPECT_LT(bytes, 15u * 1024u * 1024u);
}

}  // namespace
}  // namespace ts
