#include "engine/ui/graphic.h"

#include "engine/core/game.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"

namespace ts {

Color Graphic::drawColor() const {
    Color c = color * tint;
    c.a *= groupStateOf(gameObject()).alpha;
    return c;
}

Canvas* Graphic::canvas() const { return gameObject().getComponentInParent<Canvas>(); }

glm::vec2 Graphic::screenSize() const { return game().input().screenSize(); }

void Image::describe(TypeBuilder<Image>& t) {
    describeGraphic(t);
    t.field("sprite", &Image::sprite);
}

void RawImage::describe(TypeBuilder<RawImage>& t) {
    describeGraphic(t);
    t.field("texture", &RawImage::texture).field("uvRect", &RawImage::uvRect);
}

void Text::describe(TypeBuilder<Text>& t) {
    describeGraphic(t);
    t.field("text", &Text::text)
        .field("key", &Text::key)
        .field("font", &Text::font)
        .field("size", &Text::size)
        .field("alignment", &Text::alignment)
        .field("bold", &Text::bold);
    t.op("SetText", &Text::setText).op("SetKey", &Text::setKey);
}

void Text::translate() {
    if (key.empty()) return;
    if (const std::string* wording = game().translations().find(key)) text = *wording;
}

TS_COMPONENT(Image)
TS_COMPONENT(RawImage)
TS_COMPONENT(Text)

}  // namespace ts
