#pragma once
// A component that writes every hook call into a shared journal, for lifecycle tests.
#include <string>
#include <vector>

#include "engine/core/game.h"
#include "engine/core/registry.h"

namespace ts::test {

struct Journal {
    std::vector<std::string> lines;
    void add(std::string s) { lines.push_back(std::move(s)); }
    void clear() { lines.clear(); }
};

// The journal a test is writing into (tests run one at a time in one process).
Journal*& currentJournal();

// The label the next recorder takes at construction (so that even its Awake is labelled).
std::string& nextRecorderLabel();

class HookRecorder : public Component {
public:
    HookRecorder() : label(nextRecorderLabel()) {}
    std::string label;
    Ref<GameObject> other;                 // a reference field for copy tests
    Ref<HookRecorder> otherRecorder;       // a component reference for copy tests
    int counter = 0;

    static void describe(TypeBuilder<HookRecorder>& t);
    void note(const char* hook) const {
        if (currentJournal()) currentJournal()->add(label + "." + hook);
    }
    void Awake() override { note("Awake"); }
    void OnEnable() override { note("OnEnable"); }
    void OnDisable() override { note("OnDisable"); }
    void Start() override { note("Start"); }
    void Update() override { note("Update"); }
    void LateUpdate() override { note("LateUpdate"); }
    void FixedUpdate() override { note("FixedUpdate"); }
    void OnDestroy() override { note("OnDestroy"); }
    void Bump() { ++counter; }
    void Add(int n) { counter += n; }
};

}  // namespace ts::test
