// The shipped hero: what its creation sets up, how it takes damage and dies.
#include "animation/BlendManager.h"
#include "components/CameraComponent.h"
#include "components/KeyboardControlComponent.h"
#include "components/MouseControlComponent.h"
#include "core/Attribute.h"
#include "core/ComponentManager.h"
#include "core/GameComponent.h"
#include "core/GameObject.h"
#include "tests/content/PlayerGame.h"
#include "world/GameStates.h"
#include "world/Interaction.h"
#include "world/InteractionList.h"
#include "world/WeaponInventory.h"

#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreMesh.h>
#include <OgreRenderWindow.h>
#include <OgreSceneNode.h>
#include <OgreViewport.h>
#include <gtest/gtest.h>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::PlayerGame;

TEST(PlayerHero, IsBuiltPlayableWithItsCameraControlsAndAPistolInHand)
{
    PlayerGame play;
    GameObject* hero = play.hero();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->getAttribute<std::string>(AttrDisplayName), "Alice");
    ComponentManager& components = ComponentManager::getSingleton();
    for (const char* name : {"SceneNode", "Mesh", "Physics", "Movement", "Animation", "Camera",
                             "KeyboardControl", "MouseControl", "Health", "Inventory", "Audio",
                             "Script", "HighScore"})
        EXPECT_EQ(components.getComponent(name)->getRegisteredObjects().count(hero), 1u) << name;
    EXPECT_EQ(hero->getAttribute<Ogre::Entity*>(AttrEntity)->getMesh()->getName(), "hero.mesh");
    EXPECT_TRUE(hero->attributeExists(AttrPhysicsCharacterController));
    EXPECT_TRUE(hero->attributeExists(AttrNearestGameObjects));

    // The game shows the hero's camera, and both input devices drive the hero.
    Ogre::Camera* camera = hero->getAttribute<Ogre::Camera*>(AttrCamera);
    auto* cameras = static_cast<CameraComponent*>(components.getComponent("Camera"));
    EXPECT_EQ(cameras->getActiveCamera(), camera);
    EXPECT_EQ(play.game().ogre().window()->getViewport(0)->getCamera(), camera);
    EXPECT_EQ(static_cast<KeyboardControlComponent*>(components.getComponent("KeyboardControl"))
                  ->getControlledGameObject(), hero);
    EXPECT_EQ(static_cast<MouseControlComponent*>(components.getComponent("MouseControl"))
                  ->getControlledGameObject(), hero);

    // The start pistol is current, on the hero's arm, held out.
    GameObject* pistol = play.weapons().getCurrentWeapon();
    ASSERT_NE(pistol, nullptr);
    EXPECT_EQ(pistol->getAttribute<std::string>(AttrDisplayName), "Pistol 9mm");
    Ogre::Entity* body = hero->getAttribute<Ogre::Entity*>(AttrEntity);
    ASSERT_EQ(body->getAttachedObjects().size(), 1u);
    EXPECT_EQ(body->getAttachedObjects()[0], pistol->getAttribute<Ogre::Entity*>(AttrEntity));
    EXPECT_TRUE(pistol->getAttribute<bool>(AttrMeshVisible));
    BlendManager* blend = hero->getAttribute<BlendManager*>(AttrAnimationBlendManager);
    EXPECT_NE(blend->findActiveNode("AimOneHand"), nullptr);
    EXPECT_EQ(play.errors(), "");
}

