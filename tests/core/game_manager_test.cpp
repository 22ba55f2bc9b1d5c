// The game manager: the save format, raise-only progress, tortoises and secrets, the developer key,
// the end of a level when its three monuments are in place.
#include <gtest/gtest.h>

#include "core/game_manager_world.h"
#include "core/save_game.h"
#include "engine/anim/animator.h"
#include "engine/core/game.h"
#include "engine/prefs/prefs_store.h"

namespace ts {
namespace {

// A complete small game around one GameManagerWorld: its own log, its own preference store and,
// unless withCanvas is false, a canvas with the SaveGame controller. Each test or table row builds
// a new one, so progress saved by one case cannot reach the next. Without a canvas, controller
// stays null.
struct Fixture {
    std::shared_ptr<Log> log = std::make_shared<Log>();
    std::shared_ptr<PrefsStore> prefs;
    std::unique_ptr<Game> game;
    GameManagerWorld* manager = nullptr;
    SaveGame* controller = nullptr;

    // The stored pairs go in before the manager is created, because its progress is expected to be
    // loaded by the time the constructor returns. Fields a test sets afterwards act from the next
    // frame or call on.
    explicit Fixture(std::initializer_list<std::pair<const char*, int>> stored = {}, bool withCanvas = true) {
        log->setEchoToStderr(false);
        prefs = std::make_shared<PrefsStore>(*log);
        // The flush after this loop also clears the pending state, so a later hasPendingChanges()
        // tells only of writes made after the setup.
        for (auto [key, value] : stored) prefs->setInt(key, value);
        prefs->flush();  // a saved game, as a player's store holds it
        GameOptions o;
        o.loadProject = false;
        o.log = log;
        o.prefs = prefs;
        game = std::make_unique<Game>(o);
        GameObject& gm = game->world().createObject("GameManager");
        gm.setTag("GameManager");
        gm.addComponent<AudioSource>();
        manager = &gm.addComponent<GameManagerWorld>();
        if (withCanvas) {
            GameObject& canvas = game->world().createObject("Canvas");
            // The canvas is assembled while inactive and switched on last, so the animator's flags
            // and the sound source are there before the controller becomes active.
            canvas.setActive(false);
            canvas.setTag("Canvas");
            // The transitions' flags, as the canvas template's animator has them.
            auto& anim = canvas.addComponent<Animator>();
            // Every flag starts false, so a flag found true later means that the code under test
            // asked for that transition.
            for (const char* flag : {"NewGame", "LoadGame", "LevelSelect", "SecretLevel", "NextLevel", "MainMenu",
                                     "Options", "Reset"})
                anim.controller.parameters.emplace_back(flag, false);
            canvas.addComponent<AudioSource>();
            controller = &canvas.addComponent<SaveGame>();
            canvas.setActive(true);
        }
        game->frame();
        game->frame();  // a physics step: the manager finds the canvas
    }
    // Needs the canvas: with withCanvas false, controller is null and this must not be called.
    Animator& animator() { return *controller->gameObject().getComponent<Animator>(); }
};

TEST(GameManager, AFreshInstallHasNothing) {
    Fixture f;
    EXPECT_EQ(f.manager->completedLevelCounter, 0);
    EXPECT_EQ(f.manager->completedGolfCounter, 0);
    EXPECT_TRUE(f.manager->secrets.empty());
    EXPECT_TRUE(f.manager->tortoises.empty());
    // With no "Music" key the answer is still true, because 0 means music on and 1 means off.
    EXPECT_TRUE(f.manager->Music());
    EXPECT_EQ(f.manager->language, 0);
    EXPECT_FALSE(f.manager->startupDone);
    EXPECT_TRUE(f.prefs->keys().empty());  // the game writes no defaults
}

TEST(GameManager, SavedProgressLoadsAtCreation) {
    // Each secret n has two numbers in memory, 2n - 1 and 2n, and loads as the second: secret1
    // gives 2 and secret4 gives 8. The key tort23 is put in on purpose to show that it is passed
    // over.
    Fixture f({{"levelvalue", 7}, {"GolfValue", 2}, {"UnlockedSecrets", 1}, {"secret1", 1}, {"secret4", 1},
               {"tort3", 1}, {"tort22", 1}, {"tort23", 1}});
    EXPECT_EQ(f.manager->completedLevelCounter, 7);
    EXPECT_EQ(f.manager->completedGolfCounter, 2);
    EXPECT_EQ(f.manager->unlockedSecrets, 1);
    // A saved secret loads as its even number: already shown as unlocked.
    EXPECT_EQ(f.manager->secrets, (std::vector<int>{2, 8}));
    EXPECT_EQ(f.manager->tortoises, (std::vector<int>{3, 22}));  // only 22 tortoise keys exist
}

TEST(GameManager, SaveFormatWritesPairsOfSecretsAndNeverZeros) {
    // The secret numbers held in memory and the secret keys a save must produce. A number s goes
    // to key (s + 1) / 2 in whole numbers: 3 and 4 both give secret2, 5 gives secret3 and 10 gives
    // secret5.
    struct Case {
        std::vector<int> secrets;
        std::vector<const char*> written;
    } cases[] = {
        {{1}, {"secret1"}},
        {{2}, {"secret1"}},
        {{3, 4}, {"secret2"}},
        {{10, 5}, {"secret3", "secret5"}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.manager->secrets = c.secrets;
        f.manager->SaveCompleteLevelCounter();
        // These three counters are written even while they are zero, whereas a secret that is not
        // held gets no key at all. That is why the last row, with no secrets, still expects three
        // keys.
        std::vector<std::string> expected = {"GolfValue", "UnlockedSecrets", "levelvalue"};
        for (const char* k : c.written) expected.push_back(k);
        // The key list is compared in sorted order, capitals before small letters, so the order in
        // which secrets were found plays no part.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(f.prefs->keys(), expected);
        for (const char* k : c.written) EXPECT_EQ(f.prefs->getInt(k), 1) << k;
    }
    Fixture f;
    f.manager->tortoises = {5, 1};
    // Saving tortoises writes a different set of keys: the level and golf counters go along,
    // UnlockedSecrets does not.
    f.manager->SaveFoundTumlinCounter();
    EXPECT_EQ(f.prefs->keys(), (std::vector<std::string>{"GolfValue", "levelvalue", "tort1", "tort5"}));
}

TEST(GameManager, CountersOnlyRise) {
    Fixture f;
    f.manager->SetCompletedLevelCounter(5);
    // A value below the counter is ignored without an error, so replaying level 3 after level 5
    // loses nothing.
    f.manager->SetCompletedLevelCounter(3);
    EXPECT_EQ(f.manager->completedLevelCounter, 5);
    f.manager->SetCompletedLevelCounter(5);
    EXPECT_EQ(f.manager->completedLevelCounter, 5);
    f.manager->SetCompletedGolfCounter(2);
    f.manager->SetCompletedGolfCounter(1);
    EXPECT_EQ(f.manager->completedGolfCounter, 2);
    f.manager->AddSecret(3);
    // Adding a secret that is already held leaves the list as it is, with no second entry.
    f.manager->AddSecret(3);
    EXPECT_EQ(f.manager->secrets, (std::vector<int>{3}));
}

TEST(GameManager, TortoisesAreRecordedOnceAndEnoughGrantSecretOneOnce) {
    Fixture f;
    f.manager->neededTortoises = 2;
    // Each find is followed by a frame. After it the number is in the list, its key is stored and
    // foundTortoise is back at 0, ready for the next find.
    f.manager->SetFoundTortoise(4);
    f.game->frame();
    EXPECT_EQ(f.manager->tortoises, (std::vector<int>{4}));
    EXPECT_EQ(f.manager->foundTortoise, 0);
    EXPECT_EQ(f.prefs->getInt("tort4"), 1);
    // The same tortoise again is taken and cleared like a new one but does not count: with two
    // needed, the secrets stay empty.
    f.manager->SetFoundTortoise(4);
    f.game->frame();
    EXPECT_EQ(f.manager->tortoises, (std::vector<int>{4}));
    EXPECT_EQ(f.manager->foundTortoise, 0);
    EXPECT_TRUE(f.manager->secrets.empty());
    f.manager->SetFoundTortoise(9);
    // Tortoise 9 is the second different one and reaches neededTortoises. The extra frames give a
    // repeated grant the chance to show up in the list.
    f.game->frame();
    f.game->frame();
    f.game->frame();
    EXPECT_EQ(f.manager->secrets, (std::vector<int>{1}));
    EXPECT_TRUE(f.manager->addedTortoiseLevel);
}

TEST(GameManager, MoreTortoisesThanNeededStillGrantSecretOneOnce) {
    // Two were enough; the player found a third before the grant was saved with the progress.
    Fixture f({{"tort2", 1}, {"tort5", 1}, {"tort7", 1}});
    // Three are stored and two are needed, so the count is never exactly two. The grant has to ask
    // for at least the needed number, since a test for equality would miss this save.
    f.manager->neededTortoises = 2;
    f.game->frame();
    f.game->frame();
    EXPECT_EQ(f.manager->secrets, (std::vector<int>{1}));
}

TEST(GameManager, DeveloperKeyOnlyOutsidePublishAndDemoBuilds) {
    // Either flag alone is enough to shut the key off; it toggles only when both are false.
    struct Case {
        bool publish, demo, toggles;
    } cases[] = {{false, false, true}, {true, false, false}, {false, true, false}, {true, true, false}};
    for (const Case& c : cases) {
        Fixture f;
        f.manager->publishBuild = c.publish;
        f.manager->demoBuild = c.demo;
        f.game->input().feedKey(Key::Digit1, true);
        f.game->frame();
        // The key is released for a frame so that the next feed counts as a new press. Where the
        // key works, the second press switches the flag back off; elsewhere it was never on, so
        // the last check holds for all rows.
        f.game->input().feedKey(Key::Digit1, false);
        f.game->frame();
        EXPECT_EQ(f.manager->devLvlComplete, c.toggles);
        f.game->input().feedKey(Key::Digit1, true);
        f.game->frame();
        EXPECT_FALSE(f.manager->devLvlComplete);
    }
}

TEST(GameManager, ThreeMonumentsEndTheLevelOnce) {
    for (bool secret : {false, true}) {
        Fixture f;
        // secretLevelStarter decides which of the two transitions the finished level starts, and
        // the checks below expect exactly one of them.
        f.controller->secretLevelStarter = secret;
        f.manager->CompleteMonumentOne();
        f.manager->CompleteMonumentTwo();
        // Two monuments are in place. Frames are run here so that an end triggered too early would
        // be seen.
        f.game->frame();
        f.game->frame();
        EXPECT_FALSE(f.animator().GetBool("NextLevel"));
        f.manager->CompleteMonumentThree();
        f.game->frame();
        f.game->frame();
        EXPECT_EQ(f.animator().GetBool("NextLevel"), !secret);
        EXPECT_EQ(f.animator().GetBool("SecretLevel"), secret);
        EXPECT_TRUE(f.manager->activated);
        // Only the way to the next level marks a launch; the way to a secret level leaves
        // LaunchingLevel false.
        EXPECT_EQ(f.controller->LaunchingLevel, !secret);
        // Once: clearing the flag shows that a later step does not set it again.
        f.animator().SetBool(secret ? "SecretLevel" : "NextLevel", false);
        f.game->frame();
        f.game->frame();
        EXPECT_FALSE(f.animator().GetBool(secret ? "SecretLevel" : "NextLevel"));
    }
}

TEST(GameManager, ResetSaveForgetsEverythingIncludingTheLanguage) {
    Fixture f({{"levelvalue", 4}, {"LanguageSelected", 2}, {"Music", 1}, {"tort1", 1}});
    f.manager->language = 2;
    f.manager->ResetSave();
    EXPECT_EQ(f.manager->completedLevelCounter, 0);
    EXPECT_TRUE(f.manager->tortoises.empty());
    // The keys are removed rather than set to zero, so the store looks like that of a fresh
    // install, without even the Music key.
    EXPECT_TRUE(f.prefs->keys().empty());
    EXPECT_FALSE(f.prefs->hasPendingChanges());  // flushed
    EXPECT_EQ(f.manager->language, 2);           // the run-time flags keep their values
    EXPECT_TRUE(f.animator().GetBool("MainMenu"));
}

TEST(GameManager, SetLanguageStoresFlushesAndGoesToTheMenu) {
    Fixture f;
    // No frame runs between this call and the checks: storing, flushing, startupDone and the menu
    // transition all happen inside the call.
    f.manager->SetLanguage(3);
    EXPECT_EQ(f.prefs->getInt("LanguageSelected"), 3);
    EXPECT_FALSE(f.prefs->hasPendingChanges());
    EXPECT_TRUE(f.manager->startupDone);
    EXPECT_TRUE(f.animator().GetBool("MainMenu"));
}

TEST(GameManager, MusicReadsTheStoreOnEveryQuery) {
    Fixture f;
    EXPECT_TRUE(f.manager->Music());
    // The store is changed behind the manager's back. The next query has to see the 1, and it also
    // copies it into the music field.
    f.prefs->setInt("Music", 1);
    EXPECT_FALSE(f.manager->Music());
    EXPECT_EQ(f.manager->music, 1);
    f.manager->Set_Music(0);
    EXPECT_TRUE(f.manager->Music());
}

}  // namespace
}  // namespace ts

namespace ts {
namespace {

// The scene a load asked for (this bare project has no scenes, so the request is refused and logged).
bool askedToLoad(Fixture& f, unsigned long since, const std::string& scene) {
    // Matches the exact wording of the refusal in the log. The mark must be taken before the call,
    // or an earlier request for the same scene would count.
    return f.log->containsSince(since, "cannot load scene \"" + scene + "\"");
}

TEST(SceneFlow, DemoBuildWritesNothingAndTakesItsOwnWay) {
    Fixture f({{"levelvalue", 2}});
    f.manager->demoBuild = true;
    // Level 5 lies above the stored 2, so an ordinary NextLevel would raise the counter. That it
    // stays at 2 shows the demo path was taken.
    f.controller->levelNumber = 5;
    f.controller->demoLevelName = "DemoNext";
    unsigned long since = f.log->nextSerial();
    f.controller->NextLevel();
    EXPECT_EQ(f.manager->completedLevelCounter, 2);
    EXPECT_FALSE(f.prefs->hasPendingChanges());
    EXPECT_TRUE(askedToLoad(f, since, "DemoNext"));
    since = f.log->nextSerial();
    f.controller->BackToMenu();
    EXPECT_FALSE(f.prefs->hasPendingChanges());
    EXPECT_TRUE(askedToLoad(f, since, "Main Menu"));
    since = f.log->nextSerial();
    f.controller->StartSecretLevel();
    EXPECT_TRUE(askedToLoad(f, since, "Secret1"));
    // Even in a demo build the start of a secret level is noted in memory, as the flag and as
    // secret 3.
    EXPECT_TRUE(f.manager->secretLevels);
    EXPECT_EQ(f.manager->secrets, (std::vector<int>{3}));
}

TEST(SceneFlow, NextLevelRaisesSavesAndFlushesEvenBelowTheCounter) {
    // A row gives the counter before, the level finished and the counter after. Level 3 with
    // counter 4 leaves 4, level 7 raises it to 7, and a golf level 2 leaves the level counter at 0
    // and goes to GolfValue instead. Only the last level leads to a different scene.
    struct Case {
        int counter, levelNumber, after;
        bool golf, last;
        const char* next;
    } cases[] = {
        {0, 1, 1, false, false, "LevelSelect"},
        {4, 3, 4, false, false, "LevelSelect"},
        {4, 7, 7, false, true, "End of Game"},
        {0, 2, 0, true, false, "LevelSelect"},
    };
    for (const Case& c : cases) {
        Fixture f({{"levelvalue", c.counter}});
        f.controller->levelNumber = c.levelNumber;
        f.controller->isGolfLevel = c.golf;
        f.controller->LastLevel = c.last;
        const unsigned long since = f.log->nextSerial();
        f.controller->NextLevel();
        EXPECT_EQ(f.manager->completedLevelCounter, c.after);
        EXPECT_EQ(f.prefs->getInt("levelvalue"), c.after);
        EXPECT_EQ(f.prefs->getInt("GolfValue"), c.golf ? c.levelNumber : 0);
        EXPECT_EQ(f.manager->golfLevels, c.golf);
        EXPECT_FALSE(f.prefs->hasPendingChanges());
        EXPECT_TRUE(askedToLoad(f, since, c.next)) << c.next;
    }
}

TEST(SceneFlow, KeysAndButtonsOfTheMenu) {
    Fixture f;
    f.controller->Set_Move(2);
    EXPECT_EQ(f.controller->click, Click::Large);
    // A number outside the range of choices, here 4 and then -1, keeps the previous choice instead
    // of falling back to a default.
    f.controller->Set_Move(4);  // the "not" mode cannot be chosen
    EXPECT_EQ(f.controller->click, Click::Large);
    f.controller->Set_Move(-1);
    EXPECT_EQ(f.controller->click, Click::Large);
    // Escape does nothing on the main menu.
    GameObject& menu = f.game->world().createObject("Menu", &f.controller->transform());
    f.controller->inGameMenu = menu.ref();
    menu.setActive(false);
    f.controller->isMainMenu = true;
    f.controller->Escape();
    EXPECT_FALSE(menu.activeSelf());
    // The same call that did nothing on the main menu now opens the menu, so isMainMenu alone made
    // the difference.
    f.controller->isMainMenu = false;
    f.controller->Escape();
    EXPECT_TRUE(menu.activeSelf());
    EXPECT_TRUE(f.controller->inGameMenuActive);
    // R does nothing while the menu is open.
    f.controller->Restart();
    EXPECT_FALSE(f.animator().GetBool("Reset"));
    // A second Escape closes the menu again, and only then does Restart get through to the Reset
    // flag.
    f.controller->Escape();
    EXPECT_FALSE(menu.activeSelf());
    f.controller->Restart();
    EXPECT_TRUE(f.animator().GetBool("Reset"));
}

}  // namespace
}  // namespace ts
