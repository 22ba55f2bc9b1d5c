#pragma once
// Text for the interface: glyphs rasterised by FreeType into one coverage atlas, and the layout of a
// string in a rectangle (wrapping at its width, between words and between CJK characters). The game's
// font covers English, Spanish, Portuguese, Dutch, German, Chinese and Japanese; it is found at the
// usual Debian place of the fonts-noto-cjk package or in data/fonts/. Headless: the renderer uploads
// the atlas when it changed.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

namespace ts {

struct Glyph {
    glm::ivec2 atlas{0};    // top-left texel in the atlas
    glm::ivec2 size{0};     // bitmap size in pixels (0 for blanks)
    glm::ivec2 bearing{0};  // from the pen on the baseline to the bitmap's top left (y up)
    float advance = 0.0f;
    bool present = false;   // the font has it (else a blank of a space's width is used)
};

struct PlacedGlyph {
    const Glyph* glyph;
    glm::vec2 topLeft;  // pixels from the top left of the screen
};

struct FontFaceChoice {
    std::filesystem::path file;
    int faceIndex = 0;
};

// The font files to try for the default (or bold) face, in order: data/fonts/ first, then the
// system's Noto Sans CJK, then DejaVu Sans (no CJK).
std::vector<FontFaceChoice> defaultFontCandidates(const std::filesystem::path& dataDir, bool bold);

class Font {
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Opens the first readable candidate; null with `error` listing what was tried.
    static std::unique_ptr<Font> open(const std::vector<FontFaceChoice>& candidates, std::string& error);

    // A glyph at a pixel size; rasterised into the atlas on first use. The atlas starts small and
    // doubles, keeping the glyphs where they are, when one does not fit; once it is at its largest
    // and full, the glyph comes back empty for this frame and the atlas starts over at the next
    // beginFrame().
    const Glyph& glyph(char32_t codepoint, int pixelSize);
    float lineHeight(int pixelSize);
    float ascender(int pixelSize);

    // Lays out UTF-8 text in a rectangle (pixels, top left origin). `align` is 0, 0.5 or 1 for
    // left/centre/right and for top/middle/bottom.
    std::vector<PlacedGlyph> layout(std::string_view utf8, int pixelSize, glm::vec2 rectMin, glm::vec2 rectMax,
                                    glm::vec2 align);

    void beginFrame();
    int atlasSize() const { return atlasSize_; }
    const std::vector<std::uint8_t>& atlasPixels() const { return atlas_; }
    // Increases whenever atlas pixels change.
    std::uint64_t atlasVersion() const { return version_; }
    const std::filesystem::path& file() const { return file_; }

private:
    Font() = default;
    void setSize(int pixelSize);
    void clearAtlas();
    bool growAtlas();  // false when it is at its largest

    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::filesystem::path file_;
    std::unordered_map<std::uint64_t, Glyph> glyphs_;
    std::vector<std::uint8_t> atlas_;
    static constexpr int kMaxAtlasSize = 4096;
    int atlasSize_ = 256;
    glm::ivec2 pen_{1, 1};
    int rowHeight_ = 0;
    bool full_ = false;
    std::uint64_t version_ = 1;
    int currentSize_ = 0;
    Glyph blank_;
};

// Code points of a UTF-8 string; malformed bytes become U+FFFD.
std::u32string decodeUtf8(std::string_view s);

}  // namespace ts
