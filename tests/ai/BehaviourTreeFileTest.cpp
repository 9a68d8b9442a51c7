/*
 * Tests that the behaviour-tree reader builds the expected node classes, conditions and
 * overridable flags from XML text passed to readTreeFile, and that it refuses malformed input with
 * XmlError or Ogre::Exception. The helpers tree and leafXml put the XML together. TreeFileTest's
 * top fetches the first node under a named tree's root, and kinds turns condition objects into
 * class names so that lists can be compared in order. ShippedTreeTest reads the media folder's
 * *Tree.xml files through a BehaviourComponent built after a resource location is added. It checks
 * that every tree the sources ask for is shipped, that broken or duplicate files are logged and
 * left out, and that truncated or mutated copies of the shipped files fail only with the reader's
 * own exceptions.
 */
#include "ai/AttackBeaconBehaviourNode.h"
#include "ai/AttackPlayerBehaviourNode.h"
#include "ai/ButcherAttackNode.h"
#include "ai/DecayBehaviourNode.h"
#include "ai/Duration.h"
#include "ai/HeroAlive.h"
#include "ai/HeroDead.h"
#include "ai/Immediate.h"
#include "ai/AnimationEnd.h"
#include "ai/PrioritySelectorNode.h"
#include "ai/SequenceNode.h"
#include "ai/TreeRootNode.h"
#include "platform/XmlError.h"
#include "tests/ai/BehaviourFixtures.h"
#include "tests/platform/TestFiles.h"

#include <OgreException.h>

#include <fstream>
#include <limits>
#include <random>
#include <regex>
#include <set>
#include <typeinfo>

using namespace Wyrmhollow;

namespace {

// Wraps a body in a BehaviourTree root element with the given name attribute. The name is pasted
// in unescaped, so callers pass plain identifiers.
std::string tree(const std::string& name, const std::string& body)
{
    return "<BehaviourTree name=\"" + name + "\">" + body + "</BehaviourTree>";
}

// Builds a BehaviourNode whose Conditions element, possibly empty, comes before a named Behaviour.
// The malformed cases below show the reader needs exactly this order.
std::string leafXml(const std::string& behaviour, const std::string& conditions = "")
{
    return "<BehaviourNode><Conditions>" + conditions + "</Conditions><Behaviour name=\"" + behaviour +
           "\"/></BehaviourNode>";
}

class TreeFileTest : public Testing::BehaviourWorld
{
protected:
    // at() throws std::out_of_range when the tree was never read, so a failed read shows up as an
    // exception rather than a null node.
    BaseNode* top(const std::string& name)
    {
        const TreeDefinition& definition = component_->getTrees().at(name);
        return definition.root->getChildren().at(0);
    }

