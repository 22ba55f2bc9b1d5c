/*
 * Turns JSON scene documents into staged game objects, collecting problems as messages instead of
 * stopping at the first. buildDocument walks the "objects" list, and build and buildChildren
 * recurse through it, creating objects, applying header keys and adding components, while
 * component settings are only queued. Once the whole tree stands, readPending reads the queue, so
 * a reference may name an object that comes later in the file. A template is copied from a root
 * built once for the run where possible, and otherwise built in place from its document. The queue
 * holds plain pointers, so documents, scopes and kept texts must outlive that last step.
 */
#include "engine/core/scene_loader.h"

#include <algorithm>
#include <deque>
#include <set>
#include <unordered_map>

#include "engine/core/game.h"
#include "engine/core/json_file.h"
#include "engine/core/registry.h"
#include "engine/core/suggest.h"
#include "engine/core/template_documents.h"

namespace ts {

using json = nlohmann::json;

namespace {

// buildInstance refuses a placement once this many templates are open around it, so 16 nested
// placements pass and the 17th is an error. This is what ends the recursion for a template that
// contains itself.
constexpr int kMaxTemplateDepth = 16;
// Objects nest a few levels in a real level; a chain of children deeper than this is refused, not
// followed (building it recurses once per level).
constexpr int kMaxChildDepth = 32;

// An unknown key is reported, but the object is still built. "template" is absent because build
// hands objects with that key to buildInstance before this set is consulted.
const std::set<std::string, std::less<>> kObjectKeys = {"id", "name", "tag", "layer", "active", "position",
                                                        "rotation", "scale", "components", "children"};
// Checked against the placing object's keys, not the template's own document, whose root goes
// through build and kObjectKeys or, if it places a template too, through this set again.
const std::set<std::string, std::less<>> kInstanceKeys = {"template", "id", "name", "tag", "layer", "active",
                                                          "position", "rotation", "scale", "components",
                                                          "children", "overrides"};

// Ids are local to a file; every template instance has a scope of its own.
struct Scope {
    const std::string* label;  // kept by the loader
    // When an id occurs twice, the first object keeps it.
    std::map<std::string, GameObject*, std::less<>> ids;
};

// One setting waiting to be read. Reading is put off until all objects of the document exist,
// because a value may refer to an object by id. Entries are read in the order they were queued, so
// a later entry for the same field wins: a template's size of 1 followed by an instance's override
// of 2 ends as 2.
struct PendingField {
    Component* component;
    const FieldInfo* field;
    const json* value;  // in the document being built, or in a template's, both kept until the end
    Scope* scope;
    const std::string* where;  // kept by the loader, one per component: taken when the field was queued
};

std::vector<std::string> typeNames() {
    std::vector<std::string> out;
    for (const TypeInfo* t : Registry::instance().all()) out.push_back(t->name);
    return out;
}

// Names offered when a field is unknown. "enabled" is put in by hand because queueFields handles
// it itself, and run-time state is left out because queueFields would refuse it.
std::vector<std::string> settingNames(const TypeInfo& type) {
    std::vector<std::string> out = {"enabled"};
    for (const FieldInfo& f : type.fields)
        if (f.role == FieldRole::Setting) out.push_back(f.name);
    return out;
}

template <class Set>
std::vector<std::string> namesOf(const Set& set) {
    return std::vector<std::string>(set.begin(), set.end());
}

// Child paths below an object ("Lid", "Lid/Hinge"), for "did you mean" on a path.
void childPaths(const Transform& t, const std::string& prefix, std::vector<std::string>& out) {
    for (const Transform* c : t.children()) {
        const std::string path = prefix + c->gameObject().name();
        out.push_back(path);
        childPaths(*c, path + "/", out);
    }
}
std::vector<std::string> childPaths(const GameObject& o) {
    std::vector<std::string> out;
    childPaths(o.transform(), "", out);
    return out;
}

// Used for suggestions only. If the folder cannot be opened, ec takes the error and the loop has
// nothing to walk, so the list is empty.
std::vector<std::string> templateNames(const std::filesystem::path& dataDir) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dataDir / "prefabs", ec))
        if (e.path().extension() == ".json") out.push_back(e.path().stem().string());
    return out;
}

}  // namespace

