#pragma once
#include "core/GameComponent.h"

#include <OgreColourValue.h>

#include <string>

namespace Wyrmhollow {

// The "Health" component: hit points (100 of 100 unless preset) shown as a
// floating percentage over the object's scene node, green at 100 %, yellow
// at 66 % and red from 33 % down; nothing is shown at 0 or below. Register
// the object with "SceneNode" first, or it has no text. Damage is the
// scripts' business (they write AttrHitPoints).
class HealthComponent : public GameComponent
{
public:
    HealthComponent();

    void onObjectRegister(GameObject* object) override;
    void onObjectUnregister(GameObject* object) override;
    void update(const Ogre::FrameEvent& evt) override;

    // The whole percentage shown for the hit points (a maximum of 0 or less
    // counts as full health), and its colour.
    static int percentage(int hitPoints, int maxHitPoints);
    static Ogre::ColourValue colourOf(int percent);
};

} // namespace Wyrmhollow