    // Each condition is tested against the classes in a fixed order, and the first match is
    // recorded; anything else becomes "other". Comparing the resulting vectors therefore checks
    // both the classes and their order.
    static std::vector<std::string> kinds(const ConditionList& list)
    {
        std::vector<std::string> names;
        for (Condition* condition : list)
        {
            if (dynamic_cast<Duration*>(condition))
                names.push_back("Duration");
            else if (dynamic_cast<Immediate*>(condition))
                names.push_back("Immediate");
            else if (dynamic_cast<HeroDead*>(condition))
                names.push_back("HeroDead");
            else if (dynamic_cast<HeroAlive*>(condition))
                names.push_back("HeroAlive");
            else
                names.push_back("other");
        }
        return names;
    }
};

TEST_F(TreeFileTest, NodesInheritTheirAncestorsConditionsFirst)
{
    // The sequence carries a Success Duration and a Fail HeroDead. The first leaf adds its own
    // Success Immediate and Error HeroAlive, and the second leaf adds nothing.
    component_->readTreeFile(
        tree("Inherit", "<SequenceNode><Conditions>"
                        "<Condition type=\"Success\" name=\"Duration\" time=\"100\"/>"
                        "<Condition type=\"Fail\" name=\"HeroDead\"/>"
                        "</Conditions><Children>" +
                            leafXml("First", "<Condition type=\"Success\" name=\"Immediate\"/>"
                                             "<Condition type=\"Error\" name=\"HeroAlive\"/>") +
                            leafXml("Second") + "</Children></SequenceNode>"),
        "InheritTree.xml");
    auto* sequence = dynamic_cast<SequenceNode*>(top("Inherit"));
    ASSERT_NE(sequence, nullptr);
    // The file has no NonOverriddable element, so the tree stays overridable.
    EXPECT_TRUE(component_->getTrees().at("Inherit").overridable);
    ASSERT_EQ(sequence->getChildren().size(), 2u);
    BaseNode* first = sequence->getChildren()[0];
    BaseNode* second = sequence->getChildren()[1];
    // The inherited Duration comes before the leaf's own Immediate.
    EXPECT_EQ(kinds(first->getSuccessConditions()), (std::vector<std::string>{"Duration", "Immediate"}));
    EXPECT_EQ(kinds(first->getFailConditions()), std::vector<std::string>{"HeroDead"});
    EXPECT_EQ(kinds(first->getErrorConditions()), std::vector<std::string>{"HeroAlive"});
    // The second leaf only holds what the sequence gives it, and the sequence has no error
    // conditions, so that list stays empty.
    EXPECT_EQ(kinds(second->getSuccessConditions()), std::vector<std::string>{"Duration"});
    EXPECT_TRUE(second->getErrorConditions().empty());
    // The inherited conditions are the parent's own objects.
    EXPECT_EQ(second->getFailConditions().front(), sequence->getFailConditions().front());
    // getIndex is the child's position inside its parent's Children element.
    EXPECT_EQ(first->getIndex(), 0);
    EXPECT_EQ(second->getIndex(), 1);
    EXPECT_EQ(second->getParent(), sequence);
}

TEST_F(TreeFileTest, ConditionsStartAtTheFirstConditionElementAndTypesAreExact)
{
    // The Note element and the comment come before the first Condition element and are skipped.
    // From that element on, every element counts whatever its tag, so Other is read as a Fail
    // HeroAlive. The type is compared exactly, so "success" and a missing type put the condition
    // in no list.
    component_->readTreeFile(tree("Quirks", leafXml("Run", "<Note type=\"Fail\" name=\"HeroDead\"/>"
                                                          "<!-- a comment -->"
                                                          "<Condition type=\"Fail\" name=\"Immediate\"/>"
                                                          "<Other type=\"Fail\" name=\"HeroAlive\"/>"
                                                          "<Condition type=\"success\" name=\"Immediate\"/>"
                                                          "<Condition name=\"Immediate\"/>")),
                             "QuirksTree.xml");
    BaseNode* leaf = top("Quirks");
    EXPECT_EQ(kinds(leaf->getFailConditions()), (std::vector<std::string>{"Immediate", "HeroAlive"}));
    EXPECT_TRUE(leaf->getSuccessConditions().empty());
    EXPECT_TRUE(leaf->getErrorConditions().empty());
}

TEST_F(TreeFileTest, BehaviourNamesChooseTheLeafClass)
{
    // Four behaviour names pick dedicated leaf classes. Wander and a Behaviour without a name fall
    // back to a plain BehaviourNode. The SequenceNode after the selector is not read: an empty
    // SequenceNode on its own would be refused for lacking Conditions.
    component_->readTreeFile(
        tree("Classes", "<PrioritySelectorNode><Conditions/><Children>" + leafXml("AttackPlayer") +
                            leafXml("AttackBeacon") + leafXml("ButcherAttack") + leafXml("Decay") +
                            leafXml("Wander") +
                            "<BehaviourNode><Conditions/><Behaviour/></BehaviourNode>"
                            "</Children></PrioritySelectorNode><SequenceNode/>"),
        "ClassesTree.xml");
    // The static_cast is unchecked; it holds because the top node here is the
    // PrioritySelectorNode.
    const auto& children = static_cast<StructureNode*>(top("Classes"))->getChildren();
    ASSERT_EQ(children.size(), 6u);
    EXPECT_EQ(typeid(*children[0]), typeid(AttackPlayerBehaviourNode));
    EXPECT_EQ(typeid(*children[1]), typeid(AttackBeaconBehaviourNode));
    EXPECT_EQ(typeid(*children[2]), typeid(ButcherAttackNode));
    EXPECT_EQ(typeid(*children[3]), typeid(DecayBehaviourNode));
    EXPECT_EQ(typeid(*children[4]), typeid(BehaviourNode));
    EXPECT_EQ(typeid(*children[5]), typeid(BehaviourNode));
    EXPECT_EQ(static_cast<BehaviourNode*>(children[3])->getBehaviour(), "Decay");
    // A Behaviour element without a name attribute gives an empty behaviour string.
    EXPECT_EQ(static_cast<BehaviourNode*>(children[5])->getBehaviour(), "");

    // NonOverriddable before the node clears the flag, and the node after it is still read as the
    // top.
    component_->readTreeFile(tree("Locked", "<NonOverriddable/>" + leafXml("Strike")), "LockedTree.xml");
    EXPECT_FALSE(component_->getTrees().at("Locked").overridable);
    EXPECT_EQ(typeid(*top("Locked")), typeid(BehaviourNode));
}

TEST_F(TreeFileTest, DurationTimesAreWholeMillisecondsWrappedToThirtyTwoBitsAndNonNumbersAreRefused)
{
    // Each case holds a time attribute's text, whether the reader should take it, and the
    // milliseconds expected when it does.
    struct Case
    {
        std::string time;
        bool accepted;
        unsigned int milliseconds;
    };
    const unsigned int longest = std::numeric_limits<unsigned int>::max();
    // Only the leading number counts and it is cut toward zero: "2000.7" gives 2000, "250ms" gives
    // 250 and "-0.5" gives 0. "1e30" gives the largest value and "-1e30" gives 0.
    const Case cases[] = {
        {"2000", true, 2000},   {"2000.7", true, 2000}, {"250ms", true, 250}, {"0", true, 0},
        {"1e30", true, longest},
        // Negative counts keep their low 32 bits: -1 waits the longest.
        {"-1", true, longest},  {"-1.9", true, longest}, {"-2", true, longest - 1}, {"-0.5", true, 0},
        // Beyond 32 bits only the low bits count: 2^32 + 1024.
        {"4294968320", true, 1024},
        {"-1e30", true, 0},
        {"abc", false, 0},      {"", false, 0},
    };
    for (const Case& c : cases)
    {
        const std::string text =
            tree("Timed", leafXml("Wait", "<Condition type=\"Success\" name=\"Duration\" time=\"" + c.time + "\"/>"));
        // Refused times must throw XmlError, and continue skips reading a Duration that was never
        // built.
        if (!c.accepted)
        {
            EXPECT_THROW(component_->readTreeFile(text, "TimedTree.xml"), XmlError) << c.time;
            continue;
        }
        // Each accepted case is read again under the name "Timed" and replaces the previous tree,
        // so top returns this case's leaf.
        component_->readTreeFile(text, "TimedTree.xml");
        auto* duration = dynamic_cast<Duration*>(top("Timed")->getSuccessConditions().at(0));
        ASSERT_NE(duration, nullptr);
        EXPECT_EQ(duration->getDuration(), c.milliseconds) << c.time;
    }
}

TEST_F(TreeFileTest, MalformedTreesFailWithTheirTexts)
{
    struct Case
    {
        std::string text;
        std::string error; // XmlError text
    };
    // A selector that already has its Conditions, so the cases built from it reach the checks on
    // Children.
    const std::string selectorStart = "<PrioritySelectorNode><Conditions/>";
    // Each expected text only has to appear somewhere in the error (it is matched with find), so
    // "name" and "Conditions" are enough to single out their cases.
    const Case cases[] = {
        {tree("T", "<FancyNode><Conditions/></FancyNode>"), "Wrong StructureNode Element name in xml file!"},
        {"<Tree name=\"T\"/>", "root element 'BehaviourTree' missing"},
        {"<BehaviourTree>" + leafXml("A") + "</BehaviourTree>", "name"},
        {tree("T", "<NonOverriddable/>"), "no node element after 'NonOverriddable'"},
        {tree("T", ""), "no node element in 'BehaviourTree'"},
        {tree("T", "<BehaviourNode><Behaviour name=\"A\"/></BehaviourNode>"), "Conditions"},
        {tree("T", "<BehaviourNode><Conditions/></BehaviourNode>"),
         "'BehaviourNode' without a 'Behaviour' after 'Conditions'"},
        {tree("T", selectorStart + "</PrioritySelectorNode>"),
         "'PrioritySelectorNode' without 'Children' after 'Conditions'"},
        {tree("T", selectorStart + "<Children/></PrioritySelectorNode>"), "empty 'Children'"},
    };
    for (const Case& c : cases)
    {
        try
        {
            // Every case must throw. ADD_FAILURE records a failure without stopping, so the
            // remaining cases still run.
            component_->readTreeFile(c.text, "BadTree.xml");
            ADD_FAILURE() << "accepted: " << c.text;
        }
        catch (const XmlError& e)
        {
            // XmlError carries the file name given to readTreeFile, not one taken from the text.
            EXPECT_EQ(e.file(), "BadTree.xml");
            EXPECT_NE(e.text().find(c.error), std::string::npos) << e.what();
        }
    }
    // None of the refused reads leaves a tree behind, not even part of one.
    EXPECT_TRUE(component_->getTrees().empty());
}

TEST_F(TreeFileTest, UnknownConditionNamesFailWithAnOgreException)
{
    // An unknown name and a missing name attribute go through the same check. A missing attribute
    // shows up as an empty name in the message.
    for (const std::string name : {"Bogus", ""})
    {
        // For the empty case the attribute is left out entirely rather than written as name="".
        const std::string nameAttribute = name.empty() ? "" : " name=\"" + name + "\"";
        try
        {
            component_->readTreeFile(
                tree("T", leafXml("A", "<Condition type=\"Fail\"" + nameAttribute + "/>")), "BadTree.xml");
            ADD_FAILURE() << "accepted " << name;
        }
        catch (const Ogre::Exception& e)
        {
            // Unlike the structural errors, this one is an Ogre::Exception whose source is
            // AIControlComponent.
            EXPECT_EQ(e.getDescription(), "Invalid condition name: " + name + "!");
            EXPECT_EQ(e.getSource(), "AIControlComponent");
        }
    }
}

TEST_F(TreeFileTest, DeepNestingIsRefusedBeforeAnythingRecursesOnIt)
{
    // One level past the limit and a nesting far beyond it must both be refused with XmlError.
    for (int levels : {BehaviourComponent::MaxTreeDepth + 1, 200000})
    {
        std::string text;
        for (int i = 0; i < levels; ++i)
            text += "<SequenceNode><Conditions/><Children>";
        text += leafXml("A");
        for (int i = 0; i < levels; ++i)
            text += "</Children></SequenceNode>";
        EXPECT_THROW(component_->readTreeFile(tree("Deep", text), "DeepTree.xml"), XmlError) << levels;
    }
    // As deep as allowed still reads.
    std::string text;
    // MaxTreeDepth - 1 sequences plus the leaf make MaxTreeDepth node levels, the deepest case
    // that still reads.
    for (int i = 1; i < BehaviourComponent::MaxTreeDepth; ++i)
        text += "<SequenceNode><Conditions/><Children>";
    text += leafXml("A");
    for (int i = 1; i < BehaviourComponent::MaxTreeDepth; ++i)
        text += "</Children></SequenceNode>";
    component_->readTreeFile(tree("Deep", text), "DeepTree.xml");
    EXPECT_EQ(component_->getTrees().count("Deep"), 1u);
}

class ShippedTreeTest : public TreeFileTest
{
protected:
    // Uses WH_SOURCE_DIR when it is set and the current directory otherwise, then media/core below
    // it.
    static std::filesystem::path mediaFolder()
    {
        const char* source = std::getenv("WH_SOURCE_DIR");
        return std::filesystem::path(source ? source : ".") / "media" / "core";
    }

