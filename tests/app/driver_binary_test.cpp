// The trisize binary playing scripts: exit codes, the messages and the last line, the temporary
// store that never touches the player's save, and --prefs.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"

namespace ts::test {
namespace {

namespace fs = std::filesystem;

const std::string kGameData = std::string(TRISIZE_TEST_DIR) + "/data/driver/game";

// A folder for one test, standing in for the system's temporary folder and the player's home.
class Sandbox {
public:
    Sandbox() {
        std::string pattern = (fs::temp_directory_path() / "trisize-driver-test-XXXXXX").string();
        root_ = mkdtemp(pattern.data());
        fs::create_directories(root_ / "tmp");
        fs::create_directories(root_ / "home");
    }
    // The error_code overload reports a failed removal without throwing; an exception leaving a
    // destructor would end the whole test program.
    ~Sandbox() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    // The unnamed stream is destroyed at the end of its statement, which flushes and closes the
    // file before its path is handed to another process. An existing file of that name is
    // overwritten.
    fs::path write(const std::string& name, const std::string& text) const {
        const fs::path p = root_ / name;
        std::ofstream(p) << text;
        return p;
    }
    const fs::path& root() const { return root_; }
    fs::path tmp() const { return root_ / "tmp"; }
    fs::path home() const { return root_ / "home"; }

