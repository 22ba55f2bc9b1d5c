#pragma once
// A row of the options screen's settings panel: one of the player's stored settings (window,
// sound, accessibility), shown on a label and changed by the row's buttons. Every change is
// stored and flushed at once; the window, the sound and the interface read the store, so a change
// shows in the same frame and survives a restart.
#include "engine/core/codecs.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"

namespace ts {

enum class PlayerSetting {
    WindowMode, WindowSize, VSync, MasterVolume, MusicVolume, EffectsVolume, InterfaceScale, ReducedMotion, Captions
};
TS_ENUM_NAMES(PlayerSetting, "WindowMode", "WindowSize", "VSync", "MasterVolume", "MusicVolume", "EffectsVolume",
              "InterfaceScale", "ReducedMotion", "Captions")

class SettingOption : public Component {
public:
    static constexpr int kVolumeStep = 10;  // percent
    static constexpr int kScaleStep = 25;   // percent

    PlayerSetting setting = PlayerSetting::WindowMode;
    Ref<GameObject> label;  // the object whose Text shows the value
    int value = 0;          // state: the stored value (0/1 for a switch, percent, or the window width)

    static void describe(TypeBuilder<SettingOption>& t);
    void OnEnable() override;  // shows the stored value each time the panel opens
    // A switch flips; a volume or the scale goes one step up (to its top at most); the window size
    // goes to the next larger of the offered sizes, after the largest back to the smallest.
    void Next();
    // A switch flips; a volume or the scale one step down; the window size the next smaller one.
    void Previous();

private:
    void change(int direction);
    void show();
};

}  // namespace ts
