#pragma once
// The user interface of a game drawn with the painter: every enabled canvas, lowest sort order
// first (later created on top at a tie), within a canvas parents before children and earlier
// siblings before later ones, as the pointer's hit test sees them.
#include <glm/glm.hpp>

namespace ts {

class Game;
class UiPainter;

void drawCanvases(Game& game, UiPainter& painter, glm::vec2 screen);

}  // namespace ts
