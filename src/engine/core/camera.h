#pragma once
// A camera: perspective (or orthographic) projection from its object's transform. The world is shown
// left-handed, as level authors think of it: an unrotated camera looks along +Z with +X to the right
// and +Y up. Screen points are pixels from the top left.
#include <glm/glm.hpp>

#include "engine/core/codecs.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace ts {

class World;

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
    glm::vec3 at(float distance) const { return origin + direction * distance; }
};

enum class CameraClear { Color, Gradient, DepthOnly, Nothing };
TS_ENUM_NAMES(CameraClear, "Color", "Gradient", "DepthOnly", "Nothing")

class Camera final : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view's height in world units
    int depth = 0;                  // cameras draw in ascending depth
    CameraClear clear = CameraClear::Color;
    Color background{0.53f, 0.74f, 0.92f, 1.0f};
    Color backgroundBottom{0.93f, 0.90f, 0.82f, 1.0f};  // lower colour of a gradient
    LayerMask cullingMask = LayerMask::all();
    int msaa = 4;

    static void describe(TypeBuilder<Camera>& t);

    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix(float aspect) const;
    // Screen pixels (from the top left) of a world point, with the distance in front of the camera
    // in z (negative behind it).
    glm::vec3 worldToScreenPoint(const glm::vec3& world, glm::vec2 screenSize) const;
    Ray screenPointToRay(glm::vec2 pixel, glm::vec2 screenSize) const;

    // The camera of the object tagged "MainCamera" (the first active one), or null.
    static Camera* main(const World& world);
};

}  // namespace ts
