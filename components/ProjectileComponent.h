#pragma once
#include "core/GameComponent.h"

namespace Wyrmhollow {

// The "Projectile" component.
class ProjectileComponent : public GameComponent
{
public:
    ProjectileComponent();

    void update(const Ogre::FrameEvent& evt) override;
};

} // namespace Wyrmhollow
