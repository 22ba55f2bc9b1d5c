// The view's small companions: the horn's shake and its three-second pause, facing the camera,
// a camera that keeps its eyes on a target, and objects shown while the pointer is over another.
#include <gtest/gtest.h>

#include "engine/tween/tween_system.h"
#include "interaction/diorama_fixture.h"
#include "interaction/view_helpers.h"

namespace ts::test {
namespace {

struct ShakingHorn : Diorama {
    ScaleObject* horn = nullptr;
    GameObject* shaken = nullptr;
    ScreenShake* shake = nullptr;

    // The horn is kinematic so that physics leaves it alone. The shake gets its reference before
    // the first frame, and that frame lets it see the horn at normal size, so a later change to
    // big counts as growth.
    ShakingHorn() {
        GameObject& h = makeCube("Horn", {0, 0.5f, 0});
        h.getComponent<Rigidbody>()->isKinematic = true;
        horn = h.getComponent<ScaleObject>();
        shaken = &game->world().createObject("Island");
        shake = &shaken->addComponent<ScreenShake>();
        shake->horn = horn->refAs<ScaleObject>();
        frames(1);
    }
    // Turns seconds into frames at 60 a second. Adding 0.5 before the cut rounds to the nearest
    // frame, so a product just below a whole number doesn't lose one: 0.5 s gives 30.5 and then
    // 30.
    void wait(float seconds) { frames(static_cast<int>(seconds * 60.0f + 0.5f)); }
};

TEST(ScreenShake, EachGrowthToBigShakesOnceAtMostEveryThreeSeconds) {
    ShakingHorn t;
    TweenSystem& tweens = tweensOf(*t.game);
    t.horn->size = 2;
    t.frames(1);
    EXPECT_TRUE(tweens.isTweening(t.shaken->transform()));
    EXPECT_TRUE(t.shake->activated);
    // The count with one shake running. A second shake would add to it, which isTweening alone
    // couldn't show while the first is still going.
    const int afterFirst = tweens.activeTweens();
    // Big, normal and big again within the pause: no second shake.
    t.wait(0.5f);
    t.horn->size = 1;
    t.wait(0.5f);
    // The latch opens as soon as the horn is no longer big, even inside the pause. The next growth
    // is therefore refused by the pause alone.
    EXPECT_FALSE(t.shake->activated);
    t.horn->size = 2;
    t.wait(0.5f);
    // 1.5 s after the first shake, which is still running and still the only one.
    EXPECT_EQ(tweens.activeTweens(), afterFirst);
    t.horn->size = 1;
    t.wait(2.0f);  // 3.5 s after the first shake, which is over
    EXPECT_FALSE(tweens.isTweening(t.shaken->transform()));
    t.horn->size = 2;
    t.frames(1);
    EXPECT_TRUE(tweens.isTweening(t.shaken->transform()));
    // A horn that stays big shakes only once.
    t.wait(4.0f);
    // Four seconds are longer than the pause, so only the closed latch can keep a horn that stays
    // big from shaking again.
    EXPECT_FALSE(tweens.isTweening(t.shaken->transform()));
}

// The object starts away from the origin, so the test also shows that the shake moves it around
// its own place and returns it there.
TEST(ScreenShake, TheShakeMovesTheObjectAndBringsItBack) {
    ShakingHorn t;
    t.shaken->transform().setPosition({1, 2, 3});
    t.horn->size = 2;
    float furthest = 0.0f;
    for (int i = 0; i < 60; ++i) {
        t.frames(1);
        furthest = std::max(furthest, glm::length(t.shaken->transform().position() - glm::vec3(1, 2, 3)));
    }
    EXPECT_GT(furthest, 0.2f);
    // One unit on each of three axes gives a largest distance of the square root of 3, about 1.73.
    EXPECT_LE(furthest, std::sqrt(3.0f) + 1e-3f);  // strength 1 on each axis
    // With the 60 frames above this is 2.5 s after the growth, when the shake is over and the
    // position must be restored.
    t.frames(90);
    EXPECT_NEAR(glm::length(t.shaken->transform().position() - glm::vec3(1, 2, 3)), 0.0f, 1e-4f);
}

// The horn reference is left unset; the component has to run its frames without it and start no
// tween.
TEST(ScreenShake, NoHornNoShake) {
    Diorama t;
    GameObject& island = t.game->world().createObject("Island");
    island.addComponent<ScreenShake>();
    t.frames(10);
    EXPECT_FALSE(tweensOf(*t.game).isTweening(island.transform()));
}

TEST(LookAtCamera, FacesTheMainCameraEveryFrame) {
    Diorama t;
    GameObject& sign = t.game->world().createObject("Sign");
    sign.transform().setPosition({3, 1, 4});
    sign.addComponent<LookAtCamera>();
    t.frames(1);
    const glm::vec3 camera = t.game->world().find("Main Camera")->transform().position();
    auto facing = [&] {
        // The dot product of two unit vectors is 1 only when they point the same way, so this
        // measures how well the sign faces the camera from any position.
        return glm::dot(sign.transform().forward(), glm::normalize(camera - sign.transform().position()));
    };
    EXPECT_NEAR(facing(), 1.0f, 1e-4f);
    sign.transform().setPosition({-5, 0, 2});
    // The sign was moved after it had already turned once, so a component that aimed only at its
    // start would fail here.
    t.frames(1);
    EXPECT_NEAR(facing(), 1.0f, 1e-4f);
    EXPECT_GT(sign.transform().up().y, 0.0f);  // upright, not upside down
}

TEST(CameraLookAt, KeepsTheCameraOnItsTarget) {
    Diorama t;
    GameObject& camera = *t.game->world().find("Main Camera");
    GameObject& player = t.game->world().createObject("Player");
    // The component sits on a third object and reaches the camera and the target only through its
    // references.
    auto& look = t.game->world().createObject("Director").addComponent<CameraLookAt>();
    look.camera = camera.ref();
    look.player = player.ref();
    // Two targets on different sides show that the camera is aimed again after a move and not just
    // at the start.
    for (glm::vec3 at : {glm::vec3(2, 0, 3), glm::vec3(-4, 1, 0)}) {
        player.transform().setPosition(at);
        t.frames(1);
        const glm::vec3 toPlayer = glm::normalize(at - camera.transform().position());
        EXPECT_NEAR(glm::dot(camera.transform().forward(), toPlayer), 1.0f, 1e-4f);
    }
}

TEST(RevealOnMouseOver, ShowsOrHidesWhileThePointerIsOverAndHidesOnLeaving) {
    struct Case {
        const char* name;
        bool reveal, hide;
        bool startsActive;
        bool activeWhileOver;
    } cases[] = {
        {"reveal shows", true, false, false, true},
        {"reveal wins over hide", true, true, false, true},
        {"hide hides", false, true, true, false},
        {"neither leaves it", false, false, true, true},
    };
    for (const Case& c : cases) {
        Diorama t;
        World& w = t.game->world();
        GameObject& sign = w.createObject("Sign");
        sign.transform().setPosition({0, 1, 0});
        sign.addComponent<BoxCollider>();
        GameObject& secret = w.createObject("Secret");
        // The object's starting state is the opposite of what the first three cases expect under
        // the pointer, so a component that did nothing would fail them.
        secret.setActive(c.startsActive);
        auto& r = sign.addComponent<RevealOnMouseOver>();
        r.revealObject = secret.ref();
        r.reveal = c.reveal;
        r.hide = c.hide;
        t.pointAt(sign);
        t.frames(2);
        EXPECT_EQ(secret.activeSelf(), c.activeWhileOver) << c.name;
        t.pointAt(glm::vec3(-30, 0, 30));
        t.frames(1);
        // Leaving hides the object in every case, even in the last one, where neither flag is set
        // and it stayed visible under the pointer.
        EXPECT_FALSE(secret.activeSelf()) << c.name;
    }
}

}  // namespace
}  // namespace ts::test
