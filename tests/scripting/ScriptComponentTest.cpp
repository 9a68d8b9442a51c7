#include "core/Attribute.h"
#include "core/ComponentManager.h"
#include "core/GameObject.h"
#include "core/ObjectManager.h"
#include "scripting/ScriptComponent.h"
#include "scripting/ScriptManager.h"
#include "tests/scripting/ScriptTestHost.h"
#include "world/Interaction.h"
#include "world/InteractionList.h"

#include <OgreFrameListener.h>
#include <gtest/gtest.h>

using namespace Wyrmhollow;
using Wyrmhollow::Testing::ScriptTestHost;

namespace {

const char* const interactionScripts =
    "function Note(text) Calls = (Calls or '') .. text .. ';' end\n"
    "function Id(o) return o and tostring(o:getID()) or 'nil' end\n"
    "function Hero_Attack_Source(s, t) Note('Hero source ' .. Id(s) .. '>' .. Id(t)) end\n"
    "function Hero_Talk_Source(s, t) Note('Hero talk ' .. Id(s) .. '>' .. Id(t)) end\n"
    "function Hero_Open_Source(s, t) Note('Hero open ' .. Id(s) .. '>' .. Id(t)) end\n"
    "function Hero_Chain_Source(s, t)\n"
    "  Note('Hero chain ' .. Id(s))\n"
    "  s:getInteractionList(enum.AttrInteractionList):add(Interaction(s, t, 'Attack'))\n"
    "end\n"
    "function Hero_Clear_Source(s, t)\n"
    "  Note('Hero clear ' .. Id(s))\n"
    "  s:getInteractionList(enum.AttrInteractionList):clear()\n"
    "  ObjectManager.instance:deleteObject(t:getID(), false)\n"
    "end\n"
    "function Zombie_GetInteractionTargetList(t)\n"
    "  local l = stringvector() l:push_back('Attack') l:push_back('Clear') l:push_back('Chain') return l\n"
    "end\n"
    "function Zombie_Attack_Target(s, t) Note('Zombie target ' .. Id(s) .. '>' .. Id(t)) end\n"
    "function Zombie_Clear_Target(s, t) Note('Zombie clear ' .. Id(s) .. '>' .. Id(t)) end\n";

class Dispatch
{
public:
    Dispatch() : host_({{"interactions.out", interactionScripts}})
    {
        host_.ogre().sceneManager();
        std::vector<GameComponent*> components{new ScriptComponent()};
        ComponentManager::createSingleton(components);
        script_ = ComponentManager::getSingleton().getComponent("Script");
        ScriptManager::getSingleton();
    }

    GameObject* object(const char* prefix, const char* name, bool registered = true)
    {
        GameObject* o = ObjectManager::getSingleton().createObject();
        if (prefix)
            o->setAttribute(AttrScriptPrefix, std::string(prefix), false);
        if (name)
            o->setAttribute(AttrDisplayName, std::string(name), false);
        if (registered)
            script_->registerObject(o);
        return o;
    }
    static InteractionList* queue(GameObject* o)
    {
        return o->getAttribute<InteractionList*>(AttrInteractionList);
    }
    void update()
    {
        host_.gameLog().clear();
        script_->runUpdate(Ogre::FrameEvent());
    }
    std::vector<std::string> lines()
    {
        std::vector<std::string> result;
        for (const std::string& line : host_.gameLog().lines())
            if (line.rfind("LUA: Invalid object id", 0) != 0)
                result.push_back(line);
        return result;
    }
    std::string calls() { return host_.text("Calls"); }

    ScriptTestHost host_;
    GameComponent* script_;
};

} // namespace

TEST(ScriptComponent, SupportedActionLogsSevenLinesAndCallsSourceThenTarget)
{
    Dispatch d;
    GameObject* hero = d.object("Hero", "Heroine");
    GameObject* zombie = d.object("Zombie", nullptr);
    Dispatch::queue(hero)->add(new Interaction(hero, zombie, "Attack"));
    d.update();
    EXPECT_EQ(d.lines(), (std::vector<std::string>{
                             "LUA: ** INTERACTION **", "LUA: Hero, Attack, ", "LUA: GameObject0, ",
                             "LUA: Heroine", "LUA: Zombie, Attack", "LUA: GameObject1, ", "LUA: NOT FOUND"}));
    EXPECT_EQ(d.calls(), "Hero source 0>1;Zombie target 0>1;");
    EXPECT_EQ(Dispatch::queue(hero)->size(), 0);
}

TEST(ScriptComponent, UnsupportedActionOnlyWarns)
{
    Dispatch d;
    GameObject* hero = d.object("Hero", nullptr);
    GameObject* zombie = d.object("Zombie", nullptr);
    Dispatch::queue(hero)->add(new Interaction(hero, zombie, "Talk"));
    d.update();
    EXPECT_EQ(d.lines(), (std::vector<std::string>{
                             "LUA: Warning, target 'Zombie' does not support action 'Talk'."}));
    EXPECT_EQ(d.calls(), "nil");
    EXPECT_EQ(Dispatch::queue(hero)->size(), 0);
}

