/*
 * Tests drive a BlendManager over a headless Ogre scene and a test entity with nine animations and
 * an Arms bone group, and read the results back from the entity's Ogre animation states. Each test
 * first adds state definitions to the fixture's actor and then calls make(), which builds the
 * manager and gives it a clock that reads the fixture's now field. Timed weights therefore follow
 * that field, not real time. Requests go through setAnimationState and removeAnimationState, and
 * frames go through update via frame(). Tests check active names, node lookups, weights, time
 * positions and per-bone mask entries.
 */
#include "animation/AnimationNode.h"
#include "animation/BlendManager.h"
#include "animation/BlendNode.h"
#include "tests/animation/AnimatedEntity.h"
#include "tests/graphics/FrameEvents.h"
#include "tests/support/HeadlessOgre.h"

#include <Ogre.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Wyrmhollow;
using namespace Wyrmhollow::Testing;

namespace {

using Names = std::vector<std::string>;

// Animations of the test skeleton: loops of 2 s, one-shots of 1 s.
struct BlendManagerTest : ::testing::Test {
    HeadlessOgre ogre;
    Ogre::Entity* entity = nullptr;
    ActorDefinition actor;
    std::unique_ptr<BlendManager> manager;
    // The value the manager's clock returns, in the units of the durations passed to
    // setAnimationState; timed states only age when a test moves it.
    unsigned long long now = 10000;

    void SetUp() override
    {
        entity = createAnimatedEntity(ogre.sceneManager(), "Body",
                                      {{"Idle", 2.0f}, {"Walk", 2.0f}, {"Run", 2.0f},
                                       {"Shoot", 1.0f}, {"Aim", 2.0f}, {"Wave", 1.0f},
                                       {"Hit", 2.0f}, {"Die", 1.0f}, {"Stagger", 1.0f}});
        // Bone group used by addArms: a state on it takes ArmL and ArmR at full weight, and states
        // under it lose those bones from their masks while it plays.
        actor.boneGroups["Arms"] = {{"ArmL", 1.0f}, {"ArmR", 1.0f}};
    }

