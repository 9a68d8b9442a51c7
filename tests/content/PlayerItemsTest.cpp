// The shipped items: picking up every kind, the medkit, a drop package's
// loot, and that the level and the weapon slots name what the scripts make.
#include "PlatformConfig.h"
#include "core/Attribute.h"
#include "core/ComponentManager.h"
#include "core/GameComponent.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "gui/LogDisplayManager.h"
#include "tests/content/PlayerGame.h"
#include "tests/support/LogCapture.h"
#include "world/Inventory.h"
#include "world/ItemTypes.h"
#include "world/WeaponInventory.h"

#include <OgreEntity.h>
#include <OgreSkeletonInstance.h>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <set>
#include <string>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::PlayerGame;

namespace {

bool inPhysics(GameObject* object)
{
    // Being registered with the Physics component is the tests' sign that an item lies on the
    // ground; items carried or worn are expected to have left it.
    return ComponentManager::getSingleton().getComponent("Physics")->getRegisteredObjects().count(object) > 0;
}

struct ItemCase
{
    const char* type;
    // A display name for findSlotByName, which can differ from the type, as with "AK47" and
    // "AK-47".
    const char* slot;   // weapon slot it lands in, or nullptr
    // The key passed to getAmmoCount; 0 means the count is not checked.
    int bulletType;     // ammunition counted up, or 0
    // The expected rise in that count after pick-up, e.g. 36 for "Ammo9mm".
    int more;           // by this much
};

std::ostream& operator<<(std::ostream& out, const ItemCase& c)
{
    // Gives gtest the type as the readable name of a case in failure output.
    return out << c.type;
}

class PlayerPickup : public testing::TestWithParam<ItemCase>
{
};

} // namespace

TEST_P(PlayerPickup, WalkingNearAnItemPutsItWhereItBelongs)
{
    const ItemCase& c = GetParam();
    PlayerGame play;
    const Ogre::Vector3 at = play.hero()->getAttribute<Ogre::Vector3>(AttrPosition);
    // Far off it lies on the ground, visible, untouched.
    GameObject* item = play.place(c.type, at + Ogre::Vector3(0, 0.3f, 12));
    const int id = item->getID();
    // Read before any frame runs, so the comparison at the end sees only what the pick-up added.
    const int before = c.bulletType ? play.weapons().getAmmoCount(c.bulletType) : 0;
    play.frames(5);
    EXPECT_TRUE(inPhysics(item));
    EXPECT_TRUE(item->getAttribute<bool>(AttrMeshVisible));

    // The hero is put one unit short of the item, at z 11 against its 12.
    play.hero()->setAttribute(AttrPosition, at + Ogre::Vector3(0, 0, 11), true);
    play.frames(5);
    if (c.bulletType)
        EXPECT_EQ(play.weapons().getAmmoCount(c.bulletType), before + c.more);
    if (c.slot) {
        WeaponInventory::WeaponSlot* slot = play.weapons().findSlotByName(c.slot);
        ASSERT_NE(slot, nullptr);
        // back() is expected to hold the item just taken, the latest in that slot.
        EXPECT_EQ(slot->back(), item);
        EXPECT_FALSE(inPhysics(item));
        EXPECT_FALSE(item->getAttribute<bool>(AttrMeshVisible));
    } else {
        // Ammunition goes into the count; the box is gone.
        EXPECT_EQ(play.object(id), nullptr);
    }
    // The on-screen message log tells of it.
    bool told = false;
    // find(...) == 0 means the line starts with "Picked up"; every line of the on-screen log is
    // searched because the message may not be the latest.
    for (unsigned line = 0; line < LogDisplayManager::MaxLines; ++line)
        told = told || play.game().text("LogDisplayManager_" + std::to_string(line)).find("Picked up") == 0;
    EXPECT_TRUE(told);
    EXPECT_EQ(play.errors(), "");
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, PlayerPickup,
    testing::Values(ItemCase{"Chainsaw", "Chainsaw", 0, 0}, ItemCase{"Lawnmower", "Lawnmower", 0, 0},
                    ItemCase{"Shotgun", "Shotgun", 0, 0},
                    ItemCase{"AutoShotgun", "Auto Assault-12 Shotgun", 0, 0},
                    ItemCase{"Flamethrower", "Flamethrower", 0, 0},
                    ItemCase{"RocketLauncher", "Rocket Laucher", 0, 0}, ItemCase{"AK47", "AK-47", 0, 0},
                    ItemCase{"Grenade", "Grenade", 16, 1}, ItemCase{"Mine", "Mine", 128, 1},
                    ItemCase{"Ammo9mm", nullptr, 1, 36}, ItemCase{"AmmoShells", nullptr, 4, 16},
                    ItemCase{"Ammo762", nullptr, 2, 60}, ItemCase{"AmmoGasoline", nullptr, 8, 100},
                    ItemCase{"AmmoRockets", nullptr, 32, 3}),
    [](const testing::TestParamInfo<ItemCase>& info) { return std::string(info.param.type); });

