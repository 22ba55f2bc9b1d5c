#pragma once
// What there is to draw in one game run: the enabled renderers, lights and particle systems, the
// shared primitive meshes, and the particle simulation (headless too, so that effects are testable
// without a window). The OpenGL renderer only reads from here.
#include <algorithm>
#include <cstddef>
#include <unordered_map>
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

// What of one kind is enabled, in the order it was enabled. A removal leaves a hole that the next
// read closes, so that disabling a whole scene costs as much as enabling it, not once per renderer
// the length of the list.
template <class T>
class EnabledList {
public:
    void add(T* item) {
        index_[item] = items_.size();
        items_.push_back(item);
    }
    void remove(T* item) {
        auto it = index_.find(item);
        if (it == index_.end()) return;
        items_[it->second] = nullptr;
        firstHole_ = std::min(firstHole_, it->second);
        index_.erase(it);
    }
    bool contains(T* item) const { return index_.count(item) > 0; }
    const std::vector<T*>& items() const {
        if (firstHole_ < items_.size()) {
            // What stands before the first hole keeps its place.
            std::size_t kept = firstHole_;
            for (std::size_t i = firstHole_; i < items_.size(); ++i)
                if (T* item = items_[i]) {
                    items_[kept] = item;
                    index_[item] = kept++;
                }
            items_.resize(kept);
        }
        firstHole_ = kNone;
        return items_;
    }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    mutable std::vector<T*> items_;
    mutable std::unordered_map<T*, std::size_t> index_;
    mutable std::size_t firstHole_ = kNone;
};

// The render data of one run. Lists hold what is enabled and active, in the order it was enabled.
class RenderScene : public EngineSystem {
public:
    explicit RenderScene(Game& game) : game_(game) {}

    Game& game() const { return game_; }
    MeshLibrary& meshes() { return meshes_; }

    const std::vector<MeshRenderer*>& meshRenderers() const { return meshRenderers_.items(); }
    const std::vector<Light*>& lights() const { return lights_.items(); }
    const std::vector<ParticleSystem*>& particleSystems() const { return particles_.items(); }
    const std::vector<SpriteRenderer*>& spriteRenderers() const { return sprites_.items(); }
    const std::vector<LineRenderer*>& lineRenderers() const { return lines_.items(); }
    // The scene's light settings: the first enabled RenderSettings, or null for the defaults.
    const RenderSettings* settings() const {
        const auto& all = settings_.items();
        return all.empty() ? nullptr : all.front();
    }

    // Called by the components as they are enabled and disabled.
    void add(MeshRenderer* r) { meshRenderers_.add(r); }
    void remove(MeshRenderer* r) { meshRenderers_.remove(r); }
    void add(Light* l) { lights_.add(l); }
    void remove(Light* l) { lights_.remove(l); }
    void add(ParticleSystem* p) { particles_.add(p); }
    void remove(ParticleSystem* p) { particles_.remove(p); }
    void add(SpriteRenderer* s) { sprites_.add(s); }
    void remove(SpriteRenderer* s) { sprites_.remove(s); }
    void add(LineRenderer* l) { lines_.add(l); }
    void remove(LineRenderer* l) { lines_.remove(l); }
    void add(RenderSettings* s) { settings_.add(s); }
    void remove(RenderSettings* s) { settings_.remove(s); }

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
    Game& game_;
    MeshLibrary meshes_;
    EnabledList<MeshRenderer> meshRenderers_;
    EnabledList<Light> lights_;
    EnabledList<ParticleSystem> particles_;
    EnabledList<SpriteRenderer> sprites_;
    EnabledList<LineRenderer> lines_;
    EnabledList<RenderSettings> settings_;
    Highlight highlight_;
};

}  // namespace ts
