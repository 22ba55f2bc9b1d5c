// Animators: events once per pass and in time order, also when frames jump over them; tracks applied
// to the object and its children; transitions on flags, at a clip's end and from any state.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_test_support.h"

namespace ts::test {
namespace {

// A quarter is exact in binary, so sums of such frames land on key and event times without
// rounding: three frames are exactly 0.75 s.
constexpr float kFrame = 0.25f;  // the longest frame the game runs; speeds stretch it further

// The path has to name an object that carries an Animator. The reference points into the game's
// world, so it must not outlive that object.
Animator& animatorOf(Game& game, const char* path) {
    GameObject* o = game.world().find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o->getComponent<Animator>();
}

// One looping clip is played through several frames of different speed, each step starting where
// the last one stopped. Two events share the time 0.5 and keep the order in which they are
// written, so Note 2 comes before Say half.
TEST(Animator, EventsFireOncePerPassInTimeOrderWhenFramesJumpOverThem) {
    Game game(quietOptions());
    // The events are listed out of time order on purpose; the expected calls come in time order,
    // so the loader or the player has to sort them.
    buildLevel(game, R"({"objects": [{"name": "Clock", "components": [
        {"type": "CallProbe"},
        {"type": "Animator", "controller": {"states": [{"name": "Tick", "clip": {
            "length": 1, "loop": true,
            "events": [{"time": 0.5, "call": "CallProbe.Note", "arg": 2},
                       {"time": 0, "call": "CallProbe.Note", "arg": 0},
                       {"time": 0.5, "call": "CallProbe.Say", "arg": "half"},
                       {"time": 0.25, "call": "CallProbe.Note", "arg": 1},
                       {"time": 1, "call": "CallProbe.Note", "arg": 3}]}}]}}]}]})");
    Animator& a = animatorOf(game, "Clock");
    using Calls = std::vector<std::string>;
    struct Step {
        float speed;  // clip seconds per frame = kFrame * speed
        Calls calls;
        float timeAfter;
    };
    // The clip time runs 0, 0.6, 1.2 (wrapped to 0.2), 0.3, 0.3, then 2.8 (wrapped to 0.8). The
    // last step adds 0.25 x 10 = 2.5 s and crosses the end twice, so the events at 1 and at 0 both
    // appear twice in it. Inserting or reordering steps changes all the expectations after them.
    const Step steps[] = {
        {2.4f, {"Clock: Note 0", "Clock: Note 1", "Clock: Note 2", "Clock: Say half"}, 0.6f},
        // Over the end: the end's event, then the next pass's start.
        {2.4f, {"Clock: Note 3", "Clock: Note 0"}, 0.2f},
        {0.4f, {"Clock: Note 1"}, 0.3f},
        {0.0f, {}, 0.3f},
        // Two and a half passes in one frame: every event once per pass crossed, in order.
        {10.0f,
         {"Clock: Note 2", "Clock: Say half", "Clock: Note 3", "Clock: Note 0", "Clock: Note 1", "Clock: Note 2",
          "Clock: Say half", "Clock: Note 3", "Clock: Note 0", "Clock: Note 1", "Clock: Note 2", "Clock: Say half"},
         0.8f},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        // Changing the speed of a running state does not restart it; the time reached so far is
        // kept.
        a.speed = steps[i].speed;
        // Taken before each frame, so a step is compared with its own calls and not with those of
        // earlier steps.
        const unsigned long since = game.log().nextSerial();
        game.frame(kFrame);
        EXPECT_EQ(probeCalls(game, since), steps[i].calls) << "step " << i;
        EXPECT_NEAR(a.stateTime, steps[i].timeAfter, 1e-4f) << "step " << i;
    }
}

TEST(Animator, AClipThatDoesNotLoopFiresOnceAndThenHolds) {
    Game game(quietOptions());
    buildLevel(game, R"({"objects": [{"name": "Door", "components": [
        {"type": "CallProbe"},
        {"type": "Animator", "controller": {"states": [{"name": "Open", "clip": {
            "tracks": [{"property": "position", "keys": [[0, [0, 0, 0]], [1, [0, 2, 0]]]}],
            "events": [{"time": 0, "call": "CallProbe.Note", "arg": 0},
                       {"time": 1, "call": "CallProbe.Note", "arg": 1}]}}]}}]}]})");
    Animator& a = animatorOf(game, "Door");
    GameObject& door = a.gameObject();
    const unsigned long since = game.log().nextSerial();
    // Twelve frames are 3 s for a clip of 1 s, enough for a looping clip to fire its events again.
    for (int i = 0; i < 12; ++i) game.frame(kFrame);
    EXPECT_EQ(probeCalls(game, since), (std::vector<std::string>{"Door: Note 0", "Door: Note 1"}));
    EXPECT_TRUE(a.finished());
    EXPECT_NEAR(door.transform().localPosition().y, 2.0f, 1e-5f);
    // Once ended, the clip no longer writes: game code may take the property over.
    door.transform().setLocalPosition({5, 0, 0});
    game.frame(kFrame);
    // A clip that still wrote its last key would have put x back to 0.
    EXPECT_FLOAT_EQ(door.transform().localPosition().x, 5.0f);
}

