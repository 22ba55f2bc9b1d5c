/*
 * Reads PNG files into RGBA pixels, hands those pixels out and writes pixels back to PNG files. A
 * picture remembers the path it was read from, and that path is what allows its pixels to be
 * dropped: when the kept ones are gone, pixels() reads the file again. A picture made in code has
 * no path and so has to keep its pixels. Failures come back as null or false with a message in
 * `error`.
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <cstdio>

#include <png.h>

#include "engine/core/assets.h"

namespace ts {

std::unique_ptr<Texture> Texture::loadAsset(const std::filesystem::path& file, std::string& error) {
    // libpng's simplified reader reports every problem (not a PNG, truncated data, a bad CRC) through
    // image.message instead of a long jump out of our code.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.string().c_str())) {
        error = file.string() + ": not a readable PNG picture (" + image.message + ")";
        png_image_free(&image);
        return nullptr;
    }
    // Checked before the buffer is sized: at 16384 x 16384 the pixels already take 1 GiB.
    constexpr png_uint_32 kMaxSide = 16384;
    if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide) {
        error = file.string() + ": a PNG picture of " + std::to_string(image.width) + "x" +
                std::to_string(image.height) + " pixels is not supported";
        png_image_free(&image);
        return nullptr;
    }
    // Set between the two read steps, this makes libpng convert grey, palette and 16-bit pictures
    // to 4 bytes per pixel, the layout PNG_IMAGE_SIZE then measures.
    image.format = PNG_FORMAT_RGBA;
    auto tex = std::make_unique<Texture>();
    tex->width = static_cast<int>(image.width);
    tex->height = static_cast<int>(image.height);
    tex->rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, tex->rgba.data(), 0, nullptr)) {
        error = file.string() + ": the PNG picture is damaged (" + image.message + ")";
        png_image_free(&image);
        return nullptr;
    }
    tex->file = file;
    return tex;
}

bool Texture::pixels(std::vector<std::uint8_t>& out, std::string& error) const {
    const std::size_t bytes = static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0)) * 4;
    if (bytes > 0 && rgba.size() >= bytes) {
        out.assign(rgba.begin(), rgba.begin() + static_cast<std::ptrdiff_t>(bytes));
        return true;
    }
    if (file.empty()) {
        error = "a picture without pixels";
        return false;
    }
    auto again = loadAsset(file, error);
    if (!again) return false;
    // A file replaced by one of another size is refused, because width and height here still
    // describe the old picture.
    if (again->width != width || again->height != height) {
        error = file.string() + ": the picture is now " + std::to_string(again->width) + "x" +
                std::to_string(again->height) + " pixels, not " + std::to_string(width) + "x" + std::to_string(height);
        return false;
    }
    out = std::move(again->rgba);
    return true;
}

void Texture::releasePixels() const {
    // Swapping with an empty vector gives the memory back; clear() would keep it reserved.
    if (!file.empty()) std::vector<std::uint8_t>().swap(rgba);
}

std::unique_ptr<Texture> Texture::solid(int width, int height, Color color) {
    auto tex = std::make_unique<Texture>();
    tex->width = std::max(width, 1);
    tex->height = std::max(height, 1);
    // Rounds to the nearest byte: 0.5 becomes 127.5 + 0.5 = 128, and anything above 1 becomes 255.
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    const std::uint8_t px[4] = {byte(color.r), byte(color.g), byte(color.b), byte(color.a)};
    tex->rgba.resize(static_cast<std::size_t>(tex->width) * tex->height * 4);
    for (std::size_t i = 0; i < tex->rgba.size(); i += 4) std::copy(px, px + 4, tex->rgba.begin() + i);
    return tex;
}

bool savePng(const std::filesystem::path& file, int width, int height, const std::uint8_t* rgba,
             std::string& error) {
    if (width <= 0 || height <= 0 || !rgba) {
        error = file.string() + ": nothing to save";
        return false;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    // A row stride of 0 tells libpng that rows follow each other without gaps, so `rgba` must hold
    // width * height * 4 bytes.
    if (!png_image_write_to_file(&image, file.string().c_str(), 0, rgba, 0, nullptr)) {
        error = file.string() + ": cannot write the PNG picture (" + image.message + ")";
        png_image_free(&image);
        return false;
    }
    return true;
}

TS_ASSET_TYPE(Texture)

}  // namespace ts
