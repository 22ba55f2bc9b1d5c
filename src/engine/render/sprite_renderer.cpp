#include "engine/render/sprite_renderer.h"

#include "engine/core/game.h"
#include "engine/core/object.h"
#include "engine/render/render_scene.h"

namespace ts {

void SpriteRenderer::describe(TypeBuilder<SpriteRenderer>& t) {
    t.field("sprite", &SpriteRenderer::sprite)
        .field("color", &SpriteRenderer::color)
        .field("flipX", &SpriteRenderer::flipX)
        .field("flipY", &SpriteRenderer::flipY)
        .field("size", &SpriteRenderer::size);
}

void SpriteRenderer::OnEnable() { RenderScene::of(game()).add(this); }
void SpriteRenderer::OnDisable() { RenderScene::of(game()).remove(this); }

TS_COMPONENT(SpriteRenderer)

void LineRenderer::describe(TypeBuilder<LineRenderer>& t) {
    t.field("points", &LineRenderer::points)
        .field("width", &LineRenderer::width)
        .field("color", &LineRenderer::color)
        .field("worldSpace", &LineRenderer::worldSpace)
        .field("loop", &LineRenderer::loop);
}

void LineRenderer::OnEnable() { RenderScene::of(game()).add(this); }
void LineRenderer::OnDisable() { RenderScene::of(game()).remove(this); }

std::vector<glm::vec3> LineRenderer::worldPoints() const {
    std::vector<glm::vec3> out = points;
    if (!worldSpace)
        for (glm::vec3& p : out) p = transform().transformPoint(p);
    if (loop && out.size() > 2) out.push_back(out.front());
    return out;
}

TS_COMPONENT(LineRenderer)

}  // namespace ts
