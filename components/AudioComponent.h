#pragma once
#include "core/GameComponent.h"

namespace Wyrmhollow {

// The "Audio" component.
class AudioComponent : public GameComponent
{
public:
    AudioComponent();

    void update(const Ogre::FrameEvent& evt) override;
};

} // namespace Wyrmhollow
