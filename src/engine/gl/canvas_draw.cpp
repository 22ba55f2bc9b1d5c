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
        const glm::vec2 align{static_cast<float>(a % 3) * 0.5f, static_cast<float>(a / 3) * 0.5f};
        const float px = static_cast<float>(text->size) * frame.pixelsPerUnit * std::abs(frame.scale.y);
        painter.text(text->text, r.min, r.max, px, align, text->drawColor(), text->bold);
    } else if (auto* raw = dynamic_cast<RawImage*>(&c)) {
        // uvRect counts from the picture's bottom left; the painter's uv from its top left.
        const glm::vec4 u = raw->uvRect;
        painter.rect(r.min, r.max, raw->drawColor(), raw->texture.get(), {u.x, 1.0f - (u.y + u.w)},
                     {u.x + u.z, 1.0f - u.y});
    } else if (auto* image = dynamic_cast<Image*>(&c)) {
        painter.rect(r.min, r.max, image->drawColor(), image->sprite.get());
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
    std::erase_if(canvases, [](Canvas* c) { return !c->isActiveAndEnabled(); });
    std::stable_sort(canvases.begin(), canvases.end(), [](Canvas* a, Canvas* b) {
        if (a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
        return a->gameObject().order() < b->gameObject().order();
    });
    for (Canvas* canvas : canvases) drawSubtree(painter, canvas->gameObject(), canvasFrame(*canvas, screen));
}

}  // namespace ts
