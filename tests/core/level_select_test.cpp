// The level-selection screen as the game ships it (the real level data): the row it opens on, the
// row buttons, pointing at and starting levels, the unlock celebrations and the secrets-row unlock;
// and the advertisement bridge, on the desktop and against a recording host.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <glm/gtx/quaternion.hpp>

#include "core/ad_bridge.h"
#include "core/game_manager_world.h"
#include "core/level_buttons.h"
#include "core/level_select.h"
#include "core/save_game.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game.h"
#include "engine/host/recording_host_bridge.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/particle_system.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_rect.h"

namespace ts {
namespace {

constexpr glm::vec2 kScreen{1920.0f, 1080.0f};

struct Screen {
    std::shared_ptr<Log> log = std::make_shared<Log>();
    std::shared_ptr<PrefsStore> prefs;
    std::shared_ptr<RecordingHostBridge> host;
    std::unique_ptr<Game> game;

    // A player's saved game, then the start-up scene (the manager and the ad bridge), then the
    // level selection. With `mobile`, a host application answers the bridge.
    explicit Screen(std::initializer_list<std::pair<const char*, int>> stored = {}, bool mobile = false) {
        log->setEchoToStderr(false);
        prefs = std::make_shared<PrefsStore>(*log);
        for (auto [key, value] : stored) prefs->setInt(key, value);
        prefs->flush();
        GameOptions o;
        o.dataDir = TRISIZE_DATA_DIR;
        o.log = log;
        o.prefs = prefs;
        if (mobile) {
            host = std::make_shared<RecordingHostBridge>();
            o.host = host;
        }
        game = std::make_unique<Game>(o);
        game->input().setScreenSize(kScreen);
        EXPECT_TRUE(game->loadSceneNow("StartUp"));
        game->frame();
    }

    void open() { openWith([] {}); }
    // Opens the screen, changing its objects before their first frame.
    template <class F>
    void openWith(F setUp) {
        ASSERT_TRUE(game->loadSceneNow("LevelSelect"));
        setUp();
        game->frame();
    }
    void leaveTo(const char* scene) {
        ASSERT_TRUE(game->loadSceneNow(scene));
        game->frame();
    }
    void wait(float seconds) {
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) game->frame();
    }

    GameManagerWorld& manager() { return *GameManagerWorld::Instance(*game); }
    LevelSelect& screen() { return *game->world().findComponent<LevelSelect>(); }
    SaveGame& canvas() { return *SaveGame::Instance(*game); }
    GameObject& object(const char* name) {
        GameObject* o = game->world().find(name, true);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    Button& button(const char* name) { return *object(name).getComponent<Button>(); }
    PlayLevel& level(const char* name) { return *object(name).getComponent<PlayLevel>(); }

    void pointAt(const char* name) {
        game->input().feedPointer(screenRectOf(object(name), kScreen).center());
        game->frame();
    }
    void click(const char* name) {
        game->input().feedPointer(screenRectOf(object(name), kScreen).center());
        game->input().feedButton(PointerButton::Primary, true);
        game->frame();
        game->input().feedButton(PointerButton::Primary, false);
        game->frame();
    }
    bool logged(const std::string& text, unsigned long since = 0) const {
        const auto& lines = log->recent();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const Log::Line& l) { return l.serial >= since && l.text.find(text) != std::string::npos; });
    }
    int countLogged(const std::string& text) const {
        const auto& lines = log->recent();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                              [&](const Log::Line& l) { return l.text.find(text) != std::string::npos; }));
    }
    bool played(const char* clip, unsigned long since) const {
        return game->system<AudioSystem>()->playedSince(since, clip);
    }
    unsigned long playSerial() const { return game->system<AudioSystem>()->nextPlaySerial(); }
};

struct RowObjects {
    const char* row;
    const char* highlight;
    const char* button;
};
constexpr RowObjects kRows[] = {{"Row1", "Row1Highlight", "Row1Button"},
                                {"Row2", "Row2Highlight", "Row2Button"},
                                {"Row3", "Row3Highlight", "Row3Button"},
                                {"SecretsRow", "SecretsHighlight", "SecretsButton"},
                                {"Row5", "Row5Highlight", "Row5Button"}};

