#pragma once
// The visible elements of a canvas: Graphic is what they share (a colour, whether the pointer stops
// at them, the tint a button gives them); Image shows a sprite, RawImage a texture. The renderer
// draws each one at its screen rectangle in drawColor(); nothing here draws.
#include <glm/glm.hpp>

#include "engine/core/registry.h"
#include "engine/render/texture.h"
#include "engine/ui/ui_rect.h"

namespace ts {

class Canvas;

class Graphic : public Component {
public:
    using Family = Graphic;  // Image, RawImage and Text are told apart from others without a cast
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    // Whether the pointer stops at this element (and so does not reach what lies below it, nor the
    // world behind the canvas). Transparency does not matter: an invisible raycast target still
    // takes the pointer.
    bool raycastTarget = true;
    // Run-time state: the look of a button that targets this element; the drawn colour is multiplied
    // by it.
    Color tint{1.0f, 1.0f, 1.0f, 1.0f};

    // For tweens, animation tracks and game code.
    Color getColor() const { return color; }
    void setColor(const Color& c) { color = c; }
    float alpha() const { return color.a; }
    void setAlpha(float a) { color.a = a; }

    // What the renderer draws: colour times tint, the alpha also times that of the canvas groups above.
    Color drawColor() const;
    ScreenRect screenRect() const { return screenRectOf(gameObject(), screenSize()); }
    // The canvas the element belongs to (the nearest one above it, or on its own object).
    Canvas* canvas() const;

protected:
    template <class T>
    static void describeGraphic(TypeBuilder<T>& t) {
        t.template field<Color>("color", &T::color, "colour of the element (multiplies its picture)")
            .template field<bool>("raycastTarget", &T::raycastTarget,
                                  "the pointer stops at this element, even where it is transparent")
            .template state<Color>("tint", &T::tint, "the look a button puts on it; the drawn colour is multiplied by it");
    }

private:
    glm::vec2 screenSize() const;
};

class Image : public Graphic {
public:
    Asset<Texture> sprite;  // none: a plain rectangle in the colour
    // Nine-slice drawing: the outer `sliceBorder` of the picture on each side (a fraction of its
    // width and height, below 0.5) keeps its shape at `sliceSize` canvas units, and only the
    // middle stretches, so rounded corners stay round and sharp at any size. 0: the whole picture
    // stretches.
    float sliceBorder = 0.0f;
    float sliceSize = 0.0f;

    static void describe(TypeBuilder<Image>& t);
};

class RawImage : public Graphic {
public:
    Asset<Texture> texture;
    glm::vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};  // x, y, width, height of the texture part shown

    static void describe(TypeBuilder<RawImage>& t);
};

}  // namespace ts
