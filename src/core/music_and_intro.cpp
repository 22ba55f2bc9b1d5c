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
    t.field("startMusic", &MusicPlayer::startMusic)
        .field("musicTracks", &MusicPlayer::musicTracks)
        .state("manager", &MusicPlayer::manager)
        .state("managerObject", &MusicPlayer::managerObject);
    t.op("NextTrack", &MusicPlayer::NextTrack);
}
TS_COMPONENT(MusicPlayer)

void MusicPlayer::Start() { lookUpManager(world(), managerObject, manager); }

bool MusicPlayer::musicIsOn() const {
    GameManagerWorld* m = manager.get();
    return m && m->Music();
}

const AudioClip* MusicPlayer::GetRandomTrack() {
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
    if (!s || !m || s->isPlaying() || m->musicOff) return;
    const AudioClip* track = GetRandomTrack();
    if (!track) return;
    s->clip = Asset<AudioClip>(track);
    if (m->Music()) s->play();
}

void Ambience::describe(TypeBuilder<Ambience>& t) {
    t.field("clip", &Ambience::clip)
        .state("source", &Ambience::source)
        .state("managerObject", &Ambience::managerObject)
        .state("manager", &Ambience::manager);
}
TS_COMPONENT(Ambience)

void Ambience::Start() {
    GameObject* m = world().find("GameManager");
    if (!m) return;
    managerObject = m->ref();
    if (auto* gm = m->getComponent<GameManagerWorld>()) manager = gm->refAs<GameManagerWorld>();
    AudioSource* s = m->getComponent<AudioSource>();
    if (!s) return;
    source = s->refAs<AudioSource>();
    s->clip = clip;
    s->play();
}

// ---- the intro caption ----

void IntroText::describe(TypeBuilder<IntroText>& t) {
    t.field("canvas", &IntroText::canvas)
        .field("movePos_Up", &IntroText::movePos_Up)
        .field("movePos_Down", &IntroText::movePos_Down)
        .state("timer", &IntroText::timer)
        .state("activated", &IntroText::activated);
}
TS_COMPONENT(IntroText)

void IntroText::FixedUpdate() {
    GameObject* c = canvas.get();
    SaveGame* controller = c ? c->getComponent<SaveGame>() : nullptr;
    TweenSystem& tweens = tweensOf(game());
    if (controller && controller->GetIntroTextStart() && !activated) {
        if (GameObject* up = movePos_Up.get())
            tweens.moveLocalY(transform(), up->transform().position().y, 0.5f).ease(Ease::OutBack);
        timer = 2.5f;
        activated = true;
    }
    if (timer <= 2.5f) timer -= game().time().deltaTime();
    if (timer <= 0.5f && activated)
        if (GameObject* down = movePos_Down.get()) tweens.moveLocalY(transform(), down->transform().position().y, 0.5f);
    if (timer <= 0.0f && activated) gameObject().setActive(false);
}

// ---- the title sequence ----

void TrailerIntro::describe(TypeBuilder<TrailerIntro>& t) {
    t.field("sizeable", &TrailerIntro::sizeable)
        .field("otherText", &TrailerIntro::otherText)
        .field("puzzle", &TrailerIntro::puzzle)
        .field("explore", &TrailerIntro::explore)
        .field("resize", &TrailerIntro::resize)
        .field("clip", &TrailerIntro::clip)
        .state("source", &TrailerIntro::source);
}
TS_COMPONENT(TrailerIntro)

void TrailerIntro::Start() {
    if (auto* s = gameObject().getComponent<AudioSource>()) source = s->refAs<AudioSource>();
}

void TrailerIntro::step(const Ref<GameObject>& grow, float scale, const Ref<GameObject>& hide,
                        const Ref<GameObject>& show) {
    if (GameObject* g = grow.get()) tweensOf(game()).scale(g->transform(), scale, 0.2f).ease(Ease::OutBack);
    setActive(hide, false);
    setActive(show, true);
    playOnce(source, clip, kClipVolume);
}

void TrailerIntro::Update() {
    const Input& in = game().input();
    if (in.keyDown(Key::F1)) step(sizeable, 1.0f, {}, {});
    if (in.keyDown(Key::F2)) step(otherText, 1.0f, {}, puzzle);
    if (in.keyDown(Key::F3)) step(otherText, 2.0f, puzzle, explore);
    if (in.keyDown(Key::F4)) step(otherText, 3.0f, explore, resize);
}

// ---- the language choice ----

void LanguageSelect::describe(TypeBuilder<LanguageSelect>& t) {
    t.field("english", &LanguageSelect::english)
        .field("chinese", &LanguageSelect::chinese)
        .field("spanish", &LanguageSelect::spanish)
        .field("portuguese", &LanguageSelect::portuguese)
        .field("dutch", &LanguageSelect::dutch)
        .field("japanese", &LanguageSelect::japanese)
        .field("german", &LanguageSelect::german)
        .state("manager", &LanguageSelect::manager)
        .state("managerObj", &LanguageSelect::managerObj);
}
TS_COMPONENT(LanguageSelect)

void LanguageSelect::Start() { lookUpManager(world(), managerObj, manager); }

void LanguageSelect::Update() {
    if (GameObject* c = chinese.get(); c && !c->activeSelf()) c->setActive(true);
}

}  // namespace ts
