/*
 * Builds a whole game in a temporary folder of its own and drives it one frame at a time. The
 * constructor switches the working folder, writes the settings the game reads, gives the game loop
 * a clock that returns the fixture's time, then calls init and beginRunning. Each frame passes the
 * same frame event, so every frame reports the same elapsed seconds while the clock moves only
 * through setTime. The destructor tears the loop and GUI singletons down before it restores the
 * working folder.
 */
#include "tests/game/GameLoopFixture.h"

#include "core/SettingsStore.h"
#include "gui/GUIManager.h"
#include "gui/ImageElement.h"
#include "gui/TextElement.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MenuToLevel.h"
#include "scripting/ScriptManager.h"
#include "world/GameStates.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <filesystem>
#include <stdexcept>

namespace Wyrmhollow::Testing {

// previousFolder_ is read before the folder changes; folder_ is declared first, so the temporary
// folder exists by then.
GameLoopFixture::GameLoopFixture(int width, int height, TestLogs::ProgramLog programLog)
    : previousFolder_(std::filesystem::current_path().string()), ogre_(width, height, programLog)
{
    std::filesystem::current_path(folder_.path());
    ogre_.addCoreMedia();
    SettingsStore& settings = SettingsStore::getSingleton();
    // Relative to the new working folder: the test's own settings file, not the user's.
    settings.load("settings.xml");
    settings.setValue("ScreenWidth", width);
    settings.setValue("ScreenHeight", height);
    settings.setValue("PlayerName", "Alice");
    settings.save();
    event_.timeSinceLastFrame = event_.timeSinceLastEvent = 0.016f;
    loop_ = &GameLoop::getSingleton();
    // The lambda reads now_ on each call, so a setTime shows in the next frame; it points at this
    // fixture, which is why the loop singleton is destroyed first in the destructor.
    loop_->setClock([this] { return now_; });
    loop_->init();
    loop_->beginRunning();
}

GameLoopFixture::~GameLoopFixture()
{
    // The loop goes first, while the GUI it uses still exists; the folder is restored last.
    GameLoop::destroySingleton();
    GUIManager::destroySingleton();
    std::filesystem::current_path(previousFolder_);
}

bool GameLoopFixture::frame()
{
    return loop_->frameStarted(event_);
}

void GameLoopFixture::setFrameSeconds(float seconds)
{
    event_.timeSinceLastFrame = event_.timeSinceLastEvent = seconds;
}

void GameLoopFixture::runLua(const std::string& code)
{
    lua_State* state = ScriptManager::getSingleton()->getState();
    // The message is copied into a std::string before the pop, since the pointer lua_tostring
    // gives points into memory Lua may free.
    if (luaL_dostring(state, code.c_str()) != LUA_OK) {
        std::string message = lua_tostring(state, -1);
        lua_pop(state, 1);
        throw std::runtime_error(message);
    }
}

void GameLoopFixture::playUntilRunning(const std::string& name)
{
    // The helper advances the game through this fixture's frame, so the fixed clock and frame
    // event apply.
    playFromMenuToLevel(*loop_, name, [this] { frame(); });
    // An ASSERT in a void function returns only from this function: a test that calls it goes on
    // after the failure is reported.
    ASSERT_EQ(loop_->getCurrentState(), GAMESTATE_RUNNING) << errorLines();
}

std::string GameLoopFixture::errorLines()
{
    std::string errors;
    // Any line that contains "ERROR" anywhere counts, each followed by a newline.
    for (const std::string& line : gameLog().lines())
        if (line.find("ERROR") != std::string::npos)
            errors += line + "\n";
    return errors;
}

std::string GameLoopFixture::text(const std::string& name)
{
    return GUIManager::getSingleton().getTextElement(name)->getText().asUTF8();
}

bool GameLoopFixture::textVisible(const std::string& name)
{
    return GUIManager::getSingleton().getTextElement(name)->visible_;
}

bool GameLoopFixture::pictureVisible(const std::string& name)
{
    return GUIManager::getSingleton().getImageElement(name)->visible_;
}

} // namespace Wyrmhollow::Testing
