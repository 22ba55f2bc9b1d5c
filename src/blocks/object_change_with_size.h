#pragma once
// Shows the form that matches the object's size level: form1 when small, form2 when normal, form3
// when big. Reaching big size with a big form may lock the object in place for good. The forms are
// set again every frame, so whatever else switches one of them is undone at the next frame.
#include "engine/core/codecs.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace ts {

class ObjectChangeWithSize : public Component {
public:
    // Settings. Each form may be empty; other components swap them at run time.
    Ref<GameObject> form1, form2, form3;
    bool lockOnBig = false;
    bool hasInside = false;  // only handed out by ObjectHasInside

    // State: the own object, taken before the first frame.
    Ref<GameObject> gObject;

    static void describe(TypeBuilder<ObjectChangeWithSize>& t);

    // Give the object another look for one size; the next frame shows it if that size is current.
    void ChangeForm1(Ref<GameObject> newForm) { form1 = newForm; }
    void ChangeForm2(Ref<GameObject> newForm) { form2 = newForm; }
    void ChangeForm3(Ref<GameObject> newForm) { form3 = newForm; }
    bool ObjectHasInside() { return hasInside; }

    void Start() override;
    void Update() override;
};

}  // namespace ts
