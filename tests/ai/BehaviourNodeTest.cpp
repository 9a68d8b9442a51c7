/*
 * Tests the behaviour tree's node types by calling execute or update on them directly. In NodeTest
 * trees, every leaf gets an error, a fail and a success SwitchCondition whose flags live in
 * switches_ under the leaf's name, so a test decides which leaf ends, and how, by setting flags.
 * execute takes a pointer to the current node and moves it to the leaf left running, and its
 * result says whether the whole tree finished. Script calls and the game log come from the
 * BehaviourWorld fixture and show which leaves were entered.
 */
#include "ai/AttackBeaconBehaviourNode.h"
#include "ai/AttackPlayerBehaviourNode.h"
#include "ai/ButcherAttackNode.h"
#include "ai/Condition.h"
#include "ai/DecayBehaviourNode.h"
#include "ai/PrioritySelectorNode.h"
#include "ai/SequenceNode.h"
#include "ai/SteeringEngine.h"
#include "ai/TreeRootNode.h"
#include "tests/ai/BehaviourFixtures.h"

#include <OgreException.h>

#include <map>
#include <memory>

using namespace Wyrmhollow;

namespace {

using Switch = Testing::SwitchCondition;

// The flags behind one leaf's three conditions; with all of them false the leaf keeps running.
struct LeafSwitches
{
    bool error = false;
    bool fail = false;
    bool success = false;
};

class NodeTest : public Testing::BehaviourWorld
{
protected:
    // Builds a leaf under parent that inherits the parent's fail, error and success condition
    // lists and then gets its own switches; the parent is given the new node.
    template <typename Node = BehaviourNode>
    Node* leaf(const std::string& name, StructureNode* parent, int index)
    {
        auto* node = new Node(name, parent, index, parent->getFailConditions(), parent->getErrorConditions(),
                              parent->getSuccessConditions());
        // switches_ is a std::map, so the flag addresses held by the Switch conditions stay valid
        // as more names are added.
        LeafSwitches& switches = switches_[name];
        node->addErrorCondition(new Switch(&switches.error));
        node->addFailCondition(new Switch(&switches.fail));
        node->addSuccessCondition(new Switch(&switches.success));
        parent->addChild(node);
        return node;
    }

    // root - selector S (A, sequence Q (B, C), D)
    void buildTree()
    {
        root_ = std::make_unique<TreeRootNode>();
        // Selector S is the root's only child, and its children are tried in index order: A, then
        // Q, then D.
        auto* selector = new PrioritySelectorNode(root_.get(), 0, {}, {}, {});
        root_->addChild(selector);
        leaf("A", selector, 0);
        auto* sequence = new SequenceNode(selector, 1, {}, {}, {});
        selector->addChild(sequence);
        leaf("B", sequence, 0);
        leaf("C", sequence, 1);
        leaf("D", selector, 2);
    }

    // One leaf under a root.
    template <typename Node>
    Node* singleLeaf(const std::string& name)
    {
        root_ = std::make_unique<TreeRootNode>();
        return leaf<Node>(name, root_.get(), 0);
    }

