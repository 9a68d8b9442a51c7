// Cost of calls into the scripts and of the script component's dispatch,
// of registering the script interface, and the Lua memory the shipped
// scripts allocate per frame. Prints medians; build in a Release tree for
// figures worth quoting.
#include "PlatformConfig.h"
#include "core/Attribute.h"
#include "core/BufferedLogFile.h"
#include "core/ComponentManager.h"
#include "core/GameObject.h"
#include "core/GlobalSceneManager.h"
#include "core/Log.h"
#include "core/ObjectManager.h"
#include "core/SettingsStore.h"
#include "game/GameWiring.h"
#include "gui/GUIManager.h"
#include "scripting/ScriptComponent.h"
#include "scripting/ScriptInterface.h"
#include "scripting/ScriptManager.h"
#include "tests/support/HeadlessOgre.h"
#include "world/Interaction.h"
#include "world/InteractionList.h"
#include "world/WorldManager.h"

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

#include <sys/wait.h>
#include <unistd.h>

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

// Registration of the whole script interface into fresh Lua states (the
// first run also creates the managers the "instance" fields ask for).
void registrationTime()
{
    std::vector<double> runs;
    for (int run = 0; run < 16; ++run) {
        lua_State* L = luaL_newstate();
        luaL_openlibs(L);
        luabind::open(L);
        auto start = Clock::now();
        for (const ScriptInterfaceBlock& block : standardScriptInterface())
            block.registerInto(L);
        runs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        lua_close(L);
    }
    const double first = runs.front();
    runs.erase(runs.begin());
    std::printf("script interface registration:      %.3f ms (first, creating the managers: %.3f ms)\n",
                median(runs), first);
}

// Kilobytes Lua allocates while `work` runs, with the collector stopped.
double allocatedKb(lua_State* L, const std::function<void()>& work)
{
    lua_gc(L, LUA_GCCOLLECT, 0);
    lua_gc(L, LUA_GCSTOP, 0);
    const double before = lua_gc(L, LUA_GCCOUNT, 0) + lua_gc(L, LUA_GCCOUNTB, 0) / 1024.0;
    work();
    const double after = lua_gc(L, LUA_GCCOUNT, 0) + lua_gc(L, LUA_GCCOUNTB, 0) / 1024.0;
    lua_gc(L, LUA_GCRESTART, 0);
    lua_gc(L, LUA_GCCOLLECT, 0);
    return after - before;
}

// The shipped scripts (media/core/*.out) in a headless host: the world
// manager's frames, whose every fifth pass runs the weather hooks and the due
// world events, and the behaviour hooks that run when a zombie enters a
// leaf. Without a window no level runs, so these are the hooks a running
// level calls every frame or often.
void shippedScriptGarbage()
{
    Testing::HeadlessOgre ogre;
    ogre.addResourceLocation(std::string(WH_SOURCE_DIR) + "/media/core", "FileSystem");
    setGlobalSceneManager(ogre.sceneManager());
    ComponentManager::createSingleton({new ScriptComponent()});
    SettingsStore::getSingleton().setValue("ScreenWidth", 1024);
    SettingsStore::getSingleton().setValue("ScreenHeight", 768);
    GUIManager& gui = GUIManager::getSingleton();
    gui.createTextElement("clock", 12, "", Ogre::Vector2::ZERO, 0, Ogre::ColourValue::White, -1);
    gui.createTextElement("speed", 12, "", Ogre::Vector2::ZERO, 0, Ogre::ColourValue::White, -1);
    ScriptManager* scripts = ScriptManager::getSingleton();
    lua_State* L = scripts->getState();
    WorldManager& world = WorldManager::getSingleton();
    world.start(0, 8, 0, 0);
    Ogre::FrameEvent frame;
    frame.timeSinceLastEvent = frame.timeSinceLastFrame = 1.0f / 60.0f;

    const int frames = 600;
    std::vector<double> perFrame;
    for (int run = 0; run < 9; ++run)
        perFrame.push_back(allocatedKb(L, [&] {
            for (int i = 0; i < frames; ++i)
                world.update(frame);
        }) / frames);
    std::printf("Lua memory per world frame (shipped weather hooks every 5th frame): %.3f KB/frame\n",
                median(perFrame));

    GameObject* zombie = ObjectManager::getSingleton().createObject();
    std::vector<std::string> behaviours;
    lua_pushglobaltable(L);
    lua_pushnil(L);
    while (lua_next(L, -2)) {
        if (lua_type(L, -2) == LUA_TSTRING && lua_isfunction(L, -1) &&
            std::string(lua_tostring(L, -2)).rfind("Behaviour_", 0) == 0)
            behaviours.push_back(std::string(lua_tostring(L, -2)).substr(10));
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    std::sort(behaviours.begin(), behaviours.end());
    for (const std::string& behaviour : behaviours) {
        std::vector<double> perCallKb;
        for (int run = 0; run < 9; ++run)
            perCallKb.push_back(allocatedKb(L, [&] {
                for (int i = 0; i < 100; ++i)
                    scripts->callBehaviourScript(behaviour, zombie);
            }) / 100);
        std::printf("Lua memory per call of Behaviour_%-14s %.3f KB/call\n", (behaviour + ":").c_str(),
                    median(perCallKb));
    }

    ScriptManager::destroyInstance();
    WorldManager::destroySingleton();
    ObjectManager::destroySingleton();
    ComponentManager::destroySingleton();
    setGlobalSceneManager(nullptr);
}

void callsAndDispatch()
{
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
    const double ours = perCall(15, 200000, [&] { scripts->callFunction("WithObject", hero); });
    const double bare = perCall(15, 200000, [&] { luabind::call_function<void>(L, "WithObject", hero); });
    std::printf("hook, one GameObject:               %.3f us/call (luabind::call_function %.3f, ratio %.2f)\n",
                ours, bare, ours / bare);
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

    registrationTime();

    ScriptManager::destroyInstance();
    WorldManager::destroySingleton();
    ObjectManager::destroySingleton();
    ComponentManager::destroySingleton();
    delete root;
    std::filesystem::current_path(startFolder);
    std::filesystem::remove_all(folder);
}

} // namespace

int main()
{
    installGameWiring();
    // The garbage figures need a headless Ogre of their own, and the
    // managers that live for the whole process would keep the first one's
    // objects: they are measured in a child process.
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        shippedScriptGarbage();
        std::fflush(stdout);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    callsAndDispatch();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}
