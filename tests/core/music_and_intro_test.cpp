// The music player (random tracks one after the other, silent without tracks or with music off,
// the next-track button), the ambience on the manager's source, the intro caption, the title
// sequence, the language choice of the start-up screen and the options' language buttons.
#include "blocks/block_table.h"
#include "core/language_options.h"
#include "core/music_and_intro.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/button.h"

namespace ts::test {

namespace {

// Fixture for the music tests. The player, its source and the clips are borrowed from the table's
// objects, so the raw pointers are good only as long as t is.
struct Jukebox {
    BlockTable t;
    MusicPlayer* player = nullptr;
    AudioSource* source = nullptr;
    std::vector<const AudioClip*> tracks;

    // Fills tracks and the player's own list with the same clips in the same order, so a test can
    // recognise a chosen track by comparing pointers. With a count of 0 the loop does not run and
    // both lists stay empty.
    explicit Jukebox(int trackCount) {
        GameObject& m = t.object("MusicPlayer");
        m.setTag("MusicPlayer");
        source = &m.addComponent<AudioSource>();
        player = &m.addComponent<MusicPlayer>();
        for (int i = 0; i < trackCount; ++i) {
            tracks.push_back(t.clip("sounds/track" + std::to_string(i) + ".wav"));  // 0.1 s each
            player->musicTracks.push_back(tracks.back());
        }
    }
    // Sums the plays of the jukebox's own clips since the mark, so another sound on the table does
    // not disturb the count. Without tracks it is 0 whatever was played.
    int trackPlaysSince(unsigned long mark) {
        int n = 0;
        for (const AudioClip* c : tracks) n += t.playsOf(mark, c);
        return n;
    }
    // Sets both the manager's setting and its flag. The setting is inverted: 1 goes with music
    // off, 0 with music on.
    void musicOff() {
        t.manager->Set_Music(1);
        t.manager->musicOff = true;
    }
};

TEST(MusicPlayer, KeepsRandomTracksPlayingOneAfterTheOther) {
    Jukebox j(3);
    const auto mark = j.t.mark();
    // Two frames at 60 a second are 0.03 s, shorter than a track, so a second one cannot have
    // followed yet and the count must be exactly 1.
    j.t.frames(2);
    EXPECT_EQ(j.trackPlaysSince(mark), 1);
    EXPECT_TRUE(j.source->isPlaying());
    // 60 frames are one second, room for about ten tracks of six frames each. The bound of 5
    // leaves slack for frames lost between the end of one track and the start of the next.
    j.t.frames(60);  // a track lasts 0.1 s: several have followed
    EXPECT_GE(j.trackPlaysSince(mark), 5);
    // Every track comes up, uniformly enough to see all three in a few hundred picks.
    int seen[3] = {};
    // Each pick adds 1 to the track whose pointer matches and 0 to the others, so a null or
    // unknown clip would be counted nowhere.
    for (int i = 0; i < 300; ++i)
        for (int k = 0; k < 3; ++k) seen[k] += j.player->GetRandomTrack() == j.tracks[static_cast<std::size_t>(k)];
    // An even choice gives about 100 of 300 picks per track with a standard deviation near 8, so a
    // bound of 60 lies almost five deviations below and chance hardly ever fails it.
    for (int k = 0; k < 3; ++k) EXPECT_GT(seen[k], 60) << "track " << k;
}

TEST(MusicPlayer, AnEmptyTrackListStaysSilent) {
    Jukebox j(0);
    const auto mark = j.t.mark();
    j.t.frames(30);
    // With nothing to choose from, the button's call must still return normally and leave the
    // source without a clip.
    j.player->NextTrack();
    j.t.frames(2);
    // Looks at plays of any clip, because trackPlaysSince would be 0 here even if something
    // sounded.
    EXPECT_TRUE(j.t.audio().playsSince(mark).empty());
    EXPECT_FALSE(j.source->clip);
    EXPECT_EQ(j.player->GetRandomTrack(), nullptr);
}

TEST(MusicPlayer, WithMusicOffNothingIsChosenAndNextTrackOnlyChangesTheClip) {
    Jukebox j(2);
    j.musicOff();
    const auto mark = j.t.mark();
    j.t.frames(30);
    EXPECT_FALSE(j.source->clip);  // nothing chosen while music is off
    j.player->NextTrack();         // the next-track button of the in-game menu
    j.t.frames(2);
    // The choice is random, so either track is right. That a clip is set while the play count
    // stays 0 shows that choosing and starting are separate.
    EXPECT_TRUE(j.source->clip == j.tracks[0] || j.source->clip == j.tracks[1]);
    EXPECT_EQ(j.trackPlaysSince(mark), 0);
    EXPECT_FALSE(j.source->isPlaying());
    // Music on again: the button switches it on and the next step starts a track.
    j.t.manager->Set_Music(0);
    // Undoes both halves of musicOff(). The mark dates from before the silent stretch, so the
    // single play counted below is the one that follows this switch.
    j.t.manager->musicOff = false;
    j.t.frames(2);
    EXPECT_EQ(j.trackPlaysSince(mark), 1);
}

TEST(MusicPlayer, TheNextTrackButtonOfTheCanvasReachesIt) {
    Jukebox j(2);
    j.t.controller->musicPlayer = j.player->gameObject().ref();
    j.t.frames(2);
    // Taken after the player has had two frames to start a track by itself, so that play is not
    // mistaken for the button's.
    const auto mark = j.t.mark();
    j.t.controller->ButtonNextTrack();
    // No frame runs between the button and this check, so the track has to start within the call
    // itself.
    EXPECT_EQ(j.trackPlaysSince(mark), 1);  // a new track starts at once, music being on
}

TEST(Ambience, PutsTheWorldsClipOnTheManagersSource) {
    BlockTable t;
    const AudioClip* wind = t.clip("sounds/wind.wav");
    auto& a = t.object("Ambience").addComponent<Ambience>();
    a.clip = wind;
    const auto mark = t.mark();
    t.frames(1);
    AudioSource* background = t.manager->gameObject().getComponent<AudioSource>();
    EXPECT_TRUE(background->clip == wind);
    EXPECT_TRUE(background->isPlaying());
    EXPECT_EQ(t.playsOf(mark, wind), 1);
    // The test never sets this reference; the component has to find the manager by itself.
    EXPECT_EQ(a.manager.get(), t.manager);
}

// Puts the caption and its two marker objects under one canvas, so their local heights compare
// directly: 200 is shown, -900 is hidden, and the caption begins at the hidden height.
struct Caption {
    BlockTable t;
    IntroText* intro = nullptr;
    GameObject* caption = nullptr;

