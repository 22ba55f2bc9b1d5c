#pragma once
// A component for the driver's tests: fields of every kind for `set`, `expect` and `dump`,
// operations for `call`, and a record of the input it saw each frame, so that scripted and recorded
// input can be told apart from the real thing. Registered in driver_run_test.cpp.
#include <string>
#include <vector>

#include "engine/core/game.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/prefs/prefs_store.h"

namespace ts::test {

// The small game the probe plays in.
inline const std::string kProbeData = std::string(TRISIZE_TEST_DIR) + "/data/driver/probe";

enum class ProbeMode { Idle, Drift, Spin };

}  // namespace ts::test

namespace ts {
TS_ENUM_NAMES(test::ProbeMode, "Idle", "Drift", "Spin")
}

namespace ts::test {

class DriverProbe : public Component {
public:
    // Settings.
    int counter = 0;
    float speed = 1.0f;
    std::string label;
    std::vector<int> values;
    std::vector<float> weights;
    glm::vec3 offset{0.0f};
    glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};
    Ref<GameObject> target;
    ProbeMode mode = ProbeMode::Idle;
    bool followPointer = false;  // moves with the pointer, 1/100 of a unit per pixel

    // What it saw.
    int updates = 0;
    int keyDowns = 0;
    int spaceFrames = 0;  // frames in which Space was held
    int presses = 0;
    int releases = 0;
    int secondaryPresses = 0;
    float scrolled = 0.0f;
    glm::vec2 pointerSeen{0.0f};
    float drift = 0.0f;
    int pointerEnters = 0;  // pointer events from the physics ray through the pointer
    int pointerDowns = 0;
    int pointerUps = 0;

    static void describe(TypeBuilder<DriverProbe>& t) {
        t.field("counter", &DriverProbe::counter)
            .field("speed", &DriverProbe::speed)
            .field("label", &DriverProbe::label)
            .field("values", &DriverProbe::values)
            .field("weights", &DriverProbe::weights)
            .field("offset", &DriverProbe::offset)
            .field("turn", &DriverProbe::turn)
            .field("target", &DriverProbe::target)
            .field("mode", &DriverProbe::mode)
            .field("followPointer", &DriverProbe::followPointer)
            .state("updates", &DriverProbe::updates)
            .state("keyDowns", &DriverProbe::keyDowns)
            .state("spaceFrames", &DriverProbe::spaceFrames)
            .state("presses", &DriverProbe::presses)
            .state("releases", &DriverProbe::releases)
            .state("secondaryPresses", &DriverProbe::secondaryPresses)
            .state("scrolled", &DriverProbe::scrolled)
            .state("pointerSeen", &DriverProbe::pointerSeen)
            .state("drift", &DriverProbe::drift)
            .state("pointerEnters", &DriverProbe::pointerEnters)
            .state("pointerDowns", &DriverProbe::pointerDowns)
            .state("pointerUps", &DriverProbe::pointerUps);
        t.op("Bump", &DriverProbe::Bump)
            .op("Add", &DriverProbe::Add)
            .op("Rename", &DriverProbe::Rename)
            .op("Aim", &DriverProbe::Aim)
            .op("Faster", &DriverProbe::Faster)
            .op("Announce", &DriverProbe::Announce)
            .op("Save", &DriverProbe::Save)
            .op("Quit", &DriverProbe::Quit);
    }

    void Bump() { ++counter; }
    void Add(int n) { counter += n; }
    void Rename(std::string s) { label = std::move(s); }
    void Aim(Ref<GameObject> o) { target = o; }
    void Faster(float f) { speed *= f; }
    void Announce() { game().log().info("probe " + label + " says hello"); }
    // Writes the counter to the store without flushing it, as the game does between saves.
    void Save() { game().prefs().setInt("probe.counter", counter); }
    void Quit() { game().quit(); }

    void OnPointerEnter() override { ++pointerEnters; }
    void OnPointerDown() override { ++pointerDowns; }
    void OnPointerUp() override { ++pointerUps; }

    void Update() override {
        Input& in = game().input();
        ++updates;
        for (int k = 1; k < static_cast<int>(Key::Count); ++k)
            if (in.keyDown(static_cast<Key>(k))) ++keyDowns;
        if (in.key(Key::Space)) ++spaceFrames;
        if (in.buttonDown(PointerButton::Primary)) ++presses;
        if (in.buttonUp(PointerButton::Primary)) ++releases;
        if (in.buttonDown(PointerButton::Secondary)) ++secondaryPresses;
        scrolled += in.axis(Input::kScrollAxis);
        pointerSeen = in.pointer();
        if (followPointer) {
            const glm::vec2 d = in.pointerDelta();
            transform().translate(glm::vec3(d.x, -d.y, 0.0f) * 0.01f);
        }
        if (mode == ProbeMode::Drift) {
            drift += game().random().range(-1.0f, 1.0f);
            transform().translate(glm::vec3(0.0f, 0.0f, drift * game().time().deltaTime()));
        } else if (mode == ProbeMode::Spin) {
            transform().setLocalEulerAngles(transform().localEulerAngles() + glm::vec3(0.0f, speed, 0.0f));
        }
    }
};

}  // namespace ts::test
