// The player's settings: what a new player gets, what survives a restart of the game, and what a
// damaged or hand-edited store is brought back to.
#include "engine/prefs/player_settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"

namespace ts {
namespace {

namespace fs = std::filesystem;

// A store built without a path starts with no keys, so each field must come from the loader's
// fallback. Comparing with PlayerSettings{} ties those fallbacks to the struct's own defaults, and
// the literal checks then pin some of the defaults themselves.
TEST(PlayerSettings, ANewStoreGivesAWindowedGameAtFullVolume) {
    Log log;
    PrefsStore prefs(log);
    const PlayerSettings s = loadPlayerSettings(prefs);
    EXPECT_EQ(s, PlayerSettings{});
    EXPECT_FALSE(s.fullscreen);
    EXPECT_TRUE(s.vsync);
    EXPECT_EQ(s.masterVolume, 100);
    EXPECT_EQ(s.interfaceScale, 100);
    EXPECT_FALSE(s.reducedMotion);
}

TEST(PlayerSettings, SurviveARestartWithTheRestOfTheSave) {
    std::string pattern = (fs::temp_directory_path() / "trisize-settings-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, so the pattern must be a writable string;
    // afterwards it holds the real folder name, which the cleanup relies on.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path file = fs::path(pattern) / "prefs.db";
    Log log;
    log.setEchoToStderr(false);
    PlayerSettings chosen;
    chosen.fullscreen = true;
    chosen.windowWidth = 1600;
    chosen.windowHeight = 900;
    chosen.vsync = false;
    chosen.masterVolume = 0;  // silence is a choice, not "unset"
    chosen.musicVolume = 35;
    chosen.effectsVolume = 80;
    chosen.interfaceScale = 150;
    chosen.reducedMotion = true;
    chosen.captions = true;
    {
        PrefsStore prefs(log, file);
        // No flush follows this call, so the value reaches the file only through the flush made
        // while storing the settings.
        prefs.setInt("LevelCounter", 4);
        ASSERT_TRUE(storePlayerSettings(prefs, chosen));
    }
    {
        PrefsStore prefs(log, file);
        EXPECT_EQ(loadPlayerSettings(prefs), chosen);
        EXPECT_EQ(prefs.getInt("LevelCounter"), 4);  // flushed together with the settings
    }
    fs::remove_all(pattern);
}

TEST(PlayerSettings, OutOfRangeValuesAreBroughtBackIntoRange) {
    struct Case {
        const char* key;
        int stored;
        // A pointer to member lets one table check different int fields with the same loop body.
        int PlayerSettings::*field;
        int expected;
    };
    using namespace settings_keys;
    const Case cases[] = {
        {kWindowWidth, 0, &PlayerSettings::windowWidth, PlayerSettings::kMinWindowWidth},
        {kWindowWidth, -5, &PlayerSettings::windowWidth, PlayerSettings::kMinWindowWidth},
        {kWindowHeight, 1 << 30, &PlayerSettings::windowHeight, PlayerSettings::kMaxWindowSide},
        {kMasterVolume, 250, &PlayerSettings::masterVolume, 100},
        {kMusicVolume, -1, &PlayerSettings::musicVolume, 0},
        {kEffectsVolume, 101, &PlayerSettings::effectsVolume, 100},
        {kInterfaceScale, 10, &PlayerSettings::interfaceScale, PlayerSettings::kMinInterfaceScale},
        {kInterfaceScale, 900, &PlayerSettings::interfaceScale, PlayerSettings::kMaxInterfaceScale},
    };
    for (const Case& c : cases) {
        // Each case gets its own in-memory store, so a value stored by an earlier row cannot
        // influence the next one.
        Log log;
        PrefsStore prefs(log);
        prefs.setInt(c.key, c.stored);
        EXPECT_EQ(loadPlayerSettings(prefs).*c.field, c.expected) << c.key << " = " << c.stored;
    }
}

TEST(PlayerSettings, GainsMultiplyMasterAndGroup) {
    PlayerSettings s;
    s.masterVolume = 50;
    s.musicVolume = 40;
    s.effectsVolume = 100;
    // Volumes are percentages: 50/100 * 40/100 = 0.2 for music, and 50/100 * 100/100 = 0.5 for
    // effects. A master of 0 silences a group whatever its own volume is.
    EXPECT_FLOAT_EQ(musicGain(s), 0.2f);
    EXPECT_FLOAT_EQ(effectsGain(s), 0.5f);
    s.masterVolume = 0;
    EXPECT_FLOAT_EQ(effectsGain(s), 0.0f);
}

}  // namespace
}  // namespace ts
