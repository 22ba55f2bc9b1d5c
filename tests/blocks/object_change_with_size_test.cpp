// Objects that change their look with their size: the form of each level, empty forms, the lock
// at big size, forms swapped while they show, and forms that something else switches.
#include "blocks/block_table.h"
#include "blocks/object_change_with_size.h"

namespace ts::test {
namespace {

struct Chest {
    BlockTable t;
    ScaleObject* scale = nullptr;
    ObjectChangeWithSize* change = nullptr;
    GameObject* forms[3] = {};

    explicit Chest(int level, bool withForm3 = true) {
        scale = &t.scalable("Chest", {0, 0.5f, 0}, level);
        change = &scale->gameObject().addComponent<ObjectChangeWithSize>();
        for (int i = 0; i < 3; ++i)
            forms[i] = &t.object("Form" + std::to_string(i + 1), &scale->gameObject());
        change->form1 = forms[0]->ref();
        change->form2 = forms[1]->ref();
        if (withForm3) change->form3 = forms[2]->ref();
    }
    bool locked() const { return scale->cantScale && scale->cantSelect && scale->isStaticObject; }
    bool untouched() const { return !scale->cantScale && !scale->cantSelect && !scale->isStaticObject; }
};

TEST(ObjectChangeWithSize, ShowsTheFormOfTheLevelAndLocksAtBigOnlyWithABigForm) {
    struct Case {
        const char* name;
        int level;
        bool lockOnBig;
        bool withForm3;
        bool shown[3];  // form1, form2, form3 afterwards
        bool locked;
    } cases[] = {
        {"small", 0, true, true, {true, false, false}, false},
        {"normal", 1, true, true, {false, true, false}, false},
        {"big, free", 2, false, true, {false, false, true}, false},
        {"big, locked", 2, true, true, {false, false, true}, true},
        // No big form: the third form object is not the form, so it keeps its state.
        {"big without a big form never locks", 2, true, false, {false, false, true}, false},
        {"a level outside 0..2 switches nothing", 7, true, true, {true, true, true}, false},
    };
    for (const Case& c : cases) {
        Chest chest(1, c.withForm3);
        chest.change->lockOnBig = c.lockOnBig;
        chest.scale->size = c.level;
        chest.t.frames(2);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(chest.forms[i]->activeSelf(), c.shown[i]) << c.name << " form" << i + 1;
        EXPECT_EQ(chest.locked(), c.locked) << c.name;
        if (!c.locked) {
            EXPECT_TRUE(chest.untouched()) << c.name;
        }
    }
}

TEST(ObjectChangeWithSize, EmptyFormsAreSkippedAndSwitchedFormsAreSetBackEveryFrame) {
    Chest chest(0);
    chest.change->form2 = nullptr;
    chest.t.world().destroy(*chest.forms[2]);  // a form that is gone reads as none
    chest.t.frames(2);
    EXPECT_TRUE(chest.forms[0]->activeSelf());
    EXPECT_TRUE(chest.forms[1]->activeSelf());  // not a form any more: left alone
    chest.forms[0]->setActive(false);           // something else hides the small form
    chest.t.frames(1);
    EXPECT_TRUE(chest.forms[0]->activeSelf());
    chest.scale->DoScaleNormal();
    chest.t.frames(1);
    EXPECT_FALSE(chest.forms[0]->activeSelf());
}

TEST(ObjectChangeWithSize, AFormSwappedWhileBigShowsAtTheNextFrameAndTheOldOneStays) {
    Chest chest(2);
    chest.t.frames(2);
    GameObject& opened = chest.t.object("Opened", &chest.scale->gameObject(), false);
    chest.change->ChangeForm3(opened.ref());
    EXPECT_FALSE(opened.activeSelf());
    chest.t.frames(1);
    EXPECT_TRUE(opened.activeSelf());
    EXPECT_TRUE(chest.forms[2]->activeSelf());  // nothing switches the old big form off
    chest.scale->DoScaleNormal();
    chest.t.frames(1);
    EXPECT_FALSE(opened.activeSelf());
    EXPECT_TRUE(chest.forms[2]->activeSelf());
}

TEST(ObjectChangeWithSize, TheLockHoldsAgainstThePlayersClicks) {
    Chest chest(1);
    chest.change->lockOnBig = true;
    chest.t.settle();
    chest.t.manager->SetActiveObject(&chest.scale->gameObject());
    chest.t.controller->click = Click::Large;
    chest.t.game->input().feedButton(PointerButton::Primary, true);
    chest.t.frames(1);
    chest.t.game->input().feedButton(PointerButton::Primary, false);
    EXPECT_EQ(chest.scale->GetSize(), 2);
    chest.t.settle();
    EXPECT_TRUE(chest.locked());
    chest.t.controller->click = Click::Small;
    chest.t.game->input().feedButton(PointerButton::Primary, true);
    chest.t.frames(1);
    chest.t.game->input().feedButton(PointerButton::Primary, false);
    chest.t.frames(1);
    EXPECT_EQ(chest.scale->GetSize(), 2);  // it stays big for good
    EXPECT_TRUE(chest.forms[2]->activeSelf());
}

}  // namespace
}  // namespace ts::test
