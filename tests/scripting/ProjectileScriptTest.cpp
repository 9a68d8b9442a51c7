/*
 * Sends one bullet through one zombie using real component updates and checks that the collision
 * reaches both objects' Lua hooks as an Attack, costs the zombie hit points and deletes the
 * bullet. The scripts record each hook call in the global Hits, which the test reads after every
 * frame. frame() runs one component update and then the deferred deletions, the order the bullet's
 * removal relies on.
 */
#include "components/CollisionGroups.h"
#include "world/ObjectTypes.h"
#include "core/ComponentManager.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "tests/graphics/FrameEvents.h"
#include "tests/scripting/ScriptTestHost.h"
#include "tests/support/TestMeshes.h"

#include <gtest/gtest.h>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::ScriptTestHost;

namespace {

// The bullet's source hook deletes its own object; the zombie offers Attack as its only target
// interaction, and its target hook takes 40 hit points.
const char* const BulletScripts =
    "Hits = ''\n"
    "function Bullet_Attack_Source(s, t)\n"
    "  Hits = Hits .. 'bullet hit ' .. t:getID() .. ';'\n"
    "  ObjectManager.instance:deleteObject(s:getID(), true)\n"
    "end\n"
    "function Zombie_GetInteractionTargetList(t)\n"
    "  local l = stringvector() l:push_back('Attack') return l\n"
    "end\n"
    "function Zombie_Attack_Target(s, t)\n"
    "  Hits = Hits .. 'zombie hurt by ' .. s:getID() .. ';'\n"
    "  t:setInt(enum.AttrHitPoints, t:getInt(enum.AttrHitPoints) - 40)\n"
    "end\n";

void frame()
{
    const Ogre::FrameEvent evt = Testing::frameOf(1.0f / 60.0f);
    ComponentManager::getSingleton().update(evt);
    // Deletions run after the update so the bullet that was deleted during the update is gone by
    // the end of the same frame.
    ObjectManager::getSingleton().processDeferredDeletions(evt);
}

} // namespace

TEST(ProjectileScripts, ABulletThroughAZombieBecomesAnAttackForBothScripts)
{
    ScriptTestHost host({{"bullets.out", BulletScripts}});
    host.state(); // the host and the game's nineteen components
    ObjectManager& objects = ObjectManager::getSingleton();
    GameObject* hero = objects.createObject();
    hero->setAttribute(AttrPosition, Ogre::Vector3(0, 0, 30), false);

    GameObject* zombie = objects.createObject();
    zombie->setAttribute(AttrPosition, Ogre::Vector3(0, 0, 0), false);
    zombie->setAttribute(AttrMeshName, Testing::boxMesh(Ogre::Vector3(0.5f, 1, 0.5f)), false);
    zombie->setAttribute(AttrScriptPrefix, std::string("Zombie"), false);
    zombie->setAttribute(AttrCollisionType, int(COLLISION_ENEMYHARD), false);
    zombie->setAttribute(AttrCollidesWith, int(COLLISION_PROJECTILE), false);
    objects.registerToComponents(zombie, {"SceneNode", "Mesh", "Physics", "Health", "Script"});

    GameObject* bullet = objects.createObject();
    bullet->setAttribute(AttrPosition, Ogre::Vector3(-5, 1, 0), false);
    bullet->setAttribute(AttrObjectType, int(OBJECT_PROJECTILE), false);
    bullet->setAttribute(AttrScriptPrefix, std::string("Bullet"), false);
    bullet->setAttribute(AttrBulletType, 1, false);
    bullet->setAttribute(AttrBulletDamageType, 1, false);
    objects.registerToComponents(bullet, {"SceneNode", "Physics", "Projectile", "Script"});
    const int bulletId = bullet->getID();
    // At x = -5 the bullet is well clear of the zombie's box, which is 0.5 wide on either side of
    // x = 0, so nothing is hit.
    frame();
    EXPECT_EQ(host.text("Hits"), "");
    // Moving from x = -5 to x = 5 between two frames takes the bullet across the zombie at x = 0.
    bullet->setAttribute(AttrPosition, Ogre::Vector3(5, 1, 0), false);
    frame();
    // IDs follow creation order: hero 0, zombie 1, bullet 2. The bullet's hook runs before the
    // zombie's.
    EXPECT_EQ(host.text("Hits"), "bullet hit 1;zombie hurt by 2;");
    // 60 is a single 40-point hit, so the zombie starts at 100 hit points.
    EXPECT_EQ(zombie->getAttribute<int>(AttrHitPoints), 60);
    EXPECT_EQ(objects.findObject(bulletId), nullptr);
    // A further frame adds nothing, because the bullet that hit is already gone.
    frame();
    EXPECT_EQ(host.text("Hits"), "bullet hit 1;zombie hurt by 2;");
}
