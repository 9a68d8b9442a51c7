#pragma once
// A small world for the behaviour tests: Ogre without a window, the object
// manager, a component manager holding only the "Behaviour" component, a
// recorder in place of the "Behaviour_" scripts and a selectable beacon.
#include "ai/AnimationEnd.h"
#include "ai/BehaviourComponent.h"
#include "ai/BehaviourNode.h"
#include "ai/BehaviourTreeStack.h"
#include "ai/Condition.h"
#include "ai/ConditionTargets.h"
#include "ai/PathManager.h"
#include "core/ComponentManager.h"
#include "core/GameObject.h"
#include "core/NotificationService.h"
#include "core/ObjectManager.h"
#include "tests/ai/GraphFixtures.h"
#include "tests/support/HeadlessOgre.h"
#include "tests/support/LogCapture.h"

#include <OgreException.h>
#include <OgreMath.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Wyrmhollow::Testing {

class BehaviourWorld : public ::testing::Test
{
protected:
    BehaviourWorld()
    {
        component_ = new BehaviourComponent();
        ComponentManager::createSingleton({component_});
        BehaviourNode::setScriptCaller([this](const std::string& behaviour, GameObject* object) {
            scriptCalls_.emplace_back(behaviour, object->getID());
            if (onScript_)
                onScript_(behaviour, object);
        });
        ConditionTargets::setBeaconLookup([this]() -> GameObject* {
            return beaconId_ < 0 ? nullptr : ObjectManager::getSingleton().findObject(beaconId_);
        });
    }

    ~BehaviourWorld() override
    {
        BehaviourNode::setScriptCaller({});
        ConditionTargets::setBeaconLookup({});
        AnimationEnd::setProbe({});
        Ogre::Math::SetRandomValueProvider(nullptr);
        ObjectManager::destroySingleton();
        ComponentManager::destroySingleton();
        NotificationService::destroySingleton();
        PathManager::destroySingleton();
    }

    GameObject* objectAt(const Ogre::Vector3& position)
    {
        GameObject* object = ObjectManager::getSingleton().createObject();
        object->setAttribute(AttrPosition, position, false);
        return object;
    }

    // Object 0 with the hit points.
    GameObject* makeHero(const Ogre::Vector3& position, int hitPoints)
    {
        GameObject* hero = objectAt(position);
        EXPECT_EQ(hero->getID(), 0);
        hero->setAttribute(AttrHitPoints, hitPoints, false);
        return hero;
    }

    // A wall from (x, -100) to (x, 100) that blocks sight across it.
    void wallAtX(float x)
    {
        PathManager& paths = PathManager::getSingleton();
        paths.setUsePathManager(true);
        fillGraph(paths.getGraph(), {{x, -100.0f}, {x, 100.0f}}, {{0, 1, false}});
    }

    // The behaviours whose scripts were called, in order.
    std::vector<std::string> entered() const
    {
        std::vector<std::string> names;
        for (const auto& call : scriptCalls_)
            names.push_back(call.first);
        return names;
    }

    BehaviourComponent* component_;
    HeadlessOgre ogre_;
    std::vector<std::pair<std::string, int>> scriptCalls_;
    std::function<void(const std::string&, GameObject*)> onScript_;
    int beaconId_ = -1;
};

// "<source>: <description>" of the Ogre exception the call throws; "" when
// it throws none.
inline std::string ogreFailureOf(const std::function<void()>& run)
{
    try
    {
        run();
    }
    catch (const Ogre::Exception& e)
    {
        return e.getSource() + ": " + e.getDescription();
    }
    return "";
}

// The names of the trees on the object's stack, bottom first.
inline std::vector<std::string> treeStackOf(GameObject* object)
{
    std::vector<std::string> names;
    for (const TreeStackEntry& entry : object->getAttribute<BehaviourTreeStack*>(AttrBehaviourTreeStack)->getEntries())
        names.push_back(entry.name);
    return names;
}

// A condition the test switches on and off.
class SwitchCondition : public Condition
{
public:
    explicit SwitchCondition(bool* on) : on_(on) {}
    bool check(GameObject*) override { return *on_; }

private:
    bool* on_;
};

// True for as many tests as *shots says, counting it down.
class ShotsCondition : public Condition
{
public:
    explicit ShotsCondition(int* shots) : shots_(shots) {}
    bool check(GameObject*) override { return *shots_ > 0 && (*shots_)-- > 0; }

private:
    int* shots_;
};

// Ogre's random numbers from a fixed list, repeated.
class FixedRandom : public Ogre::Math::RandomValueProvider
{
public:
    explicit FixedRandom(std::vector<float> values) : values_(std::move(values)) {}
    float getRandomUnit() override { return values_[next_++ % values_.size()]; }

private:
    std::vector<float> values_;
    size_t next_ = 0;
};

} // namespace Wyrmhollow::Testing