// The working state of one loader. The template maps and reach carry over from one document to the
// next, while pending is emptied at the end of each.
struct SceneLoader::Impl {
    Game& game;
    // The caller's list, set at the start of buildDocument. error() uses it without a check, so
    // nothing that can report may run before that.
    std::vector<std::string>* errors = nullptr;
    // Held by pointer so that a Scope keeps its address while the vector grows; queued fields
    // point at it.
    std::vector<std::unique_ptr<Scope>> scopes;
    std::vector<PendingField> pending;
    // Templates currently open because they are being built from their documents. Making a copy
    // does not raise it.
    int depth = 0;
    // Levels of children currently open. It is not reset on entering a template, so a template's
    // children count on top of those around its placement.
    int childDepth = 0;
    // Every staged object's path, worked out once from its parent's: messages name objects by path,
    // and walking up to the root for each of them would make a deep file slow to load.
    std::unordered_map<const GameObject*, std::string> paths;
    // Texts that scopes and queued fields point at: a scope's label, a component's place.
    std::deque<std::string> texts;
    // The templates this loader used, by name: a level places the same one hundreds of times.
    struct TemplateEntry {
        const json* doc;
        const std::string* label;  // its file, as messages name it
    };
    std::unordered_map<std::string, TemplateEntry> templates;
    // The templates built once for the run that this loader copies, by name, with how deep their
    // templates nest (1 for one that places none); a null root for one that is built from its document.
    struct BuiltTemplate {
        GameObject* root = nullptr;
        TemplateDocuments::Depth depth;
    };
    std::unordered_map<std::string, BuiltTemplate> built;
    // How deep the templates placed so far nest, counting the one at the top, and how many levels of
    // children the objects built so far reach.
    TemplateDocuments::Depth reach;

    explicit Impl(Game& g) : game(g) {}

    // Adding at the end of a deque leaves references to its existing elements valid, so the
    // returned pointer holds as long as the loader does. A vector would move its strings when it
    // grew.
    const std::string* keep(std::string text) { return &texts.emplace_back(std::move(text)); }

    // Where a message about an object points: a file's label, or an object of a scope, worked out only
    // when there is a message (and while the object has the name it had where the problem is).
    struct Where {
        // Either text is set, or scope and object are; str() picks by text. It only points at
        // these, so they must outlive it.
        Impl* impl;
        const std::string* text;
        const Scope* scope;
        const GameObject* object;
        std::string str() const { return text ? *text : impl->objectWhere(*scope, *object); }
    };
    Where at(const std::string& text) { return {this, &text, nullptr, nullptr}; }
    Where at(const Scope& scope, const GameObject& o) { return {this, nullptr, &scope, &o}; }

    // Only records the message. The caller decides whether to skip the entry or go on, which is
    // how one load can report several problems.
    void error(const std::string& where, const std::string& what) { errors->push_back(where + ": " + what); }

    // The map keeps its elements in place when it grows, so the returned reference stays valid
    // while other paths are added.
    const std::string& pathOf(const GameObject& o) {
        auto it = paths.find(&o);
        if (it == paths.end()) it = paths.emplace(&o, o.path()).first;
        return it->second;
    }

    // After the object was made or renamed.
    void notePath(const GameObject& o) {
        // Only this object's entry is replaced. Descendants already noted keep the path they had,
        // with the old name in it.
        const Transform* parent = o.transform().parent();
        paths[&o] = parent ? pathOf(parent->gameObject()) + "/" + o.name() : o.name();
    }

    // For an object Lid below Chest in level.json this gives: level.json: object "Chest/Lid".
    std::string objectWhere(const Scope& scope, const GameObject& o) {
        return *scope.label + ": object \"" + pathOf(o) + "\"";
    }

    Scope& newScope(const std::string* label) {
        scopes.push_back(std::make_unique<Scope>());
        scopes.back()->label = label;
        return *scopes.back();
    }

    // The template's document, parsed once per run (see TemplateDocuments).
    const TemplateEntry* templateJson(const std::string& name, const Where& where) {
        // The returned pointer stays valid while nested templates add entries, since an
        // unordered_map does not move its elements. buildInstance relies on this when it recurses
        // with the entry's document.
        if (auto it = templates.find(name); it != templates.end()) return &it->second;
        // Checked before the name becomes part of a path.
        if (!SceneLoader::isSafeName(name)) {
            error(where.str(), "\"" + name + "\" is not a template name");
            return nullptr;
        }
        const auto file = game.assets().dataDir() / "prefabs" / (name + ".json");
        // A document already parsed needs no look at the disk. Only on a miss is the file tested,
        // so that a missing one gets a message with suggestions; get() is then left to report what
        // is wrong inside a file.
        const json* doc = game.templateDocuments().find(file);
        if (!doc) {
            std::error_code ec;
            if (!std::filesystem::is_regular_file(file, ec)) {
                error(where.str(), "no template named \"" + name + "\" (looked for " + file.string() + ")" +
                                       didYouMean(name, templateNames(game.assets().dataDir())));
                return nullptr;
            }
            doc = game.templateDocuments().get(file, *errors);
            if (!doc) return nullptr;
        }
        return &templates.emplace(name, TemplateEntry{doc, keep(file.string())}).first->second;
    }

