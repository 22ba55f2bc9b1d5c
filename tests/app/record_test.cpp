// Recording in a window: the player's window events reach the game and the recording alike, frames
// are 1/60 s while recording, and the script that comes out plays back headless, in the trisize
// binary, to the very state the session ended in. Without a display the window tests are skipped,
// saying so.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <vector>

#include "app/driver/driver.h"
#include "app/driver/dump.h"
#include "app/driver/screen_point.h"
#include "app/record_session.h"
#include "core/game_manager_world.h"
#include "engine/core/game.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/prefs/prefs_store.h"
#include "engine/window/game_window.h"
#include "engine/window/input_listener.h"

namespace ts::test {
namespace {
// Counts the game's starts in the save as it wakes, as a game that keeps "times played" would.
class RecordWakeCounter : public Component {
public:
    int wakes = 0;
    static void describe(TypeBuilder<RecordWakeCounter>& t) { t.state("wakes", &RecordWakeCounter::wakes); }
    void Awake() override {
        wakes = game().prefs().getInt("wakes") + 1;
        game().prefs().setInt("wakes", wakes);
    }
};
}  // namespace
}  // namespace ts::test

TS_COMPONENT(ts::test::RecordWakeCounter)

namespace ts {
namespace {

namespace fs = std::filesystem;

const std::string kData = std::string(TRISIZE_TEST_DIR) + "/data/record";

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "trisize-record-XXXXXX").string();
        if (char* made = mkdtemp(pattern.data())) path_ = made;
    }
    ~TempFolder() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// The test folders hold no quotes, so single quotes keep their paths one word for the shell.
std::string shellQuoted(const fs::path& p) { return "'" + p.string() + "'"; }

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

// Runs the game binary with a home of its own (so no run can touch the player's save); stdout in
// `out`, stderr in `err`.
int runBinary(const fs::path& home, const std::string& args, std::string& out, std::string& err) {
    const fs::path errFile = home / "stderr.txt";
    const std::string cmd = "env HOME=" + shellQuoted(home) + " XDG_DATA_HOME=" + shellQuoted(home / "data") +
                            " " + TRISIZE_BINARY + " " + args + " 2>" + shellQuoted(errFile);
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    char buf[512];
    out.clear();
    while (fgets(buf, sizeof buf, p)) out += buf;
    const int status = pclose(p);
    err = readFile(errFile);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Window events as the player's mouse, wheel and keyboard make them.
void pushMotion(glm::ivec2 at) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = at.x;
    e.motion.y = at.y;
    SDL_PushEvent(&e);
}
void pushButton(Uint8 button, bool down, glm::ivec2 at) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = at.x;
    e.button.y = at.y;
    SDL_PushEvent(&e);
}
void pushWheel(float notches) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = static_cast<Sint32>(notches);
    e.wheel.preciseY = notches;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&e);
}
void pushKey(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = code;
    SDL_PushEvent(&e);
}
void pushWindowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    SDL_PushEvent(&e);
}

class WindowRecording : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        WindowOptions o;
        o.width = 640;
        o.height = 360;
        o.title = "trisize recording test";
        window = GameWindow::open(o, error);
        if (!window) GTEST_SKIP() << "no display for the recording tests: " << error;
        ASSERT_FALSE(folder.path().empty());
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    // A point of the game's screen (drawable pixels) in the window's own coordinates, as events give it.
    glm::ivec2 windowPoint(glm::vec2 drawable) const {
        const glm::vec2 scale =
            glm::vec2(window->window().windowSize()) / glm::vec2(window->window().drawableSize());
        return glm::ivec2(glm::round(drawable * scale));
    }
    TempFolder folder;
    std::unique_ptr<GameWindow> window;
};

// Hears what the window tells a listener.
struct HeardInput : InputListener {
    std::vector<std::string> calls;
    std::vector<float> frames;
    void feedKey(Key key, bool down) override {
        calls.push_back(std::string(down ? "key down " : "key up ") + keyName(key));
    }
    void feedButton(PointerButton b, bool down) override {
        calls.push_back(std::string(down ? "button down " : "button up ") +
                        std::to_string(static_cast<int>(b)));
    }
    void feedPointer(glm::vec2) override { calls.push_back("pointer"); }
    void feedScroll(float amount) override { calls.push_back("scroll " + std::to_string(amount)); }
    void setScreenSize(glm::vec2) override {}  // every pump says it; the recorder keeps only changes
    void releaseAll() override { calls.push_back("release all"); }
    void frameDone(float dt) override { frames.push_back(dt); }
};

