// The pointer on the user interface: which element is on top, clicks that call a button's bindings
// in order, buttons that refuse clicks, hover and pressed looks, the pointer hooks of UI objects,
// bindings in copied subtrees and the load errors of bad bindings.
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_test_support.h"

namespace ts::test {

// Writes the pointer hooks it gets to the log, as the probe does for operations.
class HookProbe : public Component {
public:
    static void describe(TypeBuilder<HookProbe>&) {}
    void OnPointerEnter() override { note("enter"); }
    void OnPointerExit() override { note("exit"); }
    void OnPointerDown() override { note("down"); }
    void OnPointerUp() override { note("up"); }
    void OnPointerDrag() override { note("drag"); }

private:
    void note(const char* what) { game().log().info(std::string("probe ") + gameObject().name() + ": " + what); }
};

}  // namespace ts::test

// The call probe is shared by the UI and animation tests; it is registered here, once.
TS_COMPONENT(ts::test::CallProbe)
TS_COMPONENT(ts::test::HookProbe)

namespace ts::test {
namespace {

// Elements placed by their top-left corner in screen pixels (the canvas is at its reference size).
std::string placed(const std::string& name, float x, float y, float w, float h, const std::string& extra,
                   const std::string& children = "") {
    std::string s = R"({"name": ")" + name + R"(", "components": [{"type": "UiRect", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "anchoredPosition": [)" +
                    std::to_string(x) + ", " + std::to_string(-y) + R"(], "sizeDelta": [)" + std::to_string(w) + ", " +
                    std::to_string(h) + "]}" + (extra.empty() ? "" : ", " + extra) + "]";
    if (!children.empty()) s += R"(, "children": [)" + children + "]";
    return s + "}";
}

std::string canvas(const std::string& name, int sortOrder, const std::string& children, const std::string& extra = "") {
    return R"({"name": ")" + name + R"(", "components": [{"type": "Canvas", "sortOrder": )" + std::to_string(sortOrder) +
           "}" + (extra.empty() ? "" : ", " + extra) + R"(], "children": [)" + children + "]}";
}

const std::string kImage = R"({"type": "Image"})";

std::string hitLevel() {
    const std::string low = canvas(
        "Low", 0,
        R"({"name": "Back", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"type": "Image"}]}, )" +
            placed("Panel", 100, 100, 400, 300, kImage,
                   placed("Play", 20, 20, 200, 60, kImage + R"(, {"type": "Button"})",
                          R"({"name": "Label", "components": [{"type": "Text", "text": "Play"}]})") +
                       ", " + placed("Glass", 0, 0, 400, 300, R"({"type": "Image", "raycastTarget": false})") + ", " +
                       placed("Cover", 0, 150, 400, 150, kImage)) +
            ", " +
            placed("Ghost", 600, 100, 200, 200, R"({"type": "CanvasGroup", "blocksRaycasts": false})",
                   placed("Inside", 0, 0, 200, 200, kImage)) +
            ", " + placed("Off", 1500, 100, 100, 100, R"({"type": "Image", "enabled": false})"));
    const std::string high = canvas("High", 5, placed("Popup", 300, 300, 300, 300, kImage));
    const std::string later = canvas("HighLater", 5, placed("Toast", 500, 500, 200, 100, kImage));
    // High is written (and so created) before Low: the sort order, not the creation, puts it on top.
    return R"({"objects": [)" + high + ", " + low + ", " + later + "]}";
}

TEST(UiPointer, TheTopmostRaycastTargetTakesThePointer) {
    Game game(quietOptions());
    buildLevel(game, hitLevel());
    auto* ui = game.system<UiSystem>();
    ASSERT_NE(ui, nullptr);
    struct Case {
        glm::vec2 point;
        const char* graphic;  // the object of the graphic hit
        const char* receiver;
    };
    const Case cases[] = {
        {{150, 140}, "Label", "Play"},   // the text child is hit, its button receives
        {{300, 200}, "Panel", "Panel"},  // a later sibling that is no raycast target does not block
        {{150, 300}, "Cover", "Cover"},  // a later sibling is on top of its elder
        {{350, 350}, "Popup", "Popup"},  // a higher canvas is on top though created first
        {{550, 550}, "Toast", "Toast"},  // at the same sort order the later canvas wins
        {{650, 150}, "Back", "Back"},    // a group that lets the pointer through
        {{1550, 150}, "Back", "Back"},   // a disabled image takes nothing
    };
    for (const Case& c : cases) {
        UiHit hit = ui->raycast(c.point);
        ASSERT_TRUE(hit) << c.point.x << "," << c.point.y;
        EXPECT_EQ(hit.graphic->gameObject().name(), c.graphic) << c.point.x << "," << c.point.y;
        EXPECT_EQ(hit.receiver->name(), c.receiver) << c.point.x << "," << c.point.y;
        EXPECT_EQ(hit.button != nullptr, std::string(c.receiver) == "Play");
    }

    // With the upper canvas gone, what lay below it is on top again.
    game.world().find("High")->setActive(false);
    EXPECT_EQ(ui->raycast({350, 350}).graphic->gameObject().name(), "Cover");

    // The game is told each frame whether the pointer is over the interface.
    game.input().feedPointer({650, 150});
    game.frame();
    EXPECT_TRUE(game.pointerOverUi);
    game.world().find("Low")->setActive(false);
    game.frame();
    EXPECT_FALSE(game.pointerOverUi);
    EXPECT_FALSE(ui->raycast({650, 150}));
}

std::string clickLevel(const std::string& goExtra = "") {
    const std::string bindings = R"("onClick": [
        {"target": "a", "call": "CallProbe.Note", "arg": 1},
        {"target": "b", "call": "CallProbe.Say", "arg": "hello"},
        {"target": "a", "call": "CallProbe.Point", "arg": "b"},
        {"target": null, "call": "CallProbe.Ping"},
        {"target": "a", "call": "CallProbe.Ping"},
        {"target": "panel", "call": "GameObject.SetActive", "arg": false}])";
    return R"({"objects": [
        {"id": "a", "name": "A", "components": [{"type": "CallProbe"}]},
        {"id": "b", "name": "B", "components": [{"type": "CallProbe"}]},
        {"id": "panel", "name": "Panel"},
        )" +
           canvas("Canvas", 0,
                  placed("Go", 100, 100, 200, 100,
                         R"({"type": "Image"}, {"type": "HookProbe"}, {"type": "Button", "fadeDuration": 0.1, )" + bindings +
                             goExtra + "}")) +
           "]}";
}

