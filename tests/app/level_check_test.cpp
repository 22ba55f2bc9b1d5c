// The level rules of the check: one small level that passes, and one broken copy of it per rule,
// each of which must draw the warning that names the fix (and no other); the scene list; and the
// loader's "did you mean".
#include <gtest/gtest.h>

#include <functional>

#include "app/command_line.h"
#include "app/level_check.h"
#include "engine/core/game.h"
#include "engine/core/scene_loader.h"
#include "support/sandbox.h"

namespace ts::test {
namespace {

using json = nlohmann::json;

// The smallest level the rules accept: canvas with a click-mode button, camera, floor, landing
// marker, rest point, "Objects", three targets and three monuments, one of them small.
json goodLevel() {
    // The number is part of the name, and the name is what the rules look for: the cases below
    // rename a target and expect a warning for the number that is then missing.
    auto target = [](int n) {
        return json{{"name", "MonumentTarget" + std::to_string(n)},
                    {"components", json::array({{{"type", "monumentTargets"}}})}};
    };
    // size and scale have to agree for the level to be clean: size 0 goes with 0.45, size 1 with
    // 0.75 and size 2 with 1.2. ScaleObject must stay the first component and MonumentPillars the
    // second, since the cases reach them by index 0 and 1.
    auto monument = [](int n, int size, float scale) {
        return json{{"name", "Monument" + std::to_string(n)},
                    {"scale", scale},
                    {"components",
                     json::array({{{"type", "ScaleObject"}, {"size", size}, {"objectSmallSize", 0.45},
                                   {"objectNormalSize", 0.75}, {"objectBigSize", 1.2}},
                                  {{"type", "MonumentPillars"}, {"pillar" + std::to_string(n), true}}})}};
    };
    // Lists are spelled json::array because the library turns a braced list of pairs that start
    // with a string into an object. The names here are the handles the cases use, so a renamed
    // root must be renamed in the table too.
    return json{{"objects",
                 json::array({
                     {{"name", "Canvas"},
                      {"tag", "Canvas"},
                      {"components", json::array({{{"type", "SaveGame"}, {"levelNumber", 5}}})},
                      {"children", json::array({{{"name", "SelectMode"},
                                                 {"components", json::array({{{"type", "ClickModeMarker"}}})}}})}},
                     {{"name", "Main Camera"},
                      {"tag", "MainCamera"},
                      {"components", json::array({{{"type", "Camera"}}})}},
                     {{"name", "Grass"}, {"tag", "Ground"}},
                     {{"name", "TargetCirkle"},
                      {"tag", "TargetCirkle"},
                      {"components", json::array({{{"type", "TargetCirkle"}}})}},
                     {{"name", "RestPoint"}, {"tag", "RestPoint"}},
                     {{"name", "Objects"}},
                     target(1),
                     target(2),
                     target(3),
                     monument(1, 1, 0.75f),
                     monument(2, 1, 0.75f),
                     monument(3, 0, 0.45f),
                 })}};
}

// Index of the object of that name among the scene's roots.
std::size_t at(const json& doc, const std::string& name) {
    // Looks at the roots alone, so a child such as SelectMode is not found. The default "" lets a
    // root without a name be passed over.
    const json& objects = doc.at("objects");
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (objects[i].value("name", "") == name) return i;
    // Marks the test as failed but does not stop it. The returned 0 keeps the caller's index
    // valid, so the edit then lands on the first root.
    ADD_FAILURE() << "no " << name;
    return 0;
}
// Erasing moves the later roots down by one, so indices must not be kept across a call; looking up
// by name each time avoids that.
void drop(json& doc, const std::string& name) { doc["objects"].erase(at(doc, name)); }
// The reference points into the document's list and is good until a root is added or removed, or
// the list is replaced.
json& object(json& doc, const std::string& name) { return doc["objects"][at(doc, name)]; }

// Loads the document as a scene and runs the level rules over the result. Loader errors come back
// through the parameter and rule warnings as the return value, so a caller can tell a document
// that did not load from one that broke a rule.
std::vector<std::string> warningsOf(const json& doc, std::vector<std::string>& errors) {
    GameOptions options;
    options.dataDir = TRISIZE_DATA_DIR;  // its project's tags and layers
    auto log = std::make_shared<Log>();
    // Keeps the messages that the broken documents provoke out of the test's own output.
    log->setEchoToStderr(false);
    options.log = log;
    Game game(options);
    SceneLoader loader(game);
    // The roots are staged, not yet part of the running world. They have to live until the rules
    // have read them and are discarded afterwards; the warnings are plain strings and outlast both
    // the objects and the game.
    auto roots = loader.buildDocument(doc, "Level.json", errors);
    auto warnings = levelWarnings("Level.json", roots);
    game.world().discardStaged(roots);
    return warnings;
}

struct CheckCase {
    const char* name;
    // Edits a fresh good level in place. A function that does nothing stands for the clean level.
    std::function<void(json&)> breakIt;
    std::vector<std::vector<const char*>> expected;  // one entry per warning: the pieces it holds
};

TEST(LevelCheck, EachBrokenRuleDrawsItsWarning) {
    // An empty list of expectations means that no warning at all may appear. Rows with two entries
    // are edits that break two rules at once: renaming MonumentTarget2 leaves a target with an
    // unknown name and also leaves number 2 without a target.
    const CheckCase cases[] = {
        {"a clean level", [](json&) {}, {}},
        {"a menu is no level", [](json& d) {
             // Camera and floor are copied into a new list before the old one is replaced. The
             // result lacks canvas, targets and monuments and must stay silent, while the next row
             // removes the canvas alone and must be warned about: a missing canvas by itself does
             // not make a scene a menu.
             json menu = json::array({d["objects"][at(d, "Main Camera")], d["objects"][at(d, "Grass")]});
             d["objects"] = menu;
         }, {}},
        {"no canvas", [](json& d) { drop(d, "Canvas"); },
         {{"needs its canvas", "{\"template\": \"LevelCanvas\""}}},
        {"a canvas without click modes", [](json& d) { object(d, "Canvas").erase("children"); },
         {{"object \"Canvas\"", "no click-mode buttons", "LevelCanvas"}}},
        {"no camera", [](json& d) { drop(d, "Main Camera"); }, {{"main camera", "\"tag\": \"MainCamera\""}}},
        {"a camera not tagged", [](json& d) { object(d, "Main Camera").erase("tag"); }, {{"main camera"}}},
        {"no landing marker", [](json& d) { drop(d, "TargetCirkle"); },
         {{"landing marker", "{\"template\": \"LandingMarker\"}"}}},
        {"a landing marker not tagged", [](json& d) { object(d, "TargetCirkle").erase("tag"); },
         {{"object \"TargetCirkle\"", "not tagged \"TargetCirkle\""}}},
        {"no rest point", [](json& d) { drop(d, "RestPoint"); }, {{"rest point", "\"tag\": \"RestPoint\""}}},
        {"no Objects", [](json& d) { drop(d, "Objects"); }, {{"named \"Objects\"", "{\"name\": \"Objects\"}"}}},
        {"no floor", [](json& d) { drop(d, "Grass"); }, {{"floor tagged \"Ground\""}}},
        {"a renamed target",
         [](json& d) { object(d, "MonumentTarget2")["name"] = "MonumentTaget2"; },
         {{"object \"MonumentTaget2\"", "gives none", "\"MonumentTarget2\""},
          {"no monument target named \"MonumentTarget2\"", "{\"template\": \"MonumentTarget\""}}},
        {"two targets of one number",
         [](json& d) { object(d, "MonumentTarget3")["name"] = "MonumentTarget1"; },
         {{"no monument target named \"MonumentTarget3\""}, {"a second target named \"MonumentTarget1\""}}},
        {"two monuments on one pillar",
         [](json& d) {
             // Index 1 is the MonumentPillars component. Moving it from pillar2 to pillar1 leaves
             // pillar1 used twice and pillar2 not at all, hence two warnings.
             json& c = object(d, "Monument2")["components"][1];
             c.erase("pillar2");
             c["pillar1"] = true;
         },
         {{"object \"Monument2\"", "a second monument with pillar1"}, {"no monument with pillar2", "\"pillar2\": true"}}},
        {"a monument on no pillar", [](json& d) { object(d, "Monument3")["components"][1].erase("pillar3"); },
         {{"object \"Monument3\"", "lights no pillar icon"}, {"no monument with pillar3"}}},
        {"a small object at scale 1", [](json& d) { object(d, "Monument3").erase("scale"); },
         {{"object \"Monument3\"", "size 0 wants the scale 0.45 (its objectSmallSize)", "\"scale\": 0.45"}}},
        {"a big object at the normal scale", [](json& d) { object(d, "Monument1")["components"][0]["size"] = 2; },
         {{"object \"Monument1\"", "size 2 wants the scale 1.2 (its objectBigSize)", "[0.75, 0.75, 0.75]"}}},
        {"no size level", [](json& d) { object(d, "Monument1")["components"][0]["size"] = 5; },
         {{"object \"Monument1\"", "size 5 is no size level"}}},
        {"a fixed object takes its size on its first drag",
         [](json& d) {
             // The same missing scale draws a warning in "a small object at scale 1"; the added
             // PickUpObject is what makes it acceptable here.
             object(d, "Monument3").erase("scale");
             object(d, "Monument3")["components"].push_back({{"type", "PickUpObject"}});
         },
         {}},
        {"a holder's item shows at the holder's size",
         [](json& d) {
             // A scale of 0.1 does not fit size 0, which wants 0.45. No warning is due because
             // Monument2 holds this object, and the holder finds it by the id set on the next
             // line.
             object(d, "Monument3")["scale"] = 0.1;
             object(d, "Monument3")["id"] = "held";
             object(d, "Monument2")["components"].push_back({{"type", "HoldingItem"}, {"item", "held"}});
         },
         {}},
        {"an object the player cannot resize keeps its scale",
         [](json& d) {
             // Size 1 would want 0.75, so 0.5 passes just because cantScale is set.
             object(d, "Monument1")["scale"] = 0.5;
             object(d, "Monument1")["components"][0]["cantScale"] = true;
         },
         {}},
    };
    for (const CheckCase& c : cases) {
        // Built anew for each case, so edits do not add up.
        json doc = goodLevel();
        c.breakIt(doc);
        std::vector<std::string> errors;
        const auto warnings = warningsOf(doc, errors);
        // A document that fails to load says nothing about the rules, so the test stops here.
        // errors.front() is evaluated only when the assertion fails, that is when the list has an
        // entry.
        ASSERT_TRUE(errors.empty()) << c.name << ": " << errors.front();
        std::string all;
        for (const auto& w : warnings) all += "\n  " + w;
        // Comparing the counts catches surplus warnings, which the search for expected pieces
        // below would not notice.
        ASSERT_EQ(warnings.size(), c.expected.size()) << c.name << ":" << all;
        for (const auto& pieces : c.expected) {
            bool found = false;
            // All the pieces have to occur in one and the same warning; pieces spread over two
            // warnings do not count.
            for (const auto& w : warnings) {
                // rfind with position 0 can match at the very start and nowhere else, so this
                // tests for a prefix. It also checks that the warning names the file.
                bool holds = w.rfind("Level.json: warning: ", 0) == 0;
                for (const char* piece : pieces) holds = holds && w.find(piece) != std::string::npos;
                found = found || holds;
            }
            // Uses the first piece as the label, so an expectation must hold at least one.
            EXPECT_TRUE(found) << c.name << ": no warning with \"" << pieces.front() << "\" in" << all;
        }
    }
}

TEST(LevelCheck, SceneFilesOutsideTheListAreWarningsThatFailTheCheck) {
    TempFolder data("trisize-check");
    data.write("project.json", R"({"tags": ["Canvas"], "scenes": ["Menu"]})");
    // A lone title with no level parts, so the level rules have nothing to say about it and the
    // forgotten scene remains the single warning.
    data.write("scenes/Menu.json", R"({"objects": [{"name": "Title"}]})");
    data.write("scenes/Forgotten.json", R"({"objects": []})");
    ::testing::internal::CaptureStdout();
    // The check runs inside the test process and prints to standard output, which is why the
    // output is captured around the call. One capture must be collected before the next begins.
    const int status = runCheck(data.path().string());
    const std::string out = ::testing::internal::GetCapturedStdout();
    // The status is 1 although the summary counts 0 errors: a warning is enough to fail the check.
    EXPECT_EQ(status, 1) << out;
    EXPECT_NE(out.find("Forgotten.json: warning: the scene \"Forgotten\" is not in the scene list"), std::string::npos)
        << out;
    EXPECT_NE(out.find("add \"Forgotten\" to \"scenes\" in project.json"), std::string::npos) << out;
    // The listed scene must not be mentioned at all.
    EXPECT_EQ(out.find("Menu.json"), std::string::npos) << out;
    EXPECT_NE(out.find("0 errors and 1 warning found"), std::string::npos) << out;

    // Listed, the data is clean and the check passes.
    data.write("project.json", R"({"tags": ["Canvas"], "scenes": ["Menu", "Forgotten"]})");
    ::testing::internal::CaptureStdout();
    // The same folder is checked again with nothing changed but the project file, so the pass can
    // be put down to the added list entry.
    EXPECT_EQ(runCheck(data.path().string()), 0);
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("checked 2 scenes: no problems"), std::string::npos);
}

TEST(LevelCheck, TheCheckAppliesTheLevelRulesToEveryListedScene) {
    TempFolder data("trisize-check");
    // The scene is listed, so the warnings expected below come from the level rules and not from
    // the scene list.
    data.write("project.json", R"({"tags": ["Canvas"], "scenes": ["Lonely"]})");
    data.write("scenes/Lonely.json",
               R"({"objects": [{"name": "Canvas", "tag": "Canvas",
                                "components": [{"type": "SaveGame", "levelNumber": 3}]}]})");
    ::testing::internal::CaptureStdout();
    const int status = runCheck(data.path().string());
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 1) << out;
    EXPECT_NE(out.find("Lonely.json: warning: a level needs a rest point"), std::string::npos) << out;
    EXPECT_NE(out.find("Lonely.json: warning: a level needs the landing marker"), std::string::npos) << out;
    // The number of warnings is left open, since this scene breaks several rules and the count
    // would change with each new rule.
    EXPECT_NE(out.find("0 errors and "), std::string::npos) << out;
}

