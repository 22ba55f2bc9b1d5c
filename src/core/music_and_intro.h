#pragma once
// The sound of a scene and the openings around it: the music player that keeps random tracks
// playing, a world's ambience on the game manager's background source, the intro caption of a
// level that slides in and out, the title sequence stepped by the function keys, and the language
// choice of the start-up screen.
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/codecs.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"

namespace ts {

class GameManagerWorld;

// On the object tagged "MusicPlayer", with its own audio source.
class MusicPlayer : public Component {
public:
    Asset<AudioClip> startMusic;  // kept for the level data; the player starts with a random track
    std::vector<Asset<AudioClip>> musicTracks;
    Ref<GameManagerWorld> manager;
    Ref<GameObject> managerObject;

    static void describe(TypeBuilder<MusicPlayer>& t);

    // A track chosen at random (none when there are none).
    const AudioClip* GetRandomTrack();
    // Puts a random track on the source (maybe the same one) and starts it if music is on.
    void NextTrack();

    void Start() override;
    void FixedUpdate() override;

private:
    AudioSource* ownSource() const { return gameObject().getComponent<AudioSource>(); }
    bool musicIsOn() const;
};

// Puts the world's ambience on the game manager's background source when the scene starts.
class Ambience : public Component {
public:
    Asset<AudioClip> clip;
    Ref<AudioSource> source;
    Ref<GameObject> managerObject;
    Ref<GameManagerWorld> manager;

    static void describe(TypeBuilder<Ambience>& t);
    void Start() override;
};

// A level's intro caption: once the canvas says the intro may show, it slides up to its shown
// height, stays two seconds, slides down and switches itself off.
class IntroText : public Component {
public:
    Ref<GameObject> canvas;  // carries the SaveGame
    Ref<GameObject> movePos_Up, movePos_Down;
    float timer = 0.0f;
    bool activated = false;

    static void describe(TypeBuilder<IntroText>& t);
    void FixedUpdate() override;
};

// A title sequence: F1 pops the title in, F2 to F4 show one word after the other, each larger.
class TrailerIntro : public Component {
public:
    Ref<GameObject> sizeable, otherText, puzzle, explore, resize;
    Ref<AudioSource> source;
    Asset<AudioClip> clip;

    static void describe(TypeBuilder<TrailerIntro>& t);
    void Start() override;
    void Update() override;

private:
    void step(const Ref<GameObject>& grow, float scale, const Ref<GameObject>& hide, const Ref<GameObject>& show);
};

// The language choice of the start-up screen: keeps the Chinese choice on screen.
class LanguageSelect : public Component {
public:
    Ref<GameManagerWorld> manager;
    Ref<GameObject> managerObj;
    Ref<GameObject> english, chinese, spanish, portuguese, dutch, japanese, german;

    static void describe(TypeBuilder<LanguageSelect>& t);
    void Start() override;
    void Update() override;
};

}  // namespace ts