TEST(ScriptComponent, TargetWithoutPrefixOrDeletedGetsTheSimplePath)
{
    Dispatch d;
    GameObject* hero = d.object("Hero", "Heroine");
    GameObject* door = d.object(nullptr, "Door", false);
    GameObject* gone = d.object(nullptr, nullptr, false);
    Dispatch::queue(hero)->add(new Interaction(hero, door, "Open"));
    Dispatch::queue(hero)->add(new Interaction(hero, gone, "Talk"));
    ObjectManager::getSingleton().deleteObject(gone->getID(), false);
    d.update();
    EXPECT_EQ(d.lines(), (std::vector<std::string>{
                             "LUA: ** SIMPLE INTERACTION **", "LUA: Hero, Open, ", "LUA: GameObject0, ",
                             "LUA: Heroine", "LUA: NOT FOUND, Open", "LUA: GameObject1, ", "LUA: Door",
                             "LUA: ** SIMPLE INTERACTION **", "LUA: Hero, Talk, ", "LUA: GameObject0, ",
                             "LUA: Heroine", "LUA: NOT FOUND, Talk", "LUA: NOT FOUND, ", "LUA: NOT FOUND"}));
    EXPECT_EQ(d.calls(), "Hero open 0>1;Hero talk 0>nil;");
}

TEST(ScriptComponent, InteractionsAppendedDuringDispatchRunInTheSamePass)
{
    Dispatch d;
    GameObject* hero = d.object("Hero", nullptr);
    GameObject* zombie = d.object("Zombie", nullptr);
    Dispatch::queue(hero)->add(new Interaction(hero, zombie, "Chain"));
    d.update();
    EXPECT_EQ(d.calls(), "Hero chain 0;Hero source 0>1;Zombie target 0>1;");
    EXPECT_EQ(d.host_.linesStartingWith("LUA: ERROR"), 1u); // Zombie_Chain_Target is not defined
    EXPECT_EQ(Dispatch::queue(hero)->size(), 0);
}

TEST(ScriptComponent, MissingTargetListHookCountsAsNoSupportedAction)
{
    Dispatch d;
    GameObject* hero = d.object("Hero", nullptr);
    GameObject* crate = d.object("Crate", nullptr);
    Dispatch::queue(hero)->add(new Interaction(hero, crate, "Attack"));
    d.update();
    EXPECT_EQ(d.lines(), (std::vector<std::string>{
                             "LUA: ERROR: Script run-time error in Crate_GetInteractionTargetList, reason: "
                             "attempt to call a nil value",
                             "LUA: Warning, target 'Crate' does not support action 'Attack'."}));
    EXPECT_EQ(d.calls(), "nil");
}

TEST(ScriptComponent, NullOrPrefixlessSourceIsLoggedAndSkipped)
{
    Dispatch d;
    GameObject* hero = d.object("Hero", nullptr);
    GameObject* zombie = d.object("Zombie", nullptr);
    GameObject* rock = d.object(nullptr, nullptr, false);
    GameObject* ghost = d.object(nullptr, nullptr, false);
    Dispatch::queue(hero)->add(new Interaction(rock, hero, "ObjectEnteredQueryRadius"));
    Dispatch::queue(hero)->add(new Interaction(ghost, hero, "Attack"));
    Dispatch::queue(hero)->add(new Interaction(hero, zombie, "Attack"));
    ObjectManager::getSingleton().deleteObject(ghost->getID(), false);
    d.update();
    std::vector<std::string> lines = d.lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "LUA: ERROR in ScriptComponent: source 2 has no script prefix");
    EXPECT_EQ(lines[1], "LUA: ERROR in ScriptComponent: source is null");
    EXPECT_EQ(d.calls(), "Hero source 0>1;Zombie target 0>1;");
    EXPECT_EQ(Dispatch::queue(hero)->size(), 0);
}

TEST(ScriptComponent, HookClearingTheQueueAndDeletingTheTargetIsSafe)
{
    Dispatch d;
    GameObject* hero = d.object("Hero", nullptr);
    GameObject* zombie = d.object("Zombie", nullptr);
    const int zombieId = zombie->getID();
    Dispatch::queue(hero)->add(new Interaction(hero, zombie, "Clear"));
    Dispatch::queue(hero)->add(new Interaction(hero, zombie, "Attack"));
    d.update();
    // The second interaction went with the cleared queue.
    EXPECT_EQ(d.calls(), "Hero clear 0;Zombie clear 0>1;");
    EXPECT_EQ(Dispatch::queue(hero)->size(), 0);
    ObjectManager::getSingleton().processDeferredDeletions(Ogre::FrameEvent());
    EXPECT_EQ(ObjectManager::getSingleton().findObject(zombieId), nullptr);
}

TEST(ScriptComponent, ObjectWithoutPrefixKeepsItsQueue)
{
    Dispatch d;
    GameObject* hero = d.object("Hero", nullptr);
    GameObject* mute = d.object(nullptr, nullptr);
    Dispatch::queue(mute)->add(new Interaction(hero, mute, "Attack"));
    d.update();
    EXPECT_EQ(Dispatch::queue(mute)->size(), 1);
    EXPECT_TRUE(d.lines().empty());
}

TEST(ScriptComponent, UnregisteringDuringTheDispatchIsDelayedAndNotReported)
{
    Dispatch d;
    GameObject* hero = d.object("Hero", nullptr);
    ASSERT_EQ(d.host_.run("function Hero_Leave_Source(s, t) "
                          "ComponentManager.instance:unregisterFromComponent(s, 'Script') end"),
              "");
    GameObject* door = d.object(nullptr, nullptr, false);
    Dispatch::queue(hero)->add(new Interaction(hero, door, "Leave"));
    d.update();
    EXPECT_EQ(d.script_->getRegisteredObjects().count(hero), 0u);
    EXPECT_EQ(d.host_.linesStartingWith("LUA:  ERROR: ScriptComponent::onObjectUnregister"), 0u);
    EXPECT_EQ(d.host_.linesStartingWith("LUA: NOTE: Object unregistration was delayed!"), 1u);
}
