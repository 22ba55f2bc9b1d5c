/*
 * Keeps the transform hierarchy and the scene objects built on it. Setters store local values and
 * mark the subtree stale; matrices are rebuilt only when read, and such a read refreshes stale
 * ancestors first. World-space setters convert into the parent's space and then use the local
 * setters, so the marking happens in one place. Names, tags, flags and parent links are changed
 * first and reported to the World afterwards, which therefore sees the new state.
 */
#include "engine/core/object.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace ts {

namespace {
constexpr float kDegrees = 57.29577951308232f;

float wrapDegrees(float d) {
    d = std::fmod(d, 360.0f);
    if (d < 0) d += 360.0f;
    if (d >= 359.9995f) d = 0.0f;  // keep 360 from showing up through rounding
    return d;
}
}  // namespace

glm::quat quatFromEuler(const glm::vec3& degrees) {
    const glm::vec3 r = degrees / kDegrees;
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

// Element (1, 2) is -sin(x). The elements read for y and z are their sines and cosines, each
// scaled by cos(x), which atan2 cancels.
glm::vec3 eulerFromQuat(const glm::quat& q) {
    // R = Ry * Rx * Rz; element m(r, c) is row r, column c (glm stores columns).
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    auto at = [&](int r, int c) { return m[c][r]; };
    // Rounding can push the element slightly past 1, where asin returns NaN.
    const float sx = std::clamp(-at(1, 2), -1.0f, 1.0f);
    float x = std::asin(sx), y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(at(0, 2), at(2, 2));
        z = std::atan2(at(1, 0), at(1, 1));
    } else {
        // Near x = 90 or -90 degrees cos(x) vanishes and y and z turn about the same axis. Fixing
        // z at 0 puts the whole turn into y.
        y = std::atan2(-at(2, 0), at(0, 0));
        z = 0.0f;
    }
    return {wrapDegrees(x * kDegrees), wrapDegrees(y * kDegrees), wrapDegrees(z * kDegrees)};
}

// ---- GameObject names ----

void GameObject::setName(std::string name) {
    std::string before = std::exchange(name_, std::move(name));
    world_->onRenamed(*this, before);
}

void GameObject::setTag(std::string tag) {
    std::string before = std::exchange(tag_, std::move(tag));
    world_->onRetagged(*this, before);
}

// ---- Transform ----

void Transform::markDirty() {
    owner_->world_->noteTransformChange();
    markSubtreeDirty();
}

// Visits the subtree even where it is already dirty, because every descendant's change stamp must
// rise on each change. The inverse is not flagged here; localToWorld does that when it rebuilds.
void Transform::markSubtreeDirty() {
    worldDirty_ = true;
    ++changeStamp_;
    for (Transform* c : children_) c->markSubtreeDirty();
}

void Transform::setLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    markDirty();
}

void Transform::setLocalRotation(const glm::quat& q) {
    localRotation_ = glm::normalize(q);
    markDirty();
}

void Transform::setLocalScale(const glm::vec3& s) {
    localScale_ = s;
    markDirty();
}

const glm::mat4& Transform::localToWorld() const {
    if (worldDirty_) {
        // A point is scaled first, then rotated, then moved, and only then taken through the
        // parent's matrix.
        glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                          glm::scale(glm::mat4(1.0f), localScale_);
        world_ = parent_ ? parent_->localToWorld() * local : local;
        worldDirty_ = false;
        inverseDirty_ = true;
    }
    return world_;
}

const glm::mat4& Transform::worldToLocal() const {
    // Must come before the test below, since rebuilding the world matrix is what sets
    // inverseDirty_.
    const glm::mat4& world = localToWorld();
    if (inverseDirty_) {
        inverseWorld_ = glm::inverse(world);
        inverseDirty_ = false;
    }
    return inverseWorld_;
}

