/*
 * Feeds AnimationStateParser XML strings through loadText and checks the ActorDefinition map it
 * fills for each skeleton file. The cases cover state defaults, how text becomes flags and speeds,
 * how bone groups and bone weights merge, which actor wins a repeated skeleton, and which inputs
 * raise XmlError with what text. parse wraps one call under the file name test_anim.xml so that
 * errors can be checked for that name. parseOneState wraps the XML in a single actor for
 * a.skeleton and returns its first state.
 */
#include "animation/AnimationStateParser.h"
#include "platform/XmlError.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace Wyrmhollow;

namespace {

using Actors = std::map<std::string, ActorDefinition>;

// Any XmlError from the parser passes straight through to the caller.
Actors parse(const std::string& text)
{
    Actors actors;
    AnimationStateParser parser;
    parser.loadText(text, "test_anim.xml", actors);
    return actors;
}

// One actor "a.skeleton" with the given states' XML.
AnimationStateDefinition parseOneState(const std::string& stateXml)
{
    Actors actors = parse("<Actors><Actor skeletonFile='a.skeleton'>" + stateXml +
                          "</Actor></Actors>");
    // at() throws if the actor or the state is absent, which fails the calling test.
    return actors.at("a.skeleton").states.at(0);
}

TEST(AnimationStateParserTest, AStateWithOnlyAnAnimationNameGetsTheDefaults)
{
    AnimationStateDefinition state =
        parseOneState("<State name='Walk'><AnimationName>WalkCycle</AnimationName></State>");
    EXPECT_EQ(state.name, "Walk");
    EXPECT_EQ(state.animationName, "WalkCycle");
    EXPECT_EQ(state.group, "");
    EXPECT_EQ(state.bodyPart, "");
    EXPECT_EQ(state.followUpState, "");
    EXPECT_FALSE(state.loop);
    // removeWhenFinished defaults to true, unlike the other flags.
    EXPECT_TRUE(state.removeWhenFinished);
    EXPECT_FALSE(state.cumulative);
    EXPECT_FALSE(state.reverse);
    EXPECT_FLOAT_EQ(state.speed, 1.0f);
    EXPECT_TRUE(state.boneWeights.empty());
}

TEST(AnimationStateParserTest, FieldsAndFlags)
{
    struct Case {
        const char* xml;
        bool AnimationStateDefinition::*flag;
        bool expected;
    };
    // Only the exact lowercase text true sets a flag: True, TRUE and 1 give false. For
    // RemoveWhenFinished this means such text overrides its default of true.
    const Case flags[] = {
        {"<Loop>true</Loop>", &AnimationStateDefinition::loop, true},
        {"<Loop>True</Loop>", &AnimationStateDefinition::loop, false},
        {"<Loop>1</Loop>", &AnimationStateDefinition::loop, false},
        {"<Reverse>true</Reverse>", &AnimationStateDefinition::reverse, true},
        {"<Reverse>TRUE</Reverse>", &AnimationStateDefinition::reverse, false},
        {"<Cumulative>true</Cumulative>", &AnimationStateDefinition::cumulative, true},
        {"<RemoveWhenFinished>false</RemoveWhenFinished>", &AnimationStateDefinition::removeWhenFinished, false},
        {"<RemoveWhenFinished>True</RemoveWhenFinished>", &AnimationStateDefinition::removeWhenFinished, false},
        {"<RemoveWhenFinished>true</RemoveWhenFinished>", &AnimationStateDefinition::removeWhenFinished, true},
        // A repeated element overrides the earlier one.
        {"<Loop>true</Loop><Loop>no</Loop>", &AnimationStateDefinition::loop, false},
    };
    for (const Case& c : flags) {
        SCOPED_TRACE(c.xml);
        AnimationStateDefinition state = parseOneState(std::string("<State name='S'>") + c.xml + "</State>");
        // The member pointer picks which flag of the state this case checks.
        EXPECT_EQ(state.*(c.flag), c.expected);
    }

    struct SpeedCase {
        const char* text;
        float speed;
    };
    // A speed takes the leading number and ignores trailing text, so 0.5 times gives 0.5 and 3x
    // gives 3. Text with no leading number leaves the default of 1, and a negative speed is kept.
    const SpeedCase speeds[] = {{"2.5", 2.5f}, {"0.5 times", 0.5f}, {"3x", 3.0f}, {"fast", 1.0f}, {"-1", -1.0f}};
    for (const SpeedCase& c : speeds) {
        SCOPED_TRACE(c.text);
        AnimationStateDefinition state =
            parseOneState(std::string("<State name='S'><Speed>") + c.text + "</Speed></State>");
        EXPECT_FLOAT_EQ(state.speed, c.speed);
    }

    // The unknown element is ignored and the fields around it are still read.
    AnimationStateDefinition state = parseOneState(
        "<State name='Shoot'><Group>Action</Group><BodyPart>Upper</BodyPart>"
        "<FollowUpState>Idle</FollowUpState><Unknown/><AnimationName>Fire</AnimationName></State>");
    EXPECT_EQ(state.group, "Action");
    EXPECT_EQ(state.bodyPart, "Upper");
    EXPECT_EQ(state.followUpState, "Idle");
    EXPECT_EQ(state.animationName, "Fire");
}

TEST(AnimationStateParserTest, BoneGroupsAndBoneWeights)
{
    Actors actors = parse(R"(<Actors>
      <Actor skeletonFile="a.skeleton">
        <BoneGroups>
          <G name="Upper"><B name="Spine" weight="1"/><B name="ArmL" weight="0.75"/></G>
          <G name="Legs"><B name="LegL" weight="1"/><B name="LegL" weight="0.2"/></G>
          <G name="Upper"><B name="Head" weight="1"/></G>
        </BoneGroups>
        <State name="Shoot"><BoneWeights><B name="Spine" weight="0.5"/><B group="Upper"/></BoneWeights></State>
        <Anything name="Kick"><BoneWeights><B group="Legs"/><B name="Root" weight="0.25"/></BoneWeights></Anything>
      </Actor>
      <Actor skeletonFile="b.skeleton">
        <State name="Wave"><BoneWeights><B group="Upper"/></BoneWeights></State>
      </Actor>
    </Actors>)");
    const ActorDefinition& a = actors.at("a.skeleton");
    // A repeated group name keeps the first; within one list the first weight stays.
    EXPECT_EQ(a.boneGroups.size(), 2u);
    // Upper keeps Spine and ArmL from the first G, and the later Upper with Head is dropped. LegL
    // keeps weight 1, its first weight.
    EXPECT_EQ(a.boneGroups.at("Upper"), (BoneWeightMap{{"Spine", 1.0f}, {"ArmL", 0.75f}}));
    EXPECT_EQ(a.boneGroups.at("Legs"), (BoneWeightMap{{"LegL", 1.0f}}));
    ASSERT_EQ(a.states.size(), 2u); // every element after the first State is a state
    // Shoot sets Spine to 0.5 first. Adding group Upper then contributes only ArmL, since Spine
    // already has a weight.
    EXPECT_EQ(a.states[0].boneWeights, (BoneWeightMap{{"Spine", 0.5f}, {"ArmL", 0.75f}}));
    // The element named Anything is read as a state because it follows the first State.
    EXPECT_EQ(a.states[1].name, "Kick");
    EXPECT_EQ(a.states[1].boneWeights, (BoneWeightMap{{"LegL", 1.0f}, {"Root", 0.25f}}));
    // An actor without bone groups resolves against the previous actor's.
    const ActorDefinition& b = actors.at("b.skeleton");
    EXPECT_TRUE(b.boneGroups.empty());
    // b has no groups of its own, yet its reference to Upper resolves to a's Spine and ArmL.
    EXPECT_EQ(b.states[0].boneWeights, (BoneWeightMap{{"Spine", 1.0f}, {"ArmL", 0.75f}}));
}

TEST(AnimationStateParserTest, GroupReferencesInsideBoneGroupsSeeThePreviousActorsGroups)
{
    Actors actors = parse(R"(<Actors>
      <Actor skeletonFile="a.skeleton">
        <BoneGroups><G name="Arms"><B name="ArmL" weight="1"/></G></BoneGroups>
        <State name="S"><Loop>true</Loop></State>
      </Actor>
      <Actor skeletonFile="b.skeleton">
        <BoneGroups><G name="Arms"><B name="Hand" weight="1"/></G><G name="Upper"><B group="Arms"/></G></BoneGroups>
        <State name="S"><BoneWeights><B group="Upper"/></BoneWeights></State>
      </Actor>
    </Actors>)");
    // Inside b's own BoneGroups, Upper's reference to Arms resolves to a's Arms (ArmL), not to the
    // Arms that b defines just before it (Hand).
    EXPECT_EQ(actors.at("b.skeleton").boneGroups.at("Upper"), (BoneWeightMap{{"ArmL", 1.0f}}));
    EXPECT_EQ(actors.at("b.skeleton").states[0].boneWeights, (BoneWeightMap{{"ArmL", 1.0f}}));
}

TEST(AnimationStateParserTest, TheFirstActorOfASkeletonStays)
{
    Actors actors = parse("<Actors>"
                          "<Actor skeletonFile='a.skeleton'><State name='First'><Loop>true</Loop></State></Actor>"
                          "<Actor skeletonFile='a.skeleton'><State name='Second'><Loop>true</Loop></State></Actor>"
                          "</Actors>");
    ASSERT_EQ(actors.size(), 1u);
    EXPECT_EQ(actors.at("a.skeleton").states.at(0).name, "First");
}

TEST(AnimationStateParserTest, MalformedFilesFailWithTheFileAndWhatIsWrong)
{
    struct Case {
        const char* xml;
        const char* text; // XmlError::text(), or empty for the reader's own text
    };
    // Cases with empty text expect only some non-empty message. These are a wrong or empty root,
    // an actor without states, a state without children, an empty Loop or BoneWeights, a B lacking
    // name or weight, a G without name or bones, an unclosed document and empty input. An empty
    // skeletonFile or name counts as missing. inf gets the not-a-number message, while 1e39, -2e6
    // and -1e39 get the sane-size one.
    const Case cases[] = {
        {"<Actor skeletonFile='a.skeleton'/>", ""},
        {"<Actors/>", ""},
        {"<Actors><Actor><State name='S'><Loop>true</Loop></State></Actor></Actors>",
         "Could not find attribute 'skeletonFile' for Actor"},
        {"<Actors><Actor skeletonFile=''><State name='S'><Loop>true</Loop></State></Actor></Actors>",
         "Could not find attribute 'skeletonFile' for Actor"},
        {"<Actors><Actor skeletonFile='a.skeleton'/></Actors>", ""},
        {"<Actors><Actor skeletonFile='a.skeleton'><State><Loop>true</Loop></State></Actor></Actors>",
         "Could not find attribute 'name' for State"},
        {"<Actors><Actor skeletonFile='a.skeleton'><State name=''><Loop>true</Loop></State></Actor></Actors>",
         "Could not find attribute 'name' for State"},
        // Bone groups after the first state are read as a state.
        {"<Actors><Actor skeletonFile='a.skeleton'><State name='S'><Loop>true</Loop></State>"
         "<BoneGroups><G name='U'><B name='Spine' weight='1'/></G></BoneGroups></Actor></Actors>",
         "Could not find attribute 'name' for State"},
        {"<Actors><Actor skeletonFile='a.skeleton'><State name='S'/></Actor></Actors>", ""},
        {"<Actors><Actor skeletonFile='a.skeleton'><State name='S'><Loop/></State></Actor></Actors>", ""},
        {"<Actors><Actor skeletonFile='a.skeleton'><State name='S'><BoneWeights/></State></Actor></Actors>", ""},
        {"<Actors><Actor skeletonFile='a.skeleton'><State name='S'><BoneWeights><B weight='1'/></BoneWeights></State></Actor></Actors>", ""},
        {"<Actors><Actor skeletonFile='a.skeleton'><State name='S'><BoneWeights><B name='Spine'/></BoneWeights></State></Actor></Actors>", ""},
        {"<Actors><Actor skeletonFile='a.skeleton'><State name='S'><BoneWeights><B name='Spine' weight='heavy'/></BoneWeights></State></Actor></Actors>",
         "Bone weight 'heavy' of bone 'Spine' is not a number"},
        // Weights and speeds that are no finite number of sane size.
        {"<Actors><Actor skeletonFile='a.skeleton'><State name='S'><BoneWeights><B name='Spine' weight='inf'/></BoneWeights></State></Actor></Actors>",
         "Bone weight 'inf' of bone 'Spine' is not a number"},
        {"<Actors><Actor skeletonFile='a.skeleton'><State name='S'><BoneWeights><B name='Spine' weight='1e39'/></BoneWeights></State></Actor></Actors>",
         "Bone weight '1e39' of bone 'Spine' is not a finite number of sane size"},
        {"<Actors><Actor skeletonFile='a.skeleton'><BoneGroups><G name='U'><B name='Spine' weight='-2e6'/></G></BoneGroups>"
         "<State name='S'><Loop>true</Loop></State></Actor></Actors>",
         "Bone weight '-2e6' of bone 'Spine' is not a finite number of sane size"},
        {"<Actors><Actor skeletonFile='a.skeleton'><State name='S'><Speed>-1e39</Speed></State></Actor></Actors>",
         "Speed '-1e39' of State 'S' is not a finite number of sane size"},
        {"<Actors><Actor skeletonFile='a.skeleton'><State name='S'><BoneWeights><B group='Nowhere'/></BoneWeights></State></Actor></Actors>",
         "Unknown bone group 'Nowhere'"},
        {"<Actors><Actor skeletonFile='a.skeleton'><BoneGroups><G><B name='Spine' weight='1'/></G></BoneGroups>"
         "<State name='S'><Loop>true</Loop></State></Actor></Actors>", ""},
        {"<Actors><Actor skeletonFile='a.skeleton'><BoneGroups><G name='U'/></BoneGroups>"
         "<State name='S'><Loop>true</Loop></State></Actor></Actors>", ""},
        {"<Actors><Actor skeletonFile='a.skeleton'><State name='S'><Loop>true</Loop></State>", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        try {
            parse(c.xml);
            ADD_FAILURE() << "no error";
        } catch (const XmlError& e) {
            // Each error carries the file name both in file() and in what().
            EXPECT_EQ(e.file(), "test_anim.xml");
            EXPECT_NE(std::string(e.what()).find("test_anim.xml"), std::string::npos);
            EXPECT_FALSE(e.text().empty());
            if (*c.text)
                EXPECT_EQ(e.text(), c.text);
        }
    }
}

} // namespace
