#pragma once
// Draws one primitive shape with a material. Several of them under child objects make a model (a
// tree is a trunk and a crown). The colour multiplies the material's colour, so a level author may
// write just "color": "#e04040" on the renderer; components swap `material` at run time (a lamp's
// lit and unlit looks). An alpha below 1 blends the object with what lies behind it.
#include <string>

#include "engine/core/codecs.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace ts {

class MeshRenderer : public Component {
public:
    MeshKind mesh = MeshKind::Box;
    bool smooth = false;  // flat facets are the game's look; smooth for round things that should shine
    int segments = 0;     // 0: the shape's default
    Asset<Material> material;
    Color color{1.0f};
    Color emission{0.0f, 0.0f, 0.0f, 1.0f};  // rgb added to the material's emission
    Asset<Texture> texture;                  // replaces the material's texture when given
    bool castShadows = true;
    bool receiveShadows = true;

    static void describe(TypeBuilder<MeshRenderer>& t);

    void OnEnable() override;
    void OnDisable() override;

    // Swaps the material for the one at a data path (animation events and button bindings); an
    // unknown path is logged and the look stays.
    void SetMaterial(std::string path);
    // Sets the colour from "#rrggbb[aa]"; a bad colour is logged and the look stays.
    void SetColor(std::string hex);

    // What is drawn: material and renderer settings together.
    Color finalColor() const;
    glm::vec3 finalEmission() const;
    bool transparent() const;
    bool unlit() const { return material && material->unlit; }
    float specular() const { return material ? material->specular : 0.15f; }
    // The texture to draw with (renderer's, else the material's), or null.
    const Texture* finalTexture();
    // The mesh of the shape, from the run's mesh library.
    const Mesh& meshData();

private:
    const Mesh* mesh_ = nullptr;
    MeshKind meshKind_ = MeshKind::Box;
    bool meshSmooth_ = false;
    int meshSegments_ = -1;
    const Material* textureOf_ = nullptr;  // the material whose texture was looked up last
    const Texture* materialTexture_ = nullptr;
};

}  // namespace ts
