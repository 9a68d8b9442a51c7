#pragma once
#include "components/PhysicsQueryGrid.h"

#include <LinearMath/btVector3.h>

#include <cstddef>
#include <utility>
#include <vector>

namespace Wyrmhollow {

class PhysicsCharacterController;

// Characters that jostle. The members of a crowd neither keep broadphase
// pairs with each other nor sweep against each other: before every fixed
// step the crowd finds the members whose capsules overlap (through a grid
// over the ground) and hands each the push that moves it out of the others.
// The controller walks that push along with its own walk, so walls, props
// and the hero still stop a pushed member.
//
// A pair may overlap by a little before it is pushed apart. The pushes come
// from a few rounds over the overlapping pairs, each round moving both
// members of a pair apart by half their overlap from where the rounds
// before left them: a crowd pressing on a target packs tightly instead of
// walking into itself.
//
// The pairs are taken member by member, and a member's partners in the
// order of square columns over the ground (by x, then z, then by number),
// columns twice as wide as the widest member.
class PhysicsCrowd
{
public:
    // Overlap of two capsules left alone (metres).
    static constexpr float Slop = 0.05f;
    // Rounds over the pairs per step.
    static constexpr int Rounds = 4;
    // The longest push a member gets in one step (metres).
    static constexpr float MaxPush = 0.2f;

    // A member's ghost is a capsule standing along the up axis; its size is
    // read once, here. Joining twice changes nothing.
    void join(PhysicsCharacterController* member);
    // Leaves the member's push as it is (zero unless a step is under way).
    void leave(PhysicsCharacterController* member);

    // Gives every member its push for the coming step, from where the
    // members' ghosts stand now.
    void separate();

private:
    struct Member
    {
        PhysicsCharacterController* controller;
        float radius;
        // Half the length of the segment between the two half spheres.
        float halfHeight;
    };

    bool contains(const PhysicsCharacterController* member) const;

    std::vector<Member> members_;
    // Per member, filled by every separation (storage kept between steps).
    std::vector<btVector3> origins_;
    std::vector<btVector3> moved_;
    // Pairs close enough to meet within this step's rounds.
    std::vector<std::pair<std::size_t, std::size_t>> pairs_;
    PhysicsQueryGrid grid_;
};

} // namespace Wyrmhollow