const std::vector<std::string> kClickCalls = {"A: Note 1", "B: Say hello", "A: Point B", "A: Ping"};

std::vector<std::string> operationCalls(Game& game, unsigned long since) {
    std::vector<std::string> out;
    for (const auto& c : probeCalls(game, since))
        if (c.find("Go:") != 0) out.push_back(c);  // leave out the pointer hooks of the button
    return out;
}

void pointerTo(Game& game, glm::vec2 p) { game.input().feedPointer(p); }
void press(Game& game, bool down) { game.input().feedButton(PointerButton::Primary, down); }

TEST(UiPointer, AClickCallsTheBindingsInOrderWithTheirArguments) {
    Game game(quietOptions());
    buildLevel(game, clickLevel());
    GameObject* panel = game.world().find("Panel");
    ASSERT_NE(panel, nullptr);

    unsigned long since = game.log().nextSerial();
    pointerTo(game, {150, 150});
    game.frame();
    press(game, true);
    game.frame();
    game.frame();
    EXPECT_TRUE(operationCalls(game, since).empty()) << "nothing happens before the release";
    press(game, false);
    game.frame();
    EXPECT_EQ(operationCalls(game, since), kClickCalls);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(probeCalls(game, since), (std::vector<std::string>{"Go: enter", "Go: down", "Go: drag", "Go: up",
                                                                  "A: Note 1", "B: Say hello", "A: Point B",
                                                                  "A: Ping"}));

    // Down and up between two frames is a click too.
    since = game.log().nextSerial();
    press(game, true);
    press(game, false);
    game.frame();
    EXPECT_EQ(operationCalls(game, since), kClickCalls);
}

