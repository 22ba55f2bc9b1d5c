/*
 * Lays elements out from the canvas down and converts the result to screen pixels. frameOf
 * collects the objects between an element and its canvas, starts from canvasFrame and runs
 * childFrame once for each object on the way down, so each frame builds on its parent's offset and
 * scale. Only toScreen leaves canvas units and flips y; nothing is cached, so each request walks
 * the chain again.
 */
#include "engine/ui/ui_rect.h"

#include <vector>

#include "engine/core/game.h"
#include "engine/ui/canvas.h"

namespace ts {

void UiRect::describe(TypeBuilder<UiRect>& t) {
    t.field("anchorMin", &UiRect::anchorMin,
            "lower-left anchor in the parent's rectangle, 0 to 1 from the bottom left")
        .field("anchorMax", &UiRect::anchorMax, "upper-right anchor in the parent's rectangle")
        .field("pivot", &UiRect::pivot, "the point of this rectangle that is placed, 0 to 1 from the bottom left")
        .field("anchoredPosition", &UiRect::anchoredPosition,
               "the pivot's offset from its anchor point, canvas units")
        .field("sizeDelta", &UiRect::sizeDelta, "size minus the anchors' span, canvas units");
}

ScreenRect UiRect::screenRect() const { return screenRect(game().input().screenSize()); }

ScreenRect UiRect::screenRect(glm::vec2 screen) const { return screenRectOf(gameObject(), screen); }

ScreenRect UiFrame::toScreen() const {
    const glm::vec2 a = offset + scale * localMin;
    const glm::vec2 b = offset + scale * localMax;
    const glm::vec2 lo = glm::min(a, b);  // a negative scale mirrors the rectangle
    const glm::vec2 hi = glm::max(a, b);
    ScreenRect r;
    // Flipping y swaps the edges: on a 1080 pixel high screen at one pixel per unit, a rectangle
    // from y 0 to 100 becomes 980 to 1080.
    r.min = {lo.x * pixelsPerUnit, screen.y - hi.y * pixelsPerUnit};
    r.max = {hi.x * pixelsPerUnit, screen.y - lo.y * pixelsPerUnit};
    return r;
}

UiFrame canvasFrame(const Canvas& canvas, glm::vec2 screen) {
    UiFrame f;
    f.pixelsPerUnit = canvas.scaleFactor(screen);
    f.keepInPlace = canvas.playerScale();
    f.screen = screen;
    // localMin and offset stay 0, which puts the origin at the bottom left of the screen.
    f.localMax = screen / f.pixelsPerUnit;
    return f;
}

UiFrame childFrame(const UiFrame& parent, const GameObject& child) {
    // Without a UiRect an element fills its parent.
    glm::vec2 anchorMin{0.0f}, anchorMax{1.0f}, pivot{0.5f}, anchored{0.0f}, sizeDelta{0.0f};
    if (const UiRect* r = child.getComponent<UiRect>()) {
        anchorMin = r->anchorMin;
        anchorMax = r->anchorMax;
        pivot = r->pivot;
        anchored = r->anchoredPosition;
        sizeDelta = r->sizeDelta;
    }
    const Transform& t = child.transform();
    const glm::vec2 parentSize = parent.localMax - parent.localMin;
    const glm::vec2 anchorLo = parent.localMin + anchorMin * parentSize;
    const glm::vec2 anchorHi = parent.localMin + anchorMax * parentSize;
    // With anchors 0 and 1 in a parent 1920 wide, a sizeDelta of -40 gives 1880; with both anchors
    // equal the span is 0 and sizeDelta is the whole size.
    const glm::vec2 size = (anchorHi - anchorLo) + sizeDelta;
    glm::vec2 shift = anchored + glm::vec2(t.localPosition());
    // Decided for each axis on its own. At a player scale of 1.5 an offset of 300 becomes 200
    // units here, and pixelsPerUnit, which contains the same 1.5, brings it back to the place it
    // had at 100 percent.
    for (int a = 0; a < 2; ++a)
        if (parent.keepInPlace != 1.0f && anchorMin[a] == 0.5f && anchorMax[a] == 0.5f) shift[a] /= parent.keepInPlace;
    const glm::vec2 pivotInParent = anchorLo + (anchorHi - anchorLo) * pivot + shift;

    UiFrame f;
    // The pivot is the origin of the element's own space, so scale works about it.
    f.localMin = -pivot * size;
    f.localMax = (glm::vec2(1.0f) - pivot) * size;
    f.offset = parent.offset + parent.scale * pivotInParent;
    f.scale = parent.scale * glm::vec2(t.localScale());
    // keepInPlace is not passed on and stays 1, so the correction is made once, for direct
    // children of the canvas.
    f.pixelsPerUnit = parent.pixelsPerUnit;
    f.screen = parent.screen;
    return f;
}

UiFrame frameOf(const GameObject& object, glm::vec2 screen) {
    std::vector<const GameObject*> chain;  // from `object` up to, not including, the canvas
    const Canvas* canvas = nullptr;
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        if (const Canvas* c = t->gameObject().getComponent<Canvas>()) {
            canvas = c;
            break;
        }
        chain.push_back(&t->gameObject());
    }
    UiFrame f;
    if (canvas) {
        f = canvasFrame(*canvas, screen);
    } else {
        f.screen = screen;
        f.localMax = screen;
    }
    // The chain was filled from the object upwards, so it is read backwards to give each child its
    // finished parent frame; for the canvas object itself it is empty and the root frame is
    // returned.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) f = childFrame(f, **it);
    return f;
}

TS_COMPONENT(UiRect)

}  // namespace ts
