/*
 * Tests exercise the blend tree directly, without a manager: BlendNode parents hold AnimationNode
 * leaves, and each leaf drives one Ogre animation state of a test entity with Walk (2 s), Wave and
 * Jump (1 s). They check that a leaf's state weight is the product of the weights from the root
 * down, and the Ogre exceptions thrown for bad structure. They also cover child lookup against
 * tree search, what destroying or detaching children does to states, and time advance under speed,
 * reverse and looping. The rest covers end reports to a listener and per-bone masks. Nodes made
 * with new belong to their parent once added; detached nodes must be deleted by the test.
 */
#include "animation/AnimationEventListener.h"
#include "animation/AnimationNode.h"
#include "animation/BlendNode.h"
#include "tests/animation/AnimatedEntity.h"
#include "tests/support/HeadlessOgre.h"

#include <Ogre.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Wyrmhollow;
using namespace Wyrmhollow::Testing;

namespace {

// Counts every animationEnded call, so tests can tell a single end report from repeated ones.
struct EndRecorder : AnimationEventListener {
    int ended = 0;
    void animationEnded(AnimationNode*) override { ++ended; }
};

struct BlendTreeTest : ::testing::Test {
    HeadlessOgre ogre;
    Ogre::Entity* entity = nullptr;

    void SetUp() override
    {
        entity = createAnimatedEntity(ogre.sceneManager(), "Body",
                                      {{"Walk", 2.0f}, {"Wave", 1.0f}, {"Jump", 1.0f}});
    }
    Ogre::AnimationState* state(const std::string& name) { return entity->getAnimationState(name); }
};

// Fails the test if the action throws nothing, and otherwise compares the Ogre exception's
// description and source with the expected strings.
void expectOgreException(const std::function<void()>& action, const std::string& description,
                         const std::string& source)
{
    try {
        action();
        ADD_FAILURE() << "no exception, expected: " << description;
    } catch (const Ogre::Exception& e) {
        EXPECT_EQ(e.getDescription(), description);
        EXPECT_EQ(e.getSource(), source);
    }
}

TEST_F(BlendTreeTest, WeightsMultiplyDownTheTree)
{
    BlendNode root("ResultNode", 1.0f);
    // Unparented, the node gives its Ogre state the weight passed in; once added to a parent, its
    // own node weight of 1 counts instead.
    auto* walk = new AnimationNode(entity, stateDefinition("Walk", "", "Walk"), 0.3f);
    // Before it has a parent the state plays at the weight asked for.
    EXPECT_FLOAT_EQ(state("Walk")->getWeight(), 0.3f);
    root.addChild(walk);
    // Parented: its own weight (1.0 for a new node) counts.
    EXPECT_FLOAT_EQ(state("Walk")->getWeight(), 1.0f);

    walk->setWeight(0.5f);
    EXPECT_FLOAT_EQ(walk->getGlobalWeight(), 0.5f);
    root.setWeight(0.5f);
    // Global weight is the product down the tree: root 0.5 × Walk 0.5 = 0.25.
    EXPECT_FLOAT_EQ(state("Walk")->getWeight(), 0.25f);
    EXPECT_FLOAT_EQ(walk->getGlobalWeight(), 0.25f);

    // A middle blend node scales again.
    auto* middle = new BlendNode("Middle", 0.5f);
    root.removeChild(walk);
    root.addChild(middle);
    middle->addChild(walk);
    // Root 0.5 × Middle 0.5 × Walk 0.5 = 0.125.
    EXPECT_FLOAT_EQ(state("Walk")->getWeight(), 0.125f);
}

TEST_F(BlendTreeTest, StructureErrors)
{
    BlendNode root("ResultNode", 1.0f);
    BlendNode other("Other", 1.0f);
    auto* walk = new AnimationNode(entity, stateDefinition("Walk", "", "Walk"), 1.0f);
    root.addChild(walk);
    // Walk is still under root, so another parent may not take it.
    expectOgreException([&] { other.addChild(walk); }, "Node already has a parent!", "ParentNode");
    expectOgreException([&] { other.removeChild(walk); }, "Tried to erase child that doesn't exist",
                        "ParentNode");
    expectOgreException([&] { root.getChild("Run"); }, "Node doesn't have a child named Run",
                        "ParentNode");
    AnimationStateDefinition missing = stateDefinition("Fly", "", "Fly");
    // Fly is not an animation of the entity, so the constructor throws.
    expectOgreException([&] { AnimationNode node(entity, missing, 1.0f); },
                        "Entity Body does not have animation named Fly.", "AnimationNode");
}

// hasChild and getChild see only direct children, while findNode searches the whole tree, the node
// it is called on included.
TEST_F(BlendTreeTest, GetChildSeesOnlyChildrenFindNodeSearchesTheTree)
{
    BlendNode root("ResultNode", 1.0f);
    auto* middle = new BlendNode("Middle", 1.0f);
    root.addChild(middle);
    auto* wave = new AnimationNode(entity, stateDefinition("Wave", "", "Wave"), 1.0f);
    middle->addChild(wave);

    EXPECT_TRUE(root.hasChild("Middle"));
    EXPECT_FALSE(root.hasChild("Wave"));
    EXPECT_THROW(root.getChild("Wave"), Ogre::Exception);
    EXPECT_EQ(root.findNode("Wave"), wave);
    EXPECT_EQ(root.findNode("ResultNode"), &root);
    EXPECT_EQ(root.findNode("Nothing"), nullptr);
}

TEST_F(BlendTreeTest, DestroyingAllChildrenRewindsAndDisablesTheirStates)
{
    BlendNode root("ResultNode", 1.0f);
    auto* middle = new BlendNode("Middle", 1.0f);
    root.addChild(middle);
    AnimationStateDefinition wave = stateDefinition("Wave", "", "Wave");
    wave.boneWeights = {{"ArmL", 1.0f}};
    root.addChild(new AnimationNode(entity, stateDefinition("Walk", "", "Walk"), 1.0f));
    middle->addChild(new AnimationNode(entity, wave, 1.0f));
    // Time added at the root reaches every leaf below it.
    root.addTime(0.4f);
    ASSERT_FLOAT_EQ(state("Walk")->getTimePosition(), 0.4f);
    ASSERT_TRUE(state("Wave")->hasBlendMask());

    // Deletes the whole subtree; each deleted leaf disables its Ogre state, rewinds it to 0 and
    // drops its blend mask.
    root.destroyAllChildren();
    EXPECT_TRUE(root.getChildren().empty());
    for (const char* name : {"Walk", "Wave"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(state(name)->getEnabled());
        EXPECT_FLOAT_EQ(state(name)->getTimePosition(), 0.0f);
        EXPECT_FALSE(state(name)->hasBlendMask());
    }
}

TEST_F(BlendTreeTest, RemovingAllChildrenDetachesWithoutDeleting)
{
    BlendNode root("ResultNode", 1.0f);
    auto* middle = new BlendNode("Middle", 1.0f);
    auto* walk = new AnimationNode(entity, stateDefinition("Walk", "", "Walk"), 1.0f);
    root.addChild(middle);
    middle->addChild(walk);
    // Detaching goes down the tree too: Walk loses its parent and Middle its children, but both
    // nodes stay alive.
    root.removeAllChildren();
    EXPECT_EQ(middle->getParent(), nullptr);
    EXPECT_EQ(walk->getParent(), nullptr);
    EXPECT_TRUE(middle->getChildren().empty());
    EXPECT_TRUE(state("Walk")->getEnabled()); // still alive
    delete middle;
    delete walk;
    // Only deleting the leaf disables its state.
    EXPECT_FALSE(state("Walk")->getEnabled());
}

TEST_F(BlendTreeTest, SpeedAndDirectionOfPlay)
{
    struct Case {
        const char* what;
        float speed;
        bool reverse;
        bool loop;
        float start;
        float afterTenthSecond;
    };
    // Walk is 2 s long.
    const Case cases[] = {
        {"forward", 1.0f, false, false, 0.0f, 0.1f},
        {"double speed", 2.0f, false, false, 0.0f, 0.2f},
        {"looping reversed wraps to the end", 2.0f, true, true, 0.0f, 1.8f},
        {"reversed starts at its end", 2.0f, true, false, 2.0f, 1.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnimationStateDefinition walk = stateDefinition("Walk", "", "Walk");
        walk.speed = c.speed;
        walk.reverse = c.reverse;
        walk.loop = c.loop;
        AnimationNode node(entity, walk, 1.0f);
        EXPECT_FLOAT_EQ(state("Walk")->getTimePosition(), c.start);
        node.addTime(0.1f);
        EXPECT_NEAR(state("Walk")->getTimePosition(), c.afterTenthSecond, 1e-5f);
    }
}

TEST_F(BlendTreeTest, NonLoopingStatesReportTheirEndInEitherDirection)
{
    for (bool reverse : {false, true}) {
        SCOPED_TRACE(reverse ? "reversed" : "forward");
        EndRecorder recorder;
        AnimationStateDefinition wave = stateDefinition("Wave", "", "Wave"); // 1 s
        wave.reverse = reverse;
        AnimationNode node(entity, wave, 1.0f);
        node.setListener(&recorder);
        node.addTime(0.6f);
        EXPECT_FALSE(node.hasEnded());
        EXPECT_EQ(recorder.ended, 0);
        // 1.2 s in all passes the 1 s end; the time stays at the end it reached, 1 going forward
        // and 0 in reverse.
        node.addTime(0.6f);
        EXPECT_TRUE(node.hasEnded());
        EXPECT_EQ(recorder.ended, 1);
        EXPECT_FLOAT_EQ(state("Wave")->getTimePosition(), reverse ? 0.0f : 1.0f);
        node.addTime(0.1f); // an ended state reports again
        EXPECT_EQ(recorder.ended, 2);
    }
}

TEST_F(BlendTreeTest, LoopingStatesNeverEnd)
{
    EndRecorder recorder;
    AnimationStateDefinition wave = stateDefinition("Wave", "", "Wave");
    wave.loop = true;
    AnimationNode node(entity, wave, 1.0f);
    node.setListener(&recorder);
    // 30 × 0.1 s is three times Wave's length, yet a looping state never reports an end.
    for (int i = 0; i < 30; ++i)
        node.addTime(0.1f);
    EXPECT_FALSE(node.hasEnded());
    EXPECT_EQ(recorder.ended, 0);
}

TEST_F(BlendTreeTest, BoneWeightsMakeTheMaskOfNodeAndState)
{
    AnimationStateDefinition wave = stateDefinition("Wave", "", "Wave");
    wave.boneWeights = {{"ArmL", 1.0f}, {"ArmR", 0.5f}, {"NoSuchBone", 1.0f}};
    AnimationNode node(entity, wave, 1.0f);
    // Mask entries are indexed by bone: 1 for ArmL, 0.5 for ArmR and 0 elsewhere, while a name
    // with no matching bone adds nothing.
    const std::vector<float> expected = {0, 0, 1.0f, 0.5f, 0, 0};
    EXPECT_EQ(node.getBlendMask(), expected);
    for (int bone = 0; bone < TestBoneCount; ++bone)
        EXPECT_FLOAT_EQ(state("Wave")->getBlendMaskEntry(bone), expected[bone]) << bone;

    // Without bone weights: every bone and no Ogre mask.
    AnimationNode walk(entity, stateDefinition("Walk", "", "Walk"), 1.0f);
    EXPECT_EQ(walk.getBlendMask(), std::vector<float>(TestBoneCount, 1.0f));
    EXPECT_FALSE(state("Walk")->hasBlendMask());

    // Cutting and restoring bones reaches both masks.
    walk.cutBones({{"ArmL", 1.0f}, {"Spine", 1.0f}});
    EXPECT_FLOAT_EQ(walk.getBlendMask()[ArmL], 0.0f);
    EXPECT_FLOAT_EQ(state("Walk")->getBlendMaskEntry(Spine), 0.0f);
    EXPECT_FLOAT_EQ(state("Walk")->getBlendMaskEntry(LegL), 1.0f);
    walk.restoreBones({{"Spine", 1.0f}});
    EXPECT_FLOAT_EQ(state("Walk")->getBlendMaskEntry(Spine), 1.0f);
    EXPECT_FLOAT_EQ(state("Walk")->getBlendMaskEntry(ArmL), 0.0f);

    // The value passed is a total to divide by: 4 gives an Ogre entry of 1/4 = 0.25.
    walk.setNormalisedBlendMaskEntry(LegL, 4.0f);
    EXPECT_FLOAT_EQ(state("Walk")->getBlendMaskEntry(LegL), 0.25f);
}

} // namespace
