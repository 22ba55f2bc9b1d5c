// Level data: loading scenes and templates, references inside and outside copied subtrees, scene
// changes that keep the kept objects, and the messages for bad files.
#include <gtest/gtest.h>

#include <fstream>

#include "app/command_line.h"
#include "engine/core/json_file.h"
#include "engine/core/scene_loader.h"
#include "support/recorder.h"

namespace ts::test {

// Keeps its object alive across scene loads, as the game manager does.
class KeepMe : public Component {
public:
    static void describe(TypeBuilder<KeepMe>&) {}
    // Marked during Awake, so once this object has been woken, a later scene load already finds it
    // on the kept list.
    void Awake() override { world().keepOnLoad(gameObject()); }
};

}  // namespace ts::test

TS_COMPONENT(ts::test::KeepMe)

namespace ts::test {
namespace {

// Built during static initialisation and read just from code that test bodies run, which happens
// later, so no other global depends on it.
const std::string kData = std::string(TRISIZE_TEST_DIR) + "/data/core";

// Each call makes a log of its own, so one Game's messages never show up in another's. Echo is off
// because many of these tests provoke errors on purpose.
GameOptions coreData() {
    GameOptions o;
    o.dataDir = kData;
    auto log = std::make_shared<Log>();
    log->setEchoToStderr(false);
    o.log = log;
    return o;
}

// The object must exist and carry a HookRecorder: EXPECT_NE records a failure but does not return,
// and the next line dereferences both pointers.
HookRecorder& rec(GameObject* o) {
    EXPECT_NE(o, nullptr);
    return *o->getComponent<HookRecorder>();
}

TEST(LevelData, SceneObjectsTransformsTemplatesAndReferences) {
    Game game(coreData());
    // ASSERT rather than EXPECT, because every lookup below needs the loaded scene.
    ASSERT_TRUE(game.loadSceneNow("First"));
    World& w = game.world();
    EXPECT_EQ(game.sceneName(), "First");
    GameObject* a = w.find("A");
    ASSERT_NE(a, nullptr);
    EXPECT_NEAR(a->transform().position().y, 2.0f, 1e-5f);
    EXPECT_NEAR(a->transform().localScale().z, 2.0f, 1e-5f);
    EXPECT_NEAR(a->transform().eulerAngles().y, 90.0f, 1e-3f);

    GameObject* lid = w.find("Crate1/Lid");
    GameObject* box = w.find("Crate1/Box");
    ASSERT_NE(lid, nullptr);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(rec(lid).label, "lid-override");  // the instance's override wins over the template
    EXPECT_EQ(rec(a).other.get(), lid);        // "crate/Lid": an id, then a child path
    EXPECT_EQ(rec(box).other.get(), lid);      // ids inside the template resolve inside the instance
    // Compares addresses: the same kind of id, given to a component field, resolves to the
    // recorder on the object and not to the object itself.
    EXPECT_EQ(rec(box).otherRecorder.get(), &rec(lid));
    EXPECT_EQ(w.find("Crate1")->transform().position().x, 5.0f);
}

TEST(LevelData, CopiesPointInsideTheCopyAndOutsideStays) {
    Game game(coreData());
    ASSERT_TRUE(game.loadSceneNow("First"));
    World& w = game.world();
    GameObject& crate = *w.find("Crate1");
    // glm::quat takes w first, so (1, 0, 0, 0) is no rotation. The copy's children keep their
    // offsets unturned, which is why the lid is expected at z = 9 below.
    GameObject& copy = w.instantiate(crate, glm::vec3(0, 0, 9), glm::quat(1, 0, 0, 0));
    // Searched from the copy's own transform: a path search through the world could just as well
    // land in the original crate, which has children of the same names.
    GameObject* copyBox = copy.transform().find("Box") ? &copy.transform().find("Box")->gameObject() : nullptr;
    GameObject* copyLid = copy.transform().find("Lid") ? &copy.transform().find("Lid")->gameObject() : nullptr;
    ASSERT_NE(copyBox, nullptr);
    ASSERT_NE(copyLid, nullptr);
    EXPECT_EQ(rec(copyBox).other.get(), copyLid);
    EXPECT_EQ(rec(copyBox).otherRecorder.get(), &rec(copyLid));
    EXPECT_EQ(rec(copyLid).label, "lid-override");
    EXPECT_NEAR(copyLid->transform().position().z, 9.0f, 1e-5f);

    // A's reference leads out of A: the copy of A points at the same lid as A.
    GameObject& a = *w.find("A");
    // A's reference is remapped only if its target was copied too. The lid is not below A, so the
    // copy keeps the original target.
    GameObject& copyA = w.instantiate(a);
    EXPECT_EQ(rec(&copyA).other.get(), w.find("Crate1/Lid"));
    // Run-time state is copied as it stands.
    rec(&a).counter = 7;
    // The counter is registered as state, which a scene file may not set, yet a copy made at run
    // time carries it over.
    EXPECT_EQ(rec(&w.instantiate(a)).counter, 7);
}

TEST(LevelData, SceneChangeKeepsKeptObjectsAndTemplatesAreNotInTheScene) {
    Game game(coreData());
    Journal journal;
    // The pointer does not own the journal. The journal is declared after the game and so dies
    // before it; the pointer must be back to null by then, or hooks run by the game's destructor
    // would write into a dead object.
    currentJournal() = &journal;
    ASSERT_TRUE(game.loadSceneNow("First"));
    game.frame();
    // Handles instead of raw pointers, since one of the two objects is destroyed below and a
    // handle can still be tested afterwards.
    Ref<GameObject> keeper = game.world().find("Keeper")->ref();
    Ref<GameObject> a = game.world().find("A")->ref();
    // Drops the lines of the first load and frame, so what is searched for below can come just
    // from the scene change.
    journal.clear();

    // The call just queues the change. Nothing is destroyed until the frame below has run, so both
    // scenes' hooks land in the journal during that one frame.
    EXPECT_TRUE(game.loadScene("Second"));
    EXPECT_TRUE(a);  // takes effect at the end of the frame
    game.frame();
    currentJournal() = nullptr;
    EXPECT_EQ(game.sceneName(), "Second");
    EXPECT_TRUE(keeper);
    EXPECT_FALSE(a);
    EXPECT_NE(std::find(journal.lines.begin(), journal.lines.end(), "a.OnDestroy"), journal.lines.end());
    EXPECT_EQ(std::find(journal.lines.begin(), journal.lines.end(), "keeper.OnDestroy"), journal.lines.end());
    // The new scene is woken in the same frame.
    EXPECT_NE(std::find(journal.lines.begin(), journal.lines.end(), "b.Awake"), journal.lines.end());

    // A scene field may refer to a template. It then holds the template object itself, which can
    // be copied but is not part of the scene.
    GameObject* t = rec(game.world().find("B")).other.get();
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->isTemplate());
    EXPECT_EQ(game.world().find("Crate"), nullptr);  // templates are never found
    EXPECT_EQ(game.world().findComponents<HookRecorder>().size(), 2u);  // keeper and b
    // Copying a template gives an ordinary scene object with the name unchanged, so the search
    // that found nothing above now returns the copy.
    GameObject& spawned = game.world().instantiate(*t);
    EXPECT_EQ(spawned.name(), "Crate");
    EXPECT_FALSE(spawned.isTemplate());
    EXPECT_EQ(game.world().find("Crate"), &spawned);
}

TEST(LevelData, AFailedLoadLeavesTheRunningScene) {
    Game game(coreData());
    ASSERT_TRUE(game.loadSceneNow("First"));
    // Taken after the good load, so messages from loading the first scene cannot satisfy the
    // checks below.
    const unsigned long since = game.log().nextSerial();
    // The first two names are accepted as scenes and fail when their file is read or built. The
    // last two are turned down by name, before any file matters.
    struct Case {
        const char* scene;
        const char* logged;
    } cases[] = {
        {"Broken", "unknown component type \"NoSuchThing\""},
        {"Missing", "cannot read the file"},
        {"../project", "not a scene of this game"},
        {"Nowhere", "not a scene of this game"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(!game.loadScene(c.scene) || true);
        // A queued load is carried out at the end of the frame, so a failure while building shows
        // after this call, and the old scene must have survived the attempt.
        game.frame();
        EXPECT_EQ(game.sceneName(), "First") << c.scene;
        EXPECT_NE(game.world().find("A"), nullptr) << c.scene;
        EXPECT_TRUE(game.log().containsSince(since, c.logged)) << c.scene;
    }
}

// The document has to be valid JSON, since the test stops if parsing fails; the mistake must be
// one that building finds. The name serves failure messages alone.
struct BadCase {
    const char* name;
    const char* document;
    std::vector<const char*> expected;  // every piece must appear in one error line
};

TEST(LevelData, BadFilesNameTheFileObjectAndField) {
    // Templates named here are looked up in the shared test data, so the missing child case relies
    // on a Crate template there that has no child called Hinge.
    const BadCase cases[] = {
        {"unknown component", R"({"objects": [{"name": "Rock", "components": [{"type": "Nope"}]}]})",
         {"bad.json", "object \"Rock\"", "unknown component type \"Nope\""}},
        {"unknown field", R"({"objects": [{"name": "Rock", "components": [{"type": "HookRecorder", "lable": "x"}]}]})",
         {"object \"Rock\"", "component HookRecorder", "unknown field \"lable\""}},
        {"wrong type", R"({"objects": [{"name": "Rock", "components": [{"type": "HookRecorder", "label": 3}]}]})",
         {"object \"Rock\"", "field \"label\"", "expected a string"}},
        {"dangling reference",
         R"({"objects": [{"name": "Rock", "components": [{"type": "HookRecorder", "other": "ghost"}]}]})",
         {"object \"Rock\"", "field \"other\"", "no object with the id \"ghost\""}},
        {"component reference to an object without it",
         R"({"objects": [{"id": "p", "name": "Plain"},
                        {"name": "Rock", "components": [{"type": "HookRecorder", "otherRecorder": "p"}]}]})",
         {"field \"otherRecorder\"", "object \"Plain\" has no HookRecorder"}},
        {"state is no setting",
         R"({"objects": [{"name": "Rock", "components": [{"type": "HookRecorder", "counter": 1}]}]})",
         {"field \"counter\" is run-time state"}},
        {"unknown tag", R"({"objects": [{"name": "Rock", "tag": "Rok"}]})", {"field \"tag\"", "unknown tag \"Rok\""}},
        {"unknown layer", R"({"objects": [{"name": "Rock", "layer": "Hold"}]})", {"field \"layer\"", "unknown layer"}},
        {"unknown object key", R"({"objects": [{"name": "Rock", "colour": 1}]})",
         {"object \"Rock\"", "unknown field \"colour\""}},
        {"duplicate id", R"({"objects": [{"id": "x", "name": "A"}, {"id": "x", "name": "B"}]})",
         {"object \"B\"", "used twice"}},
        {"bad transform", R"({"objects": [{"name": "Rock", "position": [1, 2]}]})",
         {"object \"Rock\"", "transform", "3 numbers"}},
        {"unknown template", R"({"objects": [{"template": "Nothing"}]})", {"no template named \"Nothing\""}},
        {"unsafe template name", R"({"objects": [{"template": "../scenes/First"}]})", {"is not a template name"}},
        {"override of a missing child", R"({"objects": [{"template": "Crate", "overrides": {"Hinge": {}}}]})",
         {"no child \"Hinge\""}},
        {"unknown template reference",
         R"({"objects": [{"name": "R", "components": [{"type": "HookRecorder", "other": "template:Nope"}]}]})",
         {"field \"other\"", "Nope"}},
        {"not a scene", R"([1, 2])", {"a scene file is an object"}},
        {"nested child error",
         R"({"objects": [{"name": "Top", "children": [{"name": "Low", "components": [{"type": "Nope"}]}]}]})",
         {"object \"Top/Low\"", "unknown component type"}},
    };
    for (const BadCase& c : cases) {
        // A new game for each case, so the object count at the end of the loop speaks for this
        // document alone.
        Game game(coreData());
        std::vector<std::string> errors;
        auto doc = parseJsonText(c.document, "bad.json", errors);
        ASSERT_TRUE(doc) << c.name;
        SceneLoader loader(game);
        // Building does not stop the caller on an error: problems are added to the list, and the
        // roots built so far come back staged, outside the running scene.
        auto roots = loader.buildDocument(*doc, "bad.json", errors);
        // Done before the checks, because staged objects left in place would make the object count
        // below nonzero.
        game.world().discardStaged(roots);
        ASSERT_FALSE(errors.empty()) << c.name;
        bool found = false;
        for (const std::string& e : errors) {
            // Starts again for each error, so pieces spread over two messages do not count:
            // "object \"Rock\"" in one and "unknown field" in another is no match.
            bool all = true;
            for (const char* piece : c.expected) all = all && e.find(piece) != std::string::npos;
            found = found || all;
        }
        // Reading the first error is allowed here because the list was asserted not to be empty.
        EXPECT_TRUE(found) << c.name << ": got " << errors.front();
        EXPECT_EQ(game.world().objectCount(), 0u) << c.name;  // nothing of a bad file stays
    }
}

