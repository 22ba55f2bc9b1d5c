#pragma once
// What there is to draw in one game run: the enabled renderers, lights and particle systems, the
// shared primitive meshes, and the particle simulation (headless too, so that effects are testable
// without a window). The OpenGL renderer only reads from here.
#include <algorithm>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/handle.h"
#include "engine/core/system.h"
#include "engine/render/mesh.h"

namespace ts {

class Game;
class MeshRenderer;
class Light;
class ParticleSystem;
class SpriteRenderer;
class LineRenderer;
class RenderSettings;

// The render data of one run. Lists hold what is enabled and active, in the order it was enabled.
class RenderScene : public EngineSystem {
public:
    explicit RenderScene(Game& game) : game_(game) {}

    Game& game() const { return game_; }
    MeshLibrary& meshes() { return meshes_; }

    const std::vector<MeshRenderer*>& meshRenderers() const { return meshRenderers_; }
    const std::vector<Light*>& lights() const { return lights_; }
    const std::vector<ParticleSystem*>& particleSystems() const { return particles_; }
    const std::vector<SpriteRenderer*>& spriteRenderers() const { return sprites_; }
    const std::vector<LineRenderer*>& lineRenderers() const { return lines_; }
    // The scene's light settings: the first enabled RenderSettings, or null for the defaults.
    const RenderSettings* settings() const { return settings_.empty() ? nullptr : settings_.front(); }

    // Called by the components as they are enabled and disabled.
    void add(MeshRenderer* r) { meshRenderers_.push_back(r); }
    void remove(MeshRenderer* r) { erase(meshRenderers_, r); }
    void add(Light* l) { lights_.push_back(l); }
    void remove(Light* l) { erase(lights_, l); }
    void add(ParticleSystem* p) { particles_.push_back(p); }
    void remove(ParticleSystem* p) { erase(particles_, p); }
    void add(SpriteRenderer* s) { sprites_.push_back(s); }
    void remove(SpriteRenderer* s) { erase(sprites_, s); }
    void add(LineRenderer* l) { lines_.push_back(l); }
    void remove(LineRenderer* l) { erase(lines_, l); }
    void add(RenderSettings* s) { settings_.push_back(s); }
    void remove(RenderSettings* s) { erase(settings_, s); }

    // A soft rim of light around one object and everything under it, drawn in the frame that set it
    // (the game sets it anew every frame it wants one; each frame starts without).
    struct Highlight {
        Ref<GameObject> root;
        glm::vec3 color{1.0f};  // linear
        float strength = 0.0f;  // 0 none, 1 full
    };
    void setHighlight(GameObject& root, glm::vec3 color, float strength);
    const Highlight& highlight() const { return highlight_; }
    // The highlight's strength for a renderer's object: the highlight's when the object is its root
    // or lies under it, else 0.
    float highlightOf(const GameObject& object) const;

    void beginFrame() override { highlight_ = Highlight{}; }
    // Particles move after every Update (and after tweens and animators have placed their emitters).
    void afterUpdate(float dt) override;

    // The scene of a component's game (every game run has one).
    static RenderScene& of(Game& game);

private:
    template <class T>
    static void erase(std::vector<T*>& list, T* item) {
        auto it = std::find(list.begin(), list.end(), item);
        if (it != list.end()) list.erase(it);
    }

    Game& game_;
    MeshLibrary meshes_;
    std::vector<MeshRenderer*> meshRenderers_;
    std::vector<Light*> lights_;
    std::vector<ParticleSystem*> particles_;
    std::vector<SpriteRenderer*> sprites_;
    std::vector<LineRenderer*> lines_;
    std::vector<RenderSettings*> settings_;
    Highlight highlight_;
};

}  // namespace ts
