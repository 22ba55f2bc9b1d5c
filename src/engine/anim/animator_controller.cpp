/*
 * Reads an animator's controller from JSON and refuses data the state machine could not run. The
 * controller's reader takes parameters first, then states, then transitions, because a
 * transition's state names become indices and its flags are looked up among the parameters already
 * read. Each nested reader throws a FieldError, and the reader around it throws a new one with the
 * item's place in front, so the final message says where the mistake is. The controller is built
 * in a local value and moved out at the end, so a failed read leaves the target as it was. Flag
 * values have their own reader, which merges into the existing ones.
 */
#include "engine/anim/animator_controller.h"

#include <algorithm>

#include "engine/core/game.h"

namespace ts {

using json = nlohmann::json;

// The state's own setting wins in both directions: an explicit false stops a looping clip from
// looping. Without a setting the clip decides, and a state with no clip does not loop.
bool AnimatorState::loops() const {
    if (loop) return *loop;
    const AnimationClip* c = clip.get();
    return c && c->loop;
}

// Returns the first match in list order, or -1, which the reader also uses to detect a name
// already taken.
int AnimatorController::stateIndex(std::string_view name) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

namespace {

// Refusing unknown keys turns a misspelt optional key, such as "atend", into an error instead of a
// silently used default. The object check comes first so that callers may go straight on to look
// up keys.
void checkKeys(const json& j, std::initializer_list<const char*> allowed, const std::string& what) {
    if (!j.is_object()) throw FieldError(what + " must be an object, got " + codec::describeJson(j));
    for (const auto& [key, value] : j.items())
        if (std::none_of(allowed.begin(), allowed.end(), [&k = key](const char* a) { return k == a; }))
            throw FieldError("unknown key \"" + key + "\" in " + what);
}

// Null gives an empty reference, which makes an empty state. An object is parsed here and owned by
// the reference, while a string goes through the asset loader: "FadeOut" becomes
// "animations/FadeOut.json".
ClipRef readClip(const json& j, ReadContext& ctx) {
    ClipRef ref;
    if (j.is_null()) return ref;
    if (j.is_object()) {
        ref.owned = AnimationClip::fromJson(j);
        return ref;
    }
    if (!j.is_string() || j.get<std::string>().empty())
        throw FieldError("a clip is the name of a file in data/animations or a clip object, got " + codec::describeJson(j));
    const std::string path = "animations/" + j.get<std::string>() + ".json";
    // The loader is told the type by its typeid, so the type named there and the one in the cast
    // must stay the same.
    ref.asset = static_cast<const AnimationClip*>(codec::loadAsset(ctx.game(), typeid(AnimationClip), path));
    return ref;
}

AnimatorState readState(const json& j, ReadContext& ctx) {
    checkKeys(j, {"name", "clip", "speed", "loop"}, "a state");
    AnimatorState s;
    if (!j.contains("name")) throw FieldError("a state needs a \"name\"");
    s.name = codec::readString(j.at("name"));
    // "any" is reserved because a transition's "from" uses it for all states; a state of that name
    // could not be told apart from it.
    if (s.name.empty() || s.name == "any") throw FieldError("\"" + s.name + "\" cannot name a state");
    try {
        if (j.contains("clip")) s.clip = readClip(j.at("clip"), ctx);
    } catch (const FieldError& e) {
        throw FieldError("clip: " + std::string(e.what()));
    }
    if (j.contains("speed")) {
        s.speed = codec::readFloat(j.at("speed"));
        if (s.speed < 0.0f) throw FieldError("a state's speed is 0 or more");
    }
    // Left unset when the key is absent, which is not the same as false: loops() then asks the
    // clip.
    if (j.contains("loop")) s.loop = codec::readBool(j.at("loop"));
    return s;
}

// Turns a name into an index or throws; the role starts the message, as in: to: no state "Run".
int stateNamed(const AnimatorController& c, const json& j, const char* role) {
    const std::string name = codec::readString(j);
    const int i = c.stateIndex(name);
    if (i < 0) throw FieldError(std::string(role) + ": no state \"" + name + "\"");
    return i;
}

// The controller passed in must already hold its parameters and its full list of states, as both
// are searched here.
AnimatorTransition readTransition(const json& j, const AnimatorController& c) {
    checkKeys(j, {"from", "to", "when", "atEnd", "duration"}, "a transition");
    AnimatorTransition t;
    if (!j.contains("from") || !j.contains("to")) throw FieldError("a transition needs \"from\" and \"to\"");
    // Comparing the JSON value with a string is simply false for other types, so a number here
    // falls through to stateNamed and its string check.
    t.from = j.at("from") == "any" ? -1 : stateNamed(c, j.at("from"), "from");
    t.to = stateNamed(c, j.at("to"), "to");
    if (j.contains("atEnd")) t.atEnd = codec::readBool(j.at("atEnd"));
    if (j.contains("when")) {
        const json& when = j.at("when");
        if (!when.is_object()) throw FieldError("\"when\" is an object of flags and values, as {\"open\": true}");
        // The conditions are checked against the declared flags, so a transition cannot wait on a
        // flag that does not exist. An empty object adds none and counts as no condition below.
        for (const auto& [flag, value] : when.items()) {
            const bool declared = std::any_of(c.parameters.begin(), c.parameters.end(),
                                              [&f = flag](const auto& p) { return p.first == f; });
            if (!declared) throw FieldError("when: no flag \"" + flag + "\" among the parameters");
            t.when.emplace_back(flag, codec::readBool(value));
        }
    }
    // Transitions switch at once; there is no blending between states.
    if (j.contains("duration") && codec::readFloat(j.at("duration")) != 0.0f)
        throw FieldError("transitions switch at once: \"duration\" can only be 0");
    if (t.when.empty() && !t.atEnd)
        throw FieldError("a transition needs a condition (\"when\") or \"atEnd\": true, or it would always fire");
    return t;
}

}  // namespace

void FieldCodec<AnimatorController>::read(AnimatorController& v, const json& j, ReadContext& ctx) {
    checkKeys(j, {"parameters", "defaultState", "states", "transitions"}, "a controller");
    AnimatorController c;
    // The JSON is kept as written because the codec's write returns it unchanged; defaults filled
    // in below do not appear there.
    c.source = j;
    if (j.contains("parameters")) {
        const json& p = j.at("parameters");
        if (!p.is_object()) throw FieldError("\"parameters\" is an object of flags and their start values");
        // A JSON object holds each key once, so flags need no check for duplicates, unlike the
        // list of states.
        for (const auto& [name, value] : p.items()) {
            try {
                c.parameters.emplace_back(name, codec::readBool(value));
            } catch (const FieldError& e) {
                throw FieldError("parameter \"" + name + "\": " + e.what());
            }
        }
    }
    if (j.contains("states")) {
        const json& states = j.at("states");
        if (!states.is_array()) throw FieldError("\"states\" must be a list");
        for (std::size_t i = 0; i < states.size(); ++i) {
            try {
                AnimatorState s = readState(states[i], ctx);
                // Checked before the push, so the state cannot match itself. A second "Idle" at
                // position 1 reports: state 1: the name "Idle" is used twice.
                if (c.stateIndex(s.name) >= 0) throw FieldError("the name \"" + s.name + "\" is used twice");
                c.states.push_back(std::move(s));
            } catch (const FieldError& e) {
                throw FieldError("state " + std::to_string(i) + ": " + e.what());
            }
        }
    }
    // Without this key the index stays 0, the first state in the list.
    if (j.contains("defaultState")) {
        if (c.states.empty()) throw FieldError("defaultState: there are no states");
        c.defaultState = stateNamed(c, j.at("defaultState"), "defaultState");
    }
    if (j.contains("transitions")) {
        const json& ts = j.at("transitions");
        if (!ts.is_array()) throw FieldError("\"transitions\" must be a list");
        for (std::size_t i = 0; i < ts.size(); ++i) {
            try {
                c.transitions.push_back(readTransition(ts[i], c));
            } catch (const FieldError& e) {
                throw FieldError("transition " + std::to_string(i) + ": " + e.what());
            }
        }
    }
    v = std::move(c);
}

// The pointer leads into the vector, so it must not be kept across an added flag, which may move
// the storage.
bool* AnimatorFlags::find(std::string_view name) {
    for (auto& [n, value] : values)
        if (n == name) return &value;
    return nullptr;
}

const bool* AnimatorFlags::find(std::string_view name) const {
    for (const auto& [n, value] : values)
        if (n == name) return &value;
    return nullptr;
}

// A name not yet present is added rather than refused, since no controller is at hand here to
// check it against.
void FieldCodec<AnimatorFlags>::read(AnimatorFlags& v, const json& j, ReadContext&) {
    if (!j.is_object()) throw FieldError("flags are an object of names and values, as {\"open\": true}");
    for (const auto& [name, value] : j.items()) {
        const bool b = codec::readBool(value);
        if (bool* f = v.find(name)) *f = b;
        else v.values.emplace_back(name, b);
    }
}

json FieldCodec<AnimatorFlags>::write(const AnimatorFlags& v) {
    json j = json::object();
    for (const auto& [name, value] : v.values) j[name] = value;
    return j;
}

}  // namespace ts
