// Canvas scaling and rectangle layout: anchors, pivots, stretching, nested rectangles and transform
// scale, on two screen sizes.
#include <gtest/gtest.h>

#include "engine/prefs/player_settings.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_test_support.h"

namespace ts::test {
namespace {

void expectRect(const ScreenRect& r, glm::vec2 min, glm::vec2 max, const char* what) {
    EXPECT_NEAR(r.min.x, min.x, 1e-2f) << what;
    EXPECT_NEAR(r.min.y, min.y, 1e-2f) << what;
    EXPECT_NEAR(r.max.x, max.x, 1e-2f) << what;
    EXPECT_NEAR(r.max.y, max.y, 1e-2f) << what;
}

TEST(UiLayout, CanvasScaleFactorPerMode) {
    struct Case {
        CanvasScaleMode mode;
        float match;
        glm::vec2 screen;
        float expected;
    };
    const Case cases[] = {
        {CanvasScaleMode::MatchWidthOrHeight, 0.0f, {1920, 1080}, 1.0f},
        {CanvasScaleMode::MatchWidthOrHeight, 0.0f, {960, 1080}, 0.5f},   // width decides
        {CanvasScaleMode::MatchWidthOrHeight, 1.0f, {960, 1080}, 1.0f},   // height decides
        {CanvasScaleMode::MatchWidthOrHeight, 0.5f, {3840, 540}, 1.0f},   // 2x and 0.5x blend in log space
        {CanvasScaleMode::MatchWidthOrHeight, 1.0f, {1280, 720}, 2.0f / 3.0f},
        {CanvasScaleMode::Expand, 0.0f, {3840, 1080}, 1.0f},
        {CanvasScaleMode::Shrink, 0.0f, {3840, 1080}, 2.0f},
        {CanvasScaleMode::ConstantPixelSize, 0.0f, {3840, 2160}, 1.0f},
        {CanvasScaleMode::MatchWidthOrHeight, 0.0f, {0, 0}, 1.0f},        // a minimised window
    };
    Game game(quietOptions());
    auto& canvas = game.world().createObject("Canvas").addComponent<Canvas>();
    for (const Case& c : cases) {
        canvas.scaleMode = c.mode;
        canvas.match = c.match;
        EXPECT_NEAR(canvas.scaleFactor(c.screen), c.expected, 1e-5f)
            << "mode " << static_cast<int>(c.mode) << " match " << c.match << " screen " << c.screen.x << "x"
            << c.screen.y;
    }
}

constexpr const char* kLayout = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [1920, 1080], "match": 0}],
   "children": [
     {"name": "Corner", "components": [
        {"type": "UiRect", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
         "anchoredPosition": [-10, -20], "sizeDelta": [200, 100]},
        {"type": "Image"}],
      "children": [
        {"name": "Badge", "scale": [2, 2, 1], "components": [
           {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0.5, 0.5],
            "anchoredPosition": [50, 25], "sizeDelta": [20, 10]}]},
        {"name": "Label", "components": [{"type": "Text", "text": "fills its parent"}]}
      ]},
     {"name": "Bar", "components": [
        {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
         "anchoredPosition": [0, 0], "sizeDelta": [-40, 80]}]},
     {"name": "Nudged", "position": [30, -5, 0], "components": [
        {"type": "UiRect", "anchoredPosition": [0, 0], "sizeDelta": [100, 50]}]}
   ]}
]})";

