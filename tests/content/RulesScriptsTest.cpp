// Every name the engine and the shipped data will call on the enemies' and
// rules' side is defined by the shipped scripts: the behaviours the trees
// name, the spawn lists, object types and items the level names, the enemy
// types of the spawn lists, the interaction handlers of the prefixes in play
// and the functions the scripts schedule as world events.
#include "core/Attribute.h"
#include "core/ComponentManager.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "scripting/ScriptManager.h"
#include "tests/support/HeadlessOgre.h"
#include "tests/support/LogCapture.h"
#include "world/SpawnList.h"

#include "PlatformConfig.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace Wyrmhollow;

namespace {

const std::string MediaFolder = std::string(WH_SOURCE_DIR) + "/media/core/";

std::string shipped(const std::string& path)
{
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> shippedFiles(const std::string& ending)
{
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(MediaFolder)) {
        const std::string name = entry.path().filename().string();
        if (name.size() >= ending.size() &&
            name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
            files.push_back(entry.path().string());
    }
    return files;
}

// The first capture of every match of the pattern in the text.
std::set<std::string> captures(const std::string& text, const std::string& pattern)
{
    std::set<std::string> found;
    const std::regex expression(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), expression);
         it != std::sregex_iterator(); ++it)
        found.insert((*it)[1]);
    return found;
}

class RulesScripts : public ::testing::Test
{
protected:
    RulesScripts()
    {
        ogre_.sceneManager();
        ogre_.addResourceLocation(std::string(WH_RUN_DIR) + "/Core.dll", "Zip");
        ScriptManager::getSingleton();
    }

    ~RulesScripts() override
    {
        ScriptManager::destroyInstance();
        ObjectManager::destroySingleton();
        ComponentManager::destroySingleton();
    }

    bool defined(const std::string& name)
    {
        lua_State* state = ScriptManager::getSingleton()->getState();
        lua_getglobal(state, name.c_str());
        const bool function = lua_isfunction(state, -1);
        lua_pop(state, 1);
        return function;
    }

    void expectDefined(const std::set<std::string>& names, const std::string& prefix)
    {
        EXPECT_FALSE(names.empty()) << prefix;
        for (const std::string& name : names)
            EXPECT_TRUE(defined(prefix + name)) << prefix + name;
    }

    Testing::HeadlessOgre ogre_;
};

TEST_F(RulesScripts, EveryBehaviourOfTheTreesIsScripted)
{
    std::set<std::string> behaviours;
    for (const std::string& file : shippedFiles("Tree.xml"))
        for (const std::string& name : captures(shipped(file), "<Behaviour name=\"([^\"]+)\""))
            behaviours.insert(name);
    EXPECT_TRUE(behaviours.count("ButcherAttack"));
    expectDefined(behaviours, "Behaviour_");
}

TEST_F(RulesScripts, EverythingTheLevelAndItsSpawnListsNameIsScripted)
{
    const std::string level = shipped(MediaFolder + "suburb.xml");
    std::set<std::string> lists =
        captures(level, "name=\"spawn_list\" type=\"STRING\" data=\"([^\"]+)\"");
    lists.insert("General"); // spawn points that name no list
    expectDefined(lists, "SpawnList_");
    expectDefined(captures(level, "name=\"item\" type=\"STRING\" data=\"([^\"]+)\""), "Create_");
    EXPECT_TRUE(defined("Create_Droppoint"));

    // The types each list spawns, found by walking its weights.
    std::set<std::string> types;
    for (const std::string& list : lists) {
        GameObject* point = ObjectManager::getSingleton().createObject();
        ScriptManager::getSingleton()->callFunction("SpawnList_" + list, point);
        ASSERT_TRUE(point->attributeHolds<SpawnList*>(AttrSpawnList)) << list;
        const SpawnList* spawnList = point->getAttribute<SpawnList*>(AttrSpawnList);
        EXPECT_GT(spawnList->getSpawnCount(), 0) << list << " never stops a wave's share";
        for (float r = 0; r <= spawnList->getTotalWeight(); r += 0.01f)
            types.insert(spawnList->pickType(r));
        delete spawnList;
        point->removeAttribute(AttrSpawnList);
    }
    expectDefined(types, "Create_");
    EXPECT_TRUE(defined("Create_Butcher"));
    EXPECT_TRUE(defined("SetEnemyLevel"));
    EXPECT_FALSE(ogre_.gameLog().containsText("ERROR"));
}

