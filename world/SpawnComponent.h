#pragma once
#include "core/GameComponent.h"

#include <OgreVector.h>

namespace Wyrmhollow {

// The "Spawn" component: ticks the spawn list of every enabled spawn point,
// places what it creates at a random spot of the point's area, and keeps
// debug outlines of the area and radii (drawn into the game's scene manager,
// each attached to the root node once).
//
// A registered point gets its defaults only where the attributes are absent.
// On leaving it frees its spawn list, its outlines and its type list.
class SpawnComponent : public GameComponent
{
public:
    SpawnComponent();

    void onObjectRegister(GameObject* object) override;
    void onObjectUnregister(GameObject* object) override;
    void update(const Ogre::FrameEvent& evt) override;

    // (Re)draws the outlines at the point's position; outlines drawn before
    // are destroyed first.
    void drawDebugCircles(GameObject* object);
    void showDebugCircles(GameObject* object, bool visible);

    // Where a spawn at the point goes: a random whole-number offset within
    // the point's rectangle (AttrSpawnDimensionX/Z) or square (radius), at
    // height 0.
    static Ogre::Vector3 placement(GameObject* spawnPoint);

private:
    static void destroyDebugCircles(GameObject* object);
};

} // namespace Wyrmhollow