TEST(PlayerItems, ASecondWeaponOfAKindCarriedGivesItsClipAndIsSpent)
{
    PlayerGame play;
    const Ogre::Vector3 at = play.hero()->getAttribute<Ogre::Vector3>(AttrPosition);
    GameObject* pistol = play.weapons().getCurrentWeapon();
    // One unit beside the hero, so it is reached within the five frames without moving the hero.
    GameObject* second = play.place("Pistol", at + Ogre::Vector3(1, 0.3f, 0));
    const int id = second->getID();
    play.frames(5);
    EXPECT_EQ(play.weapons().getCurrentWeapon(), pistol);
    // The count of bullet type 1 rises by 12 above 20 while the current weapon stays the first
    // pistol.
    EXPECT_EQ(play.weapons().getAmmoCount(1), 20 + 12);
    EXPECT_EQ(play.object(id), nullptr);
    // Refused by the weapon slots, it is still told of as a pick-up.
    bool told = false;
    for (unsigned line = 0; line < LogDisplayManager::MaxLines; ++line)
        told = told || play.game().text("LogDisplayManager_" + std::to_string(line)) == "Picked up Pistol 9mm.";
    EXPECT_TRUE(told);
    EXPECT_EQ(play.errors(), "");
}

TEST(PlayerItems, ClothesArePutOnOverTheHerosBodyOneOfEachKind)
{
    PlayerGame play;
    GameObject* hero = play.hero();
    Inventory* inventory = hero->getAttribute<Inventory*>(AttrInventory);
    Ogre::Entity* body = hero->getAttribute<Ogre::Entity*>(AttrEntity);
    const struct
    {
        const char* type;
        int itemType;
    } clothes[] = {{"Cap", Item_Hat}, {"Jacket", Item_Shirt}};
    // "at" is re-read from the hero each round, so placements follow the moved hero: the cap lies
    // 6 ahead of the start and the hero stops at 5, then the jacket lies 12 further, at 17, and
    // the hero stops at 16.
    float z = 6;
    for (const auto& c : clothes) {
        const Ogre::Vector3 at = hero->getAttribute<Ogre::Vector3>(AttrPosition);
        GameObject* worn = play.place(c.type, at + Ogre::Vector3(0, 0.3f, z));
        play.frames(3);
        hero->setAttribute(AttrPosition, at + Ogre::Vector3(0, 0, z - 1), true);
        play.frames(5);
        // A second one of the kind comes near the hero wearing one.
        GameObject* spare = play.place(c.type, at + Ogre::Vector3(1, 0.3f, z));
        play.frames(5);

        EXPECT_EQ(inventory->getEquipped(c.itemType), worn) << c.type;
        Ogre::Entity* clothing = worn->getAttribute<Ogre::Entity*>(AttrEntity);
        // On the hero's body, moved by the hero's own skeleton.
        EXPECT_EQ(clothing->getParentSceneNode(), body->getParentSceneNode()) << c.type;
        EXPECT_TRUE(clothing->sharesSkeletonInstance()) << c.type;
        EXPECT_EQ(clothing->getSkeleton(), body->getSkeleton()) << c.type;
        EXPECT_TRUE(worn->getAttribute<bool>(AttrMeshVisible)) << c.type;
        EXPECT_FALSE(inPhysics(worn)) << c.type;
        // The spare stays where it lies.
        EXPECT_TRUE(inPhysics(spare)) << c.type;
        EXPECT_TRUE(spare->getAttribute<bool>(AttrMeshVisible)) << c.type;
        z += 6;
    }
    // Both are worn at once.
    EXPECT_NE(inventory->getEquipped(Item_Hat), nullptr);
    EXPECT_NE(inventory->getEquipped(Item_Shirt), nullptr);
    EXPECT_EQ(play.errors(), "");
}

