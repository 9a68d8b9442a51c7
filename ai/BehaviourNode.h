#pragma once
#include "ai/BaseNode.h"

#include <functional>
#include <string>

namespace Wyrmhollow {

class BehaviourComponent;

// A leaf: names a behaviour that the script function "Behaviour_" + name
// carries out. Entering it logs "GameObject<id>: entering <name>", deletes
// the object's steering orders and calls the script once; every execution
// that does not end it applies the steering and the class's update rule and
// makes it the running leaf.
class BehaviourNode : public BaseNode
{
public:
    BehaviourNode(std::string behaviour, BaseNode* parent, int index, ConditionList fail,
                  ConditionList error, ConditionList success);

    bool execute(BaseNode** current, GameObject* object, bool entering) override;
    // The class's own rule, run on every execution that does not end the
    // leaf, after the steering. Does nothing here.
    virtual void update(GameObject* object);

    const std::string& getBehaviour() const { return behaviour_; }

    // How the behaviour scripts are called; by default through the script
    // host's "Behaviour_" hook. Tests install a recorder.
    using ScriptCaller = std::function<void(const std::string& behaviour, GameObject* object)>;
    static void setScriptCaller(ScriptCaller caller);

private:
    std::string behaviour_;
    BehaviourComponent* component_ = nullptr; // looked up on first execution
};

} // namespace Wyrmhollow
