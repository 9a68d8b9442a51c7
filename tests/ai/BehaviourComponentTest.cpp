/*
 * Tests the behaviour tree stack on its own, then through the Behaviour component. TreeStackTest
 * builds roots over leaves that ShotsCondition counters end, pushes them onto a
 * BehaviourTreeStack, and checks three things after each update: which names stay on the stack,
 * which node is current and which scripts were entered. BehaviourComponentTest loads two trees
 * from XML, registers objects with the component and drives whole frames through the component
 * manager. It checks how AttrNewBehaviourTree requests are served and removed, and how the
 * steering orders a leaf's script stores become the steering vector.
 */
#include "ai/BehaviourTreeStack.h"
#include "ai/SequenceNode.h"
#include "ai/SteeringEngine.h"
#include "ai/TreeRootNode.h"
#include "tests/ai/BehaviourFixtures.h"

#include <OgreException.h>
#include <OgreFrameListener.h>

#include <memory>

using namespace Wyrmhollow;

namespace {

// Wraps one behaviour in the BehaviourNode XML that the component reads, with an empty Conditions
// element unless conditions are given.
std::string leafXml(const std::string& behaviour, const std::string& conditions = "")
{
    return "<BehaviourNode><Conditions>" + conditions + "</Conditions><Behaviour name=\"" + behaviour +
           "\"/></BehaviourNode>";
}

class TreeStackTest : public Testing::BehaviourWorld
{
protected:
    // A root over one leaf that ends (Success) while *shots > 0.
    TreeRootNode* leafTree(const std::string& behaviour, int* shots)
    {
        // Each call builds a fresh root, and the fixture keeps ownership of it in roots_, so the
        // trees live until the fixture is destroyed, after the test's local stacks are gone.
        auto* root = new TreeRootNode();
        auto* leaf = new BehaviourNode(behaviour, root, 0, {}, {}, {});
        // ShotsCondition counts *shots down each time it holds, so setting it to 1 ends the leaf
        // exactly once.
        leaf->addSuccessCondition(new Testing::ShotsCondition(shots));
        root->addChild(leaf);
        roots_.emplace_back(root);
        return root;
    }

