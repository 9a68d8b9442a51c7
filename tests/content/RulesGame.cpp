#include "tests/content/RulesGame.h"

#include "core/Attribute.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "scripting/ScriptManager.h"
#include "tests/support/LogCapture.h"
#include "world/Interaction.h"
#include "world/InteractionList.h"
#include "world/SpawnList.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <chrono>
#include <thread>

namespace Wyrmhollow::Testing {

namespace {

// The hero's side, as small as the rules need it.
const char* const StandIns = R"(
function Create_Hero()
  local hero = ObjectManager.instance:createObject()
  hero:setString(enum.AttrDisplayName, HeroName)
  hero:setString(enum.AttrScriptPrefix, "Hero")
  hero:setInt(enum.AttrObjectType, enum.OBJECT_HERO)
  hero:setString(enum.AttrMeshName, "hero.mesh")
  hero:setVector3(enum.AttrPosition, Vector3(0, 0, 0))
  hero:setInt(enum.AttrCollisionType, enum.COLLISION_HERO)
  hero:setInt(enum.AttrCollidesWith, enum.COLLISION_ENEMYSOFT + enum.COLLISION_STATIC)
  hero:setBool(enum.AttrIsInterestedOfNearestGameObjects, true)
  hero:setInt(enum.AttrMaxHitPoints, 1000000)
  hero:setInt(enum.AttrHitPoints, 1000000)
  local components = stringvector()
  for _, name in ipairs({"SceneNode", "Mesh", "Physics", "Script"}) do
    components:push_back(name)
  end
  ObjectManager.instance:registerToComponents(hero, components)
  return hero
end

function Hero_GetInteractionTargetList(hero)
  local actions = stringvector()
  actions:push_back("Attack")
  actions:push_back("ObjectEnteredQueryRadius")
  return actions
end

function Hero_Attack_Source(hero, target) end
function Hero_ObjectEnteredQueryRadius_Source(hero, observer) end
function Hero_ObjectEnteredQueryRadius_Target(source, hero) end

function Hero_Attack_Target(source, hero)
  hero:setInt(enum.AttrHitPoints, hero:getInt(enum.AttrHitPoints) - RollDamage(source))
end

function Gun_Attack_Source(gun, target) end

PackageContents = {}
function Items_SpawnPackageContents(position, wave)
  table.insert(PackageContents, {x = position:getX(), z = position:getZ(), wave = wave})
end
)";

// How long every frame lasts in the game.
constexpr std::chrono::milliseconds FrameLength(16);

} // namespace

RulesGame::RulesGame(const std::string& luaBeforeStart)
{
    // The lambda reads spawnClock_ through this, so spawn timers see only the test's clock, moving
    // 16 ms per frame by default rather than with wall time; the destructor therefore hands
    // SpawnList a null clock.
    SpawnList::setClock([this] { return spawnClock_; });
    // 16 ms becomes 0.016 seconds of game time per frame.
    game_.setFrameSeconds(std::chrono::duration<float>(FrameLength).count());
    game_.runLua(StandIns);
    if (!luaBeforeStart.empty())
        game_.runLua(luaBeforeStart);
    game_.playUntilRunning();
}

RulesGame::~RulesGame()
{
    SpawnList::setClock(nullptr);
}

double RulesGame::luaNumber(const std::string& expression)
{
    lua_State* state = ScriptManager::getSingleton()->getState();
    // The expression is assigned to a Lua global and read back from the stack; a result that is
    // not a number gives 0 through lua_tonumber, and the pop keeps the stack balanced.
    game_.runLua("RulesGameValue = " + expression);
    lua_getglobal(state, "RulesGameValue");
    const double value = lua_tonumber(state, -1);
    lua_pop(state, 1);
    return value;
}

void RulesGame::frame()
{
    // The clock moves before the frame runs, so the very first frame already sees one spawnStep_
    // elapsed.
    spawnClock_ += spawnStep_;
    // The sleep comes on top of the frame's own work, so a paced frame lasts at least FrameLength
    // on the wall clock.
    if (paced_)
        std::this_thread::sleep_for(FrameLength);
    game_.frame();
}