    // Collects files whose names end in "Tree.xml" and are longer than that suffix, so a file
    // named exactly "Tree.xml" is skipped. They are sorted so the seeded mutations below always
    // meet the files in the same order.
    static std::vector<std::filesystem::path> treeFiles()
    {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(mediaFolder()))
        {
            const std::string name = entry.path().filename().string();
            if (name.size() > 8 && name.compare(name.size() - 8, 8, "Tree.xml") == 0)
                files.push_back(entry.path());
        }
        std::sort(files.begin(), files.end());
        return files;
    }

    // Reads the text; a refusal must be one of the reader's own errors.
    void readOrRefuse(const std::string& text, const std::string& name)
    {
        try
        {
            component_->readTreeFile(text, name);
        }
        catch (const XmlError& e)
        {
            // An XmlError must name the file it came from. An Ogre::Exception (for example an
            // unknown condition name) is accepted without checks, and any other exception escapes
            // and fails the test.
            EXPECT_EQ(e.file(), name);
        }
        catch (const Ogre::Exception&)
        {
        }
    }
};

TEST_F(ShippedTreeTest, TheGameTreesLoadFromTheMedia)
{
    // The BehaviourComponent built next reads its trees from the resource locations added before
    // it, as the checks after it rely on.
    ogre_.addResourceLocation(mediaFolder().string(), "FileSystem", "Kestrun");
    BehaviourComponent loaded;
    const auto& trees = loaded.getTrees();
    ASSERT_EQ(trees.count("ZombieTree"), 1u);
    EXPECT_TRUE(trees.at("ZombieTree").overridable);
    // The trees the attack nodes request, which must not be interrupted.
    EXPECT_FALSE(trees.at("AttackTargetTree").overridable);
    EXPECT_FALSE(trees.at("LeapAttackTree").overridable);
    // No file of the media led to a logged error while reading.
    EXPECT_FALSE(ogre_.gameLog().containsText("ERROR"));
}

