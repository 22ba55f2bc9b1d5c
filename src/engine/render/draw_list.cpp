/*
 * Turns the scene into plain draw lists once per frame, in a fixed order: lights, then each
 * camera, then the sun's shadow casters. The shadow step needs both earlier results, the sun and
 * shadow distance from the lighting and the first camera's eye as its centre. Meshes go through
 * one pattern in both places: instance data is written to a scratch array, small items that index
 * it are sorted, and the sorted run is cut into batches. Those scratch arrays are shared members,
 * cleared by each step before use. The previous shadow list, the caster tracks and the fitted map
 * position carry over between frames.
 */
#include "engine/render/draw_list.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game.h"
#include "engine/core/object.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_scene.h"
#include "engine/render/sprite_renderer.h"

namespace ts {

// A power of 2.2 approximates the sRGB curve: 0.5 becomes about 0.22. Negative channels are raised
// to 0 first, because pow of a negative base is undefined; values above 1 pass through.
glm::vec3 srgbToLinear(glm::vec3 c) { return glm::pow(glm::max(c, glm::vec3(0.0f)), glm::vec3(2.2f)); }

Frustum::Frustum(const glm::mat4& m) {
    // Rows of the matrix combined (Gribb and Hartmann): clip-space -w <= x, y, z <= w.
    const glm::vec4 r0{m[0][0], m[1][0], m[2][0], m[3][0]}, r1{m[0][1], m[1][1], m[2][1], m[3][1]},
        r2{m[0][2], m[1][2], m[2][2], m[3][2]}, r3{m[0][3], m[1][3], m[2][3], m[3][3]};
    // A point is inside when -w <= x, which is dot(r3 + r0, p) >= 0; the other five follow the
    // same way, as left, right, bottom, top, near and far. The planes are not normalised, so their
    // values are good for sign tests but are not distances in world units.
    planes[0] = r3 + r0;
    planes[1] = r3 - r0;
    planes[2] = r3 + r1;
    planes[3] = r3 - r1;
    planes[4] = r3 + r2;
    planes[5] = r3 - r2;
}

bool Frustum::intersects(const Bounds& box) const {
    const glm::vec3 c = box.center(), e = box.extents();
    // dot(abs(n), e) is how far the box reaches towards the plane's inner side, so one test covers
    // all eight corners. With n = (1, 0, 0), w = 5 and an extent of 2, a centre at x = -6 gives 1
    // and stays, while x = -8 gives -1 and is out. A box near a frustum corner can pass while
    // lying outside; that costs a draw but loses nothing visible.
    for (const glm::vec4& p : planes) {
        const glm::vec3 n(p);
        if (glm::dot(n, c) + p.w + glm::dot(glm::abs(n), e) < 0.0f) return false;
    }
    return true;
}

namespace {

InstanceData instanceOf(MeshRenderer& r, const glm::mat4& model) {
    InstanceData d;
    d.model = model;
    d.color = r.finalColor();
    d.emission = glm::vec4(r.finalEmission(), 0.0f);
    d.params = {r.specular(), r.unlit() ? 1.0f : 0.0f, r.receiveShadows ? 1.0f : 0.0f, 0.0f};  // w: highlight
    return d;
}

// Applied to meshes and effects per camera, but not to shadow casters: an object on a layer the
// camera leaves out can still throw a shadow.
bool visibleTo(const Camera& camera, const Component& c) {
    return camera.cullingMask.contains(c.gameObject().layer());
}

void addQuad(std::vector<EffectVertex>& out, const glm::vec3 corner[4], glm::vec2 uvMin, glm::vec2 uvMax,
             const glm::vec4& color, float soft) {
    // corner order: bottom-left, bottom-right, top-right, top-left.
    const glm::vec2 uv[4] = {uvMin, {uvMax.x, uvMin.y}, uvMax, {uvMin.x, uvMax.y}};
    // Two triangles share the diagonal from corner 0 to corner 2 and wind the same way. There is
    // no index buffer, so each quad adds six vertices.
    for (int i : {0, 1, 2, 0, 2, 3}) out.push_back({corner[i], uv[i], color, soft});
}

}  // namespace

void FrameBuilder::build(RenderScene& scene, glm::vec2 screen, int shadowMapSize) {
    buildLighting(scene);
    std::vector<Camera*> cams = scene.game().world().findComponents<Camera>();
    std::erase_if(cams, [](Camera* c) { return !c->isActiveAndEnabled(); });
    // A stable sort keeps cameras of equal depth in the order the world returned them, so their
    // drawing order does not flicker.
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    cameraCount_ = cams.size();
    // The array grows but does not shrink, which keeps the capacity of each list's vectors. After
    // a frame with three cameras and then one with a single camera, entries 1 and 2 are stale:
    // readers must stop at cameraCount().
    if (cameras_.size() < cams.size()) cameras_.resize(cams.size());
    const float aspect = screen.y > 0.0f ? screen.x / screen.y : 1.0f;
    for (std::size_t i = 0; i < cams.size(); ++i) buildCamera(scene, cameras_[i], *cams[i], aspect);
    // The camera of lowest depth decides where shadows are gathered, since the cameras were built
    // in sorted order. This must be set before buildShadow().
    shadowFocus_ = cams.empty() ? glm::vec3(0.0f) : cameras_[0].eye;
    buildShadow(scene, shadowMapSize);
}

void FrameBuilder::buildLighting(RenderScene& scene) {
    SceneLighting& l = lighting_;
    l.hasSun = false;
    l.extraDirectional.clear();
    l.points.clear();
    const RenderSettings* settings = scene.settings();
    // Stands in when the scene has no settings; it has to outlive the reference bound below.
    const RenderSettings defaults;
    const RenderSettings& s = settings ? *settings : defaults;
    l.ambientSky = srgbToLinear(glm::vec3(s.ambientSky)) * s.ambientIntensity;
    l.ambientGround = srgbToLinear(glm::vec3(s.ambientGround)) * s.ambientIntensity;
    l.shadowStrength = std::clamp(s.shadowStrength, 0.0f, 1.0f);
    // std::clamp lets NaN through, hence the finite check. A setting of 3 with a limit of 2 gives
    // 2, while NaN or infinity gives 0.
    auto unit = [](float v, float most) { return std::isfinite(v) ? std::clamp(v, 0.0f, most) : 0.0f; };
    l.rimLight = unit(s.rimLight, 2.0f);
    l.fillLight = unit(s.fillLight, 2.0f);
    l.occlusion = unit(s.occlusion, 1.0f);
    l.groundHeight = std::isfinite(s.groundHeight) ? s.groundHeight : 0.0f;
    l.shadowDistance = std::max(s.shadowDistance, 1.0f);
    l.highlightColor = scene.highlight().color;
    l.fogDensity = std::isfinite(s.fogDensity) ? std::max(s.fogDensity, 0.0f) : 0.0f;
    l.fogColor = srgbToLinear(glm::vec3(s.fogColor));
    l.fogBackground = glm::vec4(glm::vec3(s.fogColor), 1.0f);
    l.caustics = std::isfinite(s.caustics) ? std::max(s.caustics, 0.0f) : 0.0f;
    // The remainder is taken in double before narrowing, because a large float would lose the
    // fractions that smooth movement needs. 3601.5 seconds becomes 1.5.
    l.time = static_cast<float>(std::fmod(scene.game().time().time(), 3600.0));

    // The sun: the brightest directional light; the first enabled one on a tie.
    const Light* sun = nullptr;
    for (const Light* light : scene.lights())
        if (light->kind == LightType::Directional && (!sun || light->intensity > sun->intensity)) sun = light;
    // This needs a second pass, as the sun is known only once all lights were compared. Further
    // directional lights are taken in scene order, not by brightness, and those beyond
    // kMaxExtraDirectional are dropped. The point list is not cut to kMaxPoints here.
    for (const Light* light : scene.lights()) {
        const glm::vec3 color = srgbToLinear(glm::vec3(light->color)) * std::max(light->intensity, 0.0f);
        if (light->kind == LightType::Directional) {
            const glm::vec3 dir = glm::normalize(light->transform().forward());
            if (light == sun) {
                l.hasSun = true;
                l.sunDirection = dir;
                l.sunColor = color;
                l.sunShadows = light->shadows;
            } else if (l.extraDirectional.size() < SceneLighting::kMaxExtraDirectional) {
                l.extraDirectional.emplace_back(dir, color);
            }
        } else {
            l.points.push_back({light->transform().position(), std::max(light->range, 0.01f), color});
        }
    }
    // Only an empty light list brings in the default sun; a scene with a single point light stays
    // without one.
    if (scene.lights().empty()) {
        // A scene without any light still shows its shapes: a default sun from the upper left.
        l.hasSun = true;
        l.sunDirection = glm::normalize(glm::vec3(0.35f, -1.0f, 0.55f));
        l.sunColor = glm::vec3(1.0f, 0.96f, 0.9f);
        l.sunShadows = true;
    }
    // The fill comes from the side opposite the sun, a little from above. Under a sun straight
    // overhead there is no opposite side: it then comes from the front of the scene (-Z).
    glm::vec3 travel(-l.sunDirection.x, 0.0f, -l.sunDirection.z);
    // The length check avoids normalising a zero vector, which would give NaN. For the default
    // sun, travel becomes about (-0.54, 0, -0.84), and the downward tilt then makes the fill
    // direction about (-0.51, -0.33, -0.80).
    travel = glm::length(travel) > 1e-3f ? glm::normalize(travel) : glm::vec3(0.0f, 0.0f, 1.0f);
    l.fillDirection = glm::normalize(travel + glm::vec3(0.0f, -0.35f, 0.0f));
}

void FrameBuilder::buildCamera(RenderScene& scene, CameraDrawList& out, const Camera& camera, float aspect) {
    out.camera = &camera;
    out.view = camera.viewMatrix();
    out.projection = camera.projectionMatrix(aspect);
    out.viewProjection = out.projection * out.view;
    out.eye = camera.transform().position();
    out.instances.clear();
    out.opaque.clear();
    out.transparent.clear();
    out.culled = 0;
    const Frustum frustum(out.viewProjection);
    const glm::vec3 forward = glm::normalize(camera.transform().forward());

    items_.clear();
    transparentItems_.clear();
    scratch_.clear();
    const bool highlighting = scene.highlight().strength > 0.0f && scene.highlight().root;
    for (MeshRenderer* r : scene.meshRenderers()) {
        if (!visibleTo(camera, *r)) continue;
        const Mesh& mesh = r->meshData();
        const glm::mat4& model = r->transform().localToWorld();
        const Bounds world = mesh.bounds.transformed(model);
        if (!frustum.intersects(world)) {
            // Counts frustum rejections alone: meshes hidden by the layer mask or faded out are
            // not included.
            ++out.culled;
            continue;
        }
        InstanceData d = instanceOf(*r, model);
        if (d.color.a <= 0.0f) continue;  // faded out completely
        if (highlighting) d.params.w = scene.highlightOf(r->gameObject());
        // Depth is measured along the view direction from the centre of the world bounds, not as
        // distance from the eye. The source index is the scratch size before the push below, so
        // the two statements must stay in this order.
        const Item item{&mesh, r->finalTexture(), glm::dot(world.center() - out.eye, forward),
                        static_cast<std::uint32_t>(scratch_.size())};
        scratch_.push_back(d);
        (r->transparent() ? transparentItems_ : items_).push_back(item);
    }
    // Equal meshes with equal textures become one instanced draw.
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        // std::less gives unrelated pointers a total order, which the built-in < does not promise.
        // The address order means nothing beyond bringing equal meshes together; the source index
        // keeps scene order inside a batch, as std::sort is not stable.
        if (a.mesh != b.mesh) return std::less<const Mesh*>()(a.mesh, b.mesh);
        if (a.texture != b.texture) return std::less<const Texture*>()(a.texture, b.texture);
        return a.source < b.source;
    });
    for (const Item& it : items_) {
        // A change of mesh or texture opens a batch at the current end of the instances. Sorted
        // items A, A, B give A with first 0 and count 2, then B with first 2 and count 1.
        if (out.opaque.empty() || out.opaque.back().mesh != it.mesh || out.opaque.back().texture != it.texture)
            out.opaque.push_back({it.mesh, it.texture, static_cast<std::uint32_t>(out.instances.size()), 0});
        out.instances.push_back(scratch_[it.source]);
        ++out.opaque.back().count;
    }
    // Blending needs the farthest first, so these are not regrouped by mesh. Equal depths keep
    // scene order.
    std::stable_sort(transparentItems_.begin(), transparentItems_.end(),
                     [](const Item& a, const Item& b) { return a.depth > b.depth; });
    for (const Item& it : transparentItems_) {
        out.transparent.push_back({it.mesh, it.texture, static_cast<std::uint32_t>(out.instances.size()), 1});
        out.instances.push_back(scratch_[it.source]);
    }
    buildEffects(scene, out, camera);
}

