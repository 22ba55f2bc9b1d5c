/*
 * Runs a scene's canvas: menu buttons, hint and music switches, the world drag and the moves
 * between scenes. Start looks up the game manager and the scene's objects and makes the canvas
 * match the manager's state; Update then handles keys and dragging. Leaving a scene has two
 * halves: a transition fades the background sound and sets an animator flag, and a separate method
 * resets the manager's completion state and loads the next scene. Progress and switches live in
 * the manager, which may be absent, so the code here tests for it before use.
 */
#include "core/save_game.h"

#include <algorithm>

#include "core/game_manager_world.h"
#include "core/level_buttons.h"
#include "core/music_and_intro.h"
#include "engine/anim/animator.h"
#include "engine/core/game.h"
#include "engine/prefs/prefs_store.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "interaction/pick_up_controls.h"
#include "interaction/world_rotation.h"

namespace ts {

void SaveGame::describe(TypeBuilder<SaveGame>& t) {
    t.field("levelNumber", &SaveGame::levelNumber,
            "the number this level records on completion (odd, by the numbering rule)")
        .field("tumlin", &SaveGame::tumlin, "the level's hidden tortoise")
        .field("tumlinNumber", &SaveGame::tumlinNumber, "the number (1 to 22) of this level's tortoise")
        .field("demoLevelName", &SaveGame::demoLevelName, "the scene that follows this one in a demo build")
        .field("victoryScreen", &SaveGame::victoryScreen, "the victory screen of the developer shortcut")
        .field("inGameMenu", &SaveGame::inGameMenu, "the in-game menu panel")
        .field("clickSound", &SaveGame::clickSound, "the sound of a button click")
        .field("musicOn", &SaveGame::musicOn, "the music button's picture while music is on")
        .field("musicOff", &SaveGame::musicOff, "the music button's picture while music is off")
        .field("musicButton", &SaveGame::musicButton, "the music button (its image shows the switch)")
        .field("hintsOff", &SaveGame::hintsOff, "the hints button's picture while hints are hidden")
        .field("hintsOn", &SaveGame::hintsOn, "the hints button's picture while hints show")
        .field("hintsButton", &SaveGame::hintsButton, "the hints button (its image shows the switch)")
        .field("hints1", &SaveGame::hints1, "the first hint image of the level")
        .field("hints2", &SaveGame::hints2, "the second hint image of the level")
        .field("hints3", &SaveGame::hints3, "the third hint image of the level")
        .field("tumlinHint", &SaveGame::tumlinHint, "the tortoise hint image of the level")
        .field("levelSelectButton", &SaveGame::levelSelectButton,
               "a level-selection button that is clickable only once progress exists")
        .field("levelSelectButtonCol", &SaveGame::levelSelectButtonCol,
               "the object that carries that button's ResizeButton")
        .field("deleteSaveButton", &SaveGame::deleteSaveButton, "the delete-save button")
        .field("yes", &SaveGame::yes, "the button that confirms deleting the save")
        .field("no", &SaveGame::no, "the button that keeps the save")
        .field("isMainMenu", &SaveGame::isMainMenu, "this canvas is the main menu's")
        .field("LastLevel", &SaveGame::LastLevel, "completing this level ends the game (\"End of Game\" follows)")
        .field("levelThatIsSelected", &SaveGame::levelThatIsSelected,
               "the scene that follows this one; on the level selection, the level last pointed at")
        .field("secretLevelStarter", &SaveGame::secretLevelStarter,
               "completing this level starts the secret-level transition instead of the next-level one")
        .field("isGolfLevel", &SaveGame::isGolfLevel, "a golf course: completing it raises the golf counter")
        .field("click", &SaveGame::click,
               "what a click does: drag (Object), turn the world (Move), grow (Large), shrink (Small), nothing (Not)")
        .state("manager", &SaveGame::manager, "the game manager, found by its tag")
        .state("managerObject", &SaveGame::managerObject,
               "the manager's object (its audio source is the background sound)")
        .state("inGameMenuCamera", &SaveGame::inGameMenuCamera,
               "the object named \"InGameMenuCamera\", looked up before the first frame")
        .state("musicPlayer", &SaveGame::musicPlayer, "the object tagged \"MusicPlayer\"")
        .state("tumlinIcon", &SaveGame::tumlinIcon,
               "the object named \"TumlinIcon\", looked up before the first frame")
        .state("anim", &SaveGame::anim, "the canvas's own animator (the transitions)")
        .state("source", &SaveGame::source, "the canvas's own audio source")
        .state("inGameMenuActive", &SaveGame::inGameMenuActive, "the in-game menu is open")
        .state("selectedButton", &SaveGame::selectedButton, "the level button last pointed at")
        .state("LaunchingLevel", &SaveGame::LaunchingLevel,
               "a next-level transition has started; level buttons ignore the pointer")
        .state("sceneName", &SaveGame::sceneName, "the name of the current scene, taken before the first frame")
        .state("introTextStart", &SaveGame::introTextStart, "the level's intro text may show")
        .state("audios", &SaveGame::audios, "every audio source of the scene, found before the first frame")
        .state("pos", &SaveGame::pos, "world drag: the pointer x where the drag was last applied (0 none)")
        .state("Pos1", &SaveGame::Pos1, "world drag: the pointer x now")
        .state("angle", &SaveGame::angle, "world drag: the last turn, degrees");
    // callOperation finds operations by these strings, so a renamed method has to keep its string
    // or its callers silently do nothing. The two halves of leaving a scene are registered
    // separately: ButtonNextLevel starts the transition, NextLevel does the loading.
    t.op("ButtonStartNewGame", &SaveGame::ButtonStartNewGame)
        .op("ButtonLoadGame", &SaveGame::ButtonLoadGame)
        .op("ButtonLevelSelect", &SaveGame::ButtonLevelSelect)
        .op("ButtonStartSecretLevel", &SaveGame::ButtonStartSecretLevel)
        .op("ButtonNextLevel", &SaveGame::ButtonNextLevel)
        .op("ButtonBackToMenu", &SaveGame::ButtonBackToMenu)
        .op("ButtonToOptions", &SaveGame::ButtonToOptions)
        .op("ButtonReset", &SaveGame::ButtonReset)
        .op("StartNewGame", &SaveGame::StartNewGame)
        .op("LoadLevelSelect", &SaveGame::LoadLevelSelect)
        .op("StartSecretLevel", &SaveGame::StartSecretLevel)
        .op("NextLevel", &SaveGame::NextLevel)
        .op("BackToMenu", &SaveGame::BackToMenu)
        .op("ToOptions", &SaveGame::ToOptions)
        .op("ResetScene", &SaveGame::ResetScene)
        .op("LoadLevel", &SaveGame::LoadLevel)
        .op("StartLevel", &SaveGame::StartLevel)
        .op("ExitGame", &SaveGame::ExitGame)
        .op("ButtonOptions", &SaveGame::ButtonOptions)
        .op("Escape", &SaveGame::Escape)
        .op("Restart", &SaveGame::Restart)
        .op("ButtonMuteMusic", &SaveGame::ButtonMuteMusic)
        .op("ButtonDisplayHints", &SaveGame::ButtonDisplayHints)
        .op("ButtonNextTrack", &SaveGame::ButtonNextTrack)
        .op("ButtonDeleteSave", &SaveGame::ButtonDeleteSave)
        .op("Yes", &SaveGame::Yes)
        .op("No", &SaveGame::No)
        .op("Set_Move", &SaveGame::Set_Move)
        .op("SetSelectedButton", &SaveGame::SetSelectedButton)
        .op("SetSelectedLevel", &SaveGame::SetSelectedLevel)
        .op("SetIntroStart", &SaveGame::SetIntroStart);
}
TS_COMPONENT(SaveGame)

SaveGame* SaveGame::Instance(Game& game) {
    // The first successful search is cached as the game's shared SaveGame, and OnDisable clears it
    // again. A failed search is not cached, so a canvas that turns up later is still found.
    if (auto* cached = game.shared<SaveGame>()) return cached;
    SaveGame* found = game.world().findComponent<SaveGame>();
    if (found) game.setShared(found);
    return found;
}

GameManagerWorld* SaveGame::mgr() const { return manager.get(); }

// The stored number runs opposite to what its name suggests: 0 means music is on, matching
// Set_Music(0) in ButtonMuteMusic. The stored value is read directly only when there is no manager
// to ask.
bool SaveGame::musicOn_() const {
    if (GameManagerWorld* m = mgr()) return m->Music();
    return game().prefs().getInt("Music") == 0;
}

// The music switch also governs the click: with music off, buttons make no sound.
void SaveGame::playClick() {
    if (!musicOn_()) return;
    if (AudioSource* s = source.get()) s->playOneShot(clickSound.get(), 0.7f);
}

// The background sound is the audio source on the manager's own object, so without that object or
// source there is nothing to fade.
void SaveGame::fadeBackground(float volume, float seconds) {
    GameObject* m = managerObject.get();
    if (!m) return;
    if (AudioSource* bg = m->getComponent<AudioSource>()) tweensOf(game()).fade(*bg, volume, seconds);
}

void SaveGame::startTransition(const char* flag) {
    fadeBackground(0.0f, 1.0f);
    if (Animator* a = anim.get()) a->SetBool(flag, true);
    playClick();
}

// Does the same as startTransition with "NextLevel", and also raises LaunchingLevel so that level
// buttons ignore the pointer while the transition runs.
void SaveGame::ButtonNextLevel() {
    fadeBackground(0.0f, 1.0f);
    LaunchingLevel = true;
    if (Animator* a = anim.get()) a->SetBool("NextLevel", true);
    playClick();
}

void SaveGame::load(const std::string& scene) { game().loadScene(scene); }

void SaveGame::StartNewGame() {
    if (GameManagerWorld* m = mgr()) m->ResetComplete();
    load("Tutorial");
}

void SaveGame::LoadLevelSelect() {
    if (GameManagerWorld* m = mgr()) m->ResetComplete();
    load("LevelSelect");
}

// Sets up the secret levels in the manager before the load. Only a demo build goes straight to
// "Secret1"; a full build, or a scene without a manager, goes to the level selection.
void SaveGame::StartSecretLevel() {
    GameManagerWorld* m = mgr();
    if (m) {
        m->ResetComplete();
        m->AddSecret(3);
        m->secretLevels = true;
    }
    load(m && m->demoBuild ? "Secret1" : "LevelSelect");
}

void SaveGame::NextLevel() {
    GameManagerWorld* m = mgr();
    if (m) {
        m->ResetComplete();
        m->resetDevComplete();
        // A demo build records no progress. Otherwise a golf course raises the golf counter and
        // another level the level counter; the number must be set before the save, and the flush
        // comes before the scene is left.
        if (!m->demoBuild) {
            if (isGolfLevel) {
                m->SetCompletedGolfCounter(levelNumber);
                m->SaveCompleteLevelCounter();
                m->golfLevels = true;
            } else {
                m->SetCompletedLevelCounter(levelNumber);
                m->SaveCompleteLevelCounter();
            }
            game().prefs().flush();
        }
    }
    // The order decides the destination: a last level ends the game even in a demo build, then a
    // demo follows its own chain of scenes, and otherwise levelThatIsSelected is used. On the
    // level selection that is the name SetSelectedLevel took from a button.
    if (LastLevel) load("End of Game");
    else if (m && m->demoBuild) load(demoLevelName);
    else load(levelThatIsSelected);
}

// Saves the counters as they stand without recording levelNumber, so leaving a level halfway does
// not count as completing it.
void SaveGame::BackToMenu() {
    GameManagerWorld* m = mgr();
    if (m) {
        m->ResetComplete();
        m->resetDevComplete();
        if (!m->demoBuild) {
            m->SaveCompleteLevelCounter();
            game().prefs().flush();
        }
    }
    load("Main Menu");
}

void SaveGame::ToOptions() {
    if (GameManagerWorld* m = mgr()) m->ResetComplete();
    load("Options");
}

void SaveGame::ResetScene() {
    if (GameManagerWorld* m = mgr()) m->ResetComplete();
    introTextStart = false;
    load(game().sceneName());
}

// Only clears the completion state; no scene is loaded here.
void SaveGame::LoadLevel() {
    if (GameManagerWorld* m = mgr()) m->ResetComplete();
}

// Brings the background back up to 0.2, the same volume Start sets, after a transition has faded
// it to 0.
void SaveGame::StartLevel() { fadeBackground(0.2f, 1.0f); }

void SaveGame::ExitGame() {
    playClick();
    game().quit();
}

void SaveGame::closeInGameMenu() {
    if (GameObject* menu = inGameMenu.get()) {
        // Left small on purpose, since both ways of opening the menu grow it to scale 1 from
        // whatever size it has.
        menu->transform().setLocalScale(glm::vec3(0.05f));
        menu->setActive(false);
    }
    if (GameObject* cam = inGameMenuCamera.get()) cam->setActive(false);
    inGameMenuActive = false;
}

void SaveGame::openInGameMenu() {
    GameObject* menu = inGameMenu.get();
    if (menu) menu->setActive(true);
    if (GameObject* cam = inGameMenuCamera.get()) cam->setActive(true);
    if (menu) tweensOf(game()).scale(menu->transform(), 1.0f, 0.1f).ease(Ease::OutBack);
    inGameMenuActive = true;
}

// Toggles the menu without the extra work Escape does on opening, which also hides "NextSong" and
// refreshes the music button.
void SaveGame::ButtonOptions() {
    if (inGameMenuActive) closeInGameMenu();
    else openInGameMenu();
    playClick();
}

// The picture is the Image on the button's own object. A missing button or Image is passed over,
// so callers hand in references without checking them.
void SaveGame::setButtonImage(Button* button, const Texture* image) {
    if (!button) return;
    if (auto* img = button->gameObject().getComponent<Image>()) img->sprite = Asset<Texture>(image);
}

void SaveGame::Escape() {
    if (isMainMenu) return;
    if (inGameMenuActive) {
        closeInGameMenu();
        playClick();
        return;
    }
    GameObject* menu = inGameMenu.get();
    // A menu that is already showing although inGameMenuActive is false is left alone.
    if (!menu || menu->activeInHierarchy()) return;
    menu->setActive(true);
    if (Transform* next = menu->transform().find("NextSong"))
        if (next->gameObject().activeSelf()) next->gameObject().setActive(false);
    const bool musicIsOn = musicOn_();
    setButtonImage(musicButton.get(), musicIsOn ? musicOn.get() : musicOff.get());
    if (GameObject* cam = inGameMenuCamera.get()) cam->setActive(true);
    tweensOf(game()).scale(menu->transform(), 1.0f, 0.1f).ease(Ease::OutBack);
    playClick();
    inGameMenuActive = true;
    // Brings musicOff into line with the real setting. ButtonMuteMusic chooses its direction from
    // musicOff, so a stale flag would make the first press in the menu set the state that already
    // holds.
    if (GameManagerWorld* m = mgr()) m->musicOff = !m->Music();
}

void SaveGame::Restart() {
    GameObject* menu = inGameMenu.get();
    // Restarting is blocked while the menu is on screen, so the R key does nothing there.
    if (menu && menu->activeInHierarchy()) return;
    if (menu) menu->setActive(false);
    if (GameObject* cam = inGameMenuCamera.get()) cam->setActive(false);
    ButtonReset();
}

void SaveGame::ButtonMuteMusic() {
    // The music switch only switches music: it leaves secretLevelStarter alone, so that where a
    // level leads never depends on the sound setting.
    GameManagerWorld* m = mgr();
    if (!m) return;
    // Switching on only clears the flag and starts no track: the music player's fixed step sees a
    // silent source and draws one. Switching off has to stop the player's source as well, because
    // that step never interrupts a playing track.
    if (m->musicOff) {
        m->Set_Music(0);
        m->musicOff = false;
        setButtonImage(musicButton.get(), musicOn.get());
    } else {
        m->Set_Music(1);
        if (GameObject* player = musicPlayer.get())
            if (AudioSource* s = player->getComponent<AudioSource>()) s->stop();
        m->musicOff = true;
        setButtonImage(musicButton.get(), musicOff.get());
    }
    // Comes after the switch, so the click follows the new setting.
    playClick();
}

void SaveGame::ButtonDisplayHints() {
    Image* images[4] = {};
    GameObject* objects[4] = {hints1.get(), hints2.get(), hints3.get(), tumlinHint.get()};
    for (int i = 0; i < 4; ++i) images[i] = objects[i] ? objects[i]->getComponent<Image>() : nullptr;
    // A missing image fails allOn but counts as off for noneOn. That is why the hiding loop may
    // use its pointers unchecked while the showing loop has to test them.
    const bool allOn = std::all_of(std::begin(images), std::end(images), [](Image* i) { return i && i->enabled(); });
    const bool noneOn = std::none_of(std::begin(images), std::end(images), [](Image* i) { return i && i->enabled(); });
    GameManagerWorld* m = mgr();
    if (!m) return;
    if (allOn && !m->hintsOff) {
        for (Image* i : images) i->setEnabled(false);
        m->hintsOff = true;
        setButtonImage(hintsButton.get(), hintsOff.get());
    } else if (noneOn && m->hintsOff) {
        for (Image* i : images)
            if (i) i->setEnabled(true);
        m->hintsOff = false;
        setButtonImage(hintsButton.get(), hintsOn.get());
    } else {
        // Images and flag disagree, for example with three of four images on: nothing changes and
        // no click sounds.
        return;
    }
    playClick();
}

void SaveGame::ButtonNextTrack() {
    if (GameObject* player = musicPlayer.get())
        if (auto* music = player->getComponent<MusicPlayer>()) music->NextTrack();
    playClick();
}

// The delete button is made unclickable while the question is open, and No makes it clickable
// again. Nothing is erased until Yes.
void SaveGame::ButtonDeleteSave() {
    playClick();
    if (GameObject* b = deleteSaveButton.get())
        if (auto* button = b->getComponent<Button>()) button->clickable = false;
    if (GameObject* y = yes.get()) y->setActive(true);
    if (GameObject* n = no.get()) n->setActive(true);
}

void SaveGame::Yes() {
    if (GameManagerWorld* m = mgr()) m->ResetSave();
    if (GameObject* y = yes.get()) y->setActive(false);
    if (GameObject* n = no.get()) n->setActive(false);
}

void SaveGame::No() {
    playClick();
    if (GameObject* b = deleteSaveButton.get())
        if (auto* button = b->getComponent<Button>()) button->clickable = true;
    if (GameObject* y = yes.get()) y->setActive(false);
    if (GameObject* n = no.get()) n->setActive(false);
}

// Other numbers leave the current mode as it is, so the cast only sees 0 to 3.
void SaveGame::Set_Move(int id) {
    if (id >= 0 && id <= 3) click = static_cast<Click>(id);
}

// Copies the name out of the button last pointed at, for NextLevel to load. With no such button,
// or one without a PlayLevel, the earlier name stays.
void SaveGame::SetSelectedLevel() {
    GameObject* button = selectedButton.get();
    if (auto* level = button ? button->getComponent<PlayLevel>() : nullptr) levelThatIsSelected = level->GetLevelName();
}

void SaveGame::Start() {
    // The manager field is not filled until step 2, so musicOn_ would miss the manager here; the
    // shared instance is asked instead, with the same fallback to the stored value.
    GameManagerWorld* shared = GameManagerWorld::Instance(game());
    const bool musicIsOn = shared ? shared->Music() : game().prefs().getInt("Music") == 0;
    // 1. Every audio source of the scene joins the manager's list (stopped while music is off).
    for (AudioSource* s : world().findComponents<AudioSource>()) {
        audios.push_back(s->refAs<AudioSource>());
        // The manager's own source stays out of the shared list, though it is stopped like the
        // others while music is off. The audios list remembers this scene's sources so that
        // OnDisable can take them out again.
        if (shared && s->gameObject().name() != "GameManager") shared->sources.push_back(s->refAs<AudioSource>());
        if (!musicIsOn) s->stop();
    }
    // 2. The manager lookup.
    if (GameObject* m = world().findWithTag("GameManager")) {
        managerObject = m->ref();
        if (auto* gm = m->getComponent<GameManagerWorld>()) manager = gm->refAs<GameManagerWorld>();
        // The transitions fade this source to 0, so a new scene sets its volume again.
        if (AudioSource* bg = m->getComponent<AudioSource>()) bg->volume = 0.2f;
    }
    GameManagerWorld* m = mgr();
    // 3. Look-ups.
    if (GameObject* p = world().findWithTag("MusicPlayer")) musicPlayer = p->ref();
    if (GameObject* c = world().find("InGameMenuCamera", true)) inGameMenuCamera = c->ref();
    if (auto* a = gameObject().getComponent<Animator>()) anim = a->refAs<Animator>();
    if (auto* s = gameObject().getComponent<AudioSource>()) source = s->refAs<AudioSource>();
    sceneName = game().sceneName();
    // 4. A new scene starts with no active object, no monuments and nothing held.
    if (m) {
        m->ResetActiveObject();
        m->ResetComplete();
        m->NoObjectPickedUp();
    }
    // 5. A tortoise found before does not show again.
    if (GameObject* icon = world().find("TumlinIcon", true)) tumlinIcon = icon->ref();
    // A demo build shows the tortoise even if its number is already in the manager's list.
    if (m && !m->demoBuild && std::find(m->tortoises.begin(), m->tortoises.end(), tumlinNumber) != m->tortoises.end()) {
        if (GameObject* t = tumlin.get()) t->setActive(false);
        if (GameObject* i = tumlinIcon.get()) i->setActive(false);
    }
    if (!isMainMenu && m) {
        // 6. Hints as the option says.
        GameObject* hintObjects[4] = {hints1.get(), hints2.get(), hints3.get(), tumlinHint.get()};
        // This flag only leads to the log line below. A level lacking one image still has its
        // other images set to follow hintsOff.
        bool missing = !hintsButton;
        for (GameObject* h : hintObjects) {
            Image* img = h ? h->getComponent<Image>() : nullptr;
            if (!img) missing = true;
            else img->setEnabled(!m->hintsOff);
        }
        setButtonImage(hintsButton.get(), m->hintsOff ? hintsOff.get() : hintsOn.get());
        if (missing) game().log().info("没有找到Hint");
        // 7. The music button's face.
        if (Button* b = musicButton.get()) setButtonImage(b, m->musicOff ? musicOff.get() : musicOn.get());
        else game().log().info(sceneName + "   " + "none");
    }
    // 8. Level selection opens once there is progress.
    if (m && m->completedLevelCounter > 0 && levelSelectButton && !m->demoBuild) {
        levelSelectButton->clickable = true;
        if (GameObject* col = levelSelectButtonCol.get())
            if (auto* resize = col->getComponent<ResizeButton>()) resize->active = true;
    }
    // 9. The in-game menu starts closed.
    if (GameObject* menu = inGameMenu.get()) menu->setActive(false);
    if (GameObject* cam = inGameMenuCamera.get()) cam->setActive(false);
}

void SaveGame::Update() {
    Input& in = game().input();
    if (in.keyDown(Key::R)) Restart();
    if (in.keyDown(Key::Escape)) Escape();
    if (in.button(PointerButton::Primary) && click == Click::Move) {
        // A pos of 0 means no drag is under way. The first frame takes the pointer's own x, so the
        // difference is 0 and the world does not jump when the button goes down.
        if (pos == 0.0f) pos = in.pointer().x;
        Pos1 = in.pointer().x;
        if (pos != Pos1) {
            // A tenth of a degree for each unit of pointer movement: from 400 to 430 gives 3
            // degrees. Moving pos up to the pointer afterwards makes the next frame turn only by
            // the new distance.
            angle = (Pos1 - pos) * 0.1f;
            if (rotateWorld* w = rotateWorld::Instance(game())) w->Move(angle);
            pos = Pos1;
        }
    }
    // Released in any click mode, so a later drag starts afresh from its own position.
    if (in.buttonUp(PointerButton::Primary)) pos = 0.0f;
    if (GameObject* v = victoryScreen.get()) {
        // The screen follows the manager's flag each frame and counts as off without a manager;
        // setActive is called only when the state differs.
        const bool on = mgr() && mgr()->devLvlComplete;
        if (v->activeSelf() != on) v->setActive(on);
    }
}

void SaveGame::OnDisable() {
    // Clears the cache only if it holds this canvas, so another one that has been registered since
    // stays in place.
    if (game().shared<SaveGame>() == this) game().setShared<SaveGame>(nullptr);
    GameManagerWorld* m = GameManagerWorld::Instance(game());
    if (!m) return;
    // The manager's list must not keep sources of a scene that is going away. Erasing by equality
    // also removes an entry that was added more than once.
    for (const Ref<AudioSource>& a : audios)
        std::erase_if(m->sources, [&](const Ref<AudioSource>& s) { return s == a; });
}

}  // namespace ts