glm::quat Transform::rotation() const {
    return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

glm::vec3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::setPosition(const glm::vec3& p) {
    setLocalPosition(parent_ ? glm::vec3(parent_->worldToLocal() * glm::vec4(p, 1.0f)) : p);
}

void Transform::setRotation(const glm::quat& q) {
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::setLossyScale(const glm::vec3& s) {
    if (!parent_) {
        setLocalScale(s);
        return;
    }
    const glm::vec3 ps = parent_->lossyScale();
    // A zero parent scale cannot be divided out, so the local scale becomes 0 on that axis.
    // Otherwise a wanted 6 under a parent scale of 2 gives 3.
    auto safeDiv = [](float a, float b) { return std::abs(b) > 1e-12f ? a / b : 0.0f; };
    setLocalScale({safeDiv(s.x, ps.x), safeDiv(s.y, ps.y), safeDiv(s.z, ps.z)});
}

// Position and orientation turn together: 90 degrees about +Y around the origin takes (1, 0, 0) to
// (0, 0, -1). A near-zero axis has no direction and changes nothing.
void Transform::rotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
    if (glm::length(axis) < 1e-12f) return;
    const glm::quat q = glm::angleAxis(degrees / kDegrees, glm::normalize(axis));
    const glm::vec3 p = position();
    setPosition(point + q * (p - point));
    setRotation(q * rotation());
}

void Transform::lookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    const glm::vec3 dir = target - position();
    if (glm::length(dir) < 1e-9f) return;
    const glm::vec3 f = glm::normalize(dir);
    glm::vec3 upHint = worldUp;
    // When the view direction is almost parallel to the hint, their cross product nearly vanishes
    // and cannot be normalized. With the default up this happens when looking straight up or down.
    if (std::abs(glm::dot(f, glm::normalize(upHint))) > 0.9999f) upHint = glm::vec3(0, 0, 1);
    // Forward is +Z, up is +Y, right is +X = up x forward for this basis.
    const glm::vec3 r = glm::normalize(glm::cross(upHint, f));
    const glm::vec3 u = glm::cross(f, r);
    setRotation(glm::quat_cast(glm::mat3(r, u, f)));
}

bool Transform::setParent(Transform* newParent, bool keepWorldPose) {
    if (newParent == parent_) return true;
    for (Transform* t = newParent; t; t = t->parent_)
        if (t == this) return false;  // would make a cycle
    // The world pose has to be read before the link changes; afterwards these calls would answer
    // for the new parent.
    const glm::vec3 wp = position();
    const glm::quat wr = rotation();
    const glm::vec3 ws = lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    markDirty();
    if (keepWorldPose) {
        setPosition(wp);
        setRotation(wr);
        setLossyScale(ws);
    }
    owner_->world().onReparented(*owner_);
    return true;
}

// Descends one name at a time: "Panel/Button" finds the child Panel, then Button below it. The
// first child with a matching name is taken and no other branch is tried. An empty path returns
// this transform.
Transform* Transform::find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->owner_->name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        // For the last name slash is npos, and npos + 1 wraps to 0, which would hand back the same
        // path again.
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

// ---- GameObject ----

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

Game& GameObject::game() const { return world_->game(); }

Ref<GameObject> GameObject::ref() const {
    const auto& table = world_->objectTable();
    // A destroyed object gets generation 0 instead of the current generation of its slot.
    return Ref<GameObject>(&table, slot_, destroyed_ ? 0 : table.generation(slot_));
}

// The bounds match the 32 layers in Project, whose collision masks use the layer as a bit index:
// 40 becomes 31.
void GameObject::setLayer(int layer) { layer_ = std::clamp(layer, 0, 31); }

void GameObject::setLayerRecursively(int layer) {
    setLayer(layer);
    for (Transform* c : transform_.children()) c->gameObject().setLayerRecursively(layer);
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    world_->onSetActive(*this);
}

Component* GameObject::addComponent(const TypeInfo& type) { return world_->addComponent(*this, type); }

// Compares TypeInfo addresses, so a component of a derived type does not match. Of several matches
// the one added first is returned.
Component* GameObject::getComponent(const TypeInfo& type) const {
    for (const auto& c : components_)
        if (&c->type() == &type) return c.get();
    return nullptr;
}

std::string GameObject::path() const {
    // Measured first and written once: prepending name after name would copy the path at every level.
    std::size_t length = name_.size();
    for (const Transform* t = transform_.parent(); t; t = t->parent()) length += t->gameObject().name().size() + 1;
    std::string p(length, '/');
    std::size_t end = length;
    // Fills the buffer from the back. For "A/B" the length is 3: B goes to index 2, end steps over
    // the slash to 1, and A goes to index 0.
    for (const GameObject* o = this; o; o = o->transform_.parent() ? &o->transform_.parent()->gameObject() : nullptr) {
        end -= o->name_.size();
        p.replace(end, o->name_.size(), o->name_);
        if (end > 0) --end;
    }
    return p;
}

// ---- Component ----

Transform& Component::transform() const { return object_->transform(); }
World& Component::world() const { return object_->world(); }
Game& Component::game() const { return object_->game(); }

// Resolves the slot back to check that it holds this very component; if not, the reference gets
// generation 0.
Ref<Component> Component::ref() const {
    const auto& table = object_->world().componentTable();
    return Ref<Component>(&table, slot_, table.resolve(slot_, table.generation(slot_)) == this
                                             ? table.generation(slot_)
                                             : 0);
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    object_->world().onSetEnabled(*this);
}

}  // namespace ts
