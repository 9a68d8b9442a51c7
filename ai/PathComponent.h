#pragma once
#include "core/GameComponent.h"

namespace Wyrmhollow {

// The "Path" component.
class PathComponent : public GameComponent
{
public:
    PathComponent();

    void update(const Ogre::FrameEvent& evt) override;
};

} // namespace Wyrmhollow
