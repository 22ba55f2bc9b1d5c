/*
 * Drives a Mixer directly with short generated clips and compares the samples it writes with
 * values worked out by hand. A test builds a VoiceStart with voice(), starts it and pulls buffers
 * through mixFrames, so sound moves on by the number of frames asked for and not by a clock.
 * Output is interleaved stereo, which left() reduces to one channel. One test mixes on a second
 * thread while voices come and go, and the last one hangs the mixer behind the game's audio system
 * and compares it with the recorded plays.
 */
#include "engine/audio/mixer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "audio_test_support.h"

namespace ts {
namespace {

using testing::levelClip;

// The start holds the address of the clip, so the tests declare the clip before the mixer and it
// outlives the voices. The offset is in seconds: 0.01 at 100 samples per second begins on sample
// 1.
VoiceStart voice(VoiceId id, const AudioClip& clip, float volume = 1.0f, bool loop = false, double offset = 0.0) {
    VoiceStart v;
    v.id = id;
    v.clip = &clip;
    v.volume = volume;
    v.loop = loop;
    v.offset = offset;
    return v;
}

// Left channel of each output frame.
std::vector<float> left(const std::vector<float>& stereo) {
    std::vector<float> l;
    for (std::size_t i = 0; i < stereo.size(); i += 2) l.push_back(stereo[i]);
    return l;
}

// A size mismatch leaves this helper before the loop can index past the shorter vector, but the
// calling test carries on.
void expectNear(const std::vector<float>& got, const std::vector<float>& expected) {
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], 1e-6f) << "at " << i;
}

std::vector<float> mixFrames(Mixer& m, int frames, int rate) {
    // The buffer starts at 7, a value no clipped mix can reach, so a sample that mix leaves
    // unwritten can't pass for silence.
    std::vector<float> out(2 * static_cast<std::size_t>(frames), 7.0f);
    m.mix(out.data(), frames, rate);
    return out;
}

