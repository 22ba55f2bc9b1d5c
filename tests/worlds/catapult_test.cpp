// The catapult on a small world of its own (tests/worlds/data): the first shot about 2 s in, the
// target point by the catapult's size (a resize during a flight changes the next shot, not that one),
// a shot's end on the ground and after 4 s, the market stall's bounced shot by the stall's size and
// its shaking awning, and the castle that breaks once, for the two shot names only.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "blocks/catapult.h"
#include "engine/core/game.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "interaction/scale_object.h"

namespace ts::test {
namespace {

struct CatapultWorld {
    std::shared_ptr<Log> log = std::make_shared<Log>();
    std::unique_ptr<Game> game;

    CatapultWorld() {
        log->setEchoToStderr(false);
        GameOptions o;
        o.dataDir = std::string(TRISIZE_TEST_DIR) + "/worlds/data";
        o.log = log;
        game = std::make_unique<Game>(o);
        loaded = game->loadSceneNow("Catapult");
    }
    bool loaded = false;
    World& world() { return game->world(); }
    GameObject& find(const char* path) { return *world().find(path, true); }
    ScaleObject& sizeOf(const char* path) { return *find(path).getComponent<ScaleObject>(); }
    Catapult& catapult() { return *find("Catapult_Rotator").getComponent<Catapult>(); }
    double now() const { return game->time().time(); }
    // Frames until `done` holds or `seconds` have passed.
    template <class F>
    bool until(F done, double seconds) {
        const double end = now() + seconds;
        while (!done() && now() < end) game->frame();
        return done();
    }
    GameObject* named(const std::string& name) { return world().find(name); }
    static float distance(const GameObject& a, const GameObject& b) {
        return glm::length(a.transform().position() - b.transform().position());
    }
};

TEST(Catapult, ShootsAbout2sInToThePointOfItsSizeAndAResizeMidFlightChangesOnlyTheNextShot) {
    struct Case {
        int first, second;
        const char *firstPoint, *secondPoint;
    } cases[] = {{0, 2, "Point1", "Point3"}, {1, 0, "Point2", "Point1"}, {2, 1, "Point3", "Point2"}};
    for (const Case& c : cases) {
        CatapultWorld w;
        ASSERT_TRUE(w.loaded);
        w.sizeOf("Catapult").size = c.first;
        const double start = w.now();
        ASSERT_TRUE(w.until([&] { return w.named("CatapultAmmo") != nullptr; }, 4.0));
        EXPECT_NEAR(w.now() - start, 2.2, 0.1) << "2 s of waiting, then the firing animation";
        GameObject& shot = *w.named("CatapultAmmo");
        EXPECT_TRUE(shot.compareTag(Catapult::kAmmoTag));
        const Ref<GameObject> first = shot.ref();
        w.sizeOf("Catapult").size = c.second;  // during the flight
        w.until([] { return false; }, 1.2);
        ASSERT_TRUE(first);
        EXPECT_LT(CatapultWorld::distance(shot, w.find(c.firstPoint)), 0.05f) << "size " << c.first;
        EXPECT_EQ(w.catapult().currentAmmo.get(), &shot);

        // The next shot replaces it: the one still there shrinks away when the catapult fires again.
        ASSERT_TRUE(w.until([&] {
            GameObject* s = w.named("CatapultAmmo");
            return s && s != first.get();
        }, 3.0));
        GameObject& next = *w.named("CatapultAmmo");
        w.until([&] { return !first; }, 0.5);
        EXPECT_FALSE(first) << "the old shot is gone";
        w.until([] { return false; }, 1.2);
        EXPECT_LT(CatapultWorld::distance(next, w.find(c.secondPoint)), 0.05f) << "size " << c.second;
    }
}

TEST(CatapultAmmo, AShotEndsOnTheGroundOrAfterFourSeconds) {
    // Nothing to hit: the shot waits at its point and shrinks away 4 s after it was made.
    {
        CatapultWorld w;
        ASSERT_TRUE(w.until([&] { return w.named("CatapultAmmo") != nullptr; }, 4.0));
        const double made = w.now();
        const Ref<GameObject> shot = w.named("CatapultAmmo")->ref();
        w.catapult().setEnabled(false);  // no further shots
        w.until([&] { return !shot; }, 6.0);
        EXPECT_FALSE(shot);
        EXPECT_NEAR(w.now() - made, 4.3, 0.1) << "4 s, then 0.3 s of shrinking";
    }
    // Into the ground: gone half a second after it hits.
    {
        CatapultWorld w;
        w.find("Point2").transform().setPosition({0, -3, 12});
        ASSERT_TRUE(w.until([&] { return w.named("CatapultAmmo") != nullptr; }, 4.0));
        const double made = w.now();
        const Ref<GameObject> shot = w.named("CatapultAmmo")->ref();
        w.until([&] { return !shot; }, 4.0);
        EXPECT_FALSE(shot);
        EXPECT_LT(w.now() - made, 1.5) << "long before its 4 s";
    }
}

TEST(Marketstall, SwapsTheShotForTheBouncedShotOfItsSizeAndShakesTheAwning) {
    const char* bounced[3] = {"Bounced0", "Bounced1", "StallAmmo"};
    for (int level = 0; level < 3; ++level) {
        CatapultWorld w;
        GameObject& stall = w.find("Stall");
        stall.transform().setPosition({0, 0, 0});  // into the line of the normal catapult's shots
        stall.setActive(true);
        w.sizeOf("Stall").size = level;
        const glm::vec3 rest = w.find("Stall/Awning").transform().localScale();
        ASSERT_TRUE(w.until([&] { return w.named(bounced[level]) != nullptr; }, 4.0)) << "size " << level;
        GameObject& counter = w.find("Stall/Counter");
        EXPECT_LT(CatapultWorld::distance(*w.named(bounced[level]), counter), 0.5f) << "made at the stall";
        EXPECT_EQ(w.named("CatapultAmmo"), nullptr) << "the shot is gone";
        for (int other = 0; other < 3; ++other) {
            if (other != level) { EXPECT_EQ(w.named(bounced[other]), nullptr) << "size " << level; }
        }
        float most = 0.0f;
        w.until([&] {
            most = std::max(most, glm::length(w.find("Stall/Awning").transform().localScale() - rest));
            return false;
        }, 0.4);
        EXPECT_GT(most, 0.05f) << "the awning shakes";
        const glm::vec3 after = w.find("Stall/Awning").transform().localScale();
        EXPECT_LT(glm::length(after - rest), 1e-4f) << "and comes back to rest";
    }
}

TEST(Castle, BreaksOnceForTheTwoShotNamesOnly) {
    CatapultWorld w;
    w.catapult().setEnabled(false);
    GameObject& castle = w.find("Castle");
    auto drop = [&](const char* name) -> Ref<GameObject> {
        GameObject& body = w.world().createObject(name);
        body.transform().setPosition(castle.transform().position() + glm::vec3(0, 2.5f, 0));
        body.addComponent<Rigidbody>();
        body.addComponent<SphereCollider>().radius = 0.3f;
        return body.ref();
    };
    const Ref<GameObject> rock = drop("Rock");
    w.until([] { return false; }, 1.0);
    EXPECT_TRUE(castle.activeSelf()) << "any other body lands on it harmlessly";
    EXPECT_TRUE(rock);
    for (const char* name : {"StallAmmo", "CatapultAmmo"}) {
        CatapultWorld fresh;
        fresh.catapult().setEnabled(false);
        GameObject& c = fresh.find("Castle");
        GameObject& body = fresh.world().createObject(name);
        body.transform().setPosition(c.transform().position() + glm::vec3(0, 2.5f, 0));
        body.addComponent<Rigidbody>();
        body.addComponent<SphereCollider>().radius = 0.3f;
        const Ref<GameObject> shot = body.ref();
        fresh.until([&] { return !c.activeSelf(); }, 1.5);
        EXPECT_FALSE(c.activeSelf()) << name;
        EXPECT_TRUE(fresh.find("Ruin").activeSelf()) << name;
        fresh.game->frame();
        EXPECT_FALSE(shot) << name << ": the shot is destroyed";
    }
}

}  // namespace
}  // namespace ts::test
