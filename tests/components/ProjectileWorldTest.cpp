// Explosions reach the scripts through the world's events, as the game is wired.
#include "components/ProjectileComponent.h"
#include "core/GameObject.h"
#include "tests/graphics/FrameEvents.h"
#include "tests/support/WorldFixture.h"
#include "world/BulletTypes.h"
#include "world/DamageTypes.h"
#include "world/WorldManager.h"

#include <gtest/gtest.h>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::WorldFixture;

// A rocket whose AttrCollidedObject names the target is registered with ProjectileComponent, and
// one update puts an explosion event on the world's real queue instead of calling the Lua function
// at once, so Exploded stays empty until fixture.toNextPass runs the queued pass. The script then
// appends the rocket's ID and sets AttrGrenadeExploded, and a second update that queues nothing
// shows that flag is what stops a repeat explosion. The world is started before any update so that
// the pass exists to run the event.
TEST(ProjectileWorld, ARocketHitRunsItsExplosionScriptAtTheWorldsNextPass)
{
    WorldFixture fixture("Exploded = ''\n"
                         "function RocketExplosionBefore(o)\n"
                         "  Exploded = Exploded .. o:getID() .. ';'\n"
                         "  o:setBool(enum.AttrGrenadeExploded, true)\n"
                         "end\n");
    WorldManager& world = fixture.world();
    world.setSpeed(1.0f);
    world.start(0, 0, 0, 0);
    GameObject* target = fixture.object(Ogre::Vector3(10, 0, 5));
    GameObject* rocket = fixture.object(Ogre::Vector3(0, 1.5f, 0));
    rocket->setAttribute(AttrBulletType, int(BULLET_ROCKET), false);
    rocket->setAttribute(AttrBulletDamageType, int(DAMAGETYPE_EXPLODING), false);
    rocket->setAttribute(AttrCollidedObject, target->getID(), false);

    ProjectileComponent projectiles;
    projectiles.registerObject(rocket);
    projectiles.runUpdate(Testing::frameOf(0.02f));
    EXPECT_EQ(fixture.lua("Exploded"), "");
    EXPECT_EQ(world.getRealQueue().size(), 1u);
    fixture.toNextPass(0.02f);
    EXPECT_EQ(fixture.lua("Exploded"), std::to_string(rocket->getID()) + ";");
    // Marked as exploded: no second event.
    projectiles.runUpdate(Testing::frameOf(0.02f));
    EXPECT_TRUE(world.getRealQueue().empty());
    projectiles.unregisterObject(rocket);
}
