/*
 * Checks, to the last bit, that a crowd's pushes equal those of a plain reference. Capsules builds
 * controllers outside any physics world, so members move only when their origins are set. sized
 * reads how big each one stands, and referencePushes gathers pairs through the query grid and
 * relaxes them for the crowd's rounds. One test runs a seeded table of crowds through a single
 * separate call; the other moves, teleports, removes and adds members over twelve steps and calls
 * separate before each comparison.
 */
#include "components/PhysicsCharacterController.h"
#include "components/PhysicsCrowd.h"
#include "components/PhysicsQueryGrid.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace Wyrmhollow;

namespace {

// Capsules stood up along y by their controllers, as the game's soft enemies
// stand, placed by hand: the crowd reads nothing but their origins and sizes.
class Capsules
{
public:
    // The ghost is never added to a world and the controller never becomes an action. The 0.9 is
    // the height between the caps, so a member of radius 0.35 stands 0.9 + 2 × 0.35 = 1.6 tall.
    PhysicsCharacterController* add(float radius, const btVector3& at)
    {
        Capsule capsule;
        capsule.shape = std::make_unique<btCapsuleShapeZ>(radius, 0.9f);
        capsule.ghost = std::make_unique<btPairCachingGhostObject>();
        capsule.ghost->setCollisionShape(capsule.shape.get());
        capsule.ghost->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        capsule.controller = std::make_unique<PhysicsCharacterController>(
            capsule.ghost.get(), capsule.shape.get(), 0.0f, btVector3(0, 1, 0));
        capsules_.push_back(std::move(capsule));
        return capsules_.back().controller.get();
    }

