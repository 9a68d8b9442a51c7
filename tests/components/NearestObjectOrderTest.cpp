#include "components/NearestObjectTable.h"
#include "components/PhysicsQueryGrid.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "tests/components/ComponentScene.h"
#include "world/Interaction.h"
#include "world/InteractionList.h"
#include "world/ObjectTypes.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::ComponentScene;

namespace {

// What a query reports of one ghost.
using Seen = std::tuple<GameObject*, int, float>;

std::int64_t columnOf(float coordinate, float cellSize)
{
    return std::int64_t(std::floor(double(coordinate) / double(cellSize)));
}

// Every ghost whose distance to the centre is at most the radius, by column
// (x, then z) and within a column in the order added, scanning them all.
std::vector<Seen> bruteForce(const std::vector<btVector3>& origins, float cellSize, const btVector3& centre,
                             float radius)
{
    std::vector<std::tuple<std::int64_t, std::int64_t, int>> order;
    for (int i = 0; i < int(origins.size()); ++i)
        if (origins[std::size_t(i)].distance(centre) <= radius)
            order.emplace_back(columnOf(origins[std::size_t(i)].x(), cellSize),
                               columnOf(origins[std::size_t(i)].z(), cellSize), i);
    std::sort(order.begin(), order.end());
    std::vector<Seen> seen;
    for (const auto& [x, z, i] : order)
        seen.emplace_back(reinterpret_cast<GameObject*>(std::uintptr_t(16 * (i + 1))), i,
                          origins[std::size_t(i)].distance(centre));
    return seen;
}

} // namespace

// Crowds on lattices put ghosts on column borders, at equal distances and at
// distances whose squares are whole numbers: radii that are the rounded roots
// of those squares, and the floats either side of them, decide membership at
// the very edge. Both queries must give what a scan of every ghost gives, in
// the same order, at the same distances.
TEST(QueryGrid, QueriesMatchAScanOfEveryGhostAtTheEdgeOfTheRadius)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<float> anywhere(-6.0f, 6.0f);
    std::vector<btVector3> lattice, halves, scattered, line, apart;
    for (int x = -4; x <= 4; ++x)
        for (int z = -4; z <= 4; ++z) {
            lattice.emplace_back(float(x), 0.0f, float(z));
            halves.emplace_back(0.5f * float(x), float(x % 2), 0.5f * float(z));
        }
    lattice.emplace_back(1.0f, 0.0f, 2.0f); // the same spot twice: the first added comes first
    for (int i = 0; i < 150; ++i)
        scattered.emplace_back(anywhere(random), anywhere(random) * 0.1f, anywhere(random));
    scattered.insert(scattered.end(), lattice.begin(), lattice.begin() + 20);
    for (int i = 0; i < 40; ++i)
        line.emplace_back(-7.0f + 0.35f * float(i), 0.0f, 0.2f);
    // Two lattices far apart: the cells between them are far too many to lay out.
    apart = lattice;
    for (const btVector3& origin : lattice)
        apart.push_back(origin + btVector3(5000.0f, 0.0f, -5000.0f));

    const struct
    {
        const char* name;
        const std::vector<btVector3>& origins;
        float cellSize;
    } crowds[] = {
        {"lattice, columns of 1.5", lattice, 1.5f},
        {"lattice, columns of 1", lattice, 1.0f},
        {"half lattice, columns of 0.5", halves, 0.5f},
        {"scattered, columns of 1.25", scattered, 1.25f},
        {"scattered, columns of 0.1 (wide reach)", scattered, 0.1f},
        {"a line along x, columns of 1", line, 1.0f},
        {"two lattices far apart, columns of 1.5", apart, 1.5f},
    };
    std::vector<float> radii = {0.0f, 0.5f, 1.0f, 2.5f, 3.0f, 7.0f};
    for (int square = 2; square <= 20; ++square)
        radii.push_back(std::sqrt(float(square)));
    const std::size_t exact = radii.size();
    for (std::size_t r = 0; r < exact; ++r) {
        radii.push_back(std::nextafter(radii[r], 0.0f));
        radii.push_back(std::nextafter(radii[r], std::numeric_limits<float>::infinity()));
    }
    radii.push_back(std::numeric_limits<float>::infinity());

    std::vector<PhysicsQueryGrid::Found> found;
    for (const auto& crowd : crowds) {
        PhysicsQueryGrid grid;
        grid.reset(crowd.cellSize);
        for (std::size_t i = 0; i < crowd.origins.size(); ++i)
            grid.add(crowd.origins[i], reinterpret_cast<GameObject*>(std::uintptr_t(16 * (i + 1))), int(i));
        grid.build();
        std::vector<btVector3> centres(crowd.origins.begin(), crowd.origins.begin() + 12);
        centres.insert(centres.end(), crowd.origins.end() - 3, crowd.origins.end());
        centres.emplace_back(0.75f, 0.0f, -0.75f);
        centres.emplace_back(-1.5f, 0.0f, 3.0f);
        for (const btVector3& centre : centres)
            for (float radius : radii) {
                const std::vector<Seen> expected = bruteForce(crowd.origins, crowd.cellSize, centre, radius);
                std::vector<Seen> visited;
                grid.forEachWithin(centre, radius, [&](GameObject* object, int tag, float distance) {
                    visited.emplace_back(object, tag, distance);
                });
                const std::size_t count = grid.collectWithin(centre, radius, found);
                std::vector<Seen> collected;
                for (std::size_t i = 0; i < count; ++i)
                    collected.emplace_back(found[i].object, found[i].tag, found[i].distance);
                EXPECT_EQ(visited, expected) << crowd.name << ", radius " << radius;
                EXPECT_EQ(collected, expected) << crowd.name << ", radius " << radius;
            }
    }
}