// Every tree name written in quotes in the engine's sources and the shipped
// scripts is asked for somewhere (requests, defaults of enemy kinds, the end
// screens): each must be a tree of the media.
TEST_F(ShippedTreeTest, EveryTreeTheEngineOrTheScriptsAskForIsShipped)
{
    // The source root is two levels above media/core.
    const std::filesystem::path source = mediaFolder().parent_path().parent_path();
    std::vector<std::filesystem::path> files;
    for (const char* folder : {"ai", "game", "components", "world", "scripting"})
        for (const auto& entry : std::filesystem::directory_iterator(source / folder))
            if (entry.path().extension() == ".cpp")
                files.push_back(entry.path());
    // The media's .out script files are searched too.
    for (const auto& entry : std::filesystem::directory_iterator(mediaFolder()))
        if (entry.path().extension() == ".out")
            files.push_back(entry.path());

    std::set<std::string> asked;
    // Matches an identifier ending in "Tree" inside single or double quotes; group 1 is the name
    // without its quotes.
    const std::regex quotedTreeName("[\"']([A-Za-z0-9_]+Tree)[\"']");
    for (const auto& file : files)
    {
        const std::string text = Testing::readFile(file);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), quotedTreeName);
             it != std::sregex_iterator(); ++it)
            asked.insert((*it)[1]);
    }
    asked.erase("BehaviourTree"); // the root element of a tree file, not a tree
    // Makes sure the scan itself finds names. If the paths were wrong, asked would be empty and
    // the shipped check below would pass with nothing to check.
    for (const char* known : {"ZombieTree", "ButcherTree", "AttackTargetTree", "LeapAttackTree",
                              "StandIdleBehaviourTree", "HeroDyingBehaviourTree"})
        EXPECT_EQ(asked.count(known), 1u) << known << " was not found asked for";

    ogre_.addResourceLocation(mediaFolder().string(), "FileSystem", "Kestrun");
    BehaviourComponent loaded;
    for (const std::string& name : asked)
        EXPECT_EQ(loaded.getTrees().count(name), 1u) << name << " is asked for but not shipped";
    // A dying hero stays dying; a hero standing idle may still die.
    ASSERT_EQ(loaded.getTrees().count("HeroDyingBehaviourTree"), 1u);
    ASSERT_EQ(loaded.getTrees().count("StandIdleBehaviourTree"), 1u);
    EXPECT_FALSE(loaded.getTrees().at("HeroDyingBehaviourTree").overridable);
    EXPECT_TRUE(loaded.getTrees().at("StandIdleBehaviourTree").overridable);
    EXPECT_FALSE(ogre_.gameLog().containsText("ERROR"));
}

