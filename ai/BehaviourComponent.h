#pragma once
#include "core/GameComponent.h"

namespace Wyrmhollow {

// The "Behaviour" component.
class BehaviourComponent : public GameComponent
{
public:
    BehaviourComponent();

    void update(const Ogre::FrameEvent& evt) override;
};

} // namespace Wyrmhollow
