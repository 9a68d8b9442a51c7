#pragma once
#include "core/GameComponent.h"

namespace Wyrmhollow {

// The "SceneNode" component.
class SceneNodeComponent : public GameComponent
{
public:
    SceneNodeComponent();

    void update(const Ogre::FrameEvent& evt) override;
};

} // namespace Wyrmhollow
