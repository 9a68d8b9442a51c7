#pragma once
#include "core/GameComponent.h"
#include "core/GameObject.h"

#include <functional>
#include <string>
#include <vector>

namespace Wyrmhollow::Testing {

// A component that writes every call it receives into a shared journal as
// "<name>:register:<id>", "<name>:unregister:<id>" or "<name>:update", and
// runs an optional action inside its update.
class RecordingComponent : public GameComponent
{
public:
    RecordingComponent(const std::string& name, std::vector<std::string>& journal)
        : GameComponent(name)
        , journal_(journal)
    {
    }

    void onObjectRegister(GameObject* object) override
    {
        journal_.push_back(getName() + ":register:" + std::to_string(object->getID()));
        if (onRegister)
            onRegister(object);
    }

    void onObjectUnregister(GameObject* object) override
    {
        journal_.push_back(getName() + ":unregister:" + std::to_string(object->getID()));
        if (onUnregister)
            onUnregister(object);
    }

    void update(const Ogre::FrameEvent&) override
    {
        journal_.push_back(getName() + ":update");
        if (duringUpdate)
            duringUpdate();
    }

    std::function<void()> duringUpdate;
    std::function<void(GameObject*)> onRegister;
    std::function<void(GameObject*)> onUnregister;

private:
    std::vector<std::string>& journal_;
};

} // namespace Wyrmhollow::Testing
