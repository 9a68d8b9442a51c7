/*
 * Turns the XML text of an animation definition file into ActorDefinitions keyed by skeleton file
 * name. load reads the named resource of the group "Kestrun" into a string, and loadText parses it
 * under the root "Actors", one actor per child. Each actor's bone groups are read first and kept
 * in currentBoneGroups_, so BoneWeights elements read afterwards can pull in a whole group by
 * name. Malformed input is reported through the offending element's fail, with a message naming
 * the problem.
 */
#include "animation/AnimationStateParser.h"

#include "core/Utilities.h"
#include "graphics/NumberChecks.h"
#include "platform/XmlDocument.h"
#include "platform/XmlElement.h"

#include <OgreDataStream.h>
#include <OgreResourceGroupManager.h>

#include <cmath>
#include <limits>

namespace Wyrmhollow {

namespace {

const char* const ResourceGroup = "Kestrun";

// The flag texts: only the exact text "true" is true.
bool isTrue(const std::string& text)
{
    return text == "true";
}

} // namespace

AnimationStateParser::~AnimationStateParser() = default;

void AnimationStateParser::load(const std::string& fileName,
                                std::map<std::string, ActorDefinition>& actors)
{
    Ogre::DataStreamPtr stream =
        Ogre::ResourceGroupManager::getSingleton().openResource(fileName, ResourceGroup);
    const std::string text = stream->getAsString();
    // Drops this reference to the stream before parsing, as only the text is needed.
    stream.reset();
    loadText(text, fileName, actors);
}

void AnimationStateParser::loadText(const std::string& text, const std::string& fileName,
                                    std::map<std::string, ActorDefinition>& actors)
{
    XmlDocument document = XmlDocument::parse(text, fileName);
    XmlElement root = document.root("Actors");
    for (const XmlElement& element : root.requireChildren()) {
        ActorDefinition actor;
        std::string skeleton = parseActor(element, actor);
        // emplace keeps the first actor for a skeleton; a later one in the same file is still
        // parsed and checked, then discarded.
        actors.emplace(std::move(skeleton), std::move(actor));
    }
}

std::string AnimationStateParser::parseActor(const XmlElement& element, ActorDefinition& actor)
{
    std::string skeleton = element.attribute("skeletonFile");
    // An absent attribute and an empty one are both refused.
    if (skeleton.empty())
        element.fail("Could not find attribute 'skeletonFile' for Actor");

    // Bone groups are read before the states because state BoneWeights may name them; an actor
    // without BoneGroups gets an invalid element here.
    parseBoneGroups(element.findChild("BoneGroups"), actor.boneGroups);

    // The first "State" and every element after it, whatever its tag.
    bool inStates = false;
    for (const XmlElement& child : element.children()) {
        // Elements before the first State, such as BoneGroups, are skipped; any element after it
        // must meet the State rules, including having a name.
        if (!inStates && child.name() == "State")
            inStates = true;
        if (!inStates)
            continue;
        AnimationStateDefinition state;
        parseState(child, state);
        actor.states.push_back(std::move(state));
    }
    if (!inStates)
        element.fail("Actor for '" + skeleton + "' has no element 'State'");
    return skeleton;
}

void AnimationStateParser::parseBoneGroups(const XmlElement& element, BoneGroupMap& boneGroups)
{
    if (!element.isValid())
        return;
    for (const XmlElement& group : element.children()) {
        BoneWeightMap bones;
        parseBoneGroup(group, bones);
        std::string name = group.requireAttribute("name");
        // A repeated group name keeps its first definition.
        boneGroups.emplace(std::move(name), std::move(bones));
    }
    currentBoneGroups_ = boneGroups;
}

void AnimationStateParser::parseState(const XmlElement& element, AnimationStateDefinition& state)
{
    state.name = element.attribute("name");
    if (state.name.empty())
        element.fail("Could not find attribute 'name' for State");

    // Unknown tags are ignored, fields without a tag keep the struct defaults, and a repeated tag
    // overwrites the earlier value.
    for (const XmlElement& child : element.requireChildren()) {
        const std::string tag = child.name();
        if (tag == "BoneWeights") {
            BoneWeightMap bones;
            parseBoneGroup(child, bones);
            state.boneWeights = std::move(bones);
        } else if (tag == "Group") {
            state.group = child.text();
        } else if (tag == "AnimationName") {
            state.animationName = child.text();
        } else if (tag == "BodyPart") {
            state.bodyPart = child.text();
        } else if (tag == "FollowUpState") {
            state.followUpState = child.text();
        } else if (tag == "Loop") {
            state.loop = isTrue(child.text());
        } else if (tag == "Reverse") {
            state.reverse = isTrue(child.text());
        } else if (tag == "Cumulative") {
            state.cumulative = isTrue(child.text());
        } else if (tag == "RemoveWhenFinished") {
            state.removeWhenFinished = isTrue(child.text());
        } else if (tag == "Speed") {
            // The leading decimal number counts; text without one keeps 1.0.
            const std::string text = child.text();
            state.speed = parseDecimalReal(text, 1.0f);
            if (!isSaneNumber(state.speed))
                child.fail("Speed '" + text + "' of State '" + state.name +
                           "' is not a finite number of sane size");
        }
    }
}

void AnimationStateParser::parseBoneGroup(const XmlElement& element, BoneWeightMap& bones)
{
    for (const XmlElement& child : element.requireChildren()) {
        // insert and emplace never overwrite, so the first mention of a bone wins: a bone given
        // weight 0.5 before a group that lists it at 1.0 stays at 0.5.
        if (child.hasAttribute("group")) {
            const std::string group = child.attribute("group");
            auto found = currentBoneGroups_.find(group);
            if (found == currentBoneGroups_.end())
                child.fail("Unknown bone group '" + group + "'");
            for (const auto& entry : found->second)
                bones.insert(entry);
            continue;
        }
        const std::string bone = child.requireAttribute("name");
        const std::string text = child.requireAttribute("weight");
        // NaN as the fallback marks text with no leading number, so that case gets its own message
        // before the range check.
        const float weight = parseDecimalReal(text, std::numeric_limits<float>::quiet_NaN());
        if (std::isnan(weight))
            child.fail("Bone weight '" + text + "' of bone '" + bone + "' is not a number");
        if (!isSaneNumber(weight))
            child.fail("Bone weight '" + text + "' of bone '" + bone +
                       "' is not a finite number of sane size");
        bones.emplace(bone, weight);
    }
}

} // namespace Wyrmhollow
