#pragma once
// The level buttons of the level-selection screen. PlayLevel starts its level (asking the ad bridge
// for a video on the advertised levels), chooses its level as the one to load while the pointer is
// over it, wobbles its level model and lights its tortoise mark once that tortoise is found.
// UnlockLevel shows the level locked or unlocked and plays the unlock celebration once, the first
// time the screen opens after the level before it was completed. UnlockSecretLevels, on the
// secrets-row button, unlocks the secrets row once enough tortoises are found.
#include <string>
#include <string_view>

#include "engine/audio/audio_source.h"
#include "engine/core/codecs.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"

namespace ts {

class Button;
class GameManagerWorld;
class Image;
class ParticleSystem;
class SaveGame;

class PlayLevel : public Component {
public:
    Ref<GameManagerWorld> manager;
    Ref<GameObject> managerObject;
    Ref<GameObject> canvas;          // the canvas with the screen's SaveGame
    Ref<GameObject> tortoiseTarget;  // the image that marks this level's tortoise
    std::string levelName;           // the scene this button starts
    Ref<GameObject> level;           // the level's model, which wobbles under the pointer
    int row = 0;                     // the row the button sits in (for the level author)
    int tumlinNumber = 0;            // this level's tortoise
    float selectedTimer = 0.0f;      // seconds until the next wobble may start
    bool hovered = false;
    Ref<Button> Btn;

    static void describe(TypeBuilder<PlayLevel>& t);
    // The levels for which starting them asks for a rewarded video.
    static bool isAdvertised(std::string_view sceneName);

    void PlayThisLevel();
    const std::string& GetLevelName() const { return levelName; }

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnPointerEnter() override { pointerOver(); }
    void OnPointerOver() override { pointerOver(); }
    void OnPointerExit() override { hovered = false; }

private:
    SaveGame* controller() const;
    void pointerOver();
};

class UnlockLevel : public Component {
public:
    Ref<GameManagerWorld> manager;
    Ref<GameObject> managerObject;
    int neededNumber = 0;    // the counter value (or secret number) that unlocks this level
    int UnlockedNumber = 0;  // recorded once the unlock has been shown
    bool isSecret = false;
    bool isGolfLevel = false;
    Ref<GameObject> notUnlocked, unlocked;  // the locked and the unlocked look
    Ref<Button> playButton;
    float bigValue = 1.0f;
    float timer = 0.0f;      // the celebration's delay, 1.5 s from the first frame
    Ref<AudioSource> source;
    Asset<AudioClip> growSound, unlockSound;
    Ref<ParticleSystem> confetti;
    Ref<Image> play;
    bool activated = false;

    static void describe(TypeBuilder<UnlockLevel>& t);

    void Start() override;
    void Update() override;

private:
    // Counts the delay down; true once the celebration is due.
    bool celebrationDue();
    // A level unlocked by a progress counter, which the celebration raises with `raise`.
    void byCounter(int counter, void (GameManagerWorld::*raise)(int));
    void animatedUnlock();
    void instantUnlock();
};

class UnlockSecretLevels : public Component {
public:
    Ref<GameManagerWorld> manager;
    Ref<GameObject> managerObject;
    int requiredTortoises = 0;
    Ref<GameObject> tortoiseCounter;
    float timer = 3.0f;
    Ref<AudioSource> source;
    Asset<AudioClip> unlockSound, toeter;
    bool activated = false;
    bool done = false;

    static void describe(TypeBuilder<UnlockSecretLevels>& t);

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

private:
    bool enoughTortoisesAndLocked() const;
};

}  // namespace ts
