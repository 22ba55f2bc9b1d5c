#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/core/game.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace ts {

void UiSystem::add(Canvas& canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end()) canvases_.push_back(&canvas);
}
void UiSystem::remove(Canvas& canvas) { std::erase(canvases_, &canvas); }

void UiSystem::add(Button& button) {
    if (std::find(buttons_.begin(), buttons_.end(), &button) == buttons_.end()) buttons_.push_back(&button);
}
void UiSystem::remove(Button& button) {
    std::erase(buttons_, &button);
    if (hoveredButton_.get() == &button) hoveredButton_ = Ref<Button>();
    if (pressedButton_.get() == &button) pressedButton_ = Ref<Button>();
}

std::vector<Canvas*> UiSystem::sortedCanvases() const {
    std::vector<Canvas*> out;
    for (Canvas* c : canvases_)
        if (c->isActiveAndEnabled()) out.push_back(c);
    std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
        return a->gameObject().order() < b->gameObject().order();
    });
    return out;
}

namespace {

// Walks a canvas in drawing order; the last raycast target containing the point is on top.
void hitWalk(const GameObject& o, const UiFrame& parent, GroupState groups, bool isRoot, glm::vec2 point,
             Graphic*& best) {
    if (!o.activeInHierarchy()) return;
    // A canvas inside a canvas is a canvas of its own, tested in its own turn.
    if (!isRoot && o.getComponent<Canvas>()) return;
    const UiFrame frame = isRoot ? parent : childFrame(parent, o);
    groups = applyGroups(groups, o);
    if (groups.blocksRaycasts) {
        bool inside = false, tested = false;
        const int graphics = familyId<Graphic>();
        for (const auto& c : o.components()) {
            if (componentFamily(*c) != graphics) continue;
            auto* g = static_cast<Graphic*>(c.get());
            if (!g->isActiveAndEnabled() || !g->raycastTarget) continue;
            if (!tested) {
                inside = frame.toScreen().contains(point);
                tested = true;
            }
            if (inside) best = g;
        }
    }
    for (const Transform* ch : o.transform().children()) hitWalk(ch->gameObject(), frame, groups, false, point, best);
}

}  // namespace

UiHit UiSystem::raycast(glm::vec2 pixel) const {
    const glm::vec2 screen = game_.input().screenSize();
    const std::vector<Canvas*> canvases = sortedCanvases();
    UiHit hit;
    for (auto it = canvases.rbegin(); it != canvases.rend() && !hit.graphic; ++it) {
        const Canvas& canvas = **it;
        hitWalk(canvas.gameObject(), canvasFrame(canvas, screen), GroupState{}, true, pixel, hit.graphic);
    }
    if (!hit.graphic) return hit;
    // The button that owns the element: on it, or on an object above it on the same canvas.
    for (const Transform* t = &hit.graphic->gameObject().transform(); t; t = t->parent()) {
        GameObject& o = t->gameObject();
        auto* b = o.getComponent<Button>();
        if (b && b->isActiveAndEnabled()) {
            hit.button = b;
            break;
        }
        if (o.getComponent<Canvas>()) break;
    }
    hit.receiver = hit.button ? &hit.button->gameObject() : &hit.graphic->gameObject();
    return hit;
}

void UiSystem::send(GameObject* object, void (*hook)(Component&)) {
    if (!object) return;
    // Index loop: a hook may add components, or destroy the object outright.
    const Ref<GameObject> ref = object->ref();
    for (std::size_t i = 0; ref && i < object->components().size(); ++i) {
        Component& c = *object->components()[i];
        if (c.isActiveAndEnabled()) hook(c);
    }
}

void UiSystem::setHoveredButton(Button* button) {
    Button* old = hoveredButton_.get();
    if (old == button) return;
    if (old) old->hovered = false;
    if (button) button->hovered = true;
    hoveredButton_ = button ? button->refAs<Button>() : Ref<Button>();
}

void UiSystem::press(const UiHit& hit) {
    holding_ = true;
    pressed_ = hit.receiver ? hit.receiver->ref() : Ref<GameObject>();
    pressedButton_ = hit.button ? hit.button->refAs<Button>() : Ref<Button>();
    if (hit.button) hit.button->pressed = true;
    send(hit.receiver, [](Component& c) { c.OnPointerDown(); });
}

void UiSystem::release(const UiHit& hit) {
    holding_ = false;
    GameObject* target = pressed_.get();
    Button* button = pressedButton_.get();
    pressed_ = Ref<GameObject>();
    pressedButton_ = Ref<Button>();
    if (button) button->pressed = false;
    send(target, [](Component& c) { c.OnPointerUp(); });
    // A click is a press and a release on the same button; Click() itself refuses when the button
    // is not interactable.
    if (button && button == hit.button) button->Click();
}

void UiSystem::pointerEvents() {
    Input& input = game_.input();
    UiHit hit = raycast(input.pointer());
    game_.pointerOverUi = static_cast<bool>(hit);

    GameObject* over = hit.receiver;
    GameObject* before = hovered_.get();
    if (before != over) {
        hovered_ = over ? over->ref() : Ref<GameObject>();
        send(before, [](Component& c) { c.OnPointerExit(); });
        send(over, [](Component& c) { c.OnPointerEnter(); });
    } else {
        send(over, [](Component& c) { c.OnPointerOver(); });
    }
    setHoveredButton(hit.button);

    // Hooks may have changed the scene under the pointer; press and release use the hit as it was
    // when the frame began, as a player saw it.
    const bool down = input.buttonDown(PointerButton::Primary);
    const bool up = input.buttonUp(PointerButton::Primary);
    if (down && up) {
        // Both within one frame: held before, it was released and pressed again; otherwise it was
        // a quick click.
        if (holding_) {
            release(hit);
            press(hit);
        } else {
            press(hit);
            release(hit);
            holding_ = false;
        }
        return;
    }
    if (down) press(hit);
    else if (holding_ && !up && pressed_) send(pressed_.get(), [](Component& c) { c.OnPointerDrag(); });
    if (up) release(hit);
}

void UiSystem::afterUpdate(float dt) {
    for (Button* b : buttons_) b->updateLook(dt, false);
}

TS_SYSTEM(UiSystem, 10)

}  // namespace ts
