/*
 * Walks the objects below each enabled canvas and turns their texts and pictures into painter
 * calls. drawCanvases() sorts the canvases and gives each a frame fitted to the screen,
 * drawSubtree() hands every child a frame derived from its parent's, and drawElement() draws one
 * component inside the resulting rectangle. Later calls lie over earlier ones, so the order of the
 * walk is the stacking order.
 */
#include "engine/gl/canvas_draw.h"

#include <algorithm>

#include "engine/core/game.h"
#include "engine/core/object.h"
#include "engine/gl/ui_painter.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"

namespace ts {

namespace {

void drawElement(UiPainter& painter, Component& c, const ScreenRect& r, const UiFrame& frame) {
    if (auto* text = dynamic_cast<Text*>(&c)) {
        const int a = static_cast<int>(text->alignment);
        // The alignment counts row by row through a grid three columns wide: 5 is column 2 of row
        // 1, which gives {1.0, 0.5}.
        const glm::vec2 align{static_cast<float>(a % 3) * 0.5f, static_cast<float>(a / 3) * 0.5f};
        const float px = static_cast<float>(text->size) * frame.pixelsPerUnit * std::abs(frame.scale.y);
        const Color color = text->drawColor();
        if (text->shadow.a > 0.0f) {
            // Two offsets at a falling alpha make the shadow soft rather than a hard copy.
            for (float step : {0.07f, 0.04f}) {
                Color shade = text->shadow;
                // The shadow fades with its text: shadow alpha 0.8 under text alpha 0.5 gives 0.18
                // for the far copy and 0.24 for the near one.
                shade.a *= color.a * (step > 0.05f ? 0.45f : 0.6f);
                const glm::vec2 off = glm::vec2(px * step * 0.6f, px * step);
                painter.text(text->text, r.min + off, r.max + off, px, align, shade, text->bold);
            }
        }
        painter.text(text->text, r.min, r.max, px, align, color, text->bold);
    } else if (auto* raw = dynamic_cast<RawImage*>(&c)) {
        // uvRect counts from the picture's bottom left; the painter's uv from its top left.
        const glm::vec4 u = raw->uvRect;
        // A uvRect of (0, 0.5, 1, 0.5), the upper half, becomes uv (0, 0) to (1, 0.5).
        painter.rect(r.min, r.max, raw->drawColor(), raw->texture.get(), {u.x, 1.0f - (u.y + u.w)},
                     {u.x + u.z, 1.0f - u.y});
    } else if (auto* image = dynamic_cast<Image*>(&c)) {
        // Kept below one half so that the middle strip, from border to 1 - border, always has some
        // width.
        const float border = std::clamp(image->sliceBorder, 0.0f, 0.49f);
        if (border <= 0.0f || image->sliceSize <= 0.0f || !image->sprite) {
            painter.rect(r.min, r.max, image->drawColor(), image->sprite.get());
            return;
        }
        // Nine pieces: the corners keep their shape, the edges stretch along, the middle both ways.
        const glm::vec2 size = r.max - r.min;
        const glm::vec2 scale = glm::abs(frame.scale) * frame.pixelsPerUnit;
        // Held to half the rectangle so that opposite corners cannot overlap: 30-pixel edges on a
        // width of 40 become 20, the middle column is left without width and the test in the loop
        // skips it.
        const glm::vec2 edge = glm::min(glm::vec2(image->sliceSize) * scale, size * 0.5f);
        const float xs[4] = {r.min.x, r.min.x + edge.x, r.max.x - edge.x, r.max.x};
        const float ys[4] = {r.min.y, r.min.y + edge.y, r.max.y - edge.y, r.max.y};
        const float us[4] = {0.0f, border, 1.0f - border, 1.0f};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                if (xs[i + 1] > xs[i] && ys[j + 1] > ys[j])
                    painter.rect({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, image->drawColor(), image->sprite.get(),
                                 {us[i], us[j]}, {us[i + 1], us[j + 1]});
    }
}

void drawSubtree(UiPainter& painter, GameObject& object, const UiFrame& frame) {
    const ScreenRect r = frame.toScreen();
    for (const auto& c : object.components())
        if (c->isActiveAndEnabled() && dynamic_cast<Graphic*>(c.get())) drawElement(painter, *c, r, frame);
    for (Transform* t : object.transform().children()) {
        GameObject& child = t->gameObject();
        if (!child.activeInHierarchy()) continue;
        if (child.getComponent<Canvas>()) continue;  // a canvas of its own is drawn in its own turn
        drawSubtree(painter, child, childFrame(frame, child));
    }
}

}  // namespace

void drawCanvases(Game& game, UiPainter& painter, glm::vec2 screen) {
    std::vector<Canvas*> canvases = game.world().findComponents<Canvas>();
    // The find checks only that the object is active; the canvas component itself may still be
    // switched off.
    std::erase_if(canvases, [](Canvas* c) { return !c->isActiveAndEnabled(); });
    // Canvases on the same object tie on both keys, and the stable sort leaves them in component
    // order.
    std::stable_sort(canvases.begin(), canvases.end(), [](Canvas* a, Canvas* b) {
        if (a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
        return a->gameObject().order() < b->gameObject().order();
    });
    for (Canvas* canvas : canvases) drawSubtree(painter, canvas->gameObject(), canvasFrame(*canvas, screen));
}

}  // namespace ts
