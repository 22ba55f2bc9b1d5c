#include "app/runner.h"

#include <cstdio>
#include <filesystem>
#include <optional>

#include "app/driver/run_script.h"
#include "app/record_session.h"
#include "app/scene_watch.h"
#include "app/window_main.h"
#include "engine/core/game.h"
#include "engine/prefs/prefs_store.h"

namespace ts {

GameOptions playerGameOptions(const CommandLine& cl, const std::string& dataDir, bool headless) {
    auto log = std::make_shared<Log>();
    GameOptions options;
    options.dataDir = dataDir;
    options.headless = headless;
    options.seed = cl.seed.value_or(0);
    options.log = log;
    const std::filesystem::path prefsPath =
        cl.prefsPath ? std::filesystem::path(*cl.prefsPath) : PrefsStore::defaultPath();
    log->openFile(prefsPath.parent_path() / "trisize.log");
    options.prefs = std::make_shared<PrefsStore>(*log, prefsPath);
    return options;
}

int runGame(const CommandLine& cl, const std::string& dataDir) {
    // A scenario script; a window passes its host (drawing each frame, screenshots) as a third argument.
    if (cl.script) return cl.headless ? runScriptCommand(cl, dataDir) : runScriptInWindow(cl, dataDir);
    // A session in a window written as a script (never headless: the command line refuses that).
    if (cl.record) return runRecordCommand(cl, dataDir);
    // Without --headless the game opens its window; a screenshot needs one too.
    if (!cl.headless || cl.screenshot) return runWindowed(cl, dataDir);
    Game game(playerGameOptions(cl, dataDir, true));
    const std::string scene = cl.scene.value_or(game.project().startScene);
    if (!game.loadSceneNow(scene)) {
        std::fprintf(stderr, "trisize: cannot start in scene \"%s\"\n", scene.c_str());
        return 1;
    }
    const long frames = cl.frames.value_or(-1);
    std::optional<SceneWatch> watch;
    if (cl.watch) watch.emplace(game);
    for (long i = 0; (frames < 0 || i < frames) && !game.quitRequested(); ++i) {
        game.frame();
        if (watch && i % 15 == 14) watch->poll();
    }
    game.prefs().flush();
    return 0;
}

}  // namespace ts