TEST_F(WindowRecording, TheListenerHearsWhatTheGameIsFedAndFixedFramesKeepTheirLength) {
    GameOptions g;
    g.loadProject = false;
    g.headless = false;
    Game game(g);
    window->attach(game, false);
    HeardInput heard;
    window->setInputListener(&heard);

    // While a script plays, the player's input reaches neither the game nor the listener.
    pushKey(SDL_SCANCODE_SPACE, true);
    ASSERT_TRUE(window->pump(game, false));
    EXPECT_TRUE(heard.calls.empty());

    // In play, each event is heard as the game is fed it; focus loss lets go of what is held.
    pushKey(SDL_SCANCODE_R, true);
    pushButton(SDL_BUTTON_RIGHT, true, {10, 20});
    pushWheel(2.0f);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    window->fixedFrameTime = 0.025f;
    window->run(game, 3);
    const std::vector<std::string> expected = {"key down R", "pointer", "button down 1", "scroll 0.200000",
                                               "release all"};
    // The display server may add events of its own after ours: pointer motion (a slow run sees it)
    // and another focus change when a window of another test opens on the same display. Only those
    // may follow what we pushed.
    std::vector<std::string> calls = heard.calls;
    while (calls.size() > expected.size() && (calls.back() == "pointer" || calls.back() == "release all"))
        calls.pop_back();
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(heard.frames, std::vector<float>(3, 0.025f));
    EXPECT_NEAR(game.time().time(), 3 * 0.025, 1e-6);
    EXPECT_FALSE(game.input().key(Key::Space));

    window->setInputListener(nullptr);
    window->detach(game);
}