TEST(PlayerItems, AMedkitHealsUpToTheMaximumAndStaysWhileTheHeroIsWhole)
{
    const struct
    {
        int hitPoints, after;
        bool taken;
    } cases[] = {{30, 80, true}, {80, 100, true}, {100, 100, false}};
    PlayerGame play;
    GameObject* hero = play.hero();
    // Starts at 5 and grows by 5, measured from wherever the hero stopped in the last round.
    float z = 5;
    for (const auto& c : cases) {
        const Ogre::Vector3 at = hero->getAttribute<Ogre::Vector3>(AttrPosition);
        hero->setAttribute(AttrHitPoints, c.hitPoints, false);
        GameObject* medkit = play.place("Medkit", at + Ogre::Vector3(0, 0.3f, z));
        const int id = medkit->getID();
        play.frames(3);
        hero->setAttribute(AttrPosition, at + Ogre::Vector3(0, 0, z - 1), true);
        play.frames(5);
        EXPECT_EQ(hero->getAttribute<int>(AttrHitPoints), c.after) << c.hitPoints;
        EXPECT_EQ(play.object(id) == nullptr, c.taken) << c.hitPoints;
        z += 5;
    }
    EXPECT_EQ(play.errors(), "");
}

TEST(PlayerItems, APackageHoldsMoreAndBetterLootInLaterWaves)
{
    PlayerGame play;
    const struct
    {
        int wave;
        Ogre::Vector3 at;
    } waves[] = {{1, {40, 0, 40}}, {5, {-40, 0, -40}}};
    std::set<std::string> names[2];
    size_t counts[2];
    for (int w = 0; w < 2; ++w) {
        // The number of objects that appear over the next two frames is taken as the number the
        // package spawned.
        const size_t before = ObjectManager::getSingleton().getObjectIds().size();
        const Ogre::Vector3 at = waves[w].at;
        play.lua("PackageItems = Items_SpawnPackageContents(Vector3(" + std::to_string(at.x) + ", 0, " +
                 std::to_string(at.z) + "), " + std::to_string(waves[w].wave) + ")");
        play.frames(2);
        counts[w] = ObjectManager::getSingleton().getObjectIds().size() - before;
        // Every object that appeared must be in the returned Lua list, and nothing else.
        ASSERT_EQ(size_t(play.number("#PackageItems")), counts[w]);
        for (size_t i = 1; i <= counts[w]; ++i) {
            GameObject* item = play.object(int(play.number("PackageItems[" + std::to_string(i) + "]:getID()")));
            ASSERT_NE(item, nullptr);
            const Ogre::Vector3 p = item->getAttribute<Ogre::Vector3>(AttrPosition);
            // Distance is measured on the ground plane only; every item must lie within 4 units of
            // the drop point.
            EXPECT_LT(Ogre::Vector3(p.x - at.x, 0, p.z - at.z).length(), 4.0f);
            EXPECT_TRUE(inPhysics(item));
            EXPECT_EQ(item->getAttribute<int>(AttrObjectType), 64);
            names[w].insert(item->getAttribute<std::string>(AttrDisplayName));
        }
    }
    EXPECT_TRUE(names[0].count("Medkit"));
    // Wave 5 must spawn more items than wave 1, and only wave 5 a "Rocket Laucher".
    EXPECT_GT(counts[1], counts[0]);
    EXPECT_TRUE(names[1].count("Rocket Laucher"));
    EXPECT_FALSE(names[0].count("Rocket Laucher"));
    EXPECT_EQ(play.errors(), "");
}

