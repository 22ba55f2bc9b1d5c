#include "engine/render/light.h"

#include "engine/core/game.h"
#include "engine/render/render_scene.h"

namespace ts {

void Light::describe(TypeBuilder<Light>& t) {
    t.field("kind", &Light::kind)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range)
        .field("shadows", &Light::shadows);
}

void Light::OnEnable() { RenderScene::of(game()).add(this); }
void Light::OnDisable() { RenderScene::of(game()).remove(this); }

TS_COMPONENT(Light)

void RenderSettings::describe(TypeBuilder<RenderSettings>& t) {
    t.field("ambientSky", &RenderSettings::ambientSky)
        .field("ambientGround", &RenderSettings::ambientGround)
        .field("ambientIntensity", &RenderSettings::ambientIntensity)
        .field("shadowStrength", &RenderSettings::shadowStrength)
        .field("shadowDistance", &RenderSettings::shadowDistance);
}

void RenderSettings::OnEnable() { RenderScene::of(game()).add(this); }
void RenderSettings::OnDisable() { RenderScene::of(game()).remove(this); }

TS_COMPONENT(RenderSettings)

}  // namespace ts