// Exactly the row `shown` (1..5, 4 the secrets row) and its highlight are active, and every row
// button is clickable but the one of the row on show. A locked secrets row is left out.
void expectShowing(Screen& s, int shown, bool secretsUnlocked) {
    EXPECT_EQ(s.screen().GetSelectedRow(), shown);
    for (int n = 1; n <= 5; ++n) {
        const RowObjects& r = kRows[n - 1];
        if (n == 4 && !secretsUnlocked && shown != 4) continue;
        EXPECT_EQ(s.object(r.row).activeSelf(), n == shown) << r.row;
        EXPECT_EQ(s.object(r.highlight).activeSelf(), n == shown) << r.highlight;
        EXPECT_EQ(s.button(r.button).clickable, n != shown) << r.button;
    }
}

TEST(LevelSelectScreen, OpensOnTheRowOfTheProgress) {
    const std::pair<int, int> cases[] = {{0, 1}, {12, 1}, {13, 2}, {26, 2}, {27, 3}, {41, 3}};
    for (auto [counter, row] : cases) {
        SCOPED_TRACE("counter " + std::to_string(counter));
        Screen s({{"levelvalue", counter}});
        s.open();
        expectShowing(s, row, false);
        // The locked secrets row stays hidden and its button stays locked.
        EXPECT_FALSE(s.object("SecretsRow").activeSelf());
        EXPECT_FALSE(s.button("SecretsButton").clickable);
        s.wait(0.6f);
        EXPECT_NEAR(s.object(kRows[row - 1].row).transform().localScale().x, 1.0f, 1e-3f);
        EXPECT_NEAR(s.object(kRows[row - 1].highlight).transform().localScale().x, 1.5f, 1e-3f);
    }
}

TEST(LevelSelectScreen, ASecretStartOpensTheSecretsRowOnlyOnceItIsUnlocked) {
    for (bool golf : {false, true}) {
        SCOPED_TRACE(golf ? "from a golf course" : "from a secret-level start");
        Screen s({{"levelvalue", 15}});
        (golf ? s.manager().golfLevels : s.manager().secretLevels) = true;
        s.open();
        // Locked: the row of the counter, and the flag waits for a later visit.
        expectShowing(s, 2, false);
        EXPECT_TRUE(golf ? s.manager().golfLevels : s.manager().secretLevels);

        s.manager().unlockedSecrets = 1;
        s.leaveTo("Main Menu");
        s.open();
        expectShowing(s, 4, true);
        EXPECT_FALSE(s.manager().secretLevels);
        EXPECT_FALSE(s.manager().golfLevels);
    }
}

TEST(LevelSelectScreen, TheRowOnShowIsNeverClickable) {
    Screen s({{"levelvalue", 3}, {"UnlockedSecrets", 1}});
    s.open();
    expectShowing(s, 1, true);
    const unsigned long sounds = s.playSerial();
    s.click("Row3Button");
    expectShowing(s, 3, true);
    EXPECT_TRUE(s.played("sounds/click.wav", sounds));
    s.click("SecretsButton");
    expectShowing(s, 4, true);
    s.click("SecretsButton");  // not clickable while its row is on show
    expectShowing(s, 4, true);
    s.click("Row5Button");
    expectShowing(s, 5, true);
    s.screen().select2();
    expectShowing(s, 2, true);
}

TEST(LevelSelectScreen, ALockedSecretsRowKeepsItsOwnState) {
    Screen s({{"levelvalue", 3}});
    s.open();
    s.screen().select4();  // as its button would, were it clickable
    expectShowing(s, 4, false);
    s.screen().select1();
    // Opening another row does not close a locked secrets row: it keeps what the data gives it.
    EXPECT_TRUE(s.object("SecretsRow").activeSelf());
    EXPECT_FALSE(s.button("SecretsButton").clickable);
}

TEST(LevelButtons, PointingChoosesTheLevelEvenWhenItCannotBeClickedYet) {
    Screen s({{"levelvalue", 1}});
    s.open();
    s.wait(0.6f);  // the row has grown in
    ASSERT_FALSE(s.button("Orchard").clickable);  // its celebration is still to come
    s.pointAt("Orchard");
    EXPECT_EQ(s.canvas().levelThatIsSelected, "Orchard");
    EXPECT_EQ(s.canvas().selectedButton.get(), &s.object("Orchard"));
    EXPECT_FALSE(s.level("Orchard").hovered);  // no wobble on a locked level
    s.click("Orchard");
    EXPECT_FALSE(s.canvas().LaunchingLevel);

    // The meadow is open from the start: pointing at it wobbles its model once per stay.
    GameObject& model = s.object("Canvas/Row1/Meadow/Model");
    const glm::quat rest = model.transform().localRotation();
    s.pointAt("Meadow");
    EXPECT_EQ(s.canvas().levelThatIsSelected, "Meadow");
    EXPECT_TRUE(s.level("Meadow").hovered);
    EXPECT_NEAR(s.level("Meadow").selectedTimer, 0.35f, 0.03f);
    s.wait(0.05f);
    EXPECT_GT(glm::angle(model.transform().localRotation() * glm::inverse(rest)), glm::radians(1.0f));
    s.wait(0.4f);
    EXPECT_LT(glm::angle(model.transform().localRotation() * glm::inverse(rest)), glm::radians(0.01f));
    // Staying over it does not wobble again; leaving and coming back does.
    EXPECT_TRUE(s.level("Meadow").hovered);
    s.pointAt("Row2Button");
    EXPECT_FALSE(s.level("Meadow").hovered);
    s.pointAt("Meadow");
    EXPECT_TRUE(s.level("Meadow").hovered);
}