TEST(PlayerItems, EveryItemOfTheLevelAndEveryWeaponSlotIsMadeByTheScripts)
{
    PlayerGame play;
    TiXmlDocument level;
    // Reads the level file from the source tree, not from the running game.
    ASSERT_TRUE(level.LoadFile(std::string(WH_SOURCE_DIR) + "/media/core/suburb.xml"));
    int items = 0;
    for (TiXmlElement* node = level.RootElement()->FirstChildElement("nodes")->FirstChildElement("node"); node;
         node = node->NextSiblingElement("node")) {
        TiXmlElement* userData = node->FirstChildElement("userData");
        for (TiXmlElement* p = userData ? userData->FirstChildElement("property") : nullptr; p;
             p = p->NextSiblingElement("property")) {
            // Only properties named "item" count; their "data" is the type whose Create_ function
            // must exist in Lua.
            if (std::string(p->Attribute("name")) != "item")
                continue;
            ++items;
            EXPECT_EQ(play.number("type(Create_" + std::string(p->Attribute("data")) + ") == 'function' and 1 or 0"), 1)
                << p->Attribute("data");
        }
    }
    // More than three such items, so an empty or unreadable level does not pass.
    EXPECT_GT(items, 3);

    // Each slot of the weapon inventory is filled by a weapon the scripts make.
    for (unsigned slot = 0; slot < play.weapons().getSlotCount(); ++slot) {
        const std::string name = play.weapons().getSlot(slot)->getName();
        // Each slot name must be a key of WeaponKindBySlot.
        EXPECT_EQ(play.number("WeaponKindBySlot['" + name + "'] and 1 or 0"), 1) << name;
    }
    EXPECT_EQ(play.errors(), "");
}

TEST(PlayerItems, TheLevelsItemsLieVisibleAboutTheStartUntilTheHeroWalksToThem)
{
    Testing::GameLoopFixture game;
    game.playUntilRunning();
    game.frame();
    ObjectManager& objects = ObjectManager::getSingleton();
    GameObject* hero = objects.findObject(0);
    auto* weapons = hero->getAttribute<WeaponInventory*>(AttrWeaponInventory);
    GameObject* shotgun = nullptr;
    int lying = 0;
    for (int id : objects.getObjectIds()) {
        GameObject* object = objects.findObject(id);
        // Only item objects are checked, minus the pistol already in hand.
        if (!object->attributeExists(AttrItemType) || object == weapons->getCurrentWeapon())
            continue;
        EXPECT_TRUE(object->getAttribute<bool>(AttrMeshVisible)) << id;
        EXPECT_TRUE(inPhysics(object)) << id;
        ++lying;
        if (object->getAttribute<std::string>(AttrDisplayName) == "Shotgun")
            shotgun = object;
    }
    EXPECT_GT(lying, 3);
    ASSERT_NE(shotgun, nullptr);

    // The shotgun slot is empty before the walk, so a filled slot afterwards is this pick-up.
    EXPECT_EQ(weapons->findSlotByName("Shotgun")->back(), nullptr);
    // One unit short of the shotgun along z.
    hero->setAttribute(AttrPosition, shotgun->getAttribute<Ogre::Vector3>(AttrPosition) + Ogre::Vector3(0, 0, -1), true);
    for (int i = 0; i < 5; ++i)
        game.frame();
    EXPECT_EQ(weapons->findSlotByName("Shotgun")->back(), shotgun);
    EXPECT_FALSE(shotgun->getAttribute<bool>(AttrMeshVisible));
    // The same "ERROR" scan as PlayerGame::errors, done by hand for the bare fixture.
    std::string errors;
    for (const std::string& line : game.gameLog().lines())
        if (line.find("ERROR") != std::string::npos)
            errors += line + "\n";
    EXPECT_EQ(errors, "");
}
