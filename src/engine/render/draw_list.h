#pragma once
// One frame of the world as the GPU will draw it, built on the CPU without any GL: per camera the
// visible meshes (frustum-culled) grouped into instanced batches of equal mesh and texture, the
// transparent ones back to front, the camera-facing quads of particles, sprites and lines; the
// lights; and the shadow casters seen by the sun. Keeping this headless keeps it testable and lets
// the benchmark time the submission of a frame without a display.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/camera.h"
#include "engine/render/mesh.h"

namespace ts {

class MeshRenderer;
class RenderScene;
struct Texture;

struct InstanceData {
    glm::mat4 model{1.0f};
    glm::vec4 color{1.0f};
    glm::vec4 emission{0.0f};  // rgb
    glm::vec4 params{0.0f};    // specular, unlit (0/1), receives shadows (0/1), highlight (0..1)
};

// Instances [first, first + count) of one mesh with one texture (null: plain white).
struct DrawBatch {
    const Mesh* mesh = nullptr;
    const Texture* texture = nullptr;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

// A vertex of the camera-facing quads and ribbons (sprites, particles, lines).
struct EffectVertex {
    glm::vec3 position{0.0f};
    glm::vec2 uv{0.0f};
    glm::vec4 color{1.0f};
    float softDisc = 0.0f;  // 1: a particle, drawn as a soft round dot
};

struct EffectBatch {
    const Texture* texture = nullptr;
    std::uint32_t first = 0;  // vertices, six per quad
    std::uint32_t count = 0;
};

struct CameraDrawList {
    const Camera* camera = nullptr;
    glm::mat4 view{1.0f}, projection{1.0f}, viewProjection{1.0f};
    glm::vec3 eye{0.0f};
    std::vector<InstanceData> instances;  // the opaque batches' instances, then the transparent ones'
    std::vector<DrawBatch> opaque;
    std::vector<DrawBatch> transparent;   // back to front, one instance each
    std::vector<EffectVertex> effects;
    std::vector<EffectBatch> effectBatches;  // back to front
    int culled = 0;                          // meshes outside the view
};

struct PointLightData {
    glm::vec3 position{0.0f};
    float range = 10.0f;
    glm::vec3 color{1.0f};  // times intensity, linear
};

struct SceneLighting {
    bool hasSun = false;
    glm::vec3 sunDirection{0.0f, -1.0f, 0.0f};  // where the light travels
    glm::vec3 sunColor{1.0f};                   // times intensity, linear
    bool sunShadows = true;
    std::vector<std::pair<glm::vec3, glm::vec3>> extraDirectional;  // direction, colour (unshadowed)
    std::vector<PointLightData> points;
    glm::vec3 ambientSky{0.5f}, ambientGround{0.3f};  // linear
    float rimLight = 0.0f, fillLight = 0.0f, occlusion = 0.0f;  // 0..1 (the rim and fill up to 2)
    glm::vec3 fillDirection{0.0f, -1.0f, 0.0f};                // where the fill light travels
    float groundHeight = 0.0f;
    float shadowStrength = 0.8f;
    float shadowDistance = 60.0f;
    glm::vec3 highlightColor{1.0f};  // the rim of the highlighted object (params.w of its instances), linear
    // Fog (none at density 0): the colour, linear and as authored (the background), per world unit.
    glm::vec3 fogColor{0.0f};
    glm::vec4 fogBackground{0.0f};
    float fogDensity = 0.0f;
    float caustics = 0.0f;  // 0: none
    float time = 0.0f;      // game seconds, for the caustics' movement
    static constexpr std::size_t kMaxPoints = 8;
    static constexpr std::size_t kMaxExtraDirectional = 3;
};

// The sun's shadow casters. Those that moved within the last frames are kept apart from those at
// rest, so that the map of the resting ones can be kept and only the moving ones drawn again.
struct ShadowDrawList {
    bool enabled = false;
    // False when the list equals the previous frame's (same light, same casters where they were):
    // the shadow map drawn then still holds.
    bool changed = true;
    // True when the casters at rest or the light's projection differ from the previous frame's:
    // the whole map must be drawn again, not only the moving casters.
    bool restChanged = true;
    glm::mat4 lightViewProjection{1.0f};
    float worldTexel = 0.01f;  // world size of one shadow map texel
    std::vector<InstanceData> instances;  // the resting casters' instances, then the moving ones'
    std::vector<DrawBatch> batches;       // casters at rest
    std::vector<DrawBatch> movingBatches; // casters that moved within the last kSettleFrames frames
    glm::ivec4 movingArea{0};             // the texels they cover: x0, y0, x1, y1 (exclusive); empty: none
};

class FrameBuilder {
public:
    // A shadow caster counts as moving for this many frames after it last moved.
    static constexpr std::uint64_t kSettleFrames = 30;

    // Builds the frame of every enabled camera (in ascending depth) on a screen of `screen` pixels,
    // with a shadow map of `shadowMapSize` texels.
    void build(RenderScene& scene, glm::vec2 screen, int shadowMapSize = 2048);

    const std::vector<CameraDrawList>& cameras() const { return cameras_; }
    std::size_t cameraCount() const { return cameraCount_; }
    const SceneLighting& lighting() const { return lighting_; }
    const ShadowDrawList& shadow() const { return shadow_; }

private:
    void buildLighting(RenderScene& scene);
    void buildCamera(RenderScene& scene, CameraDrawList& out, const Camera& camera, float aspect);
    void buildEffects(RenderScene& scene, CameraDrawList& out, const Camera& camera);
    void buildShadow(RenderScene& scene, int mapSize);
    void fillShadow(RenderScene& scene, int mapSize);

    struct Item {
        const Mesh* mesh;
        const Texture* texture;
        float depth;           // along the view; for shadow casters 1 when moving, 0 at rest
        std::uint32_t source;  // index into items' instance data
    };
    struct CasterTrack {
        glm::mat4 model{1.0f};
        std::uint64_t frame = 0;    // the last frame it was a caster
        std::uint64_t movedAt = 0;  // the last frame its place changed
    };
    // Where the shadow map stands: it is moved only when the casters leave it or fill it poorly.
    struct ShadowFit {
        bool valid = false;
        glm::vec3 direction{0.0f};
        int mapSize = 0;
        float reach = 0.0f;
        glm::vec3 centre{0.0f};
        float radius = 0.0f;
    };
    std::vector<CameraDrawList> cameras_;
    std::size_t cameraCount_ = 0;
    SceneLighting lighting_;
    ShadowDrawList shadow_, previousShadow_;
    std::vector<Item> items_, transparentItems_;
    std::vector<InstanceData> scratch_;
    glm::vec3 shadowFocus_{0.0f};
    std::unordered_map<const MeshRenderer*, CasterTrack> casters_;
    std::vector<Bounds> movingBounds_;
    std::uint64_t shadowFrame_ = 0;
    ShadowFit fit_;
};

// The six planes of a view-projection's frustum (normal xyz pointing inwards, distance w).
struct Frustum {
    glm::vec4 planes[6];
    explicit Frustum(const glm::mat4& viewProjection);
    bool intersects(const Bounds& box) const;
};

glm::vec3 srgbToLinear(glm::vec3 c);

}  // namespace ts
