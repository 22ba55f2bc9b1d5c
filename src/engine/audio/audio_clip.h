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
    std::vector<float> samples;  // decoded, interleaved; empty for a clip kept as 16 bits or compressed
    // A 16-bit PCM file's samples as they are, half the size of floats (sample() gives v / 32768).
    std::vector<std::int16_t> pcm16;

    // A mono IMA ADPCM clip (the long music loops) stays compressed, an eighth of its size as floats,
    // and is decoded a block at a time as it is read: the same values a full decode gives.
    struct Compressed {
        std::vector<std::uint8_t> bytes;  // the data chunk
        std::size_t blockAlign = 0;
        std::size_t samplesPerBlock = 0;
        std::size_t frames = 0;
    };
    Compressed adpcm;

    // The blocks a reader of a compressed clip decoded last (each voice keeps its own): the sample
    // it reads next is almost always in one of them.
    struct Cursor {
        static constexpr std::size_t kNone = ~std::size_t(0);
        std::size_t block[2] = {kNone, kNone};
        std::vector<float> decoded[2];
        int older = 0;
    };

    bool compressed() const { return adpcm.frames > 0; }
    std::size_t frames() const {
        if (compressed()) return adpcm.frames;
        const std::size_t count = pcm16.empty() ? samples.size() : pcm16.size();
        return channels > 0 ? count / static_cast<std::size_t>(channels) : 0;
    }
    // Seconds.
    double length() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0; }
    // One channel of one frame; the left one for a mono clip's right channel too. Without a cursor a
    // compressed clip decodes the frame's block for each call.
    float sample(std::size_t frame, int channel) const {
        if (compressed()) return compressedSample(frame, nullptr);
        const std::size_t at =
            frame * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel < channels ? channel : 0);
        return pcm16.empty() ? samples[at] : static_cast<float>(pcm16[at]) / 32768.0f;
    }
    float sample(std::size_t frame, int channel, Cursor& cursor) const {
        if (compressed()) return compressedSample(frame, &cursor);
        return sample(frame, channel);
    }
    // Every sample, interleaved (a compressed clip decoded whole).
    std::vector<float> decodedSamples() const;

    static std::unique_ptr<AudioClip> loadAsset(const std::filesystem::path& file, std::string& error);
    // Reads a RIFF WAVE image: PCM of 8, 16, 24 or 32 bits or 32-bit float, mono or stereo, or mono
    // IMA ADPCM (a quarter of the size of 16 bits: the long music loops), at any rate. Anything else, or a damaged file, gives null and a reason; it never reads out of bounds.
    static std::unique_ptr<AudioClip> parseWav(std::span<const std::uint8_t> bytes, std::string& error);
    static std::unique_ptr<AudioClip> fromSamples(std::vector<float> samples, int channels, int sampleRate);

private:
    float compressedSample(std::size_t frame, Cursor* cursor) const;
    // Decodes block `block` into `out` (sized to it).
    void decodeBlock(std::size_t block, std::vector<float>& out) const;
};

}  // namespace ts