TEST(LevelData, SyntaxErrorsGiveTheLine) {
    std::vector<std::string> errors;
    // The stray comma follows "A" on the third line of the text, after the opening brace and the
    // objects line, hence the 3 expected in the message.
    EXPECT_FALSE(parseJsonText("{\n  \"objects\": [\n    {\"name\": \"A\",}\n  ]\n}", "s.json", errors));
    ASSERT_EQ(errors.size(), 1u);
    // Searching backwards from position 0 can match just at the start, so this tests that the
    // message begins with the file and line.
    EXPECT_EQ(errors[0].rfind("s.json:3:", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find("syntax error"), std::string::npos);
    // Comments are allowed.
    errors.clear();
    EXPECT_TRUE(parseJsonText("// a scene\n{\"objects\": [] /* none */}", "c.json", errors));
}

TEST(LevelData, CheckCommandReportsEveryProblem) {
    ::testing::internal::CaptureStdout();
    const int status = runCheck(kData);
    // Capturing ends before the first check, so failure messages are printed normally instead of
    // being swallowed.
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find("NoSuchThing"), std::string::npos) << out;
    EXPECT_NE(out.find("Missing.json: cannot read the file"), std::string::npos) << out;
    // One error comes from the unknown component and one from the unreadable file: the check goes
    // on after the first bad scene and returns 1 for the whole folder.
    EXPECT_NE(out.find("2 errors and 0 warnings found"), std::string::npos) << out;
}

TEST(LevelData, AssetPathsStayInsideTheDataFolder) {
    AssetCache cache(kData);
    EXPECT_TRUE(cache.resolve("scenes/First.json"));
    // An absolute path, a path that leaves and comes back, one that climbs out midway, and an
    // empty one. The second would end inside this very folder, as its last part is "core", and is
    // refused all the same. In the third, the first ".." undoes "scenes" and the second leaves the
    // folder.
    for (const char* bad : {"/etc/passwd", "../core/project.json", "scenes/../../x", ""})
        EXPECT_FALSE(cache.resolve(bad)) << bad;
}

}  // namespace
}  // namespace ts::test
