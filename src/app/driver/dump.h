#pragma once
// `dump`: the scene, or one object's subtree, as JSON: objects with their transforms, components and
// every registered field. Numbers are written in their shortest exact form, so that two dumps are
// equal exactly when the states are.
#include <string>

#include <nlohmann/json.hpp>

namespace ts {
class Game;
class GameObject;
}  // namespace ts

namespace ts::script {

nlohmann::ordered_json dumpObject(const GameObject& object);
nlohmann::ordered_json dumpScene(Game& game);
// A field's value as dumps write it: floats in their shortest form, keys in their order.
nlohmann::ordered_json tidyJson(const nlohmann::json& value);
// Indented JSON with vectors and lists of plain values on one line.
std::string formatDump(const nlohmann::ordered_json& dump);

}  // namespace ts::script
