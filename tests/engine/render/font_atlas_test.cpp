// The glyph atlas starts small and grows as text needs room: glyphs already placed keep their texels
// (a frame's earlier text stays right while later text makes the atlas grow), and only an atlas at
// its largest starts over. Needs one of the game's font candidates (fonts-noto-cjk or DejaVu).
#include <gtest/gtest.h>

#include "engine/render/font.h"

namespace ts {
namespace {

std::unique_ptr<Font> openFont() {
    std::string error;
    return Font::open(defaultFontCandidates("/nonexistent-data", false), error);
}

// The coverage of a glyph's rectangle in the atlas.
std::vector<std::uint8_t> texels(const Font& font, const Glyph& g) {
    std::vector<std::uint8_t> out;
    for (int y = 0; y < g.size.y; ++y)
        for (int x = 0; x < g.size.x; ++x)
            out.push_back(font.atlasPixels()[static_cast<std::size_t>(g.atlas.y + y) * font.atlasSize() + g.atlas.x + x]);
    return out;
}

TEST(FontAtlas, GrowsKeepingTheGlyphsPlacedBefore) {
    auto font = openFont();
    if (!font) GTEST_SKIP() << "no font installed";
    const int start = font->atlasSize();
    const Glyph first = font->glyph(U'A', 24);
    ASSERT_TRUE(first.present);
    ASSERT_GT(first.size.x * first.size.y, 0);
    const std::vector<std::uint8_t> before = texels(*font, first);

    // Large glyphs until the atlas has had to grow at least twice.
    struct Placed {
        char32_t cp;
        Glyph glyph;
        std::vector<std::uint8_t> pixels;
    };
    std::vector<Placed> placed;
    for (char32_t c : std::u32string(U"BCDEFGHIJKLMNOPQRSTUVWXYZ")) {
        const Glyph g = font->glyph(c, 160);
        ASSERT_TRUE(g.present);
        ASSERT_GT(g.size.x, 0) << "a glyph came back blank while the atlas could still grow";
        placed.push_back({c, g, texels(*font, g)});
        if (font->atlasSize() >= start * 4) break;
    }
    ASSERT_GE(font->atlasSize(), start * 4);
    ASSERT_EQ(font->atlasPixels().size(), static_cast<std::size_t>(font->atlasSize()) * font->atlasSize());

    // Asked for again, every glyph is where it was, with the same coverage.
    const Glyph& again = font->glyph(U'A', 24);
    EXPECT_EQ(again.atlas, first.atlas);
    EXPECT_EQ(texels(*font, again), before);
    for (const Placed& p : placed) {
        EXPECT_EQ(font->glyph(p.cp, 160).atlas, p.glyph.atlas);
        EXPECT_EQ(texels(*font, p.glyph), p.pixels);
    }
    // No two glyphs share texels.
    for (std::size_t i = 0; i < placed.size(); ++i)
        for (std::size_t j = i + 1; j < placed.size(); ++j) {
            const Glyph &a = placed[i].glyph, &b = placed[j].glyph;
            const bool apart = a.atlas.x + a.size.x <= b.atlas.x || b.atlas.x + b.size.x <= a.atlas.x ||
                               a.atlas.y + a.size.y <= b.atlas.y || b.atlas.y + b.size.y <= a.atlas.y;
            EXPECT_TRUE(apart) << "glyphs " << i << " and " << j << " overlap";
        }
}

TEST(FontAtlas, AFullAtlasAtItsLargestStartsOverAtTheNextFrame) {
    auto font = openFont();
    if (!font) GTEST_SKIP() << "no font installed";
    // The largest glyphs of many code points fill even the largest atlas.
    bool blank = false;
    char32_t c = 0x4E00;  // CJK ideographs, or DejaVu's blanks of a space where it has none
    std::u32string latin = U"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int round = 0; round < 4000 && !blank; ++round) {
        const char32_t cp = round < static_cast<int>(latin.size()) ? latin[static_cast<std::size_t>(round)] : c++;
        for (int px = 300; px <= 512 && !blank; px += 53) {
            const Glyph& g = font->glyph(cp, px);
            blank = !g.present && g.advance == 0.0f;  // neither drawn nor a missing character's space
        }
    }
    ASSERT_TRUE(blank) << "the atlas never filled";
    const int largest = font->atlasSize();
    const std::uint64_t version = font->atlasVersion();
    font->beginFrame();
    EXPECT_EQ(font->atlasSize(), largest);
    EXPECT_GT(font->atlasVersion(), version);
    const Glyph& g = font->glyph(U'A', 512);
    EXPECT_GT(g.size.x, 0);
    EXPECT_EQ(g.atlas, glm::ivec2(1, 1)) << "the atlas did not start over";
}

}  // namespace
}  // namespace ts
