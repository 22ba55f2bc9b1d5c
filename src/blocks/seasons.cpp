/*
 * Applies the season, read as the size level of the sun, to single objects. Both components look
 * the sun up once in Start and then poll its level at each physics step, using it as an index into
 * three settings ordered winter, fall, summer. They share no state with each other, so an object
 * can carry either one alone.
 */
#include "blocks/seasons.h"

#include "blocks/block_helpers.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"

namespace ts {

using namespace blocks;

void ObjectChangeWithSeason::describe(TypeBuilder<ObjectChangeWithSeason>& t) {
    t.field("winterVariant", &ObjectChangeWithSeason::winterVariant,
           "shown in winter (the sun small), hidden otherwise; may be empty")
        .field("fallVariant", &ObjectChangeWithSeason::fallVariant,
               "shown in fall (the sun normal), hidden otherwise; may be empty")
        .field("summerVariant", &ObjectChangeWithSeason::summerVariant,
               "shown in summer (the sun big), hidden otherwise; may be empty")
        .field("winterName", &ObjectChangeWithSeason::winterName, "the tag of the object and its descendants in winter")
        .field("fallName", &ObjectChangeWithSeason::fallName, "the tag of the object and its descendants in fall")
        .field("summerName", &ObjectChangeWithSeason::summerName,
               "the tag of the object and its descendants in summer")
        .field("needsTag", &ObjectChangeWithSeason::needsTag, "the season also re-tags the object and its descendants")
        .state("sun", &ObjectChangeWithSeason::sun, "the object tagged \"Sun\", looked up before the first frame");
}
TS_COMPONENT(ObjectChangeWithSeason)

void ObjectChangeWithSeason::Start() { sun = findSun(world()); }

void ObjectChangeWithSeason::FixedUpdate() {
    const std::optional<int> season = levelOf(sun);
    // The level is used as an array index below, so a missing or out-of-range one ends the step
    // and leaves tags and variants as they are.
    if (!season || *season < 0 || *season > 2) return;
    // The order has to follow the size levels: 0 is winter, 1 is fall, 2 is summer. Pointers spare
    // copying three strings at every step.
    const std::string* names[3] = {&winterName, &fallName, &summerName};
    // Tags are written at every step, so a child added during the season has the season's tag
    // after the next step, and a tag of its own is overwritten.
    if (needsTag) setTagRecursively(gameObject(), *names[*season]);
    const Ref<GameObject>* variants[3] = {&winterVariant, &fallVariant, &summerVariant};
    // Hide first, so that one object given for two seasons ends up shown.
    for (int s = 0; s < 3; ++s)
        if (s != *season) setActive(*variants[s], false);
    // With the sun at level 2, the winter and fall variants have just been hidden and the summer
    // one is shown last.
    setActive(*variants[*season], true);
}

void ChangeMaterialWithSeason::describe(TypeBuilder<ChangeMaterialWithSeason>& t) {
    t.field("winterMat", &ChangeMaterialWithSeason::winterMat,
           "the own renderer's material in winter (the sun small); empty keeps the look")
        .field("fallMat", &ChangeMaterialWithSeason::fallMat,
               "the own renderer's material in fall (the sun normal); empty keeps the look")
        .field("summerMat", &ChangeMaterialWithSeason::summerMat,
               "the own renderer's material in summer (the sun big); empty keeps the look")
        .state("sun", &ChangeMaterialWithSeason::sun, "the object tagged \"Sun\", looked up before the first frame");
}
TS_COMPONENT(ChangeMaterialWithSeason)

void ChangeMaterialWithSeason::Start() { sun = findSun(world()); }

void ChangeMaterialWithSeason::FixedUpdate() {
    const std::optional<int> season = levelOf(sun);
    // The same guard as for the variants: only levels 0 to 2 may index the array.
    if (!season || *season < 0 || *season > 2) return;
    const Asset<Material>* mats[3] = {&winterMat, &fallMat, &summerMat};
    // An empty entry keeps the current look, which is the previous season's material: going from
    // fall to summer without a summerMat leaves fallMat on.
    setMaterial(gameObject(), *mats[*season]);
}

}  // namespace ts
