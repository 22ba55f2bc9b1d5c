/*
 * Turns an object's transform and the camera's settings into view and projection matrices, then
 * uses the two to map between world points and screen pixels. Both mappings rebuild their matrices
 * on each call, so a changed setting takes effect at once. They must agree on the pixel origin and
 * the flip of Y, or picking would miss what is drawn.
 */
#include "engine/core/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/object.h"
#include "engine/core/world.h"

namespace ts {

void Camera::describe(TypeBuilder<Camera>& t) {
    t.field("fieldOfView", &Camera::fieldOfView, "vertical opening of a perspective camera, degrees")
        .field("nearClip", &Camera::nearClip, "nearest distance drawn")
        .field("farClip", &Camera::farClip, "farthest distance drawn")
        .field("orthographic", &Camera::orthographic, "draw without perspective")
        .field("orthographicSize", &Camera::orthographicSize,
               "half the view's height in world units, for an orthographic camera")
        .field("depth", &Camera::depth, "cameras draw in ascending depth")
        .field("clear", &Camera::clear,
               "what is drawn before the scene: a colour, a gradient, only a cleared depth, or nothing")
        .field("background", &Camera::background, "the clear colour (the upper colour of a gradient)")
        .field("backgroundBottom", &Camera::backgroundBottom, "the lower colour of a gradient")
        .field("cullingMask", &Camera::cullingMask, "the layers it draws")
        .field("msaa", &Camera::msaa, "samples per pixel of edge smoothing");
}
TS_COMPONENT(Camera)

glm::mat4 Camera::viewMatrix() const {
    // Eye space looks down -Z; flipping Z shows the world left-handed (+X right for a camera on +Z).
    const Transform& t = transform();
    // Position and rotation only: the object's scale is left out, so it cannot stretch the view.
    glm::mat4 camera = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(camera);
}

glm::mat4 Camera::projectionMatrix(float aspect) const {
    if (orthographic) {
        // Size 5 at aspect 2 covers 20 by 10 world units.
        const float h = orthographicSize, w = h * aspect;
        return glm::ortho(-w, w, -h, h, nearClip, farClip);
    }
    return glm::perspective(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world, glm::vec2 screen) const {
    const glm::vec4 eye = viewMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = projectionMatrix(screen.x / screen.y) * eye;
    // In perspective w is the distance in front of the eye, zero for a point level with it, hence
    // the substitute divisor. Behind the camera w is negative and x and y come out mirrored, so
    // callers must check the returned z.
    const float w = std::abs(clip.w) < 1e-9f ? 1e-9f : clip.w;
    const glm::vec2 ndc = glm::vec2(clip) / w;
    return {(ndc.x * 0.5f + 0.5f) * screen.x, (0.5f - ndc.y * 0.5f) * screen.y, -eye.z};
}

Ray Camera::screenPointToRay(glm::vec2 pixel, glm::vec2 screen) const {
    // Pixel (0, 0) becomes (-1, 1); the bottom right corner becomes (1, -1).
    const glm::vec2 ndc{pixel.x / screen.x * 2.0f - 1.0f, 1.0f - pixel.y / screen.y * 2.0f};
    const glm::mat4 inv = glm::inverse(projectionMatrix(screen.x / screen.y) * viewMatrix());
    // Unprojects the pixel at depths -1 and 1, the near and far planes in GLM's default clip
    // range. The ray therefore starts on the near plane, not at the eye, and orthographic rays
    // come out parallel.
    glm::vec4 n = inv * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 f = inv * glm::vec4(ndc, 1.0f, 1.0f);
    const glm::vec3 nearPoint = glm::vec3(n) / n.w, farPoint = glm::vec3(f) / f.w;
    return Ray{nearPoint, glm::normalize(farPoint - nearPoint)};
}

Camera* Camera::main(const World& world) {
    // A tagged object that is inactive, or whose camera is disabled, is passed over for the next
    // one.
    for (GameObject* o : world.taggedObjects("MainCamera"))
        if (o->activeInHierarchy())
            if (auto* c = o->getComponent<Camera>(); c && c->isActiveAndEnabled()) return c;
    return nullptr;
}

}  // namespace ts
