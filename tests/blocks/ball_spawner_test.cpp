// The spawn point that keeps one object in play: the first copy, no second while the first is in
// play, the next one after SetSpawned, at once or after the wait, and a spawn point without a
// template.
#include <cmath>
#include <vector>

#include "blocks/ball_spawner.h"
#include "blocks/block_table.h"
#include "core/small_components.h"
#include "engine/core/world.h"

namespace ts::test {
namespace {

GameObject& ballTemplate(World& w) {
    GameObject& root = w.createStaged("Ball");
    root.transform().setEulerAngles({0, 90, 0});
    w.makeTemplate(root);
    return root;
}

std::vector<GameObject*> copiesOf(World& w, const std::string& name) {
    std::vector<GameObject*> out;
    for (GameObject* o : w.objects())
        if (o->name() == name && !o->isTemplate()) out.push_back(o);
    return out;
}

struct SpawnerTable : BlockTable {
    BallSpawner* spawner = nullptr;
    explicit SpawnerTable(bool late, float wait) {
        GameObject& original = ballTemplate(world());
        GameObject& point = object("CartSpawnPoint");
        point.transform().setPosition({1, 4, -2});
        point.transform().setEulerAngles({0, 0, 45});  // the copy takes the template's turn, not this one
        spawner = &point.addComponent<BallSpawner>();
        spawner->golfball = original.ref();
        spawner->spawnLate = late;
        spawner->spawnTime = wait;
    }
    size_t balls() { return copiesOf(world(), "Ball").size(); }
};

TEST(BallSpawner, KeepsOneCopyInPlayAndMakesTheNextOnlyWhenAsked) {
    SpawnerTable t(false, 0.0f);
    t.frames(1);
    ASSERT_EQ(t.balls(), 1u) << "the first copy comes in the first frame";
    GameObject& first = *copiesOf(t.world(), "Ball")[0];
    const glm::vec3 at = first.transform().position();
    EXPECT_NEAR(at.x, 1.0f, 1e-4f);
    EXPECT_NEAR(at.y, 4.0f, 1e-4f);
    EXPECT_NEAR(at.z, -2.0f, 1e-4f);
    const glm::vec3 turn = first.transform().eulerAngles();
    EXPECT_NEAR(turn.y, 90.0f, 1e-2f);
    EXPECT_NEAR(std::fmod(turn.z + 360.0f, 360.0f), 0.0f, 1e-2f);
    EXPECT_TRUE(t.spawner->spawned);

    t.frames(60);
    EXPECT_EQ(t.balls(), 1u) << "no second copy while the first is in play";

    t.spawner->SetSpawned();
    EXPECT_FALSE(t.spawner->spawned);
    t.frames(1);
    EXPECT_EQ(t.balls(), 2u) << "without a wait the next copy comes in the next frame";
    t.frames(30);
    EXPECT_EQ(t.balls(), 2u);
}

TEST(BallSpawner, WithAWaitTheNextCopyComesOnceTheWaitHasRunDown) {
    SpawnerTable t(true, 3.0f);
    t.frames(1);
    EXPECT_EQ(t.balls(), 0u) << "the timer starts at 0: the first copy waits one frame";
    t.frames(1);
    ASSERT_EQ(t.balls(), 1u);

    t.spawner->SetSpawned();
    EXPECT_FLOAT_EQ(t.spawner->spawnTimer, 3.0f);
    int frames = 0;
    while (t.balls() == 1u && frames < 400) {
        t.frames(1);
        ++frames;
    }
    ASSERT_EQ(t.balls(), 2u);
    // 3 s at 60 frames a second, and the frame that finds the timer below zero.
    EXPECT_NEAR(frames, 181, 2);

    // Asked twice before the copy comes: the wait starts again, and still only one copy follows.
    t.spawner->SetSpawned();
    t.frames(60);
    t.spawner->SetSpawned();
    t.frames(170);
    EXPECT_EQ(t.balls(), 2u) << "the second ask restarted the wait";
    t.frames(20);
    EXPECT_EQ(t.balls(), 3u);
    t.frames(200);
    EXPECT_EQ(t.balls(), 3u);
}

TEST(BallSpawner, WithoutATemplateItMakesNothingAndGoesOnWaiting) {
    BlockTable t;
    GameObject& point = t.object("CartSpawnPoint");
    BallSpawner& spawner = point.addComponent<BallSpawner>();
    const size_t before = t.world().objects().size();
    t.frames(5);
    EXPECT_EQ(t.world().objects().size(), before);
    EXPECT_FALSE(spawner.spawned);
}

// A switched-off object of the scene as the original: its copies come switched on, and a reference
// from the copy to another object of the scene still points at that object.
TEST(BallSpawner, CopiesASwitchedOffSceneObjectSwitchedOnWithItsReferencesToTheScene) {
    BlockTable t;
    GameObject& pillar = t.object("Pillar");
    GameObject& original = t.object("Cart", nullptr, false);
    original.addComponent<PointManager>().points = {pillar.ref()};  // a component that only refers
    GameObject& point = t.object("CartSpawnPoint");
    point.addComponent<BallSpawner>().golfball = original.ref();
    t.frames(1);
    std::vector<GameObject*> carts = copiesOf(t.world(), "Cart");
    ASSERT_EQ(carts.size(), 2u);  // the switched-off original and its copy
    GameObject* copy = carts[0] == &original ? carts[1] : carts[0];
    EXPECT_TRUE(copy->activeInHierarchy());
    EXPECT_FALSE(original.activeSelf());
    ASSERT_EQ(copy->getComponent<PointManager>()->points.size(), 1u);
    EXPECT_EQ(copy->getComponent<PointManager>()->points[0].get(), &pillar);
}

}  // namespace
}  // namespace ts::test
