#include "scripting/ScriptComponent.h"

namespace Wyrmhollow {

ScriptComponent::ScriptComponent()
    : GameComponent("Script")
{
}

void ScriptComponent::update(const Ogre::FrameEvent&)
{
}

} // namespace Wyrmhollow
