/*
 * Maps the three quality levels to renderer settings, names and stored numbers, and decides which
 * level applies. The command line and the stored choice each arrive as an optional, and
 * resolveQuality takes the first that is set before falling back on the kind of renderer. Text is
 * lowercased before it is compared, both for level names and for renderer names.
 */
#include "engine/render/quality.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/prefs/prefs_store.h"

namespace ts {

QualitySettings qualitySettings(RenderQuality quality) {
    switch (quality) {
    case RenderQuality::Low: return {0, 1024, 4};
    case RenderQuality::Medium: return {2, 2048, 8};
    // High leaves the switch for the final return, which also serves a value outside the enum.
    case RenderQuality::High: break;
    }
    return {4, 2048, 12};
}

const char* qualityName(RenderQuality quality) {
    switch (quality) {
    case RenderQuality::Low: return "low";
    case RenderQuality::Medium: return "medium";
    case RenderQuality::High: break;
    }
    return "high";
}

std::optional<RenderQuality> parseQuality(std::string_view name) {
    std::string lower(name);
    // tolower is undefined for negative values, so each char passes through unsigned char.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (RenderQuality q : {RenderQuality::Low, RenderQuality::Medium, RenderQuality::High})
        if (lower == qualityName(q)) return q;
    return std::nullopt;
}

std::optional<RenderQuality> storedQuality(const PrefsStore& prefs) {
    const int v = prefs.getInt(kQualityKey);
    // The range is checked before the cast, so a stray number in the store never becomes a level.
    if (v < static_cast<int>(RenderQuality::Low) || v > static_cast<int>(RenderQuality::High)) return std::nullopt;
    return static_cast<RenderQuality>(v);
}

void storeQuality(PrefsStore& prefs, std::optional<RenderQuality> quality) {
    // 0 lies below Low, so storedQuality reads it back as no choice.
    prefs.setInt(kQualityKey, quality ? static_cast<int>(*quality) : 0);
    prefs.flush();
}

bool isSoftwareRenderer(std::string_view glRenderer) {
    std::string lower(glRenderer);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // A substring is enough, since drivers add version details around the name.
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (lower.find(name) != std::string::npos) return true;
    return false;
}

RenderQuality automaticQuality(bool softwareRenderer) {
    return softwareRenderer ? RenderQuality::Low : RenderQuality::High;
}

QualityChoice resolveQuality(std::optional<RenderQuality> commandLine, std::optional<RenderQuality> stored,
                             bool softwareRenderer) {
    if (commandLine) return {*commandLine, false};
    if (stored) return {*stored, false};
    return {automaticQuality(softwareRenderer), true};
}

}  // namespace ts
