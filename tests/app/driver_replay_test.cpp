// Recording: a session fed the way the window feeds it is written as a script, and playing that
// script gives the same state as the session, bit for bit (compared through `dump`).
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "app/driver/driver.h"
#include "app/driver/dump.h"
#include "app/driver/recorder.h"
#include "driver_probe.h"

namespace ts::test {
namespace {

TEST(DriverRecorder, WritesTheSessionInTheScriptFormat) {
    std::ostringstream out;
    {
        script::InputRecorder rec(out, {3, "", {1920.0f, 1080.0f}, {}});
        const float dt = 1.0f / 60.0f;
        rec.feedPointer({100.0f, 200.0f});
        rec.frameDone(dt);  // the first frame: boot
        rec.frameDone(dt);
        rec.frameDone(dt);
        rec.feedKey(Key::Space, true);
        rec.frameDone(dt);
        rec.feedKey(Key::Space, false);  // down for exactly one frame: a key tap
        rec.feedKey(Key::A, true);
        rec.feedKey(Key::A, true);  // already down: the game ignores it, and so does the recording
        rec.feedButton(PointerButton::Primary, true);
        rec.frameDone(dt);
        rec.feedButton(PointerButton::Primary, false);
        rec.feedScroll(1.0f);
        rec.feedScroll(0.5f);
        rec.frameDone(dt);
        for (int i = 0; i < 3; ++i) rec.frameDone(dt);
    }
    EXPECT_EQ(out.str(),
              "# A recorded session of trisize: play it with trisize --headless --script FILE\n"
              "seed 3\nscreen 1920 1080\nprefs clear\npointer 100 200\nboot\nframes 2\nkey Space\nhold A\n"
              "press primary\nframes 1\nrelease primary\nscroll 1.5\nframes 3\n");
}

// Feeds the game and the recorder the same input, as the window does.
struct Session {
    Game& game;
    script::InputRecorder& rec;
    void key(Key k, bool down) {
        game.input().feedKey(k, down);
        rec.feedKey(k, down);
    }
    void button(PointerButton b, bool down) {
        game.input().feedButton(b, down);
        rec.feedButton(b, down);
    }
    void pointer(glm::vec2 p) {
        game.input().feedPointer(p);
        rec.feedPointer(p);
    }
    void scroll(float a) {
        game.input().feedScroll(a);
        rec.feedScroll(a);
    }
    void screen(glm::vec2 s) {
        game.input().setScreenSize(s);
        rec.setScreenSize(s);
    }
    void releaseAll() {
        game.input().releaseAll();
        rec.releaseAll();
    }
    void frame(float dt) {
        game.frame(dt);
        rec.frameDone(dt);
    }
};

TEST(DriverRecorder, ARecordedSessionReplaysToTheSameState) {
    auto log = std::make_shared<Log>();
    log->setEchoToStderr(false);
    auto store = std::make_shared<PrefsStore>(*log);
    store->setInt("saved", 4);
    GameOptions go;
    go.dataDir = kProbeData;
    go.seed = 5;
    go.headless = false;  // as in the window
    go.prefs = store;
    go.log = log;

    std::ostringstream recording;
    std::string liveDump;
    {
        Game live(go);
        live.input().setScreenSize({1280.0f, 720.0f});
        script::InputRecorder rec(recording, {5, "Level 1", {1280.0f, 720.0f}, {{"saved", 4}}});
        Session s{live, rec};
        ASSERT_TRUE(live.loadSceneNow("Level 1"));

        // A player's input, made up from a fixed generator: moves with fractional pixels, taps, holds,
        // a press and release within one frame, two scrolls in one frame, a resize, uneven frame
        // times, focus lost with keys down, and a long idle stretch.
        std::mt19937 gen(99);
        auto chance = [&](int percent) { return static_cast<int>(gen() % 100) < percent; };
        const Key keys[] = {Key::Space, Key::R, Key::Escape, Key::Digit1, Key::F2, Key::LeftShift};
        for (int f = 0; f < 700; ++f) {
            if (f > 200 && f < 530) {  // idle: more than one run of idle frames
                s.frame(1.0f / 60.0f);
                continue;
            }
            if (chance(40))
                s.pointer({static_cast<float>(gen() % 128000) / 100.0f, static_cast<float>(gen() % 72000) / 100.0f});
            if (chance(15)) s.key(keys[gen() % 6], true);
            if (chance(15)) s.key(keys[gen() % 6], false);
            if (f % 37 == 5) s.key(Key::T, true);  // a tap: down for one frame
            if (f % 37 == 6) s.key(Key::T, false);
            if (chance(5)) {
                s.key(Key::Q, true);
                s.key(Key::Q, false);
            }
            if (chance(10)) s.button(gen() % 2 ? PointerButton::Primary : PointerButton::Secondary, chance(50));
            if (chance(3)) {
                s.button(PointerButton::Primary, true);
                s.button(PointerButton::Primary, false);
            }
            if (chance(8)) s.scroll(static_cast<float>(static_cast<int>(gen() % 7) - 3) * 0.1f);
            if (chance(3)) s.scroll(0.7f);
            if (f == 150) s.screen({1600.0f, 900.0f});
            if (f == 600) s.releaseAll();
            s.frame(chance(10) ? 0.021f : 1.0f / 60.0f);
        }
        rec.finish();
        liveDump = script::formatDump(script::dumpScene(live));
        EXPECT_EQ(live.input().screenSize(), glm::vec2(1600.0f, 900.0f));
    }

    const std::string text = recording.str();
    for (const char* form : {"seed 5\n", "screen 1280 720\n", "prefs set \"saved\" 4\n", "boot \"Level 1\"\n",
                             "screen 1600 900\n", "frametime 0.021\n", "frames 300\n", "\nkey ", "\nhold ",
                             "\nunhold ", "\npress primary\n", "\nrelease secondary\n", "\nscroll ", "\npointer "})
        EXPECT_NE(text.find(form), std::string::npos) << "no \"" << form << "\" in the recording";

    std::ostringstream out;
    script::DriverOptions o;
    o.dataDir = kProbeData;
    o.scriptName = "recording";
    script::ScriptDriver replay(o, out);  // the seed comes from the script
    const script::ScriptResult r = replay.runText(text + "expect prefs.saved == 4\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << out.str();
    EXPECT_EQ(out.str(), liveDump + "\n1 passed, 0 failed\n");
    // The session did something worth replaying.
    GameObject* drifter = replay.game()->world().find("Drifter");
    ASSERT_NE(drifter, nullptr);
    auto* probe = drifter->getComponent<DriverProbe>();
    EXPECT_GT(probe->keyDowns, 20);
    EXPECT_GT(probe->presses, 5);
    EXPECT_NE(probe->scrolled, 0.0f);
}

}  // namespace
}  // namespace ts::test
