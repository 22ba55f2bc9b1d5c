/*
 * Moves the player's settings between a plain struct and the integer key-value store, and turns
 * the volume percentages into gains. Loading and storing both pass through the same clamp, so the
 * two directions agree on the allowed ranges. Storing changes the store's in-memory values first
 * and then flushes them in one go.
 */
#include "engine/prefs/player_settings.h"

#include <algorithm>

#include "engine/prefs/prefs_store.h"

namespace ts {

namespace {
// The hasKey test is needed because getInt returns 0 for an absent key, which would turn a missing
// volume into silence; a stored 0 is still honoured.
int readOr(const PrefsStore& prefs, std::string_view key, int fallback) {
    return prefs.hasKey(key) ? prefs.getInt(key) : fallback;
}
bool readFlag(const PrefsStore& prefs, std::string_view key, bool fallback) {
    return prefs.hasKey(key) ? prefs.getInt(key) != 0 : fallback;
}
}  // namespace

// Each side is limited on its own, without keeping the aspect ratio: 100 x 2000 becomes 640 x
// 2000.
PlayerSettings clampedSettings(PlayerSettings s) {
    s.windowWidth = std::clamp(s.windowWidth, PlayerSettings::kMinWindowWidth, PlayerSettings::kMaxWindowSide);
    s.windowHeight = std::clamp(s.windowHeight, PlayerSettings::kMinWindowHeight, PlayerSettings::kMaxWindowSide);
    s.masterVolume = std::clamp(s.masterVolume, 0, 100);
    s.musicVolume = std::clamp(s.musicVolume, 0, 100);
    s.effectsVolume = std::clamp(s.effectsVolume, 0, 100);
    s.interfaceScale =
        std::clamp(s.interfaceScale, PlayerSettings::kMinInterfaceScale, PlayerSettings::kMaxInterfaceScale);
    return s;
}

PlayerSettings loadPlayerSettings(const PrefsStore& prefs) {
    using namespace settings_keys;
    const PlayerSettings d;
    PlayerSettings s;
    s.fullscreen = readFlag(prefs, kFullscreen, d.fullscreen);
    s.windowWidth = readOr(prefs, kWindowWidth, d.windowWidth);
    s.windowHeight = readOr(prefs, kWindowHeight, d.windowHeight);
    s.vsync = readFlag(prefs, kVsync, d.vsync);
    s.masterVolume = readOr(prefs, kMasterVolume, d.masterVolume);
    s.musicVolume = readOr(prefs, kMusicVolume, d.musicVolume);
    s.effectsVolume = readOr(prefs, kEffectsVolume, d.effectsVolume);
    s.interfaceScale = readOr(prefs, kInterfaceScale, d.interfaceScale);
    s.reducedMotion = readFlag(prefs, kReducedMotion, d.reducedMotion);
    s.captions = readFlag(prefs, kCaptions, d.captions);
    return clampedSettings(s);
}

bool storePlayerSettings(PrefsStore& prefs, const PlayerSettings& settings) {
    using namespace settings_keys;
    const PlayerSettings s = clampedSettings(settings);
    prefs.setInt(kFullscreen, s.fullscreen ? 1 : 0);
    prefs.setInt(kWindowWidth, s.windowWidth);
    prefs.setInt(kWindowHeight, s.windowHeight);
    prefs.setInt(kVsync, s.vsync ? 1 : 0);
    prefs.setInt(kMasterVolume, s.masterVolume);
    prefs.setInt(kMusicVolume, s.musicVolume);
    prefs.setInt(kEffectsVolume, s.effectsVolume);
    prefs.setInt(kInterfaceScale, s.interfaceScale);
    prefs.setInt(kReducedMotion, s.reducedMotion ? 1 : 0);
    prefs.setInt(kCaptions, s.captions ? 1 : 0);
    // After a failed flush the new values stay in the store's memory, so a later load from the
    // same store still returns them.
    return prefs.flush();
}

// Multiplies before dividing, so no fraction is lost to integer arithmetic: 80 and 50 give 4000 /
// 10000 = 0.4. Nothing is clamped here, so the levels must already be within 0 to 100.
float musicGain(const PlayerSettings& s) { return static_cast<float>(s.masterVolume * s.musicVolume) / 10000.0f; }
float effectsGain(const PlayerSettings& s) {
    return static_cast<float>(s.masterVolume * s.effectsVolume) / 10000.0f;
}

}  // namespace ts