TEST_F(RulesScripts, EveryHandlerOfTheEnemiesAndTheBeaconIsScripted)
{
    struct Side
    {
        const char* prefix;
        std::vector<std::string> sourceActions; // what objects of the prefix start
    } sides[] = {
        {"Zombie", {"Attack", "ObjectEnteredQueryRadius"}},
        {"Droppoint", {}},
    };
    for (const Side& side : sides) {
        GameObject* object = ObjectManager::getSingleton().createObject();
        const std::vector<std::string> actions =
            ScriptManager::getSingleton()->callFunction<std::vector<std::string>>(
                std::string(side.prefix) + "_GetInteractionTargetList", object);
        EXPECT_FALSE(actions.empty()) << side.prefix;
        for (const std::string& action : actions)
            EXPECT_TRUE(defined(std::string(side.prefix) + "_" + action + "_Target"))
                << side.prefix << " " << action;
        for (const std::string& action : side.sourceActions)
            EXPECT_TRUE(defined(std::string(side.prefix) + "_" + action + "_Source"))
                << side.prefix << " " << action;
    }
    for (const char* hook : {"Droppoint_Selected", "SpawnDropPackage"})
        EXPECT_TRUE(defined(hook)) << hook;
}

// Who sends which action to whom in the game. An empty target stands for an
// object without a script prefix (a wall a shot hits): only the source's
// handler hears of it.
struct Sent
{
    std::vector<std::string> sources;
    std::string action;
    std::vector<std::string> targets;
};

const Sent InteractionsInPlay[] = {
    {{"Zombie"}, "Attack", {"Hero", "Droppoint"}},       // blows at the hero and the beacon
    {{"Projectile"}, "Attack", {"Zombie", ""}},          // shots hit zombies and walls
    {{"Item", "Explosion"}, "Attack", {"Zombie"}},       // cuts and blasts
    {{"Hero"}, "Pickup", {"Item"}},                      // the hero's inventories
    {{"Hero"}, "Equip", {"Item"}},
    {{"Hero"}, "Unequip", {"Item"}},
    {{"Hero"}, "Drop", {"Item"}},                        // also the level's items
    {{"Hero"}, "Reload", {"Item"}},
};

// The script prefixes the shipped scripts give their objects, and those of
// them whose objects sense what comes near (and are sensed in turn): each
// function that sets a prefix is read on its own.
void prefixesInPlay(std::set<std::string>& prefixes, std::set<std::string>& sensing)
{
    const std::regex start("^(local )?function ");
    for (const std::string& file : shippedFiles(".out")) {
        std::istringstream lines(shipped(file));
        std::vector<std::string> functions(1);
        for (std::string line; std::getline(lines, line);) {
            if (std::regex_search(line, start))
                functions.emplace_back();
            functions.back() += line + "\n";
        }
        for (const std::string& body : functions)
            for (const std::string& prefix :
                 captures(body, "setString\\(enum\\.AttrScriptPrefix, \"([^\"]+)\"\\)")) {
                prefixes.insert(prefix);
                if (body.find("setBool(enum.AttrIsInterestedOfNearestGameObjects, true)") !=
                    std::string::npos)
                    sensing.insert(prefix);
            }
    }
}

