// Fuzzes the level loader: every input is one level file, read by a fresh game both as a scene and
// as a template, over a copy of data/ (so the real templates, textures and sounds resolve). A scene
// that loads plays a few frames; a template that loads is copied into the scene and plays a few
// more. Whatever the input, the game must end in messages: no crash, no leak, no hang.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/game.h"
#include "engine/core/scene_loader.h"

namespace fs = std::filesystem;

namespace {

fs::path gData;

void removeData() {
    std::error_code ec;
    if (!gData.empty()) fs::remove_all(gData, ec);
}

void write(const fs::path& file, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* source = std::getenv("TRISIZE_FUZZ_DATA");
    const fs::path from = source ? source : TRISIZE_FUZZ_DATA;
    std::string pattern = (fs::temp_directory_path() / "trisize-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("trisize-fuzz: cannot make a temporary folder");
        std::exit(1);
    }
    gData = pattern;
    std::atexit(removeData);
    fs::copy(from, gData, fs::copy_options::recursive);
    // The input plays as the scene "Fuzz": it must be listed to load.
    std::ifstream in(gData / "project.json");
    nlohmann::json project = nlohmann::json::parse(in, nullptr, true, /*ignore_comments=*/true);
    project["scenes"].push_back("Fuzz");
    std::ofstream(gData / "project.json", std::ios::trunc) << project.dump(2);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    write(gData / "scenes" / "Fuzz.json", data, size);
    write(gData / "prefabs" / "Fuzz.json", data, size);
    ts::GameOptions options;
    options.dataDir = gData;
    auto log = std::make_shared<ts::Log>();
    log->setEchoToStderr(false);
    options.log = log;
    ts::Game game(options);
    if (game.loadSceneNow("Fuzz"))
        for (int i = 0; i < 3; ++i) game.frame();
    std::vector<std::string> errors;
    if (ts::GameObject* t = ts::templateObject(game, "Fuzz", errors)) {
        game.world().instantiate(*t);
        for (int i = 0; i < 3; ++i) game.frame();
    }
    return 0;
}
