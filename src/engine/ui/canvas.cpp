/*
 * Works out how many screen pixels one canvas unit takes, and merges the canvas groups above an
 * object into one state. scaleFactor multiplies layoutScale, which comes from the reference
 * resolution, by playerScale, which reads the prefs on every call, so a changed setting counts at
 * the next layout. groupStateOf climbs to the canvas and applies the groups from there downwards;
 * a caller already walking down the tree passes its state through applyGroups instead. A canvas is
 * in UiSystem's list only between OnEnable and OnDisable.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/game.h"
#include "engine/prefs/player_settings.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/ui_system.h"

namespace ts {

void Canvas::describe(TypeBuilder<Canvas>& t) {
    t.field("referenceResolution", &Canvas::referenceResolution,
            "the screen size the layout is written for, in canvas units")
        .field("scaleMode", &Canvas::scaleMode, "how the canvas scales to other screen sizes")
        .field("match", &Canvas::match,
               "for MatchWidthOrHeight: 0 scales with the width, 1 with the height, between blends the two")
        .field("sortOrder", &Canvas::sortOrder, "higher canvases draw over lower ones and take the pointer first")
        .field("followsInterfaceScale", &Canvas::followsInterfaceScale,
               "the player's interface scale (options screen) enlarges or shrinks it");
}

float Canvas::scaleFactor(glm::vec2 screen) const {
    // The negated test also catches NaN. Past it both sides are positive, which the logarithms in
    // layoutScale need.
    if (!(screen.x > 0.0f && screen.y > 0.0f)) return 1.0f;
    return layoutScale(screen) * playerScale();
}

float Canvas::playerScale() const {
    if (!followsInterfaceScale) return 1.0f;
    const PrefsStore& prefs = game().prefs();
    if (!prefs.hasKey(settings_keys::kInterfaceScale)) return 1.0f;
    // A stored value beyond the limits is pulled to the nearer one, so the factor stays above zero
    // for the code that divides by it; 125 gives 1.25.
    const int percent = std::clamp(prefs.getInt(settings_keys::kInterfaceScale), PlayerSettings::kMinInterfaceScale,
                                   PlayerSettings::kMaxInterfaceScale);
    return static_cast<float>(percent) / 100.0f;
}

float Canvas::layoutScale(glm::vec2 screen) const {
    // A reference resolution that cannot scale anything leaves the canvas at one pixel per unit.
    if (scaleMode == CanvasScaleMode::ConstantPixelSize || !(referenceResolution.x > 0.0f) ||
        !(referenceResolution.y > 0.0f))
        return 1.0f;
    const float sx = screen.x / referenceResolution.x;
    const float sy = screen.y / referenceResolution.y;
    switch (scaleMode) {
    case CanvasScaleMode::MatchWidthOrHeight: {
        const float m = std::clamp(match, 0.0f, 1.0f);
        // Blending logarithms lets opposite changes cancel: with match 0.5, twice the width and
        // half the height give 2^(0.5 - 0.5) = 1, where a plain average would give 1.25.
        return std::exp2(std::log2(sx) * (1.0f - m) + std::log2(sy) * m);
    }
    // The smaller ratio keeps the whole reference area on the screen: 1920x1080 on a 1280x1080
    // screen gives 2/3, a canvas of 1920 by 1620 units before the player's scale.
    case CanvasScaleMode::Expand: return std::min(sx, sy);
    case CanvasScaleMode::Shrink: return std::max(sx, sy);
    case CanvasScaleMode::ConstantPixelSize: break;
    }
    return 1.0f;
}

void Canvas::OnEnable() {
    if (auto* ui = game().system<UiSystem>()) ui->add(*this);
}

void Canvas::OnDisable() {
    if (auto* ui = game().system<UiSystem>()) ui->remove(*this);
}

void CanvasGroup::describe(TypeBuilder<CanvasGroup>& t) {
    t.field("alpha", &CanvasGroup::alpha, "opacity of everything below it, 0 to 1")
        .field("interactable", &CanvasGroup::interactable,
               "false: buttons below show their disabled look and take no clicks")
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts, "false: the pointer passes through everything below")
        .field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups, "groups above this one do not apply below it");
}

GroupState applyGroups(GroupState parent, const GameObject& object) {
    GroupState s = parent;
    static const TypeInfo& groupType = typeOf<CanvasGroup>();
    for (const auto& c : object.components()) {
        if (&c->type() != &groupType) continue;
        const auto* g = static_cast<const CanvasGroup*>(c.get());
        if (!g->isActiveAndEnabled()) continue;
        // This also drops what earlier groups on the same object put into s.
        if (g->ignoreParentGroups) s = GroupState{};
        // Alphas multiply down the tree, so 0.5 inside 0.5 gives 0.25; the two flags below can
        // only be switched off by a lower group, not back on.
        s.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
        s.interactable = s.interactable && g->interactable;
        s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
    }
    return s;
}

GroupState groupStateOf(const GameObject& object) {
    // From the canvas (or the root) down to the object.
    const Transform* parent = object.transform().parent();
    // An object with a Canvas starts from a fresh state even when nested, so groups above an inner
    // canvas do not reach its elements.
    const GroupState above =
        parent && !object.getComponent<Canvas>() ? groupStateOf(parent->gameObject()) : GroupState{};
    return applyGroups(above, object);
}

TS_COMPONENT(Canvas)
TS_COMPONENT(CanvasGroup)

}  // namespace ts
