// Ray casts: nearest hit, layer masks, the trigger rule, limits, and what the ray sees of bodies,
// meshes and the camera.
#include <algorithm>
#include <iterator>
#include <set>

#include "engine/core/camera.h"
#include "physics_test_support.h"

namespace ts::test {
namespace {

class Rays : public PhysicsScene {
public:
    // Unit boxes along +Z: Near (layer 8) at z 2, Middle at 4, a trigger at 6, Far (Ignore Raycast) at 8.
    void row() {
        near_ = &object("Near", {0, 0, 2});
        box(*near_);
        near_->setLayer(8);
        middle_ = &object("Middle", {0, 0, 4});
        box(*middle_);
        zone_ = &object("Zone", {0, 0, 6});
        box(*zone_, glm::vec3(1.0f), true);
        far_ = &object("Far", {0, 0, 8});
        box(*far_);
        far_->setLayer(kIgnoreRaycastLayer);
    }
    std::vector<std::string> names(const std::vector<RaycastHit>& hits) {
        std::vector<std::string> out;
        for (const RaycastHit& h : hits) out.push_back(h.gameObject->name());
        return out;
    }
    GameObject *near_ = nullptr, *middle_ = nullptr, *zone_ = nullptr, *far_ = nullptr;
};

TEST_F(Rays, TheNearestHitWithItsPointNormalAndDistance) {
    row();
    const auto hit = physics().raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject.get(), near_);
    EXPECT_EQ(hit->collider.get(), near_->getComponent<BoxCollider>());
    EXPECT_EQ(hit->rigidbody.get(), nullptr);
    EXPECT_NEAR(hit->distance, 1.5f, 1e-4f);
    EXPECT_NEAR(hit->point.z, 1.5f, 1e-4f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-4f);
}

TEST_F(Rays, AMaskLeavesOutLayersAndEveryLayerIncludesIgnoreRaycast) {
    row();
    LayerMask notEight = LayerMask::all();
    notEight.bits &= ~(1u << 8);
    const auto hit = physics().raycast({0, 0, 0}, {0, 0, 1}, kInfinity, notEight);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject.get(), middle_);
    EXPECT_NEAR(hit->distance, 3.5f, 1e-4f);
    EXPECT_EQ(names(physics().raycastAll({0, 0, 0}, {0, 0, 1})),
              (std::vector<std::string>{"Near", "Middle", "Far"}));
    EXPECT_EQ(
        names(physics().raycastAll({0, 0, 0}, {0, 0, 1}, kInfinity, LayerMask::of({kIgnoreRaycastLayer}))),
        (std::vector<std::string>{"Far"}));
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 1}, kInfinity, LayerMask{}));
}

TEST_F(Rays, TriggersAreHitOnlyWhenTheQueryOrTheProjectSaysSo) {
    row();
    const glm::vec3 o(0, 0, 5), d(0, 0, 1);
    EXPECT_EQ(physics().raycast(o, d)->gameObject.get(), far_) << "the project default leaves triggers out";
    EXPECT_EQ(physics().raycast(o, d, kInfinity, LayerMask::all(), QueryTriggers::Collide)->gameObject.get(),
              zone_);
    game.project().queriesHitTriggers = true;
    EXPECT_EQ(physics().raycast(o, d)->gameObject.get(), zone_);
    EXPECT_EQ(physics().raycast(o, d, kInfinity, LayerMask::all(), QueryTriggers::Ignore)->gameObject.get(),
              far_);
    EXPECT_EQ(names(physics().raycastAll({0, 0, 0}, d)),
              (std::vector<std::string>{"Near", "Middle", "Zone", "Far"}));
}

TEST_F(Rays, LengthLimitsAndRaysThatCannotHit) {
    row();
    EXPECT_EQ(physics().raycast({0, 0, 0}, {0, 0, 1}, 2.0f)->gameObject.get(), near_);
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 1}, 1.4f));
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 0}));
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 1}, -1.0f));
    EXPECT_FALSE(physics().raycast({std::nanf(""), 0, 0}, {0, 0, 1}));
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 1, 0})) << "nothing above";
    // From far away, with no limit, the direction need not be of unit length.
    const auto hit = physics().raycast({0, 0, -5000}, {0, 0, 3});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject.get(), near_);
    EXPECT_NEAR(hit->distance, 5001.5f, 1e-2f);
    // A ray that starts inside a collider does not hit it.
    EXPECT_EQ(physics().raycast({0, 0, 2}, {0, 0, 1})->gameObject.get(), middle_);
}

TEST_F(Rays, InactiveOrDisabledCollidersAreNotHitAndMovesAreSeenAtOnce) {
    row();
    near_->getComponent<BoxCollider>()->setEnabled(false);
    EXPECT_EQ(physics().raycast({0, 0, 0}, {0, 0, 1})->gameObject.get(), middle_);
    middle_->setActive(false);
    EXPECT_EQ(physics().raycast({0, 0, 0}, {0, 0, 1})->gameObject.get(), far_);
    far_->transform().setPosition({0, 0, 1});
    EXPECT_NEAR(physics().raycast({0, 0, 0}, {0, 0, 1})->distance, 0.5f, 1e-4f) << "no step needed";
}

TEST_F(Rays, AChildColliderOfABodyReportsTheBodyAndFollowsIt) {
    GameObject& crate = object("Crate", {0, 0, 5});
    Rigidbody& rb = body(crate);
    GameObject& shape = object("Shape", {0, 0, 0}, &crate);
    shape.addComponent<SphereCollider>();
    auto hit = physics().raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject.get(), &shape);
    EXPECT_EQ(hit->rigidbody.get(), &rb);
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
    crate.transform().setPosition({0, 0, 10});
    step();
    EXPECT_NEAR(physics().raycast({0, 0, 0}, {0, 0, 1})->distance, 9.5f, 1e-3f);
}

TEST_F(Rays, MeshCollidersAsTrianglesOrAsTheirHull) {
    GameObject& ground = object("Ground", {0, -1, 0});
    ground.addComponent<MeshCollider>().mesh = ColliderMesh::Plane;
    GameObject& ring = object("Ring", {20, 0, 0});
    ring.addComponent<MeshCollider>().mesh = ColliderMesh::Torus;
    GameObject& hull = object("Hull", {40, 0, 0});
    auto& hullCollider = hull.addComponent<MeshCollider>();
    hullCollider.mesh = ColliderMesh::Torus;
    hullCollider.convex = true;

    auto down = physics().raycast({3, 5, 3}, {0, -1, 0});
    ASSERT_TRUE(down);
    EXPECT_EQ(down->gameObject.get(), &ground);
    EXPECT_NEAR(down->distance, 6.0f, 1e-4f);
    EXPECT_NEAR(down->normal.y, 1.0f, 1e-4f);
    EXPECT_NEAR(physics().raycast({3, -5, 3}, {0, 1, 0})->normal.y, -1.0f, 1e-4f)
        << "both sides face the ray";
    EXPECT_FALSE(physics().raycast({3, 5, 12}, {0, -1, 0})) << "the plane is 10 wide";
    // Through the ring's hole for triangles, onto its top for the hull.
    EXPECT_FALSE(physics().raycast({20, 5, 0}, {0, -1, 0}, 10.0f));
    const auto top = physics().raycast({40, 5, 0}, {0, -1, 0}, 10.0f);
    ASSERT_TRUE(top);
    EXPECT_NEAR(top->distance, 5.0f - 0.125f, 0.02f);
}

TEST_F(Rays, FromTheMainCameraThroughAScreenPoint) {
    GameObject& target = object("Target");
    box(target);
    EXPECT_FALSE(physics().raycastFromScreen({960, 540})) << "no main camera";
    GameObject& cam = object("Camera", {0, 0, -10});
    cam.setTag("MainCamera");
    Camera& camera = cam.addComponent<Camera>();
    const auto hit = physics().raycastFromScreen({960, 540});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject.get(), &target);
    EXPECT_NEAR(hit->point.z, -0.5f, 1e-3f);
    EXPECT_FALSE(physics().raycastFromScreen({10, 10}));
    camera.farClip = 5.0f;
    EXPECT_FALSE(physics().raycastFromScreen({960, 540})) << "beyond the far plane";
    // The bounds' centre is where a script points to reach the object.
    camera.farClip = 1000.0f;
    target.transform().setPosition({2, 1, 3});
    const glm::vec3 screen =
        camera.worldToScreenPoint(target.getComponent<BoxCollider>()->bounds().center(), {1920, 1080});
    EXPECT_EQ(physics().raycastFromScreen({screen.x, screen.y})->gameObject.get(), &target);
}

TEST_F(Rays, BoundsFollowShapeCentreScaleAndRotation) {
    GameObject& o = object("O", {1, 2, 3});
    o.transform().setLocalScale({2, 1, 1});
    auto& b = box(o, {1, 2, 4});
    b.center = {0.5f, 0, 0};
    Aabb box1 = b.bounds();
    EXPECT_NEAR(box1.center().x, 2.0f, 1e-5f);
    EXPECT_NEAR(box1.size().x, 2.0f, 1e-5f);
    EXPECT_NEAR(box1.size().z, 4.0f, 1e-5f);
    o.transform().setLocalEulerAngles({0, 90, 0});
    Aabb turned = b.bounds();
    EXPECT_NEAR(turned.size().x, 4.0f, 1e-4f);
    EXPECT_NEAR(turned.size().z, 2.0f, 1e-4f);
    auto& s = o.addComponent<SphereCollider>();
    EXPECT_NEAR(s.bounds().size().y, 2.0f, 1e-5f) << "a sphere scales with the largest axis";
    auto& c = o.addComponent<CapsuleCollider>();
    c.direction = CapsuleDirection::Y;
    EXPECT_NEAR(c.bounds().size().y, 2.0f, 1e-5f);
    EXPECT_NEAR(c.bounds().size().x, 2.0f, 1e-4f);
}

// The pointer's ray works boxes, spheres and hulls out by their geometry and leaves the rest to Bullet. Over a
// scene of every kind of shape (turned, scaled, off centre, parts of a body, triggers, ignored layers,
// a ray starting inside), thousands of rays must hit the same colliders in the same order as through
// Bullet's general ray test, at the same distances. Bullet's convex cast is approximate: it stops once
// it is within a hundredth of a unit of a shape (and sooner when it runs out of iterations), so a ray
// that passes close by a shape can count as a hit there and not here, or enter it a little earlier.
// Every such difference must be a ray that grazes the shape: a shift of the ray by 0.15 changes
// whether the direct test hits it. Elsewhere the distances agree, and the direct hits on boxes and
// spheres lie on their surface with the surface's normal.
class RayPaths : public Rays {
public:
    void scene() {
        GameObject& crate = object("Crate", {0, 0.3f, 5});
        crate.transform().setEulerAngles({30, 45, 10});
        crate.transform().setLocalScale({1.5f, 0.7f, 2});
        box(crate, {1, 2, 0.5f}).center = {0.2f, -0.1f, 0.3f};
        GameObject& ball = object("Ball", {3, 1, 4});
        ball.transform().setLocalScale(glm::vec3(1.3f));
        ball.addComponent<SphereCollider>().radius = 0.6f;
        GameObject& drum = object("Drum", {-3, 0, 4});
        drum.transform().setEulerAngles({0, 0, 20});
        drum.transform().setLocalScale({2, 0.5f, 2});
        auto& hull = drum.addComponent<MeshCollider>();
        hull.mesh = ColliderMesh::Cylinder;
        hull.convex = true;
        GameObject& ring = object("Ring", {2.5f, -1, 8});
        ring.addComponent<MeshCollider>().mesh = ColliderMesh::Torus;
        GameObject& pill = object("Pill", {-2, 2, 8});
        pill.addComponent<CapsuleCollider>();
        GameObject& mist = object("Mist", {-1, -1, 3});
        box(mist, {1.5f, 1, 1}, true);
        GameObject& ghost = object("Ghost", {1, 2.2f, 3});
        box(ghost);
        ghost.setLayer(kIgnoreRaycastLayer);

        // A kinematic island: its parts are one compound.
        GameObject& island = object("Island", {0, -2.5f, 6});
        island.transform().setEulerAngles({4, 79, 0});
        body(island, true);
        GameObject& ground = object("Ground", {0, 0, 0}, &island);
        ground.transform().setLocalScale({8, 0.5f, 8});
        auto& groundHull = ground.addComponent<MeshCollider>();
        groundHull.mesh = ColliderMesh::Cylinder;
        groundHull.convex = true;
        GameObject& wall = object("Wall", {2, 1.5f, -1}, &island);
        wall.transform().setEulerAngles({0, 30, 0});
        box(wall, {3, 2, 0.4f});
        GameObject& shell = object("Shell", {-2, 1.2f, 1}, &island);
        shell.addComponent<SphereCollider>().radius = 0.9f;
        GameObject& zone = object("Zone", {0, 1.5f, 2}, &island);
        box(zone, {2, 1, 2}, true);
        GameObject& hidden = object("Hidden", {-1, 1, -2}, &island);
        box(hidden, {1, 1, 1});
        hidden.setLayer(kIgnoreRaycastLayer);
    }

    // How far a hit lies off the surface of the box or sphere it hit (relative to its size), or its
    // normal off the surface's; 0 for other shapes.
    static float offSurface(const RaycastHit& h) {
        const Collider* c = h.collider.get();
        const Transform& t = c->gameObject().transform();
        if (const auto* b = dynamic_cast<const BoxCollider*>(c)) {
            const glm::vec3 q = glm::vec3(t.worldToLocal() * glm::vec4(h.point, 1.0f)) - b->center;
            const glm::vec3 r = glm::abs(q) / (b->size * 0.5f);
            const glm::vec3 n = glm::abs(glm::inverse(t.rotation()) * h.normal);
            return std::max(std::abs(std::max(r.x, std::max(r.y, r.z)) - 1.0f), 1.0f - std::max(n.x, std::max(n.y, n.z)));
        }
        if (const auto* s = dynamic_cast<const SphereCollider*>(c)) {
            const glm::vec3 scale = t.lossyScale();
            const float radius = s->radius * std::max(scale.x, std::max(scale.y, scale.z));
            const glm::vec3 centre = glm::vec3(t.localToWorld() * glm::vec4(s->center, 1.0f));
            return std::max(std::abs(glm::distance(h.point, centre) - radius) / radius,
                            1.0f - glm::dot(h.normal, (h.point - centre) / radius));
        }
        return 0.0f;
    }

    struct Cast {
        std::vector<std::string> names;
        std::vector<RaycastHit> hits;
    };
    Cast cast(bool bullet, const glm::vec3& from, const glm::vec3& to, LayerMask mask, QueryTriggers triggers) {
        physics().useDirectRays(!bullet);
        Cast c;
        c.hits = physics().raycastAll(from, to - from, kInfinity, mask, triggers);
        for (const RaycastHit& h : c.hits) c.names.push_back(h.collider->gameObject().name());
        if (auto nearest = physics().raycast(from, to - from, kInfinity, mask, triggers))
            c.names.push_back("nearest " + nearest->collider->gameObject().name());
        physics().useDirectRays(false);
        return c;
    }
};

TEST_F(RayPaths, HitWhatBulletsGeneralRayTestHits) {
    scene();
    step();
    const glm::vec3 origins[] = {{0, 6, -4}, {7, 3, 1}, {-7, 2, 11}, {0, -9, 5}, {0.2f, 0.2f, 5.3f}, {-3, 0, 4}};
    LayerMask seen = LayerMask::all();
    seen.bits &= ~(1u << kIgnoreRaycastLayer);
    struct Filter {
        LayerMask mask;
        QueryTriggers triggers;
    };
    const Filter filters[] = {{LayerMask::all(), QueryTriggers::Ignore},
                              {LayerMask::all(), QueryTriggers::Collide},
                              {seen, QueryTriggers::Collide}};
    int rays = 0, grazing = 0;
    std::vector<float> apart;  // how far apart the two put each hit
    float off = 0.0f;          // the worst direct hit off its box or sphere
    for (const glm::vec3& from : origins)
        for (float x = -6.0f; x <= 6.0f; x += 0.41f)
            for (float y = -4.0f; y <= 4.0f; y += 0.53f)
                for (float z : {3.1f, 5.7f, 9.3f})
                    for (const Filter& f : filters) {
                        const glm::vec3 to(x, y, z);
                        ++rays;
                        const Cast direct = cast(false, from, to, f.mask, f.triggers);
                        const Cast bullet = cast(true, from, to, f.mask, f.triggers);
                        if (direct.names != bullet.names) {
                            const std::set<std::string> d(direct.names.begin(), direct.names.end());
                            const std::set<std::string> b(bullet.names.begin(), bullet.names.end());
                            std::vector<std::string> disputed;
                            std::set_symmetric_difference(d.begin(), d.end(), b.begin(), b.end(),
                                                          std::back_inserter(disputed));
                            for (const std::string& name : disputed) {
                                if (name.rfind("nearest ", 0) == 0) continue;  // follows from the rest
                                const bool hit = d.count(name) > 0;
                                bool grazes = false;
                                for (int axis = 0; axis < 3 && !grazes; ++axis)
                                    for (const float sign : {-1.0f, 1.0f}) {
                                        glm::vec3 shifted = to;
                                        shifted[axis] += 0.15f * sign;
                                        const Cast c = cast(false, from, shifted, f.mask, f.triggers);
                                        if ((std::find(c.names.begin(), c.names.end(), name) != c.names.end()) != hit)
                                            grazes = true;
                                    }
                                ASSERT_TRUE(grazes) << name << " from (" << from.x << ", " << from.y << ", " << from.z
                                                    << ") to (" << x << ", " << y << ", " << z
                                                    << "): " << ::testing::PrintToString(direct.names) << " against "
                                                    << ::testing::PrintToString(bullet.names);
                            }
                            ++grazing;
                            continue;
                        }
                        for (std::size_t i = 0; i < direct.hits.size(); ++i) {
                            apart.push_back(std::abs(direct.hits[i].distance - bullet.hits[i].distance));
                            off = std::max(off, offSurface(direct.hits[i]));
                        }
                    }
    std::sort(apart.begin(), apart.end());
    ASSERT_GT(apart.size(), static_cast<std::size_t>(rays / 2));  // the scene is hit often
    EXPECT_LT(grazing * 100, rays);                            // and the grazing rays are few
    EXPECT_LT(off, 1e-4f);
    EXPECT_LT(apart[apart.size() / 2], 1e-3f);
    EXPECT_LT(apart[apart.size() * 99 / 100], 0.03f);
    EXPECT_LT(apart.back(), 0.5f);
}

}  // namespace
}  // namespace ts::test