TEST(LevelButtons, AfterTheFirstLaunchEveryOtherButtonIsIgnored) {
    Screen s({{"levelvalue", 3}});
    s.open();
    s.wait(0.6f);  // the row has grown in
    s.click("Meadow");
    ASSERT_TRUE(s.canvas().LaunchingLevel);
    EXPECT_EQ(s.canvas().levelThatIsSelected, "Meadow");
    s.pointAt("Orchard");
    s.click("Orchard");
    EXPECT_EQ(s.canvas().levelThatIsSelected, "Meadow");
    for (int i = 0; i < 240 && s.game->sceneName() == "LevelSelect"; ++i) s.game->frame();
    EXPECT_EQ(s.game->sceneName(), "Meadow");
}

TEST(LevelButtons, TheCelebrationShowsOnceAndWaitsForAVisitLongEnough) {
    Screen s({{"levelvalue", 1}});
    s.open();
    GameObject& model = s.object("Canvas/Row1/Orchard/Model");
    EXPECT_FALSE(model.activeSelf());
    EXPECT_TRUE(s.object("Canvas/Row1/Orchard/Locked").activeSelf());

    // Leaving before 1.5 s: nothing happened, and the next visit shows it.
    s.wait(1.2f);
    EXPECT_EQ(s.manager().completedLevelCounter, 1);
    s.leaveTo("Main Menu");
    EXPECT_EQ(s.prefs->getInt("levelvalue"), 1);

    s.open();
    unsigned long sounds = s.playSerial();
    s.wait(1.4f);
    EXPECT_FALSE(s.button("Orchard").clickable);
    s.wait(0.2f);
    EXPECT_EQ(s.manager().completedLevelCounter, 2);
    EXPECT_EQ(s.prefs->getInt("levelvalue"), 2);  // recorded, flushed by the next scene change
    EXPECT_TRUE(s.button("Orchard").clickable);
    EXPECT_TRUE(s.object("Canvas/Row1/Orchard/Model").activeSelf());
    EXPECT_FALSE(s.object("Canvas/Row1/Orchard/Locked").activeSelf());
    EXPECT_TRUE(s.object("Canvas/Row1/Orchard/Confetti").getComponent<ParticleSystem>()->isPlaying());
    EXPECT_TRUE(s.played("sounds/grow.wav", sounds));
    EXPECT_TRUE(s.played("sounds/chime_unlock.wav", sounds));
    s.wait(0.6f);
    EXPECT_NEAR(s.object("Canvas/Row1/Orchard/Model").transform().localScale().x, 1.25f, 1e-3f);

    // The next visit: unlocked at once, with no celebration.
    s.leaveTo("Main Menu");
    s.open();
    sounds = s.playSerial();
    EXPECT_TRUE(s.button("Orchard").clickable);
    EXPECT_NEAR(s.object("Canvas/Row1/Orchard/Model").transform().localScale().x, 1.25f, 1e-3f);
    s.wait(2.0f);
    EXPECT_FALSE(s.played("sounds/grow.wav", sounds));
    EXPECT_FALSE(s.object("Canvas/Row1/Orchard/Confetti").getComponent<ParticleSystem>()->isPlaying());
    EXPECT_EQ(s.manager().completedLevelCounter, 2);
}

