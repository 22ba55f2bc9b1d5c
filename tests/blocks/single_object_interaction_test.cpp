// Something hidden while an object is pointed at in the right size: the three branches, and the
// pointer losing the object once its collider is off, so that the effect stays.
#include "blocks/block_table.h"
#include "blocks/single_object_interaction.h"

namespace ts::test {
namespace {

struct Lamp {
    BlockTable t;
    ScaleObject* scale = nullptr;
    SIngleObjectInteraction* single = nullptr;
    GameObject* shadow = nullptr;
    BoxCollider* collider = nullptr;

    explicit Lamp(int level) {
        scale = &t.scalable("Lamp", {0, 0.5f, 0}, level);
        single = &scale->gameObject().addComponent<SIngleObjectInteraction>();
        single->neededSize = 2.0f;
        shadow = &t.object("Shadow");
        single->toDisableObject = shadow->ref();
        collider = scale->gameObject().transform().find("Body")->gameObject().getComponent<BoxCollider>();
    }
};

TEST(SIngleObjectInteraction, HidesAtTheNeededSizeOnlyWhilePointedAt) {
    struct Case {
        const char* name;
        bool pointedAt;
        int level;
        bool startOn;  // the shadow and the collider at the start
        bool on;       // afterwards
    } cases[] = {
        {"pointed at in the needed size", true, 2, true, false},
        {"pointed at in another size", true, 1, false, true},
        {"pointed at small", true, 0, false, true},
        {"not pointed at, needed size", false, 2, true, true},
        {"not pointed at, other size", false, 1, false, false},
    };
    for (const Case& c : cases) {
        Lamp lamp(c.level);
        lamp.shadow->setActive(c.startOn);
        lamp.collider->setEnabled(c.startOn);
        if (c.pointedAt) lamp.t.manager->SetActiveObject(&lamp.scale->gameObject());
        else lamp.t.manager->SetActiveObject(lamp.shadow);
        lamp.t.frames(2);
        EXPECT_EQ(lamp.shadow->activeSelf(), c.on) << c.name;
        EXPECT_EQ(lamp.collider->enabled(), c.on) << c.name;
    }
}

TEST(SIngleObjectInteraction, OnceHiddenThePointerLetsGoAndItStaysHidden) {
    Lamp lamp(2);
    lamp.t.frames(2);
    Input& in = lamp.t.game->input();
    in.feedPointer(lamp.t.screenPointOf(lamp.scale->gameObject().transform().position()));
    lamp.t.frames(2);
    EXPECT_FALSE(lamp.shadow->activeSelf());
    EXPECT_FALSE(lamp.collider->enabled());
    lamp.t.frames(2);
    EXPECT_EQ(lamp.t.manager->GetActiveObject(), nullptr);  // the pointer found nothing there any more
    lamp.scale->DoScaleNormal();
    lamp.t.settle();
    EXPECT_FALSE(lamp.shadow->activeSelf());
    EXPECT_FALSE(lamp.collider->enabled());
}

}  // namespace
}  // namespace ts::test