    // Appends to actor.states and returns a reference into the vector, which is only good until
    // the next push_back, since the vector may reallocate.
    AnimationStateDefinition& add(const std::string& name, const std::string& group,
                                  const std::string& animation, bool loop = true)
    {
        actor.states.push_back(stateDefinition(name, group, animation));
        actor.states.back().loop = loop;
        return actor.states.back();
    }
    // An upper-body state on the arms.
    AnimationStateDefinition& addArms(const std::string& name, const std::string& group,
                                      const std::string& animation, bool loop = true)
    {
        AnimationStateDefinition& state = add(name, group, animation, loop);
        state.bodyPart = "Arms";
        // Copies the group's weights, so the state's own mask covers only the arms.
        state.boneWeights = actor.boneGroups["Arms"];
        return state;
    }
    // Replaces any earlier manager, so all definitions must be added before this call; the clock
    // lambda captures this and reads now on every call.
    BlendManager& make()
    {
        manager = std::make_unique<BlendManager>(entity, &actor);
        manager->setClock([this] { return now; });
        return *manager;
    }
    Ogre::AnimationState* state(const std::string& animation)
    {
        return entity->getAnimationState(animation);
    }
    // A state without an Ogre blend mask counts as 1 on every bone, so masked and unmasked states
    // can be compared the same way.
    float maskEntry(const std::string& animation, int bone)
    {
        Ogre::AnimationState* s = state(animation);
        return s->hasBlendMask() ? s->getBlendMaskEntry(bone) : 1.0f;
    }
    void frame(float seconds) { manager->update(frameOf(seconds)); }
};

// The same Ogre exception comes whether the manager has the actor's definitions or none, and the
// failed request leaves no state active.
TEST_F(BlendManagerTest, UnknownStateThrowsTheOgreException)
{
    add("Walk", "Locomotion", "Walk");
    for (bool withDefinitions : {true, false}) {
        SCOPED_TRACE(withDefinitions ? "with definitions" : "without definitions");
        BlendManager blend(entity, withDefinitions ? &actor : nullptr);
        try {
            blend.setAnimationState("Jump");
            ADD_FAILURE() << "no exception";
        } catch (const Ogre::Exception& e) {
            EXPECT_EQ(e.getDescription(), "Object doesn't have a state named Jump");
            EXPECT_EQ(e.getSource(), "BlendManager");
        }
        EXPECT_TRUE(blend.getActiveStateNames().empty());
    }
}

// The first request starts a state at weight 1 whatever weight is passed; a repeat request for an
// active state sets its weight to the value given.
TEST_F(BlendManagerTest, NewStatesPlayAtFullWeightActiveOnesTakeTheWeight)
{
    add("Wave", "Action", "Wave");
    BlendManager& blend = make();
    EXPECT_EQ(entity->getSkeleton()->getBlendMode(), Ogre::ANIMBLEND_CUMULATIVE);
    blend.setAnimationState("Wave", 0.5f);
    EXPECT_FLOAT_EQ(state("Wave")->getWeight(), 1.0f);
    EXPECT_TRUE(state("Wave")->getEnabled());
    blend.setAnimationState("Wave", 0.5f);
    EXPECT_FLOAT_EQ(state("Wave")->getWeight(), 0.5f);
    EXPECT_EQ(blend.findActiveNode("Wave")->getName(), "Wave");
    EXPECT_EQ(blend.findActiveNode("Walk"), nullptr);
}

// Shoot on the arms cuts ArmL and ArmR from Walk; when Run replaces Walk the cut moves to Run, and
// removing Shoot gives the arms back to Run.
TEST_F(BlendManagerTest, BodyPartCutFromLocomotionSurvivesALocomotionSwap)
{
    add("Walk", "Locomotion", "Walk");
    add("Run", "Locomotion", "Run");
    addArms("Shoot", "Action", "Shoot");
    BlendManager& blend = make();

    blend.setAnimationState("Walk");
    blend.setAnimationState("Shoot");
    EXPECT_FLOAT_EQ(maskEntry("Walk", ArmL), 0.0f);
    EXPECT_FLOAT_EQ(maskEntry("Walk", ArmR), 0.0f);
    EXPECT_FLOAT_EQ(maskEntry("Walk", LegL), 1.0f);
    EXPECT_FLOAT_EQ(maskEntry("Shoot", ArmL), 1.0f);
    EXPECT_FLOAT_EQ(maskEntry("Shoot", LegL), 0.0f);

    blend.setAnimationState("Run");
    // Expected name lists are in alphabetical order throughout, so the order of requests does not
    // show in them.
    EXPECT_EQ(blend.getActiveStateNames(), (Names{"Run", "Shoot"}));
    EXPECT_EQ(blend.getLocomotionNode(), blend.findActiveNode("Run"));
    EXPECT_FALSE(state("Walk")->getEnabled());
    EXPECT_FLOAT_EQ(maskEntry("Run", ArmL), 0.0f);
    EXPECT_FLOAT_EQ(maskEntry("Run", Spine), 1.0f);

    blend.removeAnimationState("Shoot");
    EXPECT_EQ(blend.getActiveStateNames(), (Names{"Run"}));
    EXPECT_FLOAT_EQ(maskEntry("Run", ArmL), 1.0f);
    EXPECT_FLOAT_EQ(maskEntry("Run", ArmR), 1.0f);
}

// Replacing Walk by Run counts as Walk finishing, so its follow-up Wave starts, at full weight
// like any new state.
TEST_F(BlendManagerTest, ReplacedLocomotionStartsItsFollowUp)
{
    add("Walk", "Locomotion", "Walk").followUpState = "Wave";
    add("Run", "Locomotion", "Run");
    add("Wave", "Action", "Wave");
    BlendManager& blend = make();
    blend.setAnimationState("Walk");
    blend.setAnimationState("Run");
    EXPECT_EQ(blend.getActiveStateNames(), (Names{"Run", "Wave"}));
    EXPECT_EQ(blend.getLocomotionNode()->getName(), "Run");
    EXPECT_FLOAT_EQ(state("Wave")->getWeight(), 1.0f);
}

TEST_F(BlendManagerTest, SameGroupStatesReplaceEachOtherOnlyOverLocomotion)
{
    struct Case {
        const char* what;
        bool locomotion;
        const char* group;
        Names active;
    };
    const Case cases[] = {
        {"no locomotion: side by side", false, "Action", {"Aim", "Shoot"}},
        {"over locomotion: replaced", true, "Action", {"Shoot", "Walk"}},
        {"over locomotion, Inexclusive: side by side", true, "Inexclusive", {"Aim", "Shoot", "Walk"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case reuses the fixture, so the definitions are rebuilt from scratch before a new
        // manager is made.
        actor.states.clear();
        add("Walk", "Locomotion", "Walk");
        add("Aim", c.group, "Aim").followUpState = "Wave"; // a replaced state starts no follow-up
        add("Shoot", c.group, "Shoot");
        add("Wave", "Other", "Wave");
        BlendManager& blend = make();
        if (c.locomotion)
            blend.setAnimationState("Walk");
        blend.setAnimationState("Aim");
        blend.setAnimationState("Shoot");
        EXPECT_EQ(blend.getActiveStateNames(), c.active);
        // Destroys this case's manager before the next case builds another one over the same
        // entity.
        manager.reset();
    }
}

// Die in the Exclusive group finishes Walk and Shoot, yet Shoot's follow-up Aim still starts and
// stays active beside Die, with no locomotion node left.
TEST_F(BlendManagerTest, ExclusiveFinishesEveryStateAndStartsTheirFollowUps)
{
    add("Walk", "Locomotion", "Walk");
    addArms("Shoot", "Action", "Shoot").followUpState = "Aim";
    add("Aim", "Other", "Aim");
    add("Die", "Exclusive", "Die", false);
    BlendManager& blend = make();
    blend.setAnimationState("Walk");
    blend.setAnimationState("Shoot");
    blend.setAnimationState("Die");
    EXPECT_EQ(blend.getActiveStateNames(), (Names{"Aim", "Die"}));
    EXPECT_EQ(blend.getLocomotionNode(), nullptr);
    EXPECT_FALSE(state("Walk")->getEnabled());
    EXPECT_FALSE(state("Shoot")->getEnabled());
}

TEST_F(BlendManagerTest, ExclusiveFollowUpDuringAnExclusiveRequestFinishesTheRestOnce)
{
    // Finishing Aim starts Stagger, itself exclusive, which finishes the
    // states the outer request was about to finish.
    add("Walk", "Locomotion", "Walk");
    add("Aim", "Other", "Aim").followUpState = "Stagger";
    add("Wave", "Waving", "Wave");
    add("Stagger", "Exclusive", "Stagger");
    add("Die", "Exclusive", "Die", false);
    BlendManager& blend = make();
    for (const char* name : {"Walk", "Aim", "Wave"})
        blend.setAnimationState(name);
    blend.setAnimationState("Die");
    // Die stays active, and Stagger, started through Aim's follow-up, stays beside it.
    EXPECT_EQ(blend.getActiveStateNames(), (Names{"Die", "Stagger"}));
    for (const char* name : {"Walk", "Aim", "Wave"})
        EXPECT_FALSE(state(name)->getEnabled()) << name;
    // Two root children, one each for Die and Stagger, so nothing finished was left behind or
    // added twice.
    EXPECT_EQ(blend.getRoot()->getChildren().size(), 2u);
}

TEST_F(BlendManagerTest, FollowUpOfAFinishedStateCanEndAnotherQueuedOne)
{
    // Shoot and Stagger (locomotion) end in the same frame; Shoot is queued
    // first and its follow-up Run finishes Stagger before the queue reaches
    // it (Stagger's own follow-up Idle starts once).
    for (const char* followUpGroup : {"Exclusive", "Locomotion"}) {
        SCOPED_TRACE(followUpGroup);
        actor.states.clear();
        add("Stagger", "Locomotion", "Stagger", false).followUpState = "Idle";
        add("Shoot", "Inexclusive", "Shoot", false).followUpState = "Run";
        add("Run", followUpGroup, "Run");
        add("Idle", "Other", "Idle");
        BlendManager& blend = make();
        blend.setAnimationState("Shoot");
        blend.setAnimationState("Stagger");
        // 1.5 s passes the 1 s end of both Shoot and Stagger in this one frame.
        frame(1.5f);
        EXPECT_EQ(blend.getActiveStateNames(), (Names{"Idle", "Run"}));
        EXPECT_EQ(blend.getRoot()->getChildren().size(), 2u);
        // A further frame must change nothing: no finished state comes back and no follow-up
        // starts again.
        frame(0.1f);
        EXPECT_EQ(blend.getActiveStateNames(), (Names{"Idle", "Run"}));
        manager.reset();
    }
}

TEST_F(BlendManagerTest, EndedStatesFinishAndHandOverToTheirFollowUp)
{
    add("Walk", "Locomotion", "Walk");
    addArms("Shoot", "Action", "Shoot", false).followUpState = "Aim";
    addArms("Aim", "Action", "Aim");
    add("Die", "Exclusive", "Die", false).removeWhenFinished = false;
    BlendManager& blend = make();
    blend.setAnimationState("Walk");
    blend.setAnimationState("Shoot");
    // 0.6 s into the 1 s Shoot it is still playing; after another 0.6 s (1.2 s in all) it has
    // ended and Aim replaces it.
    frame(0.6f);
    EXPECT_EQ(blend.getActiveStateNames(), (Names{"Shoot", "Walk"}));
    frame(0.6f);
    EXPECT_EQ(blend.getActiveStateNames(), (Names{"Aim", "Walk"}));
    EXPECT_FLOAT_EQ(state("Aim")->getWeight(), 1.0f);
    EXPECT_FLOAT_EQ(maskEntry("Walk", ArmL), 0.0f); // Aim took the arms over

    // A state kept when finished holds its last frame.
    blend.setAnimationState("Die");
    // Die lasts 1 s: 1.5 s ends it, and the extra 0.5 s checks that it stays at its end time
    // instead of being removed or wrapping.
    frame(1.5f);
    frame(0.5f);
    EXPECT_EQ(blend.getActiveStateNames(), (Names{"Die"}));
    EXPECT_TRUE(blend.findActiveNode("Die")->hasEnded());
    EXPECT_FLOAT_EQ(state("Die")->getTimePosition(), 1.0f);
}

TEST_F(BlendManagerTest, ReversedOneShotPlaysFromItsEndAndFinishes)
{
    AnimationStateDefinition& wave = add("Wave", "Action", "Wave", false);
    wave.reverse = true;
    wave.followUpState = "Idle";
    add("Idle", "Other", "Idle");
    BlendManager& blend = make();
    blend.setAnimationState("Wave");
    // A reversed one-shot starts at its length (1 s) and runs back: 0.5 after 0.5 s, and past 0
    // after another 0.6 s, when Idle follows.
    EXPECT_FLOAT_EQ(state("Wave")->getTimePosition(), 1.0f);
    frame(0.5f);
    EXPECT_FLOAT_EQ(state("Wave")->getTimePosition(), 0.5f);
    EXPECT_EQ(blend.getActiveStateNames(), (Names{"Wave"}));
    frame(0.6f);
    EXPECT_EQ(blend.getActiveStateNames(), (Names{"Idle"}));
}

TEST_F(BlendManagerTest, TimedStateFadesInAndOutAndIsRemovedAfterItsDuration)
{
    add("Walk", "Locomotion", "Walk");
    add("Hit", "Inexclusive", "Hit");
    BlendManager& blend = make();
    blend.setAnimationState("Walk");
    blend.setAnimationState("Hit", 1.0f, 2000);
    EXPECT_FLOAT_EQ(state("Hit")->getWeight(), 1.0f); // a new state starts at 1.0

    struct Step {
        unsigned elapsed;
        float weight;
    };
    // With a duration of 2000 the weight rises linearly from 0 to 1 at the midpoint and back to 0
    // at the end: 0.5 at 500 and again at 1500.
    const Step steps[] = {{0, 0.0f}, {500, 0.5f}, {1000, 1.0f}, {1500, 0.5f}, {2000, 0.0f}};
    const unsigned long long start = now;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.elapsed);
        now = start + step.elapsed;
        frame(0.016f);
        ASSERT_NE(blend.findActiveNode("Hit"), nullptr);
        EXPECT_NEAR(state("Hit")->getWeight(), step.weight, 1e-6f);
    }
    // Only once the elapsed time exceeds the duration is the state removed and its Ogre state
    // disabled.
    now = start + 2001;
    frame(0.016f);
    EXPECT_EQ(blend.getActiveStateNames(), (Names{"Walk"}));
    EXPECT_FALSE(state("Hit")->getEnabled());
    frame(0.016f); // the timing is gone with it
    EXPECT_EQ(blend.getActiveStateNames(), (Names{"Walk"}));
}

TEST_F(BlendManagerTest, TimedStatesExpiringTogetherGoOneFrameApart)
{
    add("Hit", "Inexclusive", "Hit");
    add("Aim", "Inexclusive", "Aim");
    add("Wave", "Inexclusive", "Wave");
    BlendManager& blend = make();
    blend.setAnimationState("Hit", 1.0f, 1000);
    blend.setAnimationState("Aim", 1.0f, 1000);
    blend.setAnimationState("Wave", 1.0f, 1); // too short to fade: full weight
    // No time has passed yet; a fading state would be near 0 here, but Wave's duration is too
    // short to fade, so it stays at 1.
    frame(0.0f);
    EXPECT_FLOAT_EQ(state("Wave")->getWeight(), 1.0f);
    // All three durations are now past, yet each frame removes only one expired state.
    now += 1500;
    frame(0.0f);
    EXPECT_EQ(blend.getActiveStateNames(), (Names{"Hit", "Wave"})); // "Aim" comes first by name
    // Hit goes on this frame, then Wave on the next, so Aim, Hit and Wave leave on three
    // successive frames.
    frame(0.0f);
    EXPECT_EQ(blend.getActiveStateNames(), (Names{"Wave"}));
    frame(0.0f);
    EXPECT_TRUE(blend.getActiveStateNames().empty());
}

TEST_F(BlendManagerTest, ContributionsOfNonCumulativeStatesSumToOneOnEveryBone)
{
    add("Walk", "Locomotion", "Walk");
    addArms("Shoot", "Action", "Shoot");
    add("Hit", "Inexclusive", "Hit");
    add("Aim", "Inexclusive", "Aim").cumulative = true;
    BlendManager& blend = make();
    blend.setAnimationState("Walk");
    blend.setAnimationState("Shoot");
    blend.setAnimationState("Hit");
    blend.setAnimationState("Aim");
    // Repeat requests on active states: Hit drops to 0.5 and Aim to 0.25.
    blend.setAnimationState("Hit", 0.5f);
    blend.setAnimationState("Aim", 0.25f);

    // For every bone, the weight times the mask entry of the non-cumulative states adds up to 1;
    // the cumulative Aim is left out and keeps 1 on every bone.
    for (int bone = 0; bone < TestBoneCount; ++bone) {
        SCOPED_TRACE(bone);
        float sum = 0.0f;
        for (const char* name : {"Walk", "Shoot", "Hit"})
            sum += state(name)->getWeight() * maskEntry(name, bone);
        EXPECT_NEAR(sum, 1.0f, 1e-5f);
        EXPECT_FLOAT_EQ(maskEntry("Aim", bone), 1.0f); // cumulative: its own mask
    }
    // Arms: Shoot (1) and Hit (0.5) share them; Walk has them cut.
    EXPECT_NEAR(maskEntry("Shoot", ArmL), 1.0f / 1.5f, 1e-5f);
    // Worked sum on the arms: Shoot 1 × 1/1.5 plus Hit 0.5 × 1/1.5 = 1.5/1.5 = 1.
    EXPECT_NEAR(maskEntry("Hit", ArmL), 1.0f / 1.5f, 1e-5f);
    EXPECT_FLOAT_EQ(maskEntry("Walk", ArmL), 0.0f);
}

TEST_F(BlendManagerTest, RemovingStatesAndDestroyingTheManagerRewinds)
{
    add("Walk", "Locomotion", "Walk");
    add("Wave", "Action", "Wave").followUpState = "Aim";
    add("Aim", "Other", "Aim");
    BlendManager& blend = make();
    blend.setAnimationState("Walk");
    blend.setAnimationState("Wave", 1.0f, 5000);
    blend.removeAnimationState("Nothing"); // not active: nothing happens
    // Removing Wave early still starts its follow-up Aim, even though its 5000 duration has not
    // run.
    blend.removeAnimationState("Wave");
    EXPECT_EQ(blend.getActiveStateNames(), (Names{"Aim", "Walk"}));
    frame(0.3f);
    ASSERT_FLOAT_EQ(state("Walk")->getTimePosition(), 0.3f);

    // Destroying the manager disables both remaining states and rewinds Walk from 0.3 back to 0.
    manager.reset();
    for (const char* name : {"Walk", "Aim"}) {
        EXPECT_FALSE(state(name)->getEnabled()) << name;
        EXPECT_FLOAT_EQ(state(name)->getTimePosition(), 0.0f) << name;
    }
}

} // namespace
