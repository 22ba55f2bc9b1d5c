/*
 * Turns UTF-8 text into positioned glyphs, drawing each one with FreeType into a square atlas of
 * one byte per texel when it is first needed. Font::layout decodes the string, measures it through
 * glyph() while wrapping, then places visible glyphs as pointers into the glyphs_ cache. Cache,
 * packing pen and atlas describe the same texels, so they are reset together. beginFrame() does
 * that once the atlas is full, so it belongs before a frame's layouts: pointers handed out earlier
 * may die there.
 */
#include "engine/render/font.h"

#include <algorithm>
#include <cmath>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace ts {

// The lead byte tells how many continuation bytes follow, and each adds six bits: C3 A9 leaves 3
// from the lead, and 3 << 6 | 0x29 is 0xE9. After an error the index moves by one byte, not by the
// promised length, so an intact character behind a broken one is still decoded.
std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        // Catches a sequence cut off by the end of the string before the loop below reads past it:
        // a three-byte lead at the start of a two-byte string gives 0 + 2 >= 2.
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((cc >> 6) != 0x2) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

std::vector<FontFaceChoice> defaultFontCandidates(const std::filesystem::path& dataDir, bool bold) {
    std::vector<FontFaceChoice> out;
    const char* own = bold ? "fonts/game-bold" : "fonts/game-regular";
    for (const char* ext : {".ttf", ".otf", ".ttc"}) out.push_back({dataDir / (std::string(own) + ext), 0});
    // fonts-noto-cjk: face 2 of the collection is the Simplified Chinese cut; it holds Latin with
    // every accent of the European languages and the kana of Japanese too.
    const char* noto = bold ? "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"
                            : "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
    out.push_back({noto, 2});
    out.push_back({bold ? "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"
                        : "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc", 2});
    out.push_back({bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                        : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0});
    return out;
}

struct Font::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // The face goes first: FT_Done_FreeType also frees the faces of its library, which would leave
    // this pointer dangling.
    ~Impl() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

// Defined here because destroying impl_ needs the complete Impl, which the header only declares.
Font::~Font() = default;

std::unique_ptr<Font> Font::open(const std::vector<FontFaceChoice>& candidates, std::string& error) {
    auto impl = std::make_unique<Impl>();
    if (FT_Init_FreeType(&impl->library)) {
        error = "cannot start FreeType";
        return nullptr;
    }
    std::string tried;
    for (const FontFaceChoice& c : candidates) {
        std::error_code ec;
        // The error_code overload keeps a failed lookup from throwing. Such a path is passed over
        // without a note in `tried`, so when no candidate exists the error holds the install hint
        // alone.
        if (!std::filesystem::is_regular_file(c.file, ec)) continue;
        FT_Face face = nullptr;
        if (FT_New_Face(impl->library, c.file.string().c_str(), c.faceIndex, &face) != 0) {
            // A collection with fewer faces than expected: its first face will do.
            if (c.faceIndex == 0 || FT_New_Face(impl->library, c.file.string().c_str(), 0, &face) != 0) {
                tried += " " + c.file.string() + " (not a font)";
                continue;
            }
        }
        if (!FT_IS_SCALABLE(face)) {
            FT_Done_Face(face);
            tried += " " + c.file.string() + " (not scalable)";
            continue;
        }
        impl->face = face;
        std::unique_ptr<Font> font(new Font());
        font->impl_ = std::move(impl);
        font->file_ = c.file;
        font->atlas_.assign(static_cast<std::size_t>(font->atlasSize_) * font->atlasSize_, 0);
        return font;
    }
    error = "no font found (install the fonts-noto-cjk package or put one in data/fonts/)";
    if (!tried.empty()) error += ";" + tried;
    return nullptr;
}

void Font::setSize(int px) {
    // The face has one active size, shared by glyph loading and the metrics, so their users call
    // this first.
    if (px == currentSize_) return;
    FT_Set_Pixel_Sizes(impl_->face, 0, static_cast<FT_UInt>(px));
    currentSize_ = px;
}

// The cache goes with the texels because its entries hold atlas positions. PlacedGlyph lists made
// before this point dangle afterwards. An atlas that has grown keeps its size.
void Font::clearAtlas() {
    glyphs_.clear();
    std::fill(atlas_.begin(), atlas_.end(), 0);
    pen_ = {1, 1};
    rowHeight_ = 0;
    full_ = false;
    ++version_;
}

bool Font::growAtlas() {
    if (atlasSize_ >= kMaxAtlasSize) return false;
    // The glyphs keep their texels: the old square becomes the top-left quarter of the new one, and
    // rows go on below it at the new width.
    const int old = atlasSize_;
    // Sizes run 256, 512, 1024, 2048, 4096. Positions in texels stay right, but coordinates
    // divided by the old size do not.
    atlasSize_ *= 2;
    std::vector<std::uint8_t> grown(static_cast<std::size_t>(atlasSize_) * static_cast<std::size_t>(atlasSize_), 0);
    for (int y = 0; y < old; ++y)
        std::copy_n(atlas_.begin() + static_cast<std::ptrdiff_t>(y) * old, old,
                    grown.begin() + static_cast<std::ptrdiff_t>(y) * atlasSize_);
    atlas_ = std::move(grown);
    ++version_;
    return true;
}

void Font::beginFrame() {
    if (full_) clearAtlas();
}

float Font::lineHeight(int px) {
    setSize(px);
    // FreeType gives these metrics in 1/64 pixel: 1216 means 19 pixels.
    return static_cast<float>(impl_->face->size->metrics.height) / 64.0f;
}

float Font::ascender(int px) {
    setSize(px);
    return static_cast<float>(impl_->face->size->metrics.ascender) / 64.0f;
}

const Glyph& Font::glyph(char32_t cp, int px) {
    px = std::clamp(px, 1, 512);
    const std::uint64_t key = (static_cast<std::uint64_t>(px) << 32) | cp;
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    setSize(px);
    Glyph g;
    FT_Face face = impl_->face;
    const FT_UInt index = FT_Get_Char_Index(face, cp);
    if (index != 0 && FT_Load_Glyph(face, index, FT_LOAD_RENDER) == 0) {
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        g.present = true;
        g.advance = static_cast<float>(slot->advance.x) / 64.0f;
        g.bearing = {slot->bitmap_left, slot->bitmap_top};
        g.size = {static_cast<int>(bm.width), static_cast<int>(bm.rows)};
        if (g.size.x > 0 && g.size.y > 0) {
            // Glyphs fill rows from left to right; one that does not fit starts a new row, and
            // after growing the loop tests again. In a 256 atlas a glyph 20 wide fits with the pen
            // at x = 235 (235 + 20 + 1 = 256) and wraps at 236. The width test in the break
            // condition stops a glyph wider than an empty row.
            for (;;) {
                if (pen_.x + g.size.x + 1 > atlasSize_) {
                    pen_ = {1, pen_.y + rowHeight_ + 1};
                    rowHeight_ = 0;
                }
                if (g.size.x + 2 <= atlasSize_ && pen_.y + g.size.y + 1 <= atlasSize_) break;
                if (!growAtlas()) {
                    full_ = true;
                    return blank_;  // not kept: tried again after the atlas starts over
                }
            }
            g.atlas = pen_;
            for (int y = 0; y < g.size.y; ++y) {
                const unsigned char* src = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
                std::copy(src, src + g.size.x,
                          atlas_.begin() + static_cast<std::ptrdiff_t>((pen_.y + y) * atlasSize_ + pen_.x));
            }
            pen_.x += g.size.x + 1;
            rowHeight_ = std::max(rowHeight_, g.size.y);
            ++version_;
        }
    } else if (cp != U' ') {
        // Missing from the font: a blank as wide as a space keeps the rest of the line in place.
        g.advance = glyph(U' ', px).advance;
    }
    // std::unordered_map keeps references to its elements valid through later insertions, which
    // layout() relies on when it stores pointers.
    return glyphs_.emplace(key, g).first->second;
}