    void applyTransform(GameObject& o, const json& j, const Where& where) {
        // Assigned inside each contains() call, so the handler knows which key was being read.
        // With a bad "rotation" the position has already been set, the message names "rotation",
        // and "scale" is not looked at.
        const char* field = "";
        try {
            if (j.contains(field = "position")) o.transform().setLocalPosition(codec::readVec3(j.at("position")));
            if (j.contains(field = "rotation")) o.transform().setLocalRotation(codec::readQuat(j.at("rotation")));
            if (j.contains(field = "scale")) {
                const json& s = j.at("scale");
                // A single number scales all three axes alike: 2 becomes (2, 2, 2).
                o.transform().setLocalScale(s.is_number() ? glm::vec3(codec::readFloat(s)) : codec::readVec3(s));
            }
        } catch (const FieldError& e) {
            error(where.str(), std::string("transform: field \"") + field + "\": " + e.what());
        }
    }

    // Shared by plain objects, template instances and overrides. Only keys present in j change the
    // object, so what a template set stays unless the outer file names it. The name comes first so
    // that later messages carry the new one.
    void applyHeader(GameObject& o, const json& j, Scope& scope) {
        if (j.contains("name")) {
            if (j.at("name").is_string()) {
                o.setName(j.at("name").get<std::string>());
                notePath(o);
            } else {
                error(objectWhere(scope, o), "field \"name\": expected a string");
            }
        }
        const Where where = at(scope, o);
        if (j.contains("tag")) {
            // An unknown tag is reported and the object keeps the tag it had.
            const json& t = j.at("tag");
            if (!t.is_string()) error(where.str(), "field \"tag\": expected a string");
            else if (!game.project().hasTag(t.get_ref<const std::string&>()))
                error(where.str(), "field \"tag\": unknown tag \"" + t.get<std::string>() + "\" (add it to project.json)");
            else o.setTag(t.get<std::string>());
        }
        if (j.contains("layer")) {
            const json& l = j.at("layer");
            // Stays empty for a number outside 0 to 31, a fraction, or a value that is neither
            // number nor string, so those cases share one message with an unknown name. 31 is
            // accepted; 32 and -1 are not.
            std::optional<int> layer;
            if (l.is_number_integer() && l >= 0 && l < 32) layer = l.get<int>();
            else if (l.is_string()) layer = game.project().layerByName(l.get<std::string>());
            if (layer) o.setLayer(*layer);
            else error(where.str(), "field \"layer\": unknown layer " + codec::describeJson(l));
        }
        if (j.contains("active")) {
            if (j.at("active").is_boolean()) o.setActive(j.at("active").get<bool>());
            else error(where.str(), "field \"active\": expected true or false");
        }
        applyTransform(o, j, where);
    }

    // Adds new components, also on a template instance, where they join those the template
    // brought. Changing the fields of one already there goes through applyOverrides. A faulty
    // entry is skipped and the rest are still added.
    void addComponents(GameObject& o, const json& list, Scope& scope) {
        const Where where = at(scope, o);
        if (!list.is_array()) {
            error(where.str(), "field \"components\": expected a list");
            return;
        }
        std::string place;  // the object's, taken once for all its components
        for (const json& cj : list) {
            if (!cj.is_object() || !cj.contains("type") || !cj.at("type").is_string()) {
                error(where.str(), "every component is an object with a \"type\"");
                continue;
            }
            const std::string& typeName = cj.at("type").get_ref<const std::string&>();
            const TypeInfo* type = Registry::instance().find(typeName);
            if (!type) {
                error(where.str(), "unknown component type \"" + typeName + "\"" + didYouMean(typeName, typeNames()));
                continue;
            }
            Component* c = o.addComponent(*type);
            // Worked out at the first component that is really added; an empty string means not
            // yet.
            if (place.empty()) place = where.str();
            // The text is kept because the queued fields still point at it after this function has
            // returned.
            queueFields(*c, cj, scope, keep(place + ", component " + typeName), true);
        }
    }