    // No world holds the ghost, so writing its origin is the whole move.
    static void place(PhysicsCharacterController* member, const btVector3& at)
    {
        member->getGhostObject()->getWorldTransform().setOrigin(at);
    }

private:
    // Each part is held by unique_ptr, so the raw controller pointers that add returns stay valid
    // while capsules_ grows.
    struct Capsule
    {
        std::unique_ptr<btCapsuleShape> shape;
        std::unique_ptr<btPairCachingGhostObject> ghost;
        std::unique_ptr<PhysicsCharacterController> controller;
    };
    std::vector<Capsule> capsules_;
};

struct Sized
{
    PhysicsCharacterController* controller;
    float radius;
    float halfHeight;
};

// A member's size as it stands: its radius across, its half height up.
Sized sized(PhysicsCharacterController* member)
{
    const btCollisionObject* ghost = member->getGhostObject();
    btVector3 low, high;
    // The box is taken under the ghost's rotation alone, centred on zero, so high holds the half
    // extents as the capsule stands. For radius 0.35 and height 0.9, high.y is 0.8, which gives a
    // halfHeight of 0.45.
    ghost->getCollisionShape()->getAabb(btTransform(ghost->getWorldTransform().getRotation()), low, high);
    const float radius = std::max(high.x(), high.z());
    return {member, radius, high.y() - radius};
}

// The pushes worked out the plain way: every member's partners through the
// physics query grid, in the grid's order ("by number" instead sorts each
// member's partners by their numbers), then the rounds over those pairs.
std::vector<btVector3> referencePushes(const std::vector<Sized>& members, bool byNumber)
{
    // sameSpot picks the fallback direction for members almost on one spot; a push shorter than
    // noPush is dropped.
    const float sameSpot = 1e-4f, noPush = 1e-4f;
    float widest = 0.0f;
    for (const Sized& m : members)
        widest = std::max(widest, m.radius);
    std::vector<btVector3> origins;
    PhysicsQueryGrid grid;
    // Cells two of the widest radii across; the member's index goes in as the grid tag.
    grid.reset(2.0f * widest);
    for (std::size_t i = 0; i < members.size(); ++i) {
        origins.push_back(members[i].controller->getGhostObject()->getWorldTransform().getOrigin());
        grid.add(origins[i], nullptr, int(i));
    }
    grid.build();
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    for (std::size_t i = 0; i < members.size(); ++i) {
        // first marks where member i's partners begin, so that "by number" sorts only that run and
        // keeps the grid's order between members.
        const std::size_t first = pairs.size();
        // Reach: own radius, the widest radius and the largest push. For two 0.35 members that is
        // 0.7 + MaxPush.
        grid.forEachWithin(origins[i], members[i].radius + widest + PhysicsCrowd::MaxPush,
                           [&](GameObject*, int tag, float) {
                               const std::size_t j = std::size_t(tag);
                               const Sized& a = members[i];
                               const Sized& b = members[j];
                               const float height = a.halfHeight + b.halfHeight + a.radius + b.radius;
                               // j > i keeps each pair once. Members meet only if their origins
                               // are nearer in height than both half heights plus both radii: 1.6
                               // for two standard capsules.
                               if (j > i && std::fabs(origins[j].y() - origins[i].y()) < height)
                                   pairs.emplace_back(i, j);
                           });
        if (byNumber)
            std::sort(pairs.begin() + std::ptrdiff_t(first), pairs.end());
    }

    std::vector<btVector3> moved = origins;
    // The pairs are relaxed in sequence, each reading positions that earlier pairs in the same
    // round have already moved, which is why their order can change the result.
    for (int round = 0; round < PhysicsCrowd::Rounds; ++round)
        for (const auto& [i, j] : pairs) {
            const btVector3 apart = moved[j] - moved[i];
            const float across = std::sqrt(apart.x() * apart.x() + apart.z() * apart.z());
            // Example: radii 0.35 and 0.35 at 0.5 across give an excess of 0.2 − Slop, and each
            // member moves half of it apart along the line between them.
            const float excess = members[i].radius + members[j].radius - across - PhysicsCrowd::Slop;
            if (excess <= 0.0f)
                continue;
            btVector3 direction;
            if (across > sameSpot) {
                direction = btVector3(apart.x() / across, 0.0f, apart.z() / across);
            } else {
                // Members almost on one spot part along an angle made from their two indices, so a
                // given pair always parts the same way.
                const float angle = float(i * 2654435761u + j * 40503u) * 1e-3f;
                direction = btVector3(std::cos(angle), 0.0f, std::sin(angle));
            }
            moved[i] -= direction * (0.5f * excess);
            moved[j] += direction * (0.5f * excess);
        }

    std::vector<btVector3> pushes;
    for (std::size_t i = 0; i < members.size(); ++i) {
        btVector3 push = moved[i] - origins[i];
        push.setY(0.0f);
        const float length = push.length();
        // Written as !(length >= noPush) so that a NaN length also gives no push; a longer push is
        // scaled down to MaxPush, keeping its direction.
        if (!(length >= noPush))
            push.setZero();
        else if (length > PhysicsCrowd::MaxPush)
            push *= PhysicsCrowd::MaxPush / length;
        pushes.push_back(push);
    }
    return pushes;
}

// Compares x, y and z as raw float bits, so +0 and −0 differ and a NaN equals only the same NaN.
bool sameBits(const btVector3& a, const btVector3& b)
{
    for (int axis = 0; axis < 3; ++axis) {
        std::uint32_t x, y;
        std::memcpy(&x, &a[axis], sizeof x);
        std::memcpy(&y, &b[axis], sizeof y);
        if (x != y)
            return false;
    }
    return true;
}

struct Crowd
{
    std::string name;
    // Radius and origin of every member.
    std::vector<std::pair<float, btVector3>> members;
    // Dense enough that taking the pairs in another order moves someone.
    bool orderMatters;
    // Some member overlaps another by more than the crowd leaves alone.
    bool pushes;
};

std::vector<Crowd> crowds()
{
    std::vector<Crowd> table;
    // Fixed seed: the table is the same on every run, so its flags below hold.
    std::mt19937 random(7);
    auto uniform = [&](float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); };