    std::vector<std::unique_ptr<TreeRootNode>> roots_;
};

TEST_F(TreeStackTest, PushRules)
{
    int never = 0;
    TreeRootNode* tree = leafTree("T", &never);
    BehaviourTreeStack stack;
    stack.push("Locked", tree, false); // the first push is the default, whatever its flag
    stack.push("Other", tree, true);   // refused: the top is not overridable
    ASSERT_EQ(stack.getEntries().size(), 1u);

    BehaviourTreeStack open;
    open.push("Base", tree, true);
    open.push("Attack", tree, true);
    open.push("Base", tree, true);   // already on the stack, lower down
    open.push("Attack", tree, true); // already on top
    open.push("Locked", tree, false);
    open.push("Later", tree, true);  // refused: the top is not overridable
    std::vector<std::string> names;
    for (const TreeStackEntry& entry : open.getEntries())
        names.push_back(entry.name);
    // A duplicate name is ignored whether it sits lower down or on top, and the non-overridable
    // Locked entry blocks Later, which leaves three entries, bottom first.
    EXPECT_EQ(names, (std::vector<std::string>{"Base", "Attack", "Locked"}));
    // Before any update, a pushed entry's current node is the root it was pushed with.
    EXPECT_EQ(open.getEntries().back().current, tree);
}

TEST_F(TreeStackTest, AFinishedTreeHandsBackToTheTreeBelowRestartedFromItsRoot)
{
    // Bottom: a sequence of One (ends while oneShots > 0) and Two.
    auto* bottom = new TreeRootNode();
    roots_.emplace_back(bottom);
    auto* sequence = new SequenceNode(bottom, 0, {}, {}, {});
    bottom->addChild(sequence);
    int oneShots = 0;
    auto* one = new BehaviourNode("One", sequence, 0, {}, {}, {});
    one->addSuccessCondition(new Testing::ShotsCondition(&oneShots));
    sequence->addChild(one);
    sequence->addChild(new BehaviourNode("Two", sequence, 1, {}, {}, {}));
    int strikeShots = 0;
    TreeRootNode* top = leafTree("Strike", &strikeShots);

    GameObject* object = objectAt(Ogre::Vector3::ZERO);
    BehaviourTreeStack stack;
    stack.push("Bottom", bottom, true);
    stack.update(object);
    // One's single shot is used on this update, so One does not end again when the bottom tree
    // restarts later.
    oneShots = 1;
    stack.update(object); // One ends, Two runs
    // Top is pushed, locked, over a running bottom tree, so the next update enters Strike instead
    // of continuing Two.
    stack.push("Top", top, false);
    stack.update(object);
    EXPECT_EQ(entered(), (std::vector<std::string>{"One", "Two", "Strike"}));
    strikeShots = 1;
    stack.update(object); // Strike ends: popped, and the bottom starts again at One
    EXPECT_EQ(entered(), (std::vector<std::string>{"One", "Two", "Strike", "One"}));
    ASSERT_EQ(stack.getEntries().size(), 1u);
    // Restarting from the root re-enters One, which stays current because oneShots is already back
    // to 0.
    EXPECT_EQ(stack.getEntries()[0].current, one);
}

TEST_F(TreeStackTest, TheBottomTreeRestartsItselfButMayNotFinishTwiceInOneUpdate)
{
    int shots = 0;
    TreeRootNode* tree = leafTree("Base", &shots);
    GameObject* object = objectAt(Ogre::Vector3::ZERO);
    BehaviourTreeStack stack;
    // Updating a stack that has no tree pushed throws instead of doing nothing.
    EXPECT_EQ(Testing::ogreFailureOf([&] { stack.update(object); }), "BehaviourTreeStack: Default behaviour not set!");

    stack.push("Base", tree, true);
    stack.update(object);
    shots = 1;
    stack.update(object); // ends once and starts again
    EXPECT_EQ(entered(), (std::vector<std::string>{"Base", "Base"}));
    // With two shots the leaf ends, the bottom tree restarts it, and it ends again within the same
    // update; there is no tree below to fall back to, so the stack throws.
    shots = 2;
    EXPECT_EQ(Testing::ogreFailureOf([&] { stack.update(object); }),
              "BehaviourTreeStack: Topmost behaviour tree cannot find fallback!");
}

class BehaviourComponentTest : public Testing::BehaviourWorld
{
protected:
    BehaviourComponentTest()
    {
        // Base is overridable and runs the Roam leaf; Strike carries NonOverriddable and runs Hit,
        // so once it is pushed it blocks later requests.
        component_->readTreeFile("<BehaviourTree name=\"Base\">" + leafXml("Roam") + "</BehaviourTree>",
                                 "BaseTree.xml");
        component_->readTreeFile("<BehaviourTree name=\"Strike\"><NonOverriddable/>" + leafXml("Hit") +
                                     "</BehaviourTree>",
                                 "StrikeTree.xml");
    }

    GameObject* zombie()
    {
        GameObject* object = objectAt(Ogre::Vector3::ZERO);
        // Registering with the Behaviour component is what gives the object its tree stack and its
        // steering attributes.
        ObjectManager::getSingleton().registerToComponents(object, {"Behaviour"});
        return object;
    }

