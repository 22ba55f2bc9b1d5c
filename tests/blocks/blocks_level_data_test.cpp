// The puzzle blocks as level data writes them: every setting by its name, empty references, and the
// form operations called by name, as button bindings and animation events call them.
#include <gtest/gtest.h>

#include "blocks/activate_other_object_on_collision.h"
#include "blocks/inside_object_on_size.h"
#include "blocks/keys_and_weights.h"
#include "blocks/mouse_movement.h"
#include "blocks/object_active_on_size.h"
#include "blocks/object_change_with_size.h"
#include "blocks/seasons.h"
#include "blocks/single_object_interaction.h"
#include "blocks/time_machine.h"
#include "blocks/two_object_interaction.h"
#include "engine/render/mesh_renderer.h"
#include "engine/core/game.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "interaction/scale_object.h"

namespace ts {
namespace {

// Loads prepared scenes and checks that what the data says arrives in the components: plain
// values, object references, references left empty, and materials. Two scenes are then run for
// some frames to see the loaded settings take effect together. Other checks look up operations by
// name through the type information and call one, or load a scene whose material is missing and
// read the log. The fixture just creates the game; each test loads its own scene, because whether
// that load succeeds is part of what is checked.
struct BlocksScene {
    std::shared_ptr<Log> log = std::make_shared<Log>();
    std::unique_ptr<Game> game;

    BlocksScene() {
        log->setEchoToStderr(false);
        GameOptions o;
        o.dataDir = std::string(TRISIZE_TEST_DIR) + "/blocks/data";
        o.log = log;
        game = std::make_unique<Game>(o);
    }
    // The path must name an object in the loaded scene, as the result is dereferenced at once.
    // Inactive objects are found too, which the tests need for forms that have been switched off.
    GameObject& find(const char* path) { return *game->world().find(path, true); }
};

// The fields are read before the first frame runs, so these checks see the values as loaded and
// not what the blocks make of them.
TEST(BlocksLevelData, EverySettingLoadsByItsName) {
    BlocksScene s;
    ASSERT_TRUE(s.game->loadSceneNow("Blocks"));
    GameObject& chest = s.find("Chest");
    auto* change = chest.getComponent<ObjectChangeWithSize>();
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->form1.get(), &s.find("Chest/Closed"));
    // An empty reference loads as null and does not make the scene fail.
    EXPECT_EQ(change->form2.get(), nullptr);
    EXPECT_TRUE(change->lockOnBig);
    EXPECT_TRUE(change->ObjectHasInside());
    auto* onSize = chest.getComponent<ObjectActiveOnSize>();
    ASSERT_EQ(onSize->smallObjects.size(), 2u);
    // An empty entry keeps its place in the list, so the size above stays 2.
    EXPECT_EQ(onSize->smallObjects[1].get(), nullptr);
    EXPECT_EQ(chest.getComponent<InsideObjectOnSize>()->requiredSize, 2);
    auto* two = chest.getComponent<TwoObjectInteraction>();
    EXPECT_TRUE(two->reversed);
    EXPECT_FLOAT_EQ(two->objectBigSize, 0.75f);
    EXPECT_FLOAT_EQ(two->animationDuration, 0.2f);
    EXPECT_FLOAT_EQ(chest.getComponent<SIngleObjectInteraction>()->neededSize, 1.0f);
    auto* answer = s.find("Nest").getComponent<ActivateOtherObjectOnCollision>();
    EXPECT_EQ(answer->objectName, "Egg");
    EXPECT_EQ(answer->deactivateObject.get(), nullptr);
    auto* mouse = s.find("Mouse").getComponent<MouseMovement>();
    // This reference is to a component, not an object: it resolves to the ScaleObject on the
    // chest.
    EXPECT_EQ(mouse->thorn2.get(), chest.getComponent<ScaleObject>());

