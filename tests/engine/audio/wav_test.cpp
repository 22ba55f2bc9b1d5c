/*
 * Builds WAV files in memory, byte by byte, and checks what AudioClip::parseWav makes of them.
 * wav() turns a WavSpec into a PCM or float file, whole or bent in a chosen way, and adpcm() does
 * the same for IMA ADPCM. A good file must give the expected samples; a bad one must give null and
 * an error containing a given phrase. A compressed clip is also compared with its own full decode,
 * both read directly and played through the mixer. The last test writes files to a temporary
 * folder and loads them through the asset cache.
 */
#include "engine/audio/audio_clip.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/audio/mixer.h"
#include "engine/core/assets.h"

namespace ts {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Low byte first, as RIFF files store numbers; bits above the sixteenth are dropped.
void put16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
// The low half goes first, so 22050 (0x5622) is written as 22 56 00 00.
void put32(Bytes& b, std::uint32_t v) {
    put16(b, v & 0xffff);
    put16(b, v >> 16);
}
// A tag needs four characters, which is why "fmt " ends in a space. No terminator is written.
void putTag(Bytes& b, const char* tag) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(tag[i]));
}

// The defaults describe a valid 16-bit mono file apart from its empty data, so a test names just
// what it changes. The tests use designated initializers, which must follow the order of these
// fields: moving a field breaks them.
struct WavSpec {
    std::uint16_t format = 1;
    std::uint16_t channels = 1;
    std::uint32_t rate = 22050;
    std::uint16_t bits = 16;
    // Added to the correct block size to make the header contradict itself.
    int blockAlignDelta = 0;
    Bytes data{};
    bool extensible = false;
    bool junkBeforeData = false;  // an odd-sized chunk that must be skipped with its pad byte
    // Changes the size the data chunk declares, not the bytes written: 1000 promises far more than
    // the file holds.
    std::int64_t dataSizeDelta = 0;
    // A size above 16 is filled up with zeros. A smaller one changes the declared size alone,
    // since the sixteen bytes are still written. The extensible form ignores this field and uses
    // 40.
    std::uint32_t fmtSize = 16;
    bool withFmt = true;
    bool withData = true;
    std::uint32_t riffSize = 0xdeadbeef;  // 0xdeadbeef: the right size
};

Bytes wav(const WavSpec& s) {
    Bytes out;
    putTag(out, "RIFF");
    // A placeholder, overwritten at the end when the length of the file is known.
    put32(out, 0);
    putTag(out, "WAVE");
    if (s.withFmt) {
        putTag(out, "fmt ");
        const std::uint32_t size = s.extensible ? 40 : s.fmtSize;
        put32(out, size);
        const std::size_t body = out.size();
        // The extensible form puts 0xFFFE here and moves the real format code into the sub-format
        // further down.
        put16(out, s.extensible ? 0xFFFE : s.format);
        put16(out, s.channels);
        put32(out, s.rate);
        // Bytes in one frame: 16-bit stereo gives 2 * 16 / 8 = 4.
        const auto align = static_cast<std::uint16_t>(s.channels * s.bits / 8 + s.blockAlignDelta);
        put32(out, s.rate * align);
        put16(out, align);
        put16(out, s.bits);
        if (s.extensible) {
            // The bytes that follow this count: 2 for the valid bits, 4 for the speaker mask and
            // 16 for the sub-format. With the 16 basic bytes and the count itself that makes the
            // 40 declared above.
            put16(out, 22);
            put16(out, s.bits);
            // The speaker mask: 3 is front left and front right, 4 is front centre.
            put32(out, s.channels == 2 ? 3 : 4);
            put16(out, s.format);  // the sub-format identifier starts with the real format code
            for (int i = 0; i < 14; ++i) out.push_back(0);
        }
        while (out.size() < body + size) out.push_back(0);
    }
    if (s.junkBeforeData) {
        putTag(out, "LIST");
        // The declared size leaves out the pad byte, so a reader must round 3 up to 4 to find the
        // next chunk.
        put32(out, 3);
        out.insert(out.end(), {'a', 'b', 'c', 0});  // three bytes and the pad byte
    }
    if (s.withData) {
        putTag(out, "data");
        put32(out, static_cast<std::uint32_t>(static_cast<std::int64_t>(s.data.size()) + s.dataSizeDelta));
        out.insert(out.end(), s.data.begin(), s.data.end());
    }
    // The RIFF size doesn't count the tag and the size field themselves, hence the 8. The copy
    // below uses the host's byte order, which has to be little-endian.
    const std::uint32_t riff = s.riffSize == 0xdeadbeef ? static_cast<std::uint32_t>(out.size() - 8) : s.riffSize;
    std::memcpy(out.data() + 4, &riff, 4);
    return out;
}

