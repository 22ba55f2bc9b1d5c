#pragma once
// Draws the user interface on top of the frame: coloured and textured rectangles and text, in
// screen pixels from the top left, batched by texture in the order they are given (later on top).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include "engine/gl/gl_program.h"

namespace ts {

class Font;
class Game;
struct Texture;

class UiPainter {
public:
    // `textureOf` gives the GL texture of a picture (the renderer's cache); `white` a 1x1 white one.
    UiPainter(std::function<GLuint(const Texture*)> textureOf, GLuint white);
    ~UiPainter();
    bool init(std::string& error);

    void begin(glm::vec2 screen, const std::filesystem::path& dataDir);
    // A rectangle; uv (0,0) is the picture's top left.
    void rect(glm::vec2 min, glm::vec2 max, const glm::vec4& color, const Texture* texture = nullptr,
              glm::vec2 uvMin = {0, 0}, glm::vec2 uvMax = {1, 1});
    // Text inside a rectangle; align 0 / 0.5 / 1 horizontally and vertically.
    void text(std::string_view utf8, glm::vec2 min, glm::vec2 max, float pixelSize, glm::vec2 align,
              const glm::vec4& color, bool bold = false);
    // Draws what was given since begin() into the bound framebuffer.
    struct Drawn {
        int drawCalls = 0;
        long long triangles = 0;
    };
    Drawn flush();

    // The font in use (loaded on first text), or null when none could be found.
    Font* font(bool bold);

private:
    struct Vertex {
        glm::vec2 position, uv;
        glm::vec4 color;
    };
    struct Batch {
        GLuint texture;
        bool glyphs;
        std::uint32_t first, count;
    };
    void push(GLuint texture, bool glyphs, const Vertex (&corners)[4]);
    GLuint atlasTexture(Font& font, int slot);

    std::function<GLuint(const Texture*)> textureOf_;
    GLuint white_;
    GlProgram program_;
    GLuint vao_ = 0, buffer_ = 0;
    std::vector<Vertex> vertices_;
    std::vector<Batch> batches_;
    glm::vec2 screen_{1.0f};
    std::filesystem::path dataDir_;
    std::unique_ptr<Font> fonts_[2];
    bool fontTried_[2] = {false, false};
    GLuint atlas_[2] = {0, 0};
    std::uint64_t atlasVersion_[2] = {0, 0};
    int atlasSize_[2] = {0, 0};
};

}  // namespace ts