TEST(UiLayout, AnchorsPivotsAndStretchOnTwoScreens) {
    Game game(quietOptions());
    buildLevel(game, kLayout);
    World& w = game.world();
    auto rect = [&](const char* path) { return w.find(path)->getComponent<UiRect>()->screenRect(); };

    // The reference resolution: one pixel per unit.
    expectRect(rect("Canvas/Corner"), {1710, 20}, {1910, 120}, "corner at 1920x1080");
    // Badge: centred 50, 25 units from the corner's bottom left, doubled by its transform scale.
    expectRect(rect("Canvas/Corner/Badge"), {1740, 85}, {1780, 105}, "badge at 1920x1080");
    expectRect(screenRectOf(*w.find("Canvas/Corner/Label"), game.input().screenSize()), {1710, 20}, {1910, 120},
               "a rect-less child fills its parent");
    expectRect(rect("Canvas/Bar"), {20, 1000}, {1900, 1080}, "bar at 1920x1080");
    // The transform's position adds to the anchored position (y up in canvas units).
    expectRect(rect("Canvas/Nudged"), {940, 520}, {1040, 570}, "nudged at 1920x1080");
    EXPECT_NEAR(w.find("Canvas/Nudged")->getComponent<UiRect>()->screenRect().center().x, 990.0f, 1e-3f);

    // Half as wide, matching the width: half a pixel per unit, the canvas is 1920x2160 units.
    game.input().setScreenSize({960, 1080});
    expectRect(rect("Canvas/Corner"), {855, 10}, {955, 60}, "corner at 960x1080");
    expectRect(rect("Canvas/Corner/Badge"), {870, 42.5f}, {890, 52.5f}, "badge at 960x1080");
    expectRect(rect("Canvas/Bar"), {10, 1040}, {950, 1080}, "bar at 960x1080");
    expectRect(rect("Canvas/Nudged"), {470, 530}, {520, 555}, "nudged at 960x1080");
}

// The player's interface scale: everything grows; what is anchored at an edge moves with the scale
// (a corner's button grows out of its corner), what is anchored at the middle stays where the
// layout put it and grows in place, so a menu spread over the screen stays on it.
TEST(UiLayout, TheInterfaceScaleGrowsEdgesWithTheScaleAndTheMiddleInPlace) {
    Game game(quietOptions());
    buildLevel(game, kLayout);
    World& w = game.world();
    auto rect = [&](const char* path) { return w.find(path)->getComponent<UiRect>()->screenRect(); };
    const ScreenRect corner = rect("Canvas/Corner");
    const ScreenRect nudged = rect("Canvas/Nudged");
    game.prefs().setInt(settings_keys::kInterfaceScale, 150);
    // The corner (200x100 units, 10 in from the right and 20 down from the top) grows with its margins.
    expectRect(rect("Canvas/Corner"), {1920 - 15 - 300, 30}, {1920 - 15, 30 + 150}, "corner at 150%");
    // The nudged box keeps its centre and grows by half.
    const ScreenRect grown = rect("Canvas/Nudged");
    EXPECT_NEAR(grown.center().x, nudged.center().x, 1e-3f);
    EXPECT_NEAR(grown.center().y, nudged.center().y, 1e-3f);
    EXPECT_NEAR(grown.max.x - grown.min.x, 1.5f * (nudged.max.x - nudged.min.x), 1e-3f);
    // A canvas that does not follow the player's scale is left alone; a stored value out of range
    // is brought back into it.
    w.find("Canvas")->getComponent<Canvas>()->followsInterfaceScale = false;
    expectRect(rect("Canvas/Corner"), corner.min, corner.max, "a canvas that keeps its scale");
    w.find("Canvas")->getComponent<Canvas>()->followsInterfaceScale = true;
    game.prefs().setInt(settings_keys::kInterfaceScale, 1000);
    EXPECT_FLOAT_EQ(w.find("Canvas")->getComponent<Canvas>()->playerScale(), 1.5f);
}

TEST(UiLayout, ContainsTakesTopLeftEdgesOnly) {
    ScreenRect r{{10, 20}, {30, 40}};
    EXPECT_TRUE(r.contains({10, 20}));
    EXPECT_TRUE(r.contains({29.9f, 39.9f}));
    EXPECT_FALSE(r.contains({30, 25}));
    EXPECT_FALSE(r.contains({15, 40}));
    EXPECT_FALSE(r.contains({9.9f, 25}));
}

}  // namespace
}  // namespace ts::test
