#pragma once
// Helpers for the user interface and animation tests: building objects from level data text and a
// probe component whose operations write what they were called with to the game's log, so a test
// can read back every call across several objects in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game.h"
#include "engine/core/registry.h"
#include "engine/core/scene_loader.h"

namespace ts::test {

class CallProbe : public Component {
public:
    float level = 0.0f;
    int count = 0;
    bool flag = false;
    glm::vec3 offset{0.0f};

    static void describe(TypeBuilder<CallProbe>& t) {
        t.field("level", &CallProbe::level).field("count", &CallProbe::count).field("flag", &CallProbe::flag)
            .field("offset", &CallProbe::offset);
        t.op("Ping", &CallProbe::Ping).op("Note", &CallProbe::Note).op("Say", &CallProbe::Say)
            .op("Weigh", &CallProbe::Weigh).op("Point", &CallProbe::Point).op("Toggle", &CallProbe::Toggle)
            .op("Blink", &CallProbe::Blink);
    }
    void Ping() { record("Ping"); }
    void Note(int v) { record("Note " + std::to_string(v)); }
    void Say(std::string s) { record("Say " + s); }
    void Weigh(float f) { record("Weigh " + std::to_string(f)); }
    void Point(Ref<GameObject> o) { record("Point " + (o ? o->path() : std::string("none"))); }
    void Toggle(bool b) { record(std::string("Toggle ") + (b ? "on" : "off")); }
    // Switches its object off and on again within one call.
    void Blink() {
        gameObject().setActive(false);
        gameObject().setActive(true);
    }

    void record(const std::string& what) { game().log().info("probe " + gameObject().name() + ": " + what); }
};

inline GameOptions quietOptions() {
    GameOptions o;
    o.loadProject = false;
    auto log = std::make_shared<Log>();
    log->setEchoToStderr(false);
    o.log = log;
    return o;
}

// The probe lines written since `since`, without the "probe " prefix.
inline std::vector<std::string> probeCalls(Game& game, unsigned long since = 0) {
    std::vector<std::string> out;
    for (const Log::Line& l : game.log().recent())
        if (l.serial >= since && l.text.rfind("probe ", 0) == 0) out.push_back(l.text.substr(6));
    return out;
}

// Builds the objects of a level data document; `errors` gets the loader's messages (on any error
// nothing is committed).
inline std::vector<GameObject*> buildLevel(Game& game, const std::string& text, std::vector<std::string>& errors) {
    const auto doc = nlohmann::json::parse(text, nullptr, true, true);
    SceneLoader loader(game);
    auto roots = loader.buildDocument(doc, "test level", errors);
    if (!errors.empty()) {
        game.world().discardStaged(roots);
        return {};
    }
    game.world().commitStaged(roots);
    return roots;
}

inline std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

inline void buildLevel(Game& game, const std::string& text) {
    std::vector<std::string> errors;
    buildLevel(game, text, errors);
    ASSERT_TRUE(errors.empty()) << joined(errors);
}

// The first loader message for a document that should not load.
inline std::string loadError(Game& game, const std::string& text) {
    std::vector<std::string> errors;
    buildLevel(game, text, errors);
    return errors.empty() ? std::string("(loaded without an error)") : errors.front();
}

}  // namespace ts::test
