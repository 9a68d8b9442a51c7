#pragma once
#include "core/GameComponent.h"

namespace Wyrmhollow {

// The "HighScore" component.
class HighScoreComponent : public GameComponent
{
public:
    HighScoreComponent();

    void update(const Ogre::FrameEvent& evt) override;
};

} // namespace Wyrmhollow
