#pragma once
// The season of a world is the size level of its sun (the scalable object tagged "Sun"): small is
// winter, normal is fall, big is summer. Every season component looks at the sun again each physics
// step, so resizing the sun changes the whole world at the next step.
//   ObjectChangeWithSeason   shows the variant of the season and may re-tag the object (and all its
//                            descendants), so trigger volumes that test tags answer per season;
//   ChangeMaterialWithSeason gives the own mesh renderer the material of the season.
#include <string>

#include "engine/core/codecs.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/render/material.h"

namespace ts {

class ObjectChangeWithSeason : public Component {
public:
    // Settings. Each variant may be empty.
    Ref<GameObject> winterVariant, fallVariant, summerVariant;
    std::string winterName, fallName, summerName;  // tags given in each season when needsTag
    bool needsTag = false;

    // State: the object tagged "Sun", looked up before the first frame.
    Ref<GameObject> sun;

    static void describe(TypeBuilder<ObjectChangeWithSeason>& t);

    void Start() override;
    void FixedUpdate() override;
};

class ChangeMaterialWithSeason : public Component {
public:
    // Settings. Each material may be empty: that season leaves the look as it is.
    Asset<Material> winterMat, fallMat, summerMat;

    // State: the object tagged "Sun", looked up before the first frame.
    Ref<GameObject> sun;

    static void describe(TypeBuilder<ChangeMaterialWithSeason>& t);

    void Start() override;
    void FixedUpdate() override;
};

}  // namespace ts
