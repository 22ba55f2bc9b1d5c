// ./do new-level: the level it writes into a copy of the game's data passes the check, and its
// scenario solves it; a name it cannot take leaves the data as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/sandbox.h"

namespace ts::test {
namespace {

namespace fs = std::filesystem;

// Single quotes keep names with a space, such as Quiet Cove, together as one word and stop the
// shell from expanding anything in them. The path must not contain a single quote itself.
std::string shellWord(const fs::path& p) { return "'" + p.string() + "'"; }

// A file that cannot be opened gives an empty string, so a missing file shows up as a text that is
// not found.
std::string read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A throwaway project for the tool to write into. The folder member is created before the
// constructor's body runs, so the copy has a place to go, and the game's own data is left alone.
class ProjectCopy {
public:
    ProjectCopy() {
        fs::copy(TRISIZE_DATA_DIR, folder_.path() / "data", fs::copy_options::recursive);
        fs::create_directories(folder_.path() / "tests" / "scenarios");
    }
    const fs::path& root() const { return folder_.path(); }
    // Returns the tool's exit status and replaces out with what it printed. The script is taken
    // from the source tree, while the project it is told to change is the copy.
    int newLevel(const std::string& name, std::string& out) const {
        int status = -1;
        const fs::path script = fs::path(TRISIZE_DATA_DIR) / ".." / "tools" / "newlevel" / "new_level.py";
        out = runCommand("python3 " + shellWord(script) + " " + shellWord(root()) + " " + shellWord(name), status);
        return status;
    }

private:
    TempFolder folder_{"trisize-new-level"};
};

TEST(NewLevel, TheSkeletonPassesTheCheckAndItsScenarioSolvesIt) {
    ProjectCopy project;
    std::string out;
    // Asserted, because the steps below need the files this call writes.
    ASSERT_EQ(project.newLevel("Quiet Cove", out), 0) << out;
    const fs::path data = project.root() / "data";
    EXPECT_TRUE(fs::is_regular_file(data / "scenes" / "Quiet Cove.json"));
    EXPECT_NE(read(data / "project.json").find("\"Quiet Cove\""), std::string::npos);
    EXPECT_NE(read(data / "scenes" / "LevelSelect.json").find("Quiet Cove"), std::string::npos);

    int status = -1;
    out = runCommand(std::string(TRISIZE_BINARY) + " --check --data " + shellWord(data), status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("no problems"), std::string::npos) << out;

    // The file name comes from the level's name in lower case, with underscores for spaces.
    const fs::path scenario = project.root() / "tests" / "scenarios" / "quiet_cove_run.txt";
    ASSERT_TRUE(fs::is_regular_file(scenario));
    out = runCommand(std::string(TRISIZE_BINARY) + " --headless --script " + shellWord(scenario) + " --data " + shellWord(data),
              status);
    EXPECT_EQ(status, 0) << out;
    // The text before the zero matters: "passed, 10 failed" does not contain it, whereas a search
    // for "0 failed" would accept that.
    EXPECT_NE(out.find(" passed, 0 failed"), std::string::npos) << out;

    // A second level records the next odd number and follows the first on the level selection.
    ASSERT_EQ(project.newLevel("Misty Ridge", out), 0) << out;
    const std::string cove = read(data / "scenes" / "Quiet Cove.json");
    const std::string ridge = read(data / "scenes" / "Misty Ridge.json");
    const auto numberOf = [](const std::string& scene) {
        // The key with its quotes, colon and space is 15 characters long, so the number starts at
        // at + 15; stoi stops at the first character that is not a digit. A scene without the key
        // gives -1.
        const std::size_t at = scene.find("\"levelNumber\": ");
        return at == std::string::npos ? -1 : std::stoi(scene.substr(at + 15));
    };
    EXPECT_EQ(numberOf(ridge), numberOf(cove) + 2);
    // Also catches a missing number, since -1 % 2 is -1 in C++.
    EXPECT_EQ(numberOf(cove) % 2, 1);
    const std::string select = read(data / "scenes" / "LevelSelect.json");
    EXPECT_LT(select.find("Quiet Cove"), select.find("Misty Ridge"));
    // Checked again because the second level changed the shared project and selection files too.
    out = runCommand(std::string(TRISIZE_BINARY) + " --check --data " + shellWord(data), status);
    EXPECT_EQ(status, 0) << out;
}

TEST(NewLevel, ANameItCannotTakeChangesNothing) {
    ProjectCopy project;
    const fs::path data = project.root() / "data";
    // One snapshot serves all the names, since none of them may change these files.
    const std::string projectJson = read(data / "project.json");
    const std::string select = read(data / "scenes" / "LevelSelect.json");
    for (const char* name : {"Meadow", "../Outside", ".hidden", "Main Menu"}) {
        std::string out;
        EXPECT_NE(project.newLevel(name, out), 0) << name << ": " << out;
        // The prefix shows that the tool refused the name itself; a script that merely crashed
        // would also exit with a status other than 0.
        EXPECT_NE(out.find("new-level: "), std::string::npos) << out;
        EXPECT_EQ(read(data / "project.json"), projectJson) << name;
        EXPECT_EQ(read(data / "scenes" / "LevelSelect.json"), select) << name;
    }
    EXPECT_FALSE(fs::exists(project.root() / "Outside.json"));
    // From the scenes folder, ../Outside leads to the data folder, so that is where a stray file
    // would appear; the line above looks one folder higher.
    EXPECT_FALSE(fs::exists(data / "Outside.json"));
}

}  // namespace
}  // namespace ts::test
