#pragma once
// A light. The brightest enabled directional light is the sun: it casts the soft shadows. A
// directional light shines along its object's forward (+Z); a point light shines all around up to
// its range, fading smoothly to nothing at the edge.
#include "engine/core/codecs.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace ts {

enum class LightType { Directional, Point };
TS_ENUM_NAMES(LightType, "Directional", "Point")

class Light : public Component {
public:
    LightType kind = LightType::Directional;  // "kind" in level data: "type" names the component
    Color color{1.0f, 0.96f, 0.9f, 1.0f};
    float intensity = 1.0f;
    float range = 10.0f;  // point lights only
    bool shadows = true;  // the sun only

    static void describe(TypeBuilder<Light>& t);
    void OnEnable() override;
    void OnDisable() override;
};

// The light of the whole scene besides its lamps: a sky and a ground colour for the ambient light
// (surfaces facing up take the sky's, facing down the ground's), a rim of sky light along the
// silhouettes and a soft fill from the side away from the sun, an occlusion that darkens the ambient
// light low on each object towards its base (where it meets the ground), how dark and how far
// shadows are, and, for scenes under water or in mist, a fog that fades what is far into its colour (and takes
// over the camera's background) and wavering caustics of the sun on what faces up.
class RenderSettings : public Component {
public:
    Color ambientSky{0.72f, 0.80f, 0.92f, 1.0f};
    Color ambientGround{0.52f, 0.48f, 0.44f, 1.0f};
    float ambientIntensity = 0.6f;
    float rimLight = 0.35f;    // sky light along silhouettes; 0: none
    float fillLight = 0.3f;    // sky-tinted light from the side away from the sun; 0: none
    float occlusion = 0.35f;   // 0: none, 1: no ambient light at an object's very base
    float groundHeight = 0.0f; // an object reaching below it has its base here (the island's top)
    float shadowStrength = 0.8f;   // 0: no shadows seen, 1: only the ambient light in the shadow
    float shadowDistance = 60.0f;  // shadows are drawn this far from the camera
    Color fogColor{0.5f, 0.6f, 0.7f, 1.0f};
    float fogDensity = 0.0f;  // per world unit; 0: no fog
    float caustics = 0.0f;    // strength of the sun's caustics; 0: none

    static void describe(TypeBuilder<RenderSettings>& t);
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace ts