void FrameBuilder::buildEffects(RenderScene& scene, CameraDrawList& out, const Camera& camera) {
    out.effects.clear();
    out.effectBatches.clear();
    const glm::quat camRot = camera.transform().rotation();
    const glm::vec3 right = camRot * glm::vec3(1, 0, 0), up = camRot * glm::vec3(0, 1, 0);
    const glm::vec3 forward = camRot * glm::vec3(0, 0, 1);

    // Each sprite, particle system and line is one unit, drawn back to front.
    struct Unit {
        float depth;
        int kind;  // 0 sprite, 1 particles, 2 line
        const Component* c;
    };
    // The kind must match the component's real type, because the loop below casts back by it
    // without a check. Depth comes from the component's own position, so particles inside one
    // system are not sorted among themselves. Effects get the layer test but no frustum test.
    std::vector<Unit> units;
    auto depthOf = [&](const glm::vec3& p) { return glm::dot(p - out.eye, forward); };
    for (const SpriteRenderer* s : scene.spriteRenderers())
        if (visibleTo(camera, *s) && s->color.a > 0.0f) units.push_back({depthOf(s->transform().position()), 0, s});
    for (const ParticleSystem* p : scene.particleSystems())
        if (visibleTo(camera, *p) && !p->particles().empty())
            units.push_back({depthOf(p->transform().position()), 1, p});
    for (const LineRenderer* l : scene.lineRenderers())
        if (visibleTo(camera, *l) && l->points.size() >= 2) units.push_back({depthOf(l->transform().position()), 2, l});
    std::stable_sort(units.begin(), units.end(), [](const Unit& a, const Unit& b) { return a.depth > b.depth; });

    for (const Unit& u : units) {
        const Texture* texture = nullptr;
        const auto first = static_cast<std::uint32_t>(out.effects.size());
        if (u.kind == 0) {
            const auto* s = static_cast<const SpriteRenderer*>(u.c);
            texture = s->sprite.get();
            // A sprite's corners go through its own matrix, so it turns and scales with its
            // object, whereas particles are spread along the camera's right and up axes.
            const glm::mat4& m = s->transform().localToWorld();
            const glm::vec2 h = s->size * 0.5f;
            const glm::vec3 corner[4] = {glm::vec3(m * glm::vec4(-h.x, -h.y, 0, 1)), glm::vec3(m * glm::vec4(h.x, -h.y, 0, 1)),
                                         glm::vec3(m * glm::vec4(h.x, h.y, 0, 1)), glm::vec3(m * glm::vec4(-h.x, h.y, 0, 1))};
            glm::vec2 uvMin{0.0f}, uvMax{1.0f};
            if (s->flipX) std::swap(uvMin.x, uvMax.x);
            if (s->flipY) std::swap(uvMin.y, uvMax.y);
            addQuad(out.effects, corner, uvMin, uvMax, s->color, 0.0f);
        } else if (u.kind == 1) {
            const auto* p = static_cast<const ParticleSystem*>(u.c);
            for (const Particle& q : p->particles()) {
                const float h = p->sizeAt(q) * 0.5f;
                const glm::vec3 r = right * h, v = up * h;
                const glm::vec3 corner[4] = {q.position - r - v, q.position + r - v, q.position + r + v,
                                             q.position - r + v};
                addQuad(out.effects, corner, {0, 0}, {1, 1}, p->colorAt(q.age / q.lifetime), 1.0f);
            }
        } else {
            const auto* l = static_cast<const LineRenderer*>(u.c);
            const std::vector<glm::vec3> pts = l->worldPoints();
            const float h = l->width * 0.5f;
            // Each segment a quad turned to the camera; neighbours meet at their shared points.
            for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
                const glm::vec3 a = pts[i], b = pts[i + 1], d = b - a;
                // The cross product is perpendicular to both the segment and the line of sight,
                // which shows the ribbon at its full width. It vanishes when the segment points
                // straight at the eye or has no length; the camera's right axis then replaces it,
                // so that normalize() gets no zero vector.
                glm::vec3 side = glm::cross(d, (a + b) * 0.5f - out.eye);
                if (glm::dot(side, side) < 1e-12f) side = right;
                side = glm::normalize(side) * h;
                const glm::vec3 corner[4] = {a - side, b - side, b + side, a + side};
                // The texture runs along the line by point index, not by length: with four points
                // the segments cover 0 to 1/3, 1/3 to 2/3 and 2/3 to 1.
                const float u0 = static_cast<float>(i) / static_cast<float>(pts.size() - 1);
                const float u1 = static_cast<float>(i + 1) / static_cast<float>(pts.size() - 1);
                addQuad(out.effects, corner, {u0, 0}, {u1, 1}, l->color, 0.0f);
            }
        }
        const auto count = static_cast<std::uint32_t>(out.effects.size()) - first;
        if (count == 0) continue;
        // Only neighbours in depth order are merged, so the back-to-front order survives.
        // Particles and lines both have a null texture and can share a batch, since softDisc is
        // stored per vertex: ten particles followed by a two-point line make one batch of 66
        // vertices.
        if (!out.effectBatches.empty() && out.effectBatches.back().texture == texture)
            out.effectBatches.back().count += count;
        else
            out.effectBatches.push_back({texture, first, count});
    }
}

