#include "app/record_session.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

#include "app/driver/recorder.h"
#include "app/window_main.h"
#include "engine/core/game.h"
#include "engine/prefs/prefs_store.h"
#include "engine/window/game_window.h"
#include "engine/window/input_listener.h"

namespace ts {

namespace {

// Hands the window's input to the recorder, and counts the frames.
class RecordingListener final : public InputListener {
public:
    RecordingListener(script::InputRecorder& recorder, Game& game, const RecordHooks& hooks)
        : recorder_(recorder), game_(game), hooks_(hooks) {}

    void feedKey(Key key, bool down) override { recorder_.feedKey(key, down); }
    void feedButton(PointerButton button, bool down) override { recorder_.feedButton(button, down); }
    void feedPointer(glm::vec2 pixels) override { recorder_.feedPointer(pixels); }
    void feedScroll(float amount) override { recorder_.feedScroll(amount); }
    void setScreenSize(glm::vec2 size) override { recorder_.setScreenSize(size); }
    void releaseAll() override { recorder_.releaseAll(); }
    void frameDone(float dt) override {
        recorder_.frameDone(dt);
        ++frames_;
        if (hooks_.afterFrame) hooks_.afterFrame(game_, frames_);
    }

    long frames() const { return frames_; }

private:
    script::InputRecorder& recorder_;
    Game& game_;
    const RecordHooks& hooks_;
    long frames_ = 0;
};

// The store's contents, so that the replay starts from the same save.
std::vector<std::pair<std::string, int>> contentsOf(const PrefsStore& store) {
    std::vector<std::pair<std::string, int>> out;
    for (const std::string& key : store.keys()) out.emplace_back(key, store.getInt(key));
    return out;
}

// Sets a window's frame time and listener for as long as it lives, whichever way the session ends.
class RecordingWindow {
public:
    RecordingWindow(GameWindow& window, InputListener& listener)
        : window_(window), savedFrameTime_(window.fixedFrameTime) {
        window_.fixedFrameTime = kRecordFrameTime;
        window_.setInputListener(&listener);
    }
    ~RecordingWindow() {
        window_.setInputListener(nullptr);
        window_.fixedFrameTime = savedFrameTime_;
    }
    RecordingWindow(const RecordingWindow&) = delete;
    RecordingWindow& operator=(const RecordingWindow&) = delete;

private:
    GameWindow& window_;
    float savedFrameTime_;
};

}  // namespace

int recordSession(GameWindow& window, std::ostream& out, const RecordOptions& options,
                  const RecordHooks& hooks, long* framesRun) {
    if (framesRun) *framesRun = 0;
    auto log = std::make_shared<Log>();
    std::shared_ptr<PrefsStore> prefs;
    if (options.prefsPath.empty()) {
        prefs = std::make_shared<PrefsStore>(*log);
    } else {
        log->openFile(options.prefsPath.parent_path() / "trisize.log");
        prefs = std::make_shared<PrefsStore>(*log, options.prefsPath);
    }
    // Taken before the game wakes: what its components write while the scene loads is the replay's
    // to write again, not a part of the save it starts from.
    auto savedAtStart = contentsOf(*prefs);

    // As `boot` starts a game: a new game, the screen, the scene loaded at once, then frames.
    GameOptions go;
    go.dataDir = options.dataDir;
    go.headless = false;
    go.seed = options.seed;
    go.prefs = prefs;
    go.log = log;
    int status = 0;
    {
        Game game(go);
        window.attach(game);
        const std::string scene = options.scene.empty() ? game.project().startScene : options.scene;
        if (!game.loadSceneNow(scene)) {
            std::fprintf(stderr, "trisize: cannot start in scene \"%s\"\n", scene.c_str());
            window.detach(game);
            return 1;
        }
        script::InputRecorder recorder(
            out, {options.seed, options.scene, game.input().screenSize(), std::move(savedAtStart)});
        RecordingListener listener(recorder, game, hooks);
        {
            RecordingWindow recording(window, listener);
            window.run(game, options.maxFrames);
        }
        recorder.finish();
        if (framesRun) *framesRun = listener.frames();
        if (!out) {
            std::fprintf(stderr, "trisize: the recording could not be written in full\n");
            status = 1;
        }
        if (hooks.sessionEnded) hooks.sessionEnded(game);
        window.detach(game);
        game.prefs().flush();
    }
    return status;
}

int runRecordCommand(const CommandLine& cl, const std::string& dataDir) {
    const std::filesystem::path file = *cl.record;
    std::error_code ec;
    {
        // A path that cannot be written is found before the window opens, and an existing file is
        // left as it was until there is a session to put in it.
        const bool existed = std::filesystem::exists(file, ec);
        std::ofstream probe(file, std::ios::binary | std::ios::app);
        if (!probe) {
            std::fprintf(stderr, "trisize: cannot write the recording to \"%s\"\n", file.string().c_str());
            return 1;
        }
        probe.close();
        if (!existed) std::filesystem::remove(file, ec);
    }
    std::string error;
    auto window = GameWindow::open(WindowOptions{}, error);
    if (!window) {
        std::fprintf(stderr, "trisize: %s; nothing was recorded\n", error.c_str());
        return 1;
    }
    if (!setUpWindow(*window, cl)) return 1;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        std::fprintf(stderr, "trisize: cannot write the recording to \"%s\"\n", file.string().c_str());
        return 1;
    }
    RecordOptions options;
    options.dataDir = dataDir;
    options.scene = cl.scene.value_or("");
    options.prefsPath = cl.prefsPath ? std::filesystem::path(*cl.prefsPath) : PrefsStore::defaultPath();
    options.seed = cl.seed.value_or(0);
    options.maxFrames = cl.frames.value_or(-1);
    long frames = 0;
    const int status = recordSession(*window, out, options, {}, &frames);
    out.close();
    if (frames == 0) {
        // The scene did not start, or the window closed before the first frame: no script to keep.
        std::filesystem::remove(file, ec);
        if (status == 0) std::fprintf(stderr, "trisize: the window closed before the first frame\n");
        return status;
    }
    if (status != 0) return status;  // what was written stays: most of a session is better than none
    if (!out) {
        std::fprintf(stderr, "trisize: the recording could not be written in full to \"%s\"\n",
                     file.string().c_str());
        return 1;
    }
    std::printf("trisize: recorded %ld frames to %s; replay them with trisize --headless --script %s\n",
                frames, file.string().c_str(), file.string().c_str());
    return 0;
}

}  // namespace ts
