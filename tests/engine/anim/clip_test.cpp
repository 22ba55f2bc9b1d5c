// Clips and controllers as data: keyframe sampling, and the load errors of bad clips and state
// machines (each names what is wrong, and the file with it loads nothing).
#include <gtest/gtest.h>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/ui/ui_test_support.h"

namespace ts::test {
namespace {

// Parses one clip with four tracks and samples each at chosen times, with no game or Animator
// involved. The four cover blending, stepping, a single key and colours in both notations.
TEST(AnimationClip, SamplingClampsBlendsAndSteps) {
    const auto clip = AnimationClip::fromJson(nlohmann::json::parse(R"({"tracks": [
        {"property": "CallProbe.level", "keys": [[1, 10], [0.5, 0], [2, 30]]},
        {"property": "CallProbe.level", "interpolation": "step", "keys": [[0, 1], [1, 2]]},
        {"property": "CallProbe.level", "keys": [[0.3, 7]]},
        {"property": "color", "keys": [[0, "#ff000080"], [1, [0, 0, 1]]]}]})"));
    // Stops the test if a track is missing, since the cases below index into the list.
    ASSERT_EQ(clip->tracks.size(), 4u);
    // The longest track decides: the first one ends at 2, while the last one in the list ends at
    // 1.
    EXPECT_FLOAT_EQ(clip->length, 2.0f);  // no length written: the last key
    struct Case {
        std::size_t track;
        float time;
        glm::vec4 value;
    };
    // Sorted, the first track has the keys (0.5, 0), (1, 10) and (2, 30), so 0.75 gives 5 and 1.5
    // gives 20. In the colour track the first alpha is hex 80, or 128/255, and halfway to 1 it is
    // about 0.75.
    const Case cases[] = {
        {0, 0.0f, glm::vec4(0)},      // before the first key (keys are sorted by time)
        {0, 0.75f, glm::vec4(5)},     // halfway between two keys
        {0, 1.5f, glm::vec4(20)},
        {0, 9.0f, glm::vec4(30)},     // after the last key
        {1, 0.99f, glm::vec4(1)},     // a step holds until the next key
        {1, 1.0f, glm::vec4(2)},
        {2, 0.0f, glm::vec4(7)},      // a single key is a constant
        {2, 5.0f, glm::vec4(7)},
        {3, 0.5f, glm::vec4(0.5f, 0.0f, 0.5f, (128.0f / 255.0f + 1.0f) / 2.0f)},  // [r, g, b] has alpha 1
    };
    for (const Case& c : cases) {
        const glm::vec4 v = clip->tracks[c.track].sample(c.time);
        // Samples come as four components whatever the property, so the comparison stops at the
        // track's width.
        for (int i = 0; i < clip->tracks[c.track].width; ++i)
            EXPECT_NEAR(v[i], c.value[i], 1e-5f) << "track " << c.track << " at " << c.time << " component " << i;
    }
}

// A controller around one inline clip.
std::string withClip(const std::string& clip) {
    // The text is pasted in as it is, so it must be JSON itself: an object for an inline clip, or
    // a name in its own quotes for a clip file. The CallProbe is there for the tracks and events
    // that address it.
    return R"({"objects": [{"name": "M", "components": [{"type": "CallProbe"}, {"type": "Animator",
        "controller": {"states": [{"name": "S", "clip": )" +
           clip + "}]}}]}]}";
}

// For faults in the state machine itself. There is no CallProbe on this object, so clips that
// address one belong in withClip.
std::string withController(const std::string& controller) {
    return R"({"objects": [{"name": "M", "components": [{"type": "Animator", "controller": )" + controller +
           "}]}]}";
}

// Each case loads a small level with one mistake in it and looks for a piece of the message, so
// the wording around that piece may change freely.
TEST(AnimationClip, BadClipsAndControllersAreLoadErrors) {
    struct Case {
        std::string level;
        const char* message;
    };
    // Keep one mistake to a case, or another error may be reported first. The misspelt key
    // "lenght" is the input under test and must not be corrected.
    const Case cases[] = {
        {withClip(R"({"tracks": [{"property": "wobble", "keys": [[0, 1]]}]})"), "track 0: unknown property \"wobble\""},
        {withClip(R"({"tracks": [{"property": "Nope.level", "keys": [[0, 1]]}]})"), "unknown component type \"Nope\""},
        {withClip(R"({"tracks": [{"property": "CallProbe.height", "keys": [[0, 1]]}]})"), "CallProbe has no field \"height\""},
        {withClip(R"({"tracks": [{"property": "active", "interpolation": "linear", "keys": [[0, true]]}]})"),
         "a bool track can only step"},
        {withClip(R"({"tracks": [{"property": "position", "keys": [[0, 1]]}]})"), "key 0: expected a list of 3 numbers"},
        {withClip(R"({"tracks": [{"property": "position", "keys": [[-1, [0, 0, 0]]]}]})"), "times are 0 or more"},
        {withClip(R"({"tracks": [{"property": "position", "keys": []}]})"), "a track needs \"keys\""},
        {withClip(R"({"length": 1, "events": [{"time": 2, "call": "CallProbe.Ping"}]})"), "lies past the clip's length"},
        {withClip(R"({"events": [{"time": 0, "call": "CallProbe.Fly"}]})"), "event 0: CallProbe has no operation \"Fly\""},
        {withClip(R"({"events": [{"time": 0, "call": "CallProbe.Note", "arg": true}]})"), "CallProbe.Note takes int"},
        {withClip(R"({"events": [{"time": 0, "call": "CallProbe.Point", "arg": 3}]})"), "a path below the animated object"},
        {withClip(R"({"lenght": 1})"), "unknown key \"lenght\" in a clip"},
        {withClip(R"("Missing")"), "animations/Missing.json"},
        {withClip(R"("../../secrets")"), "not a path inside the data folder"},
        {withController(R"({"states": [{"name": "A"}, {"name": "A"}]})"), "the name \"A\" is used twice"},
        {withController(R"({"states": [{"name": "A"}], "defaultState": "B"})"), "defaultState: no state \"B\""},
        {withController(R"({"states": [{"name": "A", "speed": -1}]})"), "speed is 0 or more"},
        {withController(R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "Z", "atEnd": true}]})"),
         "to: no state \"Z\""},
        {withController(R"({"states": [{"name": "A"}], "transitions": [{"from": "any", "to": "A", "when": {"x": true}}]})"),
         "no flag \"x\" among the parameters"},
        {withController(R"({"parameters": {"x": false}, "states": [{"name": "A"}, {"name": "B"}],
            "transitions": [{"from": "A", "to": "B", "when": {"x": true}, "duration": 0.25}]})"),
         "\"duration\" can only be 0"},
        {withController(R"({"states": [{"name": "A"}, {"name": "B"}], "transitions": [{"from": "A", "to": "B"}]})"),
         "or it would always fire"},
    };
    for (const Case& c : cases) {
        // A new game for each case, so an object M left by an earlier one cannot blur the check
        // that nothing was loaded.
        GameOptions options = quietOptions();
        // Clip names are looked up below this folder, so the cases with a file do not depend on
        // the game's real data.
        options.dataDir = std::string(TRISIZE_TEST_DIR) + "/engine/anim/data";
        Game game(options);
        const std::string error = loadError(game, c.level);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.level << "\n  gave: " << error;
        // The outer part of the message has to name the component and the field too, so that a
        // clip's fault can be traced to its place in the level.
        EXPECT_NE(error.find("component Animator: field \"controller\""), std::string::npos) << error;
        // In the clip cases the CallProbe before the Animator is valid, yet the object must not
        // remain half built.
        EXPECT_EQ(game.world().find("M"), nullptr);
    }

    // A clip file with a problem names the file and the problem.
    GameOptions options = quietOptions();
    options.dataDir = std::string(TRISIZE_TEST_DIR) + "/engine/anim/data";
    Game game(options);
    const std::string error = loadError(game, withClip(R"("Broken")"));
    // The file's name comes first, followed by the same text that an inline clip with this mistake
    // gives in the first case above.
    EXPECT_NE(error.find("cannot load AnimationClip \"animations/Broken.json\": track 0: unknown property \"wobble\""),
              std::string::npos)
        << error;
}

}  // namespace
}  // namespace ts::test
