#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include "audio_test_support.h"
#include "engine/audio/mixer.h"
#include "engine/core/registry.h"
#include "engine/prefs/player_settings.h"
#include "engine/prefs/prefs_store.h"
#include "engine/core/world.h"

namespace ts {
namespace {

class AudioSourceTest : public ::testing::Test, public testing::AudioFixture {
protected:
    // Half a second at 64 frames per second: 32 game frames long.
    const AudioClip* halfSecond = addClip("sounds/half.wav", testing::levelClip(32, 64, 0.5f));
    const AudioClip* pop = addClip("sounds/pop.wav", testing::levelClip(8, 64, 0.25f));
};

TEST_F(AudioSourceTest, IsPlayingEndsExactlyOneClipLengthOfGameTimeAfterPlay) {
    AudioSource& source = makeSource("Speaker", halfSecond);
    frames(5);
    EXPECT_FALSE(source.isPlaying());
    source.play();
    EXPECT_TRUE(source.isPlaying());
    frames(31);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_DOUBLE_EQ(source.time(), 31.0 / 64.0);
    frames(1);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(audio.activeVoices(), 0);

    // Looping keeps it playing; stop ends it at once.
    source.loop = true;
    source.play();
    frames(100);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_DOUBLE_EQ(source.time(), 100.0 / 64.0 - 3 * 0.5);
    source.stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.time(), 0.0);
}

TEST_F(AudioSourceTest, PlayingAgainRestartsAndSetTimeMovesThePlay) {
    AudioSource& source = makeSource("Speaker", halfSecond);
    source.play();
    frames(20);
    source.play();
    frames(31);
    EXPECT_TRUE(source.isPlaying());  // 51 frames after the first play, 31 after the second
    frames(1);
    EXPECT_FALSE(source.isPlaying());

    source.setTime(0.25);  // while stopped: where the next play starts
    source.play();
    frames(15);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_DOUBLE_EQ(source.time(), 0.25 + 15.0 / 64.0);
    source.setTime(0.0);  // while playing: back to the start, not a new play
    frames(31);
    EXPECT_TRUE(source.isPlaying());
    frames(1);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(audio.plays().size(), 3u);
}

TEST_F(AudioSourceTest, OneShotPlaysOverTheClipWithoutChangingIt) {
    AudioSource& source = makeSource("Speaker", halfSecond);
    source.volume = 0.5f;
    source.playOneShot(pop, 0.8f);
    EXPECT_EQ(source.clip.get(), halfSecond);
    EXPECT_FALSE(source.isPlaying());  // one-shots are not the source's clip
    EXPECT_EQ(audio.activeVoices(), 1);
    source.play();
    source.playOneShot(pop);
    EXPECT_EQ(audio.activeVoices(), 3);
    frames(8);
    EXPECT_EQ(audio.activeVoices(), 1);  // the pops are over, the clip plays on
    EXPECT_TRUE(source.isPlaying());

    const auto& plays = audio.plays();
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_EQ(plays[0], (PlayRecord{0, "Speaker", "sounds/pop.wav", 0.4f, 0.8f, 0.0, true, false}));
    EXPECT_EQ(plays[1], (PlayRecord{1, "Speaker", "sounds/half.wav", 0.5f, 1.0f, 0.0, false, false}));
    EXPECT_EQ(plays[2], (PlayRecord{2, "Speaker", "sounds/pop.wav", 0.5f, 1.0f, 0.0, true, false}));
}

TEST_F(AudioSourceTest, RecordingAnswersWhatWasPlayedSinceASerial) {
    Transform& room = game.world().createObject("Room").transform();
    AudioSource& source = makeSource("Door", halfSecond);
    source.transform().setParent(&room);
    source.play();
    frames(10);
    const auto serial = audio.nextPlaySerial();
    EXPECT_FALSE(audio.playedSince(serial, "sounds/half.wav"));
    source.playOneShot(pop, 0.3f);
    EXPECT_TRUE(audio.playedSince(serial, "sounds/pop.wav"));
    EXPECT_FALSE(audio.playedSince(serial, "sounds/half.wav"));
    const auto since = audio.playsSince(serial);
    ASSERT_EQ(since.size(), 1u);
    EXPECT_EQ(since[0].source, "Room/Door");
    EXPECT_DOUBLE_EQ(since[0].time, 10.0 / 64.0);
    EXPECT_TRUE(since[0].oneShot);
}

TEST_F(AudioSourceTest, DisabledSourcesAreSilentAndPlayOnAwakePlaysWhenShown) {
    AudioSource& source = makeSource("Speaker", halfSecond);
    source.loop = true;
    source.play();
    source.gameObject().setActive(false);
    EXPECT_FALSE(source.isPlaying());
    source.play();
    source.playOneShot(pop);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(audio.plays().size(), 1u);

    source.playOnAwake = true;
    source.gameObject().setActive(true);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(audio.plays().size(), 2u);

    AudioSource& empty = makeSource("Empty");
    empty.play();
    empty.playOneShot(nullptr);
    EXPECT_FALSE(empty.isPlaying());
    EXPECT_EQ(audio.plays().size(), 2u);
}

TEST_F(AudioSourceTest, SettingsAndOperationsAreRegistered) {
    const TypeInfo& type = typeOf<AudioSource>();
    for (const char* name : {"clip", "volume", "loop", "playOnAwake"}) EXPECT_NE(type.field(name), nullptr) << name;
    AudioSource& source = makeSource("Speaker", halfSecond);
    ASSERT_NE(type.operation("Play"), nullptr);
    ASSERT_NE(type.operation("Stop"), nullptr);
    type.operation("Play")->call(source, OpArg{});
    EXPECT_TRUE(source.isPlaying());
    type.operation("Stop")->call(source, OpArg{});
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(type.field("clip")->write(source), "sounds/half.wav");
}

TEST_F(AudioSourceTest, BackendsFollowVolumeLoopStopAndDestruction) {
    auto mixer = std::make_shared<Mixer>();
    AudioSource& music = makeSource("Music", halfSecond);
    music.loop = true;
    music.play();  // already playing when the mixer arrives
    audio.addBackend(mixer);
    EXPECT_EQ(mixer->activeVoices(), 1);
    EXPECT_EQ(audio.plays().size(), 1u);  // joining the mixer is not a new play

    AudioSource& sfx = makeSource("Sfx", halfSecond);
    sfx.play();
    sfx.playOneShot(pop);
    EXPECT_EQ(mixer->activeVoices(), 3);

    std::vector<float> out(2 * 4);
    music.volume = 0.5f;
    frames(1);  // the new volume reaches the mixer at the end of the frame
    sfx.stop();  // its clip and its one-shot
    EXPECT_EQ(mixer->activeVoices(), 1);
    mixer->mix(out.data(), 4, 64);
    EXPECT_FLOAT_EQ(out[0], 0.25f);  // level 0.5 at volume 0.5

    game.world().destroy(music.gameObject());
    frames(1);
    EXPECT_EQ(mixer->activeVoices(), 0);
    EXPECT_EQ(audio.activeVoices(), 0);
}

// The player's volumes: the master scales everything, the music level a music source's own clip,
// the effects level everything else (a music source's one-shots too); a change on the options
// screen reaches what already plays.
TEST_F(AudioSourceTest, ThePlayersVolumesScaleMusicAndEffectsApart) {
    PlayerSettings s;
    s.masterVolume = 50;
    s.musicVolume = 40;
    s.effectsVolume = 80;
    storePlayerSettings(game.prefs(), s);
    frames(1);
    auto mixer = std::make_shared<Mixer>();
    audio.addBackend(mixer);
    AudioSource& music = makeSource("Music", halfSecond);
    music.music = true;
    music.loop = true;
    AudioSource& sfx = makeSource("Sfx", halfSecond);
    AudioSource& jingle = makeSource("Jingle");
    jingle.music = true;
    const auto mark = audio.nextPlaySerial();
    music.play();
    jingle.playOneShot(pop, 0.5f);
    sfx.play();
    const auto plays = audio.playsSince(mark);
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_FLOAT_EQ(plays[0].volume, 0.5f * 0.4f);         // the music
    EXPECT_FLOAT_EQ(plays[1].volume, 0.5f * 0.5f * 0.8f);  // a one-shot on a music source
    EXPECT_FLOAT_EQ(plays[2].volume, 0.5f * 0.8f);         // an effect

    sfx.stop();
    jingle.stop();
    std::vector<float> out(2 * 4);
    s.musicVolume = 0;
    storePlayerSettings(game.prefs(), s);
    frames(1);
    EXPECT_TRUE(music.isPlaying());  // silent, not stopped
    mixer->mix(out.data(), 4, 64);
    EXPECT_FLOAT_EQ(out[0], 0.0f);
    s.musicVolume = 100;
    s.masterVolume = 100;
    storePlayerSettings(game.prefs(), s);
    frames(1);
    mixer->mix(out.data(), 4, 64);
    EXPECT_FLOAT_EQ(out[0], 0.5f);  // level 0.5 at full volume
}

TEST_F(AudioSourceTest, PauseReachesEveryBackendAndGameTimeStillDecides) {
    auto mixer = std::make_shared<Mixer>();
    audio.addBackend(mixer);
    AudioSource& source = makeSource("Speaker", halfSecond);
    source.play();
    audio.setPaused(true);
    EXPECT_TRUE(audio.recording().paused());
    std::vector<float> out(2 * 8, 1.0f);
    mixer->mix(out.data(), 8, 64);
    EXPECT_EQ(out, std::vector<float>(16, 0.0f));
    frames(32);
    EXPECT_FALSE(source.isPlaying());  // the game's clock, not the device, says when a sound is over
    audio.setPaused(false);
    EXPECT_FALSE(audio.recording().paused());
}

}  // namespace
}  // namespace ts
