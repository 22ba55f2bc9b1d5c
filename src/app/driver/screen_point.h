#pragma once
// Where `pointer OBJECT` puts the pointer.
#include <glm/glm.hpp>

namespace ts {
class Game;
class GameObject;
}  // namespace ts

namespace ts::script {

// The object's point on the game's screen, in pixels from the top left: for user interface the
// centre of its rectangle; otherwise the centre of its colliders' bounds (its own and its active
// descendants' enabled colliders; its position when it has none) projected by the main camera.
// Throws ScriptError when there is no main camera or the point is behind it.
glm::vec2 screenPointOf(Game& game, GameObject& object);

}  // namespace ts::script