TEST(LevelButtons, SecretAndGolfButtonsUnlockByTheirOwnNumbers) {
    struct Case {
        const char* what;
        bool secret;
        std::vector<int> secrets;
        int golf;
        bool celebrates;
    };
    const Case cases[] = {{"secret 3 reached", true, {3}, 0, true},
                          {"no secret reached", true, {1}, 0, false},
                          {"golf course 1 won", false, {}, 1, true},
                          {"no golf course won", false, {}, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Screen s({{"levelvalue", 12}, {"GolfValue", c.golf}});  // row 1 on show
        s.manager().secrets = c.secrets;
        auto setUp = [&] {
            auto& unlock = *s.object("Orchard").getComponent<UnlockLevel>();
            unlock.isSecret = c.secret;
            unlock.isGolfLevel = !c.secret;
            unlock.neededNumber = c.secret ? 3 : 1;
            unlock.UnlockedNumber = c.secret ? 4 : 2;
        };
        s.openWith(setUp);
        s.wait(1.0f);
        // The world counter, far above, does not open a secret or golf button.
        EXPECT_FALSE(s.button("Orchard").clickable);
        s.wait(0.6f);
        EXPECT_EQ(s.button("Orchard").clickable, c.celebrates);
        const auto& secrets = s.manager().secrets;
        EXPECT_EQ(std::count(secrets.begin(), secrets.end(), 4), c.secret && c.celebrates ? 1 : 0);
        EXPECT_EQ(s.manager().completedGolfCounter, !c.secret && c.celebrates ? 2 : c.golf);
        EXPECT_EQ(s.manager().completedLevelCounter, 12);
        if (!c.celebrates) continue;
        // Shown once: on the next visit the button is open at once.
        s.leaveTo("Main Menu");
        s.openWith(setUp);
        EXPECT_TRUE(s.button("Orchard").clickable);
    }
}

TEST(LevelButtons, TheSecretsRowUnlocksAboutOneAndThreeSecondsIn) {
    Screen s({{"levelvalue", 3}});
    const int needed = s.manager().neededTortoises;
    ASSERT_GT(needed, 0);
    for (int n = 1; n <= needed; ++n) s.manager().tortoises.push_back(n);
    s.open();
    auto& unlock = *s.object("SecretsButton").getComponent<UnlockSecretLevels>();
    EXPECT_EQ(unlock.requiredTortoises, needed);
    unsigned long sounds = s.playSerial();
    s.wait(0.9f);
    EXPECT_FALSE(unlock.done);
    s.wait(0.3f);
    EXPECT_TRUE(unlock.done);
    EXPECT_TRUE(s.played("sounds/chime_unlock.wav", sounds));
    EXPECT_EQ(s.manager().unlockedSecrets, 0);
    s.wait(1.6f);  // 2.8 s in
    EXPECT_FALSE(unlock.activated);
    EXPECT_FALSE(s.button("SecretsButton").clickable);
    sounds = s.playSerial();
    s.wait(0.4f);
    EXPECT_TRUE(unlock.activated);
    EXPECT_EQ(s.manager().unlockedSecrets, 1);
    EXPECT_EQ(s.prefs->getInt("UnlockedSecrets"), 1);
    EXPECT_TRUE(s.button("SecretsButton").clickable);
    EXPECT_FALSE(s.object("TortoiseCounter").activeSelf());
    EXPECT_TRUE(s.played("sounds/party_horn.wav", sounds));

    // Unlocked for good: the next visit opens the row button at once and plays nothing.
    s.leaveTo("Main Menu");
    s.open();
    sounds = s.playSerial();
    EXPECT_TRUE(s.button("SecretsButton").clickable);
    s.wait(3.5f);
    EXPECT_FALSE(s.played("sounds/party_horn.wav", sounds));
}

TEST(LevelButtons, TooFewTortoisesLeaveTheSecretsRowLocked) {
    Screen s({{"levelvalue", 3}});
    for (int n = 1; n < s.manager().neededTortoises; ++n) s.manager().tortoises.push_back(n);
    s.open();
    s.wait(3.5f);
    EXPECT_EQ(s.manager().unlockedSecrets, 0);
    EXPECT_FALSE(s.button("SecretsButton").clickable);
    EXPECT_TRUE(s.object("TortoiseCounter").activeSelf());
}

TEST(LevelButtons, AFoundTortoiseLightsItsMark) {
    Screen s({{"levelvalue", 3}, {"tort2", 1}});  // the orchard's tortoise
    s.open();
    EXPECT_EQ(s.level("Orchard").tumlinNumber, 2);
    EXPECT_EQ(s.object("Canvas/Row1/Orchard/Tortoise").getComponent<Image>()->color, Color(1.0f));
    EXPECT_NE(s.object("Canvas/Row1/Meadow/Tortoise").getComponent<Image>()->color, Color(1.0f));
}

// Every shipped level has its button, and the numbers chain: the value a world level records is the
// neededNumber of the next world button, whose UnlockedNumber lies between that and the one after;
// each button's tortoise mark names the tortoise its level's canvas names. A button that waits for a
// number no shipped level records yet sits where the plan puts it, after a level still to come: the
// chain into it is checked once that level exists, and its own level records two above what it needs.
TEST(LevelButtons, EveryShippedLevelHasItsButtonAndTheNumbersChain) {
    Screen s;
    s.open();
    struct Shipped {
        std::string scene;
        int needed = 0, unlocked = 0, tumlin = 0;
        bool secret = false, golf = false;
        int records = 0;
    };
    std::vector<Shipped> buttons;
    for (PlayLevel* p : s.game->world().findComponents<PlayLevel>(true)) {
        const auto* u = p->gameObject().getComponent<UnlockLevel>();
        ASSERT_NE(u, nullptr) << p->levelName;
        EXPECT_EQ(u->unlocked.get(), p->level.get()) << p->levelName;
        EXPECT_TRUE(s.game->project().hasScene(p->levelName)) << p->levelName;
        buttons.push_back({p->levelName, u->neededNumber, u->UnlockedNumber, p->tumlinNumber, u->isSecret,
                           u->isGolfLevel});
    }
    std::set<int> recorded;
    for (Shipped& b : buttons) {
        SCOPED_TRACE(b.scene);
        EXPECT_LT(b.needed, b.unlocked);
        ASSERT_TRUE(s.game->loadSceneNow(b.scene));
        const SaveGame* canvas = s.game->world().findComponent<SaveGame>(true);
        ASSERT_NE(canvas, nullptr);
        EXPECT_EQ(canvas->tumlinNumber, b.tumlin);
        b.records = canvas->levelNumber;
        if (!b.secret && !b.golf) recorded.insert(b.records);
    }
    std::vector<int> worldNeeded;
    for (const Shipped& b : buttons)
        if (!b.secret && !b.golf && (b.needed < 0 || recorded.count(b.needed)))
            worldNeeded.push_back(b.needed);
    std::sort(worldNeeded.begin(), worldNeeded.end());
    for (const Shipped& b : buttons) {
        SCOPED_TRACE(b.scene);
        if (b.secret || b.golf) continue;
        if (b.needed >= 0 && !recorded.count(b.needed)) {
            EXPECT_EQ(b.records, b.needed + 2) << "a button waiting for a level to come sits after it in the plan";
            continue;
        }
        // The level after it is still to come: no shipped button waits for its number yet.
        if (!std::binary_search(worldNeeded.begin(), worldNeeded.end(), b.records)) {
            EXPECT_GT(b.records, b.unlocked);
            continue;
        }
        auto next = std::upper_bound(worldNeeded.begin(), worldNeeded.end(), b.needed);
        if (next == worldNeeded.end()) continue;  // the last world shipped so far
        EXPECT_EQ(b.records, *next) << "the next button waits for another number";
        EXPECT_LT(b.unlocked, *next);
    }
    std::vector<std::string> scenes;
    for (const Shipped& b : buttons) scenes.push_back(b.scene);
    for (const char* level : {"Meadow", "Orchard", "Secret1", "Secret2"})
        EXPECT_NE(std::find(scenes.begin(), scenes.end(), level), scenes.end()) << level << " has no button";
}

// ---- the advertisement bridge ---------------------------------------------------------------------

TEST(AdBridge, TheAdvertisedLevelsAreExactlyTheseNames) {
    for (const char* name : {"Desert", "City", "Halloween", "Northpole", "Mine", "Deepsea", "EasterIsle", "Secret1",
                             "Secret2", "Golf - City", "Golf - Halloween", "Golf - Northpole"})
        EXPECT_TRUE(PlayLevel::isAdvertised(name)) << name;
    for (const char* name : {"Meadow", "Orchard", "desert", "Golf - city", "City ", "", "LevelSelect"})
        EXPECT_FALSE(PlayLevel::isAdvertised(name)) << name;
}

TEST(AdBridge, OnTheDesktopTheBridgeSaysSoOnceAndIgnoresEveryRequest) {
    Screen s({{"levelvalue", 3}});
    s.open();
    s.leaveTo("Main Menu");
    s.open();
    EXPECT_EQ(s.countLogged("安卓2.0sdk反射异常：no host application on this platform: trisize.host.AdBridge"), 1);
    AndroidAdLib& bridge = *AndroidAdLib::Instance(*s.game);
    EXPECT_FALSE(bridge.HasAdLib());
    bridge.AdShowReward("");
    bridge.AdShowFailed();
    EXPECT_LE(bridge.Timer, 0.0f);
    EXPECT_FALSE(s.logged("调了"));
    // Starting a level works the same without a host.
    s.wait(0.6f);  // the row has grown in
    s.click("Meadow");
    EXPECT_TRUE(s.canvas().LaunchingLevel);
}

TEST(AdBridge, StartingALevelAsksForAVideoOrAnInterstitialByItsName) {
    struct Case {
        const char* levelName;
        const char* method;
        std::vector<std::string> args;
    };
    const Case cases[] = {{"Desert", "showVideoAd", {""}}, {"Golf - Northpole", "showVideoAd", {""}},
                          {"Meadow", "showLog", {}}, {"Orchard", "showLog", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levelName);
        Screen s({{"levelvalue", 3}}, true);
        s.open();
        s.wait(0.6f);  // the row has grown in
        s.host->clearRecord();
        s.level("Meadow").levelName = c.levelName;
        s.click("Meadow");
        using Call = RecordingHostBridge::StaticCall;
        EXPECT_EQ(s.host->calls(), (std::vector<Call>{{"trisize.host.AdBridge", c.method, c.args}}));
        EXPECT_TRUE(s.canvas().LaunchingLevel);  // the level starts whatever the host does
    }
}

TEST(AdBridge, WithAHostRewardedVideosWaitFiveSecondsAndAnswersArriveByName) {
    Screen s({{"levelvalue", 3}}, true);
    s.open();
    s.leaveTo("Main Menu");
    EXPECT_EQ(s.host->createdInstances(), (std::vector<std::string>{"trisize.host.AdBridge"}));
    EXPECT_TRUE(s.logged("安卓2.0sdk反射成功"));
    AndroidAdLib& bridge = *AndroidAdLib::Instance(*s.game);
    using Call = RecordingHostBridge::StaticCall;
    const Call video{"trisize.host.AdBridge", "showVideoAd", {""}};
    const Call interstitial{"trisize.host.AdBridge", "showLog", {}};

    unsigned long since = s.log->nextSerial();
    bridge.AdShowReward("");
    EXPECT_TRUE(s.logged("调了激励视频，传入参数是", since));
    EXPECT_EQ(s.host->calls(), (std::vector<Call>{video}));
    s.wait(4.9f);
    since = s.log->nextSerial();
    bridge.AdShowReward("");           // dropped, without a word
    bridge.AdShowFailed();             // not held back by the cool-down, and does not start one
    EXPECT_FALSE(s.logged("调了激励视频", since));
    EXPECT_TRUE(s.logged("调了插屏", since));
    EXPECT_EQ(s.host->calls(), (std::vector<Call>{video, interstitial}));
    s.wait(0.2f);
    bridge.AdShowReward("");
    EXPECT_EQ(s.host->calls(), (std::vector<Call>{video, interstitial, video}));

    // The secrets-row button asks every time it is pressed; the bridge holds back what is too soon.
    s.host->clearRecord();
    s.manager().unlockedSecrets = 1;
    s.open();
    s.wait(5.1f);
    s.click("SecretsButton");
    s.click("Row1Button");
    s.click("SecretsButton");
    EXPECT_EQ(s.host->calls(), (std::vector<Call>{video}));

    // The host's four answers, by name, to the object it addresses.
    int rewards = 0;
    bridge.action = [&rewards] { ++rewards; };
    since = s.log->nextSerial();
    s.host->postAnswer("AdBridge", "OnReward", "coins");
    s.host->postAnswer("AdBridge", "OnReward", "again");
    s.host->postAnswer("AdBridge", "OnFailure", "closed");
    s.host->postAnswer("AdBridge", "OnTestCall", "ping");
    s.host->postAnswer("AdBridge", "OnRewardCall", "video");
    s.game->frame();
    EXPECT_EQ(rewards, 1);  // the action runs once and is cleared
    EXPECT_FALSE(bridge.action);
    EXPECT_TRUE(s.logged("激励回调成功，可发放奖励，param：coins", since));
    EXPECT_TRUE(s.logged("激励回调成功，可发放奖励，param：again", since));
    EXPECT_TRUE(s.logged("激励回调成功，不可发放奖励，param：closed", since));
    EXPECT_TRUE(s.logged("succes testing", since));
    EXPECT_FALSE(s.logged("has no receiver", since));
}

}  // namespace
}  // namespace ts