TEST_F(WindowRecording, ARecordedSessionReplaysHeadlessToTheStateItEndedIn) {
    // A saved game to start from: the replay must start from it too.
    const fs::path prefsPath = folder.path() / "save" / "prefs.db";
    {
        Log log;
        log.setEchoToStderr(false);
        fs::create_directories(prefsPath.parent_path());
        PrefsStore store(log, prefsPath);
        store.setInt("levelvalue", 3);
        ASSERT_TRUE(store.flush());
    }

    // The player, frame by frame (events pushed after frame N are handled before frame N + 1): the
    // pointer wanders onto the button and clicks it, the wheel turns, "1" is tapped, Space is held,
    // the secondary button goes down and up, R goes down and up between two frames, a drag, and the
    // window loses the focus with a key held.
    std::map<long, std::function<void(Game&)>> player;
    glm::ivec2 button{0};
    player[5] = [&](Game&) { pushMotion({30, 200}); };
    player[20] = [&](Game& game) {
        GameObject* hide = game.world().find("Hide Lamp");
        ASSERT_NE(hide, nullptr);
        button = windowPoint(script::screenPointOf(game, *hide));
        pushMotion(button);
    };
    player[30] = [&](Game&) { pushButton(SDL_BUTTON_LEFT, true, button); };
    player[33] = [&](Game&) { pushButton(SDL_BUTTON_LEFT, false, button); };
    player[45] = [&](Game&) { pushWheel(1.0f); };
    player[46] = [&](Game&) {
        pushWheel(-2.0f);
        pushWheel(0.5f);
    };
    player[60] = [&](Game&) { pushKey(SDL_SCANCODE_1, true); };
    player[61] = [&](Game&) { pushKey(SDL_SCANCODE_1, false); };
    player[80] = [&](Game&) { pushKey(SDL_SCANCODE_SPACE, true); };
    player[110] = [&](Game&) { pushKey(SDL_SCANCODE_SPACE, false); };
    player[120] = [&](Game&) { pushButton(SDL_BUTTON_RIGHT, true, {300, 100}); };
    player[121] = [&](Game&) { pushButton(SDL_BUTTON_RIGHT, false, {300, 100}); };
    player[130] = [&](Game&) {
        pushKey(SDL_SCANCODE_R, true);
        pushKey(SDL_SCANCODE_R, false);
    };
    player[140] = [&](Game&) { pushButton(SDL_BUTTON_LEFT, true, {400, 250}); };
    for (long f = 141; f < 160; ++f)
        player[f] = [f](Game&) {
            pushMotion({400 + 7 * static_cast<int>(f - 140), 250 - 3 * static_cast<int>(f - 140)});
        };
    player[160] = [&](Game&) { pushButton(SDL_BUTTON_LEFT, false, {533, 193}); };
    player[180] = [&](Game&) { pushKey(SDL_SCANCODE_LSHIFT, true); };
    player[190] = [&](Game&) { pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST); };

    RecordOptions options;
    options.dataDir = kData;
    options.prefsPath = prefsPath;
    options.seed = 7;
    options.maxFrames = 240;
    RecordHooks hooks;
    hooks.afterFrame = [&](Game& game, long framesRun) {
        if (auto it = player.find(framesRun); it != player.end()) it->second(game);
    };
    std::string liveDump;
    hooks.sessionEnded = [&](Game& game) {
        // The input did reach the game: the click hid the lamp, the tap flipped the flag, and the
        // save was read when the manager woke.
        GameObject* lamp = game.world().find("Lamp", true);
        ASSERT_NE(lamp, nullptr);
        EXPECT_FALSE(lamp->activeSelf());
        auto* manager = game.world().findComponent<GameManagerWorld>();
        ASSERT_NE(manager, nullptr);
        EXPECT_TRUE(manager->devLvlComplete);
        EXPECT_EQ(manager->completedLevelCounter, 3);
        EXPECT_EQ(game.time().frameCount(), 240u);
        liveDump = script::formatDump(script::dumpScene(game));
    };
    std::ostringstream recording;
    long frames = 0;
    ASSERT_EQ(recordSession(*window, recording, options, hooks, &frames), 0);
    EXPECT_EQ(frames, 240);
    ASSERT_FALSE(liveDump.empty());
    EXPECT_EQ(window->fixedFrameTime, 0.0f) << "the window keeps its own pacing after a recording";

    const std::string text = recording.str();
    const glm::ivec2 screen = window->window().drawableSize();
    const std::string screenLine =
        "screen " + std::to_string(screen.x) + " " + std::to_string(screen.y) + "\n";
    for (const std::string& form :
         {std::string("seed 7\n"), screenLine, std::string("prefs clear\n"),
          std::string("prefs set \"levelvalue\" 3\n"), std::string("\nboot\n"), std::string("\npointer "),
          std::string("\npress primary\n"), std::string("\nrelease primary\n"), std::string("\nscroll 0.1\n"),
          std::string("\nscroll -0.15"), std::string("\nkey 1\n"), std::string("\nhold Space\n"),
          std::string("\nunhold Space\n"), std::string("\npress secondary\n"), std::string("\nhold R\n"),
          std::string("\nunhold R\n"), std::string("\nhold LeftShift\n"),
          std::string("\nunhold LeftShift\n")})
        EXPECT_NE(text.find(form), std::string::npos) << "no \"" << form << "\" in the recording:\n" << text;
    EXPECT_EQ(text.find("frametime"), std::string::npos) << "every recorded frame is 1/60 s:\n" << text;

    // The replay, by the game binary, headless, with a store of its own.
    const fs::path script = folder.path() / "session.txt";
    writeFile(script, text +
                          "expect Lamp.active == false\n"
                          "expect GameManager.GameManagerWorld.devLvlComplete == true\n"
                          "expect frame == 240\n"
                          "dump\n");
    std::string out, err;
    const int code =
        runBinary(folder.path(),
                  "--headless --script " + shellQuoted(script) + " --data " + shellQuoted(kData), out, err);
    ASSERT_EQ(code, 0) << out << err << "\nthe recording:\n" << text;
    EXPECT_EQ(out, liveDump + "\n3 passed, 0 failed\n") << err;
}

