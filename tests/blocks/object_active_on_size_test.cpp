// Objects that appear at one size: the three lists per level, empty entries, and a big size that is
// told to leave things as they were.
#include "blocks/block_table.h"
#include "blocks/object_active_on_size.h"

namespace ts::test {
namespace {

struct Garden {
    BlockTable t;
    ScaleObject* sun = nullptr;
    ObjectActiveOnSize* switcher = nullptr;
    GameObject* lists[3][2] = {};  // two objects in each of the small, medium and big lists

    explicit Garden(int level) {
        sun = &t.scalable("Sun", {0, 0.5f, 0}, level);
        switcher = &sun->gameObject().addComponent<ObjectActiveOnSize>();
        const char* names[3] = {"Snow", "Leaves", "Flowers"};
        std::vector<Ref<GameObject>>* targets[3] = {&switcher->smallObjects, &switcher->mediumObjects,
                                                    &switcher->bigObjects};
        for (int l = 0; l < 3; ++l) {
            for (int i = 0; i < 2; ++i) {
                lists[l][i] = &t.object(std::string(names[l]) + std::to_string(i));
                targets[l]->push_back(lists[l][i]->ref());
            }
            targets[l]->insert(targets[l]->begin() + 1, Ref<GameObject>());  // an empty entry
        }
    }
    void expectShown(int level, const std::string& what) {
        for (int l = 0; l < 3; ++l)
            for (int i = 0; i < 2; ++i)
                EXPECT_EQ(lists[l][i]->activeSelf(), l == level) << what << " list " << l;
    }
};

TEST(ObjectActiveOnSize, EachLevelShowsItsOwnListAndHidesTheOthers) {
    for (int level = 0; level < 3; ++level) {
        Garden g(level);
        g.t.frames(3);  // at least one physics step
        g.expectShown(level, "level " + std::to_string(level));
    }
}

TEST(ObjectActiveOnSize, FollowsEveryResize) {
    Garden g(1);
    g.t.frames(3);
    const int path[] = {2, 1, 0, 1, 2};
    for (int level : path) {
        if (level == 0) g.sun->DoScaleSmall();
        if (level == 1) g.sun->DoScaleNormal();
        if (level == 2) g.sun->DoScaleBig();
        g.t.frames(3);
        g.expectShown(level, "after resizing to " + std::to_string(level));
    }
}

TEST(ObjectActiveOnSize, LeaveSummerKeepsWhatShowedAtNormalSize) {
    Garden g(1);
    g.switcher->leaveSummer = true;
    g.t.frames(3);
    g.sun->DoScaleBig();
    g.t.frames(10);
    g.expectShown(1, "grown with leaveSummer");
    g.sun->DoScaleSmall();
    g.t.frames(3);
    g.expectShown(0, "small again");
}

}  // namespace
}  // namespace ts::test
