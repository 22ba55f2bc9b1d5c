/*
 * Turns WAV files into clips and hands out their samples. A clip keeps its sound in one of three
 * forms: 16-bit PCM as integers, IMA ADPCM as the compressed blocks of the file, and the other
 * formats as floats from -1 to 1. Loading reads the file into memory, walks its chunks and checks
 * the format fully before a clip is made; failures give null and a message. Decoding compressed
 * blocks later relies on those checks for its divisors and offsets. Single compressed frames are
 * read through a caller's cursor that remembers two decoded blocks, or the whole sound is expanded
 * at once.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "engine/core/assets.h"

namespace ts {

namespace {

// Larger files are refused before they are read: no sound of the game comes near this.
constexpr std::uintmax_t kMaxFileBytes = 256u * 1024u * 1024u;
// The limit also keeps the rate well inside an int, which is what the clip stores it as.
constexpr std::uint32_t kMaxSampleRate = 384000;

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatImaAdpcm = 0x11;  // 4 bits a sample: the long music loops
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// Reads little-endian numbers byte by byte, so neither alignment nor the machine's byte order
// matters: the bytes 0x44 0xAC give 0xAC44, 44100. No method checks its offset against the size,
// so the caller must first make sure the bytes are there. The bytes are only viewed and must
// outlive the reader.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::size_t size() const { return bytes_.size(); }
    std::uint16_t u16(std::size_t at) const {
        return static_cast<std::uint16_t>(bytes_[at] | (bytes_[at + 1] << 8));
    }
    // Each byte is widened to unsigned before the shift; as an int, a top byte of 0x80 or more
    // would be shifted into the sign bit.
    std::uint32_t u32(std::size_t at) const {
        return static_cast<std::uint32_t>(bytes_[at]) | (static_cast<std::uint32_t>(bytes_[at + 1]) << 8) |
               (static_cast<std::uint32_t>(bytes_[at + 2]) << 16) | (static_cast<std::uint32_t>(bytes_[at + 3]) << 24);
    }
    // Compares exactly four bytes, so a shorter tag needs its padding blank, as in "fmt ".
    bool tagIs(std::size_t at, const char* tag) const { return std::memcmp(bytes_.data() + at, tag, 4) == 0; }
    std::string tag(std::size_t at) const {
        std::string t;
        for (std::size_t i = 0; i < 4; ++i) {
            const auto c = static_cast<char>(bytes_[at + i]);
            // Tags end up in error messages, and a damaged file can hold any bytes there, so those
            // outside printable ASCII become question marks.
            t += (c >= 32 && c < 127) ? c : '?';
        }
        return t;
    }
    const std::uint8_t* at(std::size_t offset) const { return bytes_.data() + offset; }

private:
    std::span<const std::uint8_t> bytes_;
};

struct Format {
    std::uint16_t code = 0;
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bits = 0;
    std::uint16_t samplesPerBlock = 0;  // IMA ADPCM
};

// IMA ADPCM: each block starts with the first sample and the step index; then two samples a byte,
// the low nibble first, each a step up or down from the last.
constexpr int kAdpcmSteps[89] = {
    7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 21, 23, 25, 28, 31, 34, 37, 41, 45, 50, 55, 60, 66, 73, 80, 88, 97,
    107, 118, 130, 143, 157, 173, 190, 209, 230, 253, 279, 307, 337, 371, 408, 449, 494, 544, 598, 658, 724, 796,
    876, 963, 1060, 1166, 1282, 1411, 1552, 1707, 1878, 2066, 2272, 2499, 2749, 3024, 3327, 3660, 4026, 4428, 4871,
    5358, 5894, 6484, 7132, 7845, 8630, 9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623,
    27086, 29794, 32767};
// Indexed by the whole nibble. The upper half repeats the lower because bit 8 is only the sign:
// small changes lower the step index by one, large ones raise it by 2 to 8.
constexpr int kAdpcmIndexShift[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

// Decodes one block of `bytes` bytes (header included) into `out`; returns the samples written.
std::size_t decodeAdpcmBlock(const std::uint8_t* p, std::size_t bytes, std::size_t maxSamples, float* out) {
    // The first sample and the step index take the first four bytes; without them there is nothing
    // to start from.
    if (bytes < 4 || maxSamples == 0) return 0;
    int predictor = static_cast<std::int16_t>(p[0] | (p[1] << 8));
    // A damaged header could hold up to 255 here, which would read past the 89 steps.
    int index = std::clamp(static_cast<int>(p[2]), 0, 88);
    std::size_t n = 0;
    out[n++] = static_cast<float>(predictor) / 32768.0f;
    // The limit is tested for each nibble, not each byte, so a block may end on the low nibble and
    // leave the high one unused.
    for (std::size_t i = 4; i < bytes && n < maxSamples; ++i) {
        for (int half = 0; half < 2 && n < maxSamples; ++half) {
            const int nibble = half == 0 ? (p[i] & 0x0F) : (p[i] >> 4);
            const int step = kAdpcmSteps[index];
            // The low three bits add a whole, half and quarter step to a base of an eighth. With
            // predictor 0, index 0 and step 7, nibble 4 gives 0 + 7 = 7; the predictor becomes 7,
            // the index 2 and the next step 9. Nibble 12 would give -7 instead.
            int diff = step >> 3;
            if (nibble & 1) diff += step >> 2;
            if (nibble & 2) diff += step >> 1;
            if (nibble & 4) diff += step;
            // Both results carry over to the next nibble, so they are clamped at once: the
            // predictor to 16 bits, the index to the table.
            predictor = std::clamp(predictor + ((nibble & 8) ? -diff : diff), -32768, 32767);
            index = std::clamp(index + kAdpcmIndexShift[nibble], 0, 88);
            out[n++] = static_cast<float>(predictor) / 32768.0f;
        }
    }
    return n;
}

// The caller has already made sure that `size` bytes follow `body`. The first check covers the 16
// bytes common to all formats; fields further on are read only after a size check of their own.
bool readFormat(const Reader& r, std::size_t body, std::uint32_t size, Format& f, std::string& error) {
    if (size < 16) {
        error = "the fmt chunk is too short (" + std::to_string(size) + " bytes)";
        return false;
    }
    f.code = r.u16(body);
    f.channels = r.u16(body + 2);
    f.sampleRate = r.u32(body + 4);
    // Bytes 8 to 11, the average byte rate, are skipped, as nothing here depends on them.
    f.blockAlign = r.u16(body + 12);
    f.bits = r.u16(body + 14);
    if (f.code == kFormatExtensible) {
        // The real format is the first two bytes of the sub-format identifier.
        if (size < 40) {
            error = "the extensible fmt chunk is too short (" + std::to_string(size) + " bytes)";
            return false;
        }
        // From here on the sub-format counts as the code, so the checks below treat an extensible
        // file like a plain one.
        f.code = r.u16(body + 24);
    }
    if (f.code != kFormatPcm && f.code != kFormatFloat && f.code != kFormatImaAdpcm) {
        error = "unsupported sample format " + std::to_string(f.code) + " (only PCM, 32-bit float and IMA ADPCM)";
        return false;
    }
    if (f.channels != 1 && f.channels != 2) {
        error = std::to_string(f.channels) + " channels (only mono and stereo are supported)";
        return false;
    }
    if (f.sampleRate == 0 || f.sampleRate > kMaxSampleRate) {
        error = "implausible sample rate " + std::to_string(f.sampleRate);
        return false;
    }
    if (f.code == kFormatImaAdpcm) {
        if (f.channels != 1) {
            error = "IMA ADPCM is supported for mono sound only";
            return false;
        }
        // A block needs its four header bytes and at least one byte of nibbles, and the samples
        // per block read next end at byte 20 of the chunk.
        if (f.bits != 4 || f.blockAlign < 5 || size < 20) {
            error = "a broken IMA ADPCM format (" + std::to_string(f.bits) + " bits, blocks of " +
                    std::to_string(f.blockAlign) + " bytes)";
            return false;
        }
        f.samplesPerBlock = r.u16(body + 18);
        // One sample comes from the header and two from each later byte, so a block of 256 bytes
        // holds at most 252 * 2 + 1 = 505. Zero is refused because compressedSample divides by
        // this number.
        if (f.samplesPerBlock == 0 || f.samplesPerBlock > (f.blockAlign - 4u) * 2u + 1u) {
            error = "IMA ADPCM blocks of " + std::to_string(f.blockAlign) + " bytes cannot hold " +
                    std::to_string(f.samplesPerBlock) + " samples";
            return false;
        }
        // Leaves before the checks for uncompressed samples, which do not fit 4-bit data.
        return true;
    }
    const bool bitsOk = f.code == kFormatFloat ? f.bits == 32
                                               : (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
    if (!bitsOk) {
        error = std::to_string(f.bits) + "-bit " + (f.code == kFormatFloat ? "float" : "PCM") + " samples are not supported";
        return false;
    }
    // Stereo 16-bit sound must have blocks of 2 * 2 = 4 bytes. As channels and bits are already
    // known to be valid, this also rules out a zero block size, by which parseWav divides.
    if (f.blockAlign != f.channels * (f.bits / 8)) {
        error = "inconsistent block size " + std::to_string(f.blockAlign) + " for " + std::to_string(f.channels) +
                " channels of " + std::to_string(f.bits) + " bits";
        return false;
    }
    return true;
}

// Decodes one uncompressed sample. Integers are divided by the size of their negative range, so
// the lowest gives exactly -1 and the highest stays just below 1, as 32767 / 32768 does.
float decode(const std::uint8_t* p, const Format& f) {
    switch (f.bits) {
    case 8: return (static_cast<float>(p[0]) - 128.0f) / 128.0f;  // 8-bit WAV is unsigned
    case 16: return static_cast<float>(static_cast<std::int16_t>(p[0] | (p[1] << 8))) / 32768.0f;
    case 24: {
        std::int32_t v = p[0] | (p[1] << 8) | (p[2] << 16);
        // Extends the sign of a 24-bit value: 0xFFFFFF is 16777215, and taking off 16777216 leaves
        // -1.
        if (v & 0x800000) v -= 0x1000000;
        return static_cast<float>(v) / 8388608.0f;
    }
    default: {
        std::uint32_t u = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                          (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
        if (f.code == kFormatFloat) {
            float v;
            std::memcpy(&v, &u, sizeof v);
            // Float files may hold anything, so NaN and infinity become silence and louder values
            // are cut to full scale.
            return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
        }
        return static_cast<float>(static_cast<double>(static_cast<std::int32_t>(u)) / 2147483648.0);
    }
    }
}

}  // namespace

// The chunks are first only located and checked; the clip is made after the walk, when both format
// and data are known.
std::unique_ptr<AudioClip> AudioClip::parseWav(std::span<const std::uint8_t> bytes, std::string& error) {
    const Reader r(bytes);
    if (r.size() < 12) {
        error = "not a WAV file: too short for a RIFF header";
        return nullptr;
    }
    if (!r.tagIs(0, "RIFF")) {
        error = r.tagIs(0, "RIFX") ? "big-endian WAV files are not supported" : "not a WAV file: no RIFF header";
        return nullptr;
    }
    if (!r.tagIs(8, "WAVE")) {
        error = "not a WAV file: the RIFF form is \"" + r.tag(8) + "\", not WAVE";
        return nullptr;
    }
    // Writers that stream sometimes leave the RIFF size at zero or too large; then the bytes present
    // are what counts.
    const std::uint64_t riffSize = r.u32(4);
    // The RIFF size does not count its own 8-byte header: a file of 1044 bytes states 1036. Bytes
    // after a plausible end are ignored.
    const std::uint64_t riffEnd = (riffSize >= 4 && 8 + riffSize <= r.size()) ? 8 + riffSize : r.size();

    Format format;
    bool haveFormat = false;
    std::uint64_t dataAt = 0;
    std::uint64_t dataSize = 0;
    bool haveData = false;
    std::uint64_t factSamples = 0;  // the sample count of a compressed file, when it says
    bool haveFact = false;
    // Goes on while a whole 8-byte chunk header fits. Positions are 64-bit, so adding a 32-bit
    // chunk size cannot wrap round and send the walk backwards.
    for (std::uint64_t pos = 12; pos + 8 <= riffEnd;) {
        const std::uint64_t size = r.u32(static_cast<std::size_t>(pos) + 4);
        const std::uint64_t body = pos + 8;
        // The loop condition guarantees that `body` is not past the end, so the subtraction cannot
        // go below zero.
        if (size > riffEnd - body) {
            if (haveFormat && haveData) break;  // junk after the sound itself
            error = "truncated: the \"" + r.tag(static_cast<std::size_t>(pos)) + "\" chunk claims " +
                    std::to_string(size) + " bytes but only " + std::to_string(riffEnd - body) + " follow";
            return nullptr;
        }
        if (r.tagIs(static_cast<std::size_t>(pos), "fmt ")) {
            if (haveFormat) {
                error = "more than one fmt chunk";
                return nullptr;
            }
            if (!readFormat(r, static_cast<std::size_t>(body), static_cast<std::uint32_t>(size), format, error))
                return nullptr;
            haveFormat = true;
        } else if (r.tagIs(static_cast<std::size_t>(pos), "fact") && size >= 4) {
            factSamples = r.u32(static_cast<std::size_t>(body));
            haveFact = true;
        } else if (r.tagIs(static_cast<std::size_t>(pos), "data") && !haveData) {
            // Only the place is noted, since the fmt or fact chunk that explains the data may come
            // later in the file. Later data chunks are skipped.
            dataAt = body;
            dataSize = size;
            haveData = true;
        }
        // A chunk of 5 bytes is followed by one padding byte, so the walk moves on by 6; without
        // this the next tag would be read one byte early.
        pos = body + size + (size & 1);  // chunks are padded to an even size
    }
    if (!haveFormat) {
        error = "no fmt chunk";
        return nullptr;
    }
    if (!haveData) {
        error = "no data chunk";
        return nullptr;
    }
    if (format.code == kFormatImaAdpcm) {
        const std::uint64_t fullBlocks = dataSize / format.blockAlign;
        const std::uint64_t rest = dataSize % format.blockAlign;
        // With blocks of 256 bytes and 505 samples, 600 bytes of data are 2 full blocks and 88
        // bytes over: 1010 + 84 * 2 + 1 = 1179 samples. A rest shorter than a block header adds
        // none.
        std::uint64_t total = fullBlocks * format.samplesPerBlock + (rest >= 4 ? (rest - 4) * 2 + 1 : 0);
        // The last block may be padded with samples that are not part of the sound; the stated
        // count can shorten the total but not lengthen it.
        if (haveFact) total = std::min(total, factSamples);
        if (total == 0) {
            error = "the data chunk holds no samples";
            return nullptr;
        }
        auto clip = std::make_unique<AudioClip>();
        clip->sampleRate = static_cast<int>(format.sampleRate);
        clip->channels = 1;
        // Kept compressed: how many samples its blocks give is known without decoding them (a
        // block gives its first sample and two a byte after its header, up to its share).
        std::size_t frames = 0;
        // Adds up what decodeBlock will give for each block, with the same limits: 505, 505 and
        // 169 in the example above. A short last block can hold more nibbles than the declared
        // samples per block, which is why the share limits it here too.
        for (std::uint64_t at = 0; at < dataSize && frames < total; at += format.blockAlign) {
            const std::size_t blockBytes =
                static_cast<std::size_t>(std::min<std::uint64_t>(format.blockAlign, dataSize - at));
            const std::size_t room = std::min<std::size_t>(format.samplesPerBlock, static_cast<std::size_t>(total) - frames);
            frames += blockBytes < 4 ? 0 : std::min<std::size_t>(room, (blockBytes - 4) * 2 + 1);
        }
        // The bytes are copied, so the clip does not depend on the caller's buffer.
        const std::uint8_t* data = r.at(static_cast<std::size_t>(dataAt));
        clip->adpcm.bytes.assign(data, data + dataSize);
        clip->adpcm.blockAlign = format.blockAlign;
        clip->adpcm.samplesPerBlock = format.samplesPerBlock;
        clip->adpcm.frames = frames;
        return clip;
    }
    // A trailing partial frame is ignored.
    const std::uint64_t frames = dataSize / format.blockAlign;
    if (frames == 0) {
        error = "the data chunk holds no samples";
        return nullptr;
    }
    auto clip = std::make_unique<AudioClip>();
    clip->sampleRate = static_cast<int>(format.sampleRate);
    clip->channels = format.channels;
    // Counts single values, not frames: the channels lie interleaved, so one stereo frame takes
    // two.
    const std::size_t count = static_cast<std::size_t>(frames) * format.channels;
    const std::size_t bytesPerSample = format.bits / 8u;
    const std::uint8_t* p = r.at(static_cast<std::size_t>(dataAt));
    // Kept as integers at half the memory of floats; decodedSamples converts them when floats are
    // wanted.
    if (format.code == kFormatPcm && format.bits == 16) {
        clip->pcm16.resize(count);
        for (std::size_t i = 0; i < count; ++i, p += 2) clip->pcm16[i] = static_cast<std::int16_t>(p[0] | (p[1] << 8));
        return clip;
    }
    clip->samples.resize(count);
    for (std::size_t i = 0; i < count; ++i, p += bytesPerSample) clip->samples[i] = decode(p, format);
    return clip;
}

// Asking for the size with an error code makes a missing file a message instead of an exception.
// An empty file gets through to parseWav, which reports it as too short.
std::unique_ptr<AudioClip> AudioClip::loadAsset(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) {
        error = "cannot read the file: " + ec.message();
        return nullptr;
    }
    if (size > kMaxFileBytes) {
        error = "the file is too large for a sound (" + std::to_string(size) + " bytes)";
        return nullptr;
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // Fails too when fewer bytes arrive than the size promised, for instance because the file
    // shrank in between.
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        error = "cannot read the file";
        return nullptr;
    }
    return parseWav(bytes, error);
}

// The block must start before the clip's last frame, or the subtractions below would wrap; both
// callers see to that. For 1179 frames in blocks of 505, block 2 starts at 1010 and gives the
// remaining 169.
void AudioClip::decodeBlock(std::size_t block, std::vector<float>& out) const {
    const std::size_t at = block * adpcm.blockAlign;
    const std::size_t first = block * adpcm.samplesPerBlock;
    const std::size_t count = std::min(adpcm.samplesPerBlock, adpcm.frames - first);
    out.resize(count);
    const std::size_t bytes = std::min(adpcm.blockAlign, adpcm.bytes.size() - at);
    // The vector is first sized to give the decoder room, then cut to the samples it really wrote.
    out.resize(decodeAdpcmBlock(adpcm.bytes.data() + at, bytes, count, out.data()));
}

// With 505 samples a block, frame 600 is offset 95 in block 1. Each sample builds on the one
// before, so even a single frame needs its block decoded from the start; without a cursor that
// happens on every call. Frames past the end are silent.
float AudioClip::compressedSample(std::size_t frame, Cursor* cursor) const {
    if (frame >= adpcm.frames) return 0.0f;
    const std::size_t block = frame / adpcm.samplesPerBlock;
    const std::size_t offset = frame % adpcm.samplesPerBlock;
    if (!cursor) {
        std::vector<float> decoded;
        decodeBlock(block, decoded);
        return offset < decoded.size() ? decoded[offset] : 0.0f;
    }
    for (int i = 0; i < 2; ++i)
        if (cursor->block[i] == block) {
            // The slot just used becomes the newer one, so the next miss replaces the other.
            // Reading back and forth across a block border, such as frames 504 and 505, then
            // decodes neither block again.
            cursor->older = 1 - i;
            return offset < cursor->decoded[i].size() ? cursor->decoded[i][offset] : 0.0f;
        }
    // On a miss the block unused for longer is overwritten, and its vector's storage is reused.
    const int slot = cursor->older;
    decodeBlock(block, cursor->decoded[slot]);
    cursor->block[slot] = block;
    cursor->older = 1 - slot;
    return offset < cursor->decoded[slot].size() ? cursor->decoded[slot][offset] : 0.0f;
}

// Returns the whole sound as interleaved floats whichever form the clip holds; the clip itself is
// not changed.
std::vector<float> AudioClip::decodedSamples() const {
    if (!pcm16.empty()) {
        std::vector<float> out(pcm16.size());
        for (std::size_t i = 0; i < pcm16.size(); ++i) out[i] = static_cast<float>(pcm16[i]) / 32768.0f;
        return out;
    }
    if (!compressed()) return samples;
    std::vector<float> out;
    out.reserve(adpcm.frames);
    std::vector<float> block;
    for (std::size_t b = 0; out.size() < adpcm.frames; ++b) {
        decodeBlock(b, block);
        // An empty block adds nothing, so without this the loop would not end.
        if (block.empty()) break;
        out.insert(out.end(), block.begin(), block.end());
    }
    return out;
}

// Takes ready-made interleaved samples. A channel count other than 2 is treated as mono and a rate
// of zero or less becomes 1, so later divisions by the rate stay defined.
std::unique_ptr<AudioClip> AudioClip::fromSamples(std::vector<float> samples, int channels, int sampleRate) {
    auto clip = std::make_unique<AudioClip>();
    clip->channels = channels == 2 ? 2 : 1;
    clip->sampleRate = sampleRate > 0 ? sampleRate : 1;
    clip->samples = std::move(samples);
    // Makes the length a whole number of frames. The channels and samples must be set by now, as
    // frames() is asked of this same clip.
    clip->samples.resize(clip->frames() * static_cast<std::size_t>(clip->channels));
    return clip;
}

}  // namespace ts

TS_ASSET_TYPE(ts::AudioClip)
