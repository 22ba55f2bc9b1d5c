#pragma once
// A button: a click (primary button down and up on it) calls its bindings in order, each an
// operation of a component by name. Its look (normal, highlighted, pressed, disabled) tints its
// target graphic. Level data:
//     {"type": "Button", "onClick": [{"target": "gm", "call": "GameManagerWorld.SetLanguage", "arg": 1}]}
#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "engine/ui/operation_call.h"

namespace ts {

class Graphic;

// One entry of a button's click list.
struct UiBinding {
    Ref<GameObject> target;  // none: the binding does nothing
    OperationCall call;
};

template <>
struct FieldCodec<UiBinding> {
    static constexpr bool isList = false;
    static const char* typeName() { return "click binding"; }
    static void read(UiBinding& v, const nlohmann::json& j, ReadContext& ctx);
    static nlohmann::json write(const UiBinding& v);
    static void remap(UiBinding& v, const RefRemap& m);
    static int count(const UiBinding&) { return -1; }
};

enum class ButtonLook { Normal, Highlighted, Pressed, Disabled };
TS_ENUM_NAMES(ButtonLook, "Normal", "Highlighted", "Pressed", "Disabled")

class Button final : public Component {
public:
    bool clickable = true;  // a button that is not clickable shows its disabled look and ignores clicks
    std::vector<UiBinding> onClick;
    Ref<Graphic> target;    // the graphic that shows the look; none: the first graphic on the button
    Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float fadeDuration = 0.1f;  // seconds for the tint to reach a new look

    // Run-time state, kept by the UI system.
    bool hovered = false;  // the pointer is over the button
    bool pressed = false;  // the primary button went down on it and is still held

    static void describe(TypeBuilder<Button>& t);

    // Clickable, enabled and not locked by a canvas group.
    bool interactable() const;
    ButtonLook look() const;
    Graphic* targetGraphic() const;
    // What a click does: the bindings in order, when the button is interactable.
    void Click();
    // Moves the target's tint toward the current look; `instant` jumps there.
    void updateLook(float dt, bool instant);

    void OnEnable() override;
    void OnDisable() override;

private:
    Color lookColor() const;

    // The running fade of the tint from one look to the next.
    Color fadeFrom_{1.0f};
    Color fadeTo_{1.0f};
    float fadeElapsed_ = 0.0f;
};

}  // namespace ts
