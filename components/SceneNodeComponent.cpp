#include "components/SceneNodeComponent.h"

namespace Wyrmhollow {

SceneNodeComponent::SceneNodeComponent()
    : GameComponent("SceneNode")
{
}

void SceneNodeComponent::update(const Ogre::FrameEvent&)
{
}

} // namespace Wyrmhollow