    // Running it: the chest is big, so its big form shows and it is locked; the reversed follower
    // goes small; the mouse's second thorn is the big chest, so it stays where it is.
    for (int i = 0; i < 30; ++i) s.game->frame();
    EXPECT_TRUE(s.find("Chest/Open").activeSelf());
    EXPECT_FALSE(s.find("Chest/Closed").activeSelf());
    EXPECT_TRUE(chest.getComponent<ScaleObject>()->cantScale);
    EXPECT_TRUE(s.find("Flowers").activeSelf());
    EXPECT_FALSE(s.find("Snow").activeSelf());
    EXPECT_EQ(s.find("Follower").getComponent<ScaleObject>()->GetSize(), 0);
    EXPECT_TRUE(chest.getComponent<ScaleObject>()->insideObject);
    EXPECT_FALSE(mouse->moving);
}

// Finds an operation by its string name, checks the kind of argument it wants, then calls it with
// an object reference and sees form3 change. The other three are looked up but not called.
TEST(BlocksLevelData, TheFormOperationsAreCalledByName) {
    BlocksScene s;
    ASSERT_TRUE(s.game->loadSceneNow("Blocks"));
    s.game->frame();
    auto* change = s.find("Chest").getComponent<ObjectChangeWithSize>();
    const OperationInfo* op = change->type().operation("ChangeForm3");
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->arg, ArgKind::Object);
    GameObject& closed = s.find("Chest/Closed");
    op->call(*change, OpArg(closed.ref()));
    EXPECT_EQ(change->form3.get(), &closed);
    for (const char* name : {"ChangeForm1", "ChangeForm2", "ObjectHasInside"})
        EXPECT_NE(change->type().operation(name), nullptr) << name;
}

// The materials a season swaps are assets of the level data: loaded by path, and swapped on the
// renderer at run time.
TEST(BlocksLevelData, SeasonsTimeAndLocksLoadByNameAndSwapTheirMaterials) {
    BlocksScene s;
    ASSERT_TRUE(s.game->loadSceneNow("Seasons"));
    GameObject& pond = s.find("Pond");
    auto* mats = pond.getComponent<ChangeMaterialWithSeason>();
    ASSERT_NE(mats, nullptr);
    ASSERT_TRUE(mats->winterMat);
    EXPECT_EQ(mats->winterMat->path, "materials/snow.json");
    EXPECT_FALSE(mats->fallMat);
    auto* change = pond.getComponent<ObjectChangeWithSeason>();
    EXPECT_EQ(change->fallVariant.get(), nullptr);
    EXPECT_EQ(change->winterName, "Ground");
    auto* machine = s.find("TimeMachine").getComponent<TimeMachine>();
    EXPECT_EQ(machine->GetTime(), 2);
    EXPECT_TRUE(machine->activated);
    EXPECT_EQ(s.find("Slot").getComponent<ConduitSlots>()->requiredSize, 2);
    EXPECT_EQ(s.find("Era").getComponent<DeactivateParts>()->objects.size(), 2u);
    EXPECT_EQ(s.find("Era").getComponent<DeactivateTime>()->requiredTime, 3);
    EXPECT_FLOAT_EQ(s.find("Keyhole").getComponent<locks::Keyhole>()->timer, 4.0f);
    EXPECT_EQ(s.find("Key").getComponent<locks::Key>()->keyholeCollider.get(), &s.find("Keyhole"));
    EXPECT_FLOAT_EQ(s.find("Plate").getComponent<locks::WeightButton>()->doorTweenBig, 8.0f);
    for (const char* name : {"SetTime", "GetTime", "SetActivatedFalse"})
        EXPECT_NE(machine->type().operation(name), nullptr) << name;
    EXPECT_NE(s.find("Keyhole").getComponent<locks::Keyhole>()->type().operation("PushLid"), nullptr);
    EXPECT_NE(s.find("Era").getComponent<DeactivateParts>()->type().operation("AddToArray"), nullptr);

    // Up to here the values are as loaded; these frames let the season and size rules act on them.
    for (int i = 0; i < 5; ++i) s.game->frame();
    auto* renderer = pond.getComponent<MeshRenderer>();
    // Compares pointers: the renderer must hold the very asset that winterMat refers to, not a
    // copy with equal contents.
    EXPECT_EQ(renderer->material.get(), mats->winterMat.get());  // the sun is small: winter
    // The tag now equals winterName, which was read above as Ground.
    EXPECT_EQ(pond.tag(), "Ground");
    EXPECT_TRUE(s.find("Pond/Ice").activeSelf());
    EXPECT_FALSE(s.find("Pond/Water").activeSelf());
    EXPECT_FALSE(s.find("Keyhole").activeSelf());  // the house is not small
}

TEST(BlocksLevelData, AMissingMaterialIsNamedAndTheSceneDoesNotLoad) {
    BlocksScene s;
    // Taken before the load, so the messages found below come from this attempt. Both the missing
    // file and the field that refers to it have to appear.
    const unsigned long since = s.log->nextSerial();
    EXPECT_FALSE(s.game->loadSceneNow("MissingMaterial"));
    EXPECT_TRUE(s.log->containsSince(since, "materials/slush.json"));
    EXPECT_TRUE(s.log->containsSince(since, "winterMat"));
}

}  // namespace
}  // namespace ts
