/*
 * Turns the JSON of an animation clip into typed tracks and events, and gives a track's value at a
 * time. loadAsset reads a file and passes the document to fromJson, which builds the tracks and
 * events and works out the length. Parsing is strict: an unknown key, property or value kind
 * throws a FieldError, which gains the index of its key, track or event on the way up. Keys and
 * events leave here sorted by time, which sampling and the animator's event cursor rely on.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/assets.h"
#include "engine/core/json_file.h"
#include "engine/core/registry.h"

namespace ts {

using json = nlohmann::json;

// The two end checks leave only times strictly between the first and last key, so upper_bound
// finds neither the beginning nor the end of the list and the key before it exists. Where two keys
// between the ends share a time, the later one counts from that time on, which makes a jump: with
// keys [0, 0], [1, 5], [1, 9], [2, 9], time 1 gives 9.
glm::vec4 ClipTrack::sample(float time) const {
    if (keys.empty()) return glm::vec4(0.0f);
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    if (step) return a.value;
    // a.time <= time < b.time here, so the divisor is above zero. With keys [0, 2] and [0.5, 4],
    // time 0.125 gives f = 0.25 and the value 2.5.
    const float f = (time - a.time) / (b.time - a.time);
    return a.value + (b.value - a.value) * f;
}

namespace {

// Refusing unknown keys makes a misspelt optional one, such as "lop" for "loop", an error instead
// of a silently ignored setting.
void checkKeys(const json& j, std::initializer_list<const char*> allowed, const char* what) {
    if (!j.is_object()) throw FieldError(std::string(what) + " must be an object, got " + codec::describeJson(j));
    for (const auto& [key, value] : j.items())
        if (std::none_of(allowed.begin(), allowed.end(), [&k = key](const char* a) { return k == a; }))
            throw FieldError(std::string("unknown key \"") + key + "\" in " + what);
}

float readTime(const json& j) {
    const float t = codec::readFloat(j);
    if (t < 0.0f) throw FieldError("times are 0 or more, got " + codec::describeJson(j));
    return t;
}

std::string readPath(const json& j) {
    if (!j.contains("path") || j.at("path").is_null()) return {};
    return codec::readString(j.at("path"));
}

// Sets target, width and value kind from the property name.
void readProperty(ClipTrack& track) {
    const std::string& p = track.property;
    auto plain = [&](TrackTarget target, int width, TrackValue value) {
        track.target = target;
        track.width = width;
        track.value = value;
    };
    if (p == "position") return plain(TrackTarget::Position, 3, TrackValue::Vector);
    if (p == "rotation") return plain(TrackTarget::Rotation, 3, TrackValue::Vector);
    if (p == "scale") return plain(TrackTarget::Scale, 3, TrackValue::Vector);
    if (p == "active") return plain(TrackTarget::Active, 1, TrackValue::Bool);
    if (p == "color") return plain(TrackTarget::Color, 4, TrackValue::Vector);
    if (p == "alpha") return plain(TrackTarget::Alpha, 1, TrackValue::Float);
    // Split at the last dot, so a type name may itself hold dots. "Light.intensity" gives "Light"
    // and "intensity"; a dot at either end is refused, as it would leave one part empty.
    const std::size_t dot = p.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == p.size())
        throw FieldError("unknown property \"" + p +
                         "\" (position, rotation, scale, active, color, alpha, Type.enabled or Type.field)");
    const std::string typeName = p.substr(0, dot);
    const std::string fieldName = p.substr(dot + 1);
    track.componentType = Registry::instance().find(typeName);
    if (!track.componentType) throw FieldError("unknown component type \"" + typeName + "\" in \"" + p + "\"");
    // Taken before the field lookup, so a registered field called "enabled" cannot be reached by a
    // track.
    if (fieldName == "enabled") return plain(TrackTarget::Enabled, 1, TrackValue::Bool);
    track.field = track.componentType->field(fieldName);
    if (!track.field) throw FieldError(typeName + " has no field \"" + fieldName + "\"");
    const std::string kind = track.field->typeName;
    if (kind == "float") return plain(TrackTarget::Field, 1, TrackValue::Float);
    if (kind == "int") return plain(TrackTarget::Field, 1, TrackValue::Int);
    if (kind == "bool") return plain(TrackTarget::Field, 1, TrackValue::Bool);
    if (kind == "vector2") return plain(TrackTarget::Field, 2, TrackValue::Vector);
    if (kind == "vector3") return plain(TrackTarget::Field, 3, TrackValue::Vector);
    if (kind == "colour or vector4") return plain(TrackTarget::Field, 4, TrackValue::Vector);
    throw FieldError("field \"" + p + "\" is a " + kind + "; tracks animate numbers, bools, vectors and colours");
}

glm::vec4 readValue(const ClipTrack& track, const json& v) {
    switch (track.value) {
    case TrackValue::Bool: return glm::vec4(codec::readBool(v) ? 1.0f : 0.0f);
    case TrackValue::Int: return glm::vec4(static_cast<float>(codec::readInt(v)));
    case TrackValue::Float: return glm::vec4(codec::readFloat(v));
    case TrackValue::Vector: break;
    }
    // A single number scales all axes alike: 2 becomes (2, 2, 2, 2), of which the animator uses
    // the first three.
    if (track.target == TrackTarget::Scale && v.is_number()) return glm::vec4(codec::readFloat(v));
    switch (track.width) {
    case 2: return glm::vec4(codec::readVec2(v), 0.0f, 0.0f);
    case 3: return glm::vec4(codec::readVec3(v), 0.0f);
    default: return codec::readVec4(v);
    }
}

ClipTrack readTrack(const json& j) {
    checkKeys(j, {"path", "property", "keys", "interpolation"}, "a track");
    ClipTrack track;
    track.path = readPath(j);
    if (!j.contains("property")) throw FieldError("a track needs a \"property\"");
    track.property = codec::readString(j.at("property"));
    // Must come before the keys are read: readValue depends on the value kind and width set here.
    readProperty(track);
    // Bools and ints step by default, but an int track may ask for "linear"; the animator then
    // rounds the blend when it writes the field.
    track.step = track.value == TrackValue::Bool || track.value == TrackValue::Int;
    if (j.contains("interpolation")) {
        const std::string mode = codec::readString(j.at("interpolation"));
        if (mode == "step") track.step = true;
        else if (mode == "linear") {
            if (track.value == TrackValue::Bool) throw FieldError("a bool track can only step");
            track.step = false;
        } else {
            throw FieldError("interpolation is \"linear\" or \"step\", got \"" + mode + "\"");
        }
    }
    // An empty list is refused because fromJson takes keys.back() of each track unchecked.
    if (!j.contains("keys") || !j.at("keys").is_array() || j.at("keys").empty())
        throw FieldError("a track needs \"keys\": a list of [time, value]");
    const json& keys = j.at("keys");
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const json& k = keys[i];
        try {
            if (!k.is_array() || k.size() != 2) throw FieldError("a key is [time, value], got " + codec::describeJson(k));
            track.keys.push_back({readTime(k[0]), readValue(track, k[1])});
        } catch (const FieldError& e) {
            throw FieldError("key " + std::to_string(i) + ": " + e.what());
        }
    }
    // Stable, so keys with equal times keep their written order, which decides the values before
    // and after a jump.
    std::stable_sort(track.keys.begin(), track.keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    return track;
}

ClipEvent readEvent(const json& j) {
    checkKeys(j, {"time", "path", "call", "arg"}, "an event");
    ClipEvent ev;
    if (!j.contains("time")) throw FieldError("an event needs a \"time\"");
    ev.time = readTime(j.at("time"));
    ev.path = readPath(j);
    if (!j.contains("call")) throw FieldError("an event needs a \"call\" (\"Type.Operation\")");
    // An object argument names a path below the animated object; it is found when the event fires.
    ev.call = OperationCall::parse(j.at("call"), j.contains("arg") ? j.at("arg") : json(), [](const json& a) -> OpArg {
        // A null argument stays empty, and Animator::fireEvents then passes an empty object
        // reference instead of looking for a path.
        if (a.is_null()) return std::monostate{};
        if (!a.is_string()) throw FieldError("expected a path below the animated object, got " + codec::describeJson(a));
        return a.get<std::string>();
    });
    return ev;
}

}  // namespace

std::unique_ptr<AnimationClip> AnimationClip::fromJson(const json& j) {
    checkKeys(j, {"length", "loop", "tracks", "events"}, "a clip");
    auto clip = std::make_unique<AnimationClip>();
    clip->source = j;
    if (j.contains("loop")) clip->loop = codec::readBool(j.at("loop"));
    auto list = [&](const char* key) -> const json* {
        if (!j.contains(key)) return nullptr;
        if (!j.at(key).is_array()) throw FieldError(std::string("\"") + key + "\" must be a list");
        return &j.at(key);
    };
    if (const json* tracks = list("tracks"))
        for (std::size_t i = 0; i < tracks->size(); ++i) {
            try {
                clip->tracks.push_back(readTrack((*tracks)[i]));
            } catch (const FieldError& e) {
                // Indexes count from 0 and the prefixes nest: a bad second key in the third track
                // reads "track 2: key 1: ...".
                throw FieldError("track " + std::to_string(i) + ": " + e.what());
            }
        }
    if (const json* events = list("events"))
        for (std::size_t i = 0; i < events->size(); ++i) {
            try {
                clip->events.push_back(readEvent((*events)[i]));
            } catch (const FieldError& e) {
                throw FieldError("event " + std::to_string(i) + ": " + e.what());
            }
        }
    std::stable_sort(clip->events.begin(), clip->events.end(),
                     [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });

    // Without a written length the clip ends at its last key or event: tracks ending at 0.5 with
    // an event at 0.8 give 0.8. With neither tracks nor events it is 0.
    float last = 0.0f;
    for (const ClipTrack& t : clip->tracks) last = std::max(last, t.keys.back().time);
    for (const ClipEvent& e : clip->events) last = std::max(last, e.time);
    if (j.contains("length")) {
        clip->length = readTime(j.at("length"));
        // An event past the end would never fire, as the animator stops each pass at the length,
        // so it is an error; one exactly at the length is accepted. Keys may lie past the end:
        // with length 1, a key at 2 still shapes the blend up to 1.
        for (const ClipEvent& e : clip->events)
            if (e.time > clip->length)
                throw FieldError("event " + e.call.name + " at " + codec::describeJson(e.time) +
                                 " s lies past the clip's length " + codec::describeJson(clip->length) + " s");
    } else {
        clip->length = last;
    }
    return clip;
}

std::unique_ptr<AnimationClip> AnimationClip::loadAsset(const std::filesystem::path& file, std::string& error) {
    std::vector<std::string> errors;
    auto doc = readJsonFile(file, errors);
    if (!doc) {
        error = errors.empty() ? "cannot read the file" : errors.front();
        return nullptr;
    }
    try {
        return fromJson(*doc);
    } catch (const FieldError& e) {
        error = e.what();
    } catch (const json::exception& e) {
        error = e.what();
    }
    return nullptr;
}

TS_ASSET_TYPE(AnimationClip)

}  // namespace ts
