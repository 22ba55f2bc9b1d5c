/*
 * Holds the player's progress and the run's switches in one object that stays across scene
 * changes. Awake fills the run-time values from the preferences, the setters and Update change
 * them, and the two save methods write them back. FixedUpdate finds the current scene's canvas,
 * through which the manager reaches the SaveGame that changes scenes, and triggers the level's
 * completion once all three monument flags are set. The activated flag keeps that to one trigger
 * until ResetComplete clears it.
 */
#include "core/game_manager_world.h"

#include <algorithm>
#include <string>

#include "core/save_game.h"
#include "engine/core/game.h"
#include "engine/prefs/prefs_store.h"
#include "engine/tween/tween_system.h"

namespace ts {

namespace {
bool contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}
std::string secretKey(int k) { return "secret" + std::to_string(k); }
std::string tortoiseKey(int n) { return "tort" + std::to_string(n); }
// One key covers two numbers of the secrets list, 2k - 1 and 2k, so 5 keys cover the numbers 1 to
// 10.
constexpr int kSecretKeys = 5;
constexpr int kTortoiseKeys = 22;
}  // namespace

void GameManagerWorld::describe(TypeBuilder<GameManagerWorld>& t) {
    t.field("monumentOne", &GameManagerWorld::monumentOne,
            "start value of the flag that monument 1 is in place; cleared at every scene start")
        .field("monumentTwo", &GameManagerWorld::monumentTwo,
               "start value of the flag that monument 2 is in place; cleared at every scene start")
        .field("monumentThree", &GameManagerWorld::monumentThree,
               "start value of the flag that monument 3 is in place; cleared at every scene start")
        .field("handTexture", &GameManagerWorld::handTexture,
               "the hand pointer image (copied by scalable objects, never shown)")
        .field("movingTexture", &GameManagerWorld::movingTexture, "the pointer image while an object is dragged")
        .field("cursorTexture", &GameManagerWorld::cursorTexture, "the pointer image over a selectable object")
        .field("complete", &GameManagerWorld::complete, "the level-complete sound")
        .field("publishBuild", &GameManagerWorld::publishBuild, "build for publication: no developer shortcut")
        .field("demoBuild", &GameManagerWorld::demoBuild,
               "demo build: no developer shortcut, no saving of progress, the demo's scene choices")
        .field("neededTortoises", &GameManagerWorld::neededTortoises,
               "found tortoises that grant secret 1 and unlock the secrets row")
        .field("secrets", &GameManagerWorld::secrets,
               "numbers (1 to 10) of the reached secrets, two per secret; saved")
        .field("tortoises", &GameManagerWorld::tortoises, "numbers (1 to 22) of the found tortoises; saved")
        .state("activePickUpObject", &GameManagerWorld::activePickUpObject,
               "the selectable object that owns the pointer now, or none")
        .state("devLvlComplete", &GameManagerWorld::devLvlComplete,
               "developer shortcut: while true the level's victory screen shows")
        .state("pickedUpObject", &GameManagerWorld::pickedUpObject, "an object is being dragged")
        .state("hintsOff", &GameManagerWorld::hintsOff, "hint images are hidden (for the run, not saved)")
        .state("musicOff", &GameManagerWorld::musicOff, "run-time copy of the music switch (true: music off)")
        .state("secretLevels", &GameManagerWorld::secretLevels,
               "the player arrives from a secret-level start: the level selection opens on the secrets row")
        .state("golfLevels", &GameManagerWorld::golfLevels,
               "the player arrives from a golf level: the level selection opens on the secrets row")
        .state("addedTortoiseLevel", &GameManagerWorld::addedTortoiseLevel,
               "secret 1 has been granted for the found tortoises in this run")
        .state("unlockedSecrets", &GameManagerWorld::unlockedSecrets,
               "1 once the secrets row of the level selection is unlocked, else 0; saved")
        .state("canvas", &GameManagerWorld::canvas,
               "the object tagged \"Canvas\" of the current scene, looked up every physics step")
        .state("activated", &GameManagerWorld::activated, "the current level's completion has been triggered")
        .state("language", &GameManagerWorld::language, "the chosen language number; 0 none chosen")
        .state("completedLevelCounter", &GameManagerWorld::completedLevelCounter,
               "highest level number reached; saved as \"levelvalue\"")
        .state("completedGolfCounter", &GameManagerWorld::completedGolfCounter,
               "highest golf number reached; saved as \"GolfValue\"")
        .state("foundTortoise", &GameManagerWorld::foundTortoise, "a tortoise number waiting to be recorded; 0 none")
        .state("startupDone", &GameManagerWorld::startupDone, "the start-up scene has handed over to the main menu")
        .state("sources", &GameManagerWorld::sources,
               "the manager's own audio source and the scene's, stopped together when music is switched off")
        .state("music", &GameManagerWorld::music, "the value last read from the \"Music\" key (0 on, 1 off)");
    t.op("Set_Music", &GameManagerWorld::Set_Music)
        .op("SetCompletedLevelCounter", &GameManagerWorld::SetCompletedLevelCounter)
        .op("SetCompletedGolfCounter", &GameManagerWorld::SetCompletedGolfCounter)
        .op("SaveCompleteLevelCounter", &GameManagerWorld::SaveCompleteLevelCounter)
        .op("SaveFoundTumlinCounter", &GameManagerWorld::SaveFoundTumlinCounter)
        .op("AddSecret", &GameManagerWorld::AddSecret)
        .op("SetFoundTortoise", &GameManagerWorld::SetFoundTortoise)
        .op("SetUnlockedSecrets", &GameManagerWorld::SetUnlockedSecrets)
        .op("SetSecretLevels", &GameManagerWorld::SetSecretLevels)
        .op("SetGolfLevels", &GameManagerWorld::SetGolfLevels)
        .op("ResetSave", &GameManagerWorld::ResetSave)
        .op("SetLanguage", &GameManagerWorld::SetLanguage)
        .op("SetHintsOff", &GameManagerWorld::SetHintsOff)
        .op("SetMusicOff", &GameManagerWorld::SetMusicOff)
        .op("ResetActiveObject", &GameManagerWorld::ResetActiveObject)
        .op("ObjectIsPickedUp", &GameManagerWorld::ObjectIsPickedUp)
        .op("NoObjectPickedUp", &GameManagerWorld::NoObjectPickedUp)
        .op("CompleteMonumentOne", &GameManagerWorld::CompleteMonumentOne)
        .op("CompleteMonumentTwo", &GameManagerWorld::CompleteMonumentTwo)
        .op("CompleteMonumentThree", &GameManagerWorld::CompleteMonumentThree)
        .op("UncompleteMonumentOne", &GameManagerWorld::UncompleteMonumentOne)
        .op("UncompleteMonumentTwo", &GameManagerWorld::UncompleteMonumentTwo)
        .op("UncompleteMonumentThree", &GameManagerWorld::UncompleteMonumentThree)
        .op("ResetComplete", &GameManagerWorld::ResetComplete)
        .op("resetDevComplete", &GameManagerWorld::resetDevComplete);
}
TS_COMPONENT(GameManagerWorld)

