#pragma once
// The one game manager: progress, found tortoises, reached secrets, options, build flags, cursor
// images and the state of the current scene. It lives on the object named and tagged "GameManager"
// of the start-up scene and stays for the whole run. Every key of the saved game is read and written
// here, so this is also where the save format is defined.
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/codecs.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/render/texture.h"

namespace ts {

class SaveGame;

class GameManagerWorld : public Component {
public:
    Ref<GameObject> activePickUpObject;
    bool devLvlComplete = false;
    bool pickedUpObject = false;
    bool hintsOff = false;
    bool musicOff = false;
    bool secretLevels = false;
    bool golfLevels = false;
    bool addedTortoiseLevel = false;
    int unlockedSecrets = 0;
    bool monumentOne = false, monumentTwo = false, monumentThree = false;
    Ref<GameObject> canvas;
    Asset<Texture> handTexture, movingTexture, cursorTexture;
    Asset<AudioClip> complete;
    bool activated = false;
    bool publishBuild = false;
    bool demoBuild = false;
    int language = 0;
    int completedLevelCounter = 0;
    int completedGolfCounter = 0;
    std::vector<int> secrets;
    std::vector<int> tortoises;
    int neededTortoises = 22;
    int foundTortoise = 0;
    bool startupDone = false;
    std::vector<Ref<AudioSource>> sources;
    int music = 0;

    static void describe(TypeBuilder<GameManagerWorld>& t);

    // The cached manager of this run; found (and cached) on first use. The cache is never cleared.
    static GameManagerWorld* Instance(Game& game);
    // True when music is on; reads "Music" from the store on every query.
    bool Music();
    void Set_Music(int id);

    void SetCompletedLevelCounter(int newCounter);
    void SetCompletedGolfCounter(int newCounter);
    int GetCompletedLevelCounter() const { return completedLevelCounter; }
    int GetCompletedGolfCounter() const { return completedGolfCounter; }
    int GetLevelValueCounter();
    int GetGolfValueCounter();
    void SaveCompleteLevelCounter();
    void SaveFoundTumlinCounter();
    const std::vector<int>& GetSecrets() const { return secrets; }
    void AddSecret(int newSecret);
    void SetFoundTortoise(int newInt) { foundTortoise = newInt; }
    const std::vector<int>& GetTortoises() const { return tortoises; }
    int GetNeededTortoises() const { return neededTortoises; }
    int GetUnlockedSecrets() const { return unlockedSecrets; }
    void SetUnlockedSecrets(int v) { unlockedSecrets = v; }
    bool GetSecretLevels() const { return secretLevels; }
    void SetSecretLevels(bool v) { secretLevels = v; }
    bool GetGolfLevels() const { return golfLevels; }
    void SetGolfLevels(bool v) { golfLevels = v; }
    void ResetSave();

    void SetLanguage(int newValue);
    int GetLanguage() const { return language; }
    bool GetHintsOff() const { return hintsOff; }
    void SetHintsOff(bool v) { hintsOff = v; }
    bool GetMusicOff() const { return musicOff; }
    void SetMusicOff(bool v) { musicOff = v; }
    bool GetIsDemoBuild() const { return demoBuild; }
    const Texture* GetHandTexture() const { return handTexture.get(); }
    const Texture* GetMovingTexture() const { return movingTexture.get(); }
    const Texture* GetCursorTexture() const { return cursorTexture.get(); }

    GameObject* GetActiveObject() const { return activePickUpObject.get(); }
    void SetActiveObject(GameObject* newObject) { activePickUpObject = newObject ? newObject->ref() : Ref<GameObject>(); }
    void ResetActiveObject() { activePickUpObject = Ref<GameObject>(); }
    void ObjectIsPickedUp() { pickedUpObject = true; }
    void NoObjectPickedUp() { pickedUpObject = false; }
    bool HasPickedUp() const { return pickedUpObject; }
    void CompleteMonumentOne() { monumentOne = true; }
    void CompleteMonumentTwo() { monumentTwo = true; }
    void CompleteMonumentThree() { monumentThree = true; }
    void UncompleteMonumentOne() { monumentOne = false; }
    void UncompleteMonumentTwo() { monumentTwo = false; }
    void UncompleteMonumentThree() { monumentThree = false; }
    void ResetComplete();
    bool IsDevLvlComplete() const { return devLvlComplete; }
    void resetDevComplete() { devLvlComplete = false; }

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;

private:
    AudioSource* ownSource() const;
    SaveGame* canvasController() const;
};

}  // namespace ts