TEST_F(RulesScripts, EveryInteractionTheContentSendsIsHandledOnBothSides)
{
    std::set<std::string> prefixes, sensing;
    prefixesInPlay(prefixes, sensing);
    EXPECT_TRUE(sensing.count("Zombie"));
    EXPECT_TRUE(sensing.count("Hero"));

    // Whatever senses meets whatever senses.
    std::vector<Sent> sent(std::begin(InteractionsInPlay), std::end(InteractionsInPlay));
    const std::vector<std::string> sensers(sensing.begin(), sensing.end());
    sent.push_back({sensers, "ObjectEnteredQueryRadius", sensers});

    // Every prefix and every action the scripts send themselves is known here.
    std::set<std::string> known, actions;
    for (const Sent& s : sent) {
        known.insert(s.sources.begin(), s.sources.end());
        known.insert(s.targets.begin(), s.targets.end());
        actions.insert(s.action);
    }
    for (const std::string& prefix : prefixes)
        EXPECT_TRUE(known.count(prefix)) << "who does " << prefix << " interact with?";
    for (const std::string& file : shippedFiles(".out"))
        for (const std::string& action :
             captures(shipped(file), "Interaction\\([^,()]+, [^,()]+, \"([^\"]+)\"\\)"))
            EXPECT_TRUE(actions.count(action)) << action << " in " << file;

    for (const Sent& s : sent) {
        for (const std::string& source : s.sources)
            EXPECT_TRUE(defined(source + "_" + s.action + "_Source")) << source << " " << s.action;
        for (const std::string& target : s.targets) {
            if (target.empty())
                continue;
            GameObject* object = ObjectManager::getSingleton().createObject();
            object->setAttribute(AttrScriptPrefix, target, false);
            const std::vector<std::string> supported =
                ScriptManager::getSingleton()->callFunction<std::vector<std::string>>(
                    target + "_GetInteractionTargetList", object);
            EXPECT_EQ(std::count(supported.begin(), supported.end(), s.action), 1)
                << target << " does not take " << s.action;
            EXPECT_TRUE(defined(target + "_" + s.action + "_Target")) << target << " " << s.action;
        }
    }
    EXPECT_FALSE(ogre_.gameLog().containsText("ERROR"));
}

TEST_F(RulesScripts, EnemiesGrowTougherWithEveryClearedWave)
{
    for (const char* kind : {"Zombie", "Butcher"}) {
        int hitPoints = 0, damage = 0, reward = 0, damageAtFirst = 0;
        for (int level = 0; level <= 6; ++level) {
            GameObject* enemy = ObjectManager::getSingleton().createObject();
            enemy->setAttribute(AttrDisplayName, std::string(kind), false);
            ScriptManager::getSingleton()->callFunction("SetEnemyLevel", enemy, level, level == 6);
            EXPECT_EQ(enemy->getAttribute<int>(AttrLevel), level);
            EXPECT_EQ(enemy->getAttribute<bool>(AttrIsBoss), level == 6);
            const int min = enemy->getAttribute<int>(AttrMinDamage);
            const int max = enemy->getAttribute<int>(AttrMaxDamage);
            EXPECT_EQ(enemy->getAttribute<int>(AttrMaxHitPoints),
                      enemy->getAttribute<int>(AttrHitPoints));
            EXPECT_LE(min, max);
            EXPECT_GT(min, 0);
            // Every level adds hit points and reward; damage never drops.
            EXPECT_GT(enemy->getAttribute<int>(AttrHitPoints), hitPoints) << kind << level;
            EXPECT_GE(max, damage) << kind << level;
            EXPECT_GT(enemy->getAttribute<int>(AttrRewardPoints), reward) << kind << level;
            if (level == 0)
                damageAtFirst = max;
            if (level == 6) // more than twice the damage after six waves
                EXPECT_GE(max, 2 * damageAtFirst) << kind;
            hitPoints = enemy->getAttribute<int>(AttrHitPoints);
            damage = max;
            reward = enemy->getAttribute<int>(AttrRewardPoints);
        }
    }
    EXPECT_FALSE(ogre_.gameLog().containsText("ERROR"));
}

TEST_F(RulesScripts, EveryScheduledWorldEventIsScripted)
{
    std::set<std::string> events;
    for (const std::string& file : shippedFiles(".out"))
        for (const std::string& name : captures(shipped(file), "WorldEvent\\(\"([^\"]+)\""))
            events.insert(name);
    EXPECT_TRUE(events.count("Waves_Watch"));
    expectDefined(events, "");
}

} // namespace
