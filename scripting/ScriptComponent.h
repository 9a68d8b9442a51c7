#pragma once
#include "core/GameComponent.h"

namespace Wyrmhollow {

// The component "Script": once per frame hands every interaction queued on a
// registered object to the scripts of its source and, when the target
// supports the action, of its target, and then empties the queue.
class ScriptComponent : public GameComponent
{
public:
    ScriptComponent();

    void onObjectUnregister(GameObject* object) override;
    void update(const Ogre::FrameEvent& evt) override;

private:
    void dispatchQueue(GameObject* owner);

    bool debugUnregisterAllowed_;
};

} // namespace Wyrmhollow