void RulesGame::frames(int count)
{
    for (int i = 0; i < count; ++i)
        frame();
}

GameObject* RulesGame::hero()
{
    // The hero is looked up as object id 0.
    return ObjectManager::getSingleton().findObject(0);
}

void RulesGame::moveHero(const Ogre::Vector3& position)
{
    hero()->setAttribute(AttrPosition, position, true);
}

int RulesGame::heroHitPoints()
{
    return hero()->getAttribute<int>(AttrHitPoints);
}

std::vector<GameObject*> RulesGame::enemies()
{
    std::vector<GameObject*> found;
    ObjectManager& objects = ObjectManager::getSingleton();
    for (int id : objects.getObjectIds()) {
        GameObject* object = objects.findObject(id);
        // Enemies are recognised only by the "Zombie" script prefix; objects without a prefix are
        // skipped.
        if (object->attributeExists(AttrScriptPrefix) &&
            object->getAttribute<std::string>(AttrScriptPrefix) == "Zombie")
            found.push_back(object);
    }
    return found;
}

std::vector<GameObject*> RulesGame::livingEnemies()
{
    std::vector<GameObject*> living;
    for (GameObject* enemy : enemies())
        if (enemy->getAttribute<int>(AttrHitPoints) > 0)
            living.push_back(enemy);
    return living;
}

GameObject* RulesGame::objectAt(int attribute, const std::string& value, float x, float z)
{
    ObjectManager& objects = ObjectManager::getSingleton();
    for (int id : objects.getObjectIds()) {
        GameObject* object = objects.findObject(id);
        const Attribute key = static_cast<Attribute>(attribute);
        // Only x and z are compared, within 0.01, so height is ignored; the first match in id
        // order wins, and nullptr comes back when nothing matches.
        if (!object->attributeExists(key) || object->getAttribute<std::string>(key) != value ||
            !object->attributeExists(AttrPosition))
            continue;
        const Ogre::Vector3 p = object->getAttribute<Ogre::Vector3>(AttrPosition);
        if (std::abs(p.x - x) < 0.01f && std::abs(p.z - z) < 0.01f)
            return object;
    }
    return nullptr;
}

void RulesGame::shoot(GameObject* target, int damage)
{
    ObjectManager& objects = ObjectManager::getSingleton();
    // The last existing Gun is reused, so repeated shots share one object, and a gun is created
    // only on first use.
    GameObject* gun = nullptr;
    for (int id : objects.getObjectIds()) {
        GameObject* object = objects.findObject(id);
        if (object->attributeExists(AttrScriptPrefix) &&
            object->getAttribute<std::string>(AttrScriptPrefix) == "Gun")
            gun = object;
    }
    if (!gun) {
        gun = objects.createObject();
        gun->setAttribute(AttrScriptPrefix, std::string("Gun"), false);
        gun->setAttribute(AttrDisplayName, std::string("Gun"), false);
    }
    // Equal minimum and maximum damage make the hit exact: shoot(zombie, 40) rolls 40.
    gun->setAttribute(AttrMinDamage, damage, false);
    gun->setAttribute(AttrMaxDamage, damage, false);
    target->getAttribute<InteractionList*>(AttrInteractionList)
        ->add(new Interaction(gun, target, "Attack"));
}

std::string RulesGame::errors()
{
    std::string found;
    // Matching lines are joined, each ending in a newline; with none the result is empty, which
    // the tests compare against "".
    for (const std::string& line : game_.gameLog().lines())
        if (line.find("ERROR") != std::string::npos || line.find("Error") != std::string::npos ||
            line.find("does not support action") != std::string::npos ||
            line.find("NOT FOUND") != std::string::npos)
            found += line + "\n";
    return found;
}

} // namespace Wyrmhollow::Testing
