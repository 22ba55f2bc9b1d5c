/*
 * Plays a state machine of animation clips on a game object. AnimationSystem calls advance, whose
 * run takes flag transitions, moves the clip time on, writes the sampled track values through
 * bindings_ and fires the events passed, and repeats while a pass ends within the frame. enter is
 * the way into a state: it resets the clip time and event cursor, finds the track targets and
 * raises entries_. Values and events can run other code that switches this animator off or to
 * another state, so entries_ is noted beforehand and the work stops if it has changed.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animation_system.h"
#include "engine/core/game.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace ts {

namespace {

// Passes and state changes one frame may go through: a looping clip far shorter than a frame still
// fires its events once per pass, and states that hand over to each other at their ends cannot
// keep a frame from finishing.
constexpr int kMaxStepsPerFrame = 1000;

// Field tracks write through the registry, as level data would.
class TrackContext : public ReadContext {
public:
    explicit TrackContext(Game& game) : game_(game) {}
    GameObject* resolveObject(const nlohmann::json&) override { throw FieldError("tracks do not set references"); }
    Game& game() override { return game_; }

private:
    Game& game_;
};

nlohmann::json fieldValue(const ClipTrack& track, const glm::vec4& v) {
    switch (track.value) {
    case TrackValue::Bool: return v.x >= 0.5f;
    // A linear int track may stand between whole numbers: halfway from 1 to 4 is 2.5, which is
    // written as 3.
    case TrackValue::Int: return static_cast<int>(std::lround(v.x));
    case TrackValue::Float: return v.x;
    case TrackValue::Vector: break;
    }
    return codec::writeVec(&v.x, track.width);
}

}  // namespace

void Animator::describe(TypeBuilder<Animator>& t) {
    t.field("controller", &Animator::controller,
            "the state machine: flags, states with their clips and speeds, transitions (see docs/animation-and-ui.md)")
        .field("speed", &Animator::speed, "how fast every clip plays; 0 or less pauses the animator")
        .state("state", &Animator::state, "the name of the state playing now; writing another name plays that state")
        .state("stateTime", &Animator::stateTime, "clip seconds into the current pass of the state")
        .state("flags", &Animator::flags, "the current values of the controller's flags");
    t.op("SetTrue", &Animator::SetTrue).op("SetFalse", &Animator::SetFalse).op("Play", &Animator::Play);
}

void Animator::OnEnable() {
    // Entering the default state counts as a change of state, so that work in flight (an event
    // that switched this animator off and on again) stops there.
    if (controller.states.empty()) {
        ++entries_;
        current_ = -1;
        state.clear();
    } else {
        enter(std::clamp(controller.defaultState, 0, static_cast<int>(controller.states.size()) - 1));
    }
    // enter resets time_ but not this copy of it. Nothing is written to the tracks' targets yet;
    // that waits for the first advance.
    stateTime = 0.0f;
    if (auto* anim = game().system<AnimationSystem>()) anim->add(*this);
}

void Animator::OnDisable() {
    if (auto* anim = game().system<AnimationSystem>()) anim->remove(*this);
}

// Copies the controller's starting values once, on first use by SetBool or run, so a flag set
// before the first frame is not overwritten. Flags outlast switching the animator off and on,
// unlike the state.
void Animator::ensureFlags() {
    if (flagsReady_) return;
    flagsReady_ = true;
    flags.values = controller.parameters;
}

void Animator::SetBool(const std::string& name, bool value) {
    ensureFlags();
    if (bool* f = flags.find(name)) *f = value;
    else game().log().warning("animator on \"" + gameObject().path() + "\" has no flag \"" + name + "\"");
}

// Being const, it cannot fill flags, so before the first copy it reads the controller's starting
// values. An unknown name gives false.
bool Animator::GetBool(const std::string& name) const {
    const bool* f = nullptr;
    if (flagsReady_) {
        f = flags.find(name);
    } else {
        for (const auto& [n, value] : controller.parameters)
            if (n == name) f = &value;
    }
    if (!f) game().log().warning("animator on \"" + gameObject().path() + "\" has no flag \"" + name + "\"");
    return f && *f;
}

// Enters at once, from the start, even when that state is already playing.
void Animator::Play(std::string stateName) {
    const int i = controller.stateIndex(stateName);
    if (i < 0) {
        game().log().warning("animator on \"" + gameObject().path() + "\" has no state \"" + stateName + "\"");
        return;
    }
    enter(i);
}

GameObject* Animator::below(const std::string& path) const {
    if (path.empty()) return &gameObject();
    Transform* t = transform().find(path);
    return t ? &t->gameObject() : nullptr;
}

void Animator::enter(int index) {
    current_ = index;
    time_ = 0.0f;
    nextEvent_ = 0;
    ended_ = false;
    // Rises even when the same state is entered again, which comparing current_ would miss.
    ++entries_;
    const AnimatorState& s = controller.states[static_cast<std::size_t>(index)];
    state = s.name;
    bindings_.clear();
    if (const AnimationClip* clip = s.clip.get()) bind(*clip);
}

void Animator::bind(const AnimationClip& clip) {
    // One slot per track, in the same order, since apply pairs them by index. A slot left empty
    // makes applyTrack skip that track.
    bindings_.resize(clip.tracks.size());
    if (warnedStates_.size() != controller.states.size()) warnedStates_.assign(controller.states.size(), false);
    std::string missing;
    for (std::size_t i = 0; i < clip.tracks.size(); ++i) {
        const ClipTrack& track = clip.tracks[i];
        GameObject* o = below(track.path);
        if (!o) {
            missing += " \"" + track.path + "\"";
            continue;
        }
        bindings_[i].object = o->ref();
        Component* c = nullptr;
        switch (track.target) {
        case TrackTarget::Color: c = o->getComponent<Graphic>(); break;
        case TrackTarget::Alpha:
            c = o->getComponent<CanvasGroup>();
            if (!c) c = o->getComponent<Graphic>();
            break;
        case TrackTarget::Enabled:
        case TrackTarget::Field: c = o->getComponent(*track.componentType); break;
        default: continue;
        }
        if (c) bindings_[i].component = c->ref();
        else missing += " \"" + track.path + "\" (for " + track.property + ")";
    }
    // One line per state and animator: a looping machine would otherwise repeat it every pass.
    const auto stateSlot = static_cast<std::size_t>(current_);
    if (!missing.empty() && !warnedStates_[stateSlot]) {
        warnedStates_[stateSlot] = true;
        game().log().warning("animator on \"" + gameObject().path() + "\", state \"" + state +
                             "\": its clip's tracks find nothing at" + missing);
    }
}

void Animator::applyTrack(const ClipTrack& track, const Binding& binding, const glm::vec4& v) {
    GameObject* o = binding.object.get();
    if (!o) return;
    switch (track.target) {
    case TrackTarget::Position: o->transform().setLocalPosition(glm::vec3(v)); return;
    case TrackTarget::Rotation: o->transform().setLocalEulerAngles(glm::vec3(v)); return;
    case TrackTarget::Scale: o->transform().setLocalScale(glm::vec3(v)); return;
    case TrackTarget::Active: {
        const bool on = v.x >= 0.5f;
        if (o->activeSelf() != on) o->setActive(on);
        return;
    }
    default: break;
    }
    Component* c = binding.component.get();
    if (!c) return;
    switch (track.target) {
    case TrackTarget::Color:
        if (auto* g = dynamic_cast<Graphic*>(c)) g->setColor(v);
        return;
    case TrackTarget::Alpha:
        if (auto* group = dynamic_cast<CanvasGroup*>(c)) group->alpha = v.x;
        else if (auto* g = dynamic_cast<Graphic*>(c)) g->setAlpha(v.x);
        return;
    case TrackTarget::Enabled: c->setEnabled(v.x >= 0.5f); return;
    case TrackTarget::Field: {
        TrackContext ctx(game());
        try {
            track.field->read(*c, fieldValue(track, v), ctx);
        } catch (const FieldError&) {
            // Values were checked against the field's kind when the clip was read.
        }
        return;
    }
    default: return;
    }
}

void Animator::apply(const AnimationClip& clip, float time) {
    for (std::size_t i = 0; i < clip.tracks.size() && i < bindings_.size(); ++i)
        applyTrack(clip.tracks[i], bindings_[i], clip.tracks[i].sample(time));
}

// Fires the events up to and including time; returns false when the caller must stop because the
// animator is gone, switched off or has entered a state. The cursor moves on before the call, so
// an event does not fire twice in a pass. With events at 0.2 and 0.5, going from 0.1 to 0.5 fires
// both.
bool Animator::fireEvents(const AnimationClip& clip, float time) {
    const Ref<Animator> self = refAs<Animator>();
    const std::uint64_t entry = entries_;
    while (nextEvent_ < clip.events.size() && clip.events[nextEvent_].time <= time) {
        const ClipEvent& ev = clip.events[nextEvent_++];
        GameObject* target = below(ev.path);
        std::string why;
        if (!target) {
            why = "no object \"" + ev.path + "\"";
        } else {
            OpArg arg = ev.call.arg;
            if (ev.call.argKind() == ArgKind::Object) {
                const auto* path = std::get_if<std::string>(&arg);
                GameObject* o = path ? below(*path) : nullptr;
                if (path && !o) why = "no object \"" + *path + "\" for the argument";
                arg = o ? o->ref() : Ref<GameObject>();
            }
            if (why.empty()) ev.call.invoke(*target, arg, why);
        }
        // The event may have destroyed this animator outright (an immediate scene load).
        if (!self) return false;
        if (!why.empty())
            game().log().warning("animator on \"" + gameObject().path() + "\", state \"" + state + "\": event " +
                                 ev.call.name + ": " + why);
        // Later events of the old state are dropped here, since the cursor and clip time now
        // belong to the new entry. An event that merely failed has warned above and does not hold
        // up the next ones.
        if (!isActiveAndEnabled() || entries_ != entry) return false;
    }
    return true;
}

// All listed flags must match; an empty list holds at once, and a flag that does not exist fails
// it without a warning.
bool Animator::conditionsHold(const AnimatorTransition& t) const {
    for (const auto& [flag, value] : t.when) {
        const bool* f = flags.find(flag);
        if (!f || *f != value) return false;
    }
    return true;
}

bool Animator::takeFlagTransition() {
    // Transitions from any state go first, then the current state's own, each in written order.
    for (int pass = 0; pass < 2; ++pass)
        for (const AnimatorTransition& t : controller.transitions) {
            // A from below 0 means any state. Pass 0 lets just those through, pass 1 the rest:
            // from = 2 is skipped in pass 0 (true != false) and examined in pass 1 (false !=
            // false).
            if (t.atEnd || (pass == 0) != (t.from < 0)) continue;
            if (t.from >= 0 && t.from != current_) continue;
            // Without this, a flag left true would restart the target state at each check.
            if (t.from < 0 && t.to == current_) continue;
            if (!conditionsHold(t)) continue;
            enter(t.to);
            return true;
        }
    return false;
}

// Unlike in takeFlagTransition, a transition from any state may lead back to the current one here,
// and so plays it again. Flag conditions still apply.
bool Animator::takeEndTransition() {
    for (int pass = 0; pass < 2; ++pass)
        for (const AnimatorTransition& t : controller.transitions) {
            if (!t.atEnd || (pass == 0) != (t.from < 0)) continue;
            if (t.from >= 0 && t.from != current_) continue;
            if (!conditionsHold(t)) continue;
            enter(t.to);
            return true;
        }
    return false;
}

void Animator::advance(float dt) {
    run(dt);
    stateTime = time_;
}

void Animator::run(float dt) {
    if (controller.states.empty()) return;
    ensureFlags();
    const int count = static_cast<int>(controller.states.size());
    if (current_ < 0 || current_ >= count) {
        // The controller was written while the animator ran (by the driver).
        enter(std::clamp(controller.defaultState, 0, count - 1));
    } else if (state != controller.states[static_cast<std::size_t>(current_)].name) {
        // state is writable from outside, so a name other than the current state's is a request to
        // play that state.
        const int named = controller.stateIndex(state);
        if (named >= 0) {
            enter(named);
        } else {
            game().log().warning("animator on \"" + gameObject().path() + "\" has no state \"" + state + "\"");
            // Putting the old name back makes a wrong name warn once, not every frame.
            state = controller.states[static_cast<std::size_t>(current_)].name;
        }
    }

    // Negative values count as 0. At speed 0 time stands still, yet flag transitions are still
    // taken.
    float remaining = std::max(0.0f, dt) * std::max(0.0f, speed);  // seconds at state speed 1
    for (int stepIndex = 0; stepIndex < kMaxStepsPerFrame; ++stepIndex) {
        takeFlagTransition();
        const AnimatorState& st = controller.states[static_cast<std::size_t>(current_)];
        const ClipRef clipRef = st.clip;  // keeps an inline clip alive while its events run
        const AnimationClip* clip = clipRef.get();
        if (ended_) {
            // Holding the last values; a transition at the end may still find its flags later.
            if (takeEndTransition()) continue;
            return;
        }
        // A state without a clip has length 0 and, at a speed of 0 or more, ends in its first
        // step, so its transitions at the end can be taken at once.
        const float length = clip ? clip->length : 0.0f;
        const float rate = st.speed;
        // Example: time_ 0.4, remaining 0.2 and rate 2 give target 0.8. In a clip of length 0.5
        // the pass then ends, having used (0.5 - 0.4) / 2 = 0.05 of the remaining time, and 0.15
        // is left for the next step.
        const float target = time_ + remaining * rate;
        const std::uint64_t entry = entries_;
        if (target < length) {
            time_ = target;
            if (clip) {
                apply(*clip, time_);
                if (!isActiveAndEnabled() || entries_ != entry) return;
                fireEvents(*clip, time_);
            }
            return;
        }
        // The pass ends within this frame: its last values and events, then what comes after it.
        remaining = rate > 0.0f ? std::max(0.0f, remaining - (length - time_) / rate) : 0.0f;
        time_ = length;
        // A clip of length 0 uses up no time, so looping it would spin until the step limit.
        const bool loops = st.loops() && length > 0.0f;
        if (clip) {
            apply(*clip, length);
            if (!isActiveAndEnabled() || entries_ != entry || !fireEvents(*clip, length)) return;
        }
        // Comes before looping, so a looping state can be left at the end of any pass; the new
        // state uses the time left in this same frame.
        if (takeEndTransition()) continue;
        if (!loops) {
            ended_ = true;
            return;
        }
        time_ = 0.0f;
        nextEvent_ = 0;
    }
}

TS_COMPONENT(Animator)

}  // namespace ts
