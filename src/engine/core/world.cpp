/*
 * Owns the game objects of a run and drives their life: creation, waking, per-frame hooks, search
 * and destruction. An object is built either directly in the scene or staged, and commitStaged
 * later indexes, registers and wakes staged ones. Hooks are user code that may create, move or
 * switch objects at nearly any point, so the walks here use indices or copied lists and check
 * state again after each call. Destruction is queued, then marks objects as destroyed and takes
 * them out of their slots; compactLists frees the memory afterwards, once no list refers to them.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <utility>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/game.h"
#include "engine/core/registry.h"

namespace ts {

World::World(Game& game) : game_(&game) {}

// Clearing here lets the OnDisable and OnDestroy hooks run while the members of the world still
// exist.
World::~World() { clear(); }

// Creates and links the object but wakes nothing: the caller follows with refreshActivation, or
// with commitStaged for a staged one. The new child goes to the end of its parent's children.
GameObject& World::newObject(std::string name, Transform* parent, bool staged) {
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& o = *owned;
    o.slot_ = objectSlots_.insert(&o);
    o.order_ = nextOrder_++;
    owned_.push_back(std::move(owned));
    if (parent) {
        o.transform_.parent_ = parent;
        parent->children_.push_back(&o.transform_);
    }
    if (!staged) enterScene(o);
    return o;
}

// The scene order is given on entry and not on creation, so objects_ stays sorted by it even when
// staged objects are committed late. Name and tag are indexed as they stand now, which is why
// changes made while staged need no index update.
void World::enterScene(GameObject& o) {
    o.inScene_ = true;
    o.sceneOrder_ = nextSceneOrder_++;
    objects_.push_back(&o);
    indexAdd(byName_, o.name_, o);
    indexAdd(byTag_, o.tag_, o);
}

// Keeps each list sorted by scene order, so that the searches return the earliest object first.
// With orders 3 and 9 in the list, a renamed object of order 5 is put between them.
void World::indexAdd(Index& index, const std::string& key, GameObject& o) {
    auto it = index.find(key);
    if (it == index.end()) it = index.emplace(key, std::vector<GameObject*>()).first;
    auto& list = it->second;
    // Mostly appended; a renamed object goes to its place in scene order.
    if (list.empty() || list.back()->sceneOrder_ < o.sceneOrder_) {
        list.push_back(&o);
        return;
    }
    list.insert(std::lower_bound(list.begin(), list.end(), &o,
                                 [](const GameObject* a, const GameObject* b) { return a->sceneOrder_ < b->sceneOrder_; }),
                &o);
}

void World::indexMove(Index& index, const std::string& before, const std::string& now, GameObject& o) {
    if (before == now) return;
    // The list may become empty and stay in the index; the next compactLists that has work to do
    // removes it.
    if (auto it = index.find(before); it != index.end()) std::erase(it->second, &o);
    indexAdd(index, now, o);
}

const std::vector<GameObject*>* World::indexed(const Index& index, std::string_view key) const {
    auto it = index.find(key);
    return it == index.end() ? nullptr : &it->second;
}

void World::onRenamed(GameObject& o, const std::string& before) {
    // A staged object is not in the index yet, and a destroyed one is about to be dropped from it.
    if (o.inScene_ && !o.destroyed_) indexMove(byName_, before, o.name_, o);
}

void World::onRetagged(GameObject& o, const std::string& before) {
    if (o.inScene_ && !o.destroyed_) indexMove(byTag_, before, o.tag_, o);
}

GameObject& World::createObject(std::string name, Transform* parent) {
    GameObject& o = newObject(std::move(name), parent, false);
    refreshActivation(o, parent ? parent->gameObject().activeInHierarchy() : true);
    return o;
}

GameObject& World::createStaged(std::string name, Transform* parent) {
    return newObject(std::move(name), parent, true);
}

// Takes staged subtrees into the scene in two passes. Every object of every root is indexed and
// registered before the first Awake runs, so a hook can already find the others of the same batch.
void World::commitStaged(const std::vector<GameObject*>& roots) {
    auto enter = [&](auto& self, GameObject& o) -> void {
        enterScene(o);
        for (auto& c : o.components_) registerComponent(*c);
        for (Transform* ch : o.transform_.children_) self(self, ch->gameObject());
    };
    for (GameObject* r : roots) enter(enter, *r);
    for (GameObject* r : roots) {
        Transform* p = r->transform_.parent_;
        refreshActivation(*r, p ? p->gameObject().activeInHierarchy() : true);
    }
}

// Frees staged subtrees at once, without any hooks, since none of their components has been woken.
// They were never in the scene lists or indexes, so only the slots and owned_ need clearing.
void World::discardStaged(const std::vector<GameObject*>& roots) {
    std::vector<GameObject*> all;
    auto collect = [&](auto& self, GameObject& o) -> void {
        all.push_back(&o);
        for (Transform* ch : o.transform_.children_) self(self, ch->gameObject());
    };
    for (GameObject* r : roots) collect(collect, *r);
    // Detached before anything is freed, so that a parent outside the discarded set keeps no child
    // pointer to a dead transform.
    for (GameObject* r : roots) r->transform_.setParent(nullptr, false);
    for (GameObject* o : all) {
        for (auto& c : o->components_) componentSlots_.erase(c->slot_);
        objectSlots_.erase(o->slot_);
        o->destroyed_ = true;
    }
    std::unordered_set<GameObject*> dead(all.begin(), all.end());
    std::erase_if(owned_, [&](const std::unique_ptr<GameObject>& p) { return dead.count(p.get()) > 0; });
}

// Marks the whole subtree: destroy() ignores marked objects and unloadScene() passes them over.
// Copies made from it start without these marks, as copySubtree does not carry them over.
void World::makeTemplate(GameObject& root) {
    auto mark = [&](auto& self, GameObject& o) -> void {
        o.isTemplate_ = true;
        o.keptOnLoad_ = true;
        for (Transform* ch : o.transform_.children_) self(self, ch->gameObject());
    };
    mark(mark, root);
}

// Only components whose type has the hook are listed, in order of registration, which is also the
// order of the calls. Each component must be registered once: on adding if its object is in the
// scene, else by commitStaged.
void World::registerComponent(Component& c) {
    const std::uint32_t hooks = c.type_->hooks;
    if (hooks & HookUpdate) updateList_.push_back(&c);
    if (hooks & HookLateUpdate) lateUpdateList_.push_back(&c);
    if (hooks & HookFixedUpdate) fixedUpdateList_.push_back(&c);
}

Component* World::addComponent(GameObject& o, const TypeInfo& type) {
    std::unique_ptr<Component> owned = type.create();
    Component& c = *owned;
    c.object_ = &o;
    c.type_ = &type;
    c.slot_ = componentSlots_.insert(&c);
    ++componentsAdded_;
    o.components_.push_back(std::move(owned));
    // On a staged object the component just waits for commitStaged. On an inactive object in the
    // scene it is registered now and woken by the first activation.
    if (o.inScene_) {
        registerComponent(c);
        if (o.activeInHierarchy_) {
            // Set before the call, so that switching the component on inside its own Awake cannot
            // wake it a second time.
            c.awoken_ = true;
            c.Awake();
            // Awake may have disabled the component, switched off its object, enabled it already
            // or asked for its destruction, so all of this is checked anew.
            if (c.enabled_ && o.activeInHierarchy_ && !c.live_ && !c.destroyPending_) enableComponent(c);
        }
    }
    return &c;
}

// The state is set before OnEnable, so the hook may safely switch the component off again;
// runStarts then finds it not live and passes over it. A component waits in the start queue once
// at most and is not queued again after its Start.
void World::enableComponent(Component& c) {
    c.live_ = true;
    if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        startQueue_.push_back(&c);
    }
    c.OnEnable();
}

void World::disableComponent(Component& c) {
    c.live_ = false;
    c.OnDisable();
}

// Brings an object and its children in line with their parent's activity, own components first. It
// stops where nothing changes: if a parent wakes but a child has activeSelf_ false, the child
// stays inactive and its children are not visited.
void World::refreshActivation(GameObject& o, bool parentActive) {
    const bool now = parentActive && o.activeSelf_ && !o.destroyed_;
    if (now == o.activeInHierarchy_) return;
    o.activeInHierarchy_ = now;
    if (now) {
        o.awoken_ = true;
        // Index loops: hooks may add components or change activation while we walk.
        for (std::size_t i = 0; i < o.components_.size() && o.activeInHierarchy_; ++i) {
            Component& c = *o.components_[i];
            // Disabled components get their Awake as well; only OnEnable and Start wait until they
            // are enabled.
            if (!c.awoken_) {
                c.awoken_ = true;
                c.Awake();
            }
            if (c.enabled_ && !c.live_ && o.activeInHierarchy_) enableComponent(c);
        }
    } else {
        for (std::size_t i = 0; i < o.components_.size(); ++i) {
            Component& c = *o.components_[i];
            if (c.live_) disableComponent(c);
        }
    }
    // Copied because a hook may add or move children while the loop runs. Each child is given the
    // object's activity as it is by then, not the value computed at the top.
    const std::vector<Transform*> children = o.transform_.children_;
    for (Transform* ch : children) {
        if (ch->parent_ != &o.transform_) continue;  // moved away by a hook
        refreshActivation(ch->gameObject(), o.activeInHierarchy_);
    }
}

void World::onSetActive(GameObject& o) {
    // Staged objects only keep their activeSelf_ setting; commitStaged applies it when they enter
    // the scene.
    if (!o.inScene_ || o.destroyed_) return;
    Transform* p = o.transform_.parent_;
    refreshActivation(o, p ? p->gameObject().activeInHierarchy() : true);
}

// A new parent may be active where the old one was not, or the reverse, so moving needs the same
// update as switching.
void World::onReparented(GameObject& o) { onSetActive(o); }

void World::onSetEnabled(Component& c) {
    GameObject& o = *c.object_;
    if (!o.inScene_ || o.destroyed_) return;
    if (c.enabled_ && o.activeInHierarchy_ && !c.live_) {
        // Happens when an Awake enables a later component of the same object, which is already
        // active but has not been reached yet. It is woken here, and the walk in refreshActivation
        // then finds it awoken and live and leaves it alone.
        if (!c.awoken_) {
            c.awoken_ = true;
            c.Awake();
        }
        if (c.enabled_ && o.activeInHierarchy_ && !c.live_) enableComponent(c);
    } else if (!c.enabled_ && c.live_) {
        disableComponent(c);
    }
}

// ---- copying ----

GameObject& World::copySubtree(const GameObject& original, Transform* parent,
                               std::vector<std::pair<const GameObject*, GameObject*>>& pairs) {
    // Staged, so no hook sees the copy before its fields are filled in. Components are created in
    // the order of the original, because copyStaged and SubtreeRemap match them by index.
    GameObject& copy = newObject(original.name_, parent, true);
    copy.tag_ = original.tag_;
    copy.layer_ = original.layer_;
    copy.activeSelf_ = original.activeSelf_;
    copy.transform_.localPosition_ = original.transform_.localPosition_;
    copy.transform_.localRotation_ = original.transform_.localRotation_;
    copy.transform_.localScale_ = original.transform_.localScale_;
    copy.transform_.markDirty();
    for (const auto& c : original.components_) {
        std::unique_ptr<Component> owned = c->type_->create();
        owned->object_ = &copy;
        owned->type_ = c->type_;
        owned->enabled_ = c->enabled_;
        owned->slot_ = componentSlots_.insert(owned.get());
        ++componentsAdded_;
        copy.components_.push_back(std::move(owned));
    }
    // Parents are recorded before their children, and copyStaged needs the list complete before it
    // copies a field.
    pairs.emplace_back(&original, &copy);
    for (const Transform* ch : original.transform_.children_) copySubtree(ch->gameObject(), &copy.transform_, pairs);
    return copy;
}

namespace {
// Maps the originals of a copied subtree to their copies. A subtree is mostly a handful of objects
// (a level copies the same small template hundreds of times), so the pairs are searched in place
// and only a large subtree gets a table.
class SubtreeRemap : public RefRemap {
public:
    using Pairs = std::vector<std::pair<const GameObject*, GameObject*>>;
    // Keeps a reference to the pairs, so they must outlive the remap and must not change after it
    // is built.
    explicit SubtreeRemap(const Pairs& pairs) : pairs_(pairs) {
        if (pairs.size() > kSmall)
            for (const auto& [from, to] : pairs) map_[from] = to;
    }
    // A reference to something outside the subtree, or a null one, stays as it is; one to an
    // object inside it leads to the copy.
    GameObject* mapObject(GameObject* original) const override {
        GameObject* copy = copyOf(original);
        return copy ? copy : original;
    }
    // The component at index 2 of an original maps to index 2 of its copy. `original` must not be
    // null, as its object is read first.
    Component* mapComponent(Component* original) const override {
        GameObject* copy = copyOf(&original->gameObject());
        if (!copy) return original;
        const auto& from = original->gameObject().components();
        for (std::size_t i = 0; i < from.size(); ++i)
            if (from[i].get() == original) return copy->components()[i].get();
        return original;
    }

private:
    // Up to 16 pairs are searched one by one; from 17 on the table is used. The constructor and
    // copyOf must agree on this limit.
    static constexpr std::size_t kSmall = 16;
    GameObject* copyOf(const GameObject* original) const {
        if (pairs_.size() <= kSmall) {
            for (const auto& [from, to] : pairs_)
                if (from == original) return to;
            return nullptr;
        }
        auto it = map_.find(original);
        return it == map_.end() ? nullptr : it->second;
    }
    const Pairs& pairs_;
    std::unordered_map<const GameObject*, GameObject*> map_;
};
}  // namespace

GameObject& World::copyStaged(const GameObject& original, Transform* parent) {
    std::vector<std::pair<const GameObject*, GameObject*>> pairs;
    GameObject& copy = copySubtree(original, parent, pairs);
    SubtreeRemap remap(pairs);
    // Fields are copied only when the whole subtree exists, so a reference to an object or
    // component that comes later in it can already be mapped.
    for (const auto& [from, to] : pairs)
        for (std::size_t i = 0; i < from->components_.size(); ++i)
            for (const FieldInfo& f : from->components_[i]->type_->fields)
                f.copy(*to->components_[i], *from->components_[i], remap);
    return copy;
}

GameObject& World::instantiate(const GameObject& original, Transform* parent) {
    // Copied without a parent and attached afterwards: if `parent` lies inside the original's own
    // subtree, the copying walk would otherwise meet the new copy among the children. The local
    // pose is kept and so becomes relative to the new parent.
    GameObject& copy = copyStaged(original, nullptr);
    if (parent) {
        copy.transform_.parent_ = parent;
        parent->children_.push_back(&copy.transform_);
        copy.transform_.markDirty();
    }
    commitStaged({&copy});
    return copy;
}

GameObject& World::instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                               Transform* parent) {
    // Place the copy before it wakes, so that its Awake sees the final pose.
    GameObject& copy = copyStaged(original, parent);
    copy.transform_.setPosition(position);
    copy.transform_.setRotation(rotation);
    commitStaged({&copy});
    return copy;
}

// ---- destruction ----

void World::destroy(GameObject& o, float delay) {
    if (o.destroyed_ || o.isTemplate_) return;
    o.destroyPending_ = true;
    destroyQueue_.push_back({o.ref(), Ref<Component>(), game_->time().time() + std::max(0.0f, delay)});
}

void World::destroy(Component& c, float delay) {
    if (c.object_->isTemplate_) return;
    c.destroyPending_ = true;
    destroyQueue_.push_back({Ref<GameObject>(), c.ref(), game_->time().time() + std::max(0.0f, delay)});
}

void World::keepOnLoad(GameObject& o) {
    // unloadScene looks at the mark on roots only, so a marked child would still go down with an
    // unmarked root.
    if (o.transform_.parent_) o.transform_.setParent(nullptr, true);
    o.keptOnLoad_ = true;
}

// Takes a subtree out of the scene: OnDisable for the live components, then OnDestroy for the
// woken ones, then unlinking and marking. The objects stay in owned_ and in the lists until
// compactLists, so pointers held by a walk in progress remain valid.
void World::releaseSubtree(GameObject& root) {
    std::vector<GameObject*> all;
    auto collect = [&](auto& self, GameObject& o) -> void {
        all.push_back(&o);
        for (Transform* ch : o.transform_.children_) self(self, ch->gameObject());
    };
    collect(collect, root);
    // Disable everything first, then tell every woken component that it goes.
    for (GameObject* o : all) {
        o->destroyPending_ = true;
        if (o->activeInHierarchy_) {
            o->activeInHierarchy_ = false;
            for (std::size_t i = 0; i < o->components_.size(); ++i)
                if (o->components_[i]->live_) disableComponent(*o->components_[i]);
        }
    }
    for (GameObject* o : all)
        for (std::size_t i = 0; i < o->components_.size(); ++i)
            if (o->components_[i]->awoken_) {
                // Cleared before the call, so that OnDestroy reaches a component once.
                o->components_[i]->awoken_ = false;
                o->components_[i]->OnDestroy();
            }
    // A hook may have moved a living object below a dying one: it survives, at the root. Most
    // subtrees are a few objects, searched in place; a large one gets a table.
    constexpr std::size_t kSmall = 16;
    std::unordered_set<GameObject*> dying;
    if (all.size() > kSmall) dying.insert(all.begin(), all.end());
    const auto isDying = [&](GameObject* o) {
        return all.size() > kSmall ? dying.count(o) > 0 : std::find(all.begin(), all.end(), o) != all.end();
    };
    for (GameObject* o : all) {
        bool allDying = true;
        for (Transform* ch : o->transform_.children_) allDying = allDying && isDying(&ch->gameObject());
        if (allDying) continue;
        // setParent changes the children list, so the loop runs over a copy, made only when there
        // is a survivor to move.
        const std::vector<Transform*> children = o->transform_.children_;
        for (Transform* ch : children)
            if (!isDying(&ch->gameObject())) ch->setParent(nullptr, true);
    }
    // Only the root has a parent outside the dying set; without this step that parent would keep a
    // pointer to a transform that is about to be freed.
    if (root.transform_.parent_) {
        auto& sib = root.transform_.parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &root.transform_), sib.end());
        root.transform_.parent_ = nullptr;
    }
    for (GameObject* o : all) {
        o->destroyed_ = true;
        for (auto& c : o->components_) componentSlots_.erase(c->slot_);
        objectSlots_.erase(o->slot_);
    }
    listsDirty_ = true;
}

// Unlike releaseSubtree this removes and frees the component at once. It must therefore not run
// while runList or runStarts walks a list, as the erasing shifts their entries.
void World::destroyComponentNow(Component& c) {
    if (c.live_) disableComponent(c);
    if (c.awoken_) {
        c.awoken_ = false;
        c.OnDestroy();
    }
    GameObject& o = *c.object_;
    // Searched after the hooks, since they may have added components and so moved the array.
    auto it = std::find_if(o.components_.begin(), o.components_.end(),
                           [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
    if (it == o.components_.end()) return;
    // Keeps the component alive until the function returns, while its slot and list entries are
    // still being removed.
    std::unique_ptr<Component> owned = std::move(*it);
    o.components_.erase(it);
    componentSlots_.erase(c.slot_);
    auto drop = [&](std::vector<Component*>& list) { std::erase(list, &c); };
    drop(updateList_);
    drop(lateUpdateList_);
    drop(fixedUpdateList_);
    drop(startQueue_);
}

void World::compactLists() {
    if (!listsDirty_) return;
    // True for a component whose object is destroyed; these are the entries erased below.
    auto alive = [](Component* c) { return c->object_->destroyed_; };
    std::erase_if(updateList_, alive);
    std::erase_if(lateUpdateList_, alive);
    std::erase_if(fixedUpdateList_, alive);
    std::erase_if(startQueue_, alive);
    std::erase_if(objects_, [](GameObject* o) { return o->destroyed_; });
    for (Index* index : {&byName_, &byTag_})
        for (auto it = index->begin(); it != index->end();) {
            std::erase_if(it->second, [](GameObject* o) { return o->destroyed_; });
            it = it->second.empty() ? index->erase(it) : std::next(it);
        }
    std::erase_if(destroyQueue_, [](const PendingDestroy& p) { return !p.object && !p.component; });
    // Must come last: the steps above read destroyed_ through pointers to the very objects that
    // are freed here.
    std::erase_if(owned_, [](const std::unique_ptr<GameObject>& p) { return p->destroyed_; });
    listsDirty_ = false;
}

void World::processDestroyQueue(double now) {
    // Repeats until nothing is due, because an OnDestroy may queue further objects; with no delay
    // they go in this same call if their time is not past `now`.
    for (;;) {
        std::vector<PendingDestroy> due;
        for (auto it = destroyQueue_.begin(); it != destroyQueue_.end();) {
            if (it->due <= now + 1e-9) {
                // Due entries are moved out first, as the hooks called below may append to
                // destroyQueue_ and invalidate its iterators.
                due.push_back(*it);
                it = destroyQueue_.erase(it);
            } else {
                ++it;
            }
        }
        if (due.empty()) break;
        for (PendingDestroy& p : due) {
            // The references are resolved only when their turn comes, since an earlier entry may
            // have taken down the same target.
            if (Component* c = p.component.get()) destroyComponentNow(*c);
            if (GameObject* o = p.object.get())
                if (!o->destroyed_) releaseSubtree(*o);
        }
    }
    compactLists();
}

void World::unloadScene() {
    // Collected before any hook runs, because hooks may add to objects_. Objects they create now
    // are not in the list and survive the unload.
    std::vector<GameObject*> doomed;
    for (GameObject* o : objects_)
        if (!o->destroyed_ && !o->transform_.parent_ && !o->keptOnLoad_) doomed.push_back(o);
    for (GameObject* o : doomed)
        if (!o->destroyed_) releaseSubtree(*o);
    std::erase_if(destroyQueue_, [](const PendingDestroy& p) { return !p.object && !p.component; });
    compactLists();
}

void World::clear() {
    // Starts from owned_ and not from objects_, so templates and objects still staged are released
    // as well, along with those kept on load.
    std::vector<GameObject*> roots;
    for (const auto& o : owned_)
        if (!o->destroyed_ && !o->transform_.parent_) roots.push_back(o.get());
    for (GameObject* r : roots)
        if (!r->destroyed_) releaseSubtree(*r);
    destroyQueue_.clear();
    listsDirty_ = true;
    compactLists();
}

// ---- finding ----

GameObject* World::find(std::string_view nameOrPath, bool includeInactive) const {
    // In "Level/Door/Handle" the first part must name a root, and the rest is looked up below it.
    // A name without a slash matches at any depth, the earliest in scene order first.
    const std::size_t slash = nameOrPath.find('/');
    if (slash != std::string_view::npos) {
        const auto* roots = indexed(byName_, nameOrPath.substr(0, slash));
        if (!roots) return nullptr;
        for (GameObject* o : *roots) {
            if (o->destroyed_ || o->transform_.parent_) continue;
            if (Transform* t = o->transform_.find(nameOrPath.substr(slash + 1))) {
                GameObject& g = t->gameObject();
                // If the object found is inactive and such are not wanted, the next root of the
                // same name is tried.
                if (includeInactive || g.activeInHierarchy_) return &g;
            }
        }
        return nullptr;
    }
    if (const auto* named = indexed(byName_, nameOrPath))
        for (GameObject* o : *named)
            if (!o->destroyed_ && (includeInactive || o->activeInHierarchy_)) return o;
    return nullptr;
}

// Gives the index list itself, unfiltered: it can hold inactive objects, and destroyed ones until
// compactLists. Retagging, creating or compacting may change it, so a caller that does any of
// these while looping needs a copy.
const std::vector<GameObject*>& World::taggedObjects(std::string_view tag) const {
    static const std::vector<GameObject*> none;
    const auto* tagged = indexed(byTag_, tag);
    return tagged ? *tagged : none;
}

GameObject* World::findWithTag(std::string_view tag, bool includeInactive) const {
    if (const auto* tagged = indexed(byTag_, tag))
        for (GameObject* o : *tagged)
            if (!o->destroyed_ && (includeInactive || o->activeInHierarchy_)) return o;
    return nullptr;
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag, bool includeInactive) const {
    std::vector<GameObject*> out;
    if (const auto* tagged = indexed(byTag_, tag))
        for (GameObject* o : *tagged)
            if (!o->destroyed_ && (includeInactive || o->activeInHierarchy_)) out.push_back(o);
    return out;
}

Component* World::findComponent(const TypeInfo& type, bool includeInactive) const {
    // Goes through the objects in scene order, so the earliest one with a matching component wins.
    for (GameObject* o : objects_) {
        if (o->destroyed_ || (!includeInactive && !o->activeInHierarchy_)) continue;
        if (Component* c = o->getComponent(type)) return c;
    }
    return nullptr;
}

std::vector<GameObject*> World::roots() const {
    std::vector<GameObject*> out;
    for (GameObject* o : objects_)
        if (!o->destroyed_ && !o->transform_.parent_) out.push_back(o);
    return out;
}

std::size_t World::objectCount() const {
    std::size_t n = 0;
    // Destroyed objects stay in the list until compactLists, so its size alone would count too
    // many.
    for (GameObject* o : objects_)
        if (!o->destroyed_) ++n;
    return n;
}

// ---- the frame's hook calls ----

template <class F>
void World::runList(std::vector<Component*>& list, F&& call) {
    // New components may be appended while we walk; they are not started yet and so are skipped.
    for (std::size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        // Checked at each step, so a component switched off by an earlier hook of the same walk is
        // not called any more.
        if (c->live_ && c->started_) call(*c);
    }
}

void World::runStarts() {
    // Start may create objects whose components join the queue; they start in this same pass.
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i];
        if (c->object_->destroyed_) continue;
        // Cleared even if the component is not live now, so that enableComponent can queue it
        // again when it is next enabled.
        c->startQueued_ = false;
        if (c->started_ || !c->live_) continue;
        // Set before the call, so that a component which switches itself off and on inside Start
        // is not queued a second time.
        c->started_ = true;
        c->Start();
    }
    // Handled entries go; those of destroyed objects are left for compactLists.
    std::erase_if(startQueue_, [](Component* c) { return !c->startQueued_ && !c->object_->destroyed_; });
}

void World::runFixedUpdate() {
    runList(fixedUpdateList_, [](Component& c) { c.FixedUpdate(); });
}
void World::runUpdate() {
    runList(updateList_, [](Component& c) { c.Update(); });
}
void World::runLateUpdate() {
    runList(lateUpdateList_, [](Component& c) { c.LateUpdate(); });
}

}  // namespace ts
