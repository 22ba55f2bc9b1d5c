/*
 * Describes the editable fields of Light and RenderSettings and ties both components to the game's
 * RenderScene. Enabling a component adds it to the scene and disabling it takes it out again, so
 * the scene's registration follows the enabled state. No lighting is computed here; the field
 * texts give the meaning and the neutral value of many settings.
 */
#include "engine/render/light.h"

#include "engine/core/game.h"
#include "engine/render/render_scene.h"

namespace ts {

// Each entry pairs a name with a member pointer and a help text, so renaming the C++ member leaves
// the described name as it was.
void Light::describe(TypeBuilder<Light>& t) {
    t.field("kind", &Light::kind, "a directional light (the sun) or a point light")
        .field("color", &Light::color, "colour of the light")
        .field("intensity", &Light::intensity, "brightness factor")
        .field("range", &Light::range, "distance a point light reaches")
        .field("shadows", &Light::shadows, "the sun casts shadows");
}

// The scene is handed the bare `this`, so each add needs its matching remove in OnDisable before
// the component is destroyed.
void Light::OnEnable() { RenderScene::of(game()).add(this); }
void Light::OnDisable() { RenderScene::of(game()).remove(this); }

TS_COMPONENT(Light)

void RenderSettings::describe(TypeBuilder<RenderSettings>& t) {
    // The example in the fogDensity text fits exponential fading: exp(-0.05 * 14) is about 0.50.
    t.field("ambientSky", &RenderSettings::ambientSky, "ambient light from above")
        .field("ambientGround", &RenderSettings::ambientGround, "ambient light from below")
        .field("ambientIntensity", &RenderSettings::ambientIntensity, "strength of the ambient light")
        .field("rimLight", &RenderSettings::rimLight,
               "strength of the sky's light along the silhouettes of objects (0.35: a soft rim); 0 for none")
        .field("fillLight", &RenderSettings::fillLight,
               "strength of a soft sky-tinted light from the side away from the sun, so shadow sides keep "
               "their shape; 0 for none")
        .field("occlusion", &RenderSettings::occlusion,
               "how much the ambient light darkens low on an object towards its base (0.35: subtle); 0 for none")
        .field("groundHeight", &RenderSettings::groundHeight,
               "the height of the ground: an object reaching below it is darkened from there up, not from "
               "its buried bottom (0: the top of the island)")
        .field("shadowStrength", &RenderSettings::shadowStrength,
               "0: no shadows seen, 1: only the ambient light reaches into a shadow")
        .field("shadowDistance", &RenderSettings::shadowDistance, "shadows are drawn this far from the camera")
        .field("fogColor", &RenderSettings::fogColor, "the colour far things fade into; with fog it is also the background")
        .field("fogDensity", &RenderSettings::fogDensity,
               "how thick the fog is, per world unit (0.05: half faded at 14 units); 0 for none")
        .field("caustics", &RenderSettings::caustics,
               "strength of the wavering light patterns of the sun on surfaces that face up (under water); 0 for none");
}

// Follows the same pairing as Light: what is added here is removed in OnDisable.
void RenderSettings::OnEnable() { RenderScene::of(game()).add(this); }
void RenderSettings::OnDisable() { RenderScene::of(game()).remove(this); }

TS_COMPONENT(RenderSettings)

}  // namespace ts
