/*
 * Tests how the script component works through each registered object's interaction queue on one
 * update. For each queued interaction it calls the source's Lua hook, whose name is built from the
 * script prefix and the action. It then calls the target's hook when the target's
 * GetInteractionTargetList hook offers that action; otherwise it warns, or takes a simpler path
 * when the target has no prefix or no longer exists. The Dispatch fixture loads a set of hooks,
 * builds the component manager around one ScriptComponent and makes objects with an optional
 * prefix, display name and registration. Each test queues interactions, runs one update, then
 * checks the filtered log, the Lua global Calls that the hooks append to, and the queue size.
 */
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

// Note appends text and ';' to the global Calls, so Calls stays nil until some hook runs, and the
// tests read that as the text 'nil'. Id prints 'nil' for an object that is missing. Zombie offers
// Attack, Clear and Chain but defines no Zombie_Chain_Target. Hero_Chain_Source adds to its own
// queue while that queue is being dispatched. Hero_Clear_Source empties the queue and deletes the
// target.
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

// The component manager and script manager are singletons set up in the constructor, so each test
// builds exactly one Dispatch before it touches objects.
class Dispatch
{
public:
    Dispatch() : host_({{"interactions.out", interactionScripts}})
    {
        // Called for its side effect before the components are made; the returned scene manager is
        // not kept.
        host_.ogre().sceneManager();
        std::vector<GameComponent*> components{new ScriptComponent()};
        ComponentManager::createSingleton(components);
        // The component is fetched back under the name Script, the same name that scripts pass to
        // register and unregister objects.
        script_ = ComponentManager::getSingleton().getComponent("Script");
        ScriptManager::getSingleton();
    }

    // A null prefix or name leaves that attribute unset, which is what drives the no-prefix,
    // simple-path and NOT FOUND cases. Passing registered=false keeps the object out of the
    // component, so its own queue is never dispatched. Ids count up from 0 in creation order
    // within a test, which the expected texts such as GameObject0 and '0>1' depend on.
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
    // Every created object already holds a list under AttrInteractionList, since the tests add to
    // it without making one.
    static InteractionList* queue(GameObject* o)
    {
        return o->getAttribute<InteractionList*>(AttrInteractionList);
    }
    void update()
    {
        // The log is cleared first, so lines() shows only what this single update wrote and not
        // the registration output.
        host_.gameLog().clear();
        script_->runUpdate(Ogre::FrameEvent());
    }
    std::vector<std::string> lines()
    {
        std::vector<std::string> result;
        // rfind with position 0 matches only at the start, so this drops each line that begins
        // with the invalid-id message and keeps the rest in order.
        for (const std::string& line : host_.gameLog().lines())
            if (line.rfind("LUA: Invalid object id", 0) != 0)
                result.push_back(line);
        return result;
    }
    // Evaluates the Lua global Calls, which is "nil" when no hook has run.
    std::string calls() { return host_.text("Calls"); }

    ScriptTestHost host_;
    GameComponent* script_;
};

} // namespace

// Hero is id 0 with display name Heroine; Zombie is id 1 with no display name. The seven lines are
// the header, the source prefix and action, the source name and display name, then the target
// prefix and action, the target name, and NOT FOUND for the missing display name. The source hook
// runs before the target hook, and the queue ends empty.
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

// Zombie's target list does not include Talk, so even the source hook is skipped, yet the
// interaction is still taken off the queue.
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

// The door has no prefix and the other target is deleted before the update, so both go the simple
// way. The deleted one shows NOT FOUND in place of its prefix, name and display name, and its
// source hook receives nil as the target ('0>nil').
TEST(ScriptComponent, TargetWithoutPrefixOrDeletedGetsTheSimplePath)
{
    Dispatch d;
    GameObject* hero = d.object("Hero", "Heroine");
    GameObject* door = d.object(nullptr, "Door", false);
    GameObject* gone = d.object(nullptr, nullptr, false);
    Dispatch::queue(hero)->add(new Interaction(hero, door, "Open"));
    Dispatch::queue(hero)->add(new Interaction(hero, gone, "Talk"));
    // The delete happens after queueing, so the interaction holds a target that the update can no
    // longer resolve.
    ObjectManager::getSingleton().deleteObject(gone->getID(), false);
    d.update();
    EXPECT_EQ(d.lines(), (std::vector<std::string>{
                             "LUA: ** SIMPLE INTERACTION **", "LUA: Hero, Open, ", "LUA: GameObject0, ",
                             "LUA: Heroine", "LUA: NOT FOUND, Open", "LUA: GameObject1, ", "LUA: Door",
                             "LUA: ** SIMPLE INTERACTION **", "LUA: Hero, Talk, ", "LUA: GameObject0, ",
                             "LUA: Heroine", "LUA: NOT FOUND, Talk", "LUA: NOT FOUND, ", "LUA: NOT FOUND"}));
    EXPECT_EQ(d.calls(), "Hero open 0>1;Hero talk 0>nil;");
}

