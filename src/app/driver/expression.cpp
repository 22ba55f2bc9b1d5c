/*
 * Turns dotted script words into an Expr and reads the Expr's value from the running game or the
 * prefs. parseExpr needs no game: it resolves component types and fields through the registry, so
 * a misspelled one fails at parsing. evaluate looks the object up by name or tag on each call, so
 * one Expr can be used again while objects come and go. An Expr keeps pointers to registry
 * entries, which must outlive it. Errors are thrown as ScriptError, many with a suggestion of a
 * similar name.
 */
#include "app/driver/expression.h"

#include <array>

#include "engine/core/game.h"
#include "engine/core/registry.h"
#include "engine/core/suggest.h"
#include "engine/prefs/prefs_store.h"

namespace ts::script {

namespace {

// A name added to either list also needs a branch in property(); without one it parses and then
// throws when evaluated. Names in this list accept a further .x, .y or .z.
constexpr std::array kVectorProperties = {"position", "localPosition", "scale", "localScale", "rotation",
                                          "localRotation"};
constexpr std::array kScalarProperties = {"active", "activeInHierarchy", "exists", "layer", "tag",
                                          "parent", "name", "path", "childCount"};

bool isOneOf(std::string_view s, const auto& list) {
    for (const char* item : list)
        if (s == item) return true;
    return false;
}

bool isAxis(std::string_view s) { return s == "x" || s == "y" || s == "z" || s == "w"; }

std::string fieldNames(const TypeInfo& type) {
    std::string names;
    for (const FieldInfo& f : type.fields) names += (names.empty() ? "" : ", ") + f.name;
    return names.empty() ? "none" : names;
}

// Callers check the axis with isAxis first, since anything other than x, y or z is taken as index
// 3. Asking for w of a three-number vector gives index 3, which is not below the size 3, and
// throws. The angles mark is copied so that a single axis of a rotation still counts as an angle.
Value axisOf(const Value& v, const std::string& axis, const std::string& text) {
    if (v.kind != Value::Kind::Vector) throw ScriptError(text + ": ." + axis + " needs a vector, the value is " + format(v));
    const std::size_t i = axis == "x" ? 0 : axis == "y" ? 1 : axis == "z" ? 2 : 3;
    if (i >= v.vector.size()) throw ScriptError(text + ": the vector " + format(v) + " has no " + axis);
    Value n = Value::ofNumber(v.vector[i]);
    n.angles = v.angles;
    return n;
}

Value vec3(const glm::vec3& v, bool angles = false) { return Value::ofVector({v.x, v.y, v.z}, angles); }

Game& requireGame(Game* game, const std::string& text) {
    if (!game) throw ScriptError(text + ": no game is running yet (start it with boot or load)");
    return *game;
}

// The caller has already found the object, so "exists" is simply true here; evaluate answers for a
// missing one. Plain position, scale and rotation are world values, and the local names are
// relative to the parent.
Value property(GameObject& o, const std::string& name) {
    Transform& t = o.transform();
    if (name == "active") return Value::ofBool(o.activeSelf());
    if (name == "activeInHierarchy") return Value::ofBool(o.activeInHierarchy());
    if (name == "exists") return Value::ofBool(true);
    if (name == "layer") return Value::ofNumber(o.layer(), true);
    if (name == "tag") return Value::ofString(o.tag());
    if (name == "name") return Value::ofString(o.name());
    if (name == "path") return Value::ofString(o.path());
    if (name == "childCount") return Value::ofNumber(static_cast<double>(t.childCount()), true);
    // A root object has no parent and gives none, which is distinct from an empty string.
    if (name == "parent") return t.parent() ? Value::ofString(t.parent()->gameObject().path()) : Value::none();
    if (name == "position") return vec3(t.position());
    if (name == "localPosition") return vec3(t.localPosition());
    if (name == "scale") return vec3(t.lossyScale());
    if (name == "localScale") return vec3(t.localScale());
    if (name == "rotation") return vec3(t.eulerAngles(), true);
    if (name == "localRotation") return vec3(t.localEulerAngles(), true);
    throw ScriptError("unknown property " + name);
}

}  // namespace

ObjectRef objectRefFromWord(const Word& w) {
    ObjectRef r;
    r.written = w.written();
    // The prefix counts only when no part of it is quoted, so an object whose name really begins
    // with "tag:" can be reached by quoting. Unquoted tag:Enemy gives byTag with the name "Enemy",
    // and a bare tag: fails the empty check below.
    if (w.text.rfind("tag:", 0) == 0 && !w.slice(0, 4).anyQuoted()) {
        r.byTag = true;
        r.name = w.text.substr(4);
    } else {
        r.name = w.text;
    }
    if (r.name.empty()) throw ScriptError("an object name is missing");
    return r;
}

// Plain text carries no record of quoting, so a leading "tag:" is read as a tag here in every
// case. An empty name is passed on rather than rejected.
ObjectRef objectRefFromText(std::string_view text) {
    ObjectRef r;
    r.written = std::string(text);
    if (text.rfind("tag:", 0) == 0) {
        r.byTag = true;
        r.name = std::string(text.substr(4));
    } else {
        r.name = std::string(text);
    }
    return r;
}

GameObject* findObject(const World& world, const ObjectRef& ref) {
    if (ref.byTag) return world.findWithTag(ref.name, true);
    return world.find(ref.name, true);
}

namespace {
// Adds each descendant of t under both its bare name and its path, so a slip in either form can
// find a match. Below a root Level, a child Door adds "Door" and "Level/Door". The object of t
// itself is left to the caller.
void objectNames(const Transform& t, const std::string& prefix, std::vector<std::string>& names,
                 std::vector<std::string>& tags) {
    for (const Transform* c : t.children()) {
        const GameObject& o = c->gameObject();
        names.push_back(o.name());
        names.push_back(prefix + o.name());
        tags.push_back(o.tag());
        objectNames(*c, prefix + o.name() + "/", names, tags);
    }
}
}  // namespace

std::string nearestObject(const World& world, const ObjectRef& ref) {
    std::vector<std::string> names, tags;
    for (const GameObject* r : world.roots()) {
        names.push_back(r->name());
        tags.push_back(r->tag());
        objectNames(r->transform(), r->name() + "/", names, tags);
    }
    return didYouMean(ref.name, ref.byTag ? tags : names);
}

GameObject& requireObject(const World& world, const ObjectRef& ref) {
    if (GameObject* o = findObject(world, ref)) return *o;
    if (ref.byTag) throw ScriptError("no object has the tag \"" + ref.name + "\"" + nearestObject(world, ref));
    throw ScriptError("no object \"" + ref.name + "\" in the scene" + nearestObject(world, ref));
}

std::string nearestField(const TypeInfo& type, const std::string& name) {
    std::vector<std::string> names;
    for (const FieldInfo& f : type.fields) names.push_back(f.name);
    return didYouMean(name, names);
}

const TypeInfo& componentType(const std::string& name) {
    if (const TypeInfo* t = Registry::instance().find(name)) return *t;
    std::vector<std::string> names;
    for (const TypeInfo* t : Registry::instance().all()) names.push_back(t->name);
    throw ScriptError("no component type \"" + name + "\"" + didYouMean(name, names));
}

Expr parseExpr(const Word& w) {
    Expr e;
    e.text = w.written();
    if (w.kind != Word::Kind::Plain) throw ScriptError("\"" + e.text + "\" is a value, not an expression");
    if (w.is("scene")) return e.kind = Expr::Kind::Scene, e;
    if (w.is("time")) return e.kind = Expr::Kind::Time, e;
    if (w.is("frame")) return e.kind = Expr::Kind::Frame, e;
    if (w.is("quit")) return e.kind = Expr::Kind::Quit, e;
    // The fixed words are tested before the split at dots; otherwise cursor.visible would be read
    // as an object named cursor.
    if (w.is("cursor.visible")) return e.kind = Expr::Kind::CursorVisible, e;
    // The key is all that follows the first six characters, dots included: prefs.audio.volume has
    // the key "audio.volume". Quoting the prefix makes the word an ordinary object expression
    // instead.
    if (w.text.rfind("prefs.", 0) == 0 && !w.slice(0, 6).anyQuoted()) {
        e.kind = Expr::Kind::Prefs;
        e.prefsKey = w.text.substr(6);
        if (e.prefsKey.empty()) throw ScriptError("prefs.KEY needs a key");
        return e;
    }
    const std::vector<Word> parts = w.split('.');
    if (parts.size() < 2 || parts[0].text.empty())
        throw ScriptError("\"" + e.text + "\" is not an expression: write OBJECT.property, OBJECT.COMPONENT.FIELD, "
                          "scene, time, prefs.KEY or cursor.visible");
    e.object = objectRefFromWord(parts[0]);
    for (std::size_t i = 1; i < parts.size(); ++i)
        if (parts[i].text.empty()) throw ScriptError("\"" + e.text + "\" has an empty part");
    const std::string& second = parts[1].text;

    // Property names are tested before component types, so they win over a component registered
    // under the same name. In Player.position.x the property is position and the suffix x; w is
    // refused because these vectors have three numbers.
    if (isOneOf(second, kScalarProperties) || isOneOf(second, kVectorProperties)) {
        e.kind = Expr::Kind::Property;
        e.property = second;
        if (parts.size() == 3 && isOneOf(second, kVectorProperties) && isAxis(parts[2].text) && parts[2].text != "w")
            e.suffix = parts[2].text;
        else if (parts.size() != 2)
            throw ScriptError("\"" + e.text + "\": " + second + " has no part \"" + parts[2].text + "\"");
        return e;
    }
    e.type = &componentType(second);
    if (parts.size() < 3)
        throw ScriptError("\"" + e.text + "\": name a field of " + second + " (" + fieldNames(*e.type) + ")");
    const std::string& member = parts[2].text;
    // This comes before the field lookup, so in a three-part expression enabled means the
    // component's own switch even if the type registers a field of that name.
    if (member == "enabled" && parts.size() == 3) return e.kind = Expr::Kind::Enabled, e;
    e.kind = Expr::Kind::Field;
    e.field = e.type->field(member);
    if (!e.field)
        throw ScriptError("\"" + e.text + "\": " + second + " has no field \"" + member + "\"" +
                          nearestField(*e.type, member) + " (fields: " + fieldNames(*e.type) + ")");
    if (parts.size() == 4) {
        e.suffix = parts[3].text;
        // Whether a field can be counted is known from its type and checked now. Whether it has
        // the requested axis depends on the value, so axisOf checks that during evaluation.
        if (e.suffix == "count" && !e.field->isList)
            throw ScriptError("\"" + e.text + "\": " + member + " is not a list (it is " + e.field->typeName + ")");
        if (e.suffix != "count" && !isAxis(e.suffix))
            throw ScriptError("\"" + e.text + "\": write .count, .x, .y, .z or .w after a field, not ." + e.suffix);
    } else if (parts.size() > 4) {
        throw ScriptError("\"" + e.text + "\" has too many parts");
    }
    return e;
}

Value evaluate(const Expr& e, Game* game, PrefsStore& prefs) {
    switch (e.kind) {
    // Prefs are read without a game, so these expressions work before boot or load. The other
    // kinds all go through requireGame and throw when none is running.
    case Expr::Kind::Prefs: return Value::ofNumber(prefs.getInt(e.prefsKey), true);
    case Expr::Kind::Scene: return Value::ofString(requireGame(game, e.text).sceneName());
    case Expr::Kind::Time: return Value::ofNumber(requireGame(game, e.text).time().time());
    case Expr::Kind::Frame:
        return Value::ofNumber(static_cast<double>(requireGame(game, e.text).time().frameCount()), true);
    case Expr::Kind::Quit: return Value::ofBool(requireGame(game, e.text).quitRequested());
    case Expr::Kind::CursorVisible: return Value::ofBool(requireGame(game, e.text).cursor().visible);
    default: break;
    }
    Game& g = requireGame(game, e.text);
    GameObject* o = findObject(g.world(), e.object);
    // This must come before the missing-object check, because here a missing object is a valid
    // answer, false, and not an error.
    if (e.kind == Expr::Kind::Property && e.property == "exists") return Value::ofBool(o != nullptr);
    // The same lookup has just failed, so requireObject throws, and o is not null from here on.
    if (!o) requireObject(g.world(), e.object);  // throws the message

    if (e.kind == Expr::Kind::Property) {
        const Value v = property(*o, e.property);
        return e.suffix.empty() ? v : axisOf(v, e.suffix, e.text);
    }
    Component* c = o->getComponent(*e.type);
    if (!c) throw ScriptError("object \"" + o->path() + "\" has no " + e.type->name);
    if (e.kind == Expr::Kind::Enabled) return Value::ofBool(c->enabled());

    // The count has to be handled before the suffix reaches axisOf, which would take "count" for
    // the fourth axis.
    if (e.suffix == "count") return Value::ofNumber(e.field->count(*c), true);
    Value v = fromJson(e.field->write(*c), e.field->isList);
    // Fields of this type get the same angles mark that property() gives rotations. It is set
    // before axisOf runs so that a single axis inherits it.
    if (e.field->typeName == std::string("rotation")) v.angles = true;
    return e.suffix.empty() ? v : axisOf(v, e.suffix, e.text);
}

}  // namespace ts::script