    // Applies "enabled" at once and queues the other settings. skipType is true for entries of a
    // "components" list, where "type" names the component; in overrides the key outside the body
    // names it, so there a "type" is looked up like any other field.
    void queueFields(Component& c, const json& fields, Scope& scope, const std::string* where, bool skipType) {
        for (const auto& [key, value] : fields.items()) {
            if (skipType && key == "type") continue;
            if (key == "enabled") {
                if (value.is_boolean()) c.setEnabled(value.get<bool>());
                else error(*where, "field \"enabled\": expected true or false");
                continue;
            }
            const FieldInfo* f = c.type().field(key);
            if (!f) {
                error(*where, "unknown field \"" + key + "\"" + didYouMean(key, settingNames(c.type())));
                continue;
            }
            if (f->role == FieldRole::State) {
                error(*where, "field \"" + key + "\" is run-time state, not a setting");
                continue;
            }
            // Takes the address of the value inside the document itself, not of a copy, so the
            // json passed in must live until readPending has run.
            pending.push_back({&c, f, &value, &scope, where});
        }
    }

    // An instance's id goes into the scope of the file that places it, while ids written inside a
    // template built here go into that template's own scope. Two copies of one template therefore
    // do not clash.
    void registerId(GameObject& o, const json& j, Scope& scope) {
        if (!j.contains("id")) return;
        const json& id = j.at("id");
        const std::string where = objectWhere(scope, o);
        // A slash is refused because resolveObject cuts a reference at its first slash and takes
        // the part before it as the id.
        if (!id.is_string() || id.get<std::string>().empty() || id.get<std::string>().find('/') != std::string::npos) {
            error(where, "field \"id\": expected a non-empty string without '/'");
            return;
        }
        // emplace leaves an existing entry alone, so references go on meaning the first object
        // with that id.
        if (!scope.ids.emplace(id.get<std::string>(), &o).second)
            error(where, "field \"id\": the id \"" + id.get<std::string>() + "\" is used twice in this file");
    }

    // Returns null when j is not an object or its template cannot be placed. Faults in header,
    // components or children are reported, but the object is still returned. parentWhere locates
    // messages for which there is no object yet.
    GameObject* build(const json& j, Transform* parent, Scope& scope, const Where& parentWhere) {
        if (!j.is_object()) {
            error(parentWhere.str(), "every object is a JSON object");
            return nullptr;
        }
        if (j.contains("template")) return buildInstance(j, parent, scope, parentWhere);
        GameObject& o = game.world().createStaged("GameObject", parent);
        // Noted before the header is applied, as a message from there may already need the path.
        notePath(o);
        applyHeader(o, j, scope);
        for (const auto& [key, value] : j.items())
            if (!kObjectKeys.count(key))
                error(objectWhere(scope, o), "unknown field \"" + key + "\"" + didYouMean(key, namesOf(kObjectKeys)));
        registerId(o, j, scope);
        if (j.contains("components")) addComponents(o, j.at("components"), scope);
        buildChildren(o, j, scope);
        return &o;
    }

    void buildChildren(GameObject& o, const json& j, Scope& scope) {
        if (!j.contains("children")) return;
        const json& children = j.at("children");
        const Where where = at(scope, o);
        if (!children.is_array()) {
            error(where.str(), "field \"children\": expected a list");
            return;
        }
        // An empty list opens no level, so it is accepted even at the limit.
        if (children.empty()) return;
        // Objects at the top of a document are built with childDepth 0 and their children with 1,
        // so 32 levels pass. At the limit this object stays and only its children are left out.
        if (childDepth >= kMaxChildDepth) {
            error(where.str(), "children nest more than " + std::to_string(kMaxChildDepth) + " levels deep");
            return;
        }
        ++childDepth;
        // childDepth falls back after the loop, while reach keeps the deepest level seen.
        // templateObject records that figure for later copies.
        reach.children = std::max(reach.children, childDepth);
        for (const json& c : children) build(c, &o.transform(), scope, where);
        --childDepth;
    }

