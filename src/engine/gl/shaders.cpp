/*
 * Keeps the GLSL of each pass as constant strings, paired by their in and out names, to be
 * compiled elsewhere. Meshes go through the shadow map, the depth pre-pass and the lit pass; these
 * share the position at location 0 and the model matrix columns at locations 3 to 6, so a change
 * to that layout must be made in each of them. The lit shader decodes colours with a power of 2.2,
 * adds light in linear space and encodes the result again. The gradient, effect and interface
 * shaders write their colours as given.
 */
#include "engine/gl/shaders.h"

namespace ts::shaders {

// Meshes, instanced: the model matrix, colour, emission and flags come per instance.
const char* const kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iEmission;
layout(location = 9) in vec4 iParams;
uniform mat4 uViewProjection;
uniform vec3 uMeshMin;  // the bounds of the batch's mesh, for the occlusion near an object's base
uniform vec3 uMeshMax;
uniform float uGroundHeight;  // what reaches below the ground is darkened from the ground up
invariant gl_Position;  // the depth pre-pass computes the same depths (kDepthVertex)
out vec3 vWorld;
out vec2 vBase;  // height above the object's base, the object's height above its base
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vEmission;
out vec4 vParams;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    mat3 m = mat3(model);
    // The inverse transpose of rotation x scale is rotation x (1 / scale): divide by the squared
    // column lengths instead of inverting a matrix per vertex.
    vec3 s2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
    vNormal = m * (aNormal / max(s2, vec3(1e-10)));
    vWorld = world.xyz;
    // The lowest and highest world heights of the instance's box, however it is turned.
    vec3 up = vec3(model[0].y, model[1].y, model[2].y);
    float low = max(model[3].y + dot(min(up * uMeshMin, up * uMeshMax), vec3(1.0)), uGroundHeight);
    float high = model[3].y + dot(max(up * uMeshMin, up * uMeshMax), vec3(1.0));
    vBase = vec2(world.y - low, high - low);
    vUv = aUv;
    vColor = iColor;
    vEmission = iEmission.rgb;
    vParams = iParams;
    gl_Position = uViewProjection * world;
}
)";

// The renderer compiles a variant of this per shadow filter and per kind of scene: it defines
// SHADOW_TAPS (1 to 12) and EXTRA_LIGHTS (0: only the sun and the sky; 1: also the extra directional
// and point lights). Constant counts let the compiler drop or unroll the loops, which a software
// renderer would otherwise run, masked, for every pixel even when there is no light to add.
const char* const kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vEmission;
in vec4 vParams;  // specular, unlit, receives shadows, highlight
in vec2 vBase;
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform int uShadowOn;
uniform mat4 uLightViewProjection;
uniform float uShadowTexel;      // world size of a shadow map texel
uniform vec2 uShadowMapTexel;    // 1 / map size
uniform float uShadowStrength;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform int uDirCount;
uniform vec3 uDirDirection[3];
uniform vec3 uDirColor[3];
uniform int uPointCount;
uniform vec4 uPointPosition[8];  // xyz, range
uniform vec3 uPointColor[8];
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform float uRimLight;
uniform float uFillLight;
uniform vec3 uFillDirection;
uniform float uOcclusion;
uniform vec3 uEye;
uniform vec3 uHighlight;  // the rim colour of the highlighted object, linear
uniform vec3 uFogColor;   // linear
uniform float uFogDensity;
uniform float uCaustics;
uniform float uTime;
out vec4 oColor;

// A disc of twelve taps ordered so that the first four, and the first eight, spread evenly around
// the centre: the lower quality settings take a prefix of it.
const vec2 kDisc[12] = vec2[](
    vec2(0.507, 0.064), vec2(-0.203, 0.621), vec2(-0.840, -0.074), vec2(0.185, -0.893),
    vec2(0.519, 0.767), vec2(-0.696, 0.457), vec2(-0.326, -0.406), vec2(0.473, -0.480),
    vec2(0.962, -0.195), vec2(0.896, 0.412), vec2(-0.322, -0.933), vec2(-0.792, -0.598));

