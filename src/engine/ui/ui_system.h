#pragma once
// The user interface system: finds the topmost raycast target under the pointer each frame, gives
// buttons their hover and pressed looks, turns a press and release on the same button into a click,
// delivers the pointer hooks to UI objects, and tells the game whether the pointer is over UI (so
// that the world's pointer events skip what lies behind it).
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/handle.h"
#include "engine/core/system.h"

namespace ts {

class Button;
class Canvas;
class Game;
class GameObject;
class Graphic;

// What the pointer hits on the canvases.
struct UiHit {
    Graphic* graphic = nullptr;     // the topmost raycast target under the point
    Button* button = nullptr;       // the enabled button on it or above it on its canvas, if any
    GameObject* receiver = nullptr; // the button's object, else the graphic's: it gets the pointer hooks
    explicit operator bool() const { return graphic != nullptr; }
};

class UiSystem : public EngineSystem {
public:
    explicit UiSystem(Game& game) : game_(game) {}

    void pointerEvents() override;
    void afterUpdate(float dt) override;

    // The topmost element under a point in screen pixels (from the top left): canvases by sort order
    // (later created on top at a tie), within a canvas later siblings and children over earlier ones.
    UiHit raycast(glm::vec2 pixel) const;

    // Live canvases and buttons; they add and remove themselves when enabled and disabled.
    void add(Canvas& canvas);
    void remove(Canvas& canvas);
    void add(Button& button);
    void remove(Button& button);

    GameObject* hovered() const { return hovered_.get(); }
    GameObject* pressed() const { return pressed_.get(); }

private:
    std::vector<Canvas*> sortedCanvases() const;
    void send(GameObject* object, void (*hook)(Component&));
    void setHoveredButton(Button* button);
    void press(const UiHit& hit);
    void release(const UiHit& hit);

    Game& game_;
    std::vector<Canvas*> canvases_;
    std::vector<Button*> buttons_;
    Ref<GameObject> hovered_;
    Ref<GameObject> pressed_;
    Ref<Button> hoveredButton_;
    Ref<Button> pressedButton_;
    bool holding_ = false;  // the primary button is down since a press this system saw
};

}  // namespace ts