namespace {

// Textures are left out because shadow batches carry none. The four-iterator std::equal also
// returns false when the lengths differ.
bool sameBatches(const std::vector<DrawBatch>& a, const std::vector<DrawBatch>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const DrawBatch& x, const DrawBatch& y) {
        return x.mesh == y.mesh && x.first == y.first && x.count == y.count;
    });
}

// Whether the instances of `batches` stand where they stood.
bool sameModels(const std::vector<DrawBatch>& batches, const std::vector<InstanceData>& a,
                const std::vector<InstanceData>& b) {
    // Matrices are compared exactly and index by index, which works because fillShadow() sorts
    // equal meshes by source. Callers check sameBatches() first, so one set of ranges fits both
    // lists; an index outside either array counts as a change.
    for (const DrawBatch& batch : batches)
        for (std::uint32_t i = batch.first; i < batch.first + batch.count; ++i)
            if (i >= a.size() || i >= b.size() || a[i].model != b[i].model) return false;
    return true;
}

}  // namespace

void FrameBuilder::buildShadow(RenderScene& scene, int mapSize) {
    // Last frame's list stays beside the new one, to tell what of the map must be drawn again.
    std::swap(shadow_, previousShadow_);
    // After the swap shadow_ holds the list from two frames ago, which this call clears and
    // refills.
    fillShadow(scene, mapSize);
    ShadowDrawList& s = shadow_;
    const ShadowDrawList& p = previousShadow_;
    if (!s.enabled || !p.enabled) {
        // With both frames off nothing has changed; switching on or off marks everything as
        // changed.
        s.restChanged = s.changed = s.enabled != p.enabled || s.enabled;
        return;
    }
    s.restChanged = s.lightViewProjection != p.lightViewProjection || !sameBatches(s.batches, p.batches) ||
                    !sameModels(s.batches, s.instances, p.instances);
    // A caster that starts to move leaves the resting batches, which forces one full redraw; while
    // it keeps moving, only this second flag is raised. Settling moves it back and forces another.
    s.changed = s.restChanged || !sameBatches(s.movingBatches, p.movingBatches) ||
                !sameModels(s.movingBatches, s.instances, p.instances);
}

