#include "world/HighScoreComponent.h"

namespace Wyrmhollow {

HighScoreComponent::HighScoreComponent()
    : GameComponent("HighScore")
{
}

void HighScoreComponent::update(const Ogre::FrameEvent&)
{
}

} // namespace Wyrmhollow
