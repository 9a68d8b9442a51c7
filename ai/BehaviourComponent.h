#pragma once
#include "core/GameComponent.h"

#include <map>
#include <memory>
#include <string>

namespace Wyrmhollow {

class BaseNode;
class Condition;
class SteeringEngine;
class TreeRootNode;
class XmlElement;

// A tree read from a "*Tree.xml" file; the component owns the root.
struct TreeDefinition
{
    TreeRootNode* root;
    bool overridable; // whether other trees may be pushed on top of it
};

// The "Behaviour" component: owns the behaviour trees read from the
// "*Tree.xml" files of the group "Kestrun" and the steering engine, gives
// every registered object a tree stack and runs the top tree of each object
// once per frame. Scripts and nodes ask for a tree by storing its name in
// AttrNewBehaviourTree; the request is served (and removed) on the object's
// next turn.
class BehaviourComponent : public GameComponent
{
public:
    // Reads the tree files; a broken file is reported in the program log
    // ("ERROR: Behaviour tree file ...") and left out.
    BehaviourComponent();
    ~BehaviourComponent() override;

    void onObjectRegister(GameObject* object) override;
    void onObjectUnregister(GameObject* object) override;
    void update(const Ogre::FrameEvent& evt) override;

    // Throws Ogre's exception (number 0) "Requested behaviour tree '<name>'
    // not found!" for a name no file defined; otherwise offers the tree to
    // the object's stack (which may refuse it).
    void pushBehaviourTree(GameObject* object, const std::string& name);
    // Runs the steering engine for the object (once per leaf execution).
    void applySteering(GameObject* object);

    // Reads one tree file's text into the table under its "name"; a name
    // already there is replaced (and reported). Throws XmlError naming the
    // file and row for a malformed tree, Ogre's exception for an unknown
    // condition name; nothing is added then.
    void readTreeFile(const std::string& text, const std::string& fileName);

    const std::map<std::string, TreeDefinition>& getTrees() const { return trees_; }

    // Trees nested deeper than this many node levels are refused.
    static constexpr int MaxTreeDepth = 64;

private:
    void loadBehaviourTrees();
    BaseNode* parseNode(const XmlElement& element, BaseNode* parent, int index, int depth);
    Condition* createCondition(const XmlElement& element);

    std::map<std::string, TreeDefinition> trees_;
    int conditionRow_ = 0; // row of the condition being built, for reports
    std::unique_ptr<SteeringEngine> steeringEngine_;
};

} // namespace Wyrmhollow
