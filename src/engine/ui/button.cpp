/*
 * Loads and saves the click bindings of a button, runs them on a click, and tints a graphic to
 * show the button's state. The flags hovered, pressed and clickable, together with the enabled
 * state and the canvas group, decide one look; the look picks a colour, and updateLook fades the
 * target's tint to it. OnEnable clears the pointer flags, snaps the tint and adds the button to
 * the UI system; OnDisable undoes this.
 */
#include "engine/ui/button.h"

#include <algorithm>

#include "engine/core/game.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"

namespace ts {

using json = nlohmann::json;

// Fills a local binding and moves it into v as the last step, so a FieldError thrown on the way
// leaves v as it was.
void FieldCodec<UiBinding>::read(UiBinding& v, const json& j, ReadContext& ctx) {
    if (!j.is_object())
        throw FieldError("a click binding is {\"target\": id, \"call\": \"Type.Operation\", \"arg\": value}, got " +
                         codec::describeJson(j));
    // A misspelt optional key such as "args" would otherwise load as a binding without its
    // argument.
    for (const auto& [key, value] : j.items())
        if (key != "target" && key != "call" && key != "arg") throw FieldError("unknown key \"" + key + "\" in a click binding");
    if (!j.contains("target")) throw FieldError("a click binding needs a \"target\" (null for none)");
    if (!j.contains("call")) throw FieldError("a click binding needs a \"call\" (\"Type.Operation\")");
    UiBinding out;
    GameObject* target = ctx.resolveObject(j.at("target"));
    out.target = target ? target->ref() : Ref<GameObject>();
    // A missing "arg" is passed as JSON null. The lambda turns an object id in the argument into a
    // reference, by the same lookup as the target.
    out.call = OperationCall::parse(j.at("call"), j.contains("arg") ? j.at("arg") : json(), [&](const json& a) -> OpArg {
        GameObject* o = ctx.resolveObject(a);
        return o ? o->ref() : Ref<GameObject>();
    });
    // The target's components are all in place when fields are read, so a missing one is a typo.
    if (target && out.call.type && !target->getComponent(*out.call.type))
        throw FieldError("object \"" + target->path() + "\" has no " + out.call.type->name + " to call " +
                         out.call.name + " on");
    v = std::move(out);
}

// Leaves "arg" out when there is none, which read accepts. An object argument is written from its
// live reference rather than from argJson, so it follows a remap.
json FieldCodec<UiBinding>::write(const UiBinding& v) {
    json j = {{"target", FieldCodec<Ref<GameObject>>::write(v.target)}, {"call", v.call.name}};
    if (v.call.argKind() == ArgKind::Object) {
        const auto* r = std::get_if<Ref<GameObject>>(&v.call.arg);
        j["arg"] = r ? FieldCodec<Ref<GameObject>>::write(*r) : json();
    } else if (!v.call.argJson.is_null()) {
        j["arg"] = v.call.argJson;
    }
    return j;
}

// The binding can hold two references, its target and an object argument; both have to be
// remapped.
void FieldCodec<UiBinding>::remap(UiBinding& v, const RefRemap& m) {
    FieldCodec<Ref<GameObject>>::remap(v.target, m);
    if (auto* r = std::get_if<Ref<GameObject>>(&v.call.arg)) FieldCodec<Ref<GameObject>>::remap(*r, m);
}

void Button::describe(TypeBuilder<Button>& t) {
    t.field("clickable", &Button::clickable, "false: the button shows its disabled look and ignores clicks")
        .field("onClick", &Button::onClick,
               "operations a click calls: [{\"target\": id, \"call\": \"Type.Operation\", \"arg\": value}]")
        .field("target", &Button::target, "the graphic that shows the look; none: the first graphic on the button")
        .field("normalColor", &Button::normalColor, "tint at rest")
        .field("highlightedColor", &Button::highlightedColor, "tint while the pointer is over it")
        .field("pressedColor", &Button::pressedColor, "tint while it is held down")
        .field("disabledColor", &Button::disabledColor, "tint while it is not clickable")
        .field("fadeDuration", &Button::fadeDuration, "seconds for the tint to reach a new look")
        .state("hovered", &Button::hovered, "the pointer is over the button")
        .state("pressed", &Button::pressed, "the primary button went down on it and is still held");
    t.op("Click", &Button::Click);
}

bool Button::interactable() const {
    return clickable && isActiveAndEnabled() && groupStateOf(gameObject()).interactable;
}

// The order matters: disabled wins over the pointer flags. A button held down while the pointer is
// elsewhere looks Normal, and Pressed again once the pointer returns.
ButtonLook Button::look() const {
    if (!interactable()) return ButtonLook::Disabled;
    if (pressed && hovered) return ButtonLook::Pressed;
    if (hovered) return ButtonLook::Highlighted;
    return ButtonLook::Normal;
}

Color Button::lookColor() const {
    switch (look()) {
    case ButtonLook::Normal: return normalColor;
    case ButtonLook::Highlighted: return highlightedColor;
    case ButtonLook::Pressed: return pressedColor;
    case ButtonLook::Disabled: return disabledColor;
    }
    return normalColor;
}

Graphic* Button::targetGraphic() const {
    if (Graphic* g = target.get()) return g;
    return gameObject().getComponent<Graphic>();
}

void Button::updateLook(float dt, bool instant) {
    Graphic* g = targetGraphic();
    if (!g) return;
    const Color want = lookColor();
    // Taking this branch for a zero duration also keeps the division below from dividing by zero.
    if (instant || fadeDuration <= 0.0f) {
        g->tint = fadeFrom_ = fadeTo_ = want;
        fadeElapsed_ = fadeDuration;
        return;
    }
    // A new look starts a fade from wherever the tint is now; the fade takes fadeDuration.
    if (want != fadeTo_) {
        fadeFrom_ = g->tint;
        fadeTo_ = want;
        fadeElapsed_ = 0.0f;
    }
    // The clamp stops a long frame from overshooting the colour. With a duration of 0.1 and 0.025
    // elapsed, a channel going from 1.0 to 0.78 stands at 1.0 - 0.22 * 0.25 = 0.945.
    fadeElapsed_ = std::min(fadeDuration, fadeElapsed_ + dt);
    g->tint = fadeFrom_ + (fadeTo_ - fadeFrom_) * (fadeElapsed_ / fadeDuration);
}

void Button::Click() {
    if (!interactable()) return;
    // A binding may change this list or even destroy the button (an immediate scene load): call the
    // list as it was, and touch nothing of the button once the calls have begun.
    const std::vector<UiBinding> bindings = onClick;
    Log& log = game().log();
    const std::string where = gameObject().path();
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        const UiBinding& b = bindings[i];
        // Looked up at its turn, since an earlier binding may have destroyed this target.
        GameObject* o = b.target.get();
        if (!o) continue;  // left empty in the data, or gone: that step does nothing
        std::string why;
        // A failed call is logged with its zero-based position, and the bindings after it still
        // run.
        if (!b.call.invoke(*o, why))
            log.warning("button \"" + where + "\": click binding " + std::to_string(i) + " (" + b.call.name + "): " + why);
    }
}

void Button::OnEnable() {
    hovered = false;
    pressed = false;
    updateLook(0.0f, true);
    if (auto* ui = game().system<UiSystem>()) ui->add(*this);
}

// The fade fields keep their old values here; the instant updateLook in OnEnable overwrites them
// when there is a graphic.
void Button::OnDisable() {
    hovered = false;
    pressed = false;
    if (auto* ui = game().system<UiSystem>()) ui->remove(*this);
    // A disabled button no longer colours its target.
    if (Graphic* g = targetGraphic()) g->tint = Color(1.0f);
}

TS_COMPONENT(Button)

}  // namespace ts
