#pragma once
// Plays the clips of a small state machine on its object and children. Each frame (after Update) the
// animation system advances every live animator: a transition whose flags hold switches state, the
// clip time moves on by the frame time times the animator's and the state's speed, the tracks set
// their properties, and the events the time passed fire, each exactly once per pass and in time
// order, even when one frame jumps over several. When a pass ends, a transition marked "atEnd"
// (whose flags hold) switches state and the rest of the frame's time goes on in the new state; a
// looping clip starts its next pass; a clip that does not loop holds its last values and stops
// writing them, so that game code and tweens may take the properties over.
//
// Enabling the animator restarts it in its default state; its flags keep their values.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/core/registry.h"

namespace ts {

class Animator : public Component {
public:
    AnimatorController controller;
    float speed = 1.0f;  // below 0 counts as 0 (paused)

    // Run-time state.
    std::string state;       // the current state's name; writing another name plays that state
    float stateTime = 0.0f;  // clip seconds into the current pass
    AnimatorFlags flags;     // the current flag values

    static void describe(TypeBuilder<Animator>& t);

    // Animator flags. Setting or reading a flag the controller does not declare logs a warning.
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetTrue(std::string name) { SetBool(name, true); }
    void SetFalse(std::string name) { SetBool(name, false); }
    // Switches to a state at its start (the next advance applies and fires it).
    void Play(std::string stateName);
    // True once a clip that does not loop has played to its end in the current state.
    bool finished() const { return ended_; }

    // One frame; called by the animation system.
    void advance(float dt);

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Binding {
        Ref<GameObject> object;
        Ref<Component> component;  // the graphic, canvas group or typed component a track needs
    };

    void run(float dt);
    void ensureFlags();
    void enter(int index);
    bool conditionsHold(const AnimatorTransition& t) const;
    bool takeFlagTransition();
    bool takeEndTransition();
    void bind(const AnimationClip& clip);
    void apply(const AnimationClip& clip, float time);
    void applyTrack(const ClipTrack& track, const Binding& binding, const glm::vec4& value);
    // Fires the pass's events up to `time`; false when one of them stopped this animator or changed
    // its state, so that the rest of the frame's work is left to the next frame.
    bool fireEvents(const AnimationClip& clip, float time);
    GameObject* below(const std::string& path) const;

    int current_ = -1;
    float time_ = 0.0f;
    std::size_t nextEvent_ = 0;
    bool ended_ = false;
    bool flagsReady_ = false;
    std::uint64_t entries_ = 0;  // counts state changes
    std::vector<Binding> bindings_;
    std::vector<bool> warnedStates_;  // per state: a track without a target was reported
};

}  // namespace ts
