#pragma once
// Calls into components that may not exist in a scene (or in this build of the game yet), by the
// names they register under. When the type, the component or the operation is missing, nothing
// happens — the step that needs it does nothing, as for any missing piece of level data.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/registry.h"

namespace ts {

class GameObject;
class World;

// The first component of the named type on the object, or null.
Component* componentNamed(const GameObject* object, std::string_view typeName);
// The first component of the named type in the scene (active objects), or null.
Component* findComponentNamed(const World& world, std::string_view typeName);
// Calls an operation by name; false when it is not there.
bool callOperation(Component* component, std::string_view operation, const OpArg& arg = std::monostate{});
// Reads a registered field as JSON; nothing when it is not there.
std::optional<json> readField(const Component* component, std::string_view field);
// Writes a registered field from JSON; false when it is not there or the value does not fit.
bool writeField(Component* component, std::string_view field, const json& value);

}  // namespace ts
