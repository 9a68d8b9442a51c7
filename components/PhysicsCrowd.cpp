#include "components/PhysicsCrowd.h"

#include "components/PhysicsCharacterController.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>

#include <algorithm>
#include <cmath>

namespace Wyrmhollow {

namespace {

// Two members this close across the ground stand on one spot: they part
// along a direction of their own instead of one computed from nothing.
const float SameSpot = 1e-4f;

// A push this short is none (the controller may rest).
const float NoPush = 1e-4f;

btVector3 partingDirection(std::size_t a, std::size_t b)
{
    // Different for every pair, the same from one step to the next.
    const float angle = float(a * 2654435761u + b * 40503u) * 1e-3f;
    return btVector3(std::cos(angle), 0.0f, std::sin(angle));
}

} // namespace

void PhysicsCrowd::join(PhysicsCharacterController* member)
{
    if (!member || contains(member))
        return;
    // A capsule's bounds as it stands in the world (turned, not moved): its
    // radius across, its radius and half height up.
    const btCollisionObject* ghost = member->getGhostObject();
    btVector3 low, high;
    ghost->getCollisionShape()->getAabb(btTransform(ghost->getWorldTransform().getRotation()), low, high);
    const float radius = std::max(high.x(), high.z());
    members_.push_back({member, radius, high.y() - radius});
}

void PhysicsCrowd::leave(PhysicsCharacterController* member)
{
    members_.erase(std::remove_if(members_.begin(), members_.end(),
                                  [member](const Member& m) { return m.controller == member; }),
                   members_.end());
}

bool PhysicsCrowd::contains(const PhysicsCharacterController* member) const
{
    return std::any_of(members_.begin(), members_.end(),
                       [member](const Member& m) { return m.controller == member; });
}

void PhysicsCrowd::separate()
{
    const std::size_t count = members_.size();
    origins_.resize(count);
    float widest = 0.0f;
    for (const Member& member : members_)
        widest = std::max(widest, member.radius);
    grid_.reset(2.0f * widest);
    for (std::size_t i = 0; i < count; ++i) {
        origins_[i] = members_[i].controller->getGhostObject()->getWorldTransform().getOrigin();
        grid_.add(origins_[i], nullptr, int(i));
    }
    grid_.build();

    // Pairs that overlap now or may once the rounds moved them.
    pairs_.clear();
    for (std::size_t i = 0; i < count; ++i) {
        const Member& a = members_[i];
        grid_.forEachWithin(origins_[i], a.radius + widest + MaxPush, [&](GameObject*, int tag, float) {
            const std::size_t j = std::size_t(tag);
            const Member& b = members_[j];
            const btVector3 apart = origins_[j] - origins_[i];
            // Each pair once; capsules at different heights pass over each other.
            if (j > i && std::fabs(apart.y()) < a.halfHeight + b.halfHeight + a.radius + b.radius)
                pairs_.emplace_back(i, j);
        });
    }

    moved_ = origins_;
    for (int round = 0; round < Rounds; ++round)
        for (const auto& pair : pairs_) {
            const Member& a = members_[pair.first];
            const Member& b = members_[pair.second];
            const btVector3 apart = moved_[pair.second] - moved_[pair.first];
            const float across = std::sqrt(apart.x() * apart.x() + apart.z() * apart.z());
            const float excess = a.radius + b.radius - across - Slop;
            if (excess <= 0.0f)
                continue;
            const btVector3 direction = across > SameSpot
                                            ? btVector3(apart.x() / across, 0.0f, apart.z() / across)
                                            : partingDirection(pair.first, pair.second);
            const btVector3 half = direction * (0.5f * excess);
            moved_[pair.first] -= half;
            moved_[pair.second] += half;
        }

    for (std::size_t i = 0; i < count; ++i) {
        btVector3 push = moved_[i] - origins_[i];
        push.setY(0.0f);
        const float length = push.length();
        if (!(length >= NoPush)) // NaN origins included
            push.setZero();
        else if (length > MaxPush)
            push *= MaxPush / length;
        members_[i].controller->setCrowdPush(push);
    }
}

} // namespace Wyrmhollow