TEST(UiPointer, PressAndReleaseMustBothBeOnTheButton) {
    Game game(quietOptions());
    buildLevel(game, clickLevel());

    // Pressed on the button, released beside it: no click; the button still hears its release.
    unsigned long since = game.log().nextSerial();
    pointerTo(game, {150, 150});
    press(game, true);
    game.frame();
    pointerTo(game, {900, 900});
    game.frame();
    press(game, false);
    game.frame();
    EXPECT_TRUE(operationCalls(game, since).empty());
    EXPECT_EQ(probeCalls(game, since),
              (std::vector<std::string>{"Go: enter", "Go: down", "Go: exit", "Go: drag", "Go: up"}));

    // Pressed beside it, released on it: no click either.
    since = game.log().nextSerial();
    press(game, true);
    game.frame();
    pointerTo(game, {150, 150});
    game.frame();
    press(game, false);
    game.frame();
    EXPECT_TRUE(operationCalls(game, since).empty());
}

TEST(UiPointer, AButtonThatIsNotClickableDoesNothing) {
    struct Case {
        const char* what;
        std::string level;
    };
    const Case cases[] = {
        {"clickable false", clickLevel(R"(, "clickable": false)")},
        {"component disabled", clickLevel(R"(, "enabled": false)")},
    };
    for (const Case& c : cases) {
        Game game(quietOptions());
        buildLevel(game, c.level);
        const unsigned long since = game.log().nextSerial();
        pointerTo(game, {150, 150});
        press(game, true);
        game.frame();
        press(game, false);
        game.frame();
        EXPECT_TRUE(operationCalls(game, since).empty()) << c.what;
        EXPECT_TRUE(game.world().find("Panel")->activeSelf()) << c.what;
        EXPECT_TRUE(game.pointerOverUi) << c.what << ": it still takes the pointer from the world";
    }

    // A canvas group that is not interactable locks the buttons below it, and shows it.
    Game game(quietOptions());
    buildLevel(game, clickLevel());
    game.world().find("Canvas")->addComponent<CanvasGroup>().interactable = false;
    const unsigned long since = game.log().nextSerial();
    pointerTo(game, {150, 150});
    press(game, true);
    game.frame();
    press(game, false);
    for (int i = 0; i < 10; ++i) game.frame();
    EXPECT_TRUE(operationCalls(game, since).empty());
    auto* go = game.world().find("Canvas/Go");
    EXPECT_EQ(go->getComponent<Button>()->look(), ButtonLook::Disabled);
    const Color tint = go->getComponent<Image>()->tint;
    EXPECT_NEAR(tint.a, go->getComponent<Button>()->disabledColor.a, 1e-4f);
}

TEST(UiPointer, HoverAndPressedLooksTintTheTarget) {
    Game game(quietOptions());
    buildLevel(game, clickLevel());
    Button& button = *game.world().find("Canvas/Go")->getComponent<Button>();
    Image& image = *game.world().find("Canvas/Go")->getComponent<Image>();
    button.highlightedColor = Color(0.5f, 1.0f, 1.0f, 1.0f);
    button.pressedColor = Color(0.2f, 1.0f, 1.0f, 1.0f);
    image.color = Color(1.0f, 0.5f, 1.0f, 0.5f);

    pointerTo(game, {900, 900});
    game.frame();
    EXPECT_EQ(button.look(), ButtonLook::Normal);
    EXPECT_FLOAT_EQ(image.tint.r, 1.0f);

    pointerTo(game, {150, 150});
    game.frame();  // the look fades over 0.1 s: a frame of 1/60 s goes a sixth of the way
    EXPECT_EQ(button.look(), ButtonLook::Highlighted);
    EXPECT_NEAR(image.tint.r, 1.0f - 0.5f / 6.0f, 1e-3f);
    for (int i = 0; i < 6; ++i) game.frame();
    EXPECT_NEAR(image.tint.r, 0.5f, 1e-5f);
    // The drawn colour is the element's colour times the tint.
    EXPECT_NEAR(image.drawColor().r, 0.5f, 1e-5f);
    EXPECT_NEAR(image.drawColor().g, 0.5f, 1e-5f);
    EXPECT_NEAR(image.drawColor().a, 0.5f, 1e-5f);

    press(game, true);
    for (int i = 0; i < 7; ++i) game.frame();
    EXPECT_EQ(button.look(), ButtonLook::Pressed);
    EXPECT_NEAR(image.tint.r, 0.2f, 1e-5f);

    // Held but dragged off: the button is neither hovered nor shown pressed.
    pointerTo(game, {900, 900});
    for (int i = 0; i < 7; ++i) game.frame();
    EXPECT_EQ(button.look(), ButtonLook::Normal);
    EXPECT_NEAR(image.tint.r, 1.0f, 1e-5f);
    press(game, false);
    game.frame();
}

