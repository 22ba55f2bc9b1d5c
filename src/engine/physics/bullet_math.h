/*
 * Copies vectors and quaternions component by component between the two libraries, and builds on
 * that a pose that can be chained, inverted, compared and checked for NaN or infinity.
 */
#pragma once
// Conversions between the game's math (GLM) and Bullet's, and the rigid pose both sides share.
#include <cmath>

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace ts {

inline btVector3 toBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
// The order matters: Bullet's constructor takes w last, GLM's takes it first.
inline btQuaternion toBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat toGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

inline bool isFinite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool isFinite(const glm::quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// A position and a rotation, without scale.
struct Pose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};

    // Reads as parent * child: the child's offset is turned by the parent's rotation, then moved.
    Pose operator*(const Pose& child) const {
        return {position + rotation * child.position, rotation * child.rotation};
    }
    Pose inverse() const {
        const glm::quat inv = glm::inverse(rotation);
        return {inv * -position, inv};
    }
    btTransform toBt() const { return btTransform(ts::toBt(rotation), ts::toBt(position)); }
    static Pose fromBt(const btTransform& t) { return {toGlm(t.getOrigin()), toGlm(t.getRotation())}; }
    bool nearlyEquals(const Pose& o, float eps = 1e-5f) const {
        const glm::vec3 d = position - o.position;
        // q and -q are the same rotation, hence the absolute value. The default eps accepts a turn
        // of about half a degree, as the dot product is the cosine of half the angle.
        const float dot = std::abs(glm::dot(rotation, o.rotation));
        return std::abs(d.x) <= eps && std::abs(d.y) <= eps && std::abs(d.z) <= eps && dot >= 1.0f - eps;
    }
    bool finite() const { return isFinite(position) && isFinite(rotation); }
};

}  // namespace ts
