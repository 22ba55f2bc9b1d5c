/*
 * Computes the final colour of a canvas element, declares the settings of the three element types
 * and fetches translated wording. Each describe first adds the shared fields through
 * describeGraphic, then its own. The drawn colour is worked out afresh on each call, so changes to
 * tint or to a group above need no notification.
 */
#include "engine/ui/graphic.h"

#include "engine/core/game.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"

namespace ts {

Color Graphic::drawColor() const {
    Color c = color * tint;
    // The group alpha goes into the copy only, so fading a panel leaves each element's own colour
    // intact: alpha 0.8, tint 0.5 and groups 0.5 draw at 0.2.
    c.a *= groupStateOf(gameObject()).alpha;
    return c;
}

Canvas* Graphic::canvas() const { return gameObject().getComponentInParent<Canvas>(); }

glm::vec2 Graphic::screenSize() const { return game().input().screenSize(); }

void Image::describe(TypeBuilder<Image>& t) {
    describeGraphic(t);
    t.field("sprite", &Image::sprite, "the picture; none draws a plain rectangle of the colour")
        .field("sliceBorder", &Image::sliceBorder,
               "nine-slice: the fraction of the picture at each edge that keeps its shape (below 0.5); 0 stretches it all")
        .field("sliceSize", &Image::sliceSize, "nine-slice: the canvas units each kept edge is drawn at");
}

void RawImage::describe(TypeBuilder<RawImage>& t) {
    describeGraphic(t);
    t.field("texture", &RawImage::texture, "the picture drawn")
        .field("uvRect", &RawImage::uvRect, "x, y, width and height of the part of the picture shown, 0 to 1");
}

void Text::describe(TypeBuilder<Text>& t) {
    describeGraphic(t);
    t.field("text", &Text::text, "what it shows (replaced by the translation of key when there is one)")
        .field("key", &Text::key, "the key of its wording in the translations table; empty: text as written")
        .field("font", &Text::font, "a font the renderer knows; empty: the game's default font")
        .field("size", &Text::size, "letter size in canvas units")
        .field("alignment", &Text::alignment, "where the text sits in its rectangle")
        .field("bold", &Text::bold, "draw the letters bold")
        .field("shadow", &Text::shadow,
               "colour of a soft shadow under the letters (alpha 0: none), so light text reads over any background");
    // OperationCall finds these by the name after the dot, as in "Text.SetKey".
    t.op("SetText", &Text::setText).op("SetKey", &Text::setKey);
}

void Text::translate() {
    if (key.empty()) return;
    // The wording is copied into text, so a change of language shows only once translate runs
    // again, and that run overwrites anything setText put there.
    if (const std::string* wording = game().translations().find(key)) text = *wording;
}

TS_COMPONENT(Image)
TS_COMPONENT(RawImage)
TS_COMPONENT(Text)

}  // namespace ts
