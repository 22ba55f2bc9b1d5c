/*
 * Examines the objects of a loaded scene and the scene files on disk, and returns warnings as text
 * with suggested remedies, changing nothing. levelWarnings builds a Rules, which flattens the
 * object trees into one list that the checks search by component, tag or name. The scale check
 * runs on any scene, while the level and monument checks run only if something in the scene marks
 * it as a level. Warnings gather in one list in the order the checks run. unlistedSceneFiles works
 * apart from this and compares file names with the project's scene list.
 */
#include "app/level_check.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "core/click_mode_marker.h"
#include "core/monuments.h"
#include "core/save_game.h"
#include "engine/core/camera.h"
#include "engine/core/object.h"
#include "engine/core/project.h"
#include "engine/core/scene_loader.h"
#include "interaction/pick_up_controls.h"
#include "interaction/scale_object.h"

namespace ts {

namespace {

// Depth first, parent before children. This fixes which object counts as the first and which as
// the extra one when a check finds duplicates.
void collect(GameObject& o, std::vector<GameObject*>& out) {
    out.push_back(&o);
    for (Transform* c : o.transform().children()) collect(c->gameObject(), out);
}

template <class C>
std::vector<C*> all(const std::vector<GameObject*>& objects) {
    std::vector<C*> out;
    for (GameObject* o : objects)
        if (C* c = o->getComponent<C>()) out.push_back(c);
    return out;
}

std::vector<GameObject*> tagged(const std::vector<GameObject*>& objects, const std::string& tag) {
    std::vector<GameObject*> out;
    for (GameObject* o : objects)
        if (o->tag() == tag) out.push_back(o);
    return out;
}

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// b is the expected value and sets the tolerance: 0.001 up to size 1, then a thousandth of b, so
// 20 allows 0.02.
bool near(float a, float b) { return std::abs(a - b) <= 1e-3f * std::max(1.0f, std::abs(b)); }

std::string number(float v) {
    // to_string writes six decimals, so there is a point for the zero stripping to stop at:
    // 1.500000 becomes 1.5, and 100.000000 becomes 100 with its own zeros kept.
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

class Rules {
public:
    // Keeps pointers to the objects without owning them, so the scene must outlive this object.
    Rules(const std::string& file, const std::vector<GameObject*>& roots) : file_(file) {
        for (GameObject* r : roots) collect(*r, objects_);
    }

    // Meant for one call, since the result is moved out of out_.
    std::vector<std::string> run() {
        scaleObjects();
        if (isLevel()) {
            levelPieces();
            monuments();
        }
        return std::move(out_);
    }

private:
    void warn(const std::string& what) { out_.push_back(file_ + ": warning: " + what); }
    void warn(const GameObject& o, const std::string& what) {
        out_.push_back(file_ + ": warning: object " + quoted(o.path()) + ": " + what);
    }

    // A level is a scene the player plays: one with the level canvas's click modes, a landing
    // marker, a rest point, monument targets or a level number.
    bool isLevel() const {
        // A SaveGame with level number 0 is not enough by itself, but the signs below can still
        // make the scene a level.
        for (SaveGame* s : all<SaveGame>(objects_))
            if (s->levelNumber != 0) return true;
        return !all<ClickModeMarker>(objects_).empty() || !all<TargetCirkle>(objects_).empty() ||
               !all<monumentTargets>(objects_).empty() || !tagged(objects_, "RestPoint").empty();
    }

    void levelPieces() {
        // The canvas: tagged "Canvas", with SaveGame and the click-mode buttons.
        const auto canvases = tagged(objects_, "Canvas");
        const auto controllers = all<SaveGame>(objects_);
        if (canvases.empty() || controllers.empty())
            warn("a level needs its canvas (an object tagged \"Canvas\" with SaveGame): add "
                 "{\"template\": \"LevelCanvas\", \"id\": \"canvas\"}");
        else if (all<ClickModeMarker>(objects_).empty())
            warn(*canvases.front(), "the canvas has no click-mode buttons, so the player cannot grow, shrink or turn: "
                                    "use {\"template\": \"LevelCanvas\"} instead");
        // Only the second one is reported, even if there are more.
        if (controllers.size() > 1)
            warn(controllers[1]->gameObject(), "a second SaveGame: a scene has one canvas controller; remove it");

        bool camera = false;
        // The tag alone does not count: one of the tagged objects must also have a Camera.
        for (GameObject* o : tagged(objects_, "MainCamera")) camera = camera || o->getComponent<Camera>();
        if (!camera)
            warn("a level needs a main camera: add {\"name\": \"Main Camera\", \"tag\": \"MainCamera\", "
                 "\"components\": [{\"type\": \"Camera\"}]}");

        const auto markers = all<TargetCirkle>(objects_);
        if (markers.empty())
            warn("a level needs the landing marker (TargetCirkle, tagged \"TargetCirkle\"): add "
                 "{\"template\": \"LandingMarker\"}");
        else if (markers.size() > 1)
            warn(markers[1]->gameObject(), "a second landing marker: a level has one; remove it");
        for (TargetCirkle* m : markers)
            if (m->gameObject().tag() != "TargetCirkle")
                warn(m->gameObject(), "the landing marker is not tagged \"TargetCirkle\", so dragged objects "
                                      "never find it: set \"tag\": \"TargetCirkle\"");

        if (tagged(objects_, "RestPoint").empty())
            warn("a level needs a rest point for the landing marker: add {\"name\": \"RestPoint\", \"tag\": "
                 "\"RestPoint\", \"position\": [0, -30, 0]}");
        if (std::none_of(objects_.begin(), objects_.end(), [](GameObject* o) { return o->name() == "Objects"; }))
            warn("a level needs an object named \"Objects\" (where loose objects go once picked up): add "
                 "{\"name\": \"Objects\"}");
        if (tagged(objects_, "Ground").empty())
            warn("a level needs a floor tagged \"Ground\": add {\"template\": \"Island\"} or tag the floor "
                 "\"Ground\"");
    }

    void monuments() {
        const auto targets = all<monumentTargets>(objects_);
        const auto pillars = all<MonumentPillars>(objects_);
        // A level without monuments is accepted, but a single target or MonumentPillars brings in
        // the demand for all three on both sides.
        if (targets.empty() && pillars.empty()) return;
        // Slots 1 to 3 match the monument numbers. Slot 0 takes targets whose name gives no
        // number, which the loop below does not visit. numberOf must stay within 0 to 3 for the
        // index to be valid.
        std::vector<std::vector<GameObject*>> byTarget(4), byPillar(4);
        const std::vector<std::string> targetNames = {"MonumentTarget1", "MonumentTarget2", "MonumentTarget3"};
        for (monumentTargets* t : targets) {
            const int n = monumentTargets::numberOf(t->gameObject().name());
            if (n == 0)
                warn(t->gameObject(), "a monument target counts for the monument its name gives, and " +
                                          quoted(t->gameObject().name()) +
                                          " gives none: name it \"MonumentTarget1\", \"MonumentTarget2\" or "
                                          "\"MonumentTarget3\"");
            byTarget[static_cast<std::size_t>(n)].push_back(&t->gameObject());
        }
        for (MonumentPillars* p : pillars) {
            // With pillar1 and pillar3 set the sum is 2: the monument gets a warning and is left
            // out of byPillar, so it fills neither pillar in the count below. The choice of slot
            // can then rely on exactly one flag being set.
            const int set = int(p->pillar1) + int(p->pillar2) + int(p->pillar3);
            if (set != 1) {
                warn(p->gameObject(), std::string(set == 0 ? "the monument lights no pillar icon"
                                                           : "the monument lights more than one pillar icon") +
                                          ": set exactly one of pillar1, pillar2 and pillar3 on its MonumentPillars");
                continue;
            }
            byPillar[p->pillar1 ? 1 : p->pillar2 ? 2 : 3].push_back(&p->gameObject());
        }
        // n counts from 1 like the slots, while targetNames counts from 0. An empty slot is a
        // missing piece; the first entry is accepted and later ones are extras, so the inner loops
        // start at 1.
        for (std::size_t n = 1; n <= 3; ++n) {
            const std::string name = targetNames[n - 1];
            if (byTarget[n].empty())
                warn("no monument target named " + quoted(name) + ": monument " + std::to_string(n) +
                     " can never be placed; add {\"template\": \"MonumentTarget\", \"name\": " + quoted(name) + "}");
            for (std::size_t i = 1; i < byTarget[n].size(); ++i)
                warn(*byTarget[n][i], "a second target named " + quoted(name) + ": each monument has one; rename it");
            if (byPillar[n].empty())
                warn("no monument with pillar" + std::to_string(n) +
                     " set: the level needs one monument per pillar; set \"pillar" + std::to_string(n) +
                     "\": true on a monument's MonumentPillars");
            for (std::size_t i = 1; i < byPillar[n].size(); ++i)
                warn(*byPillar[n][i], "a second monument with pillar" + std::to_string(n) +
                                          " set: each pillar has one monument; set another pillar on it");
        }
    }

    // A scalable object starts at the scale of its size level: the first resize tweens from the
    // scale it has, so a mismatch shows as a jump, and a size-0 object at scale 1 looks normal.
    void scaleObjects() {
        // Collected before the main loop, since a holder may come after its item in the list. A
        // null entry would do no harm, as it matches no ScaleObject.
        std::set<const ScaleObject*> held;
        for (HoldingItem* h : all<HoldingItem>(objects_)) held.insert(h->item.get());
        for (ScaleObject* s : all<ScaleObject>(objects_)) {
            GameObject& o = s->gameObject();
            // Must come first: the choices below treat any size other than 0 or 1 as big, so a
            // size of 5 would otherwise be measured against objectBigSize.
            if (s->size < 0 || s->size > 2) {
                warn(o, "ScaleObject size " + std::to_string(s->size) + " is no size level: use 0, 1 or 2");
                continue;
            }
            // A fixed object takes its size on its first drag, a holder's item shows at the holder's
            // size, and an object the player cannot resize keeps the scale it is given.
            if (PickUpObject* p = o.getComponent<PickUpObject>(); p && !p->activated) continue;
            if (held.count(s) || s->cantScale) continue;
            // This choice and the next must agree, since the message pairs the value with the name
            // of its setting.
            const float want = s->size == 0 ? s->objectSmallSize : s->size == 1 ? s->objectNormalSize : s->objectBigSize;
            const char* setting = s->size == 0 ? "objectSmallSize" : s->size == 1 ? "objectNormalSize" : "objectBigSize";
            const glm::vec3 have = o.transform().localScale();
            // With onlyScaleForward only x is really tested, as y and z are copied from the
            // object. For size 2, objectBigSize 3 and a scale of [1, 2, 2], expected is (3, 2, 2),
            // so x fails and the suggested scale is [3, 2, 2].
            const glm::vec3 expected = s->onlyScaleForward ? glm::vec3(want, have.y, have.z) : glm::vec3(want);
            if (near(have.x, expected.x) && near(have.y, expected.y) && near(have.z, expected.z)) continue;
            const std::string fix = s->onlyScaleForward ? "\"scale\": [" + number(want) + ", " + number(have.y) +
                                                              ", " + number(have.z) + "]"
                                                        : "\"scale\": " + number(want);
            warn(o, "ScaleObject size " + std::to_string(s->size) + " wants the scale " + number(want) + " (its " +
                        setting + ") but the object starts at [" + number(have.x) + ", " + number(have.y) + ", " +
                        number(have.z) + "]: write " + fix + " on the object, or change size or " + setting);
        }
    }

    std::string file_;
    std::vector<GameObject*> objects_;
    std::vector<std::string> out_;
};

}  // namespace

std::vector<std::string> levelWarnings(const std::string& file, const std::vector<GameObject*>& roots) {
    return Rules(file, roots).run();
}

std::vector<std::string> unlistedSceneFiles(const std::filesystem::path& dataDir, const Project& project) {
    std::vector<std::string> out;
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    // Given ec, the iterator starts at its end if the folder cannot be opened, so a missing scenes
    // folder gives an empty result and not an exception. Subfolders are not entered.
    for (const auto& e : std::filesystem::directory_iterator(dataDir / "scenes", ec))
        if (e.path().extension() == ".json") files.push_back(e.path());
    // Directory order is unspecified; sorting keeps the output the same from run to run.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        // The scene name is the file name without its extension: Level1.json is looked up as
        // Level1.
        const std::string name = f.stem().string();
        if (project.hasScene(name)) continue;
        out.push_back(f.string() + ": warning: the scene " + quoted(name) +
                      " is not in the scene list, so the game can never load it: add " + quoted(name) +
                      " to \"scenes\" in project.json (or delete the file)");
    }
    return out;
}

}  // namespace ts
