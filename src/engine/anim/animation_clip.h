#pragma once
// An animation clip: keyframed tracks that set properties of an object and its children over time,
// and events that call component operations at given times. Clips live in level data (inline in an
// animator's state) or in data/animations/<Name>.json so that templates share them. The format:
//
//     {"length": 0.5, "loop": false,
//      "tracks": [{"path": "Fade", "property": "alpha", "keys": [[0, 0], [0.5, 1]]},
//                 {"path": "Door/Leaf", "property": "rotation", "keys": [[0, [0, 0, 0]], [1, [0, 90, 0]]]},
//                 {"path": "", "property": "Light.intensity", "keys": [[0, 1], [1, 3]]}],
//      "events": [{"time": 0.5, "path": "", "call": "SceneChanger.LoadTarget"}]}
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/codecs.h"
#include "engine/ui/operation_call.h"

namespace ts {

struct FieldInfo;
struct TypeInfo;

// What a track sets on its object.
enum class TrackTarget {
    Position,  // local position, [x, y, z]
    Rotation,  // local Euler angles in degrees, [x, y, z] (keys are blended angle by angle, so 0 to 360 turns once)
    Scale,     // local scale, a number or [x, y, z]
    Active,    // the object's active flag, true/false
    Color,     // the colour of the object's UI graphic
    Alpha,     // the alpha of the object's canvas group, or else of its UI graphic
    Enabled,   // "Type.enabled": whether a component is enabled
    Field,     // "Type.field": a registered number, bool, vector or colour field
};

// How a track's keys are read and how its value is written.
enum class TrackValue { Float, Int, Bool, Vector };

struct Keyframe {
    float time = 0.0f;
    glm::vec4 value{0.0f};  // `width` components used; bools are 0 or 1
};

struct ClipTrack {
    std::string path;      // the child below the animated object ("A/B"), "" for the object itself
    std::string property;  // as written
    TrackTarget target = TrackTarget::Position;
    const TypeInfo* componentType = nullptr;  // Enabled and Field
    const FieldInfo* field = nullptr;         // Field
    TrackValue value = TrackValue::Vector;
    int width = 3;
    bool step = false;            // hold each key's value until the next (bools and ints always do)
    std::vector<Keyframe> keys;   // sorted by time, at least one

    // The value at a clip time: the first key's before it, the last key's after it, and between two
    // keys their blend (or the earlier one's for step tracks).
    glm::vec4 sample(float time) const;
};

struct ClipEvent {
    float time = 0.0f;
    std::string path;  // the object whose component is called, below the animated object
    // Object arguments are written as a path below the animated object and found when the event fires.
    OperationCall call;
};

struct AnimationClip : AssetBase {
    float length = 0.0f;
    bool loop = false;
    std::vector<ClipTrack> tracks;
    std::vector<ClipEvent> events;  // sorted by time; events at the same time keep their written order
    nlohmann::json source;          // as written, for dumps

    static std::unique_ptr<AnimationClip> loadAsset(const std::filesystem::path& file, std::string& error);
    // Builds a clip from its JSON; throws FieldError naming the track or event at fault.
    static std::unique_ptr<AnimationClip> fromJson(const nlohmann::json& j);
};

}  // namespace ts
