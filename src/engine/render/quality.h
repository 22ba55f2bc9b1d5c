#pragma once
// How much the renderer spends on a frame: multisampling, the size of the sun's shadow map and how
// many taps soften its edge. Three settings; the player picks one in the options screen (stored
// under "Quality") or for one run on the command line (`--quality`); otherwise the renderer's own
// choice applies: the lowest on a software renderer (Mesa's llvmpipe or softpipe, where every pixel
// is shaded on the CPU), the highest elsewhere.
#include <optional>
#include <string_view>

namespace ts {

class PrefsStore;

enum class RenderQuality { Low = 1, Medium = 2, High = 3 };

struct QualitySettings {
    int msaa = 4;             // samples per pixel; 0 draws without multisampling
    int shadowMapSize = 2048; // texels on a side
    int shadowTaps = 12;      // filtered lookups per shadowed pixel
};

QualitySettings qualitySettings(RenderQuality quality);
const char* qualityName(RenderQuality quality);  // "low", "medium", "high"
// "low", "medium" or "high", in any case; nothing for anything else.
std::optional<RenderQuality> parseQuality(std::string_view name);

// The store's key of the player's choice: 1 low, 2 medium, 3 high; absent (or any other value)
// leaves the choice to the renderer.
inline constexpr const char* kQualityKey = "Quality";
std::optional<RenderQuality> storedQuality(const PrefsStore& prefs);
// Stores the player's choice (none: automatic) and flushes the store.
void storeQuality(PrefsStore& prefs, std::optional<RenderQuality> quality);

// True for the name of a renderer that draws on the CPU (GL_RENDERER of Mesa's llvmpipe, softpipe
// or the old swrast).
bool isSoftwareRenderer(std::string_view glRenderer);
// The setting that holds 60 frames a second at 1280x720 on this kind of renderer.
RenderQuality automaticQuality(bool softwareRenderer);

// Which setting a frame is drawn at: the run's `--quality` when there is one (the window drops it
// once the player chooses in the options screen), else the stored choice, else the renderer's own.
struct QualityChoice {
    RenderQuality quality = RenderQuality::High;
    bool automatic = false;  // the renderer's own choice, not the player's
};
QualityChoice resolveQuality(std::optional<RenderQuality> commandLine, std::optional<RenderQuality> stored,
                             bool softwareRenderer);

}  // namespace ts