TEST_F(WindowRecording, TheScriptStartsFromTheSaveAsItWasBeforeTheGameWoke) {
    const fs::path prefsPath = folder.path() / "prefs.db";
    {
        Log log;
        log.setEchoToStderr(false);
        PrefsStore store(log, prefsPath);
        store.setInt("wakes", 1);
        ASSERT_TRUE(store.flush());
    }
    RecordOptions options;
    options.dataDir = std::string(TRISIZE_TEST_DIR) + "/data/record_wake";
    options.prefsPath = prefsPath;
    options.maxFrames = 5;
    RecordHooks hooks;
    std::string liveDump;
    hooks.sessionEnded = [&](Game& game) { liveDump = script::formatDump(script::dumpScene(game)); };
    std::ostringstream recording;
    ASSERT_EQ(recordSession(*window, recording, options, hooks), 0);
    const std::string text = recording.str();
    EXPECT_NE(text.find("\nprefs set \"wakes\" 1\n"), std::string::npos) << text;
    EXPECT_NE(liveDump.find("\"wakes\": 2"), std::string::npos) << liveDump;

    // Played back in-process, where the counting component is registered.
    std::ostringstream out;
    script::DriverOptions o;
    o.dataDir = options.dataDir;
    o.scriptName = "recording";
    script::ScriptDriver replay(o, out);
    const script::ScriptResult r = replay.runText(text + "dump\n");
    ASSERT_EQ(r.exitCode, 0) << out.str();
    EXPECT_EQ(out.str(), liveDump + "\n0 passed, 0 failed\n");
}

TEST_F(WindowRecording, TheCommandRecordsASessionThatReplays) {
    const fs::path home = folder.path();
    const fs::path file = home / "played.txt";
    const fs::path prefsPath = home / "save" / "prefs.db";
    std::string out, err;
    // The window is the fixture's business no more: the game opens its own.
    window.reset();
    const int code = runBinary(home,
                               "--record " + shellQuoted(file) + " --frames 30 --seed 3 --data " +
                                   shellQuoted(kData) + " --prefs " + shellQuoted(prefsPath),
                               out, err);
    ASSERT_EQ(code, 0) << out << err;
    EXPECT_NE(out.find("recorded 30 frames"), std::string::npos) << out;
    const std::string text = readFile(file);
    EXPECT_EQ(text.rfind("# A recorded session of trisize", 0), 0u) << text;
    for (const char* form : {"\nseed 3\n", "\nprefs clear\n", "\nboot\n", "\nframes 29\n"})
        EXPECT_NE(text.find(form), std::string::npos) << "no \"" << form << "\" in the recording:\n" << text;
    EXPECT_FALSE(fs::exists(home / "data" / "trisize")) << "the player's own save was touched";

    writeFile(home / "replay.txt", text + "expect frame == 30\nexpect scene == StartUp\n");
    ASSERT_EQ(
        runBinary(home,
                  "--headless --script " + shellQuoted(home / "replay.txt") + " --data " + shellQuoted(kData),
                  out, err),
        0)
        << out << err;
    EXPECT_NE(out.find("2 passed, 0 failed"), std::string::npos) << out;
}

// These need no display: the command line turns them away before any window opens.
TEST(RecordCommand, RefusesHeadlessScriptsAndScreenshotsAndPathsThatCannotBeWritten) {
    TempFolder home;
    ASSERT_FALSE(home.path().empty());
    std::string out, err;
    for (const std::string& other :
         {std::string("--headless"), std::string("--script x.txt"), std::string("--screenshot x.png")}) {
        EXPECT_EQ(
            runBinary(home.path(), "--record " + shellQuoted(home.path() / "r.txt") + " " + other, out, err),
            2)
            << other;
        EXPECT_NE(err.find("--record plays in a window"), std::string::npos) << other << ": " << err;
        EXPECT_NE(err.find("cannot be used with " + other.substr(0, other.find(' '))), std::string::npos)
            << err;
        EXPECT_NE(err.find("usage: trisize"), std::string::npos) << err;
        EXPECT_FALSE(fs::exists(home.path() / "r.txt"));
    }
    EXPECT_EQ(runBinary(home.path(),
                        "--record " + shellQuoted(home.path() / "no" / "such" / "folder.txt") + " --data " +
                            shellQuoted(kData),
                        out, err),
              1);
    EXPECT_NE(err.find("cannot write the recording"), std::string::npos) << err;
}

}  // namespace
}  // namespace ts
