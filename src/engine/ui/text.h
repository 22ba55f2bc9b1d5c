#pragma once
// A text element. The renderer lays the string out inside the element's screen rectangle (wrapping
// at its width) in the named font at `size` canvas units, scaled with the canvas like everything
// else. A text with a `key` shows that key's wording in the current language (the game's table of
// translations); `text` then holds what is shown, and level data may keep the English there.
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
    std::string key;   // a key of the table of translations; empty: `text` is shown as it stands
    std::string font;  // a font name the renderer knows; empty: the game's default font
    int size = 32;
    TextAlignment alignment = TextAlignment::MiddleCenter;
    bool bold = false;
    // A soft shadow below and right of the letters, so that light text reads over any background;
    // an alpha of 0 draws none.
    Color shadow{0.0f, 0.0f, 0.0f, 0.0f};

    Text() { color = Color(0.2f, 0.2f, 0.2f, 1.0f); }
    static void describe(TypeBuilder<Text>& t);

    const std::string& getText() const { return text; }
    void setText(std::string value) { text = std::move(value); }
    // Takes the key's wording in the current language (a key the table does not know keeps `text`).
    void translate();
    // Shows another key's wording.
    void setKey(std::string value) {
        key = std::move(value);
        translate();
    }

    void Awake() override { translate(); }
};

}  // namespace ts
