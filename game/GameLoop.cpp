/*
 * Drives the whole game from Ogre's frame callbacks. init tears down what a previous game left and
 * builds a new scene manager, the managers, the GUI and the main menu; run hands control to Ogre's
 * render loop. Each frameStarted does the work of the current state and then applies a requested
 * change of state. Requests come in two steps: setNextState and setNextMenuState only record
 * requestedState_ or pendingMenuState_ and restart the state timer, and changeState turns them
 * into currentState_ in a later frame. Failing frames are logged as runs, and every frame ends by
 * flushing the buffered program log.
 */
#include "game/GameLoop.h"

#include "core/Attribute.h"
#include "core/BufferedLogFile.h"
#include "core/ComponentManager.h"
#include "core/GameComponent.h"
#include "core/GameObject.h"
#include "core/GlobalSceneManager.h"
#include "core/Log.h"
#include "core/NotificationService.h"
#include "core/ObjectManager.h"
#include "core/SettingsStore.h"
#include "graphics/DebugLines.h"
#include "graphics/DecalManager.h"
#include "graphics/DeferredShadingSystem.h"
#include "gui/GUIManager.h"
#include "gui/ImageElement.h"
#include "gui/LogDisplayManager.h"
#include "gui/TextElement.h"
#include "platform/WindowEvents.h"
#include "scripting/ScriptManager.h"
#include "world/GameStates.h"
#include "world/PlaylistManager.h"
#include "world/WorldManager.h"

#include <OgreCamera.h>
#include <OgreException.h>
#include <OgreLog.h>
#include <OgreLogManager.h>
#include <OgreMaterialManager.h>
#include <OgreMeshManager.h>
#include <OgreRenderWindow.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreTextureManager.h>
#include <OgreTimer.h>
#include <OgreViewport.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <fstream>
#include <memory>
#include <string>

