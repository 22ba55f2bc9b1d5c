#pragma once
// Flat pictures in the world (a sign, a leaf, a glow) and lines (a trail, a rope, a laser).
#include <vector>

#include "engine/core/codecs.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/render/texture.h"

namespace ts {

// A picture on a rectangle of `size` world units in the object's XY plane, seen from both sides.
class SpriteRenderer : public Component {
public:
    Asset<Texture> sprite;  // none: a plain rectangle of the colour
    Color color{1.0f};
    bool flipX = false;
    bool flipY = false;
    glm::vec2 size{1.0f, 1.0f};

    static void describe(TypeBuilder<SpriteRenderer>& t);
    void OnEnable() override;
    void OnDisable() override;
};

// A ribbon through a list of points that always turns its face to the camera.
class LineRenderer : public Component {
public:
    std::vector<glm::vec3> points;
    float width = 0.1f;
    Color color{1.0f};
    bool worldSpace = true;  // false: the points are in the object's own space and move with it
    bool loop = false;       // joins the last point back to the first

    static void describe(TypeBuilder<LineRenderer>& t);
    void OnEnable() override;
    void OnDisable() override;

    // The points in world space.
    std::vector<glm::vec3> worldPoints() const;
};

}  // namespace ts