TEST_F(ShippedTreeTest, BrokenAndDuplicateFilesAreReportedAndLeftOut)
{
    // Two files define the same tree "Same", one breaks off inside a node, and one has an unknown
    // condition.
    Testing::TempFolder folder;
    std::ofstream(folder / "AlphaTree.xml") << tree("Same", leafXml("First"));
    std::ofstream(folder / "BetaTree.xml") << tree("Same", leafXml("Second"));
    std::ofstream(folder / "BrokenTree.xml") << tree("Broken", "<BehaviourNode><Conditions/>");
    // The two newlines before the node and the one before the Condition put that Condition on row
    // 4, the row the log message must name.
    std::ofstream(folder / "UnknownTree.xml")
        << tree("Unknown", "\n\n" + leafXml("A", "\n<Condition name=\"Nope\"/>"));
    ogre_.addResourceLocation(folder.path().string(), "FileSystem", "Kestrun");

    BehaviourComponent loaded;
    const auto& trees = loaded.getTrees();
    ASSERT_EQ(trees.count("Same"), 1u);
    // Files are read by name, so the later name wins whatever the folder's order.
    EXPECT_EQ(static_cast<BehaviourNode*>(trees.at("Same").root->getChildren()[0])->getBehaviour(), "Second");
    // The replacement is logged as an error, but the later tree is still kept.
    EXPECT_TRUE(ogre_.gameLog().containsText("ERROR: Behaviour tree 'Same' of 'BetaTree.xml' replaces"));
    EXPECT_EQ(trees.count("Broken"), 0u);
    // The truncated file's XmlError is logged with its file and row, and its tree is left out.
    EXPECT_TRUE(ogre_.gameLog().containsText("ERROR: Behaviour tree file 'BrokenTree.xml': BrokenTree.xml, row"));
    EXPECT_TRUE(ogre_.gameLog().contains(
        "ERROR: Behaviour tree file 'UnknownTree.xml', row 4: Invalid condition name: Nope!"));
}

TEST_F(ShippedTreeTest, TruncatedAndMutatedCopiesFailCleanly)
{
    const std::vector<std::filesystem::path> files = treeFiles();
    ASSERT_FALSE(files.empty());
    // A fixed seed, so every run tries the same mutations.
    std::mt19937 random(17);
    for (const auto& path : files)
    {
        const std::string text = Testing::readFile(path);
        const std::string name = path.filename().string();
        // Prefixes of every third length, from the empty text up to just short of the full file.
        for (size_t length = 0; length < text.size(); length += 3)
            readOrRefuse(text.substr(0, length), name);
        // Characters that change the XML structure, a plain letter, and a NUL byte.
        const char replacements[] = {'<', '>', '/', '"', ' ', 'x', '\0', '='};
        for (int i = 0; i < 400; ++i)
        {
            std::string mutated = text;
            // Each copy gets three random positions overwritten; the same position may be hit more
            // than once.
            for (int flips = 0; flips < 3; ++flips)
                mutated[random() % mutated.size()] = replacements[random() % sizeof(replacements)];
            readOrRefuse(mutated, name);
        }
    }
}

} // namespace
