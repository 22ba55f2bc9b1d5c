#pragma once
// The rectangle of a user interface element, laid out in its parent's rectangle by anchors, a pivot,
// an anchored position and a size delta, up to the canvas, whose rectangle is the whole screen.
//
// Canvas units have their origin at the bottom left of the parent and y pointing up (as anchors are
// usually thought of); screen rectangles come out in pixels from the top left, like the pointer.
// Besides the UiRect settings, the object's local transform counts: its position x, y is added to the
// anchored position and its scale x, y scales the rectangle about its pivot, so tweens that move or
// punch a UI object's transform move or punch the element. Rotation is the renderer's business; the
// pointer tests the unrotated rectangle. An object below a canvas without a UiRect fills its parent.
#include <glm/glm.hpp>

#include "engine/core/registry.h"

namespace ts {

class Canvas;
class GameObject;

// A rectangle in screen pixels from the top left of the screen.
struct ScreenRect {
    glm::vec2 min{0.0f};  // the top-left corner
    glm::vec2 max{0.0f};  // the bottom-right corner
    glm::vec2 center() const { return (min + max) * 0.5f; }
    glm::vec2 size() const { return max - min; }
    // Left and top edges belong to the rectangle, right and bottom edges to the neighbour.
    bool contains(glm::vec2 p) const { return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y; }
};

class UiRect final : public Component {
public:
    glm::vec2 anchorMin{0.5f, 0.5f};  // in the parent's rectangle, 0..1, from the bottom left
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};      // in this rectangle, 0..1, from the bottom left
    glm::vec2 anchoredPosition{0.0f}; // the pivot's offset from its anchor point, canvas units
    glm::vec2 sizeDelta{100.0f, 100.0f};  // size minus the anchors' span, canvas units

    static void describe(TypeBuilder<UiRect>& t);

    // On the game's current screen (game.input().screenSize()).
    ScreenRect screenRect() const;
    ScreenRect screenRect(glm::vec2 screen) const;
};

// One step of the layout: an element's rectangle in its own space, and the map from its own space to
// canvas space (offset + scale * p).
struct UiFrame {
    glm::vec2 localMin{0.0f};
    glm::vec2 localMax{0.0f};
    glm::vec2 offset{0.0f};
    glm::vec2 scale{1.0f};
    float pixelsPerUnit = 1.0f;
    glm::vec2 screen{0.0f};
    // A canvas's root frame under the player's interface scale: its children anchored at the middle
    // keep their place on the screen (their offset from the middle is not scaled), so a menu laid
    // out across the whole screen grows in place instead of out of the screen. Children anchored
    // at an edge move with the scale, as a corner's buttons should. 1 below the root.
    float keepInPlace = 1.0f;

    ScreenRect toScreen() const;
};

// The root frame of a canvas: the whole screen, in canvas units.
UiFrame canvasFrame(const Canvas& canvas, glm::vec2 screen);
// The frame of `child` inside `parent`.
UiFrame childFrame(const UiFrame& parent, const GameObject& child);
// The frame of any object, walking up to the nearest canvas (the object with the Canvas counts as
// the root). An object on no canvas is laid out in the whole screen at one pixel per unit.
UiFrame frameOf(const GameObject& object, glm::vec2 screen);
inline ScreenRect screenRectOf(const GameObject& object, glm::vec2 screen) { return frameOf(object, screen).toScreen(); }

}  // namespace ts