TEST(PlayerHero, TheCameraFollowsBehindAndAboveTheHeroWhereverItGoesAndFaces)
{
    PlayerGame play;
    GameObject* hero = play.hero();
    Ogre::Camera* camera = hero->getAttribute<Ogre::Camera*>(AttrCamera);
    Ogre::SceneNode* turning = hero->getAttribute<Ogre::SceneNode*>(AttrEntitySceneNode);
    const struct
    {
        Ogre::Vector3 position;
        float yawDegrees;
    } cases[] = {{{0, 0, 0}, 0}, {{20, 0, -15}, 0}, {{-5, 0, 12}, 90}, {{3, 0, 3}, -135}};
    for (const auto& c : cases) {
        hero->setAttribute(AttrPosition, c.position, true);
        turning->setOrientation(Ogre::Quaternion(Ogre::Degree(c.yawDegrees), Ogre::Vector3::UNIT_Y));
        hero->setAttribute(AttrEntityOrientation, turning->getOrientation(), false);
        play.frames(3);
        // Where the window shows it from: drawing brings the camera's
        // nodes along below the hero's.
        play.game().ogre().renderFrame();
        const Ogre::Vector3 at = hero->getAttribute<Ogre::Vector3>(AttrPosition);
        const Ogre::Vector3 facing = turning->_getDerivedOrientation() * Ogre::Vector3::UNIT_Z;
        const Ogre::Vector3 eye = camera->getDerivedPosition();
        const Ogre::Vector3 flat(eye.x - at.x, 0, eye.z - at.z);
        EXPECT_GT(eye.y, at.y + 3) << c.yawDegrees;
        EXPECT_LT(flat.dotProduct(facing), -4) << c.yawDegrees;  // behind
        EXPECT_NEAR(flat.crossProduct(facing).length(), 0, 0.5) << c.yawDegrees;
        // It looks the way the hero faces, down onto it.
        const Ogre::Vector3 look = camera->getDerivedDirection();
        EXPECT_GT(look.dotProduct(facing), 0.5) << c.yawDegrees;
        EXPECT_LT(look.y, -0.2) << c.yawDegrees;
    }
    EXPECT_EQ(play.errors(), "");
}

TEST(PlayerHero, AnAttackTakesTheSourcesDamageAndTheLastOneEndsTheGame)
{
    PlayerGame play;
    GameObject* hero = play.hero();
    GameObject* enemy = play.standIn({0, 0, 20});
    const struct
    {
        int minDamage, maxDamage; // 0: the source carries none
        int low, high;
    } cases[] = {{0, 0, 10, 10}, {7, 7, 7, 7}, {3, 5, 3, 5}, {12, 30, 12, 30}};
    for (const auto& c : cases) {
        if (c.minDamage > 0) {
            enemy->setAttribute(AttrMinDamage, c.minDamage, false);
            enemy->setAttribute(AttrMaxDamage, c.maxDamage, false);
        }
        hero->setAttribute(AttrHitPoints, 100, false);
        enemy->getAttribute<InteractionList*>(AttrInteractionList)->add(new Interaction(enemy, hero, "Attack"));
        play.frames(1);
        const int taken = 100 - hero->getAttribute<int>(AttrHitPoints);
        EXPECT_GE(taken, c.low) << c.minDamage;
        EXPECT_LE(taken, c.high) << c.minDamage;
    }
    EXPECT_EQ(play.game().loop().getCurrentState(), GAMESTATE_RUNNING);

    // A blow harder than the hit points left: 0, never below; the hero dies.
    enemy->setAttribute(AttrMinDamage, 500, false);
    enemy->setAttribute(AttrMaxDamage, 500, false);
    enemy->getAttribute<InteractionList*>(AttrInteractionList)->add(new Interaction(enemy, hero, "Attack"));
    play.frames(2);
    EXPECT_EQ(hero->getAttribute<int>(AttrHitPoints), 0);
    EXPECT_EQ(play.game().loop().getCurrentState(), GAMESTATE_HERODEAD);
    BlendManager* blend = hero->getAttribute<BlendManager*>(AttrAnimationBlendManager);
    EXPECT_NE(blend->findActiveNode("Die"), nullptr);

    // The dead hero fires no more.
    const int clip = play.weapons().getCurrentWeapon()->getAttribute<int>(AttrWeaponClipAmmo);
    play.lua("Character_MousePressed(ObjectManager.instance:getObject(0), enum.MB_Left, 0, 0)");
    EXPECT_EQ(play.weapons().getCurrentWeapon()->getAttribute<int>(AttrWeaponClipAmmo), clip);
    EXPECT_EQ(play.errors(), "");
}