TEST(UiPointer, ACopiedButtonCallsIntoItsCopy) {
    Game game(quietOptions());
    buildLevel(game, R"({"objects": [
        {"id": "outside", "name": "Outside", "components": [{"type": "CallProbe"}]},
        {"id": "menu", "name": "Menu", "components": [{"type": "Canvas"}], "children": [
          {"id": "inner", "name": "Inner", "components": [{"type": "CallProbe"}]},
          {"name": "Go", "components": [
            {"type": "UiRect", "sizeDelta": [200, 200]}, {"type": "Image"},
            {"type": "Button", "onClick": [{"target": "inner", "call": "CallProbe.Point", "arg": "inner"},
                                           {"target": "outside", "call": "CallProbe.Ping"}]}]}]}]})");
    GameObject& copy = game.world().instantiate(*game.world().find("Menu"));
    copy.setName("Copy");
    copy.transform().find("Inner")->gameObject().setName("CopiedInner");

    // The copy is the later canvas at the same sort order, so it is on top and takes the click.
    const unsigned long since = game.log().nextSerial();
    pointerTo(game, {960, 540});
    press(game, true);
    game.frame();
    press(game, false);
    game.frame();
    EXPECT_EQ(probeCalls(game, since), (std::vector<std::string>{"CopiedInner: Point Copy/CopiedInner", "Outside: Ping"}));
}

TEST(UiPointer, BadBindingsAreLoadErrorsNamingTheField) {
    struct Case {
        const char* binding;
        const char* message;
    };
    const Case cases[] = {
        {R"({"target": "a", "call": "Nope.Ping"})", "unknown component type \"Nope\""},
        {R"({"target": "a", "call": "CallProbe.Jump"})", "CallProbe has no operation \"Jump\""},
        {R"({"target": "a", "call": "CallProbe.Note", "arg": "x"})", "CallProbe.Note takes int"},
        {R"({"target": "a", "call": "CallProbe.Ping", "arg": 3})", "takes no argument"},
        {R"({"target": "a", "call": "Button.Click"})", "object \"A\" has no Button"},
        {R"({"call": "CallProbe.Ping"})", "needs a \"target\""},
        {R"({"target": "zz", "call": "CallProbe.Ping"})", "no object with the id \"zz\""},
        {R"({"target": "a", "call": "Ping"})", "as \"Type.Operation\""},
        {R"({"target": "a", "call": "GameObject.SetActive", "arg": 1})", "takes true or false"},
        {R"({"target": "a", "call": "CallProbe.Ping", "args": 1})", "unknown key \"args\""},
    };
    for (const Case& c : cases) {
        Game game(quietOptions());
        const std::string level = R"({"objects": [{"id": "a", "name": "A", "components": [{"type": "CallProbe"}]},
            {"name": "B", "components": [{"type": "Button", "onClick": [)" +
                                  std::string(c.binding) + "]}]}]}";
        const std::string error = loadError(game, level);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.binding << "\n  gave: " << error;
        EXPECT_NE(error.find("object \"B\", component Button: field \"onClick\""), std::string::npos) << error;
        EXPECT_EQ(game.world().find("A"), nullptr) << "a file with an error loads nothing";
    }
}

}  // namespace
}  // namespace ts::test
