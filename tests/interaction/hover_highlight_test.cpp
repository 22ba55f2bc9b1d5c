// The hover highlight: which object offers a click in which mode, the red "no" of a refused resize,
// the frame's instances that carry it, and (under a display) the rim it draws on the screen.
#include <gtest/gtest.h>

#include "engine/gl/renderer.h"
#include "engine/render/draw_list.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_scene.h"
#include "engine/window/game_window.h"
#include "interaction/diorama_fixture.h"

namespace ts::test {
namespace {

struct Lawn : Diorama {
    GameObject* cube = nullptr;
    ScaleObject* scalable = nullptr;

    Lawn() {
        cube = &addShownCube("Cube", {0, 0.5f, 0});
        scalable = cube->getComponent<ScaleObject>();
        scalable->errorMaxSound = clip("error");
        cube->getComponent<Rigidbody>()->isKinematic = true;
        frames(2);
    }
    // A scalable cube with a visible box on its collider's child.
    GameObject& addShownCube(const std::string& name, glm::vec3 at) {
        GameObject& c = makeCube(name, at);
        GameObject& body = c.transform().children().front()->gameObject();  // "Body"
        body.addComponent<MeshRenderer>().color = Color{0.2f, 0.4f, 0.9f, 1.0f};
        return c;
    }
    RenderScene& scene() { return RenderScene::of(*game); }
    // The highlight strength the frame gives the first mesh under the object.
    float drawnHighlight(const GameObject& o) {
        FrameBuilder b;
        b.build(scene(), game->input().screenSize());
        const MeshRenderer* r = o.getComponentInChildren<MeshRenderer>();
        float found = -1.0f;
        for (const CameraDrawList& cam : b.cameras())
            for (const InstanceData& d : cam.instances)
                if (glm::length(glm::vec3(d.model[3]) - r->transform().position()) < 1e-4f) found = d.params.w;
        return found;
    }
};

TEST(HoverHighlight, OnlyAnObjectThatAClickWouldPickUpOrResize) {
    struct Case {
        const char* name;
        Click mode;
        int size;
        bool isStatic, cantScale, cantSelect;
        bool lit;
    } cases[] = {
        {"select, loose", Click::Object, 1, false, false, false, true},
        {"select, static", Click::Object, 1, true, false, false, false},
        {"select, cannot be selected", Click::Object, 1, false, false, true, false},
        {"grow, normal", Click::Large, 1, false, false, false, true},
        {"grow, static but resizable", Click::Large, 1, true, false, false, true},
        {"grow, already big", Click::Large, 2, false, false, false, false},
        {"grow, locked size", Click::Large, 1, false, true, false, false},
        {"shrink, normal", Click::Small, 1, false, false, false, true},
        {"shrink, already small", Click::Small, 0, false, false, false, false},
        {"turn the world", Click::Move, 1, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lawn t;
        t.controller->click = c.mode;
        t.scalable->size = c.size;
        t.scalable->isStaticObject = c.isStatic;
        t.scalable->cantScale = c.cantScale;
        t.scalable->cantSelect = c.cantSelect;
        t.pointAt(*t.cube);
        t.frames(2);
        ASSERT_EQ(t.manager->GetActiveObject(), t.cube);
        EXPECT_EQ(t.scalable->offersClick(), c.lit);
        EXPECT_EQ(t.drawnHighlight(*t.cube) > 0.0f, c.lit);
    }
}

TEST(HoverHighlight, GoesWithThePointerAndLightsNothingElse) {
    Lawn t;
    GameObject& other = t.addShownCube("Other", {3, 0.5f, 0});
    other.getComponent<Rigidbody>()->isKinematic = true;
    t.frames(1);
    EXPECT_EQ(t.drawnHighlight(*t.cube), 0.0f);  // nothing pointed at yet
    t.pointAt(*t.cube);
    t.frames(2);
    EXPECT_GT(t.drawnHighlight(*t.cube), 0.0f);
    EXPECT_EQ(t.drawnHighlight(other), 0.0f);
    t.pointAt(glm::vec3(-6, 0, 4));  // the bare ground
    t.frames(2);
    EXPECT_EQ(t.drawnHighlight(*t.cube), 0.0f);
    t.pointAt(other);
    t.frames(2);
    EXPECT_GT(t.drawnHighlight(other), 0.0f);
    EXPECT_EQ(t.drawnHighlight(*t.cube), 0.0f);
}

TEST(HoverHighlight, ARefusedResizeFlashesRedForAMoment) {
    Lawn t;
    t.controller->click = Click::Large;
    t.scalable->size = 2;
    t.pointAt(*t.cube);
    t.frames(40);  // the error feedback may play once the timers have run out
    EXPECT_EQ(t.drawnHighlight(*t.cube), 0.0f);  // big: nothing to grow
    t.press();
    t.frames(1);
    t.release();
    t.frames(1);
    EXPECT_GT(t.drawnHighlight(*t.cube), 0.0f);
    const glm::vec3 red = t.scene().highlight().color;
    EXPECT_GT(red.r, 4.0f * red.g);
    t.frames(30);  // half a second later the "no" is over
    EXPECT_EQ(t.drawnHighlight(*t.cube), 0.0f);
}

// Under a display: the rim shows on the pixels of the hovered loose cube, and pointing at a static
// one in select mode leaves it as it was drawn without a pointer.
TEST(HoverHighlight, TheRimShowsOnTheScreenOnlyOnASelectableObject) {
    std::string error;
    WindowOptions o;
    o.hidden = true;
    std::unique_ptr<GameWindow> window = GameWindow::open(o, error);
    if (!window) GTEST_SKIP() << "no display for the renderer's tests: " << error;
    Lawn t;
    window->attach(*t.game, false);
    GameObject& fixed = t.addShownCube("Fixed", {-2.5f, 0.5f, 0});
    fixed.getComponent<Rigidbody>()->isKinematic = true;
    fixed.getComponent<ScaleObject>()->isStaticObject = true;
    t.cube->transform().setPosition({2.5f, 0.5f, 0});
    const glm::ivec2 size{960, 540};
    t.game->input().setScreenSize(glm::vec2(size));
    auto picture = [&](GameObject* pointed) {
        t.pointAt(pointed ? pointed->transform().position() : glm::vec3(0, 0, 6));
        t.frames(3);
        window->renderer().render(*t.game, size);
        glm::ivec2 got{0};
        std::vector<std::uint8_t> px = window->renderer().readFrame(got);
        EXPECT_EQ(got, size);
        return px;
    };
    // The summed brightness of the pixels around an object's centre.
    auto brightness = [&](const std::vector<std::uint8_t>& px, const GameObject& at) {
        const glm::vec2 c = t.screenPointOf(at.transform().position());
        double sum = 0.0;
        for (int dy = -25; dy <= 25; ++dy)
            for (int dx = -25; dx <= 25; ++dx) {
                const int x = static_cast<int>(c.x) + dx, y = static_cast<int>(c.y) + dy;
                const std::uint8_t* p = &px[(static_cast<std::size_t>(y) * size.x + x) * 4];
                sum += p[0] + p[1] + p[2];
            }
        return sum;
    };
    const std::vector<std::uint8_t> plain = picture(nullptr);
    const std::vector<std::uint8_t> onLoose = picture(t.cube);
    const std::vector<std::uint8_t> onFixed = picture(&fixed);
    EXPECT_GT(brightness(onLoose, *t.cube), 1.08 * brightness(plain, *t.cube)) << "no rim on the hovered cube";
    EXPECT_NEAR(brightness(onLoose, fixed), brightness(plain, fixed), 1.0) << "the other cube changed";
    // Pointed at, the static cube only wobbles (which turns its faces a little): no rim.
    EXPECT_LT(brightness(onFixed, fixed), 1.02 * brightness(plain, fixed)) << "a static cube lit up";
    window->detach(*t.game);
}

}  // namespace
}  // namespace ts::test