    Crowd heap{"a heap, some on one spot", {}, true, true};
    // Each seventh member (0, 7, …, 35), six in all, sits on the one spot (0.2, 1, 0.2).
    for (int i = 0; i < 40; ++i)
        heap.members.push_back({0.35f, i % 7 == 0 ? btVector3(0.2f, 1, 0.2f)
                                                  : btVector3(uniform(-0.8f, 0.8f), 1, uniform(-0.8f, 0.8f))});
    table.push_back(heap);

    Crowd pressing{"pressing round a target across the origin's columns", {}, true, true};
    for (int i = 0; i < 300; ++i) {
        // The square root spreads members evenly over the ring between 0.6 and 5.6 from the
        // origin.
        const float angle = uniform(0.0f, 6.2831853f), out = 0.6f + std::sqrt(uniform(0.0f, 1.0f)) * 5.0f;
        pressing.members.push_back({0.35f, btVector3(out * std::cos(angle), 1, out * std::sin(angle))});
    }
    table.push_back(pressing);

    Crowd edges{"on the column edges, with negative columns", {}, true, true};
    // A 9 × 9 grid of spacing 0.35, half a diameter, so neighbours overlap and many sit on cell
    // boundaries.
    for (int x = -4; x <= 4; ++x)
        for (int z = -4; z <= 4; ++z)
            edges.members.push_back({0.35f, btVector3(0.35f * float(x), 1, 0.35f * float(z))});
    table.push_back(edges);

    Crowd heights{"over and under each other", {}, false, true};
    for (int i = 0; i < 30; ++i) {
        // Capsules 1.6 tall: those 1.59 and 1.41 apart meet, those 3 apart not.
        const float height = i % 3 == 0 ? 1.0f : i % 3 == 1 ? 2.59f : 4.0f;
        heights.members.push_back({0.35f, btVector3(uniform(-1.0f, 1.0f), height, uniform(-1.0f, 1.0f))});
    }
    table.push_back(heights);

    Crowd mixed{"wide and narrow members, one standing nowhere", {}, true, true};
    for (int i = 0; i < 60; ++i)
        mixed.members.push_back({i % 5 == 0 ? 0.7f : 0.3f, btVector3(uniform(-3, 3), 1, uniform(-3, 3))});
    // Member 17 gets a NaN origin.
    mixed.members[17].second = btVector3(std::numeric_limits<float>::quiet_NaN(), 1, 0);
    table.push_back(mixed);

    // Never close enough to push (the slop is wider than they are), but
    // their pairs are found over every member instead of by columns.
    Crowd tiny{"members so narrow that their reach spans many columns", {}, false, false};
    // Radius 0.004, so the reach from the grid is many cells wide compared with the member.
    for (int i = 0; i < 40; ++i)
        tiny.members.push_back({0.004f, btVector3(uniform(-0.3f, 0.3f), 1, uniform(-0.3f, 0.3f))});
    table.push_back(tiny);

    Crowd spread{"twos spread far apart, far from the origin", {}, false, true};
    for (int i = 0; i < 25; ++i) {
        const btVector3 at(uniform(-1000, 1000), 1, uniform(-1000, -900));
        spread.members.push_back({0.35f, at});
        // Each second member lies within 0.4 of its partner on both axes, so pairs may touch,
        // while the pairs are scattered over x from −1000 to 1000.
        spread.members.push_back({0.35f, at + btVector3(uniform(-0.4f, 0.4f), 0, uniform(-0.4f, 0.4f))});
    }
    table.push_back(spread);
    return table;
}

std::vector<btVector3> pushesOf(const std::vector<Sized>& members)
{
    std::vector<btVector3> pushes;
    for (const Sized& m : members)
        pushes.push_back(m.controller->getCrowdPush());
    return pushes;
}

