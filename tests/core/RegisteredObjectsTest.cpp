#include "core/RegisteredObjects.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <set>
#include <vector>

using namespace Wyrmhollow;

namespace {

// Components walk their objects in the order a std::set of the pointers
// keeps them (scripted hooks run in that order), and registering twice or
// unregistering an unknown object changes nothing.
TEST(RegisteredObjects, KeepsTheMembersAndOrderOfAPointerSetThroughAnyChanges)
{
    // Addresses spread as the heap hands them out, in and out of order.
    std::vector<char> storage(64);
    std::vector<GameObject*> objects;
    for (char& byte : storage)
        objects.push_back(reinterpret_cast<GameObject*>(&byte));

    std::mt19937 random(7);
    std::uniform_int_distribution<std::size_t> pick(0, objects.size() - 1);
    RegisteredObjects registered;
    std::set<GameObject*> expected;
    for (int step = 0; step < 2000; ++step) {
        GameObject* object = objects[pick(random)];
        if (random() % 3 != 0)
            EXPECT_EQ(registered.insert(object), expected.insert(object).second) << step;
        else
            EXPECT_EQ(registered.erase(object), expected.erase(object)) << step;
        ASSERT_EQ(std::vector<GameObject*>(registered.begin(), registered.end()),
                  std::vector<GameObject*>(expected.begin(), expected.end()))
            << step;
        EXPECT_EQ(registered.count(object), expected.count(object)) << step;
        EXPECT_EQ(std::distance(registered.begin(), registered.find(object)),
                  std::distance(expected.begin(), expected.find(object)))
            << step;
        EXPECT_EQ(registered.empty(), expected.empty()) << step;
    }
    EXPECT_EQ(registered.count(nullptr), 0u);
    EXPECT_EQ(registered.erase(nullptr), 0u);
}

} // namespace
