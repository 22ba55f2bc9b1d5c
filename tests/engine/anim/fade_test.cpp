// The canvas fade of a scene change, end to end from level data: a click sets an animator flag, the
// flag starts a clip from data/animations that darkens the screen, and the clip's last event calls
// the operation that changes the scene, exactly once and with the screen fully dark.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_test_support.h"

namespace ts::test {

// Stands in for the game's scene changer: loads the next scene and notes how dark the fade was.
class FadeProbe : public Component {
public:
    std::string next;
    Ref<Image> watch;

    static void describe(TypeBuilder<FadeProbe>& t) {
        t.field("next", &FadeProbe::next).field("watch", &FadeProbe::watch);
        t.op("LoadNext", &FadeProbe::LoadNext);
    }
    void LoadNext() {
        const float alpha = watch ? watch->alpha() : -1.0f;
        game().log().info("probe LoadNext at alpha " + std::to_string(alpha));
        game().loadScene(next);
    }
};

}  // namespace ts::test

TS_COMPONENT(ts::test::FadeProbe)

namespace ts::test {
namespace {

TEST(CanvasFade, AFlagStartsTheFadeWhoseLastEventChangesTheScene) {
    GameOptions options = quietOptions();
    options.loadProject = true;
    options.dataDir = std::string(TRISIZE_TEST_DIR) + "/engine/anim/data";
    Game game(options);
    ASSERT_TRUE(game.loadSceneNow("Fade Start"));
    GameObject* fadeObject = game.world().find("Canvas/Fade");
    ASSERT_NE(fadeObject, nullptr);
    Image& fade = *fadeObject->getComponent<Image>();
    Animator& animator = *game.world().find("Canvas")->getComponent<Animator>();
    Button& play = *game.world().find("Canvas/Play")->getComponent<Button>();

    // Nothing moves until the flag is set.
    for (int i = 0; i < 5; ++i) game.frame();
    EXPECT_EQ(animator.state, "Clear");
    EXPECT_FALSE(animator.GetBool("fade"));
    EXPECT_FLOAT_EQ(fade.alpha(), 0.0f);

    // The click on Play sets the flag; the fade starts in the same frame.
    const unsigned long since = game.log().nextSerial();
    game.input().feedPointer(play.getComponent<UiRect>()->screenRect().center());
    game.input().feedButton(PointerButton::Primary, true);
    game.frame();
    game.input().feedButton(PointerButton::Primary, false);
    game.frame();
    EXPECT_TRUE(animator.GetBool("fade"));
    EXPECT_EQ(animator.state, "FadeOut");
    EXPECT_NEAR(fade.alpha(), 1.0f / 60.0f / 0.5f, 1e-4f);
    EXPECT_TRUE(fade.raycastTarget);
    EXPECT_TRUE(play.hovered);
    // From the next frame's hit test on, the fade lies over the menu and takes the pointer from it.
    game.frame();
    EXPECT_FALSE(play.hovered);
    EXPECT_TRUE(game.pointerOverUi);

    float last = fade.alpha();
    int frames = 1;
    while (game.sceneName() == "Fade Start" && frames < 60) {
        game.frame();
        ++frames;
        if (game.sceneName() != "Fade Start") break;
        EXPECT_GT(fade.alpha(), last) << "frame " << frames;
        last = fade.alpha();
        EXPECT_TRUE(probeCalls(game, since).empty()) << "the scene changes only at the end of the clip";
    }
    EXPECT_EQ(game.sceneName(), "Fade Next");
    EXPECT_NE(game.world().find("Arrived"), nullptr);
    // 0.5 s at 60 frames a second: the click's frame and 29 more, give or take the rounding of the sum.
    EXPECT_NEAR(frames, 29, 1);
    EXPECT_EQ(probeCalls(game, since), std::vector<std::string>{"LoadNext at alpha 1.000000"});
    for (int i = 0; i < 10; ++i) game.frame();
    EXPECT_EQ(probeCalls(game, since).size(), 1u);
}

}  // namespace
}  // namespace ts::test
