// Cost of calls into the scripts and of the script component's dispatch.
// Prints medians; build in a Release tree for figures worth quoting.
#include "core/Attribute.h"
#include "core/BufferedLogFile.h"
#include "core/ComponentManager.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/ObjectManager.h"
#include "core/game/GameWiring.h"
#include "scripting/ScriptComponent.h"
#include "scripting/ScriptManager.h"
#include "world/Interaction.h"
#include "world/InteractionList.h"

#include <Ogre.h>
#include <lua.hpp>
#include <luabind/luabind.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

using namespace Wyrmhollow;
using Clock = std::chrono::steady_clock;

namespace {

const char* const benchScripts =
    "function Bare() end\n"
    "function WithObject(o) end\n"
    "function WithObjectCall(o) local id = o:getID() end\n"
    "function Hero_Attack_Source(s, t) end\n"
    "function Zombie_GetInteractionTargetList(t) local l = stringvector() l:push_back('Attack') return l end\n"
    "function Zombie_Attack_Target(s, t) t:setInt(enum.AttrHitPoints, 1) end\n";

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Median over rounds of the time of one call, in microseconds.
double perCall(int rounds, int calls, const std::function<void()>& call)
{
    std::vector<double> samples;
    for (int r = 0; r < rounds; ++r) {
        auto start = Clock::now();
        for (int i = 0; i < calls; ++i)
            call();
        samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count() / calls);
    }
    return median(samples);
}

} // namespace

int main()
{
    installGameWiring();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "wh-bench-script";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "bench.out") << benchScripts;
    const std::filesystem::path startFolder = std::filesystem::current_path();
    std::filesystem::current_path(folder);

    // A real program log file, as in the game: written once per frame.
    Ogre::LogManager logs;
    logs.createLog("Ogre.log", true, false, true);
    Ogre::Log* programLog = logs.createLog(ProgramLogName, false, false, true);
    BufferedLogFile programLogFile(programLog, ProgramLogName);
    // For comparison: a log that Ogre writes and flushes line by line.
    Ogre::Log* lineLog = logs.createLog("LineByLine.log", false, false, false);
    auto* root = new Ogre::Root("", "", "");
    auto& groups = Ogre::ResourceGroupManager::getSingleton();
    groups.createResourceGroup("Kestrun", true);
    groups.addResourceLocation(folder.string(), "FileSystem", "Kestrun");

    ComponentManager::createSingleton({new ScriptComponent()});
    auto buildStart = Clock::now();
    ScriptManager* scripts = ScriptManager::getSingleton();
    double buildMs = std::chrono::duration<double, std::milli>(Clock::now() - buildStart).count();
    ObjectManager& objects = ObjectManager::getSingleton();

    GameObject* hero = objects.createObject();
    hero->setAttribute(AttrScriptPrefix, std::string("Hero"), false);
    GameObject* zombie = objects.createObject();
    zombie->setAttribute(AttrScriptPrefix, std::string("Zombie"), false);
    GameComponent* component = ComponentManager::getSingleton().getComponent("Script");
    component->registerObject(hero);
    InteractionList* queue = hero->getAttribute<InteractionList*>(AttrInteractionList);

    std::printf("host build (interface + one small script): %.3f ms\n", buildMs);
    // Our calls side by side with luabind's own call_function in the same run
    // (call_function is unprotected against errors and makes a new userdata
    // for the object at every call).
    lua_State* L = scripts->getState();
    std::printf("hook, no argument:                  %.3f us/call (luabind::call_function %.3f)\n",
                perCall(15, 200000, [&] { scripts->callFunction("Bare"); }),
                perCall(15, 200000, [&] { luabind::call_function<void>(L, "Bare"); }));
    std::printf("hook, one GameObject:               %.3f us/call (luabind::call_function %.3f)\n",
                perCall(15, 200000, [&] { scripts->callFunction("WithObject", hero); }),
                perCall(15, 200000, [&] { luabind::call_function<void>(L, "WithObject", hero); }));
    std::printf("hook, one GameObject + getID():     %.3f us/call (luabind::call_function %.3f)\n",
                perCall(15, 200000, [&] { scripts->callFunction("WithObjectCall", hero); }),
                perCall(15, 200000, [&] { luabind::call_function<void>(L, "WithObjectCall", hero); }));

    std::printf("one program log line:               %.3f us/line (flushed every 200 lines), "
                "%.3f us/line written by Ogre line by line\n",
                perCall(15, 100, [&] {
                    for (int line = 0; line < 200; ++line)
                        log("Hero, Attack, ");
                    programLogFile.flush();
                }) / 200,
                perCall(15, 20000, [&] { lineLog->logMessage("LUA: Hero, Attack, "); }));

    for (int perFrame : {50, 200}) {
        std::vector<double> frames;
        for (int frame = 0; frame < 60; ++frame) {
            for (int i = 0; i < perFrame; ++i)
                queue->add(new Interaction(hero, zombie, "Attack"));
            auto start = Clock::now();
            component->runUpdate(Ogre::FrameEvent());
            programLogFile.flush(); // once per frame, as the game does
            frames.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        std::printf("dispatch %3d interactions/frame (7 log lines and 3 calls each): %.3f ms/frame\n",
                    perFrame, median(frames));
    }

    ScriptManager::destroyInstance();
    ObjectManager::destroySingleton();
    ComponentManager::destroySingleton();
    delete root;
    std::filesystem::current_path(startFolder);
    std::filesystem::remove_all(folder);
    return 0;
}
