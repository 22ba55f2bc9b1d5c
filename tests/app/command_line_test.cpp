// The command line: what parses, and that bad arguments print the usage and exit with status 2.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdlib.h>

#include "app/command_line.h"

namespace ts {
namespace {

// The vector holds the arguments without the program name. An option that takes a value uses the
// whole next element, so "Main Menu" stays one scene name despite its space.
TEST(CommandLine, ParsesEveryOption) {
    std::string error;
    auto cl = parseCommandLine({"--headless", "--scene", "Main Menu", "--data", "d", "--prefs", "p.db", "--seed", "42",
                                "--frames", "10", "--check", "--watch", "--list-components", "ScaleObject"},
                               error);
    ASSERT_TRUE(cl) << error;
    EXPECT_TRUE(cl->headless);
    EXPECT_TRUE(cl->check);
    EXPECT_EQ(cl->scene, "Main Menu");
    EXPECT_EQ(cl->dataDir, "d");
    EXPECT_EQ(cl->prefsPath, "p.db");
    EXPECT_EQ(cl->seed, 42u);
    EXPECT_EQ(cl->frames, 10);
    EXPECT_TRUE(cl->watch);
    EXPECT_EQ(cl->listComponents, "ScaleObject");
    // Without a type the whole reference.
    cl = parseCommandLine({"--list-components", "--headless"}, error);
    ASSERT_TRUE(cl) << error;
    // The element after --list-components begins with dashes, so it is read as the next option and
    // not as a type name: the name stays empty and headless is still set.
    EXPECT_EQ(cl->listComponents, "");
    EXPECT_TRUE(cl->headless);
}

TEST(CommandLine, RejectsBadArguments) {
    // Each row breaks one rule: an unknown option, a missing value, text or a negative number for
    // a count, trailing characters after a number ("5x"), an option where a value belongs, a stray
    // word, or --watch together with a script or a screenshot.
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"}, {"--scene"}, {"--seed", "x"}, {"--frames", "-3"}, {"--frames", "5x"}, {"--data", "--headless"},
        {"stray"}, {"--watch", "--script", "s.txt"}, {"--watch", "--screenshot", "x.png"},
    };
    for (const auto& args : bad) {
        // Declared inside the loop so that a message left by an earlier row cannot satisfy the
        // check below.
        std::string error;
        EXPECT_FALSE(parseCommandLine(args, error)) << args.front();
        EXPECT_FALSE(error.empty()) << args.front();
    }
}

TEST(CommandLine, QualityAndFrameLogAreForTheWindow) {
    struct Case {
        std::vector<std::string> args;
        std::optional<RenderQuality> quality;  // when it parses
        bool parses;
    };
    const Case cases[] = {
        {{"--quality", "low"}, RenderQuality::Low, true},
        {{"--quality", "Medium"}, RenderQuality::Medium, true},
        {{"--quality", "HIGH", "--frame-log", "f.tsv"}, RenderQuality::High, true},
        {{"--quality", "low", "--screenshot", "x.png"}, RenderQuality::Low, true},
        {{"--quality", "ultra"}, std::nullopt, false},
        {{"--quality"}, std::nullopt, false},
        {{"--quality", "--headless"}, std::nullopt, false},
        {{"--frame-log"}, std::nullopt, false},
        // Without a window there is nothing to set or to time.
        {{"--headless", "--quality", "low"}, std::nullopt, false},
        {{"--headless", "--frame-log", "f.tsv"}, std::nullopt, false},
        // A screenshot or a script does not run the game's own loop, which the log times.
        {{"--frame-log", "f.tsv", "--screenshot", "x.png"}, std::nullopt, false},
        {{"--frame-log", "f.tsv", "--script", "s.txt"}, std::nullopt, false},
    };
    for (const Case& c : cases) {
        std::string error, joined;
        for (const std::string& a : c.args) joined += a + " ";
        auto cl = parseCommandLine(c.args, error);
        ASSERT_EQ(cl.has_value(), c.parses) << joined << error;
        if (cl) EXPECT_EQ(cl->quality, c.quality) << joined;
        else EXPECT_FALSE(error.empty()) << joined;
    }
    std::string error;
    auto cl = parseCommandLine({"--frame-log", "frames.tsv"}, error);
    ASSERT_TRUE(cl) << error;
    EXPECT_EQ(cl->frameLog, "frames.tsv");
    // Quality stays unset unless it was asked for, so no choice can be told from any of the
    // levels.
    EXPECT_FALSE(cl->quality);
}

// Runs the built game through the shell and returns its exit code, or -1 when the pipe cannot be
// opened or the process does not exit normally. The arguments are not quoted, so the shell splits
// them at spaces. Stderr is merged into out, so a message is found whichever stream it went to.
int run(const std::string& args, std::string& out) {
    FILE* p = popen((std::string(TRISIZE_BINARY) + " " + args + " 2>&1").c_str(), "r");
    if (!p) return -1;
    char buf[512];
    out.clear();
    while (fgets(buf, sizeof buf, p)) out += buf;
    // pclose waits for the process and returns a wait status, not the exit code: on Linux, exit
    // code 2 arrives as 512 and WEXITSTATUS turns it back into 2.
    const int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CommandLine, TheGameExitsTwoWithTheUsageOnBadArguments) {
    std::string out;
    EXPECT_EQ(run("--no-such-option", out), 2);
    EXPECT_NE(out.find("usage: trisize"), std::string::npos) << out;
    EXPECT_EQ(run("--help", out), 0);
    EXPECT_NE(out.find("--check"), std::string::npos);
    EXPECT_EQ(run("--version", out), 0);
    EXPECT_NE(out.find("trisize "), std::string::npos);
}

TEST(CommandLine, HeadlessRunsTheGivenFramesAndRefusesUnknownScenes) {
    std::string out;
    const std::string data = std::string(" --data ") + TRISIZE_TEST_DIR + "/data/core --prefs /tmp/trisize-cl-test.db";
    EXPECT_EQ(run("--headless --frames 3 --scene Plain" + data, out), 0) << out;
    // The command line itself is well formed here, so the refused scene name ends the run with 1,
    // not with the 2 of bad arguments.
    EXPECT_EQ(run("--headless --frames 3 --scene ../../etc" + data, out), 1) << out;
    EXPECT_NE(out.find("not a scene of this game"), std::string::npos) << out;
    std::remove("/tmp/trisize-cl-test.db");
}

}  // namespace
}  // namespace ts

