#pragma once
#include "core/GameComponent.h"

namespace Wyrmhollow {

// The "Script" component.
class ScriptComponent : public GameComponent
{
public:
    ScriptComponent();

    void update(const Ogre::FrameEvent& evt) override;
};

} // namespace Wyrmhollow
