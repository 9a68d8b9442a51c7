#pragma once
#include <LinearMath/btVector3.h>

#include <cstddef>
#include <cstdint>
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
    // The column of a coordinate (clamped far out: keys keep 32 bits per axis).
    std::int64_t column(float coordinate) const;
    // Sorts the members into their columns (byColumn_, columns_, rows_).
    void sortIntoColumns();
    // Appends the member's pairs with the members after it whose origins
    // lie within the reach of its own.
    void pairWithLater(std::size_t member, float reach);

    // A member in the column order: the column across z and its number.
    struct Placed
    {
        std::int64_t z;
        std::size_t member;
    };
    // The members of one column row (one x), columns_[begin, end).
    struct Row
    {
        std::int64_t x;
        std::size_t begin, end;
    };

    std::vector<Member> members_;
    // Per member, filled by every separation (storage kept between steps).
    std::vector<btVector3> origins_;
    std::vector<btVector3> moved_;
    // The column key of each member (x, then z); a member standing nowhere
    // (not finite) is in no column.
    std::vector<std::uint64_t> cells_;
    // The member numbers by column key, then number. Kept from one step to
    // the next, when the members mostly stand where they stood: sorting it
    // again then only moves the few that changed columns.
    std::vector<std::size_t> byColumn_;
    bool membersChanged_ = true;
    std::vector<Placed> columns_;
    std::vector<Row> rows_;
    // Where the crowd stands close together, every column of the box round
    // it has its first place in columns_ here (x, then z), the columns
    // after the last one the end: a row's run of columns is then found
    // without a search. None (no columns wide) when the box has too many.
    std::vector<std::size_t> columnStarts_;
    std::int64_t lowestX_ = 0, lowestZ_ = 0, columnsDeep_ = 0, columnsWide_ = 0;
    float cellSize_ = 1.0f;
    // Pairs close enough to meet within this step's rounds.
    std::vector<std::pair<std::size_t, std::size_t>> pairs_;
};

} // namespace Wyrmhollow