    // Runs trisize with the sandbox as its temporary folder and home; returns the exit code.
    int run(const std::string& args, std::string& out) const {
        // XDG_DATA_HOME is set along with HOME because a value inherited from the caller's
        // environment could otherwise lead the game to a save folder outside the sandbox. The
        // pieces are joined unquoted, so args must already be fit for the shell.
        const std::string cmd = "env TMPDIR=" + tmp().string() + " HOME=" + home().string() +
                                " XDG_DATA_HOME=" + (home() / "data").string() + " " + TRISIZE_BINARY + " " + args +
                                " 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) return -1;
        char buf[512];
        out.clear();
        while (fgets(buf, sizeof buf, p)) out += buf;
        const int status = pclose(p);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Each call rewrites scenario.txt, so messages name that file and count its lines from 1. The
    // extra text is appended straight after the data path and must begin with a space.
    int play(const std::string& script, std::string& out, const std::string& extra = "") const {
        const fs::path file = write("scenario.txt", script);
        return run("--headless --script " + file.string() + " --data " + kGameData + extra, out);
    }

private:
    fs::path root_;
};

// Trailing newlines go first, or the last line would be empty. With no newline left, rfind gives
// npos and adding 1 wraps to 0, so the whole string is returned.
std::string lastLine(const std::string& out) {
    std::string s = out;
    while (!s.empty() && s.back() == '\n') s.pop_back();
    return s.substr(s.rfind('\n') + 1);
}

TEST(DriverBinary, ExitCodesMessagesAndTheLastLine) {
    Sandbox box;
    struct Case {
        const char* script;
        int code;
        const char* message;
        const char* last;
    };
    // Exit code 0 means that the checks passed, 1 that a check failed, and 2 that the script could
    // not be carried out. The last line counts only expect commands: the first script has seven of
    // them, and its boot, pointer and load add nothing. After an error the checks already passed
    // still count, so a script that stops at its third line can end with "1 passed, 0 failed".
    const Case cases[] = {
        {"boot\nexpect scene == StartUp\nexpect Cube.scale == (2, 2, 2)\nexpect Canvas/Menu/\"Next Song\".position.y == 3\n"
         "expect \"Main Camera\".Camera.fieldOfView == 60\nexpect \"Side Camera\".Camera.enabled == false\n"
         "pointer Cube\nload \"Level 1\"\nexpect scene == \"Level 1\"\nexpect log \"Level 1\"\n",
         0, nullptr, "7 passed, 0 failed"},
        {"boot\nexpect Twin.position.x == 1\nexpect Cube.rotation.y == 45\n", 1,
         "scenario.txt:3: check failed: expect Cube.rotation.y == 45\n  expected 45\n  actual   90\n", "1 passed, 1 failed"},
        {"boot\nexpect Nobody.exists == false\nclick Nobody\n", 2, "scenario.txt:3: error: no object \"Nobody\" in the scene",
         "1 passed, 0 failed"},
        {"boot\nexpect scene == StartUp\nload Broken\n", 2, "scenario.txt:3: error: cannot load scene \"Broken\"",
         "1 passed, 0 failed"},
        {"boot\nscreenshot shot.png\n", 2, "screenshot needs a window", "0 passed, 0 failed"},
        {"boot\nfly away\n", 2, "scenario.txt:2: error: unknown command \"fly\"", "0 passed, 0 failed"},
        // Names that match nothing come with the nearest one there is.
        {"boot\nclick Cueb\n", 2, "no object \"Cueb\" in the scene (did you mean \"Cube\"?)", "0 passed, 0 failed"},
        {"boot\nexpect \"Main Camera\".Camra.fieldOfView == 60\n", 2,
         "no component type \"Camra\" (did you mean \"Camera\"?)", "0 passed, 0 failed"},
        {"boot\nexpect \"Main Camera\".Camera.fieldOfVeiw == 60\n", 2, "has no field \"fieldOfVeiw\" (did you mean "
         "\"fieldOfView\"?)", "0 passed, 0 failed"},
        {"boot\nload \"Levle 1\"\n", 2, "(did you mean \"Level 1\"?)", "0 passed, 0 failed"},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(box.play(c.script, out), c.code) << c.script << "\n" << out;
        if (c.message) {
            EXPECT_NE(out.find(c.message), std::string::npos) << out;
        }
        EXPECT_EQ(lastLine(out), c.last) << out;
    }

    std::string out;
    // Calls run directly because play would write the script file, and this case needs it to be
    // absent.
    EXPECT_EQ(box.run("--headless --script " + (box.root() / "missing.txt").string() + " --data " + kGameData, out), 2);
    EXPECT_NE(out.find("missing.txt: error: cannot read the script"), std::string::npos) << out;
    EXPECT_EQ(lastLine(out), "0 passed, 0 failed");
}

TEST(DriverBinary, WithoutPrefsTheStoreIsFreshAndGoesAway) {
    Sandbox box;
    std::string out;
    // The first check comes before the value is set, so a store that survived the first run would
    // show 9 there and fail the second.
    const char* script = "expect prefs.best == 0\nprefs set best 9\nboot\nexpect prefs.best == 9\n";
    EXPECT_EQ(box.play(script, out), 0) << out;
    EXPECT_EQ(box.play(script, out), 0) << "the second run must start from an empty store again\n" << out;
    // The sandbox keeps scenario.txt in its root, outside tmp and home, so anything found in
    // either folder was put there by the game.
    EXPECT_TRUE(fs::is_empty(box.tmp())) << "the temporary store was left behind";
    EXPECT_TRUE(fs::is_empty(box.home())) << "the player's save folder was touched";
}

TEST(DriverBinary, WithPrefsTheScriptUsesAndKeepsThatStore) {
    Sandbox box;
    // The save folder is not created here, so the game has to make it before it can keep the
    // store.
    const fs::path db = box.root() / "save" / "prefs.db";
    std::string out;
    EXPECT_EQ(box.play("prefs set best 7\nboot\nexpect prefs.best == 7\n", out, " --prefs " + db.string()), 0) << out;
    EXPECT_EQ(box.play("expect prefs.best == 7\nboot\nexpect prefs.best == 7\n", out, " --prefs " + db.string()), 0)
        << out;
    // Opens the file directly once both runs have ended, which proves that the value was written
    // to disk and not just reported by the game.
    Log log;
    log.setEchoToStderr(false);
    PrefsStore store(log, db);
    EXPECT_EQ(store.getInt("best"), 7);
}

TEST(DriverBinary, TheSameScriptGivesTheSameDump) {
    Sandbox box;
    const char* script = "boot\nframes 30\ndrag Cube to 100 100\nkey Space\nload \"Level 1\"\nwait 0.5\ndump\n";
    std::string a, b;
    ASSERT_EQ(box.play(script, a, " --seed 11"), 0) << a;
    ASSERT_EQ(box.play(script, b, " --seed 11"), 0) << b;
    // Compares the entire output of two runs with the same seed, so a value that followed the real
    // clock or an unseeded random source could show up as a difference.
    EXPECT_EQ(a, b);
    // Two outputs without any dump would also be equal, so this makes sure that objects were
    // really listed.
    EXPECT_NE(a.find("\"name\": \"Goal\""), std::string::npos) << a;
}

}  // namespace
}  // namespace ts::test
