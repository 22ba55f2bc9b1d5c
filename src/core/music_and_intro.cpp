/*
 * Keeps background sound going and drives the small opening pieces of a scene. The music player
 * draws a random track whenever its source has stopped, and the game manager's switches decide
 * whether it sounds; the ambience goes on the manager's own source instead. The other components
 * work alone: a caption slid in and out by a countdown once SaveGame lets it start, a title
 * sequence stepped by keys, and a language choice kept visible. The music player finds the manager
 * in Start, and until that has succeeded its fixed step does nothing.
 */
#include "core/music_and_intro.h"

#include "core/component_phrases.h"
#include "core/game_manager_world.h"
#include "core/save_game.h"
#include "engine/core/game.h"
#include "engine/tween/tween_system.h"

namespace ts {

using namespace phrases;

namespace {

constexpr float kClipVolume = 0.7f;

}  // namespace

// ---- music ----

void MusicPlayer::describe(TypeBuilder<MusicPlayer>& t) {
    t.field("startMusic", &MusicPlayer::startMusic, "kept for the level data; the player starts with a random track")
        .field("musicTracks", &MusicPlayer::musicTracks, "the tracks, played in random order on its own audio source")
        .state("manager", &MusicPlayer::manager, "the game manager (music switch)")
        .state("managerObject", &MusicPlayer::managerObject, "the object tagged \"GameManager\"");
    t.op("NextTrack", &MusicPlayer::NextTrack);
}
TS_COMPONENT(MusicPlayer)

void MusicPlayer::Start() {
    lookUpManager(world(), managerObject, manager);
    // Its tracks follow the player's music volume.
    if (auto* s = getComponent<AudioSource>()) s->music = true;
}

// Without a manager the music counts as off, so NextTrack then changes the clip but leaves it
// silent.
bool MusicPlayer::musicIsOn() const {
    GameManagerWorld* m = manager.get();
    return m && m->Music();
}

const AudioClip* MusicPlayer::GetRandomTrack() {
    // An empty list ends here, before an index is drawn from an empty range. Both callers take the
    // null as no track and leave the source as it was.
    if (musicTracks.empty()) return nullptr;
    return musicTracks[static_cast<std::size_t>(game().random().range(0, static_cast<int>(musicTracks.size())))].get();
}

void MusicPlayer::NextTrack() {
    AudioSource* s = ownSource();
    const AudioClip* track = GetRandomTrack();
    if (!s || !track) return;
    s->clip = Asset<AudioClip>(track);
    if (musicIsOn()) s->play();
}

void MusicPlayer::FixedUpdate() {
    AudioSource* s = ownSource();
    GameManagerWorld* m = manager.get();
    // A track that is still playing is left to finish, so the next one is drawn on the first step
    // after it ends. When SaveGame::ButtonMuteMusic stops the source, musicOff keeps this step
    // from starting it again; once the flag is cleared and Music() is true, the next step brings
    // the music back.
    if (!s || !m || s->isPlaying() || m->musicOff) return;
    const AudioClip* track = GetRandomTrack();
    if (!track) return;
    s->clip = Asset<AudioClip>(track);
    if (m->Music()) s->play();
}

void Ambience::describe(TypeBuilder<Ambience>& t) {
    t.field("clip", &Ambience::clip, "the world's ambience, put on the game manager's background source")
        .state("source", &Ambience::source, "the game manager's background source")
        .state("managerObject", &Ambience::managerObject, "the object named \"GameManager\"")
        .state("manager", &Ambience::manager, "the game manager");
}
TS_COMPONENT(Ambience)

void Ambience::Start() {
    // The lookup here goes by object name. An object without a GameManagerWorld still gets the
    // ambience, because only its audio source is needed for that; an object without a source just
    // has its references kept.
    GameObject* m = world().find("GameManager");
    if (!m) return;
    managerObject = m->ref();
    if (auto* gm = m->getComponent<GameManagerWorld>()) manager = gm->refAs<GameManagerWorld>();
    AudioSource* s = m->getComponent<AudioSource>();
    if (!s) return;
    source = s->refAs<AudioSource>();
    s->music = true;  // the ambience follows the music volume; the manager's one-shots stay effects
    s->clip = clip;
    s->play();
}

// ---- the intro caption ----

void IntroText::describe(TypeBuilder<IntroText>& t) {
    t.field("canvas", &IntroText::canvas, "the canvas whose SaveGame says when the intro may show")
        .field("movePos_Up", &IntroText::movePos_Up, "a marker at the shown height")
        .field("movePos_Down", &IntroText::movePos_Down, "a marker at the hidden height")
        .state("timer", &IntroText::timer, "seconds left to show (2.5 at the start)")
        .state("activated", &IntroText::activated, "the caption has started");
}
TS_COMPONENT(IntroText)

void IntroText::FixedUpdate() {
    GameObject* c = canvas.get();
    SaveGame* controller = c ? c->getComponent<SaveGame>() : nullptr;
    TweenSystem& tweens = tweensOf(game());
    // The activated flag makes this run once, although SaveGame goes on reporting that the intro
    // may show.
    if (controller && controller->GetIntroTextStart() && !activated) {
        if (GameObject* up = movePos_Up.get())
            tweens.moveLocalY(transform(), up->transform().position().y, 0.5f).ease(Ease::OutBack);
        timer = 2.5f;
        activated = true;
    }
    // Counting from 2.5, the slide down begins at 0.5, two seconds after the slide up began, and
    // at 0 the object is switched off, when the half-second slide down has had its time. Before
    // the start the timer just sinks below zero, which has no effect because both checks below
    // also need activated.
    if (timer <= 2.5f) timer -= game().time().deltaTime();
    if (timer <= 0.5f && activated)
        if (GameObject* down = movePos_Down.get()) tweens.moveLocalY(transform(), down->transform().position().y, 0.5f);
    if (timer <= 0.0f && activated) gameObject().setActive(false);
}

// ---- the title sequence ----

void TrailerIntro::describe(TypeBuilder<TrailerIntro>& t) {
    t.field("sizeable", &TrailerIntro::sizeable, "the title, popped to scale 1 by F1")
        .field("otherText", &TrailerIntro::otherText, "the words, scaled to 1, 2 and 3 by F2, F3, F4")
        .field("puzzle", &TrailerIntro::puzzle, "the first word (F2)")
        .field("explore", &TrailerIntro::explore, "the second word (F3)")
        .field("resize", &TrailerIntro::resize, "the third word (F4)")
        .field("clip", &TrailerIntro::clip, "played at every step")
        .state("source", &TrailerIntro::source, "its own audio source");
}
TS_COMPONENT(TrailerIntro)

void TrailerIntro::Start() {
    if (auto* s = gameObject().getComponent<AudioSource>()) source = s->refAs<AudioSource>();
}

// Each key press runs this one step: grow an object, swap two words, play the clip. An empty
// reference means that part of the step has nothing to act on, which is how F1 shows no word and
// F2 hides none.
void TrailerIntro::step(const Ref<GameObject>& grow, float scale, const Ref<GameObject>& hide,
                        const Ref<GameObject>& show) {
    if (GameObject* g = grow.get()) tweensOf(game()).scale(g->transform(), scale, 0.2f).ease(Ease::OutBack);
    setActive(hide, false);
    setActive(show, true);
    playOnce(source, clip, kClipVolume);
}

void TrailerIntro::Update() {
    const Input& in = game().input();
    // The words replace one another when the keys are pressed in order, since a step hides only
    // its predecessor: F3 puts away puzzle, F4 puts away explore.
    if (in.keyDown(Key::F1)) step(sizeable, 1.0f, {}, {});
    if (in.keyDown(Key::F2)) step(otherText, 1.0f, {}, puzzle);
    if (in.keyDown(Key::F3)) step(otherText, 2.0f, puzzle, explore);
    if (in.keyDown(Key::F4)) step(otherText, 3.0f, explore, resize);
}

// ---- the language choice ----

void LanguageSelect::describe(TypeBuilder<LanguageSelect>& t) {
    t.field("english", &LanguageSelect::english, "the English choice")
        .field("chinese", &LanguageSelect::chinese, "the Chinese choice, kept on screen")
        .field("spanish", &LanguageSelect::spanish, "the Spanish choice")
        .field("portuguese", &LanguageSelect::portuguese, "the Portuguese choice")
        .field("dutch", &LanguageSelect::dutch, "the Dutch choice")
        .field("japanese", &LanguageSelect::japanese, "the Japanese choice")
        .field("german", &LanguageSelect::german, "the German choice")
        .state("manager", &LanguageSelect::manager, "the game manager")
        .state("managerObj", &LanguageSelect::managerObj, "the object tagged \"GameManager\"");
}
TS_COMPONENT(LanguageSelect)

void LanguageSelect::Start() { lookUpManager(world(), managerObj, manager); }

void LanguageSelect::Update() {
    // Tests the object's own flag, so an inactive parent does not cause a needless switch each
    // frame.
    if (GameObject* c = chinese.get(); c && !c->activeSelf()) c->setActive(true);
}

}  // namespace ts