namespace {

// What ends a game, as the shipped rules see it happen.
enum class Ending
{
    HeroKilled,     // a zombie's blow harder than any hit points
    BeaconFelled,   // the beacon's last hit points
    AntidoteMissed, // the last wave's antidote lying far off with its time run out
    Completed,      // the antidote at the hero's feet
};

std::string luaFor(Ending ending)
{
    const std::string antidote = "Antidote = ObjectManager.instance:createObject()\n"
                                 "Antidote:setVector3(enum.AttrPosition, ";
    const std::string lastWave = ")\n"
                                 "Waves.state = 'collect'\n"
                                 "Waves.final = true\n"
                                 "Waves.package = Antidote:getID()\n"
                                 "Waves.antidoteLeft = 1\n"
                                 "Waves_Watch()";
    switch (ending) {
    case Ending::HeroKilled:
        return "Hero_Attack_Target(Blow, ObjectManager.instance:getObject(0))";
    case Ending::BeaconFelled:
        return "Beacon = ObjectManager.instance:createObject()\n"
               "Beacon:setInt(enum.AttrHitPoints, 1)\n"
               "Droppoint_Attack_Target(Blow, Beacon)";
    case Ending::AntidoteMissed:
        return antidote + "Vector3(40, 0, 40)" + lastWave;
    case Ending::Completed:
        return antidote + "ObjectManager.instance:getObject(0):getVector3(enum.AttrPosition)" + lastWave;
    }
    return "";
}

struct EndCase
{
    const char* name;
    Ending first, then;
    int end;
    const char* title;
};

std::ostream& operator<<(std::ostream& out, const EndCase& c)
{
    return out << c.name;
}

class PlayerHeroEnd : public testing::TestWithParam<EndCase>
{
};

} // namespace

// The first end of a game stands: whatever ends it next (the hero killed
// after the beacon fell, the beacon felled after the hero died, a zombie's
// blow after the antidote) asks for no other end screen and no second
// submission of the points.
TEST_P(PlayerHeroEnd, TheFirstEndOfAGameStandsWhateverHappensAfterIt)
{
    const EndCase& c = GetParam();
    PlayerGame play;
    GameObject* blow = play.standIn({0, 0, 30});
    blow->setAttribute(AttrMinDamage, 100000, false);
    blow->setAttribute(AttrMaxDamage, 100000, false);
    play.lua("Blow = ObjectManager.instance:getObject(" + std::to_string(blow->getID()) + ")");
    // The rules have had their first look round: drop points are offered.
    for (int frame = 0; frame < 100 && play.number("Waves.state == 'find' and 1 or 0") == 0; ++frame)
        play.frames(1);
    ASSERT_EQ(play.number("Waves.state == 'find' and 1 or 0"), 1);

    play.lua(luaFor(c.first));
    play.frames(3);
    ASSERT_EQ(play.game().loop().getCurrentState(), c.end);
    ASSERT_EQ(play.game().text("herodead1"), c.title);

    play.lua(luaFor(c.then));
    play.frames(150);
    EXPECT_EQ(play.game().loop().getRequestedState(), c.end);
    EXPECT_EQ(play.game().loop().getCurrentState(), c.end);
    EXPECT_EQ(play.game().text("herodead1"), c.title);
    EXPECT_EQ(play.errors(), "");
}

INSTANTIATE_TEST_SUITE_P(
    EveryEnd, PlayerHeroEnd,
    testing::Values(
        EndCase{"BeaconThenHero", Ending::BeaconFelled, Ending::HeroKilled, GAMESTATE_BEACONDESTROYED,
                "Beacon was destroyed!"},
        EndCase{"HeroThenBeacon", Ending::HeroKilled, Ending::BeaconFelled, GAMESTATE_HERODEAD, "You died!"},
        EndCase{"AntidoteMissedThenHero", Ending::AntidoteMissed, Ending::HeroKilled, GAMESTATE_PACKAGEMISSED,
                "Failed to get the antidote on time!"},
        EndCase{"CompletedThenHero", Ending::Completed, Ending::HeroKilled, GAMESTATE_GAMECOMPLETED,
                "Game completed!"}),
    [](const testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });
