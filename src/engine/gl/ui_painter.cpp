/*
 * Collects the interface as triangles on the CPU and draws them in one go. After a successful
 * init(), each frame calls begin(), then rect() and text() in painting order, then flush(). Both
 * drawing calls end in push(), which fills one shared vertex list and cuts it into batches by
 * texture and mode. Glyph coordinates stay in texels until flush(), when the atlas has its final
 * size for the frame.
 */
#include "engine/gl/ui_painter.h"

#include <cmath>
#include <cstdio>

#include "engine/gl/shaders.h"
#include "engine/render/font.h"

namespace ts {

UiPainter::UiPainter(std::function<GLuint(const Texture*)> textureOf, GLuint white)
    : textureOf_(std::move(textureOf)), white_(white) {}

// Needs the GL context to be current still. A zero name means the object was never created.
UiPainter::~UiPainter() {
    if (buffer_) glDeleteBuffers(1, &buffer_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    for (GLuint t : atlas_)
        if (t) glDeleteTextures(1, &t);
}

// On failure no GL objects have been made yet, and `error` comes from the program build.
bool UiPainter::init(std::string& error) {
    if (!program_.build("interface", shaders::kUiVertex, shaders::kUiFragment, error)) return false;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &buffer_);
    glBindVertexArray(vao_);
    // The buffer must be bound before the attribute pointers are set, as each pointer records the
    // buffer bound at that moment.
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
    glBindVertexArray(0);
    return true;
}

void UiPainter::begin(glm::vec2 screen, const std::filesystem::path& dataDir) {
    // At least one pixel each way, since the vertex shader divides by the screen size.
    screen_ = glm::max(screen, glm::vec2(1.0f));
    if (dataDir != dataDir_) {
        dataDir_ = dataDir;
        fontTried_[0] = fontTried_[1] = false;  // a game with its own data may ship its own font
        fonts_[0].reset();
        fonts_[1].reset();
    }
    vertices_.clear();
    batches_.clear();
    for (auto& f : fonts_)
        if (f) f->beginFrame();
}

Font* UiPainter::font(bool bold) {
    const int slot = bold ? 1 : 0;
    if (!fontTried_[slot]) {
        // Marked before the attempt, so a missing font costs one search and one message, not one
        // per text drawn. begin() allows another try when the data directory changes.
        fontTried_[slot] = true;
        std::string error;
        fonts_[slot] = Font::open(defaultFontCandidates(dataDir_, bold), error);
        if (!fonts_[slot]) std::fprintf(stderr, "trisize: text is not shown: %s\n", error.c_str());
    }
    return fonts_[slot].get();
}

// Extends only the last batch, never an earlier one, to keep the painting order: textures A, B, A
// make three batches. The corners go clockwise from the top left and become triangles 0-1-2 and
// 0-2-3, six vertices.
void UiPainter::push(GLuint texture, bool glyphs, const Vertex (&c)[4]) {
    if (batches_.empty() || batches_.back().texture != texture || batches_.back().glyphs != glyphs)
        batches_.push_back({texture, glyphs, static_cast<std::uint32_t>(vertices_.size()), 0});
    for (int i : {0, 1, 2, 0, 2, 3}) vertices_.push_back(c[i]);
    batches_.back().count += 6;
}

void UiPainter::rect(glm::vec2 min, glm::vec2 max, const glm::vec4& color, const Texture* texture, glm::vec2 uvMin,
                     glm::vec2 uvMax) {
    if (color.a <= 0.0f || max.x <= min.x || max.y <= min.y) return;
    const GLuint tex = texture ? textureOf_(texture) : white_;
    const Vertex c[4] = {{min, uvMin, color},
                         {{max.x, min.y}, {uvMax.x, uvMin.y}, color},
                         {max, uvMax, color},
                         {{min.x, max.y}, {uvMin.x, uvMax.y}, color}};
    push(tex, false, c);
}

GLuint UiPainter::atlasTexture(Font& f, int slot) {
    if (!atlas_[slot]) {
        glGenTextures(1, &atlas_[slot]);
        glBindTexture(GL_TEXTURE_2D, atlas_[slot]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    if (atlasVersion_[slot] != f.atlasVersion()) {
        glBindTexture(GL_TEXTURE_2D, atlas_[slot]);
        // Rows are tightly packed bytes; the default alignment of 4 would skew an atlas whose
        // width is not a multiple of four.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // A new size needs new storage; otherwise the pixels are replaced in place.
        if (atlasSize_[slot] != f.atlasSize()) {
            atlasSize_[slot] = f.atlasSize();
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, f.atlasSize(), f.atlasSize(), 0, GL_RED, GL_UNSIGNED_BYTE,
                         f.atlasPixels().data());
        } else {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, f.atlasSize(), f.atlasSize(), GL_RED, GL_UNSIGNED_BYTE,
                            f.atlasPixels().data());
        }
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        atlasVersion_[slot] = f.atlasVersion();
    }
    return atlas_[slot];
}

void UiPainter::text(std::string_view utf8, glm::vec2 min, glm::vec2 max, float pixelSize, glm::vec2 align,
                     const glm::vec4& color, bool bold) {
    if (utf8.empty() || color.a <= 0.0f) return;
    Font* f = font(bold);
    if (!f) return;
    const int px = static_cast<int>(std::lround(pixelSize));
    // Sizes under half a pixel round to 0 and draw nothing.
    if (px < 1) return;
    const auto placed = f->layout(utf8, px, min, max, align);
    // The atlas texture is bound when the batch is drawn; its pixels are uploaded in flush(). The
    // atlas may still grow before then (later text of this frame), so glyphs keep their place in
    // texels here and flush() turns them into texture coordinates of the final size.
    const int slot = bold ? 1 : 0;
    const GLuint tex = atlas_[slot] ? atlas_[slot] : atlasTexture(*f, slot);
    for (const PlacedGlyph& p : placed) {
        const glm::vec2 size(p.glyph->size);
        const glm::vec2 uv0 = glm::vec2(p.glyph->atlas), uv1 = glm::vec2(p.glyph->atlas) + size;
        const glm::vec2 a = p.topLeft, b = p.topLeft + size;
        const Vertex c[4] = {{a, uv0, color}, {{b.x, a.y}, {uv1.x, uv0.y}, color}, {b, uv1, color},
                             {{a.x, b.y}, {uv0.x, uv1.y}, color}};
        push(tex, true, c);
    }
}

UiPainter::Drawn UiPainter::flush() {
    Drawn drawn;
    if (vertices_.empty()) return drawn;
    // Uploads come after all text of the frame has been laid out, so glyphs added late are
    // included.
    for (int slot = 0; slot < 2; ++slot)
        if (fonts_[slot]) atlasTexture(*fonts_[slot], slot);
    for (const Batch& b : batches_) {
        if (!b.glyphs) continue;
        const int slot = b.texture == atlas_[1] ? 1 : 0;
        const float inv = fonts_[slot] ? 1.0f / static_cast<float>(fonts_[slot]->atlasSize()) : 0.0f;
        // Batches do not overlap, so each vertex is scaled once: texel 128 in an atlas of 512
        // becomes 0.25.
        for (std::uint32_t i = b.first; i < b.first + b.count; ++i) vertices_[i].uv *= inv;
    }
    // Depth testing and culling stay off afterwards; a later 3D pass has to enable what it needs.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha uses GL_ONE so that an opaque target stays opaque: drawing 0.5 over 1 gives 0.5 + 0.5
    // = 1, where GL_SRC_ALPHA would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program_.use();
    program_.set("uScreen", screen_);
    program_.set("uTexture", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    // Fresh storage each time lets the driver avoid waiting for draws that still read the old
    // data.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    for (const Batch& b : batches_) {
        program_.set("uGlyphs", b.glyphs ? 1 : 0);
        glBindTexture(GL_TEXTURE_2D, b.texture);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
        ++drawn.drawCalls;
        drawn.triangles += b.count / 3;
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    // Emptied here too, so a second flush() without new input draws nothing.
    vertices_.clear();
    batches_.clear();
    return drawn;
}

}  // namespace ts
