/*
 * Turns a renderer's fields and its optional material into the values to draw with, and keeps the
 * component listed in the run's RenderScene between OnEnable and OnDisable. Colour, emission and
 * transparency are worked out afresh on each call, so a swapped material shows at once. The mesh
 * and the material's texture are cached as raw pointers, each beside the inputs of its last
 * lookup, which tell when to look again.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/game.h"
#include "engine/core/object.h"
#include "engine/render/render_scene.h"

namespace ts {

void MeshRenderer::describe(TypeBuilder<MeshRenderer>& t) {
    t.field("mesh", &MeshRenderer::mesh,
            "the primitive shape drawn (box, sphere, cylinder, ...; sizes as in docs/rendering.md)")
        .field("smooth", &MeshRenderer::smooth,
               "smooth shading for round things that should shine; flat facets otherwise")
        .field("segments", &MeshRenderer::segments, "facets around a round shape; 0 the shape's default")
        .field("material", &MeshRenderer::material, "a material file (colour, texture, shine, unlit)")
        .field("color", &MeshRenderer::color, "colour, times the material's")
        .field("emission", &MeshRenderer::emission, "colour added as the surface's own glow")
        .field("texture", &MeshRenderer::texture, "a picture that replaces the material's texture")
        .field("castShadows", &MeshRenderer::castShadows, "the shape throws a shadow")
        .field("receiveShadows", &MeshRenderer::receiveShadows, "shadows fall on the shape");
    t.op("SetMaterial", &MeshRenderer::SetMaterial).op("SetColor", &MeshRenderer::SetColor);
}

void MeshRenderer::OnEnable() { RenderScene::of(game()).add(this); }
void MeshRenderer::OnDisable() { RenderScene::of(game()).remove(this); }

void MeshRenderer::SetMaterial(std::string path) {
    std::string error;
    const Material* m = game().assets().load<Material>(path, error);
    if (!m) {
        game().log().error(gameObject().path() + ": MeshRenderer.SetMaterial: " + error);
        return;
    }
    material = m;
}

void MeshRenderer::SetColor(std::string hex) {
    try {
        // A bad string throws before the assignment, so the old colour stands.
        color = codec::readVec4(nlohmann::json(hex));
    } catch (const FieldError& e) {
        game().log().error(gameObject().path() + ": MeshRenderer.SetColor: " + e.what());
    }
}

// Alpha multiplies too: 0.5 on the material and 0.5 here give 0.25.
Color MeshRenderer::finalColor() const { return material ? material->color * color : color; }

glm::vec3 MeshRenderer::finalEmission() const {
    const glm::vec3 own(emission);
    return material ? glm::vec3(material->emission) + own : own;
}

// An alpha of 0.999 or more counts as opaque unless the material itself is marked transparent.
bool MeshRenderer::transparent() const { return (material && material->transparent) || finalColor().a < 0.999f; }

const Texture* MeshRenderer::finalTexture() {
    if (texture) return texture.get();
    if (!material || material->texture.empty()) return nullptr;
    // The key is set before the load, so a failure is cached as null and not tried again until the
    // material changes.
    if (textureOf_ != material.get()) {
        // Looked up once per material; a missing picture is logged once and the surface stays plain.
        textureOf_ = material.get();
        std::string error;
        materialTexture_ = game().assets().load<Texture>(material->texture, error);
        if (!materialTexture_)
            game().log().error(material->path + ": texture \"" + material->texture + "\": " + error);
    }
    return materialTexture_;
}

const Mesh& MeshRenderer::meshData() {
    // The public fields can change between calls, so they are compared each time. The pointer
    // outlives later additions to the library, whose map owns its meshes through unique_ptr.
    if (!mesh_ || meshKind_ != mesh || meshSmooth_ != smooth || meshSegments_ != segments) {
        mesh_ = &RenderScene::of(game()).meshes().get(mesh, smooth, segments);
        meshKind_ = mesh;
        meshSmooth_ = smooth;
        meshSegments_ = segments;
    }
    return *mesh_;
}

TS_COMPONENT(MeshRenderer)

}  // namespace ts
