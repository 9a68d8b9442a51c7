// The shipped weapons: every class hits an enemy in front of the hero with
// its damage; clips, reloads and ammunition; the blasts of grenades and mines.
#include "core/Attribute.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "gui/Atlas.h"
#include "gui/AtlasImageEntry.h"
#include "gui/GUIManager.h"
#include "gui/ImageCanvas.h"
#include "gui/ImageElement.h"
#include "tests/content/PlayerGame.h"
#include "world/WeaponInventory.h"

#include <OgreQuaternion.h>
#include <OgreSceneNode.h>

#include <gtest/gtest.h>

#include <string>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::PlayerGame;

namespace {

const char* const PressLeft =
    "Character_MousePressed(ObjectManager.instance:getObject(0), enum.MB_Left, 0, 0)";
const char* const HoldLeft =
    "Character_MouseButtonDown(ObjectManager.instance:getObject(0), 1, 0, 0)";

struct WeaponCase
{
    const char* type;
    bool automatic;
    float distance; // of the enemy straight ahead of the hero
};

std::ostream& operator<<(std::ostream& out, const WeaponCase& c)
{
    return out << c.type;
}

class PlayerWeaponClass : public testing::TestWithParam<WeaponCase>
{
};

} // namespace

TEST_P(PlayerWeaponClass, FiringHitsTheEnemyAheadWithTheWeaponsDamage)
{
    const WeaponCase& c = GetParam();
    PlayerGame play;
    play.setWeaponClock(0);
    play.arm(c.type);
    const Ogre::Vector3 at = play.hero()->getAttribute<Ogre::Vector3>(AttrPosition);
    GameObject* enemy = play.standIn(at + Ogre::Vector3(0, 0, c.distance));
    // Aside, out of every reach: never hit.
    GameObject* aside = play.standIn(at + Ogre::Vector3(-15, 0, c.distance));
    play.frames(3);

    play.lua(c.automatic ? HoldLeft : PressLeft);
    play.frames(120);

    EXPECT_GE(play.hitsOn(enemy), 1);
    EXPECT_EQ(play.hitsOn(aside), 0);
    EXPECT_EQ(1000 - enemy->getAttribute<int>(AttrHitPoints), play.damageOn(enemy));
    EXPECT_TRUE(play.damagesWithinTheirRange());
    EXPECT_EQ(play.errors(), "");
}

INSTANTIATE_TEST_SUITE_P(
    EveryClass, PlayerWeaponClass,
    testing::Values(WeaponCase{"Pistol", false, 3}, WeaponCase{"Shotgun", false, 3},
                    WeaponCase{"AutoShotgun", true, 3}, WeaponCase{"AK47", true, 5},
                    WeaponCase{"Flamethrower", true, 3}, WeaponCase{"RocketLauncher", false, 6},
                    WeaponCase{"Chainsaw", true, 1.6f}, WeaponCase{"Lawnmower", true, 1.4f},
                    WeaponCase{"Grenade", false, 4}),
    [](const testing::TestParamInfo<WeaponCase>& info) { return std::string(info.param.type); });

namespace {

struct PressedCase
{
    const char* name;
    const char* weapon;
    float yawDegrees; // of the hero; 0 faces +Z
    float distance;   // of the zombie along the facing, between the axes
};

std::ostream& operator<<(std::ostream& out, const PressedCase& c)
{
    return out << c.name;
}

class PlayerWeaponPressed : public testing::TestWithParam<PressedCase>
{
};

} // namespace