// The Attack added by the Chain hook runs in this same update, after the hook that queued it. The
// Chain target hook then fails once because Zombie offers Chain but defines no hook for it.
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

// Calling the undefined Crate_GetInteractionTargetList logs a run-time error, and the update then
// treats Crate as supporting no action, so only the warning follows and no hook runs.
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

// All three interactions sit in the hero's queue, but each is checked against its own source. The
// rock (id 2) has no prefix, and the ghost is deleted, so it reads as null. Both are logged in
// queue order and skipped, and the third interaction still runs.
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

// The Clear hook empties the queue and deletes the zombie in the middle of dispatch. The zombie's
// Clear target hook still sees id 1, and the object is gone only after the deferred deletions are
// processed.
TEST(ScriptComponent, HookClearingTheQueueAndDeletingTheTargetIsSafe)
{
    Dispatch d;
    GameObject* hero = d.object("Hero", nullptr);
    GameObject* zombie = d.object("Zombie", nullptr);
    // The id is kept because the zombie pointer must not be used once its deletion has been
    // processed.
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

// The owner has no script prefix, so its queue is left whole and nothing is logged, even though
// its entry names a prefixed source.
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
    // run returns an empty string when the chunk loads and runs without error.
    ASSERT_EQ(d.host_.run("function Hero_Leave_Source(s, t) "
                          "ComponentManager.instance:unregisterFromComponent(s, 'Script') end"),
              "");
    GameObject* door = d.object(nullptr, nullptr, false);
    Dispatch::queue(hero)->add(new Interaction(hero, door, "Leave"));
    d.update();
    // The hook unregisters the hero from inside its own dispatch. The removal is held back and
    // noted in the log, and once the update has finished the hero is no longer registered.
    EXPECT_EQ(d.script_->getRegisteredObjects().count(hero), 0u);
    EXPECT_EQ(d.host_.linesStartingWith("LUA:  ERROR: ScriptComponent::onObjectUnregister"), 0u);
    EXPECT_EQ(d.host_.linesStartingWith("LUA: NOTE: Object unregistration was delayed!"), 1u);
}

// Mended: a core attribute stored by a script with another type made the
// component throw out of the frame. Each case: whose attribute, which, the
// log line.
struct WrongTypeCase
{
    // Used as the suffix of the generated test name.
    const char* name;
    const char* code; // run with the hero as h and the zombie as z
    // The log line that must appear after the update.
    const char* line;
};

class ScriptComponentWrongType : public ::testing::TestWithParam<WrongTypeCase>
{
};

// Ids 0 to 3 are hero, zombie, other and victim. Spoil changes one attribute of hero or zombie;
// the update must not throw, must log c.line and must skip only the spoiled pair, while other and
// victim (2>3) are still dispatched and their queue is emptied.
TEST_P(ScriptComponentWrongType, TheObjectIsLoggedAndSkippedAndTheOthersRun)
{
    const WrongTypeCase& c = GetParam();
    Dispatch d;
    GameObject* hero = d.object("Hero", "Heroine");
    GameObject* zombie = d.object("Zombie", "Zed");
    GameObject* other = d.object("Hero", nullptr);
    GameObject* victim = d.object("Zombie", nullptr);
    Dispatch::queue(hero)->add(new Interaction(hero, zombie, "Attack"));
    Dispatch::queue(other)->add(new Interaction(other, victim, "Attack"));
    // The list pointer is read before Spoil can overwrite AttrInteractionList, so that it can be
    // put back below.
    InteractionList* heroQueue = Dispatch::queue(hero);
    ASSERT_EQ(d.host_.run(std::string("function Spoil(h, z) ") + c.code + " end"), "");
    // Called from C++, so h and z inside the case code are the hero and the zombie.
    ScriptManager::getSingleton()->callFunction("Spoil", hero, zombie);

    ASSERT_NO_THROW(d.update());
    hero->setAttribute(AttrInteractionList, heroQueue, false); // freed with the hero
    EXPECT_TRUE(d.host_.gameLog().contains(c.line)) << c.name;
    EXPECT_EQ(d.calls(), "Hero source 2>3;Zombie target 2>3;");
    EXPECT_EQ(Dispatch::queue(other)->size(), 0);
}

