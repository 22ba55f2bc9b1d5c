#pragma once
// The state machine an Animator runs, as level data writes it in the animator's "controller":
//
//     {"parameters": {"fade": false},
//      "defaultState": "Idle",
//      "states": [{"name": "Idle"},
//                 {"name": "FadeOut", "clip": "FadeOut", "speed": 1, "loop": false}],
//      "transitions": [{"from": "any", "to": "FadeOut", "when": {"fade": true}},
//                      {"from": "FadeOut", "to": "Idle", "atEnd": true, "when": {"fade": false}}]}
//
// A state's clip is the name of data/animations/<Name>.json or a clip written inline. Names of states,
// the default state and the flags of conditions are checked when the data is read.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/animation_clip.h"
#include "engine/core/codecs.h"

namespace ts {

// A clip from the asset cache or one written inline in a state.
struct ClipRef {
    Asset<AnimationClip> asset;
    std::shared_ptr<const AnimationClip> owned;
    const AnimationClip* get() const { return owned ? owned.get() : asset.get(); }
};

struct AnimatorState {
    std::string name;
    ClipRef clip;                // none: an empty state, whose pass ends at once
    float speed = 1.0f;          // 0 or more
    std::optional<bool> loop;    // unset: the clip's own loop flag
    bool loops() const;
};

struct AnimatorTransition {
    int from = -1;  // a state index, or -1 for any state (which never re-enters the current one)
    int to = 0;
    std::vector<std::pair<std::string, bool>> when;  // every flag must have its value
    bool atEnd = false;  // taken only when a pass of the state's clip ends (and every condition holds)
};

struct AnimatorController {
    std::vector<std::pair<std::string, bool>> parameters;  // flags and their values at the start
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    int defaultState = 0;
    nlohmann::json source;  // as written, for dumps

    int stateIndex(std::string_view name) const;
};

template <>
struct FieldCodec<AnimatorController> {
    static constexpr bool isList = false;
    static const char* typeName() { return "animator controller"; }
    static void read(AnimatorController& v, const nlohmann::json& j, ReadContext& ctx);
    static nlohmann::json write(const AnimatorController& v) { return v.source; }
    static void remap(AnimatorController&, const RefRemap&) {}
    static int count(const AnimatorController&) { return -1; }
};

// The current flag values of an animator, for the automation driver: {"fade": true}. Writing them
// sets the flags named and leaves the others as they are.
struct AnimatorFlags {
    std::vector<std::pair<std::string, bool>> values;
    bool* find(std::string_view name);
    const bool* find(std::string_view name) const;
};

template <>
struct FieldCodec<AnimatorFlags> {
    static constexpr bool isList = false;
    static const char* typeName() { return "animator flags"; }
    static void read(AnimatorFlags& v, const nlohmann::json& j, ReadContext& ctx);
    static nlohmann::json write(const AnimatorFlags& v);
    static void remap(AnimatorFlags&, const RefRemap&) {}
    static int count(const AnimatorFlags&) { return -1; }
};

}  // namespace ts
