#pragma once
// The player's own settings of the desktop game, stored as integers with the saved game: the
// window, the sound levels and the accessibility choices. An absent key reads as its default and
// a stored value outside its range is brought back into it, so a hand-edited or old store never
// gives a window of no size or a volume above full.
#include <string_view>

namespace ts {

class PrefsStore;

struct PlayerSettings {
    static constexpr int kMinWindowWidth = 640, kMinWindowHeight = 360;
    static constexpr int kMaxWindowSide = 16384;
    static constexpr int kMinInterfaceScale = 75, kMaxInterfaceScale = 150;  // percent

    bool fullscreen = false;
    int windowWidth = 1280;
    int windowHeight = 720;
    bool vsync = true;
    int masterVolume = 100;   // percent, 0 to 100
    int musicVolume = 100;    // percent of the master volume for the music and the ambience
    int effectsVolume = 100;  // percent of the master volume for every other sound
    int interfaceScale = 100; // percent, 75 to 150: the size of the menus, buttons and texts
    bool reducedMotion = false;  // no shakes, no wobbles
    bool captions = false;       // a line of text for each sound cue that matters to a puzzle

    bool operator==(const PlayerSettings&) const = default;
};

// The keys of the store, one per setting (booleans are 0 or 1, volumes and scale in percent).
namespace settings_keys {
inline constexpr const char* kFullscreen = "Fullscreen";
inline constexpr const char* kWindowWidth = "WindowWidth";
inline constexpr const char* kWindowHeight = "WindowHeight";
inline constexpr const char* kVsync = "VSync";
inline constexpr const char* kMasterVolume = "MasterVolume";
inline constexpr const char* kMusicVolume = "MusicVolume";
inline constexpr const char* kEffectsVolume = "EffectsVolume";
inline constexpr const char* kInterfaceScale = "InterfaceScale";
inline constexpr const char* kReducedMotion = "ReducedMotion";
inline constexpr const char* kCaptions = "Captions";
}  // namespace settings_keys

PlayerSettings loadPlayerSettings(const PrefsStore& prefs);
// Writes every setting and flushes the store; false when the flush failed (the store logs why).
bool storePlayerSettings(PrefsStore& prefs, const PlayerSettings& settings);

// The same ranges as loading applies, for a value about to be stored.
PlayerSettings clampedSettings(PlayerSettings settings);

// The gain of a sound: master times its group's level, 0 to 1.
float musicGain(const PlayerSettings& settings);
float effectsGain(const PlayerSettings& settings);

}  // namespace ts