// Values must fit in 16 signed bits. Going through int16_t keeps the two's complement pattern:
// -32768 becomes the bytes 00 80.
Bytes pcm16(std::initializer_list<int> samples) {
    Bytes b;
    for (int v : samples) put16(b, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    return b;
}

TEST(WavTest, ReadsEveryFormatItSupports) {
    Bytes float32;
    // The bits of each float are copied into an integer so that put32 can write them: 0.5 is
    // 0x3F000000, stored as 00 00 00 3F. The 3.0 is there to be clamped to 1.
    for (float f : {0.5f, -0.25f, 3.0f}) {
        std::uint32_t u;
        std::memcpy(&u, &f, 4);
        put32(float32, u);
    }
    struct Case {
        const char* name;
        WavSpec spec;
        int channels;
        int rate;
        std::vector<float> samples;
    };
    // Integers are divided by half their range: 16384 / 32768 = 0.5, and the 24-bit bytes 00 00 40
    // are 0x400000 / 0x800000 = 0.5. Eight-bit samples are unsigned around 128, so 192 gives (192
    // - 128) / 128 = 0.5. In the half-frame case four of the five bytes make one stereo frame and
    // the fifth is dropped.
    const Case cases[] = {
        {"16-bit mono", {.data = pcm16({0, 16384, -32768, 32767})}, 1, 22050, {0.0f, 0.5f, -1.0f, 32767 / 32768.0f}},
        {"16-bit stereo at 44.1 kHz",
         {.channels = 2, .rate = 44100, .data = pcm16({8192, -8192, 0, 16384})},
         2, 44100, {0.25f, -0.25f, 0.0f, 0.5f}},
        {"8-bit unsigned", {.bits = 8, .data = {128, 255, 0, 192}}, 1, 22050, {0.0f, 127 / 128.0f, -1.0f, 0.5f}},
        {"24-bit", {.bits = 24, .data = {0x00, 0x00, 0x40, 0x00, 0x00, 0xC0}}, 1, 22050, {0.5f, -0.5f}},
        {"32-bit PCM", {.bits = 32, .data = {0, 0, 0, 0x40, 0, 0, 0, 0x80}}, 1, 22050, {0.5f, -1.0f}},
        {"32-bit float, out of range clamped", {.format = 3, .bits = 32, .data = float32}, 1, 22050,
         {0.5f, -0.25f, 1.0f}},
        {"extensible header", {.channels = 2, .data = pcm16({16384, 0}), .extensible = true}, 2, 22050, {0.5f, 0.0f}},
        {"odd chunk before the data", {.data = pcm16({16384}), .junkBeforeData = true}, 1, 22050, {0.5f}},
        {"RIFF size left at zero by a streaming writer", {.data = pcm16({16384}), .riffSize = 0}, 1, 22050, {0.5f}},
        {"trailing half frame ignored", {.channels = 2, .data = {0, 0x40, 0, 0x40, 0x11}}, 2, 22050, {0.5f, 0.5f}},
        {"long fmt chunk", {.data = pcm16({-16384}), .fmtSize = 18}, 1, 22050, {-0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto clip = AudioClip::parseWav(wav(c.spec), error);
        ASSERT_NE(clip, nullptr) << error;
        EXPECT_EQ(clip->channels, c.channels);
        EXPECT_EQ(clip->sampleRate, c.rate);
        const std::vector<float> samples = clip->decodedSamples();
        ASSERT_EQ(samples.size(), c.samples.size());
        for (std::size_t i = 0; i < c.samples.size(); ++i) {
            EXPECT_FLOAT_EQ(samples[i], c.samples[i]) << i;
            // Decoded samples are interleaved, so in a stereo clip index 3 is frame 1, channel 1.
            EXPECT_EQ(clip->sample(i / static_cast<std::size_t>(clip->channels), static_cast<int>(i) % clip->channels),
                      samples[i]) << i;
        }
    }
}

// Mono IMA ADPCM: blocks of `align` bytes holding `perBlock` samples, an optional sample count.
Bytes adpcm(const Bytes& data, std::uint16_t align, std::uint16_t perBlock, std::int64_t fact = -1,
            std::uint16_t channels = 1, std::uint16_t bits = 4) {
    Bytes out;
    putTag(out, "RIFF");
    put32(out, 0);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    // Sixteen basic bytes, a two-byte count and the two bytes it announces, which hold the samples
    // per block.
    put32(out, 20);
    put16(out, 0x11);
    put16(out, channels);
    put32(out, 22050);
    put32(out, 22050u * align / perBlock);
    put16(out, align);
    put16(out, bits);
    put16(out, 2);
    put16(out, perBlock);
    // A negative count leaves the chunk out, and the length then follows from the blocks alone.
    if (fact >= 0) {
        putTag(out, "fact");
        put32(out, 4);
        put32(out, static_cast<std::uint32_t>(fact));
    }
    putTag(out, "data");
    put32(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    const auto riff = static_cast<std::uint32_t>(out.size() - 8);
    std::memcpy(out.data() + 4, &riff, 4);
    return out;
}

// A block has a four-byte header, holding the first sample and the step index, then two samples
// per byte with the low nibble first. Five bytes thus hold 1 + 2 * 1 = 3 samples. The byte 0xF7
// gives nibble 7 and then 15: 0 + 11 = 11, then 11 - 30 = -19.
TEST(WavTest, ReadsImaAdpcmBlockByBlock) {
    // Block 1: starts at 0 with step 7; nibble 7 steps up by 11 (and the step to 16), nibble 15
    // down by 30. Block 2 starts afresh at 16384 and holds still (nibble 0).
    const Bytes data{0x00, 0x00, 0, 0, 0xF7, 0x00, 0x40, 0, 0, 0x00};
    struct Case {
        const char* name;
        std::int64_t fact;
        std::vector<int> samples;
    };
    const Case cases[] = {
        {"whole blocks", -1, {0, 11, -19, 16384, 16384, 16384}},
        {"the sample count trims the padded last block", 5, {0, 11, -19, 16384, 16384}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto clip = AudioClip::parseWav(adpcm(data, 5, 3, c.fact), error);
        ASSERT_NE(clip, nullptr) << error;
        EXPECT_EQ(clip->channels, 1);
        ASSERT_EQ(clip->frames(), c.samples.size());
        for (std::size_t i = 0; i < c.samples.size(); ++i)
            EXPECT_FLOAT_EQ(clip->sample(i, 0), static_cast<float>(c.samples[i]) / 32768.0f) << i;
    }
    // A partial last block gives what it holds: here its header sample alone.
    std::string error;
    // Twelve bytes in blocks of eight: the first block gives 1 + 2 * 4 = 9 samples, and the four
    // bytes left are a header with one more.
    auto partial = AudioClip::parseWav(adpcm({0, 0, 0, 0, 0x77, 0x00, 0x40, 0, 0, 0x00, 0x20, 0}, 8, 9), error);
    ASSERT_NE(partial, nullptr) << error;
    EXPECT_EQ(partial->frames(), 9u + 1u);
    // Broken forms say why.
    const std::pair<Bytes, const char*> bad[] = {
        {adpcm(data, 5, 3, -1, 2), "mono sound only"},
        {adpcm(data, 5, 3, -1, 1, 8), "broken IMA ADPCM"},
        {adpcm(data, 5, 4), "cannot hold 4 samples"},
        {adpcm({}, 5, 3), "no samples"},
    };
    for (const auto& [bytes, reason] : bad) {
        EXPECT_EQ(AudioClip::parseWav(bytes, error), nullptr) << reason;
        EXPECT_NE(error.find(reason), std::string::npos) << error;
    }
}

// A music loop stays compressed and is decoded as it is read: reading it through a cursor in any
// order, or without one, gives the samples a whole decode gives, and the mixer plays it (resampled,
// looping across its end) exactly as it plays those samples held as floats.
TEST(WavTest, ACompressedClipReadsAndMixesAsItsWholeDecode) {
    Bytes data;
    std::uint32_t noise = 12345;
    for (int block = 0; block < 12; ++block) {
        // Each block starts at its own level, from -10000 upwards, so a read that decodes the
        // wrong block shows up as a wrong value.
        const int start = (block * 2731) % 20000 - 10000;
        data.push_back(static_cast<std::uint8_t>(start & 0xff));
        data.push_back(static_cast<std::uint8_t>((start >> 8) & 0xff));
        // The step index stays below 60, within the 0 to 88 of the IMA step table.
        data.push_back(static_cast<std::uint8_t>(block * 7 % 60));
        data.push_back(0);
        for (int i = 0; i < 28; ++i) {
            // A fixed seed and unsigned arithmetic, which wraps by definition, give the same bytes
            // on each run.
            noise = noise * 1103515245u + 12345u;
            data.push_back(static_cast<std::uint8_t>(noise >> 16));
        }
    }
    data.resize(data.size() - 10);  // a partial last block
    std::string error;
    auto clip = AudioClip::parseWav(adpcm(data, 32, 57), error);
    ASSERT_NE(clip, nullptr) << error;
    ASSERT_TRUE(clip->compressed());
    const std::vector<float> whole = clip->decodedSamples();
    ASSERT_EQ(whole.size(), clip->frames());
    // Eleven whole blocks give 627 samples. The last has 22 bytes left, 4 of them header, and
    // gives 1 + 2 * 18 = 37, so 664 in all.
    EXPECT_EQ(whole.size(), 11u * 57u + 1u + 2u * (32u - 10u - 4u));

    // One cursor serves the whole loop, so whatever it keeps from one read must not spoil the
    // next, even when the read jumps back to an earlier block.
    AudioClip::Cursor cursor;
    std::uint32_t pick = 7;
    for (int n = 0; n < 3000; ++n) {
        pick = pick * 1664525u + 1013904223u;
        const std::size_t i = pick % whole.size();
        ASSERT_EQ(clip->sample(i, 0, cursor), whole[i]) << i;
        ASSERT_EQ(clip->sample(i, 1, cursor), whole[i]) << "the right channel of a mono clip is its left";
    }
    for (std::size_t i = 0; i < whole.size(); i += 13) ASSERT_EQ(clip->sample(i, 0), whole[i]) << i;

    auto floats = AudioClip::fromSamples(whole, 1, clip->sampleRate);
    Mixer compressedMix, floatMix;
    // Both mixers get the same voice, so the way the samples are held is the one difference
    // between them.
    for (auto [m, c] : {std::pair{&compressedMix, clip.get()}, std::pair{&floatMix, floats.get()}}) {
        VoiceStart v;
        v.id = 1;
        v.clip = c;
        v.volume = 0.8f;
        v.loop = true;
        v.offset = 0.01;
        m->start(v);
    }
    // Six buffers are 3000 frames at 48000 Hz, or about 1378 source samples. Starting near sample
    // 220 of 664, the voice crosses the end of the clip twice.
    for (int buffer = 0; buffer < 6; ++buffer) {
        std::vector<float> a(2 * 500, 0.0f), b(2 * 500, 0.0f);
        compressedMix.mix(a.data(), 500, 48000);
        floatMix.mix(b.data(), 500, 48000);
        // Exact equality is meant: the same samples must go through the same arithmetic.
        ASSERT_EQ(a, b) << "buffer " << buffer;
    }
}

TEST(WavTest, LengthIsFramesOverRate) {
    std::string error;
    // This comes to 22050 bytes. At four bytes a frame that is 5512.5 frames, and the odd half is
    // not counted.
    Bytes data(22050 * 2 * 2 / 4);  // a quarter second of 16-bit stereo silence
    auto clip = AudioClip::parseWav(wav({.channels = 2, .data = data}), error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_EQ(clip->frames(), 5512u);
    EXPECT_DOUBLE_EQ(clip->length(), 5512.0 / 22050.0);
}

TEST(WavTest, RejectsBadFilesWithAReason) {
    const Bytes good = pcm16({1, 2, 3, 4});
    struct Case {
        const char* name;
        Bytes bytes;
        const char* reason;
    };
    Bytes notRiff = wav({.data = good});
    std::memcpy(notRiff.data(), "RIFX", 4);
    Bytes notWave = wav({.data = good});
    std::memcpy(notWave.data() + 8, "AVI ", 4);
    Bytes hugeChunk = wav({.data = good});
    // Bytes 16 to 19 follow "RIFF", its size, "WAVE" and "fmt ", four bytes each. The size becomes
    // 0xFFFFFFFF, far past the end of the file.
    hugeChunk[16] = hugeChunk[17] = hugeChunk[18] = hugeChunk[19] = 0xff;  // the fmt chunk's size
    // Most rows spoil one thing in an otherwise good file, so that the intended check answers.
    // Where the frame size changes, the data is sized to match: 24 bytes are two whole frames of
    // six 16-bit channels.
    const Case cases[] = {
        {"empty", {}, "too short"},
        {"a text file", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, "no RIFF header"},
        {"big-endian", notRiff, "big-endian"},
        {"another RIFF form", notWave, "not WAVE"},
        {"no fmt chunk", wav({.data = good, .withFmt = false}), "no fmt chunk"},
        {"no data chunk", wav({.withData = false}), "no data chunk"},
        {"short fmt chunk", wav({.data = good, .fmtSize = 12}), "fmt chunk is too short"},
        {"compressed", wav({.format = 2, .data = good}), "unsupported sample format 2"},
        {"compressed inside extensible", wav({.format = 0x55, .data = good, .extensible = true}),
         "unsupported sample format 85"},
        {"six channels", wav({.channels = 6, .data = Bytes(24)}), "6 channels"},
        {"no channels", wav({.channels = 0, .data = good}), "0 channels"},
        {"zero rate", wav({.rate = 0, .data = good}), "sample rate 0"},
        {"absurd rate", wav({.rate = 4000000000u, .data = good}), "sample rate"},
        {"12-bit", wav({.bits = 12, .data = good}), "12-bit PCM"},
        {"64-bit float", wav({.format = 3, .bits = 64, .data = Bytes(16)}), "64-bit float"},
        {"wrong block size", wav({.blockAlignDelta = 2, .data = good}), "inconsistent block size"},
        {"truncated data", wav({.data = good, .dataSizeDelta = 1000}), "truncated"},
        {"chunk size beyond the file", hugeChunk, "truncated"},
        {"no samples", wav({.data = {}}), "no samples"},
        {"less than one frame", wav({.channels = 2, .data = {1, 2, 3}}), "no samples"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(AudioClip::parseWav(c.bytes, error), nullptr);
        // The reason is a fragment of the message, so the wording around it may change freely.
        EXPECT_NE(error.find(c.reason), std::string::npos) << "the error was: " << error;
    }
}

TEST(WavTest, EveryTruncationOrCorruptionIsAnErrorOrAClipNeverACrash) {
    Bytes data{};
    for (int i = 0; i < 64; ++i) put16(data, static_cast<std::uint32_t>(i * 512));
    const Bytes file = wav({.channels = 2, .data = data, .junkBeforeData = true});
    // Tries each prefix from no bytes to the whole file. A cut file may still give a clip, but a
    // refusal must come with a message.
    for (std::size_t n = 0; n <= file.size(); ++n) {
        std::string error;
        auto clip = AudioClip::parseWav(std::span(file.data(), n), error);
        if (!clip) {
            EXPECT_FALSE(error.empty()) << n;
        }
    }
    // Every header byte set to each of a few hostile values.
    for (std::size_t at = 0; at < 56; ++at)
        for (std::uint8_t v : {0x00, 0x01, 0x7f, 0x80, 0xff}) {
            // A fresh copy each time, so one byte is wrong at once. The 56 bytes are the RIFF
            // header (12), the fmt chunk (24), the padded LIST chunk (12) and the data chunk's tag
            // and size (8).
            Bytes bad = file;
            bad[at] = v;
            std::string error;
            auto clip = AudioClip::parseWav(bad, error);
            if (clip) {
                // A sample takes at least one byte in the PCM forms, so the 128 data bytes bound
                // the count whatever the header claims.
                EXPECT_LE(clip->decodedSamples().size(), data.size());
            } else {
                EXPECT_FALSE(error.empty());
            }
        }
}

// Gives each test a folder of its own, named after the run's seed and the test, and removes it
// afterwards, even when an assertion has ended the test early.
class WavFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("trisize_wav_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir / "sounds");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    void write(const char* name, const Bytes& bytes) {
        // Binary mode keeps bytes that look like line ends unchanged on Windows. The stream is a
        // temporary, so the file is closed before the next statement can load it.
        std::ofstream(dir / "sounds" / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::filesystem::path dir;
};

TEST_F(WavFileTest, ClipsLoadOnceThroughTheAssetCacheAndBadOnesSayWhy) {
    write("tick.wav", wav({.data = pcm16({100, 200})}));
    // Four bytes of samples are present but 54 are declared.
    write("broken.wav", wav({.data = pcm16({100, 200}), .dataSizeDelta = 50}));
    AssetCache assets(dir);
    std::string error;
    const AudioClip* tick = assets.load<AudioClip>("sounds/tick.wav", error);
    ASSERT_NE(tick, nullptr) << error;
    EXPECT_EQ(tick->path, "sounds/tick.wav");
    // The same pointer comes back, so the second load is answered from the cache and not by
    // reading the file again.
    EXPECT_EQ(assets.load<AudioClip>("sounds/tick.wav"), tick);

    EXPECT_EQ(assets.load<AudioClip>("sounds/broken.wav", error), nullptr);
    // The message must name the file as well as the parser's reason, since the parser is given
    // bytes without a path.
    EXPECT_NE(error.find("sounds/broken.wav"), std::string::npos) << error;
    EXPECT_NE(error.find("truncated"), std::string::npos) << error;
    EXPECT_EQ(assets.load<AudioClip>("sounds/missing.wav", error), nullptr);
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

}  // namespace
}  // namespace ts
