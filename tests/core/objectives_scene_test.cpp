// The objective, pick-up and world-view components as level authors write them: a scene that
// names every setting loads cleanly, and the driver plays the diorama's scripts (turning, zooming,
// placing a monument) against it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "core/level_objectives.h"
#include "core/monuments.h"
#include "engine/core/game.h"
#include "engine/ui/button.h"
#include "interaction/pick_up_controls.h"
#include "interaction/scale_object.h"
#include "interaction/view_helpers.h"
#include "interaction/world_rotation.h"

namespace ts::test {
namespace {

namespace fs = std::filesystem;

// Used by the game built in this process and by the binary the scripts run in, so both read the
// same scene.
const std::string kData = std::string(TRISIZE_TEST_DIR) + "/data/objectives";

// Fetches a component for checking and relies on the scene holding one of that type. A missing one
// throws, which fails the test with a message instead of going on with a null pointer.
template <class T>
T& only(Game& game) {
    T* c = game.world().findComponent<T>(true);
    if (!c) throw std::runtime_error("missing component");
    return *c;
}

TEST(ObjectivesScene, EverySettingLoadsByItsLevelDataName) {
    auto log = std::make_shared<Log>();
    log->setEchoToStderr(false);
    GameOptions o;
    o.dataDir = kData;
    o.log = log;
    Game game(o);
    EXPECT_TRUE(game.checkScene("Diorama").empty());
    // An assertion that ends the test, since everything below reads the loaded world.
    ASSERT_TRUE(game.loadSceneNow("Diorama"));
    game.frame();  // look-ups before the first frame
    World& w = game.world();

    auto& zoom = only<WorldControlls>(game);
    EXPECT_EQ(zoom.size, 1);
    EXPECT_FLOAT_EQ(zoom.objectSmallSize, 0.6f);
    EXPECT_FLOAT_EQ(zoom.objectBigSize, 1.4f);
    EXPECT_TRUE(zoom.growSound && zoom.shrinkSound && zoom.rotateTexture);

    auto& pickUp = only<PickUpObject>(game);
    EXPECT_FLOAT_EQ(pickUp.yRot, 90.0f);
    EXPECT_TRUE(pickUp.needsRotLock);
    EXPECT_TRUE(pickUp.dontResize);
    EXPECT_EQ(pickUp.colObject, nullptr);

    auto& button = only<ResizeButton>(game);
    EXPECT_FLOAT_EQ(button.med, 1.2f);
    EXPECT_TRUE(button.active);
    // References are compared by the object they reach, so a path in the scene that resolved to a
    // different object would fail here as well as one that resolved to none.
    EXPECT_EQ(button.but.get(), w.find("Canvas/LevelButton")->getComponent<Button>());

    auto& holding = only<HoldingItem>(game);
    EXPECT_EQ(holding.item.get(), w.find("Berry")->getComponent<ScaleObject>());
    EXPECT_FLOAT_EQ(holding.size, 0.8f);
    EXPECT_EQ(only<ScreenShake>(game).horn.get(), w.find("Bush")->getComponent<ScaleObject>());
    EXPECT_EQ(only<SetObjectActiveOnPickUp>(game).activateObject.get(), w.find("StatueCollider", true));

    // One flag is set and the other is not, which shows that the two are read apart.
    auto& pillars = only<MonumentPillars>(game);
    EXPECT_TRUE(pillars.pillar1);
    EXPECT_FALSE(pillars.pillar2);
    EXPECT_TRUE(pillars.clip);
    EXPECT_EQ(pillars.completedIcon.get(), w.find("Canvas/Pillar1_Icon"));
    EXPECT_NE(w.find("MonumentTarget1")->getComponent<monumentTargets>(), nullptr);
    EXPECT_EQ(only<Movestatue>(game).point.get(), w.find("Cart"));

    auto& counter = only<LevelComplete>(game);
    EXPECT_EQ(counter.neededToComplete, 2);
    EXPECT_TRUE(counter.completeSound && counter.ObjectiveCompleteSound);
    EXPECT_EQ(only<ObjectiveOnCollions>(game).objectName, "Hay");
    EXPECT_EQ(only<ObjectiveOnSize>(game).requiredSize, 2);
    EXPECT_EQ(only<NextLevelButton>(game).numberOfTasks, 1);
    EXPECT_TRUE(only<CompleteTask>(game).completeImage);
    EXPECT_EQ(only<Completion>(game).smallCube.get(), w.find("TutorialCube")->getComponent<ScaleObject>());
    EXPECT_EQ(only<BillboardEnd>(game).canvas.get(), w.find("Canvas"));
    EXPECT_EQ(only<CameraLookAt>(game).player.get(), w.find("Statue"));
    EXPECT_NE(w.find("Goat")->getComponent<RayCastTarget>(), nullptr);
    EXPECT_TRUE(only<RevealOnMouseOver>(game).reveal);
}

// Plays a script of the diorama with the trisize binary, in a temporary folder of its own.
int playScript(const std::string& name, std::string& out) {
    // mkdtemp overwrites the six X's in place and returns a pointer into this same string, so it
    // must be a writable named string that outlives the call.
    std::string pattern = (fs::temp_directory_path() / "trisize-objectives-XXXXXX").string();
    const fs::path tmp = mkdtemp(pattern.data());
    // HOME and TMPDIR both point into the temporary folder, so what the program stores by them
    // stays out of the user's own and goes when the folder does. The error stream joins the
    // output, so a failed test can show it.
    const std::string cmd = "env TMPDIR=" + tmp.string() + " HOME=" + tmp.string() + " " + TRISIZE_BINARY +
                            " --headless --script " + kData + "/scripts/" + name + " --data " + kData +
                            " 2>&1";
    out.clear();
    // Stays at -1 if the command cannot be started. That value does not read as a normal exit, so
    // the function then returns -1.
    int status = -1;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[512];
        while (fgets(buf, sizeof buf, p)) out += buf;
        status = pclose(p);
    }
    // With an error code given, a failed removal does not throw, and the script's result is still
    // returned.
    std::error_code ec;
    fs::remove_all(tmp, ec);
    // pclose gives a wait status, not the exit code: an exit with 3 arrives as 768 and is unpacked
    // to 3. A shell ended by a signal gives -1, which the caller cannot mistake for success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ObjectivesScene, TheDriverPlaysTheDioramasScripts) {
    // Each script must both exit with 0 and print its summary. The comma and space before the 0
    // matter: "5 passed, 10 failed" does not match.
    for (const char* script : {"world_turn_and_zoom.txt", "monument_placed.txt"}) {
        std::string out;
        EXPECT_EQ(playScript(script, out), 0) << script << ":\n" << out;
        EXPECT_NE(out.find(" passed, 0 failed"), std::string::npos) << script << ":\n" << out;
    }
}

}  // namespace
}  // namespace ts::test