    std::unique_ptr<TreeRootNode> root_;
    std::map<std::string, LeafSwitches> switches_;
};

TEST_F(NodeTest, StatusesTravelThroughSelectorsAndSequencesInOneCall)
{
    struct Case
    {
        std::vector<std::pair<std::string, NodeStatus>> ending; // leaves whose condition holds
        std::vector<std::string> entered;
        bool finished;
    };
    // A leaf that ends on entry never has its script called, so entered lists only the leaf left
    // running. For example, with A failing and B succeeding, the selector moves to Q, B ends at
    // once and only C is entered.
    const Case cases[] = {
        {{}, {"A"}, false},
        {{{"A", Fail}}, {"B"}, false},
        {{{"A", Fail}, {"B", Success}}, {"C"}, false},
        {{{"A", Fail}, {"B", Success}, {"C", Fail}}, {"D"}, false},
        {{{"A", Fail}, {"B", Fail}}, {"D"}, false},
        {{{"A", Fail}, {"B", Fail}, {"D", Fail}}, {}, true},             // selector's last child failed
        {{{"A", Fail}, {"B", Success}, {"C", Success}}, {}, true},      // sequence succeeded
        {{{"A", Fail}, {"B", Error}}, {}, true},                        // Error goes to the root
        {{{"A", Success}}, {}, true},
        {{{"A", Fail}, {"B", Error}, {"C", Success}, {"D", Success}}, {}, true}, // error list first
    };
    for (const Case& c : cases)
    {
        // Each case gets fresh switches and a fresh tree, so no flag carries over from the case
        // before.
        switches_.clear();
        buildTree();
        for (const auto& [name, status] : c.ending)
        {
            LeafSwitches& s = switches_[name];
            (status == Error ? s.error : status == Fail ? s.fail : s.success) = true;
        }
        scriptCalls_.clear();
        GameObject* object = objectAt(Ogre::Vector3::ZERO);
        BaseNode* current = root_.get();
        // One execute from the root carries statuses through the tree until a leaf is left running
        // or the root is reached.
        EXPECT_EQ(current->execute(&current, object, false), c.finished) << c.ending.size();
        EXPECT_EQ(entered(), c.entered) << c.ending.size();
        // When the tree is unfinished, current ends on the running leaf, whose behaviour is the
        // single one entered.
        if (!c.finished)
            EXPECT_EQ(static_cast<BehaviourNode*>(current)->getBehaviour(), c.entered.front());
    }
}

TEST_F(NodeTest, ARunningLeafEndingMovesOnAndAnEndedTreeLeavesCurrentAlone)
{
    buildTree();
    GameObject* object = objectAt(Ogre::Vector3::ZERO);
    BaseNode* current = root_.get();
    // The first call enters A, which keeps running because none of its flags is set.
    ASSERT_FALSE(current->execute(&current, object, false));
    BaseNode* leafA = current;
    EXPECT_FALSE(current->execute(&current, object, false)); // A runs on, not entered again
    EXPECT_EQ(current, leafA);
    EXPECT_EQ(entered(), std::vector<std::string>{"A"});

    switches_["A"].fail = true;
    switches_["B"].success = true;
    // A's fail moves the selector on to Q; B succeeds on entry without a script call, so C is
    // entered in the same call.
    EXPECT_FALSE(current->execute(&current, object, false));
    EXPECT_EQ(entered(), (std::vector<std::string>{"A", "C"}));
    BaseNode* leafC = current;
    switches_["C"].error = true;
    // C's error finishes the tree, yet current stays on C, and getRoot from there still reaches
    // the root.
    EXPECT_TRUE(current->execute(&current, object, false));
    EXPECT_EQ(current, leafC);
    BaseNode* top = nullptr;
    current->getRoot(&top);
    EXPECT_EQ(top, root_.get());
}

TEST_F(NodeTest, EnteringALeafClearsOrdersLogsAndCallsItsScriptOnce)
{
    BehaviourNode* node = singleLeaf<BehaviourNode>("Wander");
    GameObject* object = objectAt({0, 0, 0});
    object->setAttribute(AttrSteeringOrders,
                         SteeringOrders{new SteeringEngine::SeekOrder(1.0f, {9, 0, 0}),
                                        new SteeringEngine::FleeOrder(1.0f, {1, 0, 0})},
                         false); // both freed on entering (ASan)
    onScript_ = [](const std::string&, GameObject* entering) {
        // The orders left from before are gone by the time the entering script runs, so it starts
        // from an empty list.
        EXPECT_TRUE(entering->getAttribute<SteeringOrders>(AttrSteeringOrders).empty());
        entering->setAttribute(AttrSteeringOrders, SteeringOrders{new SteeringEngine::SeekOrder(1.0f, {0, 0, 10})},
                               false);
    };
    BaseNode* current = root_.get();
    EXPECT_FALSE(current->execute(&current, object, false));
    EXPECT_EQ(current, node);
    EXPECT_TRUE(ogre_.gameLog().contains("GameObject" + std::to_string(object->getID()) + ": entering Wander"));
    // The order the script stored is applied in the same execute that entered the leaf.
    EXPECT_EQ(object->getAttribute<Ogre::Vector3>(AttrSteeringVector), Ogre::Vector3(0, 0, 3));

    object->setAttribute(AttrPosition, Ogre::Vector3(0, 0, 9), false);
    // A second execute on the running leaf applies the stored order again from the new position,
    // but neither calls the script nor logs entering again.
    EXPECT_FALSE(current->execute(&current, object, false));
    EXPECT_EQ(object->getAttribute<Ogre::Vector3>(AttrSteeringVector), Ogre::Vector3(0, 0, 1));
    EXPECT_EQ(scriptCalls_.size(), 1u);
    EXPECT_EQ(ogre_.gameLog().count("GameObject" + std::to_string(object->getID()) + ": entering Wander"), 1u);
    delete object->getAttribute<SteeringOrders>(AttrSteeringOrders).front();
}

TEST_F(NodeTest, ALeafEndingOnEntryDoesNothingElse)
{
    DecayBehaviourNode* node = singleLeaf<DecayBehaviourNode>("Decay");
    GameObject* object = objectAt({0, 1, 0});
    // A preset steering vector and position show that nothing is moved when the leaf ends on
    // entry.
    object->setAttribute(AttrSteeringVector, Ogre::Vector3(1, 0, 0), false);
    switches_["Decay"].success = true;
    BaseNode* current = node;
    // With success already set, the leaf ends at once: execute returns true, with no script call,
    // no log line and the position unchanged.
    EXPECT_TRUE(node->execute(&current, object, true));
    EXPECT_TRUE(scriptCalls_.empty());
    EXPECT_FALSE(ogre_.gameLog().containsText("entering"));
    EXPECT_EQ(object->getAttribute<Ogre::Vector3>(AttrPosition), Ogre::Vector3(0, 1, 0));

    switches_["Decay"].success = false;
    EXPECT_FALSE(node->execute(&current, object, true));
    EXPECT_FALSE(node->execute(&current, object, false));
    // Together the two running executes lower y from 1.0 by 2 × 0.0003.
    EXPECT_NEAR(object->getAttribute<Ogre::Vector3>(AttrPosition).y, 1.0f - 2 * 0.0003f, 1e-6f);
}

TEST_F(NodeTest, ButcherLeapsOrStrikesByDistanceToTheHero)
{
    ButcherAttackNode* node = singleLeaf<ButcherAttackNode>("ButcherAttack");
    GameObject* hero = makeHero({0, 0, 0}, 10);
    struct Case
    {
        float distance;
        const char* request; // null: none
    };
    // Distances to the hero at the origin: under 2 requests AttackTargetTree, from 2 to just under
    // 4 requests LeapAttackTree, and 4 or more requests nothing.
    for (const Case& c : {Case{1.9f, "AttackTargetTree"}, Case{2.0f, "LeapAttackTree"},
                          Case{3.99f, "LeapAttackTree"}, Case{4.0f, nullptr}, Case{7.0f, nullptr}})
    {
        // Each case gets a new butcher, so no request is left over from the previous distance.
        GameObject* butcher = objectAt({c.distance, 0, 0});
        node->update(butcher);
        EXPECT_EQ(butcher->attributeExists(AttrNewBehaviourTree), c.request != nullptr) << c.distance;
        if (c.request)
        {
            EXPECT_EQ(butcher->getAttribute<std::string>(AttrNewBehaviourTree), c.request);
            // Every request also names the hero as AttrAttackTarget.
            EXPECT_EQ(butcher->getAttribute<GameObject*>(AttrAttackTarget), hero);
        }
    }
    ObjectManager::getSingleton().destroyObject(hero->getID());
    GameObject* alone = objectAt({1, 0, 0});
    // With the hero destroyed, even a butcher 1 unit away makes no request.
    node->update(alone);
    EXPECT_FALSE(alone->attributeExists(AttrNewBehaviourTree));
}

TEST_F(NodeTest, AttackNodesRequestTheAttackTreeOnceCloseToTheirTarget)
{
    // These attack nodes have no parent and are driven through update alone.
    AttackPlayerBehaviourNode player("AttackPlayer", nullptr, 0, {}, {}, {});
    AttackBeaconBehaviourNode beacon("AttackBeacon", nullptr, 0, {}, {}, {});
    GameObject* hero = makeHero({0, 0, 0}, 10);
    GameObject* zombie = objectAt({1, 0, 0});

    player.update(zombie); // not close (no AttrCloseToTarget): nothing
    zombie->setAttribute(AttrCloseToTarget, false, false);
    player.update(zombie);
    EXPECT_FALSE(zombie->attributeExists(AttrNewBehaviourTree));

    // Only AttrCloseToTarget set to true makes the request, with the hero as target.
    zombie->setAttribute(AttrCloseToTarget, true, false);
    player.update(zombie);
    EXPECT_EQ(zombie->getAttribute<std::string>(AttrNewBehaviourTree), "AttackTargetTree");
    EXPECT_EQ(zombie->getAttribute<GameObject*>(AttrAttackTarget), hero);

    // The request is removed so that the beacon node's own request can be seen.
    zombie->removeAttribute(AttrNewBehaviourTree);
    beacon.update(zombie); // no drop point selected: a null target, still a request
    EXPECT_EQ(zombie->getAttribute<GameObject*>(AttrAttackTarget), nullptr);
    EXPECT_EQ(zombie->getAttribute<std::string>(AttrNewBehaviourTree), "AttackTargetTree");
    GameObject* dropPoint = objectAt({5, 0, 0});
    // Once the lookup returns the drop point, the drop point becomes the target.
    beaconId_ = dropPoint->getID();
    beacon.update(zombie);
    EXPECT_EQ(zombie->getAttribute<GameObject*>(AttrAttackTarget), dropPoint);
}

TEST_F(NodeTest, ARootTakesOneChild)
{
    TreeRootNode root;
    root.addChild(new BehaviourNode("A", &root, 0, {}, {}, {}));
    auto* second = new BehaviourNode("B", &root, 1, {}, {}, {});
    // The root refuses a second child with an exception, so B stays with the test, which deletes
    // it.
    EXPECT_EQ(Testing::ogreFailureOf([&] { root.addChild(second); }),
              "TreeRootNode: Tried to add another child to TreeRootNode!");
    delete second;
}

} // namespace