    // A copy of the template as built once for the run (see templateObject), staged below `parent`
    // with the paths its objects would have had when built here. Null when the template cannot be
    // built on its own, or when its templates or children would nest too deep below this place: the
    // document is then built here instead, and reports its problems where they are.
    GameObject* copyTemplate(const std::string& name, Transform* parent) {
        auto it = built.find(name);
        // The outcome is stored either way. A template that could not be built is remembered with
        // a null root, so further placements go straight to its document.
        if (it == built.end()) {
            BuiltTemplate b;
            std::vector<std::string> ignored;  // the document build below reports them
            if (SceneLoader::isSafeName(name)) b.root = templateObject(game, name, ignored);
            if (b.root) b.depth = game.templateDocuments().depth(name);
            // Without a known depth the limits below cannot be checked, so no copy is made.
            if (b.depth.templates <= 0) b.root = nullptr;
            it = built.emplace(name, b).first;
        }
        const BuiltTemplate& b = it->second;
        // A copy does not pass through the depth checks of buildInstance and buildChildren, so its
        // recorded depth is added up here. With 13 templates open, one that nests 3 gives 16 and
        // is copied; with 14 open it gives 17 and is left to the document build, which finds the
        // exact place.
        if (!b.root || depth + b.depth.templates > kMaxTemplateDepth ||
            childDepth + b.depth.children > kMaxChildDepth)
            return nullptr;
        // The nested placements inside a copy are not walked, so their depth has to be entered
        // from the record.
        reach.templates = std::max(reach.templates, depth + b.depth.templates);
        reach.children = std::max(reach.children, childDepth + b.depth.children);
        GameObject& copy = game.world().copyStaged(*b.root, parent);
        notePaths(copy);
        return &copy;
    }

    void notePaths(const GameObject& o) {
        // The parent goes first, because each child's path is made from the parent's stored one.
        notePath(o);
        for (const Transform* c : o.transform().children()) notePaths(c->gameObject());
    }

    // Places a template and then applies the placing object's keys to its root. The order matters:
    // overrides come last, so their paths can also reach children and components this instance has
    // just added, and their settings are queued after the others and win.
    GameObject* buildInstance(const json& j, Transform* parent, Scope& scope, const Where& parentWhere) {
        const json& nameJson = j.at("template");
        if (!nameJson.is_string()) {
            error(parentWhere.str(), "field \"template\": expected a template name");
            return nullptr;
        }
        const std::string& name = nameJson.get_ref<const std::string&>();
        if (depth >= kMaxTemplateDepth) {
            error(parentWhere.str(), "templates nest too deep (does \"" + name + "\" contain itself?)");
            return nullptr;
        }
        GameObject* root = copyTemplate(name, parent);
        if (!root) {
            const TemplateEntry* tj = templateJson(name, parentWhere);
            if (!tj) return nullptr;
            // Ids and messages inside the template belong to its own file, so it gets a new scope
            // with that file as label.
            Scope& inner = newScope(tj->label);
            reach.templates = std::max(reach.templates, depth + 1);
            // Raised only around the template's own content; children added by the instance below
            // are built at the outer depth.
            ++depth;
            root = build(*tj->doc, parent, inner, parentWhere);
            --depth;
            if (!root) return nullptr;
        }
        // The instance's own keys, written in the outer file, override the template's root.
        applyHeader(*root, j, scope);
        for (const auto& [key, value] : j.items())
            if (!kInstanceKeys.count(key))
                error(objectWhere(scope, *root),
                      "unknown field \"" + key + "\"" + didYouMean(key, namesOf(kInstanceKeys)));
        registerId(*root, j, scope);
        if (j.contains("components")) addComponents(*root, j.at("components"), scope);
        buildChildren(*root, j, scope);
        if (j.contains("overrides")) applyOverrides(*root, j.at("overrides"), scope, objectWhere(scope, *root));
        return root;
    }