TEST(QueryGrid, TheSquaredReachKeepsExactlyTheSquaresWhoseRootIsWithinTheRadius)
{
    const float infinity = std::numeric_limits<float>::infinity();
    for (float radius : {0.0f, 1e-20f, 0.3f, 1.0f, std::sqrt(2.0f), std::sqrt(5.0f), 2.5f, 3.0f, 1e19f, 1e30f,
                         std::numeric_limits<float>::max(), infinity}) {
        const float reach = PhysicsQueryGrid::squaredReach(radius);
        EXPECT_LE(std::sqrt(reach), radius) << radius;
        if (reach < infinity) {
            EXPECT_GT(std::sqrt(std::nextafter(reach, infinity)), radius) << radius;
        }
    }
}

namespace {

const std::vector<std::string> Body = {"SceneNode", "Mesh", "Physics"};
const int ZombieType = 1;
const int HeroType = 16;

btVector3 ghostOrigin(GameObject* object)
{
    return object->getAttribute<btPairCachingGhostObject*>(AttrPhysicsGhostObject)->getWorldTransform().getOrigin();
}

} // namespace

// Observers stand on a lattice, so that many neighbours share a distance.
// The ghosts are found column by column (columns half the widest radius)
// and, within a column, in the order the component holds its objects: the
// first found keeps a distance in its type's list, and newcomers are
// announced in that order, frame after frame as the crowd moves and changes.
TEST(QueryGhosts, TiesAndAnnouncementsFollowTheOrderTheGhostsAreFoundIn)
{
    ComponentScene scene({"SceneNode", "Mesh", "Physics"});
    std::mt19937 random(7);
    std::uniform_int_distribution<int> cell(-4, 4), step(-1, 1);
    const float radii[] = {1.5f, 2.0f, 2.5f, 3.0f};
    std::vector<GameObject*> crowd;
    int made = 0;
    auto add = [&](int x, int z) {
        GameObject* object = scene.prepare(Ogre::Vector3(float(x), 0, float(z)), Ogre::Vector3(0.5f));
        object->setAttribute(AttrObjectType, made % 3 ? ZombieType : HeroType, false);
        object->setAttribute(AttrIsInterestedOfNearestGameObjects, true, false);
        object->setAttribute(AttrQueryRadius, radii[made % 4], false);
        scene.registerTo(object, Body);
        crowd.push_back(object);
        ++made;
    };
    for (int x = -3; x <= 3; ++x)
        for (int z = -3; z <= 3; ++z)
            add(x, z);

    std::map<GameObject*, std::set<GameObject*>> before;
    std::map<GameObject*, std::size_t> announced;
    for (int round = 0; round < 4; ++round) {
        scene.frame();
        // The component's order of its objects is the order of their pointers.
        std::vector<GameObject*> added = crowd;
        std::sort(added.begin(), added.end());
        std::vector<btVector3> origins;
        float widest = 0.0f;
        for (GameObject* object : added) {
            origins.push_back(ghostOrigin(object));
            widest = std::max(widest, object->getAttribute<float>(AttrQueryRadius));
        }
        std::map<GameObject*, std::set<GameObject*>> now;
        for (GameObject* observer : crowd) {
            const btVector3 centre = ghostOrigin(observer);
            std::vector<std::pair<float, GameObject*>> byType[2]; // heroes, zombies
            std::vector<GameObject*> newcomers;
            for (const Seen& seen : bruteForce(origins, widest * 0.5f, centre,
                                               observer->getAttribute<float>(AttrQueryRadius))) {
                GameObject* other = added[std::size_t(std::get<1>(seen))];
                if (std::get<2>(seen) == 0.0f)
                    continue;
                byType[other->getAttribute<int>(AttrObjectType) == ZombieType].emplace_back(std::get<2>(seen), other);
                now[observer].insert(other);
                if (!before[observer].count(other))
                    newcomers.push_back(other);
            }
            auto* table = observer->getAttribute<NearestObjectTable*>(AttrNearestGameObjects);
            for (int type : {HeroType, ZombieType}) {
                auto& expected = byType[type == ZombieType];
                // Nearest first; of one distance, the first found.
                std::stable_sort(expected.begin(), expected.end(),
                                 [](const auto& a, const auto& b) { return a.first < b.first; });
                expected.erase(std::unique(expected.begin(), expected.end(),
                                           [](const auto& a, const auto& b) { return a.first == b.first; }),
                               expected.end());
                std::vector<std::pair<float, GameObject*>> listed;
                if (table->count(type))
                    listed.assign(table->at(type)->begin(), table->at(type)->end());
                EXPECT_EQ(listed, expected) << "round " << round << ", observer " << observer->getID();
            }
            auto* queue = observer->getAttribute<InteractionList*>(AttrInteractionList);
            std::vector<GameObject*> sources;
            for (std::size_t i = announced[observer]; i < std::size_t(queue->size()); ++i) {
                EXPECT_EQ(queue->get(int(i))->getAction(), "ObjectEnteredQueryRadius");
                sources.push_back(queue->get(int(i))->getSource());
            }
            announced[observer] = std::size_t(queue->size());
            EXPECT_EQ(sources, newcomers) << "round " << round << ", observer " << observer->getID();
        }
        before = now;

        // Some step to a neighbouring lattice point, some leave, others join.
        for (GameObject* object : crowd)
            if (random() % 3 == 0)
                object->setAttribute(AttrPosition,
                                     object->getAttribute<Ogre::Vector3>(AttrPosition) +
                                         Ogre::Vector3(float(step(random)), 0, float(step(random))),
                                     true);
        for (int gone = 0; gone < 3; ++gone) {
            const std::size_t at = std::size_t(random() % crowd.size());
            // Its memory may go to one who joins: that one is a stranger.
            before.erase(crowd[at]);
            for (auto& known : before)
                known.second.erase(crowd[at]);
            announced.erase(crowd[at]);
            ObjectManager::getSingleton().deleteObject(crowd[at]->getID(), false);
            crowd.erase(crowd.begin() + std::ptrdiff_t(at));
        }
        for (int i = 0; i < 3; ++i)
            add(cell(random), cell(random));
    }
}
