// The tutorial: sentences typed one character a frame (Chinese and Japanese by characters, not
// bytes), Space skipping to the next sentence, the three-cube task that completes only when all
// three cubes have their levels at once and stays complete, and the hint that changes on the first
// pick-up.
#include "blocks/block_table.h"
#include "blocks/tutorial.h"
#include "engine/ui/text.h"

namespace ts::test {
namespace {

struct Typist {
    BlockTable t;
    Text* screen = nullptr;
    TutorialTextManager* manager = nullptr;
    const AudioClip* typing = nullptr;

    explicit Typist(std::vector<std::string> sentences) {
        typing = t.clip("sounds/typing.wav");
        GameObject& trigger = t.object("Sentences");
        trigger.addComponent<TextTrigger>().text.introText = std::move(sentences);
        GameObject& text = t.object("TutorialText");
        screen = &text.addComponent<Text>();
        GameObject& m = t.object("TutorialManager");
        m.addComponent<AudioSource>();
        manager = &m.addComponent<TutorialTextManager>();
        manager->tutorialText = screen->refAs<Text>();
        manager->typingSound = typing;
    }
    void space() {
        t.game->input().feedKey(Key::Space, true);
        t.frames(1);
        t.game->input().feedKey(Key::Space, false);
    }
};

TEST(TutorialText, FortyCharactersTakeFortyFrames) {
    const std::string sentence = "Drag a cube to pick it up and carry it.";  // 39 characters ...
    Typist y({sentence + "!", "next"});                                       // ... and one more
    ASSERT_EQ(sentence.size() + 1, 40u);
    const auto before = y.t.mark();
    y.t.frames(1);  // the first frame types the first character
    EXPECT_EQ(y.screen->text, "D");
    EXPECT_EQ(y.t.playsOf(before, y.typing), 1);  // the typing sound once at the start
    y.t.frames(38);
    EXPECT_EQ(y.screen->text, (sentence + "!").substr(0, 39));
    y.t.frames(1);
    EXPECT_EQ(y.screen->text, sentence + "!");
    y.t.frames(10);
    EXPECT_EQ(y.screen->text, sentence + "!");  // and stays, until Space
}

TEST(TutorialText, WideCharactersAreTypedWholeOneAFrame) {
    Typist y({"方块变小。", "キューブ"});
    y.t.frames(1);
    EXPECT_EQ(y.screen->text, "方");
    y.t.frames(2);
    EXPECT_EQ(y.screen->text, "方块变");
    y.t.frames(5);
    EXPECT_EQ(y.screen->text, "方块变小。");
    y.space();
    EXPECT_EQ(y.screen->text, "キ");
}

TEST(TutorialText, FiveQuickSpacesSkipFiveSentencesAndTheSixthTypesFromItsStart) {
    Typist y({"one one one", "two two two", "three three", "four four", "five five", "six six six", "seven"});
    y.t.frames(3);
    EXPECT_EQ(y.screen->text, "one");
    const auto before = y.t.mark();
    for (int i = 0; i < 5; ++i) y.space();
    EXPECT_EQ(y.t.playsOf(before, y.typing), 5);
    EXPECT_EQ(y.manager->typing, "six six six");
    EXPECT_EQ(y.screen->text, "s");  // the sentence started in the frame of the last press
    y.t.frames(2);
    EXPECT_EQ(y.screen->text, "six");
    EXPECT_EQ(y.manager->sentences, std::vector<std::string>{"seven"});
}

TEST(TutorialText, SpaceAfterTheLastSentencePlaysTheSoundAndLeavesTheText) {
    Typist y({"only"});
    y.t.frames(2);
    const auto before = y.t.mark();
    y.space();
    EXPECT_EQ(y.t.playsOf(before, y.typing), 1);
    y.t.frames(5);
    EXPECT_EQ(y.screen->text, "only");  // the abandoned typing would have stopped at "on"
}

TEST(TutorialText, SentencesAreKeysOfTheTableOfTranslations) {
    Typist y({"tutorial.hello", "no such key"});  // the manager starts with the first frame
    Translations& tr = y.t.game->translations();
    tr.addLanguage({1, "en", "English"});
    tr.addLanguage({7, "de", "Deutsch"});
    tr.set("tutorial.hello", "en", "Hello");
    tr.set("tutorial.hello", "de", "Hallo");
    y.t.game->setLanguage(7);
    y.t.frames(6);
    EXPECT_EQ(y.screen->text, "Hallo");
    y.space();
    y.t.frames(20);
    EXPECT_EQ(y.screen->text, "no such key");
}

// The three cubes, the ground that watches them, the gate that opens and the two hints.
struct CubeTask {
    BlockTable t;
    ScaleObject* cubes[3] = {};  // meant to be small, normal, big
    TutorialCompletion* ground = nullptr;
    GameObject* gate = nullptr;
    GameObject* firstHint = nullptr;
    GameObject* nextHint = nullptr;

