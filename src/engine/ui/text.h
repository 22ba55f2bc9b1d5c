#pragma once
// A text element. The renderer lays the string out inside the element's screen rectangle (wrapping
// at its width) in the named font at `size` canvas units, scaled with the canvas like everything
// else.
#include <string>

#include "engine/ui/graphic.h"

namespace ts {

enum class TextAlignment {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};
TS_ENUM_NAMES(TextAlignment, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
              "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight")

class Text : public Graphic {
public:
    std::string text;
    std::string font;  // a font name the renderer knows; empty: the game's default font
    int size = 32;
    TextAlignment alignment = TextAlignment::MiddleCenter;
    bool bold = false;

    Text() { color = Color(0.2f, 0.2f, 0.2f, 1.0f); }
    static void describe(TypeBuilder<Text>& t);

    const std::string& getText() const { return text; }
    void setText(std::string value) { text = std::move(value); }
};

}  // namespace ts