// Every push, to the last bit, as the pairs taken through the query grid
// give it; the table's dense crowds would push differently with the pairs
// in another order, so the order is checked as well.
TEST(PhysicsCrowdPairs, PushesMatchThePairsOfTheQueryGridOverATableOfCrowds)
{
    // Every crowd gets fresh capsules and a fresh crowd, and separate is called once.
    for (const Crowd& c : crowds()) {
        Capsules capsules;
        PhysicsCrowd crowd;
        std::vector<Sized> members;
        for (const auto& [radius, at] : c.members) {
            PhysicsCharacterController* member = capsules.add(radius, at);
            crowd.join(member);
            members.push_back(sized(member));
        }
        crowd.separate();
        const std::vector<btVector3> expected = referencePushes(members, false);
        const std::vector<btVector3> pushes = pushesOf(members);
        int pushed = 0;
        for (std::size_t i = 0; i < members.size(); ++i) {
            EXPECT_TRUE(sameBits(pushes[i], expected[i]))
                << c.name << ": member " << i << " pushed " << pushes[i].x() << " " << pushes[i].z() << " not "
                << expected[i].x() << " " << expected[i].z();
            pushed += pushes[i].isZero() ? 0 : 1;
        }
        // Whether anyone was pushed must agree with the table's flag.
        EXPECT_EQ(pushed > 0, c.pushes) << c.name;
        if (c.orderMatters) {
            // The reference must differ somewhere when partners are sorted by number, which shows
            // that the bit comparison above really depends on the grid's order.
            const std::vector<btVector3> byNumber = referencePushes(members, true);
            EXPECT_FALSE(std::equal(expected.begin(), expected.end(), byNumber.begin(), sameBits)) << c.name;
        }
    }
}

// Steps one after another: members walk a little (some into other columns),
// some jump far, one leaves and others join; each step's pushes still match.
TEST(PhysicsCrowdPairs, PushesMatchFromStepToStepWhileTheCrowdMovesAndChanges)
{
    Capsules capsules;
    PhysicsCrowd crowd;
    std::vector<Sized> members;
    // Fixed seed: 120 members in a 6 × 6 square.
    std::mt19937 random(11);
    auto uniform = [&](float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); };
    auto join = [&](const btVector3& at) {
        PhysicsCharacterController* member = capsules.add(0.35f, at);
        crowd.join(member);
        members.push_back(sized(member));
    };
    for (int i = 0; i < 120; ++i)
        join(btVector3(uniform(-3, 3), 1, uniform(-3, 3)));

    for (int step = 0; step < 12; ++step) {
        crowd.separate();
        const std::vector<btVector3> expected = referencePushes(members, false);
        const std::vector<btVector3> pushes = pushesOf(members);
        // ASSERT stops at the first mismatch, since later steps build on this one.
        for (std::size_t i = 0; i < members.size(); ++i)
            ASSERT_TRUE(sameBits(pushes[i], expected[i])) << "step " << step << ", member " << i;

        for (std::size_t i = 0; i < members.size(); ++i) {
            // Each member takes its push and is then nudged by (0.05, 0, −0.03), so members drift
            // into other cells from step to step.
            btVector3 at = members[i].controller->getGhostObject()->getWorldTransform().getOrigin() + pushes[i];
            // The member whose index is congruent to the step modulo 17 is moved somewhere else
            // entirely instead.
            if (i % 17 == std::size_t(step))
                at = btVector3(uniform(-3, 3), 1, uniform(-3, 3)); // somewhere else entirely
            Capsules::place(members[i].controller, at + btVector3(0.05f, 0, -0.03f));
        }
        if (step == 4) {
            // erase, not a swap, keeps the remaining members in the order they joined, and the
            // reference's tags follow that order.
            crowd.leave(members[30].controller);
            members.erase(members.begin() + 30);
        }
        if (step == 7) {
            // These two start 0.01 apart, more than sameSpot, so they part along the line between
            // them.
            join(btVector3(0, 1, 0));
            join(btVector3(0.01f, 1, 0));
        }
    }
}

} // namespace