namespace Wyrmhollow {

namespace {

// Creates "Wyrmhollow.log" unless it exists (a test harness may have made
// it), and then gives it its file. A busy frame writes hundreds of lines:
// they wait in memory for the end of the frame (or for a line holding
// "ERROR", which goes to disk at once with everything before it) instead of
// each being written and flushed on its own. Ogre's debugger output would
// echo every line to the terminal the game was started from: it stays off.
std::unique_ptr<BufferedLogFile> createProgramLog()
{
    Ogre::LogManager& logs = Ogre::LogManager::getSingleton();
    std::unique_ptr<BufferedLogFile> file;
    Ogre::Log* programLog = nullptr;
    // getLog throws when no log of that name exists. Only then is the log created here with a
    // BufferedLogFile, so a log made earlier keeps its own output and the returned pointer stays
    // empty.
    try {
        programLog = logs.getLog(ProgramLogName);
    } catch (const Ogre::Exception&) {
        // The arguments make a log that is not the default, has no debugger output and has no file
        // written by Ogre; the BufferedLogFile below writes the file instead.
        programLog = logs.createLog(ProgramLogName, false, false, true);
        file = std::make_unique<BufferedLogFile>(programLog, ProgramLogName);
    }
    programLog->logMessage("Log created");
    // The settings are read before this log exists.
    for (const std::string& line : SettingsStore::takeLinesBeforeTheProgramLog())
        programLog->logMessage(line);
    // An empty pointer tells flushProgramLog that the loop does not own the log's file.
    return file;
}

// The states that move the game objects update their components and then
// delete the objects whose deletion was deferred.
void updateObjects(ComponentManager& components, ObjectManager& objects,
                   const Ogre::FrameEvent& evt)
{
    components.update(evt);
    objects.processDeferredDeletions(evt);
}

bool isEndScreen(int state)
{
    // This is a bit test, so any state sharing the GAMESTATE_GAMEOVER bit counts as an end screen,
    // and runStateWork and frameWorkFailed treat it as play.
    return (state & GAMESTATE_GAMEOVER) != 0;
}

std::string trimmed(const std::string& text)
{
    auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    auto first = std::find_if_not(text.begin(), text.end(), blank);
    // base() of the reverse iterator points one past the last non-blank character. For an
    // all-blank text, first is end and last is begin, so an empty string comes back. For example,
    // "  ab " gives "ab".
    auto last = std::find_if_not(text.rbegin(), text.rend(), blank).base();
    return first < last ? std::string(first, last) : std::string();
}

// A name of blanks is as short as no name.
bool nameTooShort(const std::string& name)
{
    // With MinimumNameLength 3, " ab  " trims to "ab" (size 2) and is too short, while "abc"
    // passes.
    return trimmed(name).size() < GameLoop::MinimumNameLength;
}

} // namespace

GameLoop& GameLoop::getSingleton()
{
    // Created on first use. The constructor also sets instance_, so a GameLoop built directly
    // becomes the singleton too.
    if (!instance_)
        instance_ = new GameLoop();
    return *instance_;
}

void GameLoop::destroySingleton()
{
    // The destructor already clears instance_ when it is this object, and deleting null does
    // nothing.
    delete instance_;
    instance_ = nullptr;
}

GameLoop::GameLoop()
    : root_(Ogre::Root::getSingletonPtr()), window_(root_->getAutoCreatedWindow())
{
    // The timer is captured by shared pointer, so it lives as long as any copy of the clock.
    auto timer = std::make_shared<Ogre::Timer>();
    clock_ = [timer] { return static_cast<std::uint64_t>(timer->getMilliseconds()); };
    programLogFile_ = createProgramLog();
    WindowEvents::addListener(window_, this);
    instance_ = this;
    // Makes this loop the GameLoopControl that the rest of the process calls. The destructor
    // withdraws it only while it is still this one.
    publish(this);
}

GameLoop::~GameLoop()
{
    // Removed first, so Ogre calls no frame method of a loop that is being torn down.
    root_->removeFrameListener(this);
    // A game that closes while its frames fail still tells how long they did.
    try {
        endFailingRun();
    } catch (const std::exception&) {
        // The program log is gone already.
    }
    // Everything of the last game goes before Ogre does; the GUI, the message
    // log and the settings live on with the process.
    destroyPreviousGame();
    WindowEvents::removeListener(window_, this);
    // Another loop may have been published since, so only this loop's own publication is
    // withdrawn.
    if (GameLoopControl::get() == this)
        publish(nullptr);
    if (instance_ == this)
        instance_ = nullptr;
}

void GameLoop::setClock(Clock clock)
{
    clock_ = std::move(clock);
    // The timer restarts on the new clock, so stateTimerStart_ and later readings share one time
    // base.
    resetStateTimer();
}

void GameLoop::resetStateTimer()
{
    stateTimerStart_ = clock_();
}

std::uint64_t GameLoop::stateTimerMs() const
{
    const std::uint64_t now = clock_();
    // A clock reading below the start, such as a replaced or stepped clock, gives 0 instead of
    // wrapping. Example: start 2000 and now 1500 give 0; now 3600 gives 1600.
    return now >= stateTimerStart_ ? now - stateTimerStart_ : 0;
}

void GameLoop::destroyPreviousGame()
{
    PlaylistManager::destroySingleton();
    ScriptManager::destroyInstance();
    DecalManager::destroySingleton();
    DeferredShadingSystem::destroySingleton();
    destroyWorldAndScores();
    ObjectManager::destroySingleton();
    objectManager_ = nullptr;
    ComponentManager::destroySingleton();
    componentManager_ = nullptr;
    // Only a built game has a scene manager, so init can call this before its first game. The
    // global pointer is cleared before Ogre destroys the scene manager.
    if (sceneManager_) {
        setGlobalSceneManager(nullptr);
        root_->destroySceneManager(sceneManager_);
        sceneManager_ = nullptr;
        destroyDrawingMaterials();
    }
}

void GameLoop::init()
{
    // A start that fails leaves the loop to the end of the process: what it
    // logged goes to the file now, whichever way init ends.
    struct FlushAtEnd
    {
        GameLoop& loop;
        // Runs both on return and while an exception unwinds init, so init's lines reach the file
        // either way.
        ~FlushAtEnd() { loop.flushProgramLog(); }
    } flushAtEnd{*this};
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    // init is also the restart (GAMESTATE_DESTROY calls it from a frame), so the previous game
    // goes first.
    destroyPreviousGame();

    sceneManager_ = root_->createSceneManager("OctreeSceneManager", "SceneManager");
    setGlobalSceneManager(sceneManager_);

    componentManager_ = &ComponentManager::getSingleton();
    objectManager_ = &ObjectManager::getSingleton();
    listenToHighScores();

    buildPlaylist();

    guiManager_ = &GUIManager::getSingleton();
    WorldManager::getSingleton();
    worldManagerHeld_ = true;

    createGUI();
    guiManager_->hideAll();
    // The script's Init runs once the GUI exists and is hidden, and before showMainMenu calls
    // Init_Menu.
    ScriptManager::getSingleton()->callFunction("Init");
    showMainMenu();
    // Comes after showMainMenu, so a camera that a menu script put on the first viewport is kept.
    ensureViewport();
    guiManager_->init();
    requestHighScores(2);

    log("TextureManager memory usage: " +
        std::to_string(Ogre::TextureManager::getSingleton().getMemoryUsage()));
    log("MeshManager memory usage: " +
        std::to_string(Ogre::MeshManager::getSingleton().getMemoryUsage()));
    log("MaterialManager memory usage: " +
        std::to_string(Ogre::MaterialManager::getSingleton().getMemoryUsage()));
}

// The GUI draws over the window's first viewport; until a script shows a
// camera of its own there, the window gets a black one showing the scene
// from its origin, rendered by the deferred shading like any game camera.
void GameLoop::ensureViewport()
{
    if (window_->isClosed())
        return;
    Ogre::Viewport* viewport = window_->getNumViewports() > 0 ? window_->getViewport(0) : nullptr;
    // A viewport that already has a camera is left alone. One without a camera gets the new
    // camera, and a window without viewports gets a new black viewport.
    if (viewport && viewport->getCamera())
        return;
    Ogre::Camera* camera = sceneManager_->createCamera("GameLoopCamera");
    sceneManager_->getRootSceneNode()->createChildSceneNode()->attachObject(camera);
    if (viewport)
        viewport->setCamera(camera);
    else
        window_->addViewport(camera)->setBackgroundColour(Ogre::ColourValue::Black);
    DeferredShadingSystem::getSingleton().setCamera(camera);
}

void GameLoop::beginRunning()
{
    gameRunning_ = true;
    // gameRunning_ is set before listening, so the first frame already returns true.
    root_->addFrameListener(this);
}

void GameLoop::run()
{
    beginRunning();
    try {
        root_->startRendering();
    } catch (const std::exception& e) {
        writeProgramLog(std::string("EXCEPTION CAUGHT: ") + e.what());
        // The exception text is flushed before rethrowing, and the listener is removed so no later
        // render loop calls this loop.
        flushProgramLog();
        root_->removeFrameListener(this);
        throw;
    }
    root_->removeFrameListener(this);
}

bool GameLoop::windowClosing(Ogre::RenderWindow*)
{
    gameRunning_ = false;
    // Lets the window close. The render loop then ends after the current frame, because
    // frameStarted returns gameRunning_.
    return true;
}

void GameLoop::stop()
{
    gameRunning_ = false;
}

bool GameLoop::frameStarted(const Ogre::FrameEvent& evt)
{
    // A failing hook or subsystem must not end the game unnoticed, nor stop
    // the state machine: the frame's work and its change of state are tried
    // apart, so pause, quit, the end screens and restarts still work while
    // the work fails in every frame.
    try {
        doFrameWork(evt);
        // Reached only when the frame's work did not throw, which ends any run of failing frames.
        frameWorkSucceeded();
    } catch (const std::exception& e) {
        frameWorkFailed(e.what());
    }
    try {
        changeState(evt);
    } catch (const std::exception& e) {
        writeProgramLog(std::string("ERROR: Exception in frame: ") + e.what());
        returnToMenuWhileBuilding();
    }
    flushProgramLog();
    // Handles the window's pending messages, which is how windowClosing gets called.
    WindowEvents::messagePump();
    return gameRunning_;
}

void GameLoop::flushProgramLog()
{
    if (programLogFile_)
        programLogFile_->flush();
}

void GameLoop::frameWorkSucceeded()
{
    endFailingRun();
}

void GameLoop::frameWorkFailed(const std::string& failure)
{
    const std::uint64_t now = clock_();
    const bool playing = currentState_ == GAMESTATE_RUNNING || isEndScreen(currentState_);
    // A run goes on when the failure repeats the last text, or when this frame and the last
    // failing frame are both play. failingInPlay_ is read here before it is updated on the next
    // line.
    const bool goesOn = failingFrames_ > 0 && (failure == lastFailure_ || (playing && failingInPlay_));
    failingInPlay_ = playing;
    if (!goesOn) {
        // A new run: the old run's length is logged, then the new failure once, and the play timer
        // starts now.
        endFailingRun();
        writeProgramLog("ERROR: Exception in frame: " + failure);
        lastFailure_ = failure;
        failingFrames_ = 1;
        failingSinceMs_ = now;
        returnToMenuWhileBuilding();
        return;
    }
    ++failingFrames_;
    if (failure != lastFailure_) {
        ++failureChanges_;
        lastFailure_ = failure;
    }
    if (!playing) {
        // The second counts frames of play only.
        failingSinceMs_ = now;
        return;
    }
    // Example: a run in play began at 10000 ms; a failing frame at 10600 returns, and one at 11000
    // ends the game. An already requested GAMESTATE_DESTROY is not requested again.
    if (now - failingSinceMs_ < FailingPlayLimitMs || requestedState_ == GAMESTATE_DESTROY)
        return;
    endFailingRun();
    writeProgramLog("ERROR: Every frame failed for a second, the game ends: " + failure);
    // The restart happens in a later changeState, when enterRequestedState reaches
    // GAMESTATE_DESTROY and calls init.
    setNextState(GAMESTATE_DESTROY);
}

void GameLoop::endFailingRun()
{
    // A one-frame run was already logged by its failure, so only longer runs get a summary.
    if (failingFrames_ > 1)
        writeProgramLog("ERROR: The frame's work failed in " + std::to_string(failingFrames_) +
                        " frames in a row; its failure changed " + std::to_string(failureChanges_) +
                        " times");
    failingFrames_ = 0;
    failureChanges_ = 0;
}

void GameLoop::returnToMenuWhileBuilding()
{
    // A game that was being built returns to the main menu; any other state
    // goes on with the next frame.
    const int building = GAMESTATE_INFOSCREEN_PRELOADING | GAMESTATE_INFOSCREEN_LOADING;
    // Both states are tested, so a failure in the frame that requested loading also returns to the
    // menu.
    if ((currentState_ & building) == 0 && (requestedState_ & building) == 0)
        return;
    try {
        // showMainMenu can throw too; that failure is logged and the next frame goes on.
        showMainMenu();
    } catch (const std::exception& again) {
        writeProgramLog(std::string("ERROR: Exception in frame: ") + again.what());
    }
}

bool GameLoop::frameEnded(const Ogre::FrameEvent&)
{
    // The flag is set after the first main-menu frame, so the check runs only once, whether or not
    // the variable is set.
    if (firstMenuFrameStamped_ || currentState_ != GAMESTATE_MAINMENU)
        return true;
    firstMenuFrameStamped_ = true;
    const char* stampFile = std::getenv("WH_FIRST_MENU_FRAME_STAMP");
    if (!stampFile || !*stampFile)
        return true;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::ofstream(stampFile) << std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()
                             << '\n';
    // false ends Ogre's render loop, so run returns after the stamp is written.
    return false;
}

void GameLoop::doFrameWork(const Ogre::FrameEvent& evt)
{
    guiManager_->update(evt);
    runStateWork(evt);
}

void GameLoop::changeState(const Ogre::FrameEvent& evt)
{
    if (currentState_ == GAMESTATE_MAINMENU || currentState_ == GAMESTATE_NAMEINPUT)
        handleMenuRequests();

    // The pause texts follow the requested state in every frame, even before the change takes
    // effect.
    if (requestedState_ == GAMESTATE_PAUSED) {
        setVisible("pause", true);
        setVisible("pausehelp", true);
    } else if (requestedState_ == GAMESTATE_RUNNING) {
        setVisible("pause", false);
        setVisible("pausehelp", false);
    }

    if (requestedState_ == currentState_)
        return;
    // Returns false only for GAMESTATE_DESTROY, whose init already set every state to the main
    // menu, so currentState_ is not overwritten.
    if (!enterRequestedState())
        return;
    currentState_ = requestedState_;
    afterStateChange(evt);
}

void GameLoop::updateComponent(const std::string& name, const Ogre::FrameEvent& evt)
{
    // The named component must be registered, because the result is used without a check.
    componentManager_->getComponent(name)->runUpdate(evt);
}

void GameLoop::runStateWork(const Ogre::FrameEvent& evt)
{
    if (currentState_ == GAMESTATE_PAUSED) {
        // While paused, only the keyboard control runs; objects and the world stand still.
        updateComponent("KeyboardControl", evt);
    } else if (currentState_ == GAMESTATE_RUNNING || isEndScreen(currentState_)) {
        updateObjects(*componentManager_, *objectManager_, evt);
        updateWorld(evt);
        updateHud();
    } else if (currentState_ == GAMESTATE_NAMEINPUT) {
        if (requestedState_ == GAMESTATE_MAINMENU)
            return;
        setVisible("playernametext", true);
        setVisible("playername", true);
        // Example: the input "ann" shows ">ann_".
        guiManager_->getTextElement("playername")->setText(">" + playerNameInput_ + "_");
        updateObjects(*componentManager_, *objectManager_, evt);
    } else if (currentState_ == GAMESTATE_INFOSCREEN_READY) {
        updateComponent("KeyboardControl", evt);
        updateComponent("MouseControl", evt);
    } else if (currentState_ == GAMESTATE_CREDITS) {
        componentManager_->update(evt);
        // The credits move up by 0.07 in every frame, whatever the frame time.
        guiManager_->getImageElement("credits")->position_.y -= 0.07f;
    } else if (currentState_ == GAMESTATE_MAINMENU) {
        updateObjects(*componentManager_, *objectManager_, evt);
        updateWorld(evt);
    }
}

void GameLoop::handleMenuRequests()
{
    // A request for name input is taken at once, without the delay, and starts from the saved
    // player name.
    if (pendingMenuState_ == GAMESTATE_NAMEINPUT) {
        requestedState_ = GAMESTATE_NAMEINPUT;
        playerNameInput_ = SettingsStore::getSingleton().getValue<std::string>("PlayerName");
        pendingMenuState_ = -1;
        return;
    }
    // Example: a request at 5000 ms still waits at 6500 ms and is acted on at 6501 ms.
    if (stateTimerMs() <= MenuRequestDelayMs)
        return;
    if (pendingMenuState_ == GAMESTATE_RUNNING) {
        startGame();
        requestedState_ = GAMESTATE_RUNNING;
        pendingMenuState_ = -1;
    } else if (pendingMenuState_ == GAMESTATE_QUITTING) {
        // Clearing gameRunning_ ends the render loop when this frame returns.
        gameRunning_ = false;
        requestedState_ = GAMESTATE_QUITTING;
        pendingMenuState_ = -1;
    }
}

bool GameLoop::enterRequestedState()
{
    switch (requestedState_) {
    case GAMESTATE_STARTING:
        // Only coming from the ready info screen starts the game. startGame sets both states to
        // RUNNING, so the change completes as RUNNING, not STARTING.
        if (currentState_ == GAMESTATE_INFOSCREEN_READY) {
            setPictureVisible("infoscreen", false);
            setVisible("infoscreen_ready", false);
            startGame();
        }
        return true;
    case GAMESTATE_MAINMENU:
        // Leaving name input hands the return to the script's Init_Menu_NameInputOver instead of
        // rebuilding the menu.
        if (currentState_ == GAMESTATE_NAMEINPUT)
            ScriptManager::getSingleton()->callFunction("Init_Menu_NameInputOver");
        else
            showMainMenu();
        return true;
    case GAMESTATE_CREDITS:
        showCredits();
        return true;
    case GAMESTATE_PAUSED:
        // The effects' timers run on game time, which stands still now.
        switchEffectsOff();
        return true;
    case GAMESTATE_HERODEAD:
    case GAMESTATE_BEACONDESTROYED:
    case GAMESTATE_PACKAGEMISSED:
    case GAMESTATE_GAMECOMPLETED:
        enterEndScreen(requestedState_);
        return true;
    case GAMESTATE_DESTROY:
        init();
        return false;
    default:
        return true;
    }
}

void GameLoop::enterEndScreen(int state)
{
    // The beacon and completed screens keep this idle tree; only the two dying screens replace it.
    std::string tree = "StandIdleBehaviourTree";
    std::string title;
    switch (state) {
    case GAMESTATE_HERODEAD:
        tree = "HeroDyingBehaviourTree";
        title = "You died!";
        break;
    case GAMESTATE_BEACONDESTROYED:
        title = "Beacon was destroyed!";
        break;
    case GAMESTATE_PACKAGEMISSED:
        tree = "HeroDyingBehaviourTree";
        title = "Failed to get the antidote on time!";
        break;
    default:
        title = "Game completed!";
        break;
    }
    // Without a hero (deleted by a script) the end screen still shows. The
    // hero plays without a behaviour tree; from an end screen on its tree
    // runs it, the first one asked for being its default.
    if (GameObject* hero = objectManager_->findObject(0)) {
        hero->setAttribute(AttrNewBehaviourTree, tree, false);
        // The hero is registered to "Behaviour" only when that component does not already hold id
        // 0, so repeated end screens add no duplicate.
        if (!componentManager_->getComponent("Behaviour")->holdsObjectId(0))
            objectManager_->registerToComponents(hero, {"Behaviour"});
    }
    showEndScreen(title);
}

void GameLoop::afterStateChange(const Ogre::FrameEvent& evt)
{
    // Each step requests the next: preloading shows the loading screen, the next frame builds the
    // level, and the one after that shows the ready texts.
    if (currentState_ == GAMESTATE_INFOSCREEN_LOADING) {
        NotificationService::destroySingleton();
        objectManager_->deleteAllObjects();
        DecalManager::getSingleton().clear();
        createGameObjects();
        setupLevelVisuals();
        updateComponent("KeyboardControl", evt);
        requestedState_ = GAMESTATE_INFOSCREEN_READY;
    } else if (currentState_ == GAMESTATE_INFOSCREEN_PRELOADING) {
        setPictureVisible("infoscreen", true);
        setVisible("infoscreen_loading", true);
        setVisible("mainmenu_servertext", false);
        setPictureVisible("menulogo", false);
        // The GUI is updated at once, so the loading texts are in place for this frame's render
        // before the slow loading frame.
        guiManager_->update(evt);
        requestedState_ = GAMESTATE_INFOSCREEN_LOADING;
    } else if (currentState_ == GAMESTATE_INFOSCREEN_READY) {
        setVisible("infoscreen_loading", false);
        setVisible("infoscreen_ready", true);
    }
}

void GameLoop::setNextState(int state)
{
    // While one of these end screens is requested, any new request submits the scores first,
    // whatever the new state.
    if (requestedState_ == GAMESTATE_HERODEAD || requestedState_ == GAMESTATE_BEACONDESTROYED ||
        requestedState_ == GAMESTATE_GAMECOMPLETED)
        submitHighScoresNow();
    // Pausing from the hero-dead screen is refused, after the scores were submitted above.
    if (requestedState_ == GAMESTATE_HERODEAD && state == GAMESTATE_PAUSED)
        return;
    requestedState_ = state;
    resetStateTimer();
}

void GameLoop::setNextMenuState(int state)
{
    pendingMenuState_ = state;
    // Restarting the timer starts the MenuRequestDelayMs wait that handleMenuRequests checks.
    resetStateTimer();
}

void GameLoop::showMainMenu()
{
    objectManager_->deleteAllObjects();
    DecalManager::getSingleton().clear();
    sceneManager_->setAmbientLight(Ogre::ColourValue(0.1f, 0.1f, 0.1f, 0.1f));
    ScriptManager::getSingleton()->callFunction("Init_Menu");
    DeferredShadingSystem::getSingleton().setMode(0);
    layoutMainMenu();
    // handleMenuRequests does nothing with GAMESTATE_MAINMENU, so this also drops any pending menu
    // request.
    currentState_ = pendingMenuState_ = requestedState_ = GAMESTATE_MAINMENU;
}

void GameLoop::startGame()
{
    requestHighScores(1);
    startWorldClock();
    // Both states are set directly and the state timer is not restarted.
    currentState_ = requestedState_ = GAMESTATE_RUNNING;
    layoutHud();
    LogDisplayManager::getSingleton()->addLine(messageOfTheDay_);
}

bool GameLoop::checkPlayerNameLength()
{
    const bool tooShort = nameTooShort(playerNameInput_);
    setVisible("playernametooshort", tooShort);
    // true means the name is too short; the warning text is shown or hidden to match.
    return tooShort;
}

void GameLoop::commitPlayerName(bool accept)
{
    // Accepting a name that is too short does nothing, so the loop stays in name input with the
    // input kept.
    if (accept && nameTooShort(playerNameInput_))
        return;
    if (accept) {
        SettingsStore& settings = SettingsStore::getSingleton();
        // The settings file is written only when the name differs from the saved one.
        if (playerNameInput_ != settings.getValue<std::string>("PlayerName")) {
            settings.setValue("PlayerName", playerNameInput_);
            settings.save();
        }
        ScriptManager::getSingleton()->callFunction("Init_SetHeroName", playerNameInput_);
        // Preloading starts the chain of loading states in afterStateChange.
        requestedState_ = GAMESTATE_INFOSCREEN_PRELOADING;
    } else {
        requestedState_ = GAMESTATE_MAINMENU;
    }
    setVisible("playernametext", false);
    setVisible("playername", false);
    setVisible("playernametooshort", false);
    playerNameInput_.clear();
}

bool GameLoop::toggleFpsDisplay()
{
    showFps_ = !showFps_;
    return showFps_;
}

void GameLoop::createGameObjects()
{
    ScriptManager::getSingleton()->callFunction("Init_CreateGameObjects");
    // The script creates the objects first, then the game camera is shown and the level is loaded.
    showGameCamera();
    loadLevel();
}

void GameLoop::setupLevelVisuals()
{
    sceneManager_->setAmbientLight(Ogre::ColourValue(0.05f, 0.05f, 0.05f, 0.1f));
    // The sky box is drawn first, at distance 5000, from the default resource group.
    sceneManager_->setSkyBox(true, "DeferredDemo/SkyBox", 5000, true, Ogre::Quaternion::IDENTITY,
                             Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
}

} // namespace Wyrmhollow
