// Pointer events on scene objects, frame by frame: enter, over, exit, down, drag and up.
#include "engine/core/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_rect.h"
#include "physics_test_support.h"

namespace ts::test {
namespace {

// Feeds scripted pointer input to a scene and compares the log of hook calls with an exact list.
// PointerScene sets up a camera and a recorded box, and play() turns each Frame into input
// followed by one step, so the number that opens a log entry is the step it came from. That count
// runs on over several play() calls in one test, while the log grows until a test clears it. The
// table holds plain input sequences; the tests after it change the scene between frames.
constexpr glm::vec2 kOnTarget{960, 540};  // the centre of the default headless screen
constexpr glm::vec2 kOff{40, 40};

// One frame of input: where the pointer is and what the primary button does.
struct Frame {
    glm::vec2 pointer;
    // Keep feeds no button event, so a button pressed in an earlier frame stays held: {kOnTarget}
    // after a Press is a drag, not a release.
    enum Button { Keep, Press, Release, Click } button = Keep;
};

struct PointerCase {
    const char* name;
    std::vector<Frame> frames;
    std::vector<std::string> expected;
};

void PrintTo(const PointerCase& c, std::ostream* os) { *os << c.name; }

class PointerScene : public PhysicsScene {
public:
    // From z = -10 the camera sees the target's box at the centre of the screen, so kOnTarget
    // meets it and kOff misses it.
    PointerScene() {
        GameObject& cam = object("Camera", {0, 0, -10});
        cam.setTag("MainCamera");
        cam.addComponent<Camera>();
        target = &object("Target");
        box(*target);
        record(*target);
    }
    void play(const std::vector<Frame>& frames) {
        for (const Frame& f : frames) {
            game.input().feedPointer(f.pointer);
            // Click takes this branch and the next one, so press and release both arrive ahead of
            // a single step.
            if (f.button == Frame::Press || f.button == Frame::Click)
                game.input().feedButton(PointerButton::Primary, true);
            if (f.button == Frame::Release || f.button == Frame::Click)
                game.input().feedButton(PointerButton::Primary, false);
            step();
        }
    }
    // Set by the constructor; a test that destroys the object must not use it after the next step.
    GameObject* target = nullptr;
};

class PointerSequence : public PointerScene, public ::testing::WithParamInterface<PointerCase> {};

TEST_P(PointerSequence, DeliversExactlyTheseHookCalls) {
    play(GetParam().frames);
    EXPECT_EQ(log, GetParam().expected);
}

// In the second case the press in frame 2 gives Over and Down but no Drag yet. Frame 3 leaves the
// object, which brings Exit and the first Drag; frame 4 drags on with no hover; frame 5 gives Up
// without a Drag, and frame 6 gives nothing.
INSTANTIATE_TEST_SUITE_P(
    Physics, PointerSequence,
    ::testing::Values(
        PointerCase{"HoverComesAndGoes",
                    {{kOff}, {kOnTarget}, {kOnTarget}, {kOff}, {kOff}},
                    {"2 Target PointerEnter", "2 Target PointerOver", "3 Target PointerOver",
                     "4 Target PointerExit"}},
        PointerCase{
            "PressDragOffTheObjectAndReleaseElsewhere",
            {{kOnTarget}, {kOnTarget, Frame::Press}, {kOff}, {kOff}, {kOff, Frame::Release}, {kOff}},
            {"1 Target PointerEnter", "1 Target PointerOver", "2 Target PointerOver", "2 Target PointerDown",
             "3 Target PointerExit", "3 Target PointerDrag", "4 Target PointerDrag", "5 Target PointerUp"}},
        PointerCase{"AClickWithinOneFrame",
                    {{kOnTarget, Frame::Click}, {kOnTarget}},
                    {"1 Target PointerEnter", "1 Target PointerOver", "1 Target PointerDown",
                     "1 Target PointerUp", "2 Target PointerOver"}},
        PointerCase{"APressOverNothingDoesNotBecomeADragOfWhatItCrosses",
                    {{kOff, Frame::Press}, {kOnTarget}, {kOnTarget, Frame::Release}},
                    {"2 Target PointerEnter", "2 Target PointerOver", "3 Target PointerOver"}},
        PointerCase{
            "ReleaseOverTheObject",
            {{kOnTarget, Frame::Press}, {kOnTarget}, {kOnTarget, Frame::Release}},
            {"1 Target PointerEnter", "1 Target PointerOver", "1 Target PointerDown", "2 Target PointerOver",
             "2 Target PointerDrag", "3 Target PointerOver", "3 Target PointerUp"}}),
    [](const ::testing::TestParamInfo<PointerCase>& c) { return std::string(c.param.name); });

class Pointer : public PointerScene {};

// Hover and press end separately here. Once the panel shows, frame 2 brings Exit but still a Drag,
// and frame 3 still brings Up. The new press in frame 4 lands on the panel and adds nothing to the
// log.
TEST_F(Pointer, UserInterfaceUnderThePointerHidesTheWorldButAPressInProgressStillEnds) {
    // A panel over the whole screen, shown after the press began; the interface says the pointer is
    // over it.
    GameObject& canvas = object("Canvas");
    canvas.addComponent<Canvas>();
    GameObject& panel = object("Panel", glm::vec3(0.0f), &canvas);
    auto& rect = panel.addComponent<UiRect>();
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    rect.sizeDelta = {0, 0};
    panel.addComponent<Image>();
    // Hidden for now, so that the press in frame 1 reaches the target.
    panel.setActive(false);

    play({{kOnTarget, Frame::Press}});
    log.clear();
    panel.setActive(true);
    play({{kOnTarget}, {kOnTarget, Frame::Release}, {kOnTarget, Frame::Press}});
    EXPECT_TRUE(game.pointerOverUi);
    EXPECT_EQ(log, (std::vector<std::string>{"2 Target PointerExit", "2 Target PointerDrag",
                                             "3 Target PointerUp"}));
    EXPECT_EQ(physics().pressedObject(), nullptr) << "a press over the interface is not a press on the world";
    panel.setActive(false);
    log.clear();
    // Frame 5 starts the hover anew but gives no Up, because the press of frame 4 never belonged
    // to the target.
    play({{kOnTarget, Frame::Release}});
    EXPECT_EQ(log, (std::vector<std::string>{"5 Target PointerEnter", "5 Target PointerOver"}));
}

TEST_F(Pointer, TheObjectOwningTheBodyGetsTheEventsOfItsChildCollider) {
    // The target's own box would also be under the pointer and could take the hit from the crate.
    target->getComponent<BoxCollider>()->setEnabled(false);
    GameObject& crate = object("Crate", {0, 0, 0});
    body(crate);
    record(crate);
    GameObject& shape = object("Shape", {0, 0, 0}, &crate);
    box(shape);
    // The child records too, so the exact list below also shows that it hears nothing itself.
    record(shape);
    play({{kOnTarget, Frame::Press}});
    EXPECT_EQ(log, (std::vector<std::string>{"1 Crate PointerEnter", "1 Crate PointerOver",
                                             "1 Crate PointerDown"}));
    EXPECT_EQ(physics().hoveredObject(), &crate);
    EXPECT_EQ(physics().pressedObject(), &crate);
}

TEST_F(Pointer, IgnoreRaycastLayerAndDisabledCollidersAreNotUnderThePointer) {
    play({{kOnTarget}});
    log.clear();
    // The pointer does not move; the change of layer alone has to end the hover with an Exit.
    target->setLayer(kIgnoreRaycastLayer);
    play({{kOnTarget}});
    EXPECT_EQ(log, (std::vector<std::string>{"2 Target PointerExit"}));
    target->setLayer(0);
    play({{kOnTarget}});
    target->getComponent<BoxCollider>()->setEnabled(false);
    play({{kOnTarget}});
    // The log was last cleared after frame 1, so this list opens with the Exit of frame 2 that was
    // checked above.
    EXPECT_EQ(log, (std::vector<std::string>{"2 Target PointerExit", "3 Target PointerEnter",
                                             "3 Target PointerOver", "4 Target PointerExit"}));
}

TEST_F(Pointer, ADestroyedPressedObjectGetsNothingMoreAndNothingDangles) {
    play({{kOnTarget, Frame::Press}});
    // Destruction does not silence the object at once: step 2 still delivers Over and Drag. From
    // step 3 on nothing comes, not even an Exit or the Up for the release.
    world().destroy(*target);
    play({{kOnTarget}, {kOff, Frame::Release}, {kOnTarget}});
    EXPECT_EQ(log, (std::vector<std::string>{"1 Target PointerEnter", "1 Target PointerOver",
                                             "1 Target PointerDown", "2 Target PointerOver",
                                             "2 Target PointerDrag"}));
    EXPECT_EQ(physics().hoveredObject(), nullptr);
    EXPECT_EQ(physics().pressedObject(), nullptr);
}

TEST_F(Pointer, OnlyActiveAndEnabledComponentsHearThePointer) {
    target->getComponent<PhysicsHookRecorder>()->setEnabled(false);
    play({{kOnTarget, Frame::Click}});
    EXPECT_TRUE(log.empty());
    // Hover is tracked for the object whether or not a component listens, so it is set although
    // the log is empty.
    EXPECT_EQ(physics().hoveredObject(), target);
}

}  // namespace
}  // namespace ts::test