GameManagerWorld* GameManagerWorld::Instance(Game& game) {
    // Only a manager that was found is cached; after a miss the next call searches the loaded
    // objects again.
    if (auto* cached = game.shared<GameManagerWorld>()) return cached;
    GameManagerWorld* found = game.world().findComponent<GameManagerWorld>();
    if (found) game.setShared(found);
    return found;
}

AudioSource* GameManagerWorld::ownSource() const { return gameObject().getComponent<AudioSource>(); }

// Depends on the canvas that FixedUpdate looks up. The result is null before that lookup has
// succeeded, or when the canvas has no SaveGame, so each caller tests it.
SaveGame* GameManagerWorld::canvasController() const {
    GameObject* c = canvas.get();
    return c ? c->getComponent<SaveGame>() : nullptr;
}

// Reads the key on every call, so a change made through the preferences counts at once. The key is
// inverted: 0 means on, and any other value means off.
bool GameManagerWorld::Music() {
    music = game().prefs().getInt("Music");
    return music == 0;
}

// Takes the value of the key, not a yes or no: 0 switches music on and 1 switches it off.
// Switching on starts the manager's own source alone, while switching off stops every source in
// the list.
void GameManagerWorld::Set_Music(int id) {
    game().prefs().setInt("Music", id);
    if (id != 1) {
        if (AudioSource* own = ownSource()) own->play();
        return;
    }
    for (const Ref<AudioSource>& s : sources)
        if (AudioSource* src = s.get()) src->stop();
    // Stops the own source directly as well, so this does not depend on its being in the list.
    if (AudioSource* own = ownSource()) own->stop();
}