// All three events fall within the first frame of 0.25 s. Note 1 comes before the switch-off at
// the same time 0.1 and is called; Note 2 at 0.2 would be due in the same frame but is dropped.
TEST(Animator, AnEventThatDeactivatesTheAnimatorEndsItsFrame) {
    Game game(quietOptions());
    buildLevel(game, R"({"objects": [{"name": "Popup", "components": [
        {"type": "CallProbe"},
        {"type": "Animator", "controller": {"states": [{"name": "Show", "clip": {
            "length": 1,
            "events": [{"time": 0.1, "call": "CallProbe.Note", "arg": 1},
                       {"time": 0.1, "call": "GameObject.SetActive", "arg": false},
                       {"time": 0.2, "call": "CallProbe.Note", "arg": 2}]}}]}}]}]})");
    const unsigned long since = game.log().nextSerial();
    game.frame(kFrame);
    EXPECT_EQ(probeCalls(game, since), std::vector<std::string>{"Popup: Note 1"});
    // The second argument lets the search return an inactive object, which Popup is by now.
    EXPECT_FALSE(game.world().find("Popup", true)->activeSelf());
    game.frame(kFrame);
    // Counted from the same mark as before, so 1 means that the second frame added nothing.
    EXPECT_EQ(probeCalls(game, since).size(), 1u);
}

// Here the object is active again by the time the event returns, so checking for "still active"
// would not be enough to stop the old pass. The restart itself has to cancel the events still due,
// such as the Note that shares the time 0.1.
TEST(Animator, AnEventThatSwitchesTheAnimatorOffAndOnRestartsIt) {
    Game game(quietOptions());
    buildLevel(game, R"({"objects": [{"name": "Blink", "components": [
        {"type": "CallProbe"},
        {"type": "Animator", "controller": {"states": [{"name": "Show", "clip": {
            "length": 1,
            "events": [{"time": 0.1, "call": "CallProbe.Blink"},
                       {"time": 0.1, "call": "CallProbe.Note", "arg": 1}]}}]}}]}]})");
    const unsigned long since = game.log().nextSerial();
    Animator& a = animatorOf(game, "Blink");
    // Three frames make 0.75 s, far past 0.1, so without the restarts Note would have been logged.
    for (int i = 0; i < 3; ++i) {
        game.frame(kFrame);
        // Restarted by the events each time, it never gets past them.
        EXPECT_EQ(a.state, "Show");
        EXPECT_TRUE(probeCalls(game, since).empty());
        EXPECT_TRUE(a.isActiveAndEnabled());
    }
}