    Caption() {
        GameObject& canvas = t.controller->gameObject();
        GameObject& up = t.object("Shown", &canvas);
        up.transform().setLocalPosition({0, 200, 0});
        GameObject& down = t.object("Hidden", &canvas);
        down.transform().setLocalPosition({0, -900, 0});
        caption = &t.object("IntroCaption", &canvas);
        caption->transform().setLocalPosition({0, -900, 0});
        intro = &caption->addComponent<IntroText>();
        intro->canvas = canvas.ref();
        intro->movePos_Up = up.ref();
        intro->movePos_Down = down.ref();
    }
    float y() const { return caption->transform().localPosition().y; }
};

TEST(IntroText, ACaptionThatNeverStartsStaysPut) {
    Caption c;
    // Five seconds, twice the 2.5 s that a started caption needs for its whole run, so one that
    // started by itself would have moved or switched off by now.
    c.t.frames(300);
    EXPECT_TRUE(c.caption->activeSelf());
    EXPECT_FLOAT_EQ(c.y(), -900.0f);
    EXPECT_FALSE(c.intro->activated);
}

TEST(IntroText, SlidesUpShowsTwoSecondsSlidesAwayAndSwitchesOff) {
    Caption c;
    c.t.frames(10);
    // The times noted below count from this call, at 60 frames a second. The ten frames before it
    // leave the caption where it was.
    c.t.controller->SetIntroStart();
    c.t.frames(40);  // 0.67 s: up
    EXPECT_NEAR(c.y(), 200.0f, 0.5f);
    c.t.frames(60);  // 1.67 s: still shown
    EXPECT_NEAR(c.y(), 200.0f, 0.5f);
    // 40 + 60 + 27 = 127 frames, just after the two seconds are over: the caption must have left
    // 200 clearly but still be active, since it switches off only at the end of the slide.
    c.t.frames(27);  // 2.12 s: sliding down
    EXPECT_LT(c.y(), 150.0f);
    EXPECT_TRUE(c.caption->activeSelf());
    c.t.frames(30);  // past 2.5 s: gone
    EXPECT_FALSE(c.caption->activeSelf());
}

TEST(TrailerIntro, FunctionKeysStepTheTitleSequence) {
    BlockTable t;
    const AudioClip* pop = t.clip("sounds/pop.wav");
    GameObject& title = t.object("Title");
    title.transform().setLocalScale(glm::vec3(0.0f));
    GameObject& words = t.object("Words");
    words.transform().setLocalScale(glm::vec3(0.0f));
    // The three words are children of one object and begin inactive, so they share its scale and a
    // key only has to choose which is shown.
    GameObject* puzzle = &t.object("Puzzle", &words, false);
    GameObject* explore = &t.object("Explore", &words, false);
    GameObject* resize = &t.object("Resize", &words, false);
    GameObject& host = t.object("Trailer");
    host.addComponent<AudioSource>();
    auto& trailer = host.addComponent<TrailerIntro>();
    trailer.sizeable = title.ref();
    trailer.otherText = words.ref();
    trailer.puzzle = puzzle->ref();
    trailer.explore = explore->ref();
    trailer.resize = resize->ref();
    trailer.clip = pop;
    t.frames(1);
    // Holds the key down for one frame, then gives the scaling a third of a second to settle
    // before the checks.
    auto press = [&](Key k) {
        t.game->input().feedKey(k, true);
        t.frames(1);
        t.game->input().feedKey(k, false);
        t.frames(20);
    };
    // The state expected after a key. The rows run in order on the same objects, so each includes
    // what earlier keys left: the title stays at 1 while the words grow from 0 to 3.
    struct Step {
        Key key;
        float titleScale, wordsScale;
        bool puzzle, explore, resize;
    };
    const Step steps[] = {
        {Key::F1, 1, 0, false, false, false},
        {Key::F2, 1, 1, true, false, false},
        {Key::F3, 1, 2, false, true, false},
        {Key::F4, 1, 3, false, false, true},
    };
    for (const Step& s : steps) {
        // A fresh mark for each key, so exactly one pop is asked of every step and not a growing
        // total.
        const auto mark = t.mark();
        press(s.key);
        const std::string what = keyName(s.key);
        EXPECT_EQ(t.playsOf(mark, pop), 1) << what;
        EXPECT_NEAR(title.transform().localScale().x, s.titleScale, 1e-3f) << what;
        EXPECT_NEAR(words.transform().localScale().x, s.wordsScale, 1e-3f) << what;
        EXPECT_EQ(puzzle->activeSelf(), s.puzzle) << what;
        EXPECT_EQ(explore->activeSelf(), s.explore) << what;
        EXPECT_EQ(resize->activeSelf(), s.resize) << what;
    }
}

TEST(LanguageSelect, KeepsTheChineseChoiceOnScreenAndLeavesTheOthers) {
    BlockTable t;
    GameObject& zh = t.object("Chinese", nullptr, false);
    GameObject& ja = t.object("Japanese", nullptr, false);
    auto& l = t.object("Languages").addComponent<LanguageSelect>();
    l.chinese = zh.ref();
    l.japanese = ja.ref();
    t.frames(1);
    // Both objects began inactive, so the Chinese one was switched on by the component, while the
    // Japanese one was left alone.
    EXPECT_TRUE(zh.activeSelf());
    EXPECT_FALSE(ja.activeSelf());
    EXPECT_EQ(l.manager.get(), t.manager);
}

TEST(SetLanguageInOptions, OnlyTheCurrentLanguagesButtonIsNotClickable) {
    BlockTable t;
    t.manager->language = 7;
    std::vector<Button*> buttons;
    // Languages count from 1 and the vector from 0, so language n has its button at n - 1.
    for (int n = 1; n <= 7; ++n) {
        GameObject& b = t.object("Language" + std::to_string(n));
        buttons.push_back(&b.addComponent<Button>());
        b.addComponent<SetLanguageInOptions>().thisLanguage = n;
    }
    t.frames(1);
    for (int n = 1; n <= 7; ++n)
        EXPECT_EQ(buttons[static_cast<std::size_t>(n - 1)]->clickable, n != 7) << "language " << n;
    // Choosing another stores it and starts the way back to the menu.
    buttons[0]->gameObject().getComponent<SetLanguageInOptions>()->SetOptionsLanguage(1);
    EXPECT_EQ(t.manager->language, 1);
    EXPECT_EQ(t.game->prefs().getInt("LanguageSelected"), 1);
}

}  // namespace
}  // namespace ts::test