    // "overrides": {"": {...}, "Child/Path": {"active": false, "ScaleObject": {"size": 2}}}
    void applyOverrides(GameObject& root, const json& overrides, Scope& scope, const std::string& where) {
        if (!overrides.is_object()) {
            error(where, "field \"overrides\": expected an object keyed by child paths");
            return;
        }
        for (const auto& [path, body] : overrides.items()) {
            // An empty path means the root itself.
            Transform* t = path.empty() ? &root.transform() : root.transform().find(path);
            if (!t) {
                error(where, "overrides: no child \"" + path + "\" in the template" + didYouMean(path, childPaths(root)));
                continue;
            }
            GameObject& target = t->gameObject();
            // Made from the root's current path and the path as written, because the stored path
            // of a child may still carry the root's name from before the instance renamed it.
            const std::string twhere =
                *scope.label + ": object \"" + pathOf(root) + (path.empty() ? "" : "/" + path) + "\"";
            if (!body.is_object()) {
                error(twhere, "overrides: expected an object");
                continue;
            }
            // Gathers the object fields so that applyHeader can check and set them in one go. A
            // local copy is enough here, since applyHeader reads the values at once; component
            // values are queued and must come from the document.
            json header = json::object();
            for (const auto& [key, value] : body.items()) {
                if (key == "name" || key == "tag" || key == "layer" || key == "active" || key == "position" ||
                    key == "rotation" || key == "scale") {
                    header[key] = value;
                    continue;
                }
                // Any other key is taken as a component type, and the target must already have
                // such a component: overrides do not add one.
                const TypeInfo* type = Registry::instance().find(key);
                Component* c = type ? target.getComponent(*type) : nullptr;
                if (!c) {
                    std::vector<std::string> near = {"name", "tag", "layer", "active", "position", "rotation", "scale"};
                    for (const auto& comp : target.components()) near.push_back(comp->type().name);
                    error(twhere, "overrides: \"" + key + "\" is neither an object field nor a component of it" +
                                      didYouMean(key, near));
                    continue;
                }
                if (!value.is_object()) {
                    error(twhere, "overrides: component " + key + ": expected an object of fields");
                    continue;
                }
                queueFields(*c, value, scope, keep(twhere + ", component " + key), false);
            }
            applyHeader(target, header, scope);
        }
    }

    // What a field's reader uses to look up objects. It is tied to the scope the field was written
    // in, so the same id can mean different objects in a level and in a template.
    class Context : public ReadContext {
    public:
        Context(Impl& impl, Scope& scope) : impl_(impl), scope_(scope) {}
        Game& game() override { return impl_.game; }
        GameObject* resolveObject(const json& ref) override {
            // null is a valid value and stands for no object.
            if (ref.is_null()) return nullptr;
            if (!ref.is_string()) throw FieldError("expected an object id, got " + codec::describeJson(ref));
            const std::string s = ref.get<std::string>();
            // The prefix is 9 characters long, so "template:Chest" asks for Chest. The result is
            // the shared template object, not a copy. It is built by a loader of its own, so the
            // queue being read here is not touched.
            if (s.rfind("template:", 0) == 0) {
                std::vector<std::string> errs;
                GameObject* t = templateObject(impl_.game, s.substr(9), errs);
                // A thrown error carries one message, so only the first of the template's problems
                // is passed on.
                if (!t) throw FieldError(errs.empty() ? "no template \"" + s.substr(9) + "\"" : errs.front());
                return t;
            }
            // "chest/Lid/Hinge" has its first slash at 5, which gives the id "chest" and the child
            // path "Lid/Hinge". Without a slash the whole text is the id.
            const std::size_t slash = s.find('/');
            const std::string id = s.substr(0, slash);
            auto it = scope_.ids.find(id);
            if (it == scope_.ids.end()) {
                std::vector<std::string> ids;
                for (const auto& [known, object] : scope_.ids) ids.push_back(known);
                throw FieldError("no object with the id \"" + id + "\" in this file" + didYouMean(id, ids));
            }
            if (slash == std::string::npos) return it->second;
            Transform* t = it->second->transform().find(s.substr(slash + 1));
            if (!t)
                throw FieldError("object \"" + it->second->path() + "\" has no child \"" + s.substr(slash + 1) + "\"" +
                                 didYouMean(s.substr(slash + 1), childPaths(*it->second)));
            return &t->gameObject();
        }

    private:
        Impl& impl_;
        Scope& scope_;
    };

    void readPending() {
        // Runs after all objects are built and their ids registered. A field that cannot be read
        // is reported at its component's place, and the next one is still tried.
        for (PendingField& p : pending) {
            Context ctx(*this, *p.scope);
            try {
                p.field->read(*p.component, *p.value, ctx);
            } catch (const FieldError& e) {
                error(*p.where, "field \"" + p.field->name + "\": " + e.what());
            } catch (const json::exception& e) {
                error(*p.where, "field \"" + p.field->name + "\": " + e.what());
            }
        }
        // The entries point into a document that may be gone once buildDocument has returned.
        pending.clear();
    }