// One clip drives every kind of target at once: the object's transform, fields of a component, and
// children found by path. Checks at 0.25 s and 0.75 s fall on either side of the 0.5 s keys, so
// tracks that blend and tracks that step give clearly different results.
TEST(Animator, TracksSetTheObjectItsChildrenAndRegisteredFields) {
    Game game(quietOptions());
    buildLevel(game, R"({"objects": [{"name": "Rig", "components": [
        {"type": "CallProbe"},
        {"type": "Animator", "controller": {"states": [{"name": "Play", "clip": {"length": 1, "tracks": [
            {"property": "position", "keys": [[0, [0, 0, 0]], [1, [2, 4, 0]]]},
            {"property": "scale", "keys": [[0, 1], [1, 3]]},
            {"property": "rotation", "keys": [[0, [0, 0, 0]], [1, [0, 360, 0]]]},
            {"property": "CallProbe.level", "keys": [[0, 10], [1, 20]]},
            {"property": "CallProbe.count", "keys": [[0, 1], [0.5, 5]]},
            {"property": "CallProbe.flag", "keys": [[0, false], [0.5, true]]},
            {"property": "CallProbe.offset", "interpolation": "step", "keys": [[0, [1, 1, 1]], [0.5, [2, 2, 2]]]},
            {"path": "Lamp", "property": "active", "keys": [[0, true], [0.5, false]]},
            {"path": "Ui/Icon", "property": "color", "keys": [[0, "#000000"], [1, "#ffffff"]]},
            {"path": "Ui/Icon", "property": "Image.enabled", "keys": [[0, true], [0.75, false]]},
            {"path": "Ui/Panel", "property": "alpha", "keys": [[0, 1], [1, 0]]},
            {"path": "Ui/Panel/Shade", "property": "alpha", "keys": [[0, 0], [1, 1]]}]}}]}}],
        "children": [
          {"name": "Lamp"},
          {"name": "Ui", "components": [{"type": "Canvas"}], "children": [
            {"name": "Icon", "components": [{"type": "Image"}]},
            {"name": "Panel", "components": [{"type": "CanvasGroup"}], "children": [
              {"name": "Shade", "components": [{"type": "Image", "color": [1, 0, 0, 0.5]}]}]}]}]}]})");
    Animator& a = animatorOf(game, "Rig");
    GameObject& rig = a.gameObject();
    const CallProbe& probe = *rig.getComponent<CallProbe>();
    // Looked up while everything is active. The clip switches Lamp off later, and the reference
    // stays usable for the last checks.
    GameObject& lamp = *game.world().find("Rig/Lamp");
    const Image& icon = *game.world().find("Rig/Ui/Icon")->getComponent<Image>();
    const CanvasGroup& panel = *game.world().find("Rig/Ui/Panel")->getComponent<CanvasGroup>();
    const Image& shade = *game.world().find("Rig/Ui/Panel/Shade")->getComponent<Image>();

    game.frame(kFrame);
    // At a quarter of the clip, x is 0.25 x 2 = 0.5 and y is 0.25 x 4 = 1.
    EXPECT_NEAR(rig.transform().localPosition().x, 0.5f, 1e-5f);
    EXPECT_NEAR(rig.transform().localPosition().y, 1.0f, 1e-5f);
    // The scale keys are single numbers that apply to all axes, so z follows as well: 1 + 0.25 x 2
    // = 1.5.
    EXPECT_NEAR(rig.transform().localScale().z, 1.5f, 1e-5f);
    // The angles themselves are blended. Blending orientations would give no turn at all, since 0
    // and 360 degrees are the same orientation.
    EXPECT_NEAR(rig.transform().localEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_NEAR(probe.level, 12.5f, 1e-5f);
    EXPECT_EQ(probe.count, 1);  // whole numbers step from key to key
    EXPECT_FALSE(probe.flag);
    // A vector would blend by default; this track asks for "step" and so holds its first key.
    EXPECT_FLOAT_EQ(probe.offset.x, 1.0f);
    EXPECT_TRUE(lamp.activeSelf());
    EXPECT_NEAR(icon.color.r, 0.25f, 1e-5f);
    EXPECT_TRUE(icon.enabled());
    EXPECT_NEAR(panel.alpha, 0.75f, 1e-5f);  // a canvas group takes the alpha of its object
    EXPECT_NEAR(shade.color.a, 0.25f, 1e-5f);  // else the graphic does
    // What is drawn is the graphic's own alpha times that of the group above it, 0.25 x 0.75 =
    // 0.1875. The 0.5 given in the level no longer counts, because the track has replaced it.
    EXPECT_NEAR(shade.drawColor().a, 0.25f * 0.75f, 1e-5f);

    game.frame(kFrame);
    game.frame(kFrame);  // 0.75 s
    EXPECT_NEAR(rig.transform().localEulerAngles().y, 270.0f, 1e-3f);
    EXPECT_EQ(probe.count, 5);
    EXPECT_TRUE(probe.flag);
    EXPECT_FLOAT_EQ(probe.offset.x, 2.0f);
    EXPECT_FALSE(lamp.activeSelf());
    // The key lies at exactly 0.75 s, so a stepped value changes at the time of its key and not
    // after it.
    EXPECT_FALSE(icon.enabled());
    EXPECT_NEAR(icon.color.g, 0.75f, 1e-5f);
}

