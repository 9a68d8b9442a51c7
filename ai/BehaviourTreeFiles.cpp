// Reading the behaviour trees from the "*Tree.xml" files of "Kestrun".
#include "ai/AnimationEnd.h"
#include "ai/BeaconActive.h"
#include "ai/BeaconCloserThanHero.h"
#include "ai/AttackBeaconBehaviourNode.h"
#include "ai/AttackPlayerBehaviourNode.h"
#include "ai/BehaviourComponent.h"
#include "ai/ButcherAttackNode.h"
#include "ai/DecayBehaviourNode.h"
#include "ai/Duration.h"
#include "ai/HeroAlive.h"
#include "ai/HeroCloserThanBeacon.h"
#include "ai/HeroDead.h"
#include "ai/Immediate.h"
#include "ai/LOStoBeacon.h"
#include "ai/LOStoHero.h"
#include "ai/NoBeaconActive.h"
#include "ai/NoLOStoBeacon.h"
#include "ai/NoLOStoHero.h"
#include "ai/PrioritySelectorNode.h"
#include "ai/SequenceNode.h"
#include "ai/TreeRootNode.h"
#include "core/Exceptions.h"
#include "core/Log.h"
#include "core/Utilities.h"
#include "platform/XmlDocument.h"
#include "platform/XmlError.h"