TEST(MixerTest, VolumeScalesAndMonoFeedsBothChannels) {
    auto clip = levelClip(4, 100, 0.1f, 0.1f);  // 0.1 0.2 0.3 0.4
    Mixer m;
    m.start(voice(1, *clip, 0.5f));
    expectNear(mixFrames(m, 6, 100), {0.05f, 0.05f, 0.1f, 0.1f, 0.15f, 0.15f, 0.2f, 0.2f, 0.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_EQ(m.activeVoices(), 0);  // a clip that has ended leaves
}

TEST(MixerTest, LoopingWrapsAroundAcrossBuffers) {
    auto clip = levelClip(3, 100, 0.1f, 0.1f);  // 0.1 0.2 0.3
    Mixer m;
    m.start(voice(1, *clip, 1.0f, true, 0.01));  // starts on the second sample
    std::vector<float> heard = left(mixFrames(m, 4, 100));
    const auto more = left(mixFrames(m, 3, 100));
    heard.insert(heard.end(), more.begin(), more.end());
    expectNear(heard, {0.2f, 0.3f, 0.1f, 0.2f, 0.3f, 0.1f, 0.2f});
    EXPECT_TRUE(m.isPlaying(1));

    // Seven frames from sample 1 of a three-sample clip leave the voice at (1 + 7) % 3 = 2, its
    // last sample. One more 0.3 is therefore heard before silence.
    m.update(1, 1.0f, false);  // no longer looping: the pass under way is the last
    expectNear(left(mixFrames(m, 4, 100)), {0.3f, 0.0f, 0.0f, 0.0f});
    EXPECT_FALSE(m.isPlaying(1));
}

TEST(MixerTest, ManyVoicesAreSummedAndClipped) {
    auto loud = levelClip(16, 100, 0.4f);
    auto quiet = levelClip(16, 100, -0.3f);
    Mixer m;
    for (VoiceId id = 1; id <= 3; ++id) m.start(voice(id, *loud));  // 1.2: clipped
    auto out = mixFrames(m, 2, 100);
    EXPECT_EQ(out[0], 1.0f);
    m.stopAll();
    for (VoiceId id = 1; id <= 5; ++id) m.start(voice(id, *quiet));  // -1.5
    m.start(voice(9, *loud, 0.5f));                                   // +0.2: -1.3, clipped
    out = mixFrames(m, 2, 100);
    EXPECT_EQ(out[0], -1.0f);
    // Two quiet voices go, so the sum is 3 * -0.3 + 0.2 = -0.7. The clips are 16 samples long
    // because the same voices must last through four buffers of two frames.
    m.stop(1);
    m.stop(2);
    out = mixFrames(m, 2, 100);
    EXPECT_NEAR(out[0], -0.7f, 1e-6f);  // three quiet ones and the half-loud one

    m.setMasterVolume(0.5f);
    out = mixFrames(m, 2, 100);
    EXPECT_NEAR(out[1], -0.35f, 1e-6f);

    std::vector<std::int16_t> pcm(4, 99);
    // The gain may exceed 1: -0.7 * 4 = -2.8 is clipped to -1 and becomes -32767, so the integer
    // scale is the same on both sides of zero.
    m.setMasterVolume(4.0f);
    m.mixInt16(pcm.data(), 2, 100);
    EXPECT_EQ(pcm, (std::vector<std::int16_t>(4, -32767)));
}

TEST(MixerTest, ClipsAtAnotherRateAreResampled) {
    // Each output frame moves half a source sample, so values between samples are interpolated.
    // After 0.8 the next value is 0.4, halfway from the last sample to silence.
    auto clip = levelClip(3, 50, 0.0f, 0.4f);  // 0.0 0.4 0.8 at half the output rate
    Mixer m;
    m.start(voice(1, *clip));
    expectNear(left(mixFrames(m, 7, 100)), {0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 0.4f, 0.0f});

    // Stereo clips keep their channels apart.
    auto stereo = AudioClip::fromSamples({0.5f, -0.5f, 0.25f, -0.25f}, 2, 100);
    m.start(voice(2, *stereo));
    EXPECT_EQ(mixFrames(m, 2, 100), (std::vector<float>{0.5f, -0.5f, 0.25f, -0.25f}));
}

TEST(MixerTest, PausedMixerIsSilentAndResumesWhereItWas) {
    auto clip = levelClip(4, 100, 0.1f, 0.1f);
    Mixer m;
    m.start(voice(1, *clip));
    mixFrames(m, 1, 100);
    m.setPaused(true);
    EXPECT_EQ(mixFrames(m, 2, 100), std::vector<float>(4, 0.0f));
    m.setPaused(false);
    expectNear(left(mixFrames(m, 2, 100)), {0.2f, 0.3f});
}

TEST(MixerTest, OldestVoiceGivesWayWhenAllAreTaken) {
    auto clip = levelClip(8, 100, 0.1f);
    Mixer m(2);
    m.start(voice(1, *clip));
    m.start(voice(2, *clip));
    m.start(voice(3, *clip));
    EXPECT_FALSE(m.isPlaying(1));
    EXPECT_TRUE(m.isPlaying(2));
    EXPECT_TRUE(m.isPlaying(3));
}

TEST(MixerTest, GameThreadAndDeviceThreadMayRunAtOnce) {
    auto clip = levelClip(64, 22050, 0.01f);
    auto m = std::make_shared<Mixer>();
    std::atomic<bool> done{false};
    std::thread device([&] {
        std::vector<float> out(2 * 256);
        // A device asks for the next buffer when the last one has played; a loop with no pause at all
        // would only measure how unfair a mutex may be to the other thread.
        while (!done) {
            m->mix(out.data(), 256, 22050);
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
    });
    for (VoiceId id = 1; id <= 5000; ++id) {
        // The clip is shorter than one device buffer, so a voice that doesn't loop may be gone
        // before update or stop names it, and those calls must cope with an unknown id. Id 5 stops
        // the looping voice 3; id 7 ends the looping of voice 6.
        m->start(voice(id, *clip, 0.5f, id % 3 == 0));
        if (id % 7 == 0) m->update(id - 1, 0.2f, false);
        if (id % 5 == 0) m->stop(id - 2);
    }
    // Looping voices never end by themselves, so they are stopped before the final count. The flag
    // must be set before join, or the device loop would run on.
    m->stopAll();
    done = true;
    device.join();
    EXPECT_EQ(m->activeVoices(), 0);
}

TEST(MixerTest, MixerPlaysWhatTheRecordingSaysTheGamePlayed) {
    testing::AudioFixture f;
    const AudioClip* hum = f.addClip("sounds/hum.wav", levelClip(16, 64, 0.2f));
    const AudioClip* tick = f.addClip("sounds/tick.wav", levelClip(2, 64, 0.3f));
    auto mixer = std::make_shared<Mixer>();
    f.audio.addBackend(mixer);

    AudioSource& music = f.makeSource("Music", hum);
    music.loop = true;
    music.volume = 0.5f;
    music.play();
    AudioSource& button = f.makeSource("Button");
    button.playOneShot(tick, 0.5f);
    button.playOneShot(tick);

    const auto& plays = f.audio.plays();
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_EQ(mixer->activeVoices(), 3);
    // What the device hears is the sum of what was recorded: clip level times recorded volume.
    float expected = 0.0f;
    // The sum is 0.2 * 0.5 + 0.3 * 0.5 + 0.3 * 1 = 0.55. Mixing at the clips' own rate of 64 keeps
    // resampling out of the comparison.
    for (const PlayRecord& p : plays) expected += (p.clip == "sounds/hum.wav" ? 0.2f : 0.3f) * p.volume;
    std::vector<float> out(2 * 4);
    mixer->mix(out.data(), 4, 64);
    EXPECT_FLOAT_EQ(out[0], expected);
    EXPECT_FLOAT_EQ(out[4], 0.1f);  // the ticks are two samples long; the music goes on
    EXPECT_EQ(mixer->activeVoices(), 1);
}

}  // namespace
}  // namespace ts