// Walks one machine through all its transitions in frames of 0.2 s, checking both the state and
// the time within it. The steps build on each other, so flags set early still matter later.
TEST(Animator, TransitionsOnFlagsAtTheEndAndFromAnyState) {
    Game game(quietOptions());
    buildLevel(game, R"({"objects": [{"name": "Machine", "components": [
        {"type": "Animator", "controller": {
            "parameters": {"go": false, "stop": false, "back": false},
            "states": [
              {"name": "A", "clip": {"length": 1, "loop": true}},
              {"name": "B", "clip": {"length": 0.5}},
              {"name": "C", "clip": {"length": 1}},
              {"name": "D"}],
            "transitions": [
              {"from": "A", "to": "B", "when": {"go": true}},
              {"from": "B", "to": "C", "atEnd": true},
              {"from": "C", "to": "D", "atEnd": true, "when": {"stop": true}},
              {"from": "any", "to": "A", "when": {"back": true}}]}}]}]})");
    Animator& a = animatorOf(game, "Machine");
    auto frame = [&] { game.frame(0.2f); };
    auto expectState = [&](const char* state, float time, const char* when) {
        EXPECT_EQ(a.state, state) << when;
        EXPECT_NEAR(a.stateTime, time, 1e-4f) << when;
    };

    frame();
    expectState("A", 0.2f, "the first state plays first");
    a.SetBool("go", true);
    frame();
    // The flag is checked before time moves on: the whole 0.2 s goes to B, and A gets none of it.
    expectState("B", 0.2f, "a flag switches at once and the new state plays the frame");
    // Cleared because the machine comes back to A later and would leave it for B at once.
    a.SetFalse("go");
    frame();
    expectState("B", 0.4f, "B plays on");
    frame();
    // 0.4 + 0.2 is 0.6, which is 0.1 more than B lasts.
    expectState("C", 0.1f, "B ended at 0.5 s and the rest of the frame went to C");
    for (int i = 0; i < 5; ++i) frame();
    // 0.1 + 5 x 0.2 would be 1.1, but a clip that does not loop stops at its length.
    expectState("C", 1.0f, "C ended and waits for its flag");
    EXPECT_TRUE(a.finished());
    a.SetTrue("stop");
    frame();
    // D has no clip, so its time reads 0 although the frame had 0.2 s to give.
    expectState("D", 0.0f, "the end transition is taken once its flag holds");
    a.SetTrue("back");
    frame();
    expectState("A", 0.2f, "from any state");
    frame();
    // "back" is still set. If the transition could lead from A to A, it would fire every frame and
    // the time would stay at 0.2.
    expectState("A", 0.4f, "a transition from any state does not restart its own target");

    // The automation driver may write the state by name.
    a.SetFalse("back");
    // "back" has to be cleared first, or the transition from any state would lead straight from C
    // to A again.
    a.state = "C";
    frame();
    // C starts from 0 and plays this frame; the 0.4 s reached in A is not carried over.
    expectState("C", 0.2f, "a written state name plays that state");
    const unsigned long since = game.log().nextSerial();
    a.SetBool("nope", true);
    // An unknown flag is reported in the log and the caller carries on.
    EXPECT_TRUE(game.log().containsSince(since, "has no flag \"nope\""));
}

TEST(Animator, EnablingRestartsInTheDefaultStateKeepingFlags) {
    Game game(quietOptions());
    // Closed is listed second, so starting there proves that defaultState is used and not merely
    // the first state.
    buildLevel(game, R"({"objects": [{"name": "M", "components": [
        {"type": "Animator", "controller": {
            "parameters": {"open": false}, "defaultState": "Closed",
            "states": [{"name": "Open", "clip": {"length": 1}}, {"name": "Closed", "clip": {"length": 1}}],
            "transitions": [{"from": "Closed", "to": "Open", "when": {"open": true}}]}}]}]})");
    Animator& a = animatorOf(game, "M");
    game.frame(0.2f);
    EXPECT_EQ(a.state, "Closed");
    a.SetTrue("open");
    game.frame(0.2f);
    EXPECT_EQ(a.state, "Open");
    a.gameObject().setActive(false);
    // No frame runs between off and on, so the restart comes from the switching itself and not
    // from a frame spent inactive.
    a.gameObject().setActive(true);
    game.frame(0.2f);
    // Restarted in Closed, whose flag still holds: straight on to Open, at the start of its clip
    // (resumed, it would be 0.4 s in).
    EXPECT_EQ(a.state, "Open");
    EXPECT_NEAR(a.stateTime, 0.2f, 1e-5f);
    EXPECT_TRUE(a.GetBool("open"));
}

}  // namespace
}  // namespace ts::test