TEST(LevelCheck, UnknownNamesGetTheNearestKnownOne) {
    TempFolder data("trisize-check");
    data.write("project.json", R"({"tags": ["Canvas"], "scenes": ["Menu"]})");
    // Supplies the known names for the template rows: Crate itself and its children Lid and Box.
    data.write("prefabs/Crate.json", R"({"name": "Crate", "children": [{"name": "Lid"}, {"name": "Box"}]})");
    // The misspellings are small: a letter left out (postion), two swapped (lmap) or one replaced
    // (Lyd). "template:crate" differs from Crate in case alone, so template names are
    // case-sensitive. Zeppelin resembles no known type and must get no suggestion.
    const struct {
        const char* name;
        const char* document;
        const char* expected;
    } cases[] = {
        {"component type", R"({"objects": [{"components": [{"type": "ScaleObjcet"}]}]})",
         "unknown component type \"ScaleObjcet\" (did you mean \"ScaleObject\"?)"},
        {"component field", R"({"objects": [{"components": [{"type": "ScaleObject", "sise": 2}]}]})",
         "unknown field \"sise\" (did you mean \"size\"?)"},
        {"object key", R"({"objects": [{"name": "A", "postion": [0, 0, 0]}]})",
         "unknown field \"postion\" (did you mean \"position\"?)"},
        {"template", R"({"objects": [{"template": "Crat"}]})", "(did you mean \"Crate\"?)"},
        {"template reference",
         R"({"objects": [{"components": [{"type": "TwoObjectInteraction", "otherObject": "template:crate"}]}]})",
         "(did you mean \"Crate\"?)"},
        {"id", R"({"objects": [{"id": "lamp", "name": "Lamp"},
                               {"components": [{"type": "TwoObjectInteraction", "otherObject": "lmap"}]}]})",
         "no object with the id \"lmap\" in this file (did you mean \"lamp\"?)"},
        {"child path", R"({"objects": [{"template": "Crate", "id": "c"},
                               {"components": [{"type": "TwoObjectInteraction", "otherObject": "c/Lyd"}]}]})",
         "has no child \"Lyd\" (did you mean \"Lid\"?)"},
        {"override path", R"({"objects": [{"template": "Crate", "overrides": {"Bix": {"active": false}}}]})",
         "no child \"Bix\" in the template (did you mean \"Box\"?)"},
        {"nothing near", R"({"objects": [{"components": [{"type": "Zeppelin"}]}]})", "unknown component type \"Zeppelin\""},
    };
    for (const auto& c : cases) {
        GameOptions options;
        // Templates are looked up in the temporary folder, so Crate is the one template a
        // suggestion can come from.
        options.dataDir = data.path();
        auto log = std::make_shared<Log>();
        log->setEchoToStderr(false);
        options.log = log;
        Game game(options);
        std::vector<std::string> errors;
        SceneLoader loader(game);
        auto roots = loader.buildDocument(json::parse(c.document), "bad.json", errors);
        // Discarded before the assertion, which returns from the test when it fails and would skip
        // the clean-up.
        game.world().discardStaged(roots);
        ASSERT_FALSE(errors.empty()) << c.name;
        bool found = false;
        // Any of the errors may carry the suggestion, as one mistake can lead to more than one
        // message.
        for (const auto& e : errors) found = found || e.find(c.expected) != std::string::npos;
        EXPECT_TRUE(found) << c.name << ": got " << errors.front();
        // The expected text would also match a message that goes on with a suggestion, so its
        // absence needs a check of its own. Making a std::string compares the characters; two char
        // pointers would be compared by address.
        if (std::string(c.name) == "nothing near") {
            EXPECT_EQ(errors.front().find("did you mean"), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace ts::test