    // The returned roots can be incomplete: an object that failed is left out, and the caller
    // learns of it only from errs.
    std::vector<GameObject*> buildDocument(const json& doc, const std::string& label, std::vector<std::string>& errs) {
        errors = &errs;
        std::vector<GameObject*> roots;
        if (!doc.is_object() || !doc.contains("objects") || !doc.at("objects").is_array()) {
            error(label, "a scene file is an object with a list \"objects\"");
            return roots;
        }
        for (const auto& [key, value] : doc.items())
            if (key != "objects") error(label, "unknown key \"" + key + "\"");
        const std::string* kept = keep(label);
        Scope& scope = newScope(kept);
        for (const json& oj : doc.at("objects"))
            if (GameObject* o = build(oj, nullptr, scope, at(*kept))) roots.push_back(o);
        readPending();
        return roots;
    }
};

SceneLoader::SceneLoader(Game& game) : impl_(std::make_unique<Impl>(game)) {}
// Defined here, where Impl is a complete type, as unique_ptr needs in order to delete it.
SceneLoader::~SceneLoader() = default;

bool SceneLoader::isSafeName(std::string_view name) {
    // Allows 1 to 64 characters. A leading dot rules out "..", and slashes are not in the list
    // below, so a name cannot point into another folder; a dot further on, as in "crate.v2", is
    // accepted.
    if (name.empty() || name.size() > 64 || name.front() == '.' || name.front() == ' ') return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '_' ||
               c == '-' || c == '\'' || c == '.';
    });
}

std::vector<GameObject*> SceneLoader::buildFile(const std::filesystem::path& file, std::vector<std::string>& errors) {
    // The document lives only in this function. That is enough, because the queued fields are read
    // before buildDocument returns.
    auto doc = readJsonFile(file, errors);
    if (!doc) return {};
    return impl_->buildDocument(*doc, file.string(), errors);
}

std::vector<GameObject*> SceneLoader::buildDocument(const json& doc, const std::string& label,
                                                    std::vector<std::string>& errors) {
    return impl_->buildDocument(doc, label, errors);
}

// Builds a template once and stores it in the game's cache, so later calls return the same object.
// Only a template that loaded without a message is cached.
GameObject* templateObject(Game& game, std::string_view name, std::vector<std::string>& errors) {
    if (GameObject* t = game.templateCache(name)) return t;
    if (!SceneLoader::isSafeName(name)) {
        errors.push_back("\"" + std::string(name) + "\" is not a template name");
        return nullptr;
    }
    const auto file = game.assets().dataDir() / "prefabs" / (std::string(name) + ".json");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        errors.push_back("no template named \"" + std::string(name) + "\" (looked for " + file.string() + ")" +
                         didYouMean(name, templateNames(game.assets().dataDir())));
        return nullptr;
    }
    // Kept apart from the caller's list, which may already hold messages, so that an empty list
    // below means this template had no problem.
    std::vector<std::string> local;
    const json* doc = game.templateDocuments().get(file, local);
    if (!doc) {
        errors.insert(errors.end(), local.begin(), local.end());
        return nullptr;
    }
    // Fails while this same template is still being loaded further up the call chain. It is paired
    // with endTemplateLoad below, so no return may be put between the two.
    if (!game.beginTemplateLoad(std::string(name))) {
        errors.push_back(file.string() + ": the template refers to itself");
        return nullptr;
    }
    SceneLoader loader(game);
    // A template file holds a single object, while buildDocument wants a list of objects. The
    // wrapper holds a copy, and queued fields point into it during the build.
    json wrapped = {{"objects", json::array({*doc})}};
    auto roots = loader.buildDocument(wrapped, file.string(), local);
    game.endTemplateLoad(std::string(name));
    if (!local.empty() || roots.size() != 1) {
        // Objects that were built despite the errors are still staged in the world and have to be
        // removed.
        game.world().discardStaged(roots);
        errors.insert(errors.end(), local.begin(), local.end());
        return nullptr;
    }
    const TemplateDocuments::Depth reach = loader.impl_->reach;
    // The added 1 is the template itself: one that places no other has a reach of 0 and is stored
    // as 1. Stored before the template is cached, because copyTemplate asks for the depth of what
    // it gets and makes no copy without it.
    game.templateDocuments().setDepth(std::string(name), {reach.templates + 1, reach.children});
    game.world().makeTemplate(*roots.front());
    game.setTemplateCache(std::string(name), roots.front());
    return roots.front();
}

}  // namespace ts