void GameManagerWorld::SetCompletedLevelCounter(int newCounter) {
    // The counter never falls here: with 7 reached, finishing level 3 again leaves it at 7. Only
    // ResetSave puts it back to zero.
    if (newCounter >= completedLevelCounter) completedLevelCounter = newCounter;
}

void GameManagerWorld::SetCompletedGolfCounter(int newCounter) {
    if (newCounter >= completedGolfCounter) completedGolfCounter = newCounter;
}

// These two read the saved values, which can lag behind the run-time counters until one of the
// save methods runs.
int GameManagerWorld::GetLevelValueCounter() { return game().prefs().getInt("levelvalue"); }
int GameManagerWorld::GetGolfValueCounter() { return game().prefs().getInt("GolfValue"); }

void GameManagerWorld::SaveCompleteLevelCounter() {
    PrefsStore& store = game().prefs();
    store.setInt("levelvalue", completedLevelCounter);
    store.setInt("GolfValue", completedGolfCounter);
    store.setInt("UnlockedSecrets", unlockedSecrets);
    // Either number of a pair sets the same key: 3 or 4 in the list sets "secret2". Keys are only
    // ever set to 1 here, so a secret missing from the list does not erase a saved one.
    for (int k = 1; k <= kSecretKeys; ++k)
        if (contains(secrets, 2 * k - 1) || contains(secrets, 2 * k)) store.setInt(secretKey(k), 1);
}

// Saves the counters and the tortoises but not the secrets or unlockedSecrets, which wait for
// SaveCompleteLevelCounter.
void GameManagerWorld::SaveFoundTumlinCounter() {
    PrefsStore& store = game().prefs();
    store.setInt("levelvalue", completedLevelCounter);
    store.setInt("GolfValue", completedGolfCounter);
    for (int n = 1; n <= kTortoiseKeys; ++n)
        if (contains(tortoises, n)) store.setInt(tortoiseKey(n), 1);
}

void GameManagerWorld::AddSecret(int newSecret) {
    if (!contains(secrets, newSecret)) secrets.push_back(newSecret);
}

void GameManagerWorld::ResetSave() {
    // The run-time values are cleared along with the store, since the next save would otherwise
    // write the old progress back.
    completedLevelCounter = 0;
    completedGolfCounter = 0;
    unlockedSecrets = 0;
    secrets.clear();
    tortoises.clear();
    // Removes every preference, not just the progress, so the music switch and the chosen language
    // go too.
    game().prefs().deleteAll();
    game().prefs().flush();
    if (SaveGame* sg = canvasController()) sg->ButtonBackToMenu();
}

void GameManagerWorld::SetLanguage(int newValue) {
    language = newValue;
    // Marks the hand-over as done, so that Update does not send the player to the menu a second
    // time once it sees the stored language.
    startupDone = true;
    game().setLanguage(newValue);
    game().prefs().setInt("LanguageSelected", newValue);
    game().prefs().flush();
    if (SaveGame* sg = canvasController()) sg->ButtonBackToMenu();
}

// Clears the flags and the latch together. With the latch left set, the next level could not
// complete; with the flags left set, the next physics step would complete it at once.
void GameManagerWorld::ResetComplete() {
    monumentOne = monumentTwo = monumentThree = false;
    activated = false;
}

