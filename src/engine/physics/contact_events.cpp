#include "engine/physics/contact_events.h"

#include <algorithm>

#include <btBulletDynamicsCommon.h>

#include "engine/core/game.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"

namespace ts {

namespace {
// Surfaces closer than this count as touching, so that resting contact, which Bullet keeps within a
// hair of zero on either side, does not flicker between enter and exit.
constexpr float kContactOffset = 0.01f;

bool isDynamic(const ColliderProxy& p) { return p.body && !p.body->built.isKinematic; }

glm::vec3 velocityOf(const BodyActor& a) {
    if (!a.inWorld) return glm::vec3(0.0f);
    return a.built.isKinematic ? toGlm(a.body->getLinearVelocity()) : a.stepVelocity;
}

glm::vec3 velocityOf(const Ref<Rigidbody>& body) {
    const Rigidbody* rb = body.get();
    return rb && rb->actor() ? velocityOf(*rb->actor()) : glm::vec3(0.0f);
}

bool touching(const btPersistentManifold& m) {
    for (int k = 0; k < m.getNumContacts(); ++k)
        if (m.getContactPoint(k).getDistance() <= kContactOffset) return true;
    return false;
}
}  // namespace

PhysicsWorld::Events::Side PhysicsWorld::Events::sideOf(const ColliderProxy& p, std::uint64_t added) const {
    Side s;
    s.collider = p.ref;
    s.epoch = p.collider->epoch();
    if (p.body) s.body = p.body->ref;
    // The same handle (not only the same body now): a body that went and came back is asked again.
    const bool sameBody = p.listensBody.table() == s.body.table() && p.listensBody.index() == s.body.index() &&
                          p.listensBody.generation() == s.body.generation();
    if (p.listensAt != added || !sameBody) {
        p.listens = listening(s);
        p.listensAt = added;
        p.listensBody = s.body;
    }
    s.listens = p.listens;
    return s;
}

bool PhysicsWorld::Events::listening(const Side& s) {
    auto any = [](const GameObject& o) {
        for (const auto& c : o.components())
            if (!isSilent(*c)) return true;
        return false;
    };
    const Collider* collider = s.collider.get();
    if (collider && any(collider->gameObject())) return true;
    const Rigidbody* rb = s.body.get();
    return rb && any(rb->gameObject());
}

void PhysicsWorld::Events::fill(Pair& pair) {
    if (pair.filledAt == reading_) return;
    pair.filledAt = reading_;
    pair.sideA.velocity = velocityOf(pair.sideA.body);
    pair.sideB.velocity = velocityOf(pair.sideB.body);
    pair.contactsBegin = static_cast<std::uint32_t>(contacts_.size());
    if (!pair.trigger) {
        for (std::uint32_t j = pair.foundBegin; j < pair.foundEnd; ++j) {
            const btPersistentManifold& m = *found_[j].manifold;
            for (int k = 0; k < m.getNumContacts(); ++k) {
                const btManifoldPoint& pt = m.getContactPoint(k);
                if (pt.getDistance() > kContactOffset) continue;
                // Bullet's normal points from its second body towards its first.
                const glm::vec3 n = toGlm(pt.m_normalWorldOnB);
                contacts_.push_back({toGlm((pt.m_positionWorldOnA + pt.m_positionWorldOnB) * 0.5f),
                                     found_[j].manifoldSwapped ? -n : n, pt.getDistance()});
            }
        }
    }
    pair.contactsCount = static_cast<std::uint32_t>(contacts_.size()) - pair.contactsBegin;
}

void PhysicsWorld::Events::beforeEdit() {
    if (!dispatching_ || frozen_) return;
    frozen_ = true;
    for (Pair& pair : previous_) fill(pair);
}

// A new reading of this step's pairs, made now for those somebody hears of (the others on demand).
void PhysicsWorld::Events::readLoud(std::uint64_t added) {
    ++reading_;
    contacts_.clear();
    for (std::uint32_t e : loud_) fill(previous_[events_[e].index]);
    componentsAtCollect_ = added;
}

void PhysicsWorld::Events::allStay() {
    gone_.clear();
    events_.clear();
    loud_.clear();
    for (std::size_t j = 0; j < previous_.size(); ++j) {
        if (previous_[j].sideA.listens || previous_[j].sideB.listens)
            loud_.push_back(static_cast<std::uint32_t>(events_.size()));
        events_.push_back({Phase::Stay, static_cast<std::uint32_t>(j)});
    }
    steady_ = true;
}

void PhysicsWorld::Events::collect(btCollisionDispatcher& dispatcher, bool quiet) {
    const std::uint64_t added = world_->game().world().componentsAdded();
    // Nothing came, went or was dropped, nobody new may listen: the manifolds are those of the last
    // step's pairs, and the sides of those pairs are as they were.
    const bool samePairs = dropped_.empty() && world_->edits() == editsAtCollect_ && added == componentsAtCollect_;
    editsAtCollect_ = world_->edits();
    if (quiet && samePairs && steady_) {
        // Nothing moved either: the manifolds are as the last reading left them.
        readLoud(added);
        return;
    }
    if (!dropped_.empty()) {
        std::erase_if(previous_, [&](const Pair& p) { return dropped_.count(p.a.serial) || dropped_.count(p.b.serial); });
        dropped_.clear();
    }
    ++reading_;
    contacts_.clear();
    listed_.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0 || !touching(*m)) continue;
        // One manifold holds the contacts of one pair of colliders (a compound keeps one per part).
        const btManifoldPoint& first = m->getContactPoint(0);
        const ColliderProxy* p0 = world_->proxyAt(*m->getBody0(), first.m_index0);
        const ColliderProxy* p1 = world_->proxyAt(*m->getBody1(), first.m_index1);
        if (!p0 || !p1 || p0 == p1 || !p0->alive() || !p1->alive()) continue;
        if (p0->body && p0->body == p1->body) continue;
        if (!world_->layersCollide(p0->layer, p1->layer)) continue;
        const bool trigger = p0->trigger() || p1->trigger();
        if (trigger ? !(p0->body || p1->body) : !(isDynamic(*p0) || isDynamic(*p1))) continue;
        const bool swapped = p1->order < p0->order;
        const ColliderProxy* a = swapped ? p1 : p0;
        const ColliderProxy* b = swapped ? p0 : p1;
        listed_.push_back({a->order, b->order, a, b, m, i, trigger, swapped});
    }
    if (samePairs && listed_ == lastListed_) {
        // The same pairs touch as in the last step: each stays.
        if (!steady_) allStay();
        readLoud(added);
        return;
    }
    auto sameKey = [](const Found& x, const Found& y) {
        return x.a == y.a && x.b == y.b && x.trigger == y.trigger;
    };
    if (listed_ != lastListed_) {
        found_ = listed_;
        std::sort(found_.begin(), found_.end(), [](const Found& x, const Found& y) {
            if (x.keyA != y.keyA) return x.keyA < y.keyA;
            if (x.keyB != y.keyB) return x.keyB < y.keyB;
            if (x.trigger != y.trigger) return x.trigger < y.trigger;
            return x.index < y.index;
        });
        lastListed_.swap(listed_);
    }

    current_.clear();
    for (std::size_t i = 0; i < found_.size();) {
        const Found& f = found_[i];
        Pair pair;
        pair.a = f.a->order;
        pair.b = f.b->order;
        pair.trigger = f.trigger;
        pair.sideA = sideOf(*f.a, added);
        pair.sideB = sideOf(*f.b, added);
        std::size_t j = i;
        while (j < found_.size() && sameKey(found_[j], f)) ++j;
        pair.foundBegin = static_cast<std::uint32_t>(i);
        pair.foundEnd = static_cast<std::uint32_t>(j);
        current_.push_back(std::move(pair));
        i = j;
    }

    // Both lists are in creation order: one walk gives every pair its one event of this step.
    events_.clear();
    loud_.clear();
    gone_.clear();
    bool anyEnter = false;
    std::size_t i = 0, j = 0;
    while (i < previous_.size() || j < current_.size()) {
        Pair* told = nullptr;
        if (j == current_.size() || (i < previous_.size() && previous_[i].before(current_[j]))) {
            Pair& gone = gone_.emplace_back(previous_[i++]);
            gone.filledAt = reading_;
            gone.contactsCount = 0;
            gone.sideA.velocity = velocityOf(gone.sideA.body);
            gone.sideB.velocity = velocityOf(gone.sideB.body);
            gone.sideA.listens = listening(gone.sideA);
            gone.sideB.listens = listening(gone.sideB);
            told = &gone;
            events_.push_back({Phase::Exit, static_cast<std::uint32_t>(gone_.size() - 1)});
        } else {
            const bool enter = i == previous_.size() || current_[j].before(previous_[i]);
            if (enter)
                anyEnter = true;
            else
                ++i;
            told = &current_[j];
            events_.push_back({enter ? Phase::Enter : Phase::Stay, static_cast<std::uint32_t>(j++)});
        }
        if (told->sideA.listens || told->sideB.listens) {
            loud_.push_back(static_cast<std::uint32_t>(events_.size() - 1));
            fill(*told);  // an exit is read already
        }
    }
    steady_ = gone_.empty() && !anyEnter;
    // The step's pairs are kept for the next step's comparison; hooks may mark some dropped meanwhile.
    previous_.swap(current_);
    componentsAtCollect_ = world_->game().world().componentsAdded();
}

