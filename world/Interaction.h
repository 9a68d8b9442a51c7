#pragma once
#include <string>

namespace Wyrmhollow {

class GameObject;

// An action between a source and a target object. Both are looked up afresh
// by id, so an object deleted in the meantime reads back as null.
class Interaction
{
public:
    // Both objects must exist; a null one throws Ogre's exception (number 0).
    Interaction(GameObject* source, GameObject* target, const std::string& action);

    GameObject* getSource() const;
    GameObject* getTarget() const;
    const std::string& getAction() const { return action_; }

private:
    friend class InteractionList;

    std::string action_;
    GameObject* target_;
    GameObject* source_;
    int targetId_;
    int sourceId_;
    // Set while a list owns the interaction: one owner only, or it would be deleted twice.
    bool queued_ = false;
};

} // namespace Wyrmhollow
