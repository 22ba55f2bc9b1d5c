#include "core/save_game.h"

#include <algorithm>

#include "core/game_manager_world.h"
#include "core/music_and_intro.h"
#include "core/registry_calls.h"
#include "engine/anim/animator.h"
#include "engine/core/game.h"
#include "engine/prefs/prefs_store.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "interaction/world_rotation.h"

namespace ts {

void SaveGame::describe(TypeBuilder<SaveGame>& t) {
    t.field("levelNumber", &SaveGame::levelNumber)
        .field("tumlin", &SaveGame::tumlin)
        .field("tumlinNumber", &SaveGame::tumlinNumber)
        .field("demoLevelName", &SaveGame::demoLevelName)
        .field("victoryScreen", &SaveGame::victoryScreen)
        .field("inGameMenu", &SaveGame::inGameMenu)
        .field("clickSound", &SaveGame::clickSound)
        .field("musicOn", &SaveGame::musicOn)
        .field("musicOff", &SaveGame::musicOff)
        .field("musicButton", &SaveGame::musicButton)
        .field("hintsOff", &SaveGame::hintsOff)
        .field("hintsOn", &SaveGame::hintsOn)
        .field("hintsButton", &SaveGame::hintsButton)
        .field("hints1", &SaveGame::hints1)
        .field("hints2", &SaveGame::hints2)
        .field("hints3", &SaveGame::hints3)
        .field("tumlinHint", &SaveGame::tumlinHint)
        .field("levelSelectButton", &SaveGame::levelSelectButton)
        .field("levelSelectButtonCol", &SaveGame::levelSelectButtonCol)
        .field("deleteSaveButton", &SaveGame::deleteSaveButton)
        .field("yes", &SaveGame::yes)
        .field("no", &SaveGame::no)
        .field("isMainMenu", &SaveGame::isMainMenu)
        .field("LastLevel", &SaveGame::LastLevel)
        .field("levelThatIsSelected", &SaveGame::levelThatIsSelected)
        .field("secretLevelStarter", &SaveGame::secretLevelStarter)
        .field("isGolfLevel", &SaveGame::isGolfLevel)
        .field("click", &SaveGame::click)
        .state("manager", &SaveGame::manager)
        .state("managerObject", &SaveGame::managerObject)
        .state("inGameMenuCamera", &SaveGame::inGameMenuCamera)
        .state("musicPlayer", &SaveGame::musicPlayer)
        .state("tumlinIcon", &SaveGame::tumlinIcon)
        .state("anim", &SaveGame::anim)
        .state("source", &SaveGame::source)
        .state("inGameMenuActive", &SaveGame::inGameMenuActive)
        .state("selectedButton", &SaveGame::selectedButton)
        .state("LaunchingLevel", &SaveGame::LaunchingLevel)
        .state("sceneName", &SaveGame::sceneName)
        .state("introTextStart", &SaveGame::introTextStart)
        .state("audios", &SaveGame::audios)
        .state("pos", &SaveGame::pos)
        .state("Pos1", &SaveGame::Pos1)
        .state("angle", &SaveGame::angle);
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
    if (auto* cached = game.shared<SaveGame>()) return cached;
    SaveGame* found = game.world().findComponent<SaveGame>();
    if (found) game.setShared(found);
    return found;
}

GameManagerWorld* SaveGame::mgr() const { return manager.get(); }

bool SaveGame::musicOn_() const {
    if (GameManagerWorld* m = mgr()) return m->Music();
    return game().prefs().getInt("Music") == 0;
}

void SaveGame::playClick() {
    if (!musicOn_()) return;
    if (AudioSource* s = source.get()) s->playOneShot(clickSound.get(), 0.7f);
}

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
    if (LastLevel) load("End of Game");
    else if (m && m->demoBuild) load(demoLevelName);
    else load(levelThatIsSelected);
}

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

void SaveGame::LoadLevel() {
    if (GameManagerWorld* m = mgr()) m->ResetComplete();
}

