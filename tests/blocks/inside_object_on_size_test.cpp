// Objects that count as inside another object at one size: set once on arrival at the size,
// cleared once on leaving it.
#include "blocks/block_table.h"
#include "blocks/inside_object_on_size.h"

namespace ts::test {
namespace {

TEST(InsideObjectOnSize, InsideExactlyAtTheRequiredSize) {
    for (int required = 0; required < 3; ++required) {
        for (int level = 0; level < 3; ++level) {
            BlockTable t;
            ScaleObject& s = t.scalable("Pearl", {0, 0.5f, 0}, level);
            s.gameObject().addComponent<InsideObjectOnSize>().requiredSize = required;
            t.frames(2);
            EXPECT_EQ(s.insideObject, level == required) << "required " << required << ", level " << level;
        }
    }
}

TEST(InsideObjectOnSize, ChangesOnlyOnArrivalAndDeparture) {
    BlockTable t;
    ScaleObject& s = t.scalable("Pearl", {0, 0.5f, 0}, 1);
    auto& inside = s.gameObject().addComponent<InsideObjectOnSize>();
    inside.requiredSize = 2;
    t.frames(2);
    s.isInsideObject();  // a puzzle puts it inside at another size: not undone while nothing changes
    t.frames(2);
    EXPECT_TRUE(s.insideObject);
    s.DoScaleBig();
    t.frames(2);
    EXPECT_TRUE(inside.activated);
    s.isNotInsideObject();  // freed by a puzzle while big: the latch keeps it freed
    t.frames(2);
    EXPECT_FALSE(s.insideObject);
    s.DoScaleNormal();
    t.frames(2);
    EXPECT_FALSE(inside.activated);
    EXPECT_FALSE(s.insideObject);
    s.DoScaleBig();
    t.frames(2);
    EXPECT_TRUE(s.insideObject);
}

}  // namespace
}  // namespace ts::test