namespace {
bool isWide(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x3000 && c <= 0x30FF);
}
}  // namespace

std::vector<PlacedGlyph> Font::layout(std::string_view utf8, int px, glm::vec2 rectMin, glm::vec2 rectMax,
                                      glm::vec2 align) {
    px = std::clamp(px, 1, 512);
    const std::u32string text = decodeUtf8(utf8);
    const float width = std::max(rectMax.x - rectMin.x, 1.0f);
    struct Line {
        std::size_t begin, end;
        float width;
    };
    std::vector<Line> lines;
    // Greedy wrapping: break after a blank or around a CJK character when the next word overflows.
    std::size_t lineStart = 0, lastBreak = std::u32string::npos;
    float x = 0.0f, widthAtBreak = 0.0f;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c == U'\n') {
            lines.push_back({lineStart, i, x});
            lineStart = i + 1;
            x = 0.0f;
            lastBreak = std::u32string::npos;
            continue;
        }
        if (isWide(c) && i > lineStart) {
            lastBreak = i;
            widthAtBreak = x;
        }
        const float adv = glyph(c, px).advance;
        if (x + adv > width && i > lineStart && c != U' ') {
            // With advances of 10 and a width of 25, "ab cd" overflows at c: the blank has set
            // lastBreak to 3, so the first line takes 0 to 3 and c opens the next. A word without
            // a break point is cut right before i. Since i > lineStart, a line keeps at least one
            // character even in a very narrow rectangle.
            const std::size_t cut = lastBreak != std::u32string::npos && lastBreak > lineStart ? lastBreak : i;
            const float cutWidth = cut == i ? x : widthAtBreak;
            lines.push_back({lineStart, cut, cutWidth});
            lineStart = cut;
            while (lineStart < text.size() && text[lineStart] == U' ') ++lineStart;
            x = 0.0f;
            // Characters between the cut and i were measured for the old line, so the new line's
            // width is summed again, including i itself, which the `continue` leaves behind.
            for (std::size_t k = lineStart; k <= i && k < text.size(); ++k) x += glyph(text[k], px).advance;
            lastBreak = std::u32string::npos;
            continue;
        }
        x += adv;
        if (c == U' ') {
            lastBreak = i + 1;
            widthAtBreak = x - adv;  // the blank at the end of a line takes no room
        }
    }
    // Runs for empty text too, so there is at least one line.
    lines.push_back({lineStart, text.size(), x});

    const float lh = lineHeight(px), asc = ascender(px);
    const float blockHeight = lh * static_cast<float>(lines.size());
    // Two lines of 20 in a rectangle 100 high with align.y 0.5 start 30 below its top. A block
    // taller than the rectangle gives a negative remainder and, when centred, sticks out at both
    // ends.
    float y = rectMin.y + (rectMax.y - rectMin.y - blockHeight) * align.y;
    std::vector<PlacedGlyph> out;
    out.reserve(text.size());
    for (const Line& line : lines) {
        float w = line.width;
        // Trailing blanks do not count for centring.
        for (std::size_t k = line.end; k > line.begin && text[k - 1] == U' '; --k) w -= glyph(U' ', px).advance;
        float pen = rectMin.x + (width - w) * align.x;
        const float baseline = y + asc;
        for (std::size_t k = line.begin; k < line.end; ++k) {
            const Glyph& g = glyph(text[k], px);
            // Blanks are not placed but still move the pen. The pen keeps its fractions and only
            // the placed position is rounded, so rounding errors do not add up along a line.
            if (g.size.x > 0)
                out.push_back({&g, {std::round(pen) + static_cast<float>(g.bearing.x),
                                    std::round(baseline) - static_cast<float>(g.bearing.y)}});
            pen += g.advance;
        }
        y += lh;
    }
    return out;
}

}  // namespace ts