#include <OgreException.h>
#include <OgreLogManager.h>
#include <OgreResourceGroupManager.h>

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace Wyrmhollow {

namespace {

// Resource group that is searched for the "*Tree.xml" files.
const char* const TreeGroup = "Kestrun";

// A failure of the program log is swallowed, with Ogre's default log used instead when one exists;
// otherwise the line is lost.
void reportTreeProblem(const std::string& line)
{
    try
    {
        writeProgramLog(line);
    }
    catch (...)
    {
        if (Ogre::LogManager* logs = Ogre::LogManager::getSingletonPtr())
            if (logs->getDefaultLog())
                logs->logMessage(line);
    }
}

// The "time" of a Duration condition: the number at the start of the text,
// truncated toward zero to a 64-bit count whose low 32 bits are the
// milliseconds, so that -1 is the longest duration. A text that does not
// begin with a number is refused; numbers beyond the 64-bit range are held
// at its ends first.
unsigned int durationTime(const XmlElement& element)
{
    // A missing attribute reads as an empty text, which is refused below.
    const std::string text = element.attribute("time");
    // NaN serves as the marker for text that does not start with a number.
    const float value = parseDecimalReal(text, std::numeric_limits<float>::quiet_NaN());
    if (std::isnan(value))
        element.fail("Invalid Duration time '" + text + "'");
    // 2^63 is exact as a double; any double below it truncates into range.
    const double limit = 9223372036854775808.0;
    std::int64_t count;
    // Examples: "2.5" gives 2 ms. "-1" gives 0xffffffff, the longest. "5000000000" gives
    // 5000000000 minus 2^32, which is 705032704. "1e30" is held at the 64-bit maximum and gives
    // 0xffffffff; "-1e30" is held at the minimum and gives 0.
    if (!(static_cast<double>(value) < limit))
        count = std::numeric_limits<std::int64_t>::max();
    else if (!(static_cast<double>(value) > -limit))
        count = std::numeric_limits<std::int64_t>::min();
    else
        count = static_cast<std::int64_t>(static_cast<double>(value));
    // Only the low 32 bits survive, so values past 2^32 wrap instead of saturating.
    return static_cast<unsigned int>(static_cast<std::uint64_t>(count) & 0xffffffffu);
}

// The leaf gets copies of the parent's three lists, so it inherits every ancestor condition. Any
// other name becomes a plain BehaviourNode.
std::unique_ptr<BehaviourNode> makeBehaviourNode(const std::string& behaviour, BaseNode* parent, int index)
{
    ConditionList fail = parent->getFailConditions();
    ConditionList error = parent->getErrorConditions();
    ConditionList success = parent->getSuccessConditions();
    if (behaviour == "AttackPlayer")
        return std::make_unique<AttackPlayerBehaviourNode>(behaviour, parent, index, fail, error, success);
    if (behaviour == "AttackBeacon")
        return std::make_unique<AttackBeaconBehaviourNode>(behaviour, parent, index, fail, error, success);
    if (behaviour == "ButcherAttack")
        return std::make_unique<ButcherAttackNode>(behaviour, parent, index, fail, error, success);
    if (behaviour == "Decay")
        return std::make_unique<DecayBehaviourNode>(behaviour, parent, index, fail, error, success);
    return std::make_unique<BehaviourNode>(behaviour, parent, index, fail, error, success);
}

} // namespace

void BehaviourComponent::loadBehaviourTrees()
{
    auto* groups = Ogre::ResourceGroupManager::getSingletonPtr();
    // With no resource manager or no "Kestrun" group, no trees are loaded and nothing is reported.
    if (!groups || !groups->resourceGroupExists(TreeGroup))
        return;
    // Sorted by name: which file a duplicate name comes from must not depend
    // on the order the archive lists its files.
    std::vector<std::string> files;
    const Ogre::FileInfoListPtr found = groups->findResourceFileInfo(TreeGroup, "*Tree.xml", false);
    for (const Ogre::FileInfo& info : *found)
        files.push_back(info.filename);
    std::sort(files.begin(), files.end());
    // Removes a file listed twice, so it is not read twice and reported as replacing itself.
    files.erase(std::unique(files.begin(), files.end()), files.end());

    for (const std::string& file : files)
    {
        // Each file is tried on its own, so one broken file does not stop the rest; readTreeFile
        // adds nothing when it throws.
        try
        {
            readTreeFile(groups->openResource(file, TreeGroup)->getAsString(), file);
        }
        catch (const Ogre::Exception& e)
        {
            // For an unknown condition name the row is that condition's, set just before
            // createCondition.
            reportTreeProblem("ERROR: Behaviour tree file '" + file + "', row " + toString(conditionRow_) +
                              ": " + e.getDescription());
        }
        catch (const std::exception& e)
        {
            reportTreeProblem("ERROR: Behaviour tree file '" + file + "': " + e.what());
        }
    }
}

void BehaviourComponent::readTreeFile(const std::string& text, const std::string& fileName)
{
    // Node levels below the root, plus "BehaviourTree", "Children" and
    // "Conditions"/"Condition" around them.
    if (XmlDocument::elementNesting(text, 2 * MaxTreeDepth + 3) > 2 * MaxTreeDepth + 3)
        throw XmlError(fileName, 0,
                       "behaviour tree nested deeper than " + toString(MaxTreeDepth) + " levels");
    const XmlDocument document = XmlDocument::parse(text, fileName);
    const XmlElement tree = document.root("BehaviourTree");
    const std::string name = tree.requireAttribute("name");

    // The tree is overridable only without this marker. With it, the top node is the first element
    // after the marker; without it, the first child element of any name.
    const TiXmlElement* marker = tree.raw()->FirstChildElement("NonOverriddable");
    const TiXmlElement* top = marker ? marker->NextSiblingElement() : tree.raw()->FirstChildElement();
    if (!top)
        tree.fail(marker ? "no node element after 'NonOverriddable'" : "no node element in 'BehaviourTree'");

    // Held by unique_ptr until stored, so a throw from parseNode leaves the table unchanged.
    auto root = std::make_unique<TreeRootNode>();
    root->addChild(parseNode(XmlElement(top, fileName), root.get(), 0, 1));

    // The old tree is deleted before the new one is stored. Files are read in sorted order, so the
    // file whose name sorts last wins.
    auto existing = trees_.find(name);
    if (existing != trees_.end())
    {
        reportTreeProblem("ERROR: Behaviour tree '" + name + "' of '" + fileName +
                          "' replaces the tree of that name read before");
        delete existing->second.root;
        trees_.erase(existing);
    }
    trees_[name] = TreeDefinition{root.release(), marker == nullptr};
}

BaseNode* BehaviourComponent::parseNode(const XmlElement& element, BaseNode* parent, int index, int depth)
{
    // The top node is depth 1, so a 65th nested level is refused.
    if (depth > MaxTreeDepth)
        element.fail("behaviour tree nested deeper than " + toString(MaxTreeDepth) + " levels");
    const XmlElement conditions = element.firstChild("Conditions");

    // Conditions start at the first "Condition" and take every element after
    // it, whatever its name.
    std::vector<std::unique_ptr<Condition>> success, fail, error;
    // Built conditions are held in unique_ptr, so a later failure frees those already made.
    for (const TiXmlElement* item = conditions.raw()->FirstChildElement("Condition"); item;
         item = item->NextSiblingElement())
    {
        const XmlElement conditionElement(item, element.file());
        const std::string type = conditionElement.attribute("type");
        // The row is recorded before createCondition, so the load report can point at an unknown
        // condition name.
        conditionRow_ = conditionElement.row();
        std::unique_ptr<Condition> condition(createCondition(conditionElement));
        // The type attribute picks the list; conditions of any other type are built but dropped.
        if (type == "Success")
            success.push_back(std::move(condition));
        else if (type == "Fail")
            fail.push_back(std::move(condition));
        else if (type == "Error")
            error.push_back(std::move(condition));
        // any other type takes no part in the tree and is freed here
    }

    const std::string kind = element.name();
    std::unique_ptr<BaseNode> node;
    if (kind == "BehaviourNode")
    {
        // The Behaviour element is looked for only among the siblings after Conditions.
        const TiXmlElement* behaviour = conditions.raw()->NextSiblingElement("Behaviour");
        if (!behaviour)
            element.fail("'BehaviourNode' without a 'Behaviour' after 'Conditions'");
        node = makeBehaviourNode(XmlElement(behaviour, element.file()).attribute("name"), parent, index);
    }
    else if (kind == "PrioritySelectorNode")
        node = std::make_unique<PrioritySelectorNode>(parent, index, parent->getFailConditions(),
                                                      parent->getErrorConditions(),
                                                      parent->getSuccessConditions());
    else if (kind == "SequenceNode")
        node = std::make_unique<SequenceNode>(parent, index, parent->getFailConditions(),
                                              parent->getErrorConditions(), parent->getSuccessConditions());
    else
        element.fail("Wrong StructureNode Element name in xml file!");

    // Own conditions go after the inherited ones, which gives outermost-first order; ownership
    // passes to the node.
    for (auto& condition : success)
        node->addSuccessCondition(condition.release());
    for (auto& condition : fail)
        node->addFailCondition(condition.release());
    for (auto& condition : error)
        node->addErrorCondition(condition.release());

    // Only structure nodes take children; a Children element under a BehaviourNode is not read.
    if (auto* structure = dynamic_cast<StructureNode*>(node.get()))
    {
        const TiXmlElement* children = conditions.raw()->NextSiblingElement("Children");
        if (!children)
            element.fail("'" + kind + "' without 'Children' after 'Conditions'");
        const TiXmlElement* child = children->FirstChildElement();
        // A structure node with no children is refused.
        if (!child)
            XmlElement(children, element.file()).fail("empty 'Children'");
        // The child's position becomes its index under this node, and each level deeper adds one
        // to depth.
        for (int i = 0; child; child = child->NextSiblingElement(), ++i)
            structure->addChild(parseNode(XmlElement(child, element.file()), structure, i, depth + 1));
    }
    // Released only after all children have parsed, so a throw in a child frees this node through
    // the unique_ptr.
    return node.release();
}

Condition* BehaviourComponent::createCondition(const XmlElement& element)
{
    const std::string name = element.attribute("name");
    // Names are matched exactly, with case counting; only Duration and AnimationEnd read further
    // attributes.
    if (name == "Duration")
        return new Duration(durationTime(element));
    if (name == "AnimationEnd")
        return new AnimationEnd(element.attribute("state"));
    if (name == "Immediate")
        return new Immediate();
    if (name == "HeroAlive")
        return new HeroAlive();
    if (name == "HeroDead")
        return new HeroDead();
    if (name == "LOStoHero")
        return new LOStoHero();
    if (name == "NoLOStoHero")
        return new NoLOStoHero();
    if (name == "BeaconActive")
        return new BeaconActive();
    if (name == "NoBeaconActive")
        return new NoBeaconActive();
    if (name == "LOStoBeacon")
        return new LOStoBeacon();
    if (name == "NoLOStoBeacon")
        return new NoLOStoBeacon();
    if (name == "BeaconCloserThanHero")
        return new BeaconCloserThanHero();
    if (name == "HeroCloserThanBeacon")
        return new HeroCloserThanBeacon();
    // Throws Ogre's exception, which loadBehaviourTrees reports together with the row of this
    // condition.
    throwOgreException(0, "Invalid condition name: " + name + "!", "AIControlComponent");
}

} // namespace Wyrmhollow
