#pragma once
// A sound: samples kept as floats in -1..1, interleaved when stereo, ready for the mixer. Clips
// are assets loaded once per run from WAV files of the data folder ("sounds/click.wav").
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/codecs.h"

namespace ts {

struct AudioClip : AssetBase {
    int sampleRate = 0;
    int channels = 0;  // 1 (mono) or 2 (stereo)
    std::vector<float> samples;

    std::size_t frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
    // Seconds.
    double length() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0; }
    // One channel of one frame; the left one for a mono clip's right channel too.
    float sample(std::size_t frame, int channel) const {
        return samples[frame * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel < channels ? channel : 0)];
    }

    static std::unique_ptr<AudioClip> loadAsset(const std::filesystem::path& file, std::string& error);
    // Reads a RIFF WAVE image: PCM of 8, 16, 24 or 32 bits or 32-bit float, mono or stereo, or mono
    // IMA ADPCM (a quarter of the size of 16 bits: the long music loops), at any rate. Anything else, or a damaged file, gives null and a reason; it never reads out of bounds.
    static std::unique_ptr<AudioClip> parseWav(std::span<const std::uint8_t> bytes, std::string& error);
    static std::unique_ptr<AudioClip> fromSamples(std::vector<float> samples, int channels, int sampleRate);
};

}  // namespace ts