void FrameBuilder::fillShadow(RenderScene& scene, int mapSize) {
    ShadowDrawList& s = shadow_;
    s.enabled = false;
    s.instances.clear();
    s.batches.clear();
    s.movingBatches.clear();
    s.movingArea = glm::ivec4(0);
    // Incremented before first use, so a track's frame of 0 can mean "not seen before".
    ++shadowFrame_;
    if (!lighting_.hasSun || !lighting_.sunShadows || lighting_.shadowStrength <= 0.0f) return;

    // The shadow map covers the casters near the camera: a shadow falls along the light, so a map
    // that holds the casters seen from the sun holds every shadow they throw.
    const float reach = lighting_.shadowDistance;
    Bounds all;
    bool any = false;
    items_.clear();
    scratch_.clear();
    movingBounds_.clear();
    for (MeshRenderer* r : scene.meshRenderers()) {
        if (!r->castShadows || r->unlit()) continue;
        const Color color = r->finalColor();
        if (color.a < 0.5f) continue;  // ghosts and fading things throw no shadow
        const Mesh& mesh = r->meshData();
        const glm::mat4& model = r->transform().localToWorld();
        const Bounds world = mesh.bounds.transformed(model);
        const float radius = glm::length(world.extents());
        // The bounding sphere is tested against the reach: at reach 60, a caster 70 away is
        // skipped with radius 5 but kept with radius 12.
        if (glm::length(world.center() - shadowFocus_) - radius > reach) continue;
        if (!any) all = world;
        all.min = glm::min(all.min, world.min);
        all.max = glm::max(all.max, world.max);
        any = true;
        // A caster that moved within the last frames is drawn over a copy of the map of those at
        // rest, so that a bobbing lid or a breathing animal does not redraw the whole map.
        CasterTrack& track = casters_[r];
        // A new caster counts as having just moved. One that moved in frame 100 is treated as
        // moving through frame 129 and as resting from frame 130.
        if (track.frame == 0 || track.model != model) track.movedAt = shadowFrame_;
        track.model = model;
        track.frame = shadowFrame_;
        const bool moving = shadowFrame_ - track.movedAt < kSettleFrames;
        if (moving) movingBounds_.push_back(world);
        // The depth field serves as the moving flag here, and the null texture lets casters batch
        // by mesh alone.
        items_.push_back({&mesh, nullptr, moving ? 1.0f : 0.0f, static_cast<std::uint32_t>(scratch_.size())});
        InstanceData d;
        d.model = model;
        scratch_.push_back(d);
    }
    // Casters gone from the list are forgotten (their renderer may be gone, and its address reused).
    std::erase_if(casters_, [&](const auto& entry) { return entry.second.frame != shadowFrame_; });
    if (!any) return;

    const glm::vec3 dir = lighting_.sunDirection;
    const glm::vec3 centre = all.center();
    const float radius = std::max(glm::length(all.extents()), 0.5f);
    // The map keeps its place while the casters stay well inside it: a caster bobbing at the edge
    // of the scene would otherwise move the whole map, and every shadow with it, every frame.
    const bool keep = fit_.valid && fit_.direction == dir && fit_.mapSize == mapSize && fit_.reach == reach &&
                      glm::length(centre - fit_.centre) + radius <= fit_.radius && fit_.radius <= 1.25f * radius;
    // The 5% margin is what lets the map stay put. Casters of radius 10 get a map of radius 10.5,
    // so their centre may drift by 0.5; if their radius falls below 8.4, the map is fitted again
    // to regain resolution.
    if (!keep) fit_ = {true, dir, mapSize, reach, centre, radius * 1.05f};
    // lookAt() breaks down when the up vector is parallel to the view direction, so a nearly
    // vertical sun uses Z instead.
    const glm::vec3 upHint = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    glm::mat4 view = glm::lookAt(fit_.centre - dir * (fit_.radius + 1.0f), fit_.centre, upHint);
    // Moving the map by whole texels only keeps shadow edges from crawling as things move.
    const float texel = 2.0f * fit_.radius / static_cast<float>(std::max(mapSize, 1));
    const glm::vec4 c = view * glm::vec4(fit_.centre, 1.0f);
    const glm::vec2 snapped = glm::floor(glm::vec2(c) / texel) * texel;
    view = glm::translate(glm::mat4(1.0f), glm::vec3(snapped.x - c.x, snapped.y - c.y, 0.0f)) * view;
    // Receivers may lie far behind the casters; the far plane leaves room for them.
    const float r = fit_.radius;
    // The eye stands r + 1 before the centre, so the casters' sphere lies between depths 1 and 2r
    // + 1. With r = 10.5 and a reach of 60, casters end at 22 and the far plane is at 82.
    const glm::mat4 proj = glm::ortho(-r, r, -r, r, 0.0f, 2.0f * r + 1.0f + reach);
    s.lightViewProjection = proj * view;
    s.worldTexel = texel;
    s.enabled = true;

    // Those at rest first, then the moving ones; equal meshes together.
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        // Resting casters (0) sort before moving ones (1), so each group fills one contiguous part
        // of the shared instance array.
        if (a.depth != b.depth) return a.depth < b.depth;
        if (a.mesh != b.mesh) return std::less<const Mesh*>()(a.mesh, b.mesh);
        return a.source < b.source;
    });
    for (const Item& it : items_) {
        std::vector<DrawBatch>& batches = it.depth > 0.0f ? s.movingBatches : s.batches;
        if (batches.empty() || batches.back().mesh != it.mesh)
            batches.push_back({it.mesh, nullptr, static_cast<std::uint32_t>(s.instances.size()), 0});
        s.instances.push_back(scratch_[it.source]);
        ++batches.back().count;
    }

    // The texels the moving casters cover, with a margin for the rasteriser's rounding.
    if (movingBounds_.empty()) return;
    glm::vec2 lo(static_cast<float>(mapSize)), hi(0.0f);
    for (const Bounds& b : movingBounds_)
        for (int corner = 0; corner < 8; ++corner) {
            // The three bits of the index pick min or max per axis: corner 5 is max x, min y, max
            // z.
            const glm::vec3 p((corner & 1) ? b.max.x : b.min.x, (corner & 2) ? b.max.y : b.min.y,
                              (corner & 4) ? b.max.z : b.min.z);
            const glm::vec4 q = s.lightViewProjection * glm::vec4(p, 1.0f);
            // Maps clip space -1..1 to texels 0..mapSize: on a 2048 map, 0 lands on 1024.
            const glm::vec2 t = (glm::vec2(q) / q.w * 0.5f + 0.5f) * static_cast<float>(mapSize);
            lo = glm::min(lo, t);
            hi = glm::max(hi, t);
        }
    // Clamping comes after the margin, so the rectangle stays within the map. A span from 100.4 to
    // 130.2 becomes 98 to 133, the end being exclusive.
    const glm::ivec2 a = glm::clamp(glm::ivec2(glm::floor(lo)) - 2, glm::ivec2(0), glm::ivec2(mapSize));
    const glm::ivec2 b = glm::clamp(glm::ivec2(glm::ceil(hi)) + 2, glm::ivec2(0), glm::ivec2(mapSize));
    if (b.x > a.x && b.y > a.y) s.movingArea = glm::ivec4(a, b);
}

}  // namespace ts