float sunShadow(vec3 n, float ndl) {
    // Pushing the lookup along the normal, more where the light grazes, keeps surfaces from
    // shadowing themselves; taps on a disc (each filtered between four texels) soften the edge.
    vec3 p = vWorld + n * uShadowTexel * (1.5 + 2.0 * (1.0 - ndl));
    vec4 s = uLightViewProjection * vec4(p, 1.0);
    vec3 c = s.xyz / s.w * 0.5 + 0.5;
    if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
    float sum = 0.0;
    for (int i = 0; i < SHADOW_TAPS; ++i)
        sum += texture(uShadowMap, vec3(c.xy + kDisc[i] * uShadowMapTexel * 1.8, c.z - 0.0005));
    return sum / float(SHADOW_TAPS);
}

void main() {
    vec4 base = vColor * texture(uTexture, vec2(vUv.x, 1.0 - vUv.y));
    if (vParams.y > 0.5) {
        oColor = vec4(min(base.rgb + vEmission + pow(uHighlight, vec3(1.0 / 2.2)) * vParams.w * 0.3, vec3(1.0)), base.a);
        return;
    }
    vec3 albedo = pow(base.rgb, vec3(2.2));
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 v = normalize(uEye - vWorld);

    // Sky light from above, bounce light from below, less of it low on an object, where the ground
    // next to it hides part of the sky (over the lower half, no higher than 1.2 units).
    float reach = min(vBase.y * 0.5, 1.2);
    float open = reach > 0.01 ? mix(1.0 - uOcclusion, 1.0, smoothstep(0.0, reach, vBase.x)) : 1.0;
    vec3 light = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    // A soft fill from the side away from the sun, so that shadow sides keep their shape, and the
    // sky's light along the silhouettes, so that forms stand off what is behind them.
    light += uAmbientSky * (uFillLight * max(dot(n, -uFillDirection), 0.0));
    float edge = 1.0 - max(dot(n, v), 0.0);
    light += uAmbientSky * (uRimLight * edge * edge * edge);
    light *= open;
    vec3 specular = vec3(0.0);

    vec3 l = -uSunDirection;
    float ndl = max(dot(n, l), 0.0);
    float shadow = 1.0;
    if (uShadowOn == 1 && vParams.z > 0.5 && ndl > 0.0) shadow = sunShadow(n, ndl);
    float sun = ndl * mix(1.0, shadow, uShadowStrength);
    light += uSunColor * sun;
    if (uCaustics > 0.0) {
        // Under water: bright threads of sunlight that waver over what faces up.
        vec2 q = vWorld.xz * 1.7;
        float c = sin(q.x + uTime * 1.3 + sin(q.y * 0.8 + uTime)) * sin(q.y * 1.1 - uTime * 0.9 + sin(q.x * 0.7));
        c = pow(1.0 - abs(c), 6.0);
        light += uSunColor * (uCaustics * c * max(n.y, 0.0) * mix(1.0, shadow, uShadowStrength));
    }
    vec3 h = normalize(l + v);
    specular += uSunColor * pow(max(dot(n, h), 0.0), 40.0) * vParams.x * sun;

#if EXTRA_LIGHTS
    for (int i = 0; i < uDirCount; ++i)
        light += uDirColor[i] * max(dot(n, -uDirDirection[i]), 0.0);
    for (int i = 0; i < uPointCount; ++i) {
        vec3 d = uPointPosition[i].xyz - vWorld;
        float dist = length(d);
        float range = uPointPosition[i].w;
        float fall = clamp(1.0 - dist / range, 0.0, 1.0);
        fall *= fall;
        light += uPointColor[i] * max(dot(n, d / max(dist, 1e-4)), 0.0) * fall;
    }
#endif

    vec3 color = albedo * light + specular + pow(vEmission, vec3(2.2));
    // The object the pointer would pick up or resize: a soft rim of light along its silhouette and
    // a slight lift of the faces turned to the eye.
    float rim = 1.0 - max(dot(n, v), 0.0);
    color += uHighlight * vParams.w * (0.1 + 1.1 * rim * rim);
    // A gentle shoulder keeps bright sunlit colours from clipping flat.
    color = color / (1.0 + 0.18 * max(max(color.r, color.g), color.b));
    if (uFogDensity > 0.0) {
        float d = length(uEye - vWorld) * uFogDensity;
        color = mix(uFogColor, color, exp(-d * d));
    }
    oColor = vec4(pow(color, vec3(1.0 / 2.2)), base.a);
}
)";

