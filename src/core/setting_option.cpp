/*
 * Steps and displays one stored setting per row. Next and Previous both go through change, which
 * loads a copy of the settings, edits one member, stores the copy and calls show. Two lookup
 * helpers sort the settings into switches and percentages by returning a pointer or null, and
 * whatever neither accepts is handled as the window size. No settings are cached between calls:
 * show loads them again, so the label follows the store and not the edited copy.
 */
#include "core/setting_option.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/core/game.h"
#include "engine/prefs/player_settings.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/text.h"

namespace ts {

namespace {

struct WindowSize {
    int width, height;
};
// Sizes of the usual 16:9 screens; a size stored by hand stays until the player picks another.
constexpr std::array<WindowSize, 5> kWindowSizes{{{1280, 720}, {1600, 900}, {1920, 1080}, {2560, 1440}, {3840, 2160}}};

// Returns a pointer into the caller's s, so it is valid only as long as that object lives. Null
// means the setting is not a switch, and callers use that to try the next kind.
bool* switchOf(PlayerSettings& s, PlayerSetting which) {
    switch (which) {
    case PlayerSetting::WindowMode: return &s.fullscreen;
    case PlayerSetting::VSync: return &s.vsync;
    case PlayerSetting::ReducedMotion: return &s.reducedMotion;
    case PlayerSetting::Captions: return &s.captions;
    default: return nullptr;
    }
}

// Works like switchOf for the whole-number percentages. A new setting missing from both helpers
// would be treated as the window size.
int* percentOf(PlayerSettings& s, PlayerSetting which) {
    switch (which) {
    case PlayerSetting::MasterVolume: return &s.masterVolume;
    case PlayerSetting::MusicVolume: return &s.musicVolume;
    case PlayerSetting::EffectsVolume: return &s.effectsVolume;
    case PlayerSetting::InterfaceScale: return &s.interfaceScale;
    default: return nullptr;
    }
}

// Sizes are ranked by area, so a size outside the table still has neighbours. From 1700 × 900
// (1,530,000 pixels) a step up gives 1920 × 1080 and a step down gives 1600 × 900 (1,440,000).
void stepWindowSize(PlayerSettings& s, int direction) {
    const long area = static_cast<long>(s.windowWidth) * s.windowHeight;
    if (direction > 0) {
        // The first larger entry is the nearest one only because the table is sorted by rising
        // area; keep that order when adding sizes.
        for (const WindowSize& w : kWindowSizes)
            if (static_cast<long>(w.width) * w.height > area) {
                s.windowWidth = w.width;
                s.windowHeight = w.height;
                return;
            }
        // Nothing is larger, so the choice wraps round to the smallest size.
        s.windowWidth = kWindowSizes.front().width;
        s.windowHeight = kWindowSizes.front().height;
    } else {
        // Walks the table backwards, so the first smaller entry is the nearest one below.
        for (auto it = kWindowSizes.rbegin(); it != kWindowSizes.rend(); ++it)
            if (static_cast<long>(it->width) * it->height < area) {
                s.windowWidth = it->width;
                s.windowHeight = it->height;
                return;
            }
        // Nothing is smaller, so stepping down from 1280 × 720 wraps to 3840 × 2160.
        s.windowWidth = kWindowSizes.back().width;
        s.windowHeight = kWindowSizes.back().height;
    }
}

}  // namespace

void SettingOption::describe(TypeBuilder<SettingOption>& t) {
    t.field("setting", &SettingOption::setting, "which of the player's settings the row shows and changes")
        .field("label", &SettingOption::label, "the object whose Text shows the value")
        .state("value", &SettingOption::value,
               "the stored value: 0 or 1 for a switch, percent for a volume or the scale, the width of the window")
        .op("Next", &SettingOption::Next)
        .op("Previous", &SettingOption::Previous);
}
TS_COMPONENT(SettingOption)

void SettingOption::OnEnable() { show(); }

void SettingOption::Next() { change(+1); }

void SettingOption::Previous() { change(-1); }

void SettingOption::change(int direction) {
    PlayerSettings s = loadPlayerSettings(game().prefs());
    if (bool* flag = switchOf(s, setting)) {
        *flag = !*flag;
    } else if (int* percent = percentOf(s, setting)) {
        // Integer division drops the remainder. A scale of 110 with step 25 snaps to 100, so up
        // gives 125 and down gives 100; a volume of 80 is already on a step, so down gives 70.
        const int step = setting == PlayerSetting::InterfaceScale ? kScaleStep : kVolumeStep;
        // Back onto the steps first, so a value stored by hand does not stay between them.
        const int snapped = (*percent / step) * step;
        *percent = direction > 0 ? snapped + step : (snapped == *percent ? snapped - step : snapped);
    } else {
        stepWindowSize(s, direction);
    }
    // A failed store is only logged, and the label is refreshed either way.
    if (!storePlayerSettings(game().prefs(), s))
        game().log().warning("the settings could not be saved; they hold for this run");
    show();
}

void SettingOption::show() {
    PlayerSettings s = loadPlayerSettings(game().prefs());
    std::string text;
    const char* key = "";
    if (bool* flag = switchOf(s, setting)) {
        value = *flag ? 1 : 0;
        if (setting == PlayerSetting::WindowMode) {
            text = *flag ? "Full screen" : "Window";
            key = *flag ? "options.fullscreen" : "options.windowed";
        } else {
            text = *flag ? "On" : "Off";
            key = *flag ? "options.on" : "options.off";
        }
    } else if (int* percent = percentOf(s, setting)) {
        value = *percent;
        text = std::to_string(*percent) + " %";
    } else {
        // Only the width goes into value; the height appears in the text alone.
        value = s.windowWidth;
        text = std::to_string(s.windowWidth) + " × " + std::to_string(s.windowHeight);
    }
    // A missing label or Text ends the method here, after value has already been updated.
    GameObject* o = label.get();
    Text* t = o ? o->getComponent<Text>() : nullptr;
    if (!t) return;
    t->setText(text);
    t->setKey(key);
}

}  // namespace ts