namespace ts {
namespace {

// Where the game looks for its data without --data: beside an installed binary, above a build one.
TEST(CommandLine, FindsTheDataOfAnInstalledGameAndOfABuildFolder) {
    namespace fs = std::filesystem;
    // mkdtemp replaces the XXXXXX in place, so the pattern must be a writable string; afterwards
    // it holds the name of the folder created.
    std::string pattern = (fs::temp_directory_path() / "trisize-datadir-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    // Makes a folder count as game data: the project.json inside is what dataDirFor goes by, and
    // its content does not matter here.
    auto project = [](const fs::path& dir) {
        fs::create_directories(dir);
        std::ofstream(dir / "project.json") << "{}";
    };
    project(root / "usr" / "share" / "trisize");
    fs::create_directories(root / "usr" / "bin");
    project(root / "src" / "data");
    fs::create_directories(root / "src" / "build" / "ci");
    fs::create_directories(root / "opt" / "bin");
    fs::create_directories(root / "usr" / "share" / "other");

    // The binaries named in these checks are never created, so the answer has to come from the
    // path and the folders around it. The build case sits two levels below src, in build/ci, so
    // looking only one folder up would miss src/data.
    EXPECT_EQ(dataDirFor(root / "usr" / "bin" / "trisize"), root / "usr" / "share" / "trisize");
    EXPECT_EQ(dataDirFor(root / "src" / "build" / "ci" / "trisize"), root / "src" / "data");
    // Nothing installed and no source tree above: the data folder of the working directory.
    EXPECT_EQ(dataDirFor(root / "opt" / "bin" / "trisize"), fs::path("data"));
    // A share/trisize without the project file is not the game's data.
    fs::remove(root / "usr" / "share" / "trisize" / "project.json");
    EXPECT_EQ(dataDirFor(root / "usr" / "bin" / "trisize"), fs::path("data"));
    fs::remove_all(root);
}

}  // namespace
}  // namespace ts
