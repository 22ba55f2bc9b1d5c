#pragma once
// A picture: RGBA pixels, rows from the top. Loaded from PNG files of the data folder (or made in
// code); the renderer uploads it on first use. UI images, sprites and cursors use textures too.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/codecs.h"

namespace ts {

struct Texture : AssetBase {
    int width = 0;
    int height = 0;
    // width * height * 4 bytes; empty once the renderer holds a picture that can be read again from
    // its file (see releasePixels).
    mutable std::vector<std::uint8_t> rgba;
    // Sprites may use part of a texture and a pivot; the whole picture unless the data says so.
    glm::vec2 pivot{0.5f, 0.5f};
    std::filesystem::path file;  // the PNG file it was read from; empty for a picture made in code

    // The pixels: the ones kept, or the file read again (false, with a reason, when it no longer
    // gives a picture of this size).
    bool pixels(std::vector<std::uint8_t>& out, std::string& error) const;
    // Lets go of the pixels of a picture read from a file, once the renderer has its own copy: a
    // picture made in code keeps them.
    void releasePixels() const;

    static std::unique_ptr<Texture> loadAsset(const std::filesystem::path& file, std::string& error);
    static std::unique_ptr<Texture> solid(int width, int height, Color color);
};

// Writes RGBA pixels (rows from the top) as a PNG file; false with `error` set when it cannot.
bool savePng(const std::filesystem::path& file, int width, int height, const std::uint8_t* rgba,
             std::string& error);

}  // namespace ts