    CubeTask() {
        GameObject& g = t.object("TutorialGround");
        ground = &g.addComponent<TutorialCompletion>();
        gate = &t.object("Gate", &g);
        firstHint = &t.object("FirstHint");
        nextHint = &t.object("NextHint", nullptr, false);
        ground->otherSideOfCube = gate->ref();
        ground->firstTutorial = firstHint->ref();
        ground->nextTutorial = nextHint->ref();
        for (int level = 0; level < 3; ++level) {
            cubes[level] = &t.scalable("Cube" + std::to_string(level), {level * 3.0f - 3.0f, 0.5f, 0}, 1);
            auto& c = cubes[level]->gameObject().addComponent<TutorialCube>();
            c.tutorialGround = g.ref();
            c.requiredSize = level;
        }
        t.frames(2);
    }
    void resize(int cube, int level) {
        ScaleObject& s = *cubes[cube];
        if (level == 0) s.DoScaleSmall();
        if (level == 1) s.DoScaleNormal();
        if (level == 2) s.DoScaleBig();
        t.frames(2);
    }
};

TEST(TutorialCubes, TwoRightAndOneWrongDoNotCompleteTheThirdDoes) {
    CubeTask c;
    // Only the normal cube starts at its level.
    EXPECT_EQ(c.ground->GetNormalCube(), &c.cubes[1]->gameObject());
    EXPECT_EQ(c.ground->GetSmallCube(), nullptr);
    c.resize(0, 0);
    EXPECT_EQ(c.ground->GetSmallCube(), &c.cubes[0]->gameObject());
    c.resize(2, 0);  // the big one is made small instead: wrong
    c.t.frames(30);
    EXPECT_FALSE(c.ground->activated);
    EXPECT_EQ(c.ground->GetBigCube(), nullptr);
    EXPECT_TRUE(c.firstHint->activeSelf());
    EXPECT_FALSE(c.nextHint->activeSelf());
    EXPECT_NEAR(c.gate->transform().localPosition().z, 0.0f, 1e-5f);
    c.resize(2, 1);
    c.resize(2, 2);
    EXPECT_TRUE(c.ground->activated);
    EXPECT_FALSE(c.firstHint->activeSelf());
    EXPECT_TRUE(c.nextHint->activeSelf());
    c.t.frames(62);
    EXPECT_NEAR(c.gate->transform().localPosition().z, -0.8f, 1e-4f);
}

TEST(TutorialCubes, ChangingACubeAfterwardsDoesNotCloseTheWayAgain) {
    CubeTask c;
    c.resize(0, 0);
    c.resize(2, 2);
    ASSERT_TRUE(c.ground->activated);
    c.t.frames(62);
    c.resize(2, 1);  // the big one shrinks away from its level
    c.resize(0, 1);
    EXPECT_EQ(c.ground->GetBigCube(), nullptr);
    c.t.frames(62);
    EXPECT_TRUE(c.ground->activated);
    EXPECT_NEAR(c.gate->transform().localPosition().z, -0.8f, 1e-4f);
    EXPECT_FALSE(c.firstHint->activeSelf());
    EXPECT_TRUE(c.nextHint->activeSelf());
    // Bringing them back changes nothing either (it happens once).
    c.resize(2, 2);
    c.resize(0, 0);
    EXPECT_TRUE(c.nextHint->activeSelf());
}

TEST(TutorialWhenPickedUp, TheFirstPickUpSwitchesToTheNextHintOnce) {
    BlockTable t;
    ScaleObject& cube = t.scalable("Cube", {0, 0.5f, 0});
    GameObject& hints = t.object("Hints");
    GameObject& oldHint = t.object("PickUpHint", &hints);
    GameObject& nextHint = t.object("SizesHint", &hints, false);
    auto& w = cube.gameObject().addComponent<TutorialWhenPickedUp>();
    w.oldTutorialText = oldHint.ref();
    w.nextTutorialText = nextHint.ref();
    t.frames(5);
    EXPECT_TRUE(oldHint.activeSelf());
    cube.pickedUp = true;
    t.frames(1);
    EXPECT_FALSE(oldHint.activeSelf());
    EXPECT_TRUE(nextHint.activeSelf());
    // Once the next hint has moved on (the task done), a later pick-up brings nothing back.
    cube.pickedUp = false;
    nextHint.setActive(false);
    cube.pickedUp = true;
    t.frames(2);
    EXPECT_FALSE(nextHint.activeSelf());
    // While the hints are hidden as a whole the old one is not active in the hierarchy: no switch.
    oldHint.setActive(true);
    hints.setActive(false);
    t.frames(2);
    EXPECT_TRUE(oldHint.activeSelf());
    EXPECT_FALSE(nextHint.activeSelf());
}

}  // namespace
}  // namespace ts::test