void GameManagerWorld::Awake() {
    AudioSource* own = ownSource();
    if (own) sources.push_back(own->refAs<AudioSource>());
    if (!Music() && own) own->stop();
    // Keeps the counters and lists alive between scenes, as well as the object that Instance has
    // cached.
    world().keepOnLoad(gameObject());
    // The tween system reserves its room (2000 tweens, 50000 sequences) when the game starts; this
    // makes sure it is there before any component asks for a tween.
    tweensOf(game());
    secretLevels = false;
    golfLevels = false;
    PrefsStore& store = game().prefs();
    completedLevelCounter = store.getInt("levelvalue");
    completedGolfCounter = store.getInt("GolfValue");
    unlockedSecrets = store.getInt("UnlockedSecrets");
    // The key does not tell which number of the pair was reached, so the even one stands for both:
    // a saved 1 comes back as 2. Saving tests for either, so nothing is lost.
    for (int k = 1; k <= kSecretKeys; ++k)
        if (store.getInt(secretKey(k)) == 1) secrets.push_back(2 * k);
    for (int n = 1; n <= kTortoiseKeys; ++n)
        if (store.getInt(tortoiseKey(n)) == 1) tortoises.push_back(n);
    // The run-time copy of the music switch starts as the saved switch, so that the first press of a
    // music button switches it the right way; every text shows in the saved language.
    musicOff = !Music();
    game().setLanguage(store.getInt("LanguageSelected"));
}

void GameManagerWorld::Update() {
    // 1. Start-up hand-over once a language is stored.
    const int stored = game().prefs().getInt("LanguageSelected");
    if (stored > 0 && game().sceneName() == "StartUp" && !startupDone) {
        // startupDone is set only when a controller is there, so the hand-over is tried again each
        // frame until FixedUpdate has found the canvas.
        if (SaveGame* sg = canvasController()) {
            language = stored;
            game().setLanguage(stored);
            sg->BackToMenu();
            startupDone = true;
        }
    }
    // 2. The developer shortcut.
    if (game().input().keyDown(Key::Digit1) && !publishBuild && !demoBuild) devLvlComplete = !devLvlComplete;
    // 3. Recording a found tortoise.
    if (foundTortoise != 0) {
        // A tortoise found before is dropped without a save; a new one is written to the
        // preferences at once. Both ways reset the number to 0, which ends the request.
        if (contains(tortoises, foundTortoise)) {
            foundTortoise = 0;
        } else {
            tortoises.push_back(foundTortoise);
            foundTortoise = 0;
            SaveFoundTumlinCounter();
        }
    }
    // 4. Enough tortoises grant secret 1, once a run. At least, not exactly, that many: a player who
    //    found one more before the grant was ever saved (it is saved with the progress, the tortoises
    //    are saved at once) would otherwise never have it.
    if (static_cast<int>(tortoises.size()) >= neededTortoises && !addedTortoiseLevel) {
        // addedTortoiseLevel is not saved, so a later run with enough saved tortoises grants the
        // secret again. The list may then hold both 1 and 2, which share the key "secret1".
        secrets.push_back(1);
        addedTortoiseLevel = true;
    }
}

void GameManagerWorld::FixedUpdate() {
    GameObject* c = world().findWithTag("Canvas");
    // Looked up every step because the manager outlives the scene's canvas; a scene without one
    // leaves the reference empty. This must come before the completion below, which reaches the
    // controller through it.
    canvas = c ? c->ref() : Ref<GameObject>();
    // Without the activated test, the sound and the scene change would be triggered again on every
    // physics step while the flags stay set.
    if (monumentOne && monumentTwo && monumentThree && !activated) {
        if (Music() && c)
            if (auto* src = c->getComponent<AudioSource>()) src->playOneShot(complete.get(), 0.2f);
        if (SaveGame* sg = canvasController()) {
            // The controller's own flag decides where completion leads: a secret-level starter
            // opens its secret level, any other goes on to the next level.
            if (!sg->secretLevelStarter) sg->ButtonNextLevel();
            else sg->ButtonStartSecretLevel();
        }
        activated = true;
    }
}

}  // namespace ts
