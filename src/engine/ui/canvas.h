#pragma once
// A screen-space canvas, the root of a user interface: its elements are laid out in canvas units
// that are scaled from a reference resolution, so one layout fits every window. A CanvasGroup
// dims, locks or lets the pointer through a whole subtree (a fading panel takes its children along).
#include <glm/glm.hpp>

#include "engine/core/registry.h"

namespace ts {

class GameObject;

enum class CanvasScaleMode { MatchWidthOrHeight, Expand, Shrink, ConstantPixelSize };
TS_ENUM_NAMES(CanvasScaleMode, "MatchWidthOrHeight", "Expand", "Shrink", "ConstantPixelSize")

class Canvas final : public Component {
public:
    glm::vec2 referenceResolution{1920.0f, 1080.0f};
    CanvasScaleMode scaleMode = CanvasScaleMode::MatchWidthOrHeight;
    // For MatchWidthOrHeight: 0 scales with the width, 1 with the height, between blends the two
    // (in log space, so that 0.5 treats a screen twice as wide like one half as high).
    float match = 0.0f;
    // Higher canvases are drawn over lower ones and take the pointer first; ties go to the canvas
    // created later.
    int sortOrder = 0;
    // The player's interface scale (stored by the options screen, 75 to 150 percent) multiplies the
    // canvas's scale: everything on it grows about its anchors, texts included.
    bool followsInterfaceScale = true;

    static void describe(TypeBuilder<Canvas>& t);

    // Screen pixels per canvas unit on a screen of this size: the layout's scale times the player's.
    float scaleFactor(glm::vec2 screen) const;
    // The scale the reference resolution alone gives, and the player's interface scale (1 at 100 %).
    float layoutScale(glm::vec2 screen) const;
    float playerScale() const;
    // The canvas size in canvas units (the root rectangle its elements are laid out in).
    glm::vec2 sizeOn(glm::vec2 screen) const { return screen / scaleFactor(screen); }

    void OnEnable() override;
    void OnDisable() override;
};

class CanvasGroup final : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;    // false: buttons below show their disabled look and take no clicks
    bool blocksRaycasts = true;  // false: the pointer passes through everything below
    bool ignoreParentGroups = false;

    static void describe(TypeBuilder<CanvasGroup>& t);
};

// The combined effect of the canvas groups from the canvas down to an object.
struct GroupState {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

// `parent` combined with the enabled canvas groups on `object` itself.
GroupState applyGroups(GroupState parent, const GameObject& object);
// The combined state for `object`, walking up to its canvas.
GroupState groupStateOf(const GameObject& object);

}  // namespace ts