void SaveGame::StartLevel() { fadeBackground(0.2f, 1.0f); }

void SaveGame::ExitGame() {
    playClick();
    game().quit();
}

void SaveGame::closeInGameMenu() {
    if (GameObject* menu = inGameMenu.get()) {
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

void SaveGame::ButtonOptions() {
    if (inGameMenuActive) closeInGameMenu();
    else openInGameMenu();
    playClick();
}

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
    if (GameManagerWorld* m = mgr()) m->musicOff = !m->Music();
}

void SaveGame::Restart() {
    GameObject* menu = inGameMenu.get();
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
    playClick();
}

void SaveGame::ButtonDisplayHints() {
    Image* images[4] = {};
    GameObject* objects[4] = {hints1.get(), hints2.get(), hints3.get(), tumlinHint.get()};
    for (int i = 0; i < 4; ++i) images[i] = objects[i] ? objects[i]->getComponent<Image>() : nullptr;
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
        return;
    }
    playClick();
}

void SaveGame::ButtonNextTrack() {
    if (GameObject* player = musicPlayer.get())
        if (auto* music = player->getComponent<MusicPlayer>()) music->NextTrack();
    playClick();
}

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

void SaveGame::Set_Move(int id) {
    if (id >= 0 && id <= 3) click = static_cast<Click>(id);
}

void SaveGame::SetSelectedLevel() {
    auto name = readField(componentNamed(selectedButton.get(), "PlayLevel"), "levelName");
    if (name && name->is_string()) levelThatIsSelected = name->get<std::string>();
}

void SaveGame::Start() {
    GameManagerWorld* shared = GameManagerWorld::Instance(game());
    const bool musicIsOn = shared ? shared->Music() : game().prefs().getInt("Music") == 0;
    // 1. Every audio source of the scene joins the manager's list (stopped while music is off).
    for (AudioSource* s : world().findComponents<AudioSource>()) {
        audios.push_back(s->refAs<AudioSource>());
        if (shared && s->gameObject().name() != "GameManager") shared->sources.push_back(s->refAs<AudioSource>());
        if (!musicIsOn) s->stop();
    }
    // 2. The manager lookup.
    if (GameObject* m = world().findWithTag("GameManager")) {
        managerObject = m->ref();
        if (auto* gm = m->getComponent<GameManagerWorld>()) manager = gm->refAs<GameManagerWorld>();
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
    if (m && !m->demoBuild && std::find(m->tortoises.begin(), m->tortoises.end(), tumlinNumber) != m->tortoises.end()) {
        if (GameObject* t = tumlin.get()) t->setActive(false);
        if (GameObject* i = tumlinIcon.get()) i->setActive(false);
    }
    if (!isMainMenu && m) {
        // 6. Hints as the option says.
        GameObject* hintObjects[4] = {hints1.get(), hints2.get(), hints3.get(), tumlinHint.get()};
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
        writeField(componentNamed(levelSelectButtonCol.get(), "ResizeButton"), "active", true);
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
        if (pos == 0.0f) pos = in.pointer().x;
        Pos1 = in.pointer().x;
        if (pos != Pos1) {
            angle = (Pos1 - pos) * 0.1f;
            if (rotateWorld* w = rotateWorld::Instance(game())) w->Move(angle);
            pos = Pos1;
        }
    }
    if (in.buttonUp(PointerButton::Primary)) pos = 0.0f;
    if (GameObject* v = victoryScreen.get()) {
        const bool on = mgr() && mgr()->devLvlComplete;
        if (v->activeSelf() != on) v->setActive(on);
    }
}

void SaveGame::OnDisable() {
    if (game().shared<SaveGame>() == this) game().setShared<SaveGame>(nullptr);
    GameManagerWorld* m = GameManagerWorld::Instance(game());
    if (!m) return;
    for (const Ref<AudioSource>& a : audios)
        std::erase_if(m->sources, [&](const Ref<AudioSource>& s) { return s == a; });
}

}  // namespace ts
