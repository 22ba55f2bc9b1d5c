// The season of a world follows its sun: each season's variant, tag and material, empty entries,
// and a change of the sun's size reaching every season component at the next physics step.
#include "blocks/block_table.h"
#include "blocks/seasons.h"
#include "engine/render/mesh_renderer.h"

namespace ts::test {
namespace {

// Checks that the sun's size level decides which variant of an object shows, which tag it carries
// and which material a renderer uses. The fixture builds a sun, a tree with three variants and a
// pond, but runs no frame, so a test can still change the setup before the first physics step.
// Level, variant and material share one index: 0 is winter, 1 fall, 2 summer. Tests change the
// sun's size or tag, run a few frames and compare with the starting state, in which all three
// variants are active and the pond has its start material.
struct Valley {
    BlockTable t;
    ScaleObject* sun = nullptr;
    GameObject* tree = nullptr;
    GameObject* leaf = nullptr;  // an inactive descendant, re-tagged too
    GameObject* variants[3] = {};
    ObjectChangeWithSeason* change = nullptr;
    MeshRenderer* pond = nullptr;
    ChangeMaterialWithSeason* water = nullptr;
    const Material* mats[3] = {};
    const Material* start = nullptr;

    // Each call makes a separate default Material owned by the game's assets. Tests compare the
    // pointers, so only identity counts, not content.
    const Material* material(const std::string& name) {
        return t.game->assets().add<Material>(name, std::make_unique<Material>());
    }

    explicit Valley(int season) {
        sun = &t.scalable("Sun", {6, 0.5f, 6}, season);
        sun->gameObject().setTag("Sun");
        tree = &t.object("Tree");
        tree->setActive(false);
        for (int i = 0; i < 3; ++i) variants[i] = &t.object("Variant" + std::to_string(i), tree);
        // Sits two levels below the tree and is itself off, so re-tagging only direct children or
        // only active objects would miss it.
        leaf = &t.object("Leaf", variants[1], false);
        change = &tree->addComponent<ObjectChangeWithSeason>();
        change->winterVariant = variants[0]->ref();
        change->fallVariant = variants[1]->ref();
        change->summerVariant = variants[2]->ref();
        change->winterName = "Ice";
        change->fallName = "Leaves";
        change->summerName = "Fruit";
        change->needsTag = true;
        tree->setActive(true);

        start = material("materials/start.json");
        mats[0] = material("materials/snow.json");
        mats[1] = material("materials/mud.json");
        mats[2] = material("materials/grass.json");
        GameObject& p = t.object("Pond");
        p.setActive(false);
        pond = &p.addComponent<MeshRenderer>();
        pond->material = start;
        water = &p.addComponent<ChangeMaterialWithSeason>();
        water->winterMat = mats[0];
        water->fallMat = mats[1];
        water->summerMat = mats[2];
        p.setActive(true);
    }
};

TEST(Seasons, EachSeasonShowsItsVariantTagsTheObjectAndGivesItsMaterial) {
    struct Case {
        const char* name;
        int sunLevel;
        bool emptySummer;  // the summer variant and material left out
        bool shown[3];
        const char* tag;
        int material;  // index into mats, -1 for the starting material
    } cases[] = {
        {"winter", 0, false, {true, false, false}, "Ice", 0},
        {"fall", 1, false, {false, true, false}, "Leaves", 1},
        {"summer", 2, false, {false, false, true}, "Fruit", 2},
        // An empty summer variant is skipped; the other two still go, the tag still changes.
        {"summer, empty entries", 2, true, {false, false, true}, "Fruit", -1},
        {"a sun outside 0..2 changes nothing", 5, false, {true, true, true}, "Untagged", -1},
    };
    for (const Case& c : cases) {
        Valley v(1);
        // Gives both tags a known value, which the case with a sun at level 5 expects to read back
        // unchanged.
        v.tree->setTag("Untagged");
        v.leaf->setTag("Untagged");
        // Only the references are cleared. The third variant object lives on and has been active
        // from the start, so it still shows although nothing switched it on, while the pond keeps
        // its start material.
        if (c.emptySummer) {
            v.change->summerVariant = nullptr;
            v.water->summerMat = nullptr;
        }
        // Replaces the level 1 given to the constructor before any frame has run, so the first
        // physics step already sees the level of the case.
        v.sun->size = c.sunLevel;
        v.t.frames(3);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(v.variants[i]->activeSelf(), c.shown[i]) << c.name << " variant " << i;
        EXPECT_EQ(v.tree->tag(), c.tag) << c.name;
        EXPECT_EQ(v.leaf->tag(), c.tag) << c.name << " (inactive descendant)";
        EXPECT_EQ(v.pond->material.get(), c.material < 0 ? v.start : v.mats[c.material]) << c.name;
    }
}

TEST(Seasons, WithoutNeedsTagTheTagsStayAndWithoutASunNothingChanges) {
    Valley v(0);
    v.change->needsTag = false;
    v.tree->setTag("Object");
    v.t.frames(3);
    EXPECT_EQ(v.tree->tag(), "Object");
    EXPECT_TRUE(v.variants[0]->activeSelf());

    Valley dark(2);
    // The object keeps its size of 2 and loses just the tag, so summer would still arrive if the
    // sun were found by anything else.
    dark.sun->gameObject().setTag("Object");  // a world without a sun
    dark.t.frames(3);
    for (GameObject* variant : dark.variants) EXPECT_TRUE(variant->activeSelf());
    EXPECT_EQ(dark.pond->material.get(), dark.start);
}

TEST(Seasons, ResizingTheSunChangesTheWorldAtTheNextPhysicsStep) {
    Valley v(0);
    v.t.frames(3);
    ASSERT_TRUE(v.variants[0]->activeSelf());
    // The player grows the sun twice: winter, fall, summer.
    for (int level : {1, 2}) {
        v.t.manager->SetActiveObject(&v.sun->gameObject());
        v.t.controller->click = Click::Large;
        v.t.game->input().feedButton(PointerButton::Primary, true);
        v.t.frames(1);
        // Released after one frame, so that the next round sends a new press and not a held
        // button. The 2 frames that follow last 0.033 s and so contain at least one physics step
        // of 0.02 s.
        v.t.game->input().feedButton(PointerButton::Primary, false);
        v.t.frames(2);
        EXPECT_EQ(v.sun->GetSize(), level);
        EXPECT_TRUE(v.variants[level]->activeSelf()) << level;
        // The season just left: winter at level 1, fall at level 2.
        EXPECT_FALSE(v.variants[level - 1]->activeSelf()) << level;
        EXPECT_EQ(v.pond->material.get(), v.mats[level]) << level;
        // The level is new at once but the growth takes time; it runs out here before the next
        // click.
        v.t.settle();
    }
    EXPECT_EQ(v.tree->tag(), "Fruit");
}

}  // namespace
}  // namespace ts::test
