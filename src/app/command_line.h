#pragma once
// The trisize command line.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/quality.h"

namespace ts {

struct CommandLine {
    bool headless = false;
    bool check = false;
    bool help = false;
    bool version = false;
    bool watch = false;
    // --list-components [TYPE]: the component reference; empty for every type.
    std::optional<std::string> listComponents;
    std::optional<std::string> scene;
    std::optional<std::string> dataDir;
    std::optional<std::string> prefsPath;
    std::optional<std::string> script;
    std::optional<std::string> screenshot;
    std::optional<std::string> record;
    std::optional<std::uint64_t> seed;
    std::optional<long> frames;
    std::optional<RenderQuality> quality;
    std::optional<std::string> frameLog;
};

// Parses argv; on a bad argument returns nothing and sets `error`.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args, std::string& error);
const char* usageText();
int runCommandLine(int argc, char** argv);

// Where the level data is when --data does not say: for a game installed as <prefix>/bin/trisize,
// <prefix>/share/trisize; for a game run from its build folder, the nearest folder above the
// binary that holds data/project.json (build/<preset>/trisize -> data/); else ./data.
std::filesystem::path dataDirFor(const std::filesystem::path& executable);
// The same for this process (its executable as the system knows it, else argv[0]).
std::string defaultDataDir(const char* argv0);

// Validates every scene and template of a data folder; prints each problem; 0 when there is none.
int runCheck(const std::string& dataDir);

}  // namespace ts