// A zombie of the shipped kind pressed against the hero takes the shot:
// straight ahead, at the hero's side with the hero turned to it, and pushed
// half into the hero. The shot stops in it: a stand-in on the same line
// behind it is never hit.
TEST_P(PlayerWeaponPressed, AShotHitsTheZombiePressedAgainstTheHeroFirst)
{
    const PressedCase& c = GetParam();
    PlayerGame play;
    play.setWeaponClock(0);
    play.arm(c.weapon);
    GameObject* hero = play.hero();
    Ogre::SceneNode* turning = hero->getAttribute<Ogre::SceneNode*>(AttrEntitySceneNode);
    turning->setOrientation(Ogre::Quaternion(Ogre::Degree(c.yawDegrees), Ogre::Vector3::UNIT_Y));
    hero->setAttribute(AttrEntityOrientation, turning->getOrientation(), false);
    const Ogre::Vector3 at = hero->getAttribute<Ogre::Vector3>(AttrPosition);
    const Ogre::Vector3 facing = turning->getOrientation() * Ogre::Vector3::UNIT_Z;
    GameObject* zombie = ObjectManager::getSingleton().createObject("Zombie");
    ASSERT_NE(zombie, nullptr);
    zombie->setAttribute(AttrPosition, at + facing * c.distance, true);
    GameObject* behind = play.standIn(at + facing * 3.0f);
    play.frames(2);
    const int hitPoints = zombie->getAttribute<int>(AttrHitPoints);

    play.lua(PressLeft);
    play.frames(30);

    EXPECT_GE(play.hitsOn(zombie), 1);
    EXPECT_LT(zombie->getAttribute<int>(AttrHitPoints), hitPoints);
    EXPECT_EQ(play.hitsOn(behind), 0);
    EXPECT_EQ(play.errors(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Touching, PlayerWeaponPressed,
    testing::Values(PressedCase{"PistolAhead", "Pistol", 0, 0.7f}, PressedCase{"ShotgunAhead", "Shotgun", 0, 0.7f},
                    PressedCase{"PistolAtTheSide", "Pistol", 90, 0.7f},
                    PressedCase{"ShotgunAtTheOtherSide", "Shotgun", -90, 0.7f},
                    PressedCase{"PistolPushedIn", "Pistol", 45, 0.45f},
                    PressedCase{"ShotgunPushedInBehind", "Shotgun", 180, 0.45f}),
    [](const testing::TestParamInfo<PressedCase>& info) { return std::string(info.param.name); });

TEST(PlayerWeapons, ShotsEmptyTheClipAtTheRateOfFireAndAReloadRefillsItFromTheAmmunition)
{
    PlayerGame play;
    GameObject* pistol = play.weapons().getCurrentWeapon();
    ASSERT_NE(pistol, nullptr);
    ASSERT_EQ(pistol->getAttribute<int>(AttrWeaponClipAmmo), 12);
    ASSERT_EQ(play.weapons().getAmmoCount(1), 20);

    // Two presses at one moment: the rate of fire lets one shot go.
    play.setWeaponClock(1000);
    play.lua(PressLeft);
    play.lua(PressLeft);
    EXPECT_EQ(pistol->getAttribute<int>(AttrWeaponClipAmmo), 11);
    for (int shot = 1; shot <= 11; ++shot) {
        play.setWeaponClock(1000 + 300 * shot);
        play.lua(PressLeft);
    }
    EXPECT_EQ(pistol->getAttribute<int>(AttrWeaponClipAmmo), 0);

    // The last shot asked for a reload; it takes its time, then fills the clip.
    play.frames(2);
    EXPECT_TRUE(pistol->getAttribute<bool>(AttrWeaponIsReloading));
    play.setWeaponClock(10000);
    play.lua(PressLeft);
    EXPECT_EQ(pistol->getAttribute<int>(AttrWeaponClipAmmo), 0);
    play.frames(100);
    EXPECT_FALSE(pistol->getAttribute<bool>(AttrWeaponIsReloading));
    EXPECT_EQ(pistol->getAttribute<int>(AttrWeaponClipAmmo), 12);
    EXPECT_EQ(play.weapons().getAmmoCount(1), 8);

    // Without ammunition an empty clip stays empty and nothing flies.
    for (int shot = 1; shot <= 12; ++shot) {
        play.setWeaponClock(20000 + 300 * shot);
        play.lua(PressLeft);
    }
    play.frames(100);
    EXPECT_EQ(pistol->getAttribute<int>(AttrWeaponClipAmmo), 8);
    for (int shot = 1; shot <= 9; ++shot) {
        play.setWeaponClock(40000 + 300 * shot);
        play.lua(PressLeft);
        play.frames(100);
    }
    EXPECT_EQ(pistol->getAttribute<int>(AttrWeaponClipAmmo), 0);
    EXPECT_EQ(play.weapons().getAmmoCount(1), 0);
    const size_t objects = ObjectManager::getSingleton().getObjectIds().size();
    play.setWeaponClock(60000);
    play.lua(PressLeft);
    EXPECT_EQ(ObjectManager::getSingleton().getObjectIds().size(), objects);
    EXPECT_EQ(play.errors(), "");
}

TEST(PlayerWeapons, AShotgunLoadsShellByShellAndAShotBreaksTheLoadingOff)
{
    PlayerGame play;
    GameObject* shotgun = play.arm("Shotgun");
    shotgun->setAttribute(AttrWeaponClipAmmo, 1, false);
    play.weapons().addAmmo(4, 3);
    play.weapons().requestReload();
    play.frames(45); // a little over one shell
    EXPECT_EQ(shotgun->getAttribute<int>(AttrWeaponClipAmmo), 2);
    EXPECT_TRUE(shotgun->getAttribute<bool>(AttrWeaponIsReloading));

    play.setWeaponClock(5000);
    play.lua(PressLeft);
    EXPECT_EQ(shotgun->getAttribute<int>(AttrWeaponClipAmmo), 1);
    EXPECT_FALSE(shotgun->getAttribute<bool>(AttrWeaponIsReloading));
    play.frames(60);
    EXPECT_EQ(shotgun->getAttribute<int>(AttrWeaponClipAmmo), 1);
    EXPECT_EQ(play.weapons().getAmmoCount(4), 2);

    // Loaded to the last shell carried.
    play.weapons().requestReload();
    play.frames(150);
    EXPECT_EQ(shotgun->getAttribute<int>(AttrWeaponClipAmmo), 3);
    EXPECT_EQ(play.weapons().getAmmoCount(4), 0);
    EXPECT_FALSE(shotgun->getAttribute<bool>(AttrWeaponIsReloading));
    EXPECT_EQ(play.errors(), "");
}

TEST(PlayerWeapons, AGrenadesBlastHitsTheEnemiesWithinItsRadiusOnly)
{
    PlayerGame play;
    play.setWeaponClock(0);
    play.arm("Grenade");
    play.arm("Grenade");
    ASSERT_EQ(play.weapons().getAmmoCount(16), 2);
    const Ogre::Vector3 at = play.hero()->getAttribute<Ogre::Vector3>(AttrPosition);
    GameObject* struck = play.standIn(at + Ogre::Vector3(0, 0, 5));
    GameObject* near = play.standIn(at + Ogre::Vector3(3, 0, 6));
    GameObject* far = play.standIn(at + Ogre::Vector3(9, 0, 5));
    play.frames(3);

    play.lua(PressLeft);
    EXPECT_EQ(play.weapons().getAmmoCount(16), 1);
    play.frames(150);
    EXPECT_EQ(play.hitsOn(struck), 1);
    EXPECT_EQ(play.hitsOn(near), 1);
    EXPECT_EQ(play.hitsOn(far), 0);
    EXPECT_TRUE(play.damagesWithinTheirRange());
    EXPECT_EQ(play.errors(), "");
}

TEST(PlayerWeapons, AGrenadeThatHitsNothingGoesOffWhenItsFuseEnds)
{
    PlayerGame play;
    play.setWeaponClock(0);
    play.arm("Grenade");
    const Ogre::Vector3 at = play.hero()->getAttribute<Ogre::Vector3>(AttrPosition);
    // Where it rolls to a stop, to one side of its path.
    GameObject* beside = play.standIn(at + Ogre::Vector3(2.5f, 0, 8));
    play.frames(3);
    play.lua(PressLeft);
    play.frames(60);
    EXPECT_EQ(play.hitsOn(beside), 0);
    play.frames(150);
    EXPECT_EQ(play.hitsOn(beside), 1);
    EXPECT_EQ(play.weapons().getCurrentWeapon(), nullptr);
    EXPECT_EQ(play.errors(), "");
}

TEST(PlayerWeapons, AMineArmsAfterAWhileAndGoesOffUnderTheFirstEnemyThatComesNear)
{
    PlayerGame play;
    play.setWeaponClock(0);
    play.arm("Mine");
    const Ogre::Vector3 at = play.hero()->getAttribute<Ogre::Vector3>(AttrPosition);
    play.lua(PressLeft);
    EXPECT_EQ(play.weapons().getAmmoCount(128), 0);
    // Not armed yet: an enemy walks over it unharmed.
    GameObject* early = play.standIn(at + Ogre::Vector3(1, 0, 0));
    play.frames(30);
    EXPECT_EQ(play.hitsOn(early), 0);
    early->setAttribute(AttrPosition, at + Ogre::Vector3(20, 0, 0), true);
    play.frames(120);

    GameObject* far = play.standIn(at + Ogre::Vector3(-8, 0, 0));
    play.frames(5);
    EXPECT_EQ(play.hitsOn(far), 0);
    GameObject* victim = play.standIn(at + Ogre::Vector3(0, 0, 1.5f));
    play.frames(40);
    EXPECT_EQ(play.hitsOn(victim), 1);
    EXPECT_EQ(play.hitsOn(far), 0);
    EXPECT_EQ(play.hitsOn(early), 0);
    EXPECT_TRUE(play.damagesWithinTheirRange());
    EXPECT_EQ(play.errors(), "");
}

// The weapon bar: every weapon the hero holds shows its icon (the grenades'
// too, from the image atlas at the icon's width), and the selection marker
// stands only under a weapon that is held, also once the last throwable in
// hand is used up.
namespace {

class PlayerWeaponBar : public testing::TestWithParam<const char*>
{
};

} // namespace

TEST_P(PlayerWeaponBar, ShowsEveryHeldWeaponAndMarksOnlyAHeldOne)
{
    const std::string lastUsed = GetParam();
    PlayerGame play;
    play.setWeaponClock(0);
    play.arm("Shotgun");
    play.arm(lastUsed == "Mine" ? "Grenade" : "Mine");
    play.arm(lastUsed);
    play.frames(2);
    GUIManager& gui = GUIManager::getSingleton();
    const Atlas& pictures = *gui.getImageCanvas()->getAtlas();
    WeaponInventory& weapons = play.weapons();
    auto checkBar = [&](const char* when) {
        int marked = 0;
        for (unsigned i = 0; i < weapons.getSlotCount(); ++i) {
            const WeaponInventory::WeaponSlot& slot = *weapons.getSlot(i);
            const bool held = slot.back() != nullptr;
            ImageElement* icon = gui.getImageElement(slot.getIconElementName());
            EXPECT_EQ(icon->visible_, held) << when << ": " << slot.getName();
            const AtlasImageEntry& picture = pictures.getImage(icon->pictureName_);
            EXPECT_FALSE(picture.missing_) << slot.getName();
            EXPECT_EQ(picture.width_, slot.getIconWidth()) << slot.getName();
            if (gui.getImageElement(slot.getMarkerElementName())->visible_) {
                ++marked;
                EXPECT_TRUE(held) << when << ": marker under the empty " << slot.getName();
                EXPECT_TRUE(weapons.isCurrent(int(i))) << when << ": " << slot.getName();
            }
        }
        return marked;
    };
    EXPECT_EQ(checkBar("armed"), 1);
    EXPECT_TRUE(gui.getImageElement("WeapInvSelMark_" + lastUsed)->visible_);

    // The last one in hand is thrown or laid.
    play.lua(PressLeft);
    play.frames(2);
    ASSERT_EQ(weapons.getCurrentWeapon(), nullptr);
    EXPECT_EQ(checkBar("used up"), 0);
    EXPECT_EQ(play.errors(), "");
}

INSTANTIATE_TEST_SUITE_P(LastThrowableUsedUp, PlayerWeaponBar, testing::Values("Mine", "Grenade"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
