// Ray casts: nearest hit, layer masks, the trigger rule, limits, and what the ray sees of bodies,
// meshes and the camera.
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

}  // namespace
}  // namespace ts::test
