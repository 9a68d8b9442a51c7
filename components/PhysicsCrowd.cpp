#include "components/PhysicsCrowd.h"

#include "components/PhysicsCharacterController.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace Wyrmhollow {

namespace {

// Two members this close across the ground stand on one spot: they part
// along a direction of their own instead of one computed from nothing.
const float SameSpot = 1e-4f;

// A push this short is none (the controller may rest).
const float NoPush = 1e-4f;

// Columns further out are clamped: the keys keep 32 bits per axis.
const double ColumnLimit = 1 << 30;
const std::int64_t KeyOffset = std::int64_t(1) << 31;
// The key of a member standing nowhere: after every column.
const std::uint64_t NoCell = std::numeric_limits<std::uint64_t>::max();
// A reach across more columns than this looks at every member instead.
const std::int64_t WideReach = 16;
// A crowd whose box over the ground holds no more columns than this per
// member (and a few) has its columns looked up directly: filling the table
// then costs less than searching the rows would.
const std::int64_t ColumnsPerMember = 32;
const std::int64_t FewColumns = 1024;

bool isFinite(const btVector3& v)
{
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

// Ordered by x, then z.
std::uint64_t columnKey(std::int64_t x, std::int64_t z)
{
    return (std::uint64_t(x + KeyOffset) << 32) | std::uint64_t(z + KeyOffset);
}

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
    membersChanged_ = true;
}

void PhysicsCrowd::leave(PhysicsCharacterController* member)
{
    members_.erase(std::remove_if(members_.begin(), members_.end(),
                                  [member](const Member& m) { return m.controller == member; }),
                   members_.end());
    membersChanged_ = true;
}

bool PhysicsCrowd::contains(const PhysicsCharacterController* member) const
{
    return std::any_of(members_.begin(), members_.end(),
                       [member](const Member& m) { return m.controller == member; });
}

std::int64_t PhysicsCrowd::column(float coordinate) const
{
    // Rounded down; within the clamp the truncation to an integer is exact.
    const double c = std::clamp(double(coordinate) / double(cellSize_), -ColumnLimit, ColumnLimit);
    const std::int64_t truncated = std::int64_t(c);
    return double(truncated) > c ? truncated - 1 : truncated;
}

void PhysicsCrowd::sortIntoColumns()
{
    const std::size_t count = members_.size();
    cells_.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        cells_[i] = isFinite(origins_[i]) ? columnKey(column(origins_[i].x()), column(origins_[i].z())) : NoCell;
    const auto before = [this](std::size_t a, std::size_t b) {
        return cells_[a] != cells_[b] ? cells_[a] < cells_[b] : a < b;
    };
    if (membersChanged_ || byColumn_.size() != count) {
        byColumn_.resize(count);
        std::iota(byColumn_.begin(), byColumn_.end(), std::size_t(0));
        std::sort(byColumn_.begin(), byColumn_.end(), before);
        membersChanged_ = false;
    } else {
        // Last step's order: only the members that changed columns move.
        for (std::size_t i = 1; i < count; ++i) {
            const std::size_t member = byColumn_[i];
            std::size_t at = i;
            for (; at > 0 && before(member, byColumn_[at - 1]); --at)
                byColumn_[at] = byColumn_[at - 1];
            byColumn_[at] = member;
        }
    }

    columns_.clear();
    rows_.clear();
    for (const std::size_t member : byColumn_) {
        const std::uint64_t cell = cells_[member];
        if (cell == NoCell)
            break;
        const std::int64_t x = std::int64_t(cell >> 32) - KeyOffset;
        if (rows_.empty() || rows_.back().x != x)
            rows_.push_back({x, columns_.size(), columns_.size()});
        columns_.push_back({std::int64_t(cell & 0xffffffffu) - KeyOffset, member});
        rows_.back().end = columns_.size();
    }

    columnsWide_ = 0;
    if (rows_.empty())
        return;
    const std::int64_t wide = rows_.back().x - rows_.front().x + 1;
    std::int64_t highestZ = columns_.front().z;
    lowestZ_ = highestZ;
    for (const Placed& placed : columns_) {
        lowestZ_ = std::min(lowestZ_, placed.z);
        highestZ = std::max(highestZ, placed.z);
    }
    columnsDeep_ = highestZ - lowestZ_ + 1;
    const std::int64_t most = ColumnsPerMember * std::int64_t(columns_.size()) + FewColumns;
    if (wide > most || columnsDeep_ > most || wide * columnsDeep_ > most)
        return;
    lowestX_ = rows_.front().x;
    columnsWide_ = wide;
    // Every entry is written below: the table keeps its storage.
    const std::size_t starts = std::size_t(columnsWide_ * columnsDeep_) + 1;
    if (columnStarts_.size() < starts)
        columnStarts_.resize(starts);
    std::size_t next = 0;
    for (const Row& row : rows_)
        for (std::size_t at = row.begin; at < row.end; ++at) {
            const std::size_t index =
                std::size_t((row.x - lowestX_) * columnsDeep_ + (columns_[at].z - lowestZ_));
            while (next <= index)
                columnStarts_[next++] = at;
        }
    while (next < starts)
        columnStarts_[next++] = columns_.size();
}

void PhysicsCrowd::pairWithLater(std::size_t i, float reach)
{
    const btVector3& centre = origins_[i];
    if (!(reach >= 0.0f) || cells_[i] == NoCell)
        return;
    const Member& a = members_[i];
    const auto consider = [&](std::size_t j) {
        if (j <= i) // each pair once
            return;
        const Member& b = members_[j];
        if (!(origins_[j].distance(centre) <= reach))
            return;
        // Capsules at different heights pass over each other.
        const btVector3 apart = origins_[j] - centre;
        if (std::fabs(apart.y()) < a.halfHeight + b.halfHeight + a.radius + b.radius)
            pairs_.push_back({i, j});
    };

    const std::int64_t lowX = column(centre.x() - reach), highX = column(centre.x() + reach);
    const std::int64_t lowZ = column(centre.z() - reach), highZ = column(centre.z() + reach);
    if (highX - lowX > WideReach) {
        for (const Placed& placed : columns_)
            consider(placed.member);
        return;
    }
    if (columnsWide_ > 0) {
        const std::int64_t fromZ = std::max(lowZ, lowestZ_) - lowestZ_;
        const std::int64_t toZ = std::min(highZ, lowestZ_ + columnsDeep_ - 1) - lowestZ_;
        const std::int64_t toX = std::min(highX, lowestX_ + columnsWide_ - 1) - lowestX_;
        if (fromZ > toZ)
            return;
        for (std::int64_t x = std::max(lowX, lowestX_) - lowestX_; x <= toX; ++x) {
            const std::size_t end = columnStarts_[std::size_t(x * columnsDeep_ + toZ) + 1];
            for (std::size_t at = columnStarts_[std::size_t(x * columnsDeep_ + fromZ)]; at < end; ++at)
                consider(columns_[at].member);
        }
        return;
    }
    auto row = std::lower_bound(rows_.begin(), rows_.end(), lowX,
                                [](const Row& r, std::int64_t x) { return r.x < x; });
    for (; row != rows_.end() && row->x <= highX; ++row) {
        const auto end = columns_.begin() + std::ptrdiff_t(row->end);
        auto it = std::lower_bound(columns_.begin() + std::ptrdiff_t(row->begin), end, lowZ,
                                   [](const Placed& p, std::int64_t z) { return p.z < z; });
        for (; it != end && it->z <= highZ; ++it)
            consider(it->member);
    }
}

void PhysicsCrowd::separate()
{
    const std::size_t count = members_.size();
    origins_.resize(count);
    float widest = 0.0f;
    for (const Member& member : members_)
        widest = std::max(widest, member.radius);
    const float cellSize = 2.0f * widest > 0.0f ? 2.0f * widest : 1.0f;
    if (cellSize != cellSize_)
        membersChanged_ = true; // every key changes
    cellSize_ = cellSize;
    for (std::size_t i = 0; i < count; ++i)
        origins_[i] = members_[i].controller->getGhostObject()->getWorldTransform().getOrigin();
    sortIntoColumns();

    // Pairs that overlap now or may once the rounds moved them.
    pairs_.clear();
    for (std::size_t i = 0; i < count; ++i)
        pairWithLater(i, members_[i].radius + widest + MaxPush);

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