// Two cases break the queue owner's attributes, two break the source's and two break the target's.
// The lambda names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptComponentWrongType,
    ::testing::Values(
        WrongTypeCase{"OwnerPrefix", "h:setInt(enum.AttrScriptPrefix, 5)",
                      "LUA: ERROR in ScriptComponent: object 0 has an interaction list or script prefix of the wrong type"},
        WrongTypeCase{"OwnerList", "h:setInt(enum.AttrInteractionList, 5)",
                      "LUA: ERROR in ScriptComponent: object 0 has an interaction list or script prefix of the wrong type"},
        WrongTypeCase{"SourceName", "h:setInt(enum.AttrGameObjectName, 5)",
                      "LUA: ERROR in ScriptComponent: source 0 has a name that is not a string"},
        WrongTypeCase{"SourceDisplayName", "h:setFloat(enum.AttrDisplayName, 1.5)",
                      "LUA: ERROR in ScriptComponent: source 0 has a display name that is not a string"},
        WrongTypeCase{"TargetPrefix", "z:setBool(enum.AttrScriptPrefix, true)",
                      "LUA: ERROR in ScriptComponent: target 1 has a script prefix that is not a string"},
        WrongTypeCase{"TargetDisplayName", "z:setInt(enum.AttrDisplayName, 7)",
                      "LUA: ERROR in ScriptComponent: target 1 has a display name that is not a string"}),
    [](const ::testing::TestParamInfo<WrongTypeCase>& info) { return std::string(info.param.name); });

// Mended: an object made by the script constructor and registered with a
// component stayed Lua's, and the collector freed it while the component held
// it. The object manager takes it over.
TEST(ScriptComponent, AnObjectMadeByAScriptAndRegisteredIsTakenOverByTheEngine)
{
    // Two objects are made in Lua with fixed ids 40 and 41 and registered through either
    // registration call, and then the Lua references are dropped and collected twice. Both are
    // still found and still registered, so the object manager holds them. The next createObject
    // gets 42, one past the highest id taken, and a script object with id 42 is refused because
    // that id is in use.
    Dispatch d;
    ASSERT_EQ(d.host_.run("local o = GameObject(40)\n"
                          "o:setString(enum.AttrScriptPrefix, 'Hero')\n"
                          "ComponentManager.instance:registerToComponent(o, 'Script')\n"
                          "local p = GameObject(41)\n"
                          "local names = stringvector() names:push_back('Script')\n"
                          "ObjectManager.instance:registerToComponents(p, names)\n"
                          "o = nil p = nil collectgarbage() collectgarbage()"),
              "");
    ObjectManager& objects = ObjectManager::getSingleton();
    for (int id : {40, 41}) {
        GameObject* object = objects.findObject(id);
        ASSERT_NE(object, nullptr) << id;
        EXPECT_EQ(d.script_->getRegisteredObjects().count(object), 1u) << id;
    }
    EXPECT_EQ(objects.findObject(40)->getAttribute<std::string>(AttrScriptPrefix), "Hero");
    // Later objects get later ids.
    EXPECT_EQ(objects.createObject()->getID(), 42);
    // An id that another object holds is refused with the usual error.
    EXPECT_NE(d.host_.run("ComponentManager.instance:registerToComponent(GameObject(42), 'Script')"), "");
    // Destroying object 40 through the manager also removes it from the component, which leaves
    // only object 41.
    objects.destroyObject(40);
    EXPECT_EQ(objects.findObject(40), nullptr);
    EXPECT_EQ(d.script_->getRegisteredObjects().size(), 1u);
    // Objects the engine made are registered as before.
    EXPECT_EQ(d.host_.run("ComponentManager.instance:registerToComponent(ObjectManager.instance:getObject(42), 'Script')"), "");
    EXPECT_EQ(d.script_->getRegisteredObjects().size(), 2u);
}
