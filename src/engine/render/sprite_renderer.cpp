/*
 * Describes the editable fields of the sprite and line components and keeps the game's render
 * scene informed of which ones are enabled. Enabling adds a component to that scene and disabling
 * takes it out again, so the two have to stay paired. The line component can also give its points
 * as a world-space list, worked out afresh at each call.
 */
#include "engine/render/sprite_renderer.h"

#include "engine/core/game.h"
#include "engine/core/object.h"
#include "engine/render/render_scene.h"

namespace ts {

void SpriteRenderer::describe(TypeBuilder<SpriteRenderer>& t) {
    t.field("sprite", &SpriteRenderer::sprite, "the picture; none draws a plain rectangle of the colour")
        .field("color", &SpriteRenderer::color, "colour the picture is multiplied by")
        .field("flipX", &SpriteRenderer::flipX, "mirror the picture left to right")
        .field("flipY", &SpriteRenderer::flipY, "mirror the picture top to bottom")
        .field("size", &SpriteRenderer::size, "width and height in the object's own units");
}

void SpriteRenderer::OnEnable() { RenderScene::of(game()).add(this); }
void SpriteRenderer::OnDisable() { RenderScene::of(game()).remove(this); }

TS_COMPONENT(SpriteRenderer)

void LineRenderer::describe(TypeBuilder<LineRenderer>& t) {
    t.field("points", &LineRenderer::points, "the corners of the line, in order")
        .field("width", &LineRenderer::width, "thickness in world units")
        .field("color", &LineRenderer::color, "colour of the line")
        .field("worldSpace", &LineRenderer::worldSpace,
               "the points are world positions; false: in the object's own space, moving with it")
        .field("loop", &LineRenderer::loop, "joins the last point back to the first");
}

void LineRenderer::OnEnable() { RenderScene::of(game()).add(this); }
void LineRenderer::OnDisable() { RenderScene::of(game()).remove(this); }

std::vector<glm::vec3> LineRenderer::worldPoints() const {
    // A copy, so the component's own points stay in the space they were given in.
    std::vector<glm::vec3> out = points;
    if (!worldSpace)
        for (glm::vec3& p : out) p = transform().transformPoint(p);
    // Three points a, b, c come out as a, b, c, a. Two points stay a single segment, since closing
    // them would only draw it twice.
    if (loop && out.size() > 2) out.push_back(out.front());
    return out;
}

TS_COMPONENT(LineRenderer)

}  // namespace ts