const char* const kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
uniform mat4 uLightViewProjection;
void main() {
    gl_Position = uLightViewProjection * mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
}
)";

// The depth pre-pass of the cameras: exactly the lit vertex shader's position, so that the lit
// pass that follows shades each pixel once, for the surface that is seen.
const char* const kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
uniform mat4 uViewProjection;
invariant gl_Position;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    gl_Position = uViewProjection * world;
}
)";

// The body is empty because the rasteriser writes depth from gl_Position by itself. No colour
// output is declared, so the pass must not count on what lands in a colour attachment. Nothing is
// sampled or discarded either: a triangle fills its whole area in the depth buffer, whatever the
// alpha of its texture. With no inputs, it can be linked to a vertex shader that outputs only a
// position.
const char* const kShadowFragment = R"(#version 330 core
void main() {}
)";

// A full-screen triangle from the top colour down to the bottom one.
const char* const kGradientVertex = R"(#version 330 core
out float vHeight;
void main() {
    vec2 p = vec2((gl_VertexID & 1) * 4.0 - 1.0, (gl_VertexID & 2) * 2.0 - 1.0);
    vHeight = p.y * 0.5 + 0.5;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The single triangle has corners at heights 0, 0 and 2, so vHeight runs from 0 to 1 over the
// visible part, and the clamp holds the ends against rounding. Smoothstep flattens the blend near
// both edges: a quarter of the way up gives 3 * 0.0625 - 2 * 0.015625, about 0.16 of the top
// colour, while the middle gives exactly half. The triangle lies at depth 1, the far plane, so a
// GL_LESS test against a buffer cleared to 1 would reject it.
const char* const kGradientFragment = R"(#version 330 core
in float vHeight;
uniform vec4 uTop;
uniform vec4 uBottom;
out vec4 oColor;
void main() {
    float t = smoothstep(0.0, 1.0, clamp(vHeight, 0.0, 1.0));
    oColor = mix(uBottom, uTop, t);
}
)";

// Positions arrive in world space already, with no model matrix, so one draw call can hold many
// unrelated shapes. The choice between a soft disc and a picture travels with the vertices for the
// same reason. All corners of a triangle must carry the same aSoft, because the value is
// interpolated and the fragment shader would otherwise switch at 0.5 somewhere inside it.
// Locations 1 to 3 mean something else here than in the mesh shaders, so the two need separate
// vertex array setups.
const char* const kEffectVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aSoft;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
out float vSoft;
void main() {
    vUv = aUv;
    vColor = aColor;
    vSoft = aSoft;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* const kEffectFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in float vSoft;
uniform sampler2D uTexture;
out vec4 oColor;
void main() {
    vec4 c = vColor;
    if (vSoft > 0.5) {
        float r = length(vUv * 2.0 - 1.0);
        c.a *= 1.0 - smoothstep(0.55, 1.0, r);
    } else {
        c *= texture(uTexture, vec2(vUv.x, 1.0 - vUv.y));
    }
    if (c.a <= 0.003) discard;
    oColor = c;
}
)";

// The interface: pixels from the top left; mode 0 a picture, 1 glyph coverage from the font atlas.
const char* const kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// The font atlas has a single channel, which reads back as red alone, so glyphs take their colour
// from the vertex and only scale its alpha: 0.8 with a coverage of 0.5 gives 0.4. Plain rectangles
// need no mode of their own, as a white texture leaves vColor unchanged. Unlike the lit and effect
// shaders this one does not flip v: uv (0,0) is the first row uploaded, the top of the picture.
// The output is not premultiplied, which the blend function in UiPainter::flush() relies on.
const char* const kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uGlyphs;
out vec4 oColor;
void main() {
    if (uGlyphs == 1) oColor = vec4(vColor.rgb, vColor.a * texture(uTexture, vUv).r);
    else oColor = vColor * texture(uTexture, vUv);
}
)";

}  // namespace ts::shaders
