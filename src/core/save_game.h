/*
 * Declares a component that splits a scene change in two: a Button method hands a flag name to
 * startTransition, and a separate public operation such as LoadLevelSelect or ResetScene follows
 * when the transition ends. The inline starters differ only in the string they pass. References to
 * buttons, pictures and sounds share the object with run-time state such as inGameMenuActive and
 * LaunchingLevel, which the small const getters report to callers. Start, Update and OnDisable tie
 * the component to the life of its scene object.
 */
#pragma once
// The controller of every scene's canvas: the fading transitions between scenes and the loading
// operations at their ends, the in-game menu, the restart key, the music, hints and next-track
// buttons, the delete-save confirmation, the developer victory screen, the click mode, and turning
// the world by dragging in move mode.
#include <string>
#include <vector>

#include "core/click.h"
#include "engine/audio/audio_source.h"
#include "engine/core/codecs.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/render/texture.h"

namespace ts {

// Forward declarations are enough here, because the class holds these types only through Ref and
// plain pointers. Code that calls their members needs the full headers.
class Animator;
class Button;
class GameManagerWorld;

class SaveGame : public Component {
public:
    Ref<GameManagerWorld> manager;
    Ref<GameObject> managerObject;
    int levelNumber = 0;
    Ref<GameObject> tumlin;
    int tumlinNumber = 0;
    std::string demoLevelName;
    Ref<GameObject> victoryScreen;
    Ref<GameObject> inGameMenu;
    Ref<GameObject> inGameMenuCamera;
    Asset<AudioClip> clickSound;
    Ref<GameObject> musicPlayer;
    Asset<Texture> musicOn, musicOff;
    Ref<Button> musicButton;
    Asset<Texture> hintsOff, hintsOn;
    Ref<Button> hintsButton;
    Ref<GameObject> hints1, hints2, hints3;
    Ref<GameObject> tumlinHint;
    Ref<Button> levelSelectButton;
    Ref<GameObject> levelSelectButtonCol;
    Ref<GameObject> tumlinIcon;
    Ref<GameObject> deleteSaveButton, yes, no;
    Ref<Animator> anim;
    Ref<AudioSource> source;
    bool isMainMenu = false;
    bool inGameMenuActive = false;
    Ref<GameObject> selectedButton;
    bool LaunchingLevel = false;
    bool LastLevel = false;
    std::string sceneName;
    // Holds a scene name from the start, so reading it before a level has been picked yields
    // "LevelSelect" and not an empty name.
    std::string levelThatIsSelected = "LevelSelect";
    bool secretLevelStarter = false;
    bool isGolfLevel = false;
    bool introTextStart = false;
    Click click = Click::Object;
    std::vector<Ref<AudioSource>> audios;
    float pos = 0.0f, Pos1 = 0.0f, angle = 0.0f;

    static void describe(TypeBuilder<SaveGame>& t);
    static SaveGame* Instance(Game& game);

    // Transition starters.
    void ButtonStartNewGame() { startTransition("NewGame"); }
    void ButtonLoadGame() { startTransition("LoadGame"); }
    void ButtonLevelSelect() { startTransition("LevelSelect"); }
    void ButtonStartSecretLevel() { startTransition("SecretLevel"); }
    void ButtonNextLevel();
    void ButtonBackToMenu() { startTransition("MainMenu"); }
    void ButtonToOptions() { startTransition("Options"); }
    void ButtonReset() { startTransition("Reset"); }

    // Loading operations, called at the ends of the transitions.
    void StartNewGame();
    void LoadLevelSelect();
    void StartSecretLevel();
    void NextLevel();
    void BackToMenu();
    void ToOptions();
    void ResetScene();
    void LoadLevel();
    void StartLevel();
    void ExitGame();

    // Menu and option buttons.
    void ButtonOptions();
    void Escape();
    void Restart();
    void ButtonMuteMusic();
    void ButtonDisplayHints();
    void ButtonNextTrack();
    void ButtonDeleteSave();
    void Yes();
    void No();

    void Set_Move(int id);
    // A null argument clears the selection by storing an empty Ref. Otherwise the Ref comes from
    // the object itself, so no raw pointer is kept.
    void SetSelectedButton(GameObject* newButton) { selectedButton = newButton ? newButton->ref() : Ref<GameObject>(); }
    void SetSelectedLevel();
    bool isSecretLevelStarter() const { return secretLevelStarter; }
    bool InGameMenuIsActive() const { return inGameMenuActive; }
    bool GetIntroTextStart() const { return introTextStart; }
    bool GetLaunchingLevel() const { return LaunchingLevel; }
    bool GetIsGolfLevel() const { return isGolfLevel; }
    // One-way: it only raises the flag, and no method in this class body lowers it.
    void SetIntroStart() { introTextStart = true; }

    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    GameManagerWorld* mgr() const;
    bool musicOn_() const;
    void playClick();
    void fadeBackground(float volume, float seconds);
    // The flag text is all that tells the inline starters apart, so a changed spelling here must
    // be matched wherever the flag is used.
    void startTransition(const char* flag);
    void closeInGameMenu();
    void openInGameMenu();
    void setButtonImage(Button* button, const Texture* image);
    void load(const std::string& scene);
};

}  // namespace ts