    // A default FrameEvent drives one component manager update, which these tests treat as one
    // turn.
    void frame() { ComponentManager::getSingleton().update(Ogre::FrameEvent{}); }
};

TEST_F(BehaviourComponentTest, RegistrationSetsUpAndUnregistrationClearsTheObject)
{
    // The fixed values 0.75 and 0.25 make the wander direction chosen at registration predictable;
    // the fixture's destructor removes the provider again.
    Testing::FixedRandom random({0.75f, 0.25f});
    Ogre::Math::SetRandomValueProvider(&random);
    GameObject* object = objectAt(Ogre::Vector3::ZERO);
    // Preset values show which attributes registration overwrites: both are replaced, and
    // AttrWanderDirection survives the unregistration below.
    object->setAttribute(AttrCloseToTarget, true, false);
    object->setAttribute(AttrWanderDirection, Ogre::Vector3(9, 9, 9), false);
    ObjectManager::getSingleton().registerToComponents(object, {"Behaviour"});
    EXPECT_FALSE(object->getAttribute<bool>(AttrCloseToTarget));
    EXPECT_EQ(object->getAttribute<Ogre::Vector3>(AttrWanderDirection), Ogre::Vector3(0.5f, 0, -0.5f));
    EXPECT_TRUE(object->getAttribute<SteeringOrders>(AttrSteeringOrders).empty());
    EXPECT_FALSE(object->getAttribute<BehaviourTreeStack*>(AttrBehaviourTreeStack)->hasDefault());

    // An order is stored so that unregistration has something to free.
    object->setAttribute(AttrSteeringOrders, SteeringOrders{new SteeringEngine::WanderOrder(1.0f)}, false);
    ComponentManager::getSingleton().unregisterFromComponent(object, "Behaviour"); // frees stack and orders (ASan)
    EXPECT_FALSE(object->attributeExists(AttrBehaviourTreeStack));
    EXPECT_FALSE(object->attributeExists(AttrCloseToTarget));
    EXPECT_FALSE(object->attributeExists(AttrSteeringOrders));
    EXPECT_TRUE(object->attributeExists(AttrWanderDirection));
}

TEST_F(BehaviourComponentTest, RequestsAreServedOnTheNextTurnAndAlwaysRemoved)
{
    GameObject* object = zombie();
    // A registered object with no tree request has an empty stack, so the frame's update throws.
    EXPECT_THROW(frame(), Ogre::Exception); // no default tree yet

    object->setAttribute(AttrNewBehaviourTree, std::string("Base"), false);
    frame();
    EXPECT_EQ(Testing::treeStackOf(object), std::vector<std::string>{"Base"});
    // The request is consumed in the same frame that serves it, and the new tree's leaf script
    // runs in that frame too.
    EXPECT_FALSE(object->attributeExists(AttrNewBehaviourTree));
    EXPECT_EQ(scriptCalls_.back().first, "Roam");

    object->setAttribute(AttrNewBehaviourTree, std::string("Strike"), false);
    frame();
    EXPECT_EQ(Testing::treeStackOf(object), (std::vector<std::string>{"Base", "Strike"}));
    EXPECT_EQ(scriptCalls_.back().first, "Hit"); // the pushed tree runs in the same turn

    object->setAttribute(AttrNewBehaviourTree, std::string("Base"), false); // refused: the top is locked
    frame();
    EXPECT_EQ(Testing::treeStackOf(object), (std::vector<std::string>{"Base", "Strike"}));
    // A refused request is removed just like a served one, so it is not retried on later frames.
    EXPECT_FALSE(object->attributeExists(AttrNewBehaviourTree));

    object->setAttribute(AttrNewBehaviourTree, std::string("Missing"), false);
    EXPECT_EQ(Testing::ogreFailureOf([&] { frame(); }),
              "BehaviourComponent: Requested behaviour tree 'Missing' not found!");
    // Even a request for an unknown tree is removed before the exception leaves the frame.
    EXPECT_FALSE(object->attributeExists(AttrNewBehaviourTree));
}

TEST_F(BehaviourComponentTest, LeavesApplyTheOrdersTheirScriptStored)
{
    GameObject* object = zombie();
    object->setAttribute(AttrNewBehaviourTree, std::string("Base"), false);
    // The script stores a seek order when Roam is entered, and the leaf turns that order into
    // AttrSteeringVector.
    onScript_ = [](const std::string&, GameObject* entering) {
        entering->setAttribute(AttrSteeringOrders,
                               SteeringOrders{new SteeringEngine::SeekOrder(2.0f, Ogre::Vector3(0, 0, 10))}, false);
    };
    frame();
    EXPECT_EQ(object->getAttribute<Ogre::Vector3>(AttrSteeringVector), Ogre::Vector3(0, 0, 6));
    object->setAttribute(AttrPosition, Ogre::Vector3(0, 0, 9.5f), false);
    // The second frame applies the stored order again from the new position without calling the
    // script, so the vector shrinks near the target and scriptCalls_ keeps one entry.
    frame();
    EXPECT_EQ(object->getAttribute<Ogre::Vector3>(AttrSteeringVector), Ogre::Vector3(0, 0, 1));
    EXPECT_EQ(scriptCalls_.size(), 1u);
}

} // namespace