void PhysicsWorld::Events::dropPairsOf(std::uint32_t serial) { dropped_.insert(serial); }

bool PhysicsWorld::Events::isSilent(const Component& c) { return !(c.type().hooks & HookContact); }

void PhysicsWorld::Events::dispatch() {
    auto tell = [&](const Event& e) {
        Pair& pair = e.phase == Phase::Exit ? gone_[e.index] : previous_[e.index];
        deliver(e.phase, pair, true);
        deliver(e.phase, pair, false);
    };
    dispatching_ = true;
    frozen_ = false;
    const World& world = world_->game().world();
    // Only the pairs somebody listens to are told, until a hook adds a component (which may listen
    // where nobody did): from then on every remaining event is looked at.
    std::size_t next = 0;
    for (std::size_t k = 0;;) {
        if (world.componentsAdded() != componentsAtCollect_) {
            for (; next < events_.size(); ++next) tell(events_[next]);
            break;
        }
        if (k == loud_.size()) break;
        next = loud_[k++];
        tell(events_[next]);
        ++next;
    }
    dispatching_ = false;
}

void PhysicsWorld::Events::deliver(Phase phase, Pair& pair, bool toA) {
    const Side& self = toA ? pair.sideA : pair.sideB;
    const Side& other = toA ? pair.sideB : pair.sideA;
    // Nobody there listens (and nobody new came since the pairs were read): nothing to tell.
    if (!self.listens && world_->game().world().componentsAdded() == componentsAtCollect_) return;
    // A hook may disable, deactivate or re-enable either collider: its pairs are gone from then on.
    auto live = [&] {
        const Collider* me = self.collider.get();
        const Collider* them = other.collider.get();
        return me && them && me->proxy() && them->proxy() && me->epoch() == self.epoch &&
               them->epoch() == other.epoch;
    };
    if (!live()) return;
    Collider& me = *self.collider;
    GameObject* receivers[2] = {&me.gameObject(), nullptr};
    if (const Rigidbody* rb = self.body.get(); rb && &rb->gameObject() != receivers[0])
        receivers[1] = &rb->gameObject();

    // The collision is put together once, for the first component that may listen.
    bool built = false;
    auto build = [&] {
        built = true;
        fill(pair);
        Collider& them = *other.collider;
        scratch_.collider = other.collider;
        scratch_.gameObject = them.gameObject().ref();
        scratch_.rigidbody = other.body;
        scratch_.thisCollider = self.collider;
        scratch_.relativeVelocity = other.velocity - self.velocity;
        scratch_.contacts.clear();
        for (std::uint32_t k = 0; k < pair.contactsCount; ++k) {
            const Contact& c = contacts_[pair.contactsBegin + k];
            scratch_.contacts.push_back(
                {c.point, toA ? c.normalForA : -c.normalForA, c.separation, self.collider, other.collider});
        }
    };

    for (GameObject* o : receivers) {
        if (!o) continue;
        const auto& components = o->components();
        const std::size_t count = components.size();  // components added by a hook wait for the next event
        for (std::size_t k = 0; k < count && k < components.size(); ++k) {
            Component& c = *components[k];
            if (!c.isActiveAndEnabled() || isSilent(c)) continue;
            if (!live()) return;
            Collider& them = *other.collider;
            if (!pair.trigger && !built) build();
            if (pair.trigger) {
                switch (phase) {
                    case Phase::Enter: c.OnTriggerEnter(them); break;
                    case Phase::Stay: c.OnTriggerStay(them); break;
                    case Phase::Exit: c.OnTriggerExit(them); break;
                }
            } else {
                switch (phase) {
                    case Phase::Enter: c.OnCollisionEnter(scratch_); break;
                    case Phase::Stay: c.OnCollisionStay(scratch_); break;
                    case Phase::Exit: c.OnCollisionExit(scratch_); break;
                }
            }
        }
    }
}

}  // namespace ts
